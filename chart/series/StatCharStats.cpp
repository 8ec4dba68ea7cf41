#include "chart/series/StatCharStats.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/series/StatCharPrice.h"
#include "chart/series/TeeRMSFuncEdit.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeCanvas.h"
#include "chart/engine/TeeProcs.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// The window [First, Last] of a source, -1 standing for the whole series.
void Window(TChartSeries *Source, int &First, int &Last)
{
    if (First == -1)
        First = 0;
    if (Last == -1)
        Last = Source->PointCount() - 1;
    First = std::max(First, 0);
    Last = std::min(Last, Source->PointCount() - 1);
}

} // namespace

// ---- Standard deviation and root mean square

TCustomRMSFunction::TCustomRMSFunction(TComponent *AOwner) : TTeeFunction(AOwner) {}

void TCustomRMSFunction::SetComplete(bool v)
{
    if (complete_ == v)
        return;
    complete_ = v;
    RequestRecalc();
}

double TCustomRMSFunction::Calculate(TChartSeries *Source, int First, int Last)
{
    Window(Source, First, Last);
    n_ = 0;
    sum_ = sumSquares_ = 0;
    TChartValueList *V = SourceValueList(Source);
    if (!V)
        return 0;
    for (int i = First; i <= Last; ++i) {
        const double v = V->Value(i);
        ++n_;
        sum_ += v;
        sumSquares_ += v * v;
    }
    return n_ < 2 ? 0 : Result();
}

double TCustomRMSFunction::CalculateMany(const std::vector<TChartSeries *> &Sources, int Index)
{
    n_ = 0;
    sum_ = sumSquares_ = 0;
    for (TChartSeries *s : Sources) {
        TChartValueList *V = SourceValueList(s);
        if (!V || Index >= V->Count())
            continue;
        const double v = V->Value(Index);
        ++n_;
        sum_ += v;
        sumSquares_ += v * v;
    }
    return n_ < 2 ? 0 : Result();
}

TStdDeviationFunction::TStdDeviationFunction(TComponent *AOwner) : TCustomRMSFunction(AOwner) { RecordDefaults(); }

double TStdDeviationFunction::Result() const
{
    const double n = double(n_);
    const double d = Complete() ? n * n : n * (n - 1);
    const double radicand = (n * sumSquares_ - sum_ * sum_) / d;
    return radicand < 0 ? 0 : std::sqrt(radicand);
}

TRMSFunction::TRMSFunction(TComponent *AOwner) : TCustomRMSFunction(AOwner) { RecordDefaults(); }

double TRMSFunction::Result() const
{
    const double d = Complete() ? double(n_) : double(n_ - 1);
    return d == 0 ? 0 : std::sqrt(sumSquares_ / d);
}

// ---- Variance

TVarianceFunction::TVarianceFunction(TComponent *AOwner) : TTeeFunction(AOwner) { RecordDefaults(); }

double TVarianceFunction::Calculate(TChartSeries *Source, int First, int Last)
{
    Window(Source, First, Last);
    const int n = Last - First + 1;
    if (n <= 0)
        return 0;
    TChartValueList *V = Source->MandatoryValueList();
    double mean;
    if (n == Source->PointCount())
        mean = V->SumOfValues() / n;
    else {
        double sum = 0;
        for (int i = First; i <= Last; ++i)
            sum += V->Value(i);
        mean = sum / n;
    }
    double squares = 0;
    for (int i = First; i <= Last; ++i)
        squares += (V->Value(i) - mean) * (V->Value(i) - mean);
    return squares / n;
}

double TVarianceFunction::CalculateMany(const std::vector<TChartSeries *> &Sources, int Index)
{
    // A source shorter than the index has no value there and is left out, as the
    // standard deviation does.
    std::vector<double> values;
    for (TChartSeries *s : Sources) {
        TChartValueList *V = s->MandatoryValueList();
        if (Index < V->Count())
            values.push_back(V->Value(Index));
    }
    if (values.empty())
        return 0;
    double mean = 0;
    for (double v : values)
        mean += v;
    mean /= double(values.size());
    double squares = 0;
    for (double v : values)
        squares += (v - mean) * (v - mean);
    return squares / double(values.size());
}

// ---- Performance

TPerformanceFunction::TPerformanceFunction(TComponent *AOwner) : TTeeMovingFunction(AOwner) { RecordDefaults(); }

double TPerformanceFunction::Calculate(TChartSeries *Source, int First, int Last)
{
    (void)First;
    TChartValueList *V = SourceValueList(Source);
    if (!V || V->Count() == 0)
        return 0;
    if (Last == -1 || Last >= V->Count())
        Last = V->Count() - 1;
    const double first = V->Value(0);
    return first == 0 ? 0 : (V->Value(Last) - first) * 100 / first;
}

// ---- Cross points

TCrossPointsFunction::TCrossPointsFunction(TComponent *AOwner) : TTeeFunction(AOwner)
{
    CanUsePeriod = false;
    RecordDefaults();
}

void TCrossPointsFunction::CalculateFromSource(TChartSeries *)
{
    TChartSeries *out = ParentSeries();
    if (!out)
        return;
    TDataSourcesList &list = out->DataSources();
    if (list.Count() != 2)
        return;
    auto *a = dynamic_cast<TChartSeries *>(list.Items(0));
    auto *b = dynamic_cast<TChartSeries *>(list.Items(1));
    out->ClearPoints();
    if (!a || !b || a->PointCount() < 2 || b->PointCount() < 2)
        return;
    TChartValueList *ay = SourceValueList(a), *by = SourceValueList(b);
    TChartValueList *ax = a->NotMandatoryValueList(), *bx = b->NotMandatoryValueList();
    if (!ay || !by)
        return;
    const int lastA = a->PointCount() - 1, lastB = b->PointCount() - 1;
    int i = 0, j = 0;
    while (i < lastA && j < lastB) {
        double x = 0, y = 0;
        if (TeeProcs::SegmentsCross(ax->Value(i), ay->Value(i), ax->Value(i + 1), ay->Value(i + 1), bx->Value(j),
                                    by->Value(j), bx->Value(j + 1), by->Value(j + 1), x, y))
            AddOutputPoint(a->YMandatory(), y, x);
        if (bx->Value(j + 1) < ax->Value(i + 1))
            ++j;
        else
            ++i;
    }
}

// ---- Perimeter

TPerimeterFunction::TPerimeterFunction(TComponent *AOwner) : TTeeFunction(AOwner)
{
    CanUsePeriod = false;
    SingleSource = true;
    RecordDefaults();
}

namespace {

// Where each point stands along an axis, on a scale of Length steps across the points'
// spread, running the way the axis's pixels run (a logarithmic axis by the logarithms).
// Taken from the values alone, the hull does not depend on the range the axes have at the
// time: a stored chart is read series by series, and the axes a source shares with series
// read after it have a narrower range while its perimeter is worked out.
std::vector<int> PerimeterSteps(const std::vector<double> &Values, const TChartAxis *Axis, bool Downward)
{
    constexpr int Length = 30000;
    const bool logarithmic = Axis && Axis->Logarithmic() && Axis->LogarithmicBase() > 1;
    std::vector<double> at(Values);
    if (logarithmic) {
        // a value a logarithmic axis cannot show stands at its lowest end
        double lowest = 0;
        bool any = false;
        for (const double v : Values)
            if (v > 0 && (!any || v < lowest)) {
                lowest = v;
                any = true;
            }
        for (double &v : at)
            v = std::log(v > 0 ? v : (any ? lowest : 1));
    }
    const auto [lo, hi] = std::minmax_element(at.begin(), at.end());
    const double low = *lo, spread = *hi - *lo;
    const bool reversed = Downward != (Axis && Axis->Inverted());
    std::vector<int> out;
    out.reserve(at.size());
    for (const double v : at) {
        const int step = spread > 0 ? static_cast<int>(std::lround((v - low) / spread * Length)) : 0;
        out.push_back(reversed ? Length - step : step);
    }
    return out;
}

} // namespace

void TPerimeterFunction::CalculateFromSource(TChartSeries *Source)
{
    TChartSeries *out = ParentSeries();
    if (!out || !Source)
        return;
    out->ClearPoints();
    const int n = Source->PointCount();
    if (n == 0)
        return;
    TChartAxis *horiz = Source->GetHorizAxis(), *vert = Source->GetVertAxis();
    std::vector<double> xs, ys;
    for (int i = 0; i < n; ++i) {
        xs.push_back(Source->XValueAt(i));
        ys.push_back(Source->YValueAt(i));
    }
    // as on the screen: x to the right, y down
    const std::vector<int> across = PerimeterSteps(xs, horiz, false), down = PerimeterSteps(ys, vert, true);
    TPointArray points;
    std::vector<std::pair<TPoint, int>> pointOf; // each place and the first point there
    for (int i = 0; i < n; ++i) {
        const TPoint p(across[std::size_t(i)], down[std::size_t(i)]);
        points.push_back(p);
        pointOf.push_back({p, i});
    }
    std::stable_sort(pointOf.begin(), pointOf.end(), [](const auto &a, const auto &b) {
        return a.first.X != b.first.X ? a.first.X < b.first.X : a.first.Y < b.first.Y;
    });
    TeCanvas::ConvexHull(points);
    if (points.empty())
        return;
    points.push_back(points.front());
    std::vector<int> hull;
    for (const TPoint &p : points) {
        const auto at = std::lower_bound(pointOf.begin(), pointOf.end(), p, [](const auto &e, const TPoint &q) {
            return e.first.X != q.X ? e.first.X < q.X : e.first.Y < q.Y;
        });
        hull.push_back(at->second);
    }
    out->XValues()->SetOrder(TeEngine::loNone);
    if (out->GetHorizAxis() == horiz && out->GetVertAxis() == vert) {
        // the outline through the points themselves
        for (const int i : hull)
            out->AddPointXY(xs[std::size_t(i)], ys[std::size_t(i)], {}, clDefault);
        return;
    }
    // On axes of its own the outline goes where the points are drawn, through the pixels.
    for (TChartAxis *axis : {horiz, vert})
        if (axis && (axis->IAxisSize() == 0 || axis->Range() == 0))
            axis->RecalcMinMax();
    // An axis not yet laid out (a stored chart read and not drawn yet) has no pixels: every
    // point would land on one. Such an axis gets a length of its own for this calculation,
    // and its own back afterwards.
    std::vector<std::pair<TChartAxis *, std::pair<int, int>>> unlaid;
    for (TChartAxis *axis : {horiz, vert, out->GetHorizAxis(), out->GetVertAxis()})
        if (axis && axis->IAxisSize() == 0 &&
            std::find_if(unlaid.begin(), unlaid.end(), [&](const auto &u) { return u.first == axis; }) == unlaid.end())
            unlaid.push_back({axis, {axis->IStartPos(), axis->IEndPos()}});
    TOnExit restore([&] {
        for (const auto &[axis, ends] : unlaid)
            axis->SetSize(ends.first, ends.second);
    });
    // As long as the axis converts to (its pixels end at 32767).
    constexpr int ProvisionalLength = 30000;
    for (const auto &u : unlaid)
        u.first->SetSize(0, ProvisionalLength);
    for (const int i : hull)
        out->AddPointXY(out->PixelToXValue(Source->PointPixelX(i)), out->PixelToYValue(Source->PointPixelY(i)), {},
                        clDefault);
}

namespace StatCharStats {

namespace {
std::string &msgStdDev = TeeProTexts::Text(40), &msgRMS = TeeProTexts::Text(42), &msgCross = TeeProTexts::Text(110),
            &msgPerformance = TeeProTexts::Text(124), &msgVariance = TeeProTexts::Text(139),
            &msgPerimeter = TeeProTexts::Text(142);
std::string msgPageExtended = "Extended";
} // namespace

void RegisterDeviations()
{
    static const bool done = [] {
        TeeRMSFuncEdit::Register();
        Chart::RegisterFunctionClass(TeeClassOf<TStdDeviationFunction>(), &msgStdDev, &msgPageExtended, 1);
        Chart::RegisterFunctionClass(TeeClassOf<TRMSFunction>(), &msgRMS, &msgPageExtended, 1);
        return true;
    }();
    (void)done;
}

void RegisterOthers()
{
    static const bool done = [] {
        Chart::RegisterFunctionClass(TeeClassOf<TCrossPointsFunction>(), &msgCross, &msgPageExtended, 1);
        Chart::RegisterFunctionClass(TeeClassOf<TPerformanceFunction>(), &msgPerformance, &msgPageExtended, 1);
        Chart::RegisterFunctionClass(TeeClassOf<TVarianceFunction>(), &msgVariance, &msgPageExtended, 1);
        Chart::RegisterFunctionClass(TeeClassOf<TPerimeterFunction>(), &msgPerimeter, &msgPageExtended, 1);
        return true;
    }();
    (void)done;
}

// The price indicators place this unit's functions among theirs.
void Register() { StatCharPrice::Register(); }

} // namespace StatCharStats
