#include "appkit/FieldRanges.h"

#include "controls/RzSpnEdt.h"
#include "core/DatasetLimits.h"
#include "platform/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/PressRefusal.h"

#include <cmath>

namespace FieldRanges {

std::string Refusal(const std::string &Text, const TRange &Range)
{
    const std::string shown = SysUtils::Trim(Text);
    long double v = 0;
    // The text reads in the extended type, where "1e999" is finite: the number must be one a
    // double holds.
    const bool number = SysUtils::TryStrToFloat(shown, v);
    const bool tooLarge = number && !DatasetLimits::IsDouble(v);
    if (number && !tooLarge && v >= Range.Min && v <= Range.Max && (!Range.Whole || v == std::floor(v)))
        return {};
    const std::string bounds = SysUtils::FloatToStr(Range.Min) + " to " + SysUtils::FloatToStr(Range.Max);
    if (Range.Wording == wdDialog) {
        if (!number || tooLarge)
            return "Invalid value for " + Range.Label;
        return "Invalid value for " + Range.Label + ": " + shown + ". The allowed range is " + bounds;
    }
    return (shown.empty() ? std::string("A blank") : shown) + " is not a valid value for field '" + Range.Label + "'. "
           + (tooLarge ? "The number is too large. " : "")
           + (Range.Whole ? "The allowed values are the whole numbers " + bounds : "The allowed range is " + bounds);
}

struct TFieldRanges::TKept {
    TRzSpinEdit *Edit;
    TRange Range;
    // The number the edit held as the user came to it, or as the user left it: what Escape
    // and a Close that gives the typing up put back.
    long double Taken;
};

void TFieldRanges::Keep(TRzSpinEdit &Edit, const std::string &Label, TWording Wording)
{
    Keep(Edit, TRange{Label, Edit.Min(), Edit.Max(), Edit.IntegersOnly(), Wording});
}

void TFieldRanges::Keep(TRzSpinEdit &Edit, const TRange &Range)
{
    auto kept = std::make_shared<TKept>(TKept{&Edit, Range, Edit.Value()});
    kept_.push_back(kept);
    // The handlers hold the entry with them: an edit told of a change or an exit while its
    // window is being freed still finds its range.
    const TNotifyEvent change = Edit.OnChange;
    Edit.OnChange = [kept, change](TObject *Sender) {
        long double v = 0;
        if (!FieldRanges::Refusal(kept->Edit->Text(), kept->Range).empty())
            return; // told as the edit is left
        // A number the window writes in, while the user is elsewhere, is the one to come back to.
        if (!kept->Edit->Focused() && SysUtils::TryStrToFloat(SysUtils::Trim(kept->Edit->Text()), v))
            kept->Taken = v;
        if (change)
            change(Sender);
    };
    const TNotifyEvent exit = Edit.OnExit;
    Edit.OnExit = [kept, exit](TObject *Sender) {
        const std::string why = FieldRanges::Refusal(kept->Edit->Text(), kept->Range);
        if (!why.empty() && Controls::PressRefusedByFocus()) {
            // Told once already by this press, which goes on to close the window: the typed
            // text is given up for the last number taken.
            kept->Edit->SetValue(kept->Taken);
        } else if (!why.empty()) {
            // The text stays for the user to mend; the focus does not leave, and the edit
            // does not put its nearest bound in.
            kept->Edit->SelectAll();
            if (kept->Edit->CanFocus())
                kept->Edit->SetFocus();
            throw SysUtils::ERangeError(why);
        } else if (long double v = 0; SysUtils::TryStrToFloat(SysUtils::Trim(kept->Edit->Text()), v)) {
            kept->Taken = v;
        }
        if (exit)
            exit(Sender);
    };
    const TKeyEvent keyDown = Edit.OnKeyDown;
    Edit.OnKeyDown = [kept, keyDown](TObject *Sender, std::uint16_t &Key, TShiftState Shift) {
        if (Key == VK::ESCAPE && !FieldRanges::Refusal(kept->Edit->Text(), kept->Range).empty()) {
            kept->Edit->SetValue(kept->Taken);
            kept->Edit->SelectAll();
            Key = 0;
            return;
        }
        if (keyDown)
            keyDown(Sender, Key, Shift);
    };
}

void TFieldRanges::GiveUp() const
{
    for (const auto &k : kept_)
        if (!FieldRanges::Refusal(k->Edit->Text(), k->Range).empty())
            k->Edit->SetValue(k->Taken);
}

std::string TFieldRanges::Refusal() const
{
    for (const auto &k : kept_)
        if (std::string why = FieldRanges::Refusal(k->Edit->Text(), k->Range); !why.empty())
            return why;
    return {};
}

bool TFieldRanges::Check() const
{
    for (const auto &k : kept_) {
        const std::string why = FieldRanges::Refusal(k->Edit->Text(), k->Range);
        if (why.empty())
            continue;
        if (k->Edit->CanFocus())
            k->Edit->SetFocus();
        Application().ShowError(why);
        return false;
    }
    return true;
}

} // namespace FieldRanges
