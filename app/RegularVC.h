// The regular viewing-condition set: conditions of the dataset's current kind in which one
// parameter runs evenly over a range and the others keep fixed values.
#pragma once

#include <array>
#include <string>
#include <vector>

class TFMain;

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
