/*
 * Turns the typed texts of a parameter sweep into a list of viewing conditions and appends that
 * list to the table of the given kind. ComputeConditions does all the parsing and checking and
 * writes nothing but its two outputs, so bad input is found before a row is touched.
 * InsertConditions then takes the finished list, asks before erasing and posts row by row. Both
 * steps share the column order of FieldNames: component k of a condition belongs to the field in
 * column k of the kind's row.
 */
#include "app/RegularVC.h"

#include "appkit/Global.h"
#include "appkit/GlobalDB.h"
#include "app/Main.h"
#include "core/DatasetLimits.h"
#include "core/DatasetRecord.h"
#include "platform/Forms.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/ScopeGuards.h"

#include <cmath>
#include <string>

namespace RegularVC {

namespace {

// Rows are the kinds 0 to 2. The nullptr must stay at the end of its row: VariableNames drops it,
// and a gap in the middle would shift the names against the columns that InsertConditions writes.
const char *const FieldNames[3][4] = {{"XB", "YB", "RB", nullptr}, {"XF", "YF", "ZF", "Beta"}, {"XD", "YD", "HD", "RD"}};

// A number the tables can keep: the text reads in the extended type, where "1e999" is still
// finite, but a double (what a table holds) has no such number.
bool ReadNumber(const std::string &Text, long double &Value)
{
    return SysUtils::TryStrToFloat(SysUtils::Trim(Text), Value) && DatasetLimits::IsDouble(Value);
}

// The parameter's range, told under the name the dialog gives the edit.
bool InRange(int Kind, int k, const std::string &Name, long double Value, std::string &ErrorText)
{
    const DatasetLimits::TQuantity &q = DatasetLimits::ViewingParameter(Kind, k);
    if (q.Limit.Admits(Value))
        return true;
    // Keeps the limit but swaps in the caller's name, so the message can say "YB min." or "YB
    // max." for the same parameter.
    const DatasetLimits::TQuantity named{Name.c_str(), q.Limit};
    ErrorText = DatasetLimits::Refusal(named, Value);
    return false;
}

} // namespace

std::vector<std::string> VariableNames(int Kind)
{
    SysUtils::CheckIndex(Kind, 0, 2);
    std::vector<std::string> names;
    for (const char *n : FieldNames[Kind])
        if (n)
            names.emplace_back(n);
    return names;
}

int InitialVariable(int Kind)
{
    static const int initial[3] = {1, 3, 2};
    SysUtils::CheckIndex(Kind, 0, 2);
    return initial[Kind];
}

// The list is filled after the last check, so it is empty whenever the result is false. The
// parameters are checked in column order, and the first bad one ends the work.
bool ComputeConditions(int Kind, int Variable, const std::array<TParamEdits, 4> &Edits,
                       std::vector<TCondition> &Conditions, std::string &ErrorText)
{
    Conditions.clear();
    ErrorText.clear();
    const std::vector<std::string> names = VariableNames(Kind);
    const int count = int(names.size());
    SysUtils::CheckIndex(Variable, 0, count - 1);
    // A fixed parameter keeps step 0, so the loop at the end can use one formula for all of them;
    // a component the kind lacks stays 0.
    TCondition first{0, 0, 0, 0}, step{0, 0, 0, 0};
    long long n = 1;
    for (int k = 0; k < count; ++k) {
        const std::string &p = names[std::size_t(k)];
        const TParamEdits &e = Edits[std::size_t(k)];
        const bool chosen = k == Variable;
        if (!ReadNumber(e.Min, first[std::size_t(k)])) {
            ErrorText = "Invalid value for " + p + (chosen ? " min." : "");
            return false;
        }
        if (!InRange(Kind, k, p + (chosen ? " min." : ""), first[std::size_t(k)], ErrorText))
            return false;
        if (!chosen)
            continue;
        long double b = 0;
        if (!ReadNumber(e.Max, b)) {
            ErrorText = "Invalid value for " + p + " max.";
            return false;
        }
        if (!InRange(Kind, k, p + " max.", b, ErrorText))
            return false;
        if (!(b > first[std::size_t(k)])) {
            ErrorText = p + " min. must be less then " + p + " max.";
            return false;
        }
        if (!SysUtils::TryStrToInt(SysUtils::Trim(e.N), n)) {
            ErrorText = "Invalid number of values for " + p;
            return false;
        }
        // At least two values keep the divisor n - 1 below from being zero.
        if (n < 2) {
            ErrorText = "Number of values for " + p + " must be greater than 1";
            return false;
        }
        if (n > MaxViewingConditions) {
            ErrorText = "Number of values for " + p + " cannot be greater than " + std::to_string(MaxViewingConditions);
            return false;
        }
        // The range includes both ends: min 0, max 10 and N 5 give 10 / 4 = 2.5, hence 0, 2.5, 5,
        // 7.5 and 10.
        step[std::size_t(k)] = (b - first[std::size_t(k)]) / (n - 1);
        // The values lie between min. and max.; the step between them must be a number too.
        if (!DatasetLimits::IsDouble(step[std::size_t(k)])) {
            const std::string name = p + " step";
            ErrorText = DatasetLimits::Refusal({name.c_str(), DatasetLimits::AnyNumber.Limit}, step[std::size_t(k)]);
            return false;
        }
    }
    for (long long i = 1; i <= n; ++i) {
        TCondition c{0, 0, 0, 0};
        // Each value is computed from its index instead of adding the step repeatedly, so rounding
        // errors do not pile up along the set.
        for (int k = 0; k < count; ++k)
            c[std::size_t(k)] = first[std::size_t(k)] + (i - 1) * step[std::size_t(k)];
        Conditions.push_back(c);
    }
    return true;
}

bool InsertConditions(TFMain &Main, int Kind, const std::vector<TCondition> &Conditions, bool EraseExisting)
{
    DB::TClientDataSet &t = *Main.ViewingConditionTable(Kind);
    // Counts each new row, even one that is later skipped as a duplicate. When erasing, the old
    // rows do not matter, and ComputeConditions has already held the list to the maximum.
    if (!EraseExisting && t.RecordCount() + int(Conditions.size()) > MaxViewingConditions) {
        Application().ShowError(Main::TooManyViewingConditionsText());
        return false;
    }
    if (EraseExisting && t.RecordCount() > 0) {
        static const char *const kinds[3] = {"Normal", "Conical", "Integrated"};
        if (Application().AskYesNo(std::string("All Viewing Conditions for ") + kinds[Kind]
                                   + " Effective Emissivity will be erased.\rContinue?")
            != Dialogs::mrYes)
            return false;
        Global::ClearDataSet(t);
    }
    int failed = 0;
    {
        // The earlier value is put back rather than false, so a bulk update begun by a caller goes
        // on; the guard does this also when an exception leaves the loop.
        const bool oldBulk = Global::BulkUpdate;
        Global::BulkUpdate = true;
        {
            TOnExit restored([&] { Global::BulkUpdate = oldBulk; });
            for (const TCondition &c : Conditions) {
                try {
                    t.Append();
                    for (int k = 0; k < 4; ++k)
                        if (FieldNames[Kind][k])
                            t.FieldByName(FieldNames[Kind][k])->SetAsFloat(double(c[std::size_t(k)]));
                    t.Post();
                } catch (const DB::EDatabaseError &) {
                    // A failed Post leaves the new row pending; it is dropped here so that the
                    // next Append starts from a clean state.
                    if (t.State() == DB::TDataSetState::dsInsert)
                        t.Cancel();
                    ++failed;
                }
            }
        }
    }
    if (failed > 0)
        Application().ShowInformation(std::to_string(failed) + " duplicated point" + (failed == 1 ? " " : "s ")
                                      + (failed == 1 ? "was" : "were") + " skipped");
    // Reached even when rows were skipped: duplicates are reported but still count as success, so
    // the result is true.
    Global::PostIfEditing(*Main.cdsDatasets);
    return true;
}

} // namespace RegularVC
