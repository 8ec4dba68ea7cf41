/*
 * Computes the points of a series from other series, or from a formula. Single-source functions
 * get a source and an index range, and a First of -1 stands for the whole source. Multi-source
 * functions get an ordered list of sources and one point index. Sources too short to have that
 * index are left out, and a calculation that finds no values gives 0. The formula function is the
 * exception: it takes no source and fills its parent series itself. Median and mode share a sorted
 * scratch vector that lives for one calculation. Register makes the classes known to the gallery.
 */
#include "chart/editor/TeeFunci.h"

#include "chart/engine/TeeLimits.h"
#include "chart/engine/Chart.h"
#include "chart/engine/TeeConst.h"

#include <algorithm>

namespace {

// A whole source (First = -1) or an empty range gives Whole or 0; otherwise the range
// folded with Fold from its first value.
template <typename Fold>
double OverRange(TChartValueList *L, int First, int Last, double Whole, Fold fold)
{
    // Whole is used here alone, so callers work it out just when First is -1 and pass 0 otherwise.
    if (First == -1)
        return Whole;
    if (Last < First)
        return 0;
    // Starting from the first value rather than from 0 keeps the fold right for negative data: the
    // highest of -5 and -2 comes out as -2, not 0.
    double r = L->ValueAt(First);
    for (int i = First + 1; i <= Last; ++i)
        r = fold(r, L->ValueAt(i));
    return r;
}

// The index-th value of the sources that have it, through the function's value list.
double Extreme(const TTeeFunction &f, const std::vector<TChartSeries *> &Sources, int Index, bool Highest)
{
    double r = 0;
    bool started = false;
    for (TChartSeries *s : Sources) {
        TChartValueList *L = f.SourceValueList(s);
        // A source shorter than Index has no say in the result; its missing point is not taken as
        // 0.
        if (!L || Index >= L->Count())
            continue;
        const double v = L->ValueAt(Index);
        // The first source that has the point sets the start value whatever it is: a
        // first source without the point must not clamp negative values to zero.
        if (!started || (Highest ? v > r : v < r))
            r = v;
        started = true;
    }
    return r;
}

} // namespace

// ---------------------------------------------------------------------------------
// Add

TAddTeeFunction::TAddTeeFunction(TComponent *AOwner) : TTeeFunction(AOwner) { RecordDefaults(); }

double TAddTeeFunction::Calculate(TChartSeries *Source, int First, int Last)
{
    TChartValueList *L = SourceValueList(Source);
    // The total is an argument and so is evaluated before OverRange runs; the test on First spares
    // asking the list for it when a mere range is wanted.
    return OverRange(L, First, Last, First == -1 ? L->SumOfValues() : 0, [](double a, double b) { return a + b; });
}

double TAddTeeFunction::CalculateMany(const std::vector<TChartSeries *> &Sources, int Index)
{
    double r = 0;
    for (TChartSeries *s : Sources) {
        TChartValueList *L = SourceValueList(s);
        // Sources of different lengths may be mixed. With 3, 5 and 4 points, index 4 adds up to
        // the second source's value alone.
        if (L && Index < L->Count())
            r += L->ValueAt(Index);
    }
    return r;
}

// ---------------------------------------------------------------------------------
// Subtract, multiply, divide

double TManySeriesTeeFunction::CalculateMany(const std::vector<TChartSeries *> &Sources, int Index)
{
    // The first source that has the point supplies the start value and the later ones are combined
    // into it from left to right. Subtracting 10, 3 and 2 runs 10, 7, 5. If the first source lacks
    // the point, the next one takes its place as the start, so the order of the list matters for
    // subtract and divide.
    bool started = false;
    double r = 0;
    for (TChartSeries *s : Sources) {
        TChartValueList *L = SourceValueList(s);
        if (!L || Index >= L->Count())
            continue;
        const double v = L->ValueAt(Index);
        r = started ? CombineValues(r, v) : v;
        started = true;
    }
    return r;
}

TSubtractTeeFunction::TSubtractTeeFunction(TComponent *AOwner) : TManySeriesTeeFunction(AOwner) { RecordDefaults(); }
TMultiplyTeeFunction::TMultiplyTeeFunction(TComponent *AOwner) : TManySeriesTeeFunction(AOwner) { RecordDefaults(); }
TDivideTeeFunction::TDivideTeeFunction(TComponent *AOwner) : TManySeriesTeeFunction(AOwner) { RecordDefaults(); }

// ---------------------------------------------------------------------------------
// High and low

THighTeeFunction::THighTeeFunction(TComponent *AOwner) : TTeeFunction(AOwner) { RecordDefaults(); }

double THighTeeFunction::Calculate(TChartSeries *Source, int First, int Last)
{
    TChartValueList *L = SourceValueList(Source);
    // High and low differ from add just in the fold and in the list's own figure for the whole; a
    // range such as 4, 9, 2 is folded as 4, 9, 9.
    return OverRange(L, First, Last, First == -1 ? L->HighestValue() : 0,
                     [](double a, double b) { return std::max(a, b); });
}

double THighTeeFunction::CalculateMany(const std::vector<TChartSeries *> &Sources, int Index)
{
    return Extreme(*this, Sources, Index, true);
}

TLowTeeFunction::TLowTeeFunction(TComponent *AOwner) : TTeeFunction(AOwner) { RecordDefaults(); }

double TLowTeeFunction::Calculate(TChartSeries *Source, int First, int Last)
{
    TChartValueList *L = SourceValueList(Source);
    return OverRange(L, First, Last, First == -1 ? L->LowestValue() : 0,
                     [](double a, double b) { return std::min(a, b); });
}

double TLowTeeFunction::CalculateMany(const std::vector<TChartSeries *> &Sources, int Index)
{
    return Extreme(*this, Sources, Index, false);
}

// ---------------------------------------------------------------------------------
// Average

TAverageTeeFunction::TAverageTeeFunction(TComponent *AOwner) : TTeeFunction(AOwner) { RecordDefaults(); }

void TAverageTeeFunction::SetIncludeNulls(bool v)
{
    // An unchanged value asks for no recalculation, so setting the property again costs nothing.
    if (includeNulls_ != v) {
        includeNulls_ = v;
        RequestRecalc();
    }
}

double TAverageTeeFunction::Calculate(TChartSeries *Source, int First, int Last)
{
    TChartValueList *L = SourceValueList(Source);
    // When null points count too, the list's total over the point count is enough and no loop is
    // needed.
    if (First == -1 && includeNulls_) {
        const int n = Source->PointCount();
        return n == 0 ? 0 : L->SumOfValues() / n;
    }
    // Leaving nulls out needs a look at each point, so the whole source becomes an explicit range.
    // For 2, a null point holding 0, and 4, the result is 6 / 2 = 3; with nulls included it would
    // be 6 / 3 = 2.
    if (First == -1) {
        First = 0;
        Last = Source->PointCount() - 1;
    }
    double sum = 0;
    int counted = 0;
    for (int i = First; i <= Last; ++i)
        if (includeNulls_ || !Source->IsNullPoint(i)) {
            sum += L->ValueAt(i);
            ++counted;
        }
    // A range that is empty or holds nothing but skipped nulls leaves counted at 0, and the test
    // avoids dividing by it.
    return counted == 0 ? 0 : sum / counted;
}

double TAverageTeeFunction::CalculateMany(const std::vector<TChartSeries *> &Sources, int Index)
{
    double sum = 0;
    int counted = 0;
    for (TChartSeries *s : Sources) {
        TChartValueList *L = SourceValueList(s);
        if (!L || Index >= L->Count())
            continue;
        if (includeNulls_ || !s->IsNullPoint(Index)) {
            sum += L->ValueAt(Index);
            // The divisor is the number of sources that contributed, not the size of the list:
            // with values 4 and 8 and a third source too short, the average is 12 / 2 = 6.
            ++counted;
        }
    }
    return counted == 0 ? 0 : sum / counted;
}

// ---------------------------------------------------------------------------------
// y = f(x)

TCustomTeeFunction::TCustomTeeFunction(TComponent *AOwner) : TTeeFunction(AOwner)
{
    InternalSetPeriod(1);
    NoSourceRequired = true;
    RecordDefaults();
}

void TCustomTeeFunction::SetNumPoints(int v)
{
    // Zero is within the range and gives a series without points.
    TeeLimits::InRange("NumPoints", v, 0, TeeLimits::MaxFunctionPoints);
    if (numPoints_ != v) {
        numPoints_ = v;
        RequestRecalc();
    }
}

void TCustomTeeFunction::SetStartX(double v)
{
    if (startX_ != v) {
        startX_ = v;
        RequestRecalc();
    }
}

// Both ways in ignore the source they are handed; the points depend on StartX, Period, NumPoints
// and the handler.
void TCustomTeeFunction::CalculateFromSource(TChartSeries *) { Compute(); }

void TCustomTeeFunction::CalculateDispatch(TChartSeries *, TChartValueList *) { Compute(); }

void TCustomTeeFunction::Compute()
{
    TChartSeries *s = ParentSeries();
    // Without a handler or a parent series the existing points stay as they are, because the
    // return comes before ClearPoints.
    if (!OnCalculate || !s)
        return;
    s->ClearPoints();
    double x = startX_;
    for (int t = 0; t < numPoints_; ++t) {
        // The handler gets y by reference; one that does not assign it yields a point at 0.
        double y = 0;
        OnCalculate(this, x, y);
        // A series whose mandatory values are not Y gets the pair swapped, so the computed value
        // still lands on its mandatory axis.
        if (s->YMandatory())
            s->AddPointXY(x, y, {}, clDefault);
        else
            s->AddPointXY(y, x, {}, clDefault);
        // Stepping by the period from StartX: StartX 0, Period 0.5 and three points give x = 0,
        // 0.5 and 1.
        x += Period();
    }
}

// ---------------------------------------------------------------------------------
// Median and mode

TCustomSortedFunction::TCustomSortedFunction(TComponent *AOwner) : TTeeFunction(AOwner) {}

void TCustomSortedFunction::SetIncludeNulls(bool v)
{
    if (includeNulls_ != v) {
        includeNulls_ = v;
        RequestRecalc();
    }
}

void TCustomSortedFunction::InsertSorted(double Value)
{
    // Inserting at the upper bound keeps the vector ordered after each call, which SortedResult
    // relies on. It also moves the later elements each time, so the cost grows with the square of
    // the number of values.
    sorted_.insert(std::upper_bound(sorted_.begin(), sorted_.end(), Value), Value);
}

double TCustomSortedFunction::Calculate(TChartSeries *Source, int First, int Last)
{
    if (First == -1)
        First = 0;
    // First and Last are resolved separately, each with its own meaning of -1. An empty source
    // ends up with First 0 and Last -1, a length of 0, and returns 0 below.
    if (Last == -1)
        Last = Source->PointCount() - 1;
    if (Last - First + 1 <= 0)
        return 0;
    // The vector is a member so that SortedResult can read it; clearing it before and after keeps
    // values of one calculation out of the next.
    sorted_.clear();
    TChartValueList *L = Source->MandatoryValueList();
    for (int i = First; i <= Last; ++i)
        if (includeNulls_ || !Source->IsNullPoint(i))
            InsertSorted(L->ValueAt(i));
    const double r = SortedResult();
    sorted_.clear();
    return r;
}

double TCustomSortedFunction::CalculateMany(const std::vector<TChartSeries *> &Sources, int Index)
{
    sorted_.clear();
    for (TChartSeries *s : Sources) {
        TChartValueList *L = s->MandatoryValueList();
        if (Index < L->Count() && (includeNulls_ || !s->IsNullPoint(Index)))
            InsertSorted(L->ValueAt(Index));
    }
    const double r = SortedResult();
    sorted_.clear();
    return r;
}

TMedianTeeFunction::TMedianTeeFunction(TComponent *AOwner) : TCustomSortedFunction(AOwner) { RecordDefaults(); }

double TMedianTeeFunction::SortedResult() const
{
    const std::size_t m = sorted_.size();
    if (m == 0)
        return 0;
    // Five values give the one at index 2. An even count averages the middle two: 1, 2, 4, 9 gives
    // (2 + 4) / 2 = 3.
    if (m % 2 == 1)
        return sorted_[(m - 1) / 2];
    return (sorted_[m / 2 - 1] + sorted_[m / 2]) / 2;
}

TModeTeeFunction::TModeTeeFunction(TComponent *AOwner) : TCustomSortedFunction(AOwner) { RecordDefaults(); }

double TModeTeeFunction::SortedResult() const
{
    if (sorted_.empty())
        return 0;
    double best = sorted_[0];
    std::size_t bestRun = 0;
    for (std::size_t i = 0; i < sorted_.size();) {
        std::size_t j = i;
        // Equal values lie next to each other in the sorted vector, so counting runs counts
        // occurrences. 1, 2, 2, 3 has runs of 1, 2 and 1 and gives 2; when all values differ the
        // smallest is returned. Equality is exact, without a tolerance.
        while (j < sorted_.size() && sorted_[j] == sorted_[i])
            ++j;
        // Only a strictly longer run wins, so the smallest of equal runs stays.
        if (j - i > bestRun) {
            bestRun = j - i;
            best = sorted_[i];
        }
        i = j;
    }
    return best;
}

// ---------------------------------------------------------------------------------

namespace TeeFunci {

void Register()
{
    // The static's initializer runs once however often Register is called, so no function is
    // registered twice by it.
    static const bool done = [] {
        using namespace TeeConst;
        Chart::RegisterStandardFunction(TeeClassOf<TAddTeeFunction>(), &TeeMsg_GalleryAdd);
        Chart::RegisterStandardFunction(TeeClassOf<TSubtractTeeFunction>(), &TeeMsg_GallerySubtract);
        Chart::RegisterStandardFunction(TeeClassOf<TMultiplyTeeFunction>(), &TeeMsg_GalleryMultiply);
        Chart::RegisterStandardFunction(TeeClassOf<TDivideTeeFunction>(), &TeeMsg_GalleryDivide);
        Chart::RegisterStandardFunction(TeeClassOf<THighTeeFunction>(), &TeeMsg_GalleryHigh);
        Chart::RegisterStandardFunction(TeeClassOf<TLowTeeFunction>(), &TeeMsg_GalleryLow);
        Chart::RegisterStandardFunction(TeeClassOf<TAverageTeeFunction>(), &TeeMsg_GalleryAverage);
        Chart::RegisterStandardFunction(TeeClassOf<TCustomTeeFunction>(), &TeeMsg_FunctionOfX);
        Chart::RegisterStandardFunction(TeeClassOf<TMedianTeeFunction>(), &TeeMsg_FunctionMedian);
        Chart::RegisterStandardFunction(TeeClassOf<TModeTeeFunction>(), &TeeMsg_FunctionMode);
        return true;
    }();
    (void)done;
}

} // namespace TeeFunci
