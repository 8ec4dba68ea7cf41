// The comparison of a new fitting solution with the one stored in the current record.
#pragma once

#include "platform/widgets/CustomForms.h"

#include <array>
#include <string>

class TFFittingMonitor;
class TRzBitBtn;
class TRzClockStatus;
class TRzEdit;
class TRzGroupBox;
class TRzStatusBar;

namespace Compare {

// The values a solution shows, in the order of its rows: metric, objective function,
// the weights, partial reflectances and widths, and when the fit ended and how long it took.
inline constexpr int RowCount = 13;
using TSolutionText = std::array<std::string, RowCount>;
// The captions of the rows, the same for both solutions.
extern const char *const RowCaptions[RowCount];

} // namespace Compare

class TFCompare : public TForm {
public:
    TFCompare(TComponent *AOwner, TFFittingMonitor &Monitor);

    TRzGroupBox *gbOld = nullptr;
    TRzGroupBox *gbNew = nullptr;
    // The value edits of each solution, in the order of Compare::RowCaptions.
    std::array<TRzEdit *, Compare::RowCount> edOld{};
    std::array<TRzEdit *, Compare::RowCount> edNew{};
    TRzStatusBar *sbStatus = nullptr;
    TRzClockStatus *spClock = nullptr;
    TRzBitBtn *btnDismiss = nullptr;
    TRzBitBtn *btnReplace = nullptr;
    TRzBitBtn *btnCreateNew = nullptr;
    TRzBitBtn *btnComputeDHR = nullptr;

    // "No fitting improvement was obtained", "The better solution is found", "Solutions
    // were obtained for different metrics", or empty without a stored fit.
    static std::string StatusText(bool Stored, int StoredMetric, double StoredObjF, int NewMetric,
                                  long double NewObjF);
    std::string Status() const { return status_; }

    void btnDismissClick(TObject *Sender);
    void btnReplaceClick(TObject *Sender);
    void btnCreateNewClick(TObject *Sender);
    void btnComputeDHRClick(TObject *Sender);

private:
    TRzGroupBox *SolutionGroup(const char *Name, const std::string &Caption, int Left,
                               std::array<TRzEdit *, Compare::RowCount> &Edits);
    TFFittingMonitor &monitor_;
    std::string status_;
};

extern TFCompare *FCompare;
