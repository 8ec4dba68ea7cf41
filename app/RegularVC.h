// The regular viewing-condition set: conditions of the dataset's current kind in which one
// parameter runs evenly over a range and the others keep fixed values.
#pragma once

#include "platform/widgets/CustomForms.h"

#include <array>
#include <string>
#include <vector>

class TFMain;
class TRzBitBtn;
class TRzCheckBox;
class TRzEdit;
class TRzGroupBox;
class TRzLabel;
class TRzRadioGroup;
class TRzStatusBar;
class TRzStatusPane;

namespace RegularVC {

// The texts of one parameter's edits "Min.:", "Max.:" and "N:"; a fixed parameter uses
// only Min.
struct TParamEdits {
    std::string Min;
    std::string Max;
    std::string N = "2";
};

using TCondition = std::array<long double, 4>;

// Names of the parameters of a kind as the "Variables" choice lists them.
std::vector<std::string> VariableNames(int Kind);
// The parameter chosen when the dialog opens: YB, Beta or HD.
int InitialVariable(int Kind);

// The conditions from the typed texts, parameter Variable (0-based) varying; false with
// the message for the first bad input.
bool ComputeConditions(int Kind, int Variable, const std::array<TParamEdits, 4> &Edits,
                       std::vector<TCondition> &Conditions, std::string &ErrorText);

// Inserts the conditions into the table of the kind (erasing it first when asked and
// confirmed); rows that cannot be posted are skipped and counted. False when the dialog
// should stay open: the user declined, or the table would hold more than a dataset can.
bool InsertConditions(TFMain &Main, int Kind, const std::vector<TCondition> &Conditions, bool EraseExisting);

} // namespace RegularVC

// The dialog: the dataset's current kind, the parameter chosen to vary and the values
// typed for every parameter. OK inserts the set and closes; every input error leaves it
// open with nothing changed.
class TFRegularVC : public TForm {
public:
    explicit TFRegularVC(TFMain *AOwner);

    TRzRadioGroup *rgVariables = nullptr;
    TRzGroupBox *gbParam[4] = {};
    TRzLabel *lblMin[4] = {}, *lblMax[4] = {}, *lblN[4] = {};
    TRzEdit *edMin[4] = {}, *edMax[4] = {}, *edN[4] = {};
    TRzCheckBox *cbErase = nullptr;
    TRzBitBtn *btnOK = nullptr, *btnCancel = nullptr;
    TRzStatusBar *StatusBar = nullptr;
    TRzStatusPane *spKind = nullptr, *spDataset = nullptr;

    int Kind() const { return kind_; }
    // Shows the chosen parameter's three edits and only the fixed value of the others.
    void rgVariablesClick(TObject *Sender);
    void btnOKClick(TObject *Sender);
    void btnCancelClick(TObject *Sender);

private:
    TFMain &main_;
    int kind_ = 0;
};
