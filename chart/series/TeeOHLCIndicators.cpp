/*
 * Computes financial indicators from a source series and writes the results as points of the
 * series that owns the function. A calculation checks its source and parent, empties the parent,
 * then walks the source in index order, so running values such as totals or the last stop can
 * build on the point before. Two of the indicators also read a separate volume series, which they
 * reference without owning. Property setters only store the value and ask for a recalculation.
 * Compression differs in that it merges neighbouring bars into fewer candles, either by count or
 * by a calendar key.
 */
#include "chart/series/TeeOHLCIndicators.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeLimits.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/series/CandleCh.h"
#include "chart/series/StatCharPrice.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Rounds towards minus infinity for a positive b, where plain C++ division rounds towards zero.
// With b = 7, a = -1 gives -((1 + 6) / 7) = -1 instead of 0, so the group just before zero is not
// merged with group 0.
long long FloorDiv(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

} // namespace

// ---- volume-reading base

TVolumeReadingFunction::TVolumeReadingFunction(TComponent *AOwner) : TTeeFunction(AOwner)
{
    InternalSetPeriod(1);
    CanUsePeriod = false;
    SingleSource = true;
}

void TVolumeReadingFunction::SetVolume(TChartSeries *v)
{
    if (volume_ == v)
        return;
    // The free notification moves along with the pointer: it is withdrawn from the old series and
    // requested from the new one. Without it, Notification would not hear that the volume series
    // is being destroyed and volume_ would dangle.
    if (volume_)
        volume_->RemoveFreeNotification(this);
    volume_ = v;
    if (volume_)
        volume_->FreeNotification(this);
    RequestRecalc();
}

// Drops the reference when the volume series is removed. The base class is called first so that it
// can handle its own references.
void TVolumeReadingFunction::Notification(TComponent *AComponent, TOperation Operation)
{
    TTeeFunction::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == volume_)
        volume_ = nullptr;
}

bool TVolumeReadingFunction::AcceptsSource(TChartSeries *Source) const
{
    // A null source is turned down too, because a dynamic_cast of null yields null.
    return dynamic_cast<TOHLCSeries *>(Source) != nullptr;
}

// ---- close location value

TCLVFunction::TCLVFunction(TComponent *AOwner) : TVolumeReadingFunction(AOwner) { RecordDefaults(); }

void TCLVFunction::SetAccumulate(bool v)
{
    if (accumulate_ != v) {
        accumulate_ = v;
        RequestRecalc();
    }
}

// Places the close within the bar's range, from -1 at the low to 1 at the high, then weights it by
// volume and optionally adds the running total. High 12, low 8 and close 11 give (3 - 1) / 4 =
// 0.5; a volume of 200 makes that 100, and a previous total of 40 makes it 140.
void TCLVFunction::CalculateFromSource(TChartSeries *Source)
{
    auto *s = dynamic_cast<TOHLCSeries *>(Source);
    TChartSeries *parent = ParentSeries();
    if (!s || !parent)
        return;
    parent->ClearPoints();
    TChartSeries *volume = Volume();
    for (int i = 0; i < s->PointCount(); ++i) {
        const double h = s->HighValues()->Value(i), l = s->LowValues()->Value(i), c = s->CloseValues()->Value(i);
        // A bar whose high equals its low has no range to divide by and counts as 1.
        double clv = h == l ? 1 : ((c - l) - (h - c)) / (h - l);
        // Bars past the end of a shorter volume series keep their unweighted value.
        if (volume && i < volume->PointCount())
            clv *= volume->MandatoryValueList()->Value(i);
        // The last value of the parent is the total up to the previous bar, which holds because
        // this loop adds one point per bar in order.
        if (accumulate_ && i > 0 && parent->PointCount() > 0)
            clv += parent->YValues()->LastValue();
        parent->AddPointXY(s->DateValues()->Value(i), clv);
    }
}

// ---- on-balance volume

TOBVFunction::TOBVFunction(TComponent *AOwner) : TVolumeReadingFunction(AOwner) { RecordDefaults(); }

// Keeps a running volume total that starts with the first bar's volume. A bar closing above its
// own open adds its volume, any other bar subtracts it: volumes 100, 50 and 30, with the second
// bar rising and the third falling, give 100, 150 and 120.
void TOBVFunction::CalculateFromSource(TChartSeries *Source)
{
    auto *s = dynamic_cast<TOHLCSeries *>(Source);
    TChartSeries *parent = ParentSeries();
    if (!s || !parent)
        return;
    parent->ClearPoints();
    TChartSeries *volume = Volume();
    // The parent was emptied above, so without a volume series it shows nothing rather than
    // outdated points.
    if (!volume)
        return;
    // Stops at the shorter of the two series, since a bar without volume has nothing to add.
    for (int i = 0; i < s->PointCount() && i < volume->PointCount(); ++i) {
        const double v = volume->MandatoryValueList()->Value(i);
        double out = v;
        if (i > 0) {
            const double last = parent->YValues()->LastValue();
            out = s->CloseValues()->Value(i) > s->OpenValues()->Value(i) ? last + v : last - v;
        }
        parent->AddPointXY(s->DateValues()->Value(i), out);
    }
}

// ---- commodity channel index

TCCIFunction::TCCIFunction(TComponent *AOwner) : TTeeFunction(AOwner)
{
    InternalSetPeriod(20);
    SingleSource = true;
    RecordDefaults();
}

void TCCIFunction::SetConstant(double v)
{
    if (constant_ != v) {
        constant_ = v;
        RequestRecalc();
    }
}

std::optional<bool> TCCIFunction::PropStored(std::string_view name) const
{
    // The literal repeats the initial value of constant_ in the class. The two must change
    // together, or the default would be mistaken for a changed value.
    if (name == "Constant")
        return constant_ != 0.015;
    return TTeeFunction::PropStored(name);
}

bool TCCIFunction::AcceptsSource(TChartSeries *Source) const { return dynamic_cast<TOHLCSeries *>(Source) != nullptr; }

// Compares a bar's typical price with the mean over the last p bars, in units of the mean
// deviation times the constant. Typical prices 10, 11 and 15 have mean 12 and mean deviation (2 +
// 1 + 3) / 3 = 2, so with 0.015 the last bar gives 3 / 0.03 = 100.
void TCCIFunction::CalculateFromSource(TChartSeries *Source)
{
    auto *s = dynamic_cast<TOHLCSeries *>(Source);
    TChartSeries *parent = ParentSeries();
    if (!s || !parent)
        return;
    parent->ClearPoints();
    const double rounded = std::nearbyint(Period());
    const int n = s->PointCount();
    // The range is tested while the period is still a double, so an oversized period cannot
    // overflow the cast below, and n - p + 1 stays at least 1. A period longer than the data
    // leaves the parent empty.
    if (rounded < 1 || rounded > n)
        return;
    // A constant of 0 leaves the index in units of the mean deviation itself.
    const double divisor = constant_ == 0 ? 1 : constant_;
    const int p = static_cast<int>(rounded);
    std::vector<double> tp(static_cast<std::size_t>(n)), sma(static_cast<std::size_t>(n - p + 1));
    for (int i = 0; i < n; ++i)
        tp[i] = (s->CloseValues()->Value(i) + s->HighValues()->Value(i) + s->LowValues()->Value(i)) / 3;
    // Entry k holds the mean of the window that starts at bar k, so bar i finds its own window at
    // i - p + 1. With n = 5 and p = 3 there are three windows, and bar 4 uses entry 2.
    for (int k = 0; k <= n - p; ++k) {
        double sum = 0;
        for (int a = k; a < k + p; ++a)
            sum += tp[a];
        sma[k] = sum / p;
    }
    for (int i = p - 1; i < n; ++i) {
        const double mean = sma[i - p + 1];
        double md = 0;
        for (int a = i - p + 1; a <= i; ++a)
            md += std::abs(mean - tp[a]);
        md /= p;
        // A window with no deviation would divide by zero, so its bar gets no point. The parent
        // can therefore hold fewer points than there are windows, and its indexes must not be
        // matched to source indexes.
        if (md != 0)
            parent->AddPointXY(s->DateValues()->Value(i), (tp[i] - mean) / (md * divisor));
    }
}

// ---- volume oscillator

TPVOFunction::TPVOFunction(TComponent *AOwner) : TTeeFunction(AOwner)
{
    InternalSetPeriod(12);
    CanUsePeriod = false;
    SingleSource = true;
    // The two buffers have no owner component and belong to the unique_ptr members. The two
    // averages are created with this function as owner and are kept as plain pointers.
    shortBuf_ = std::make_unique<TChartSeries>(nullptr);
    longBuf_ = std::make_unique<TChartSeries>(nullptr);
    shortAve_ = new TExpMovAveFunction(this);
    longAve_ = new TExpMovAveFunction(this);
    longAve_->InternalSetPeriod(26);
    RecordDefaults();
}

TPVOFunction::~TPVOFunction() = default;

// The second period has no field of its own; it lives in the long average and is rounded to a
// whole number on reading.
int TPVOFunction::Period2() const { return static_cast<int>(std::nearbyint(longAve_->Period())); }

void TPVOFunction::SetPeriod2(int v)
{
    // The limit check comes before the comparison, so the value compared and stored is the one the
    // check returned, with 1 as the lower bound.
    v = TeeLimits::Raised("Period2", v, 1, std::numeric_limits<int>::max(), IsLoading());
    if (Period2() != v) {
        longAve_->SetPeriod(v);
        RequestRecalc();
    }
}

void TPVOFunction::SetPercentage(bool v)
{
    percentage_ = v;
    RequestRecalc();
}

// Averages the same source values over a short and a long period into the two buffers, then
// combines them point by point. With percentage_ on, a short average of 50 and a long one of 40
// give (50 - 40) / 50 = 0.2, plotted as 20.
void TPVOFunction::CalculateFromSource(TChartSeries *Source)
{
    TChartSeries *parent = ParentSeries();
    if (!Source || !parent)
        return;
    parent->ClearPoints();
    // The short average follows this function's own period and is brought up to date at every
    // calculation. A period of zero or less falls back to 1.
    shortAve_->InternalSetPeriod(Period() > 0 ? Period() : 1);
    TChartValueList *v = SourceValueList(Source);
    shortAve_->AverageInto(Source, v, shortBuf_.get());
    longAve_->AverageInto(Source, v, longBuf_.get());
    const int n = std::min(shortBuf_->PointCount(), longBuf_->PointCount());
    for (int i = 0; i < n; ++i) {
        const double s = shortBuf_->YValues()->Value(i), l = longBuf_->YValues()->Value(i);
        double out = s - l;
        if (percentage_)
            out = s == 0 ? l : (s - l) / s;
        parent->AddPointXY(shortBuf_->XValues()->Value(i), out * 100);
    }
    // The buffers are scratch space for this call only, so their points are released once the
    // parent has been filled.
    shortBuf_->ClearPoints();
    longBuf_->ClearPoints();
}

// ---- parabolic stop and reverse

TSARFunction::TSARFunction(TComponent *AOwner) : TTeeFunction(AOwner)
{
    CanUsePeriod = false;
    SingleSource = true;
    RecordDefaults();
}

void TSARFunction::SetAccelerationFactor(double v)
{
    if (factor_ != v) {
        factor_ = v;
        RequestRecalc();
    }
}

void TSARFunction::SetMaxStep(double v)
{
    if (maxStep_ != v) {
        maxStep_ = v;
        RequestRecalc();
    }
}

bool TSARFunction::AcceptsSource(TChartSeries *Source) const { return dynamic_cast<TOHLCSeries *>(Source) != nullptr; }

// Follows one trend at a time, moving the stop from its previous value towards the trend's extreme
// price by the factor af. When a bar crosses the stop, the trend flips. The result of one bar
// feeds the next through prev, so the bars have to be visited in order.
void TSARFunction::CalculateFromSource(TChartSeries *Source)
{
    auto *s = dynamic_cast<TOHLCSeries *>(Source);
    TChartSeries *parent = ParentSeries();
    if (!s || !parent)
        return;
    parent->ClearPoints();
    const int n = s->PointCount();
    if (n <= 2)
        return;
    TChartValueList *H = s->HighValues(), *L = s->LowValues();
    // The first two bars only seed the state: the walk starts long, with the stop at the high of
    // bar 1 and the extremes taken from bar 0. Output begins at bar 2.
    double prev = H->Value(1);
    bool isLong = true;
    double af = factor_, epLong = H->Value(0), epShort = L->Value(0);
    for (int i = 2; i < n; ++i) {
        // With a previous stop of 10, an extreme of 15 and a factor of 0.02, the stop moves to 10
        // + 0.02 * 5 = 10.1.
        double sar = prev + af * ((isLong ? epLong : epShort) - prev);
        // On a reversal the stop jumps to the extreme of the trend that just ended, the new
        // trend's extreme starts at this bar, and the acceleration starts over.
        if (isLong && L->Value(i) < sar) {
            isLong = false;
            sar = epLong;
            epShort = L->Value(i);
            af = factor_;
        } else if (!isLong && H->Value(i) > sar) {
            isLong = true;
            sar = epShort;
            epLong = H->Value(i);
            af = factor_;
        } else if (isLong) {
            // Only a new extreme speeds the stop up. With the default settings the factor grows
            // 0.02, 0.04, 0.06 and so on, and is held at 0.2.
            if (H->Value(i) > epLong) {
                epLong = H->Value(i);
                af = std::min(af + factor_, maxStep_);
            }
            // A long stop may not lie above the lows of the two bars before. Reading bar i - 2 is
            // why the loop starts at 2.
            sar = std::min({sar, L->Value(i - 1), L->Value(i - 2)});
        } else {
            if (L->Value(i) < epShort) {
                epShort = L->Value(i);
                af = std::min(af + factor_, maxStep_);
            }
            sar = std::max({sar, H->Value(i - 1), H->Value(i - 2)});
        }
        AddOutputPoint(s->YMandatory(), sar, s->DateValues()->Value(i));
        prev = sar;
    }
}

// ---- compression

long long TeeCompressOHLC::GroupKey(TCompressionPeriod Period, double Date)
{
    // dates the calendar cannot hold group at its ends
    if (!std::isfinite(Date))
        Date = 0;
    Date = std::clamp(Date, -693593.0, 2958465.0);
    const long long day = static_cast<long long>(std::floor(Date));
    // whole seconds, with room for a date stored a hair below its second
    const long long second = static_cast<long long>(std::floor(Date * 86400 + 1e-4));
    // Numbers months continuously across years, which lets the longer periods be plain divisions.
    // March 2024 is 2024 * 12 + 2 = 24290, and dividing by 3 gives 8096, the same quarter key as
    // January's 24288.
    auto months = [&] {
        int y = 0, m = 0, d = 0;
        SysUtils::DecodeDate(Date, y, m, d);
        return static_cast<long long>(y) * 12 + (m - 1);
    };
    switch (Period) {
    case ocDay:
        return day;
    case ocWeek:
        // Days 2 to 8 give key 0 and day 9 gives key 1, while day 1 falls to -1 because the
        // division rounds down.
        return FloorDiv(day - 2, 7); // day 2 of the calendar is a Monday
    case ocMonth:
        return months();
    case ocBiMonth:
        return FloorDiv(months(), 2);
    case ocQuarter:
        return FloorDiv(months(), 3);
    case ocYear:
        return FloorDiv(months(), 12);
    default:
        break;
    }
    // The entries follow the order of the enumerators from ocSecond to ocTwelveHour, so both must
    // be changed together. ocFiveMinutes is four places after ocSecond and picks 300.
    static const int seconds[] = {1, 10, 60, 120, 300, 600, 900, 1200, 1800, 3600, 7200, 10800, 21600, 43200};
    const int index = std::clamp(static_cast<int>(Period) - static_cast<int>(ocSecond), 0, 13);
    return FloorDiv(second, seconds[index]);
}

TCompressFunction::TCompressFunction(TComponent *AOwner) : TTeeFunction(AOwner)
{
    CanUsePeriod = false;
    SingleSource = true;
    RecordDefaults();
}

void TCompressFunction::SetCompress(TeeCompressOHLC::TCompressionPeriod v)
{
    if (compress_ != v) {
        compress_ = v;
        RequestRecalc();
    }
}

// Walks the source once, either starting a new candle or merging the bar into the last one. The
// target is emptied before the source is read, so the two must be different series.
void TCompressFunction::CompressSeries(TChartSeries *Source, TOHLCSeries *Target, TChartSeries *TargetVolume,
                                       TChartSeries *SourceVolume)
{
    Target->ClearPoints();
    if (TargetVolume)
        TargetVolume->ClearPoints();
    auto *ohlc = dynamic_cast<TOHLCSeries *>(Source);
    const double roundedPeriod = std::nearbyint(Period());
    // A rounded period of 1 or more groups by count, so 5 starts candles at bars 0, 5 and 10.
    // Anything else gives 0, which selects grouping by date; the upper bound keeps the cast in
    // range.
    const long long p = roundedPeriod >= 1 && roundedPeriod < 2e9 ? static_cast<long long>(roundedPeriod) : 0;
    TChartValueList *x = Source->NotMandatoryValueList();
    TChartValueList *v = Source->MandatoryValueList();
    long long previousKey = 0;
    for (int i = 0; i < Source->PointCount(); ++i) {
        double date = x->Value(i);
        // The first bar must start a candle by its position, because previousKey begins at 0,
        // which is also a valid key.
        bool fresh = i == 0 || (p != 0 && i % p == 0);
        if (p == 0) {
            if (OnGetDate)
                OnGetDate(this, Source, i, date);
            const long long key = TeeCompressOHLC::GroupKey(compress_, date);
            fresh = fresh || key != previousKey;
            previousKey = key;
        }
        // A source without candle data supplies its single value as open, high, low and close, so
        // the merged candle still shows the first, highest, lowest and last value of the group.
        const double o = ohlc ? ohlc->OpenValues()->Value(i) : v->Value(i);
        const double h = ohlc ? ohlc->HighValues()->Value(i) : v->Value(i);
        const double l = ohlc ? ohlc->LowValues()->Value(i) : v->Value(i);
        const double c = ohlc ? ohlc->CloseValues()->Value(i) : v->Value(i);
        const bool hasVolume = TargetVolume && SourceVolume && i < SourceVolume->PointCount();
        if (fresh) {
            Target->AddOHLC(date, o, h, l, c, Source->PointLabel(i));
            if (hasVolume)
                TargetVolume->AddPointXY(SourceVolume->XValues()->Value(i), SourceVolume->YValues()->Value(i));
            continue;
        }
        const int j = Target->PointCount() - 1;
        if (j < 0)
            continue;
        // The open is left as the group's first bar set it. Close, date and label come from the
        // latest bar, while high and low only widen.
        Target->CloseValues()->SetValueAt(j, c);
        Target->DateValues()->SetValueAt(j, x->Value(i));
        Target->HighValues()->SetValueAt(j, std::max(Target->HighValues()->Value(j), h));
        Target->LowValues()->SetValueAt(j, std::min(Target->LowValues()->Value(j), l));
        Target->SetPointLabel(j, Source->PointLabel(i));
        if (hasVolume && j < TargetVolume->PointCount()) {
            // Volumes add up within a group: 100 followed by 50 leaves 150.
            TargetVolume->YValues()->SetValueAt(j, TargetVolume->YValues()->Value(j) + SourceVolume->YValues()->Value(i));
            TargetVolume->XValues()->SetValueAt(j, SourceVolume->XValues()->Value(i));
        }
    }
    // The merge writes values in place, so the lists are marked once after the loop. The open list
    // is absent because merging does not write to it.
    for (TChartValueList *list : {Target->CloseValues(), Target->DateValues(), Target->HighValues(), Target->LowValues()})
        list->MarkModified();
    if (TargetVolume) {
        TargetVolume->XValues()->MarkModified();
        TargetVolume->YValues()->MarkModified();
    }
}

void TCompressFunction::NotifySeriesOfChart(TCustomAxisPanel *Chart)
{
    // Freeing comes first; in the opposite order the new candle series would be freed as well.
    Chart->FreeAllSeries();
    const TTeeClassRef function = TeeClassOf<TCompressFunction>();
    Chart::CreateNewSeries(nullptr, Chart, TeeClassOf<TCandleSeries>(), &function);
    TTeeFunction::NotifySeriesOfChart(Chart);
}

void TCompressFunction::CalculateFromSource(TChartSeries *Source)
{
    // Only a candle series can receive the result, so with another kind of parent nothing happens.
    // No volume series are passed, so this path compresses prices alone.
    if (auto *target = dynamic_cast<TOHLCSeries *>(ParentSeries()); target && Source)
        CompressSeries(Source, target, nullptr, nullptr);
}

// ---- registration

namespace TeeOHLCIndicators {

namespace {
// Registration is given the addresses of these strings, so they are namespace-level objects and
// not temporaries.
std::string &msgCLV = TeeProTexts::Text(114), &msgOBV = TeeProTexts::Text(115), &msgCCI = TeeProTexts::Text(116),
            &msgPVO = TeeProTexts::Text(117), &msgCompress = TeeProTexts::Text(112),
            &msgFinancial = TeeProTexts::Text(60);
std::string msgSAR = "SAR";
} // namespace

void Register()
{
    // The initialiser of a local static runs once, so repeated calls do not register the functions
    // again.
    static const bool done = [] {
        StatCharPrice::Register();
        Chart::RegisterFunctionClass(TeeClassOf<TCLVFunction>(), &msgCLV, &msgFinancial, 1);
        Chart::RegisterFunctionClass(TeeClassOf<TOBVFunction>(), &msgOBV, &msgFinancial, 1);
        Chart::RegisterFunctionClass(TeeClassOf<TCCIFunction>(), &msgCCI, &msgFinancial, 1);
        Chart::RegisterFunctionClass(TeeClassOf<TPVOFunction>(), &msgPVO, &msgFinancial, 1);
        Chart::RegisterFunctionClass(TeeClassOf<TSARFunction>(), &msgSAR, &msgFinancial, 1);
        Chart::RegisterFunctionClass(TeeClassOf<TCompressFunction>(), &msgCompress, &msgFinancial, 1);
        return true;
    }();
    (void)done;
}

} // namespace TeeOHLCIndicators
