/*
 * Computes price indicators from a source series in two ways. The windowed ones return one number
 * from Calculate for the points First to Last. The others override CalculateFromSource, which
 * clears and refills the parent series; MACD, Bollinger and ADX also fill extra lines of their
 * own. Those lines are created in the constructor, put on the parent's chart and axes before each
 * refill, set to null through Notification when they are destroyed elsewhere, and detached in the
 * destructor. MACD builds on the exponential average by calling its AverageInto directly, and
 * Register announces the classes to the chart once.
 */
#include "chart/series/StatCharPrice.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeLimits.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/series/CandleCh.h"
#include "chart/series/StatCharStats.h"
#include "chart/series/TeeFinancialFuncEdit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A period that is zero or negative counts as one point.
double PositivePeriod(double p) { return p > 0 ? p : 1; }

// Rounds a period to a usable count of points. Ties go to the even number in the default rounding
// mode, so 2.5 gives 2 and 3.5 gives 4, while 0.4 rounds to 0 and is lifted to 1. The upper cap
// keeps the cast within the range of int.
int RoundedPeriod(double p)
{
    const double r = std::nearbyint(PositivePeriod(p));
    return r < 1 ? 1 : r > 1e9 ? 1000000000 : static_cast<int>(r);
}

// A negative First stands for the whole source. An empty source then yields First 0 and Last -1,
// which is why callers test Last after this call and before reading a value.
void WholeSource(TChartSeries *Source, int &First, int &Last)
{
    if (First < 0) {
        First = 0;
        Last = Source->PointCount() - 1;
    }
}

} // namespace

// ---- moving average

TMovingAverageFunction::TMovingAverageFunction(TComponent *AOwner) : TPeriodIndicatorFunction(AOwner) { RecordDefaults(); }

void TMovingAverageFunction::SetWeighted(bool v)
{
    if (weighted_ != v) {
        weighted_ = v;
        RequestRecalc();
    }
}

void TMovingAverageFunction::SetWeightedIndex(bool v)
{
    if (weightedIndex_ != v) {
        weightedIndex_ = v;
        RequestRecalc();
    }
}

// With neither flag set this is the plain mean of the window. Otherwise it is a weighted mean, sum
// of value times weight over sum of weights, and weighted_ takes precedence when both flags are
// on.
double TMovingAverageFunction::Calculate(TChartSeries *Source, int First, int Last)
{
    WholeSource(Source, First, Last);
    if (Last < First)
        return 0;
    TChartValueList *v = SourceValueList(Source);
    if (!weighted_ && !weightedIndex_) {
        double sum = 0;
        for (int d = First; d <= Last; ++d)
            sum += v->Value(d);
        return sum / (Last - First + 1);
    }
    double sum = 0, weights = 0;
    for (int d = First; d <= Last; ++d) {
        // The weight is either the point's value in the non-mandatory list or its place in the
        // window counted from 1. By place, the values 10, 20, 30 give (10 + 40 + 90) / 6 = 23.33,
        // so later points count more.
        const double w = weighted_ ? Source->NotMandatoryValueList()->Value(d) : d - First + 1;
        sum += v->Value(d) * w;
        weights += w;
    }
    // Weights taken from the source can add up to zero, for instance -1 and 1, and then there is
    // nothing to divide by.
    return weights == 0 ? 0 : sum / weights;
}

// ---- exponential moving average

TExpMovAveFunction::TExpMovAveFunction(TComponent *AOwner) : TTeeFunction(AOwner)
{
    InternalSetPeriod(10);
    CanUsePeriod = false;
    SingleSource = true;
    RecordDefaults();
}

void TExpMovAveFunction::SetIgnoreNulls(bool v)
{
    if (ignoreNulls_ != v) {
        ignoreNulls_ = v;
        RequestRecalc();
    }
}

// Seeds the average with the first value used and moves it by the share k towards each later one.
// A period of 3 gives k = 2 / 4 = 0.5, so 10, 20, 40 become 10, 15, 27.5. A source of fewer than
// two points leaves Target empty. MACD also calls this with its own buffers, so it must not rely
// on a parent series.
void TExpMovAveFunction::AverageInto(TChartSeries *Source, TChartValueList *Values, TChartSeries *Target) const
{
    Target->ClearPoints();
    const int n = Source->PointCount();
    if (n <= 1)
        return;
    const double k = 2 / (PositivePeriod(Period()) + 1);
    TChartValueList *x = Source->NotMandatoryValueList();
    int i = 0;
    if (!ignoreNulls_)
        while (i < n - 1 && Source->IsNullPoint(i))
            ++i;
    // With ignoreNulls_ set, null points take part with their stored values. With it cleared,
    // leading nulls are passed over here and later ones add no point, so Target can be shorter
    // than the source. The search stops at the last point, which is therefore the seed even if it
    // is null too.
    double ema = Values->Value(i);
    Target->AddPointXY(x->Value(i), ema);
    for (++i; i < n; ++i) {
        if (!ignoreNulls_ && Source->IsNullPoint(i))
            continue;
        ema = k * Values->Value(i) + (1 - k) * ema;
        Target->AddPointXY(x->Value(i), ema);
    }
}

void TExpMovAveFunction::CalculateFromSource(TChartSeries *Source)
{
    if (!Source || !ParentSeries())
        return;
    AverageInto(Source, SourceValueList(Source), ParentSeries());
}

// ---- exponential average

TExpAverageFunction::TExpAverageFunction(TComponent *AOwner) : TPeriodIndicatorFunction(AOwner) { RecordDefaults(); }

void TExpAverageFunction::SetWeight(double v)
{
    // Written as a negated range test because every comparison with NaN is false, so NaN lands in
    // the throwing branch as well.
    if (!(v >= 0 && v <= 1))
        throw ChartException(TeeProTexts::Text(26));
    if (weight_ != v) {
        weight_ = v;
        RequestRecalc();
    }
}

// Blends just the last two values of the span, carrying nothing over from earlier results, so
// First plays no part. With weight 0.2, a previous value of 10 and a last value of 20 give 0.8 *
// 10 + 0.2 * 20 = 12. The very first point has no predecessor and is returned as it is.
double TExpAverageFunction::Calculate(TChartSeries *Source, int First, int Last)
{
    (void)First;
    if (Last < 0)
        Last = Source->PointCount() - 1;
    if (Last < 0)
        return 0;
    TChartValueList *v = SourceValueList(Source);
    if (Last == 0)
        return v->Value(0);
    return (1 - weight_) * v->Value(Last - 1) + weight_ * v->Value(Last);
}

// ---- momentum

TMomentumFunction::TMomentumFunction(TComponent *AOwner) : TPeriodIndicatorFunction(AOwner) {}

// The difference between the last and first value of the window; a one-point window therefore
// gives 0.
double TMomentumFunction::Calculate(TChartSeries *Source, int First, int Last)
{
    WholeSource(Source, First, Last);
    if (Last < 0)
        return 0;
    TChartValueList *v = SourceValueList(Source);
    return v->Value(Last) - v->Value(First);
}

TMomentumDivFunction::TMomentumDivFunction(TComponent *AOwner) : TPeriodIndicatorFunction(AOwner) {}

// The last value as a percentage of the first, so 100 means no change: 50 followed by 60 gives
// 120. A first value of zero yields 0 instead of a division by zero.
double TMomentumDivFunction::Calculate(TChartSeries *Source, int First, int Last)
{
    WholeSource(Source, First, Last);
    if (Last < 0)
        return 0;
    TChartValueList *v = SourceValueList(Source);
    const double base = v->Value(First);
    return base == 0 ? 0 : v->Value(Last) * 100 / base;
}

// ---- stochastic

TStochasticFunction::TStochasticFunction(TComponent *AOwner) : TPeriodIndicatorFunction(AOwner) { SingleSource = true; }

// Places the last value within the window's lowest low and highest high as a percentage. With a
// low of 10, a high of 20 and a last value of 15 the result is 50. A window without any spread
// gives 0.
double TStochasticFunction::Calculate(TChartSeries *Source, int First, int Last)
{
    WholeSource(Source, First, Last);
    if (Last < 0)
        return 0;
    TChartValueList *v = SourceValueList(Source);
    // Candle sources carry separate lists of lows and highs. A source without them falls back to
    // its mandatory values, so the range is then that of the plain values.
    TChartValueList *low = Source->ValueListByName("Low");
    TChartValueList *high = Source->ValueListByName("High");
    if (!low)
        low = Source->MandatoryValueList();
    if (!high)
        high = Source->MandatoryValueList();
    double lo = low->Value(First), hi = high->Value(First);
    for (int d = First + 1; d <= Last; ++d) {
        lo = std::min(lo, low->Value(d));
        hi = std::max(hi, high->Value(d));
    }
    const double range = hi - lo;
    return range == 0 ? 0 : (v->Value(Last) - lo) / range * 100;
}

// ---- internal lines

TFastLineSeries *TInternalLines::MakeLine(TTeeFunction *Owner, TColor Color)
{
    auto *s = new TFastLineSeries(Owner);
    Hide(s, Owner);
    s->SetSeriesColor(Color);
    return s;
}

// FreeNotification is what makes the line's destruction reach the owner's Notification, where
// Forget clears the pointer. Without it the owner would keep a dangling pointer.
void TInternalLines::Hide(TChartSeries *Line, TTeeFunction *Owner)
{
    Line->SetShowInLegend(false);
    Line->ShowInEditor = false;
    Line->FreeNotification(Owner);
}

// Called at each recalculation and not just at creation, since the parent may have changed its
// chart, its axes or its date setting in the meantime.
void TInternalLines::Prepare(TChartSeries *Line, TChartSeries *Parent)
{
    Line->SetParentChart(Parent->ParentChart());
    Line->SetCustomVertAxis(Parent->CustomVertAxis());
    Line->SetVertAxis(Parent->VertAxis());
    Line->XValues()->SetDateTime(Parent->XValues()->DateTime());
    Line->AfterDrawValues = Parent->AfterDrawValues;
    Line->BeforeDrawValues = Parent->BeforeDrawValues;
}

// ---- MACD

TMACDFunction::TMACDFunction(TComponent *AOwner) : TTeeMovingFunction(AOwner)
{
    // Three averages serve as calculators only: their AverageInto is called directly with buffers
    // or lines as targets. The function's own period is the long one (26 at first), Period2 is
    // held by shortAve_ (12) and Period3 by signalAve_ (9), so those two have no fields of their
    // own.
    SingleSource = true;
    shortBuf_ = std::make_unique<TChartSeries>(nullptr);
    longBuf_ = std::make_unique<TChartSeries>(nullptr);
    shortAve_ = new TExpMovAveFunction(this);
    shortAve_->InternalSetPeriod(12);
    longAve_ = new TExpMovAveFunction(this);
    longAve_->InternalSetPeriod(26);
    InternalSetPeriod(26);
    signal_ = TInternalLines::MakeLine(this, 0x008000);
    signalAve_ = new TExpMovAveFunction(this);
    signalAve_->InternalSetPeriod(9);
    histogram_ = new TVolumeSeries(this);
    TInternalLines::Hide(histogram_, this);
    histogram_->SetSeriesColor(0x0000FF);
    histogram_->SetUseYOrigin(true);
    histogram_->SetYOrigin(0);
    RecordDefaults();
}

TMACDFunction::~TMACDFunction()
{
    // the lines leave their chart before the function's components go
    TInternalLines::Detach(signal_);
    TInternalLines::Detach(histogram_);
}

// After a line is gone its pointer is null, and the pen accessors, ParentCleared and the
// calculation all test for that before using it.
void TMACDFunction::Notification(TComponent *AComponent, TOperation Operation)
{
    TTeeMovingFunction::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove) {
        TInternalLines::Forget(AComponent, signal_);
        TInternalLines::Forget(AComponent, histogram_);
    }
}

void TMACDFunction::SetPeriod2(double v)
{
    v = TeeLimits::Raised("Period2", v, 1.0, IsLoading());
    if (shortAve_->Period() != v) {
        // The period belongs to the inner average, so this function has to request its own
        // recalculation as well.
        shortAve_->SetPeriod(v);
        RequestRecalc();
    }
}

int TMACDFunction::Period3() const { return static_cast<int>(std::nearbyint(signalAve_->Period())); }

void TMACDFunction::SetPeriod3(int v)
{
    v = TeeLimits::Raised("Period3", v, 1, std::numeric_limits<int>::max(), IsLoading());
    if (Period3() != v) {
        signalAve_->SetPeriod(v);
        RequestRecalc();
    }
}

TChartPen *TMACDFunction::MACDPen() const { return ParentSeries() ? &ParentSeries()->Pen : nullptr; }

TChartPen *TMACDFunction::HistogramPen() const { return histogram_ ? &histogram_->Pen : nullptr; }

void TMACDFunction::SetHistogramPen(TChartPen *v)
{
    if (histogram_)
        histogram_->Pen.Assign(v);
}

// The signal line and the histogram are derived from the parent's points, so they must not outlast
// them.
void TMACDFunction::ParentCleared()
{
    if (signal_)
        signal_->ClearPoints();
    if (histogram_)
        histogram_->ClearPoints();
}

// Works in a fixed order, each step reading the one before: the parent gets the short average
// minus the long one, the signal line gets the average of the parent, and the histogram gets the
// parent minus the signal. Under two source points the parent stays empty, and so does the signal,
// because AverageInto clears its target first.
void TMACDFunction::CalculateFromSource(TChartSeries *Source)
{
    TChartSeries *parent = ParentSeries();
    if (!Source || !parent)
        return;
    parent->ClearPoints();
    const int n = Source->PointCount();
    if (n > 1) {
        TChartValueList *v = SourceValueList(Source);
        shortAve_->AverageInto(Source, v, shortBuf_.get());
        // The long period is copied over on each run because Period() is set on this function and
        // the inner average does not learn of it by itself.
        longAve_->InternalSetPeriod(Period());
        longAve_->AverageInto(Source, v, longBuf_.get());
        // The two buffers are paired by index. Both come from the same source and treat nulls
        // alike, so index i is the same source point in each.
        const int m = std::min(shortBuf_->PointCount(), longBuf_->PointCount());
        for (int i = 0; i < m; ++i)
            parent->AddPointXY(shortBuf_->XValues()->Value(i),
                               shortBuf_->YValues()->Value(i) - longBuf_->YValues()->Value(i));
        // The buffers are only needed to form the difference; emptying them avoids holding two
        // more copies of the source's points between runs.
        shortBuf_->ClearPoints();
        longBuf_->ClearPoints();
    }
    if (!signal_)
        return;
    TInternalLines::Prepare(signal_, parent);
    if (parent->SeriesColor() == clWhite)
        parent->SetSeriesColor(0xFF0000);
    // Needs the finished parent, as its Y values are the input here.
    signalAve_->AverageInto(parent, parent->YValues(), signal_);
    if (histogram_ && histogram_->Active()) {
        TInternalLines::Prepare(histogram_, parent);
        histogram_->SuspendUpdates();
        histogram_->ClearPoints();
        for (int i = 0; i < signal_->PointCount() && i < parent->PointCount(); ++i)
            histogram_->AddPointXY(signal_->XValues()->Value(i),
                                   parent->YValues()->Value(i) - signal_->YValues()->Value(i));
        histogram_->ResumeUpdates();
    }
}

// ---- Bollinger bands

TBollingerFunction::TBollingerFunction(TComponent *AOwner) : TTeeFunction(AOwner)
{
    InternalSetPeriod(10);
    SingleSource = true;
    lower_ = TInternalLines::MakeLine(this, clDefault);
    // Remembers the pen colour before any stored settings are read, so that Loaded can tell
    // whether reading changed it.
    initialBandColor_ = lower_->Pen.Color();
    RecordDefaults();
}

// A colour that differs from the one noted in the constructor means a stored pen was read. Marking
// the band as styled stops the first calculation from overwriting it with the parent's look.
void TBollingerFunction::Loaded()
{
    TTeeFunction::Loaded();
    if (lower_ && lower_->Pen.Color() != initialBandColor_)
        bandStyled_ = true;
}

TBollingerFunction::~TBollingerFunction() { TInternalLines::Detach(lower_); }

void TBollingerFunction::Notification(TComponent *AComponent, TOperation Operation)
{
    TTeeFunction::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove)
        TInternalLines::Forget(AComponent, lower_);
}

void TBollingerFunction::SetDeviation(double v)
{
    if (deviation_ != v) {
        deviation_ = v;
        RequestRecalc();
    }
}

void TBollingerFunction::SetExponential(bool v)
{
    if (exponential_ != v) {
        exponential_ = v;
        RequestRecalc();
    }
}

TChartPen *TBollingerFunction::UpperBandPen() const { return ParentSeries() ? &ParentSeries()->Pen : nullptr; }

void TBollingerFunction::ParentCleared()
{
    if (lower_)
        lower_->ClearPoints();
}

// Writes one band: average plus Factor times the standard deviation of the last p values. The
// upper and lower bands differ only in the sign of Factor. The first point stands at index p - 1,
// where the first full window ends, so a source shorter than the period gives an empty band.
void TBollingerFunction::Band(TChartSeries *Source, TChartValueList *Values, TChartSeries *Target, double Factor)
{
    Target->ClearPoints();
    const int n = Source->PointCount();
    const int p = RoundedPeriod(Period());
    const double period = PositivePeriod(Period());
    // the exponential average of the whole source, point by point
    std::vector<double> ema;
    // This average runs from the first source point on, not from the start of each window, so it
    // is worked out once ahead of the loop. Only the deviation is confined to the window.
    if (exponential_ && n > 1) {
        const double k = 2 / (period + 1);
        ema.resize(static_cast<std::size_t>(n));
        ema[0] = Values->Value(0);
        for (int i = 1; i < n; ++i)
            ema[static_cast<std::size_t>(i)] = k * Values->Value(i) + (1 - k) * ema[static_cast<std::size_t>(i - 1)];
    }
    TChartValueList *x = Source->NotMandatoryValueList();
    for (int i = p; i <= n; ++i) {
        double sum = 0, squares = 0;
        for (int d = i - p; d < i; ++d) {
            sum += Values->Value(d);
            squares += Values->Value(d) * Values->Value(d);
        }
        // Population variance from the sum and the sum of squares. For the values 1 and 3, p is 2,
        // the sums are 4 and 10, and (20 - 16) / 4 = 1; with a mean of 2 and a factor of 2 the
        // bands lie at 4 and 0. Rounding can push the result for equal values slightly below zero,
        // hence the test before the root.
        const double radicand = (p * squares - sum * sum) / (double(p) * p);
        const double sd = radicand > 0 ? std::sqrt(radicand) : 0;
        double average;
        if (exponential_) {
            // A single source point leaves the exponential average unfilled, so indexing it would
            // read past its end.
            if (ema.empty())
                continue;
            average = ema[static_cast<std::size_t>(i - 1)];
        } else {
            average = sum / p;
        }
        Target->AddPointXY(x->Value(i - 1), average + Factor * sd);
    }
}

void TBollingerFunction::CalculateFromSource(TChartSeries *Source)
{
    TChartSeries *parent = ParentSeries();
    if (!Source || !parent || !lower_)
        return;
    TInternalLines::Prepare(lower_, parent);
    // While the function is still being read, its stored band pen is not final yet.
    if (!bandStyled_ && !IsLoading()) {
        lower_->SetSeriesColor(parent->SeriesColor());
        if (lower_->IsSameKind(parent))
            lower_->Pen.Assign(&parent->Pen);
        bandStyled_ = true;
    }
    TChartValueList *v = SourceValueList(Source);
    Band(Source, v, parent, deviation_);
    Band(Source, v, lower_, -deviation_);
}

// ---- ADX

TADXFunction::TADXFunction(TComponent *AOwner) : TTeeFunction(AOwner)
{
    InternalSetPeriod(14);
    SingleSource = true;
    up_ = TInternalLines::MakeLine(this, 0x008000);
    down_ = TInternalLines::MakeLine(this, 0x0000FF);
    RecordDefaults();
}

TADXFunction::~TADXFunction()
{
    TInternalLines::Detach(up_);
    TInternalLines::Detach(down_);
}

void TADXFunction::Notification(TComponent *AComponent, TOperation Operation)
{
    TTeeFunction::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove) {
        TInternalLines::Forget(AComponent, up_);
        TInternalLines::Forget(AComponent, down_);
    }
}

bool TADXFunction::AcceptsSource(TChartSeries *Source) const { return dynamic_cast<TOHLCSeries *>(Source) != nullptr; }

// Sums the candles' ranges and directional moves over p steps, smooths them, and turns them into
// two percentages for up_ and down_. The parent gets the smoothed relative gap between the two.
// With a period of 14 at least 28 candles are needed; the two lines start at index 14 and the
// parent's at index 26.
void TADXFunction::CalculateFromSource(TChartSeries *Source)
{
    auto *ohlc = dynamic_cast<TOHLCSeries *>(Source);
    TChartSeries *parent = ParentSeries();
    // A period of at least 2 keeps the divisor Period() - 1 above zero and makes 2 * p - 2 no
    // smaller than p, so the first average has a value to read.
    if (!ohlc || !parent || !up_ || !down_ || Period() < 2)
        return;
    parent->ClearPoints();
    up_->ClearPoints();
    down_->ClearPoints();
    TInternalLines::Prepare(up_, parent);
    TInternalLines::Prepare(down_, parent);
    const int n = ohlc->PointCount();
    const int p = RoundedPeriod(Period());
    if (2 * p > n)
        return;
    TChartValueList *h = ohlc->HighValues(), *l = ohlc->LowValues(), *c = ohlc->CloseValues();
    TChartValueList *date = ohlc->DateValues();
    std::vector<double> tr(static_cast<std::size_t>(n)), plus(tr.size()), minus(tr.size());
    for (int i = 1; i < n; ++i) {
        const double pc = c->Value(i - 1);
        // Including the previous close counts a gap between candles as movement. With a high of
        // 12, a low of 11 and a previous close of 9 the range is 3, not 1. Index 0 has no previous
        // candle and is left at zero.
        tr[i] = std::max({h->Value(i) - l->Value(i), std::abs(h->Value(i) - pc), std::abs(l->Value(i) - pc)});
        const double up = h->Value(i) - h->Value(i - 1), down = l->Value(i - 1) - l->Value(i);
        // Only the larger of the two moves counts. If the high goes from 10 to 12 and the low from
        // 8 to 7, plus is 2 and minus is 0. Equal moves, or moves that are both inward, leave both
        // at zero.
        plus[i] = down >= up ? 0 : std::max(up, 0.0);
        minus[i] = up >= down ? 0 : std::max(down, 0.0);
    }
    double sTR = 0, sPlus = 0, sMinus = 0;
    std::vector<double> dx;
    for (int i = p; i < n; ++i) {
        // The first round adds up steps 1 to p in full. Later rounds drop one period's share of
        // the running sum and add the new step: with a period of 14, a sum of 140 and a new range
        // of 24 become 140 - 10 + 24 = 154.
        if (i == p) {
            for (int k = 1; k <= p; ++k) {
                sTR += tr[k];
                sPlus += plus[k];
                sMinus += minus[k];
            }
        } else {
            sTR = sTR - sTR / Period() + tr[i];
            sPlus = sPlus - sPlus / Period() + plus[i];
            sMinus = sMinus - sMinus / Period() + minus[i];
        }
        // a run of flat candles has no range to divide by: both lines are then 0
        const double di = sTR == 0 ? 0 : sPlus / sTR * 100, dm = sTR == 0 ? 0 : sMinus / sTR * 100;
        up_->AddPointXY(date->Value(i), di);
        down_->AddPointXY(date->Value(i), dm);
        dx.push_back(di + dm == 0 ? 0 : std::abs(di - dm) * 100 / (di + dm));
    }
    // DX(k) is line index k - p
    auto DX = [&](int k) { return dx[static_cast<std::size_t>(k - p)]; };
    double adx = 0;
    // Starts where p - 1 gap values exist, from index p to 2 * p - 2, and seeds with their plain
    // mean. From then on the old average weighs Period() - 1 parts and the new value one part.
    for (int j = 2 * p - 2; j < n; ++j) {
        if (j == 2 * p - 2) {
            double sum = 0;
            for (int k = p; k <= 2 * p - 2; ++k)
                sum += DX(k);
            adx = sum / (Period() - 1);
        } else {
            adx = (DX(j) + (Period() - 1) * adx) / Period();
        }
        parent->AddPointXY(date->Value(j), adx);
    }
}

// ---- RSI

TRSIFunction::TRSIFunction(TComponent *AOwner) : TPeriodIndicatorFunction(AOwner) { SingleSource = true; }

void TRSIFunction::SetStyle(StatCharPrice::TRSIStyle v)
{
    if (style_ != v) {
        style_ = v;
        RequestRecalc();
    }
}

bool TRSIFunction::AcceptsSource(TChartSeries *Source) const { return dynamic_cast<TOHLCSeries *>(Source) != nullptr; }

// Compares the upward total with the downward total of the window and maps their ratio to 0..100.
// Totals of 6 up and 2 down give a ratio of 3 and a result of 100 - 100 / 4 = 75.
double TRSIFunction::Calculate(TChartSeries *Source, int First, int Last)
{
    WholeSource(Source, First, Last);
    TChartValueList *close = Source->ValueListByName("Close");
    TChartValueList *open = Source->ValueListByName("Open");
    if (Last < First || !close || !open)
        return 0;
    const int n = Last - First + 1;
    double up = 0, down = 0;
    if (style_ == StatCharPrice::rsiOpenClose) {
        // In this style the closing price itself is added, to the down side when the candle closed
        // below its open and otherwise to the up side. An unchanged candle thus counts as up.
        for (int i = First; i <= Last; ++i)
            (open->Value(i) > close->Value(i) ? down : up) += close->Value(i);
    } else {
        // Starts at the second candle since each change needs a previous close inside the window.
        // The down side collects positive amounts.
        for (int i = First + 1; i <= Last; ++i) {
            const double change = close->Value(i) - close->Value(i - 1);
            if (change >= 0)
                up += change;
            else
                down -= change;
        }
    }
    const double downAverage = down / n;
    // Without any downward total the ratio has no divisor. The result is then 100, also for a
    // window in which nothing moved.
    if (downAverage == 0)
        return 100;
    const double rs = std::abs((up / n) / downAverage);
    const double rsi = 100 - 100 / (rs + 1);
    // Tested before the clamp because std::clamp would pass NaN through unchanged.
    if (std::isnan(rsi))
        return 0;
    return std::clamp(rsi, 0.0, 100.0);
}

// ---- registration

namespace StatCharPrice {

namespace {
// References to the entries of the text table, so the addresses handed over in Register are those
// of the entries themselves and not of copies.
std::string &msgMovAve = TeeProTexts::Text(33), &msgExpMovAve = TeeProTexts::Text(34),
            &msgExpAve = TeeProTexts::Text(32), &msgMomentum = TeeProTexts::Text(30),
            &msgMomentumDiv = TeeProTexts::Text(31), &msgMACD = TeeProTexts::Text(43),
            &msgStochastic = TeeProTexts::Text(44), &msgBollinger = TeeProTexts::Text(41),
            &msgADX = TeeProTexts::Text(45), &msgRSI = TeeProTexts::Text(35), &msgFinancial = TeeProTexts::Text(60);
std::string msgExtended = "Extended";
} // namespace

void Register()
{
    // The static's initializer runs on the first call only, so repeated calls, including those
    // through StatCharStats::Register, do not register a class twice.
    static const bool done = [] {
        CandleCh::Register();
        TeeFinancialFuncEdit::Register();
        Chart::RegisterFunctionClass(TeeClassOf<TMovingAverageFunction>(), &msgMovAve, &msgFinancial, 1);
        Chart::RegisterFunctionClass(TeeClassOf<TExpMovAveFunction>(), &msgExpMovAve, &msgFinancial, 1);
        Chart::RegisterFunctionClass(TeeClassOf<TExpAverageFunction>(), &msgExpAve, &msgExtended, 1);
        Chart::RegisterFunctionClass(TeeClassOf<TMomentumFunction>(), &msgMomentum, &msgFinancial, 1);
        Chart::RegisterFunctionClass(TeeClassOf<TMomentumDivFunction>(), &msgMomentumDiv, &msgFinancial, 1);
        // The statistics functions are registered in two portions so that they fall between the
        // price indicators in the registration order. Moving these calls changes that order.
        StatCharStats::RegisterDeviations();
        Chart::RegisterFunctionClass(TeeClassOf<TMACDFunction>(), &msgMACD, &msgFinancial, 1);
        Chart::RegisterFunctionClass(TeeClassOf<TStochasticFunction>(), &msgStochastic, &msgFinancial, 1);
        Chart::RegisterFunctionClass(TeeClassOf<TBollingerFunction>(), &msgBollinger, &msgFinancial, 1);
        StatCharStats::RegisterOthers();
        // The two indicators of OHLC prices come after all of these.
        Chart::RegisterFunctionClass(TeeClassOf<TADXFunction>(), &msgADX, &msgFinancial, 1);
        Chart::RegisterFunctionClass(TeeClassOf<TRSIFunction>(), &msgRSI, &msgFinancial, 1);
        return true;
    }();
    (void)done;
}

} // namespace StatCharPrice
