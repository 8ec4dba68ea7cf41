/*
 * Fits models to a source series and writes the result as points of the parent series. The
 * polynomial path shifts the data towards zero, solves for coefficients, keeps them, and then
 * evaluates them along the source's X values. The trend and correlation classes instead share one
 * pass that gathers sums over a range, from which a slope and intercept, or a coefficient, are
 * computed. Those sums are members overwritten by every pass, so they may be read only right after
 * a pass that returned true.
 */
#include "chart/series/CurvFitt.h"
#include "chart/engine/TeeLimits.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/series/TeeCurveFitEdit.h"

#include "chart/engine/Chart.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>

namespace {

// Smallest X and smallest fitted value of the source: the fit is made relative to
// them so the powers stay small.
void Offsets(const TTeeFunction &f, TChartSeries *Source, double &x0, double &y0)
{
    TChartValueList *X = Source->NotMandatoryValueList();
    TChartValueList *V = f.SourceValueList(Source);
    x0 = X->Count() ? X->LowestValue() : 0;
    // A missing or empty list gives an offset of 0, which leaves the values unshifted.
    y0 = V && V->Count() ? V->LowestValue() : 0;
}

} // namespace

// ---- TCustomFittingFunction

TCustomFittingFunction::TCustomFittingFunction(TComponent *AOwner) : TTeeFunction(AOwner)
{
    CanUsePeriod = false;
    InternalSetPeriod(1);
    SingleSource = true;
}

void TCustomFittingFunction::Changed(int &field, int v)
{
    // Setting the same value again stops here, which spares a full refit.
    if (field == v)
        return;
    field = v;
    RequestRecalc();
}

void TCustomFittingFunction::SetPolyDegree(int v)
{
    // The check comes before the field is touched, so a rejected degree leaves the old one in
    // force.
    if (v < 1 || v > TeePoly::MaxPolyDegree)
        throw SysUtils::Exception(TeeProTexts::Text(24));
    Changed(polyDegree_, v);
}

void TCustomFittingFunction::SetTypeFitting(CurvFitt::TTypeFitting v)
{
    if (typeFitting_ == v)
        return;
    typeFitting_ = v;
    RequestRecalc();
}

void TCustomFittingFunction::SetFirstPoint(int v) { Changed(firstPoint_, v); }
void TCustomFittingFunction::SetLastPoint(int v) { Changed(lastPoint_, v); }
void TCustomFittingFunction::SetFirstCalcPoint(int v) { Changed(firstCalcPoint_, v); }
void TCustomFittingFunction::SetLastCalcPoint(int v) { Changed(lastCalcPoint_, v); }
void TCustomFittingFunction::SetFactor(int v)
{
    Changed(factor_, TeeLimits::Raised("Factor", v, 1, TeeLimits::MaxFunctionFactor, IsLoading()));
}

double TCustomFittingFunction::GetCurveYValue(TChartSeries *Source, double X) const
{
    double x0, y0;
    // The offsets are read afresh, not stored with the coefficients, so Source must be the fitted
    // series with its values unchanged. With lowest X 10, lowest value 100 and coefficients {1,
    // 2}, X = 13 gives 1 + 2 * 3 + 100 = 107.
    Offsets(*this, Source, x0, y0);
    return double(TeePoly::EvaluatePolynomial(int(coefficients_.size()), coefficients_, X - x0)) + y0;
}

void TCustomFittingFunction::CalculateFromSource(TChartSeries *Source)
{
    TChartSeries *out = ParentSeries();
    if (!Source || !out)
        return;
    // Old points and coefficients go before the remaining checks, so an early return leaves an
    // empty parent and not a stale curve.
    out->ClearPoints();
    coefficients_.clear();
    const int count = Source->PointCount();
    if (count < polyDegree_)
        return;
    TChartValueList *V = SourceValueList(Source);
    if (!V)
        return;
    TChartValueList *X = Source->NotMandatoryValueList();
    double x0, y0;
    Offsets(*this, Source, x0, y0);
    // -1 means an open end, and other limits are cut to the series: with 10 points, -1 and 20
    // become 0 and 9.
    const int first = firstCalcPoint_ == -1 ? 0 : std::max(0, firstCalcPoint_);
    const int last = lastCalcPoint_ == -1 ? count - 1 : std::min(count - 1, lastCalcPoint_);
    if (last < first)
        return;
    std::vector<double> xs, ys;
    for (int i = first; i <= last; ++i) {
        // The shift uses the lowest values of the whole source, not of this range, because
        // GetCurveYValue subtracts and adds back the same ones. For X near 40000 a fifth power
        // would otherwise reach about 1e23.
        xs.push_back(X->Value(i) - x0);
        ys.push_back(V->Value(i) - y0);
    }
    // A failed fit leaves the parent empty: no point is added before it succeeds.
    coefficients_ = TeePoly::PolyFit(polyDegree_, xs, ys);
    AddFittedPoints(Source);
}

void TCustomFittingFunction::AddFittedPoints(TChartSeries *Source)
{
    TChartSeries *out = ParentSeries();
    const int count = Source->PointCount();
    if (!out || count == 0 || coefficients_.empty())
        return;
    TChartValueList *X = Source->NotMandatoryValueList();
    // These limits choose what is drawn, not what was fitted, so the curve may run beyond the
    // fitted points. The count check above keeps count - 1 from falling below the lower bound,
    // which std::clamp requires.
    const int from = std::clamp(firstPoint_ == -1 ? 0 : firstPoint_, 0, count - 1);
    const int to = std::clamp(lastPoint_ == -1 ? count - 1 : lastPoint_, 0, count - 1);
    const bool yMandatory = out->YMandatory();
    auto output = [&](double x) {
        const double y = GetCurveYValue(Source, x);
        if (yMandatory)
            out->AddPointXY(x, y, {}, clDefault);
        else
            out->AddPointXY(y, x, {}, clDefault);
    };
    const int f = std::max(1, factor_);
    // Each pass writes the left end and the steps between, never the right end. With factor 4, X
    // values 10 and 12 give 10, 10.5, 11 and 11.5; 12 comes from the next pass or from the call
    // after the loop.
    for (int i = from; i < to; ++i) {
        const double a = X->Value(i), step = (X->Value(i + 1) - a) / f;
        output(a);
        for (int e = 1; e < f; ++e)
            output(a + e * step);
    }
    output(X->Value(to));
}

TCurveFittingFunction::TCurveFittingFunction(TComponent *AOwner) : TCustomFittingFunction(AOwner)
{
    RecordDefaults();
}

// ---- Trends

TCustomTrendFunction::TCustomTrendFunction(TComponent *AOwner) : TTeeFunction(AOwner) {}

bool TCustomTrendFunction::Sums(TChartSeries *Source, int First, int Last)
{
    const int count = Source->PointCount();
    // Only First is tested: -1 there selects the whole series whatever Last holds.
    if (First == -1) {
        First = 0;
        Last = count - 1;
    }
    First = std::max(First, 0);
    Last = std::min(Last, count - 1);
    // Widened before subtracting so the count cannot overflow an int. A reversed range gives a
    // count below one and fails the test below.
    n_ = (long long)Last - First + 1;
    sumX_ = sumXY_ = sumY_ = sumX2_ = sumY2_ = 0;
    TChartValueList *V = SourceValueList(Source);
    if (n_ <= 1 || !V)
        return false;
    TChartValueList *X = Source->NotMandatoryValueList();
    for (int i = First; i <= Last; ++i) {
        const double x = X->Value(i);
        double y = V->Value(i);
        // Taking logarithms turns y = a e^(m x) into the straight line ln y = ln a + m x. Values
        // of zero or less have no logarithm and enter the sums as 0.
        if (kind_ == Kind::Exponential)
            y = y > 0 ? std::log(y) : 0;
        sumX_ += x;
        sumY_ += y;
        sumXY_ += x * y;
        sumX2_ += x * x;
        sumY2_ += y * y;
    }
    return true;
}

bool TCustomTrendFunction::CalculateTrend(double &m, double &b, TChartSeries *Source, int First, int Last)
{
    if (!Sums(Source, First, Last))
        return false;
    const double n = double(n_);
    if (kind_ == Kind::Linear) {
        // For (0,1), (1,3), (2,5) the sums give d = 3 * 5 - 3 * 3 = 6, m = (3 * 13 - 3 * 9) / 6 =
        // 2 and b = (9 * 5 - 3 * 13) / 6 = 1. When all X are equal d is 0, and the fallback avoids
        // the division.
        const double d = n * sumX2_ - sumX_ * sumX_;
        if (d != 0) {
            m = (n * sumXY_ - sumX_ * sumY_) / d;
            b = (sumY_ * sumX2_ - sumX_ * sumXY_) / d;
        } else {
            m = 1;
            b = 0;
        }
    } else {
        const double xm = sumX_ / n, ym = sumY_ / n;
        const double d = sumX2_ - n * xm * xm;
        m = d != 0 ? (sumXY_ - n * xm * ym) / d : 1;
        // The fitted intercept is ln a, so exp turns it back into the factor. Points (0,2) and
        // (1,4) give m = ln 2 and b = 2.
        b = std::exp(ym - m * xm);
    }
    return true;
}

void TCustomTrendFunction::AddRangePoint(TChartSeries *Source, int First, int Last, double)
{
    double m = 0, b = 0;
    if (!CalculateTrend(m, b, Source, First, Last))
        return;
    // Sums widened only its own copies of the range, so -1 has to be resolved again before
    // indexing.
    if (First == -1) {
        First = 0;
        Last = Source->PointCount() - 1;
    }
    TChartValueList *X = Source->NotMandatoryValueList();
    double lo = X->Value(First), hi = X->Value(Last);
    // In a sorted list the extremes sit at the ends; without an order they can be anywhere, so the
    // range is scanned.
    if (X->Order() == TeEngine::loNone) {
        for (int i = First; i <= Last; ++i) {
            lo = std::min(lo, X->Value(i));
            hi = std::max(hi, X->Value(i));
        }
    }
    for (double x : {lo, hi}) {
        const double y = kind_ == Kind::Linear ? m * x + b : b * std::exp(m * x);
        AddOutputPoint(Source->YMandatory(), y, x);
    }
}

void TCustomTrendFunction::CalculateAllPoints(TChartSeries *Source, TChartValueList *)
{
    // An empty source passes Last = -1, which Sums turns down, so no point is added.
    AddRangePoint(Source, 0, Source->PointCount() - 1, 0);
}

double TCustomTrendFunction::Calculate(TChartSeries *, int, int) { return 0; }

double TCustomTrendFunction::CalculateMany(const std::vector<TChartSeries *> &, int) { return 0; }

TTrendFunction::TTrendFunction(TComponent *AOwner) : TCustomTrendFunction(AOwner) { RecordDefaults(); }

TExpTrendFunction::TExpTrendFunction(TComponent *AOwner) : TCustomTrendFunction(AOwner)
{
    kind_ = Kind::Exponential;
    RecordDefaults();
}

TCorrelationFunction::TCorrelationFunction(TComponent *AOwner) : TCustomTrendFunction(AOwner) { RecordDefaults(); }

double TCorrelationFunction::Calculate(TChartSeries *Source, int First, int Last)
{
    if (!Sums(Source, First, Last))
        return 1;
    const double n = double(n_);
    // For (0,1), (1,3), (2,5) the root is sqrt(2 * 8) = 4 and the numerator 13 - 9 = 4, giving 1.
    // Constant X or Y makes the root 0, and the finite test also catches a NaN from a product
    // rounded below zero.
    const double root = std::sqrt((sumX2_ - sumX_ * sumX_ / n) * (sumY2_ - sumY_ * sumY_ / n));
    if (root == 0 || !std::isfinite(root))
        return 1;
    // Rounding may push a perfect correlation a hair past one.
    return std::clamp((sumXY_ - sumX_ * sumY_ / n) / root, -1.0, 1.0);
}

void TCorrelationFunction::AddRangePoint(TChartSeries *Source, int First, int Last, double Position)
{
    AddOutputPoint(Source->YMandatory(), Calculate(Source, First, Last), Position);
}

void TCorrelationFunction::CalculateAllPoints(TChartSeries *Source, TChartValueList *NotMandatory)
{
    TChartSeries *out = ParentSeries();
    const double r = Calculate(Source, -1, -1);
    // The one coefficient becomes either a single value or a level line between the lowest and
    // highest source X.
    if (out->SingleResultAsPoint)
        out->AddValue(r);
    else {
        AddOutputPoint(Source->YMandatory(), r, NotMandatory->LowestValue());
        AddOutputPoint(Source->YMandatory(), r, NotMandatory->HighestValue());
    }
}

namespace CurvFitt {

namespace {
// These are references to the shared texts, not copies, and Register passes on their addresses, so
// they need static lifetime.
std::string &msgCurveFitting = TeeProTexts::Text(36), &msgTrend = TeeProTexts::Text(37),
            &msgExpTrend = TeeProTexts::Text(38), &msgCorrelation = TeeProTexts::Text(138);
std::string msgPageExtended = "Extended";
} // namespace

void Register()
{
    // The static's initialiser runs once, so repeated calls to Register do not register the
    // classes again.
    static const bool done = [] {
        TeeCurveFitEdit::Register();
        Chart::RegisterFunctionClass(TeeClassOf<TCurveFittingFunction>(), &msgCurveFitting, &msgPageExtended, 1);
        Chart::RegisterFunctionClass(TeeClassOf<TTrendFunction>(), &msgTrend, &msgPageExtended, 1);
        Chart::RegisterFunctionClass(TeeClassOf<TExpTrendFunction>(), &msgExpTrend, &msgPageExtended, 1);
        Chart::RegisterFunctionClass(TeeClassOf<TCorrelationFunction>(), &msgCorrelation, &msgPageExtended, 1);
        return true;
    }();
    (void)done;
}

} // namespace CurvFitt
