/*
 * Turns a typed range with a count or a step into evenly spaced wavelengths and stores them in the
 * current dataset. ComputeWavelengths validates the texts in order and touches nothing but its
 * outputs. InsertWavelengths takes that list, settles capacity and the erase question first, and
 * only then changes the dataset record and the table.
 */
#include "app/RegularW.h"
#include "appkit/ScopeGuards.h"

#include "appkit/Global.h"
#include "appkit/GlobalDB.h"
#include "app/Main.h"
#include "appkit/FieldRanges.h"
#include "core/DatasetLimits.h"
#include "core/DatasetRecord.h"
#include "platform/Forms.h"
#include "platform/db/DBClient.h"

#include <cmath>
#include <set>

namespace RegularW {

namespace {

// A number a double holds: the text reads in the extended type, where "1e999" is finite.
bool ReadNumber(const std::string &Text, long double &Value)
{
    return SysUtils::TryStrToFloat(SysUtils::Trim(Text), Value) && DatasetLimits::IsDouble(Value);
}

bool InRange(long double v)
{
    return v >= MinWavelength && v <= MaxWavelength;
}

std::string RangeText()
{
    // The two escaped bytes are the micro sign in UTF-8.
    return SysUtils::FloatToStr(MinWavelength) + " \xC2\xB5m to " + SysUtils::FloatToStr(MaxWavelength) + " \xC2\xB5m";
}

} // namespace

bool ComputeWavelengths(const std::string &MinText, const std::string &MaxText, TSpecify Specify,
                        const std::string &CountOrStepText, std::vector<long double> &Wavelengths,
                        std::string &ErrorText)
{
    Wavelengths.clear();
    ErrorText.clear();
    long double lo = 0, hi = 0;
    if (!ReadNumber(MinText, lo)) {
        ErrorText = "Invalid value for Min. Wavelength";
        return false;
    }
    if (!InRange(lo)) {
        ErrorText = "Min. Wavelength must be from " + RangeText();
        return false;
    }
    if (!ReadNumber(MaxText, hi)) {
        ErrorText = "Invalid value for Max.Wavelength";
        return false;
    }
    if (!InRange(hi)) {
        ErrorText = "Max. Wavelength must be from " + RangeText();
        return false;
    }
    if (!(hi > lo)) {
        ErrorText = "Max. Wavelength must be greater than Min. Wavelength";
        return false;
    }
    if (Specify == spNumberOfWavelengths) {
        // Said with the range: the spin edit's own range would put the nearest bound in
        // without a word.
        const FieldRanges::TRange count{"Number of Wavelengths", 2, MaxWavelengths, true, FieldRanges::wdDialog};
        // An empty text means the count was accepted. The conversion below relies on that, and the
        // lower bound of 2 keeps n - 1 from being zero.
        ErrorText = FieldRanges::Refusal(CountOrStepText, count);
        if (!ErrorText.empty())
            return false;
        long double typed = 0;
        SysUtils::TryStrToFloat(SysUtils::Trim(CountOrStepText), typed);
        const auto n = static_cast<long long>(typed);
        // Both ends belong to the set: 1 to 2 with 5 wavelengths gives a step of 0.25, hence 1,
        // 1.25, 1.5, 1.75 and 2.
        const long double step = (hi - lo) / (n - 1);
        for (long long i = 1; i <= n; ++i)
            Wavelengths.push_back(lo + (i - 1) * step);
        return true;
    }
    long double step = 0;
    if (!ReadNumber(CountOrStepText, step)) {
        ErrorText = "Invalid value for Step";
        return false;
    }
    // The lower bound keeps the set within 501 wavelengths over the widest range.
    const long double lowest = (hi - 0.0001L) / 500, highest = hi - lo;
    // The lower bound depends on the maximum alone: for 5 to 10 it is 9.9999 / 500 = 0.0199998,
    // while the largest step, 5, yields just 5 and 10. It is above zero because hi exceeds a
    // minimum of at least 0.0001, so the loop below must end.
    if (step < lowest || step > highest) {
        ErrorText = "Step must be from " + SysUtils::FloatToStr(lowest) + " to " + SysUtils::FloatToStr(highest);
        return false;
    }
    int i = 0;
    // The small tolerance keeps the maximum in the set when repeated adding lands just above it. A
    // step that does not divide the range stops short: 1 to 2 by 0.3 gives 1, 1.3, 1.6 and 1.9.
    for (long double w = lo; w <= hi + 1e-6L; w += step) {
        ++i;
        if (i > MaxWavelengths) {
            Wavelengths.clear();
            ErrorText = "Number of Wavelengths (" + std::to_string(i) + ") cannot be greater than "
                        + std::to_string(MaxWavelengths) + "\rPlease increase step";
            return false;
        }
        Wavelengths.push_back(w);
    }
    return true;
}

bool InsertWavelengths(TFMain &Main, const std::vector<long double> &Wavelengths, bool ClearExisting)
{
    DB::TClientDataSet &t = *Main.cdsWL;
    if (!ClearExisting) {
        // Compared as doubles, the precision the field returns, so a new value matches a stored
        // one after the same rounding. Values already present take no extra room: 1, 2, 3 in the
        // table plus 3, 4 makes 4, not 5.
        std::set<double> present;
        {
            TControlsDisabled off(t);
            const int recNo = t.RecNo();
            for (t.First(); !t.Eof(); t.Next())
                present.insert(t.FieldByName("WL")->AsFloat());
            // The walk leaves the cursor at the end, so the former row is selected again; an empty
            // table has none to return to.
            if (recNo > 0)
                t.SetRecNo(recNo);
        }
        std::set<double> added;
        for (long double w : Wavelengths)
            if (!present.count(double(w)))
                added.insert(double(w));
        if (int(present.size() + added.size()) > MaxWavelengths) {
            Application().ShowError(Main::TooManyWavelengthsText());
            return false;
        }
    }
    // No capacity check is made on this path: it counts on the list coming from
    // ComputeWavelengths, which never returns more than MaxWavelengths.
    if (ClearExisting && t.RecordCount() > 0) {
        if (Application().AskYesNo("All existing wavelengths will be erasead\rContinue?") != Dialogs::mrYes)
            return false;
        Global::ClearDataSet(t);
    }
    DatasetRecord &cd = Global::CurrentDataset;
    cd.NWL = int(Wavelengths.size());
    // WL is filled from index 1, the vector is read from 0.
    for (int i = 1; i <= cd.NWL; ++i)
        cd.WL[i] = Wavelengths[std::size_t(i - 1)];
    int failed = 0;
    {
        // Both guards end with this block, before the message below is shown.
        TControlsDisabled masterOff(*Main.cdsDatasets);
        TControlsDisabled off(t);
        failed = Main::AppendWavelengths(t, Wavelengths);
    }
    if (failed > 0)
        Application().ShowInformation(std::to_string(failed) + " duplicated wavelength"
                                      + (failed == 1 ? "" : "s") + (failed == 1 ? " was " : " were ") + "skipped");
    Global::PostIfEditing(*Main.cdsDatasets);
    return true;
}

} // namespace RegularW
