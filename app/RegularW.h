// The regular wavelength set: an evenly spaced set from a range and either a number of
// wavelengths or a step, inserted into the current dataset's wavelength table.
#pragma once

#include "appkit/FieldRanges.h"
#include "platform/widgets/CustomForms.h"

#include <string>
#include <vector>

class TFMain;
class TRzBitBtn;
class TRzCheckBox;
class TRzEdit;
class TRzPageControl;
class TRzRadioGroup;
class TRzSpinEdit;
class TRzStatusBar;
class TRzStatusPane;

namespace RegularW {

inline constexpr long double MinWavelength = 0.0001L; // µm
inline constexpr long double MaxWavelength = 10000.0L;

enum TSpecify { spNumberOfWavelengths = 0, spStep = 1 };

// The set from the typed texts (Min, Max, and the number of wavelengths or the step);
// false with the message for the first bad input.
bool ComputeWavelengths(const std::string &MinText, const std::string &MaxText, TSpecify Specify,
                        const std::string &CountOrStepText, std::vector<long double> &Wavelengths,
                        std::string &ErrorText);

// Inserts the set into the current dataset (erasing the existing set first when asked and
// confirmed), skipping and counting wavelengths already present, and puts it into
// CurrentDataset. False when the dialog should stay open: the user declined the question,
// or the set would not fit into a dataset (with a message).
bool InsertWavelengths(TFMain &Main, const std::vector<long double> &Wavelengths, bool ClearExisting);

} // namespace RegularW

// The dialog: a range and either a number of wavelengths or a step. OK inserts the set
// into the current dataset and closes; every input error leaves it open.
class TFRegularW : public TForm {
public:
    explicit TFRegularW(TFMain *AOwner);

    TRzEdit *edMin = nullptr, *edMax = nullptr;
    TRzRadioGroup *rgSpecify = nullptr;
    TRzPageControl *pcSpecify = nullptr;
    TRzSpinEdit *seNumber = nullptr;
    TRzEdit *edStep = nullptr;
    TRzCheckBox *cbClear = nullptr;
    TRzBitBtn *btnOK = nullptr, *btnCancel = nullptr;
    TRzStatusBar *StatusBar = nullptr;
    TRzStatusPane *spDataset = nullptr;

    void rgSpecifyClick(TObject *Sender);
    void btnOKClick(TObject *Sender);
    void btnCancelClick(TObject *Sender);

private:
    TFMain &main_;
    FieldRanges::TFieldRanges ranges_;
};
