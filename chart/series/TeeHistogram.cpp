/*
 * Sorts the values of one source series into bins of equal width and adds one point per bin to the
 * parent series, holding the bin's centre and its count. The setters store an option and request a
 * recalculation only when it really changes; CalculateFromSource then does the whole job anew.
 */
#include "chart/series/TeeHistogram.h"

#include "chart/engine/TeeLimits.h"
#include "chart/engine/Chart.h"
#include "chart/engine/TeeProTexts.h"

#include <algorithm>
#include <cmath>

THistogramFunction::THistogramFunction(TComponent *AOwner) : TTeeFunction(AOwner)
{
    // The grouping comes from NumBins alone; CalculateFromSource never reads the period.
    CanUsePeriod = false;
    SingleSource = true;
    InternalSetPeriod(1);
    RecordDefaults();
}

void THistogramFunction::SetNumBins(int v)
{
    // The calculation divides by numBins_ and uses numBins_ - 1 as an index, so a count below 1
    // must not be stored.
    v = TeeLimits::Raised("NumBins", v, 1, TeeLimits::MaxHistogramBins, IsLoading());
    if (numBins_ == v)
        return;
    numBins_ = v;
    RequestRecalc();
}

void THistogramFunction::SetCumulative(bool v)
{
    if (cumulative_ == v)
        return;
    cumulative_ = v;
    RequestRecalc();
}

void THistogramFunction::SetIncludeNulls(bool v)
{
    if (includeNulls_ == v)
        return;
    includeNulls_ = v;
    RequestRecalc();
}

void THistogramFunction::SetDataStyle(TeeHistogram::TDataStyle v)
{
    if (dataStyle_ == v)
        return;
    dataStyle_ = v;
    RequestRecalc();
}

void THistogramFunction::CalculateFromSource(TChartSeries *Source)
{
    TChartSeries *out = ParentSeries();
    if (!out || !Source || Source->PointCount() == 0)
        return;
    out->ClearPoints();
    TChartValueList *V = Source->MandatoryValueList();
    double lo = V->LowestValue(), hi = V->HighestValue();
    // Equal values would give bins of no width and a division by zero, so the range is widened:
    // with 20 bins and the single value 5, it runs from -5.5 to 15.5.
    if (hi == lo) {
        lo -= std::floor(numBins_ / 2.0) + 0.5;
        hi += std::ceil(numBins_ / 2.0) + 0.5;
    }
    const double width = (hi - lo) / numBins_;
    std::vector<double> counts(std::size_t(numBins_), 0.0);
    for (int i = 0; i < Source->PointCount(); ++i) {
        if (!includeNulls_ && Source->IsNullPoint(i))
            continue;
        // The position is measured in bins: for a range of 0 to 10 with 5 bins, the value 7 lies
        // at 3.5 and truncates to bin 3.
        const double at = (V->Value(i) - lo) * numBins_ / (hi - lo);
        const double bin = dataStyle_ == TeeHistogram::hdsRound ? std::nearbyint(at) : std::trunc(at);
        // Written as a negation so that NaN, which fails every comparison, is skipped too and
        // never becomes an index.
        if (!(bin >= 0))
            continue;
        // The largest value lands exactly on the upper edge: it belongs to the last bin.
        counts[std::size_t(std::min<double>(bin, numBins_ - 1))] += 1;
    }
    // Turns the counts into running totals: 2, 3, 1 becomes 2, 5, 6.
    if (cumulative_)
        for (std::size_t b = 1; b < counts.size(); ++b)
            counts[b] += counts[b - 1];
    for (int b = 0; b < numBins_; ++b) {
        const double centre = lo + (b + 0.5) * width;
        // When the parent's mandatory values are not its Y values, the two coordinates change
        // places so the bars lie on their side.
        if (out->YMandatory())
            out->AddPointXY(centre, counts[std::size_t(b)], {}, clDefault);
        else
            out->AddPointXY(counts[std::size_t(b)], centre, {}, clDefault);
    }
}

namespace TeeHistogram {

namespace {
std::string &msgHistogram = TeeProTexts::Text(217);
std::string msgPageExtended = "Extended";
} // namespace

void Register()
{
    static const bool done = [] {
        Chart::RegisterFunctionClass(TeeClassOf<THistogramFunction>(), &msgHistogram, &msgPageExtended, 1);
        return true;
    }();
    (void)done;
}

} // namespace TeeHistogram
