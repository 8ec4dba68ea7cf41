// The number a spin edit holds, held to the range of what it means: a text outside the
// edit's range is refused by the field's label and what it takes, where the edit on its own
// would put the nearest bound in without a word. What the window does with the number (a
// redrawing as it is typed, a run) sees only numbers the range takes.
#pragma once

#include <memory>
#include <string>
#include <vector>

class TRzSpinEdit;

namespace FieldRanges {

// How a refusal is worded: as a field of the program's windows ("95 is not a valid value
// for field 'Incidence Angle (°)'. The allowed range is 0 to 89") or as the regular-set
// dialogs word it ("Invalid value for Number of Wavelengths: 600. The allowed range is 2 to
// 501").
enum TWording { wdField, wdDialog };

struct TRange {
    std::string Label; // as the window shows it, without the colon
    long double Min = 0, Max = 0;
    bool Whole = false;
    TWording Wording = wdField;
};

// Empty when Text reads as a number of the range (a whole one when Whole); otherwise why it
// is refused, in the range's wording.
std::string Refusal(const std::string &Text, const TRange &Range);

// A window's spin edits, each held to the range it has as Keep is called (its Min and Max).
// The edits are the window's own: the set is a member of the window and is used only while
// the window's controls exist.
class TFieldRanges {
public:
    // From now on: what the edit's OnChange does runs only for a text the range takes (a
    // number on its way, "-" or "9" of "95", waits); leaving the edit with a text the range
    // does not take tells why, selects the text and keeps the focus, and Escape puts back
    // the number the edit held as the user came to it. A press already refused and told that
    // goes on to a Cancel button (a window's Close) gives the text up for that number too.
    // Set after the window's own OnChange, OnExit and OnKeyDown.
    void Keep(TRzSpinEdit &Edit, const std::string &Label, TWording Wording = wdField);
    // The same with a range of its own, narrower than the edit's (what a record stores of a
    // setting the edit steps through whole).
    void Keep(TRzSpinEdit &Edit, const TRange &Range);
    // Empty when every edit's text is taken; otherwise the refusal of the first that is not.
    std::string Refusal() const;
    // True when every edit's text is taken; otherwise the first refused is told, and the
    // focus put on it where it can take it.
    bool Check() const;
    // Every edit holding a text its range does not take shows the number it held as the user
    // came to it again (as a window that stays in memory closes).
    void GiveUp() const;

private:
    struct TKept;
    std::vector<std::shared_ptr<TKept>> kept_;
};

} // namespace FieldRanges
