// Axes: settings, the working scale, value-pixel conversions and label steps.
#include "chart/engine/TeeLimits.h"
#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeConst.h"
#include "platform/MadeAsByFactory.h"
#include "platform/ObjectBeingRead.h"
#include "platform/rtl/HalvesToEven.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Floor for numeric label steps: NiceIncrementForCount does not return less, so dividing a range
// by the step stays possible. IncrementForCount also returns it when not even one label fits; over
// ordinary ranges the 10000-label limit then leaves the axis without value labels.
constexpr double MinAxisIncrement = 1e-12;
// Least span SetRange leaves between the two ends, so that a range set with equal ends can still
// be divided by.
constexpr double MinAxisRange = 1e-10;
constexpr int PixelClamp = 32767;

int ClampRound(double a)
{
    // NaN fails both limit comparisons below and would reach the integer conversion, so it is
    // turned into 0 first. Infinities need no such test: they are caught by the limits.
    if (std::isnan(a))
        return 0;
    if (a > PixelClamp)
        a = PixelClamp;
    else if (a < -PixelClamp)
        a = -PixelClamp;
    // Halves to the even neighbour, as SysUtils::Round, without asking the processor's
    // rounding mode: that cost more than the rest of a point's pixel, millions of times a drawing.
    return HalvesToEven::Round<int>(a);
}

// Ends of an axis in pixels: a chart of any size (a size read from a file) keeps them within
// this, so that their span and their middle are always integers.
constexpr std::int64_t AxisEndLimit = std::int64_t(1) << 28;

// Takes 64 bits so that callers can add an offset to an int before the limit is applied. Two
// clamped ends differ by at most 2^29, which still fits an int.
int AxisEndClamped(std::int64_t Position) { return int(std::clamp(Position, -AxisEndLimit, AxisEndLimit)); }

// Text round trip with 15 significant digits, so that repeated steps do not drift.
double Text15(double v)
{
    if (!std::isfinite(v))
        return v;
    // A sum such as 0.30000000000000004 comes back as 0.3.
    return static_cast<double>(SysUtils::StrToFloat(SysUtils::FloatToStr(v)));
}

// Written as a negation so that NaN counts as off the calendar too. The two bounds themselves are
// also off it, which is what lets AddMonths return them as a stop mark.
bool OffTheCalendar(double Value) { return !(Value > SysUtils::MinDateTime && Value < SysUtils::MaxDateTime); }

// A step past either end of the calendar lands on that end's (exclusive) bound, which lies
// outside every axis range, so the label loops stop there.
double AddMonths(double Value, int Months)
{
    // Such a value goes back unchanged: it has no date to decode, and a loop that tests
    // OffTheCalendar on the result ends there.
    if (OffTheCalendar(Value))
        return Value;
    int y, m, d;
    SysUtils::DecodeDate(Value, y, m, d);
    // Counts months from year 0 so that year changes need no special case. March 2024 plus 11
    // gives 2024 * 12 + 2 + 11 = 24301; divided by 12 that is year 2025, remainder 1, hence
    // February.
    const long long total = y * 12LL + (m - 1) + Months;
    // Below 12 the month lies in year 0 or earlier, which cannot be encoded as a date.
    if (total < 12)
        return SysUtils::MinDateTime;
    if (total / 12 > 9999)
        return SysUtils::MaxDateTime;
    // The time of day is carried over but the day is not: the result falls on the first of the
    // month, so 17 March plus one month is 1 April. This also avoids dates such as 31 February.
    const double time = Value - std::floor(Value);
    return SysUtils::EncodeDate(static_cast<int>(total / 12), static_cast<int>(total % 12) + 1, 1) + time;
}

// The most decimals a value label is given: beyond that a double has no digits left.
constexpr int AxisLabelMaxDecimals = 15;
// An axis over a range that is not zero shows at least this many labels that read
// differently, where its length leaves room for them.
constexpr int AxisMinDistinctLabels = 4;

// Decimals a label step needs to be written exactly (0.0005: 4; 2: 0).
int AxisLabelStepDecimals(double Step)
{
    // Shifts the step by one decimal place at a time until it is whole: 0.25 gives 0.25, 2.5, then
    // 25, so the answer is 2. The tolerance is relative to the shifted value, otherwise a tiny
    // step such as 1e-12 would pass for a whole 0 at once.
    for (int d = 0; d < AxisLabelMaxDecimals; ++d) {
        const double t = Step * std::pow(10.0, d);
        if (std::fabs(t - std::round(t)) <= 1e-9 * t)
            return d;
    }
    // A step with no short decimal form, such as one third, ends here.
    return AxisLabelMaxDecimals;
}

// Decimal places of a plain number format ("#,##0.###": 3, "0": 0), or -1 for a format
// that is not only digits with literal text around them (sections, quoted text,
// exponents, no digit at all): such a format is the owner's to keep as it is.
int AxisLabelFormatDecimals(const std::string &Format)
{
    if (Format.find_first_of(";\"'Ee") != std::string::npos || Format.find_first_of("0#") == std::string::npos)
        return -1;
    const std::size_t dot = Format.find('.');
    if (dot == std::string::npos)
        return 0;
    int n = 0;
    // Counting stops at the first character that is no digit placeholder, so text after the number
    // does not matter: "0.00 kg" gives 2.
    for (std::size_t i = dot + 1; i < Format.size() && (Format[i] == '0' || Format[i] == '#'); ++i)
        ++n;
    return n;
}

// The format with exactly Decimals places, all shown, so that the labels of one axis
// line up ("#,##0.###" with 4: "#,##0.0000").
std::string AxisLabelFormatWithDecimals(const std::string &Format, int Decimals)
{
    // The format must hold at least one 0 or #, which is the case whenever AxisLabelFormatDecimals
    // did not return -1; ComputeLabelStep checks that before it calls this.
    const std::string places = "." + std::string(static_cast<std::size_t>(Decimals), '0');
    const std::size_t dot = Format.find('.');
    if (dot == std::string::npos) {
        // Without a decimal point the places go straight behind the last digit placeholder and
        // ahead of any trailing text: "0 kg" with 2 becomes "0.00 kg".
        const std::size_t last = Format.find_last_of("0#");
        return Format.substr(0, last + 1) + places + Format.substr(last + 1);
    }
    std::size_t end = dot + 1;
    while (end < Format.size() && (Format[end] == '0' || Format[end] == '#'))
        ++end;
    return Format.substr(0, dot) + places + Format.substr(end);
}

} // namespace

// ---------------------------------------------------------------------------------
// Creation

// ---------------------------------------------------------------------------------
// Axis attributes

TChartAxisPen::TChartAxisPen(TNotifyEvent onChange)
{
    // the class default is set before anybody listens
    SetWidth(2);
    RecordDefaults();
    OnChange = std::move(onChange);
}

void TChartAxisPen::SetLineMode(TAxisLineMode v)
{
    if (lineMode_ != v) {
        lineMode_ = v;
        Changed();
    }
}

void TChartAxisPen::Assign(TPersistent *Source)
{
    // The line mode is taken over from another axis pen; a source of a different class leaves it
    // as it is. The field is written directly, so this step does not notify by itself.
    if (auto *p = dynamic_cast<TChartAxisPen *>(Source))
        lineMode_ = p->lineMode_;
    TChartPen::Assign(Source);
}

TAxisGridPen::TAxisGridPen(TNotifyEvent onChange) : TDottedGrayPen(std::move(onChange)) { RecordDefaults(); }

void TAxisGridPen::SetDrawEvery(int v)
{
    if (drawEvery_ != v) {
        drawEvery_ = v;
        Changed();
    }
}

void TAxisGridPen::SetZPosition(double v)
{
    if (zPosition_ != v) {
        zPosition_ = v;
        Changed();
    }
}

// Moves the value and its default together, so PropStored reports the position as not worth
// storing until SetZPosition changes it. No change is announced.
void TAxisGridPen::SetDefaultZPosition(double v)
{
    defaultZPosition_ = v;
    zPosition_ = v;
}

void TAxisGridPen::SetCentered(bool v)
{
    if (centered_ != v) {
        centered_ = v;
        Changed();
    }
}

void TAxisGridPen::Assign(TPersistent *Source)
{
    // defaultZPosition_ is left out on purpose of the copy: whether the copied position gets
    // stored is still judged against this grid's own default.
    if (auto *g = dynamic_cast<TAxisGridPen *>(Source)) {
        centered_ = g->centered_;
        drawEvery_ = g->drawEvery_;
        zPosition_ = g->zPosition_;
    }
    TDottedGrayPen::Assign(Source);
}

// Answers whether a property differs from its default and so has to be written out. Names not
// handled here go to the base class.
std::optional<bool> TAxisGridPen::PropStored(std::string_view name) const
{
    if (name == "ZPosition")
        return zPosition_ != defaultZPosition_;
    if (name == "DrawEvery")
        return drawEvery_ != 1;
    return TDottedGrayPen::PropStored(name);
}

TChartAxisTitle::TChartAxisTitle(TCustomTeePanel *parent) : TTeeCustomShape(parent)
{
    SetTransparent(true);
    defaultTransparent_ = true;
    RecordDefaults();
}

void TChartAxisTitle::SetCaption(const std::string &v)
{
    if (caption_ != v) {
        caption_ = v;
        Repaint();
    }
}

// Keeps two forms of the angle: the one reduced by Turn, which ContainsPoint uses, and the one
// AsStored returns, which PropStored compares with the default. A change in either form repaints.
void TChartAxisTitle::SetAngle(int v)
{
    const int turn = TeeLimits::Turn(v);
    const int kept = Classes::AsStored(this, v, turn);
    if (angle_ != turn || angleAsStored_ != kept) {
        angle_ = turn;
        angleAsStored_ = kept;
        Repaint();
    }
}

// Sets the default and both forms of the angle at once, so PropStored sees no difference
// afterwards. The value is taken as given, without passing through Turn, and nothing is repainted.
void TChartAxisTitle::SetDefaultAngle(int v)
{
    defaultAngle_ = v;
    angle_ = v;
    angleAsStored_ = v;
}

bool TChartAxisTitle::ContainsPoint(int X, int Y) const
{
    // A title that draws nothing cannot be hit, even if its bounds still hold an earlier
    // rectangle.
    if (!Visible() || caption_.empty())
        return false;
    // Without rotation the bounds can be compared directly; all four edges count as inside.
    if (angle_ == 0)
        return X >= ShapeBounds.Left && X <= ShapeBounds.Right && Y >= ShapeBounds.Top && Y <= ShapeBounds.Bottom;
    const auto p = TeeProcs::RotatedRectCorners(ShapeBounds, angle_);
    return TeeProcs::PolygonContainsPoint(p.data(), 3, TPoint(X, Y));
}

void TChartAxisTitle::Assign(TPersistent *Source)
{
    if (auto *t = dynamic_cast<TChartAxisTitle *>(Source)) {
        angle_ = t->angle_;
        angleAsStored_ = t->angleAsStored_;
        caption_ = t->caption_;
    }
    TTeeCustomShape::Assign(Source);
}

std::optional<bool> TChartAxisTitle::PropStored(std::string_view name) const
{
    if (name == "Angle")
        return angleAsStored_ != defaultAngle_;
    if (name == "Caption")
        return !caption_.empty();
    return TTeeCustomShape::PropStored(name);
}

// ---------------------------------------------------------------------------------
// Axes

TChartAxis::TChartAxis(TCustomAxisPanel *Chart, TCollection *Collection)
    : TCollectionItem(Collection), LabelsFont([this](TObject *) { Repaint(); }),
      // The pens whose classes record again over their bases read once, at the last level.
      Axis(Classes::MemberArgument<TChartAxisPen>([this](TObject *) { Repaint(); })),
      Ticks(Classes::MemberArgument<TDarkGrayPen>([this](TObject *) { Repaint(); })),
      TicksInner(Classes::MemberArgument<TDarkGrayPen>([this](TObject *) { Repaint(); })),
      MinorTicks(Classes::MemberArgument<TDarkGrayPen>([this](TObject *) { Repaint(); })),
      Grid(Classes::MemberArgument<TAxisGridPen>([this](TObject *) { Repaint(); })),
      MinorGrid([this](TObject *) { Repaint(); }), Title(Chart), chart_(Chart)
{
    SelectPositionFunctions();
    // The place the axis gets in this list identifies it later: indices 0 to 5 are the standard
    // axes for IsCustom and NameOrDefault, so the order in which axes are created matters.
    if (chart_)
        chart_->Axes().Add(this);
    RecordDefaults();
}

bool TChartAxis::IsCustom() const
{
    // An axis without a chart, or one not found in the list (index -1), counts as not custom.
    return chart_ && chart_->Axes().IndexOf(this) > 5;
}

std::optional<bool> TChartAxis::PropStored(std::string_view name) const
{
    // The chart's own rule comes first; an empty optional means it has none for this name, and the
    // rules below decide.
    if (chart_)
        if (std::optional<bool> rule = chart_->AxisPropStored(*this, name))
            return rule;
    // The ends are kept only where the user fixed them.
    if (name == "Minimum")
        return !automatic_ && !autoMin_;
    if (name == "Maximum")
        return !automatic_ && !autoMax_;
    // The orientation of the standard axes follows from their place in the chart, unless
    // it was changed.
    if (name == "Horizontal")
        return IsCustom() || horizontal_ != placeHorizontal_;
    if (name == "OtherSide")
        return IsCustom() || otherSide_ != placeOtherSide_;
    // Left out where it is what the axis has at its place (100 on the far side, else 0 or
    // the 0.01 that stands for 0), which is what a reader gets when it is left out. The
    // place decides, not the side the axis was moved to, which a reader learns only later.
    if (name == "ZPosition") {
        if (isDepth_)
            return false;
        return placeOtherSide_ ? zPosition_ != 100 : zPosition_ != 0 && zPosition_ != 0.01;
    }
    // The default depends on the kind of axis. An ordinary axis is visible by default, so it is
    // stored when hidden; a depth axis is hidden by default, so it is stored when shown.
    if (name == "Visible")
        return visible_ == isDepth_;
    if (name == "GridCentered")
        return Grid.Centered();
    return TCollectionItem::PropStored(name);
}

TChartAxis::~TChartAxis()
{
    // Everything that points at this axis has to let go before its memory does: the series, the
    // tools, the axes that follow it and the listeners of the chart. A new kind of holder needs
    // its own step here or must react to the freed event.
    if (chart_) {
        for (int i = 0; i < chart_->SeriesCount(); ++i)
            chart_->SeriesAt(i)->ForgetAxis(this);
        // Tools that act on this axis may have hooked it; they must not reach it later.
        for (int i = 0; i < chart_->Tools().Count(); ++i)
            if (auto *t = dynamic_cast<TTeeCustomToolAxis *>(chart_->Tools().ToolAt(i)); t && t->Axis() == this)
                t->ForgetAxis();
        // Axes that follow this one's range follow none from now on.
        for (int i = 0; i < chart_->Axes().Count(); ++i)
            if (chart_->Axes().AxisAt(i)->MasterAxis == this)
                chart_->Axes().AxisAt(i)->MasterAxis = nullptr;
        // So must every listener of the chart that holds an axis (a selection, say).
        TTeeAxisFreedEvent freed;
        freed.Axis = this;
        chart_->BroadcastTeeEvent(freed);
        // Comes after the broadcast, so that listeners handling the event still find the axis in
        // the chart's list.
        chart_->Axes().Remove(this);
    }
}

void TChartAxis::Repaint()
{
    if (chart_)
        chart_->Invalidate();
}

std::string TChartAxis::NameOrDefault() const
{
    // A caption given by the user wins over the built-in name.
    if (!Title.Caption().empty())
        return Title.Caption();
    if (!chart_)
        return {};
    const int i = chart_->Axes().IndexOf(this);
    // The order must match that of the standard axes in the chart's list, since the list index is
    // used directly. Custom axes are numbered from 0: index 6 is "Custom 0".
    static const char *names[] = {"Bottom Axis", "Top Axis", "Left Axis",
                                  "Right Axis",  "Depth Right", "Depth Top"};
    if (i >= 0 && i < 6)
        return names[i];
    return "Custom " + std::to_string(i - 6);
}

void TChartAxis::SetDepthAxis(bool v)
{
    isDepth_ = v;
    SelectPositionFunctions();
}

// ---------------------------------------------------------------------------------
// Settings

#define AXIS_SET(field, v)                                                                         \
    do {                                                                                           \
        if (field != (v)) {                                                                        \
            field = (v);                                                                           \
            Repaint();                                                                             \
        }                                                                                          \
    } while (0)

// While the chart is loading, the flags of the two ends are left alone: they are properties of
// their own, and their loaded values must not be overwritten by this one.
void TChartAxis::SetAutomatic(bool v)
{
    AXIS_SET(automatic_, v);
    if (!(chart_ && chart_->IsLoading())) {
        AXIS_SET(autoMin_, v);
        AXIS_SET(autoMax_, v);
    }
}

// Keeps automatic_ in step with the two ends: fixing one end clears it, and it is set again once
// both ends are automatic. SetAutomaticMaximum mirrors this.
void TChartAxis::SetAutomaticMinimum(bool v)
{
    AXIS_SET(autoMin_, v);
    if (!v)
        AXIS_SET(automatic_, false);
    else if (autoMax_)
        AXIS_SET(automatic_, true);
}

void TChartAxis::SetAutomaticMaximum(bool v)
{
    AXIS_SET(autoMax_, v);
    if (!v)
        AXIS_SET(automatic_, false);
    else if (autoMin_)
        AXIS_SET(automatic_, true);
}

void TChartAxis::SetMinimum(double v)
{
    // The order of the ends is not enforced during loading, because one end may arrive while the
    // other still has its earlier value. Equal ends are accepted.
    if (v > maximum_ && !(chart_ && chart_->IsLoading()))
        throw AxisException(TeeConst::TeeMsg_AxisMinMax);
    AXIS_SET(minimum_, v);
}

void TChartAxis::SetMaximum(double v)
{
    if (v < minimum_ && !(chart_ && chart_->IsLoading()))
        throw AxisException(TeeConst::TeeMsg_AxisMaxMin);
    AXIS_SET(maximum_, v);
}

void TChartAxis::SetIncrement(double v)
{
    // Zero is allowed and means that the step is chosen from the room available; a positive value
    // is the finest step used.
    if (v < 0)
        throw AxisException(TeeConst::TeeMsg_AxisIncrementNeg);
    AXIS_SET(increment_, v);
}

void TChartAxis::SetLogarithmicBase(double v)
{
    // Base 1 has a logarithm of 0, by which the step calculations would divide; the negated
    // comparison also turns NaN away. Bases between 0 and 1 pass, but LabelValues gives no labels
    // for them unless an increment is fixed.
    if (!(v > 0) || v == 1)
        throw AxisException(TeeConst::TeeMsg_AxisLogBase);
    AXIS_SET(logBase_, v);
}

void TChartAxis::SetLogarithmic(bool v)
{
    if (v == logarithmic_)
        return;
    if (v) {
        if (IsDateTime())
            throw AxisException(TeeConst::TeeMsg_AxisLogDateTime);
        // The check below needs the current ends, and the working range may still date from an
        // earlier calculation. Both checks run before the flag changes, so an exception leaves the
        // axis linear. An end of exactly 0 is accepted.
        RecalcMinMax();
        if (iMin_ < 0 || iMax_ < 0)
            throw AxisException(TeeConst::TeeMsg_AxisLogNotPositive);
    }
    logarithmic_ = v;
    // Must follow the change of the flag: the choice of conversion reads it, and
    // RecalcScaleFactors fills in the logarithmic factors only while it is set.
    SelectPositionFunctions();
    RecalcScaleFactors();
    Repaint();
}

void TChartAxis::SetInverted(bool v)
{
    AXIS_SET(inverted_, v);
}

void TChartAxis::SetHorizontal(bool v)
{
    AXIS_SET(horizontal_, v);
    SelectPositionFunctions();
}

void TChartAxis::SetOtherSide(bool v) { AXIS_SET(otherSide_, v); }
void TChartAxis::SetMinimumOffset(int v) { AXIS_SET(minOffset_, v); }
void TChartAxis::SetMaximumOffset(int v) { AXIS_SET(maxOffset_, v); }
void TChartAxis::SetMinimumRound(bool v) { AXIS_SET(minRound_, v); }
void TChartAxis::SetMaximumRound(bool v) { AXIS_SET(maxRound_, v); }
void TChartAxis::SetExactDateTime(bool v) { AXIS_SET(exactDateTime_, v); }
void TChartAxis::SetRoundFirstLabel(bool v) { AXIS_SET(roundFirstLabel_, v); }
void TChartAxis::SetStartPosition(double v) { AXIS_SET(startPosition_, v); }
void TChartAxis::SetEndPosition(double v) { AXIS_SET(endPosition_, v); }
void TChartAxis::SetPositionPercent(double v) { AXIS_SET(positionPercent_, v); }
void TChartAxis::SetPositionUnits(TTeeUnits v) { AXIS_SET(positionUnits_, v); }
// A position of 0 is replaced before the comparison, so setting 0 again on such an axis does not
// repaint.
void TChartAxis::SetZPosition(double v) { AXIS_SET(zPosition_, v == 0 ? 0.01 : v); }
void TChartAxis::SetVisible(bool v) { AXIS_SET(visible_, v); }
void TChartAxis::SetLabels(bool v) { AXIS_SET(labels_, v); }
void TChartAxis::SetLabelStyle(TAxisLabelStyle v) { AXIS_SET(labelStyle_, v); }
void TChartAxis::SetLabelsAlign(TAxisLabelAlign v) { AXIS_SET(labelsAlign_, v); }
void TChartAxis::SetLabelsAngle(int v)
{
    // Same scheme as for the title's angle: the reduced angle decides how labels are measured, the
    // other form is kept for storing.
    const int turn = TeeLimits::Turn(v);
    const int kept = Classes::AsStored(this, v, turn);
    if (labelsAngle_ != turn || labelsAngleAsStored_ != kept) {
        labelsAngle_ = turn;
        labelsAngleAsStored_ = kept;
        Repaint();
    }
}
void TChartAxis::SetLabelsAlternate(bool v) { AXIS_SET(labelsAlternate_, v); }
void TChartAxis::SetLabelsExponent(bool v) { AXIS_SET(labelsExponent_, v); }
void TChartAxis::SetLabelsMultiLine(bool v) { AXIS_SET(labelsMultiLine_, v); }
void TChartAxis::SetLabelsOnAxis(bool v) { AXIS_SET(labelsOnAxis_, v); }
void TChartAxis::SetLabelsSize(int v) { AXIS_SET(labelsSize_, v); }
void TChartAxis::SetTitleSize(int v) { AXIS_SET(titleSize_, v); }
void TChartAxis::SetAxisValuesFormat(const std::string &v)
{
    // The widened format was built from the former owner's format and must not outlive it.
    // ComputeLabelStep makes a new one where it is needed.
    labelFormat_.clear();
    AXIS_SET(axisValuesFormat_, v);
}
void TChartAxis::SetDateTimeFormat(const std::string &v) { AXIS_SET(dateTimeFormat_, v); }
void TChartAxis::SetTickLength(int v) { AXIS_SET(tickLength_, v); }
void TChartAxis::SetTickInnerLength(int v) { AXIS_SET(tickInnerLength_, v); }
void TChartAxis::SetMinorTickLength(int v) { AXIS_SET(minorTickLength_, v); }
void TChartAxis::SetMinorTickCount(int v)
{
    v = TeeLimits::InRange("MinorTickCount", v, 0, TeeLimits::MaxMinorTicks);
    AXIS_SET(minorTickCount_, v);
}
void TChartAxis::SetTickOnLabelsOnly(bool v) { AXIS_SET(tickOnLabelsOnly_, v); }
void TChartAxis::SetGridCentered(bool v)
{
    Grid.SetCentered(v);
}

void TChartAxis::SetLabelsSeparation(int v)
{
    if (v < 0)
        throw AxisException(TeeConst::TeeMsg_AxisLabelSep);
    AXIS_SET(labelsSeparation_, v);
}

#undef AXIS_SET

// ---- the axis's own labels

TAxisItem::TAxisItem(TChartAxis *Axis) : TTeeCustomShape(Axis ? Axis->ParentChart() : nullptr), axis_(Axis)
{
    SetTransparent(true);
}

void TAxisItem::SetValue(double v)
{
    if (value_ == v)
        return;
    // An item may exist without an axis; then the value changes and there is nothing to repaint.
    value_ = v;
    if (axis_)
        axis_->Repaint();
}

void TAxisItem::SetText(const std::string &v)
{
    if (text_ == v)
        return;
    text_ = v;
    if (axis_)
        axis_->Repaint();
}

// The format has no state of its own: visibility and font are those of the axis, so changing them
// here changes the axis, and Assign writes through to it as well.
bool TAxisItemsFormat::Visible() const { return axis_.Labels(); }
void TAxisItemsFormat::SetVisible(bool v) { axis_.SetLabels(v); }
TTeeFont *TAxisItemsFormat::Font() const { return &axis_.LabelsFont; }

void TAxisItemsFormat::Assign(const TAxisItemsFormat &Source)
{
    SetVisible(Source.Visible());
    Font()->Assign(Source.Font());
}

// Shared by Add, Record and CopyFrom, which is why it leaves automatic_ alone. The list owns the
// item; the returned pointer is good until the list is next cleared.
TAxisItem *TAxisItems::Append(double Value, const std::string &Text)
{
    auto item = std::make_unique<TAxisItem>(&axis_);
    item->SetValue(Value);
    item->SetText(Text);
    items_.push_back(std::move(item));
    return items_.back().get();
}

TAxisItem *TAxisItems::Add(double Value, const std::string &Text)
{
    if (automatic_) {
        // the first item of the user's own: the labels a drawing recorded go
        items_.clear();
        // From now on StartAutomatic and Record do nothing, so a drawing no longer replaces the
        // user's labels.
        automatic_ = false;
    }
    TAxisItem *item = Append(Value, Text);
    axis_.Repaint();
    return item;
}

TAxisItem *TAxisItems::Add(double Value) { return Add(Value, std::string()); }

TAxisItem *TAxisItems::Add(double Value, const std::string &Text, TTeeFont *Font)
{
    TAxisItem *item = Add(Value, Text);
    if (Font)
        item->Font()->Assign(Font);
    return item;
}

// automatic_ stays as it is. A list the user had taken over remains the user's after clearing,
// empty, and drawings do not fill it again.
void TAxisItems::Clear()
{
    items_.clear();
    axis_.Repaint();
}

void TAxisItems::CopyFrom(const TAxisItems &Source)
{
    // Copying onto itself would clear the very items that are about to be read.
    if (&Source == this)
        return;
    format_.Assign(Source.format_);
    // For an automatic source the flag is all that is copied besides the format: its items are
    // labels recorded by the source's own drawing, and this axis records its own.
    automatic_ = Source.automatic_;
    items_.clear();
    if (Source.automatic_)
        return;
    for (const auto &from : Source.items_) {
        // New items are made rather than shared, so that each one belongs to this axis and
        // repaints it, not the source.
        TAxisItem *item = Append(from->Value(), from->Text());
        item->Font()->Assign(from->Font());
    }
}

// Call it before a round of Record calls; without it, the labels of each drawing would pile up
// behind those of the one before.
void TAxisItems::StartAutomatic()
{
    if (automatic_)
        items_.clear();
}

void TAxisItems::Record(double Value, const std::string &Text)
{
    if (automatic_)
        Append(Value, Text);
}

// Takes over the settings, mostly by writing the fields directly: the setters would check
// half-copied states, such as a new maximum against the old minimum, and could throw. The working
// range, the pixel ends and the chart are not copied. A new setting has to be added here by hand.
void TChartAxis::CopyFrom(TChartAxis *Source)
{
    Axis.Assign(&Source->Axis);
    items_.CopyFrom(Source->items_);
    labels_ = Source->labels_;
    LabelsFont.Assign(&Source->LabelsFont);
    labelStyle_ = Source->labelStyle_;
    labelsAlign_ = Source->labelsAlign_;
    labelsAngle_ = Source->labelsAngle_;
    labelsAngleAsStored_ = Source->labelsAngleAsStored_;
    labelsAlternate_ = Source->labelsAlternate_;
    labelsExponent_ = Source->labelsExponent_;
    labelsMultiLine_ = Source->labelsMultiLine_;
    labelsOnAxis_ = Source->labelsOnAxis_;
    labelsSeparation_ = Source->labelsSeparation_;
    labelsSize_ = Source->labelsSize_;
    titleSize_ = Source->titleSize_;
    Ticks.Assign(&Source->Ticks);
    TicksInner.Assign(&Source->TicksInner);
    MinorTicks.Assign(&Source->MinorTicks);
    Grid.Assign(&Source->Grid);
    MinorGrid.Assign(&Source->MinorGrid);
    tickLength_ = Source->tickLength_;
    tickInnerLength_ = Source->tickInnerLength_;
    minorTickLength_ = Source->minorTickLength_;
    minorTickCount_ = Source->minorTickCount_;
    Title.Assign(&Source->Title);
    axisValuesFormat_ = Source->axisValuesFormat_;
    labelFormat_.clear();
    dateTimeFormat_ = Source->dateTimeFormat_;
    increment_ = Source->increment_;
    maximum_ = Source->maximum_;
    minimum_ = Source->minimum_;
    minOffset_ = Source->minOffset_;
    maxOffset_ = Source->maxOffset_;
    minRound_ = Source->minRound_;
    maxRound_ = Source->maxRound_;
    automatic_ = Source->automatic_;
    autoMin_ = Source->autoMin_;
    autoMax_ = Source->autoMax_;
    logarithmic_ = Source->logarithmic_;
    logBase_ = Source->logBase_;
    inverted_ = Source->inverted_;
    exactDateTime_ = Source->exactDateTime_;
    roundFirstLabel_ = Source->roundFirstLabel_;
    tickOnLabelsOnly_ = Source->tickOnLabelsOnly_;
    isDepth_ = Source->isDepth_;
    startPosition_ = Source->startPosition_;
    endPosition_ = Source->endPosition_;
    positionPercent_ = Source->positionPercent_;
    positionUnits_ = Source->positionUnits_;
    visible_ = Source->visible_;
    horizontal_ = Source->horizontal_;
    otherSide_ = Source->otherSide_;
    zPosition_ = Source->zPosition_;
    // Has to come last, because the choice depends on isDepth_ and logarithmic_ as just copied.
    SelectPositionFunctions();
}

// ---------------------------------------------------------------------------------
// Range

void TChartAxis::SetRange(double AMin, double AMax)
{
    // Cleared first, otherwise the next RecalcMinMax would replace the ends set here with those of
    // the data.
    automatic_ = autoMin_ = autoMax_ = false;
    if (AMin > AMax)
        std::swap(AMin, AMax);
    if (minimum_ != AMin) {
        minimum_ = AMin;
        Repaint();
    }
    if (maximum_ != AMax) {
        maximum_ = AMax;
        Repaint();
    }
    // Equal or nearly equal ends are pushed apart by raising the maximum: 5 and 5 become 5 and
    // 5.0000000001.
    if (maximum_ - minimum_ < MinAxisRange) {
        maximum_ = minimum_ + MinAxisRange;
        Repaint();
    }
    // Done at the end, so that the axes that follow this one see the final, ordered ends.
    if (chart_)
        chart_->CustomAxes().FollowRange(this);
}

// The first active series that has a value list for this axis decides; with none the axis is
// numeric. The answer is cached in isDateTime_, which the label methods read without asking again,
// so it must be refreshed before them, as LabelValues does.
bool TChartAxis::IsDateTime()
{
    isDateTime_ = false;
    if (chart_)
        for (int i = 0; i < chart_->SeriesCount(); ++i) {
            TChartSeries *s = chart_->SeriesAt(i);
            if (!s->Active())
                continue;
            if (TChartValueList *l = s->ValueListForAxis(this)) {
                isDateTime_ = l->DateTime();
                break;
            }
        }
    return isDateTime_;
}

void TChartAxis::RecalcMinMax()
{
    if (chart_) {
        // The second argument of AxisExtreme picks the end: false for the maximum, true for the
        // minimum. automatic_ alone is enough to replace both ends, whatever the two single flags
        // say.
        if (automatic_ || autoMax_)
            maximum_ = chart_->AxisExtreme(this, false);
        if (automatic_ || autoMin_)
            minimum_ = chart_->AxisExtreme(this, true);
    }
    ResetWorkingRange();
}

// The working range iMin_ to iMax_ is what conversions and labels use. RoundEnds and
// ApplyPixelOffsets change that copy and not minimum_ and maximum_, so starting over from here
// undoes their effect.
void TChartAxis::ResetWorkingRange()
{
    iMin_ = minimum_;
    iMax_ = maximum_;
    RecalcScaleFactors();
}

// Changes what is shown without touching the stored ends; it lasts until ResetWorkingRange is next
// called.
void TChartAxis::SetWorkingRange(double AMin, double AMax)
{
    iMin_ = AMin;
    iMax_ = AMax;
    RecalcScaleFactors();
}

// Must run after any change to the working range, the size or the logarithmic flag, as the
// conversions rely on these factors.
void TChartAxis::RecalcScaleFactors()
{
    iRange_ = iMax_ - iMin_;
    iRangeZero_ = iRange_ == 0;
    // Pixels per unit of value: 400 pixels over a range of 50 give 8. An empty range gets 0
    // instead of a division by zero, and the conversions then return the centre.
    iAxisSizeRange_ = iRangeZero_ ? 0 : iSize_ / iRange_;
    if (logarithmic_) {
        // An end at or below 0 has no logarithm and is given 0, the logarithm of 1, so a range of
        // 0 to 1000 is scaled as if it began at 1.
        iLogMin_ = iMin_ > 0 ? std::log(iMin_) : 0;
        iLogMax_ = iMax_ > 0 ? std::log(iMax_) : 0;
        iRangeLog_ = iLogMax_ - iLogMin_;
        iAxisLogSizeRange_ = iRangeLog_ == 0 ? 0 : iSize_ / iRangeLog_;
    }
    if (chart_) {
        // zPosition_ is a percentage: of the chart's height for a depth axis, of the 3D width for
        // the others.
        if (isDepth_)
            iZPos_ = ClampRound(zPosition_ / 100.0 * chart_->ChartHeight);
        else
            iZPos_ = ClampRound(zPosition_ / 100.0 * chart_->Width3D);
    }
}

// Widens the working range to whole label steps: 3.2 to 47 with a step of 10 becomes 0 to 50. An
// end the user fixed is not moved.
void TChartAxis::RoundEnds()
{
    if (iSize_ == 0 || iRangeZero_)
        return;
    double s = 0;
    bool computed = false, applied = false;
    if (maxRound_ && (automatic_ || autoMax_)) {
        s = ComputeLabelStep();
        computed = true;
        if (s != 0) {
            iMax_ = s * std::ceil(iMax_ / s);
            applied = true;
        }
    }
    if (minRound_ && (automatic_ || autoMin_)) {
        // One step serves both ends. It is not computed again after the maximum has moved, because
        // the scale factors still belong to the unrounded range at this point.
        if (!computed)
            s = ComputeLabelStep();
        if (s != 0) {
            iMin_ = s * std::floor(iMin_ / s);
            applied = true;
        }
    }
    if (applied)
        RecalcScaleFactors();
}

// Widens the working range so that the old range fits between the margins. The ends are drawn in
// for a moment, the values then found at the old ends become the new range, and the ends are
// restored. For 0 to 100 on pixels 0 to 120 with margins of 10, the inner 100 pixels hold the
// range, pixel 0 reads -10 and pixel 120 reads 110.
void TChartAxis::ApplyPixelOffsets(const TRect &M)
{
    const int first = horizontal_ ? M.Left : M.Top;
    const int second = horizontal_ ? M.Right : M.Bottom;
    const int oldStart = iStart_, oldEnd = iEnd_;
    iStart_ = AxisEndClamped(std::int64_t(iStart_) + first);
    iEnd_ = AxisEndClamped(std::int64_t(iEnd_) - second);
    iSize_ = iEnd_ - iStart_;
    RecalcScaleFactors();
    double a = PixelToValue(oldStart);
    double b = PixelToValue(oldEnd);
    iStart_ = oldStart;
    iEnd_ = oldEnd;
    iSize_ = iEnd_ - iStart_;
    // On a vertical or an inverted axis the start can hold the larger value, while the working
    // range needs its smaller end first.
    if (a > b)
        std::swap(a, b);
    iMin_ = a;
    iMax_ = b;
    RecalcScaleFactors();
}

void TChartAxis::SetSize(int AStart, int AEnd)
{
    iStart_ = AxisEndClamped(AStart);
    iEnd_ = AxisEndClamped(AEnd);
    iSize_ = iEnd_ - iStart_;
    // The centre is the pixel the conversions fall back on when the range is empty.
    iCenter_ = int((std::int64_t(iStart_) + iEnd_) / 2);
    RecalcScaleFactors();
}

// Start and end positions are percentages of the length: origin 50, length 400 and positions 25
// and 75 give pixels 150 to 350.
void TChartAxis::CalcStartEnd(int Origin, int Length)
{
    SetSize(AxisEndClamped(std::int64_t(Origin) + ClampRound(double(Length) * startPosition_ / 100)),
            AxisEndClamped(std::int64_t(Origin) + ClampRound(double(Length) * endPosition_ / 100)));
}

void TChartAxis::CalcRect(const TRect &R)
{
    // A depth axis ignores the rectangle: it is measured from 0 along the 3D width, and has no
    // length without a chart.
    if (isDepth_)
        CalcStartEnd(0, chart_ ? chart_->Width3D : 0);
    else if (horizontal_)
        CalcStartEnd(R.Left, AxisEndClamped(std::int64_t(R.Right) - R.Left));
    else
        CalcStartEnd(R.Top, AxisEndClamped(std::int64_t(R.Bottom) - R.Top));
}

// ---------------------------------------------------------------------------------
// Conversions

void TChartAxis::SelectPositionFunctions()
{
    // The order sets the priority: a depth axis converts linearly even when it is marked
    // logarithmic. Call this again whenever isDepth_ or logarithmic_ changes, since CalcPosValue
    // looks at the chosen kind and not at the flags.
    if (isDepth_)
        posKind_ = TPosKind::Depth;
    else if (logarithmic_)
        posKind_ = TPosKind::Log;
    else if (chart_ && chart_->Axes().FastCalc())
        posKind_ = TPosKind::Fast;
    else
        posKind_ = TPosKind::Clamped;
}

int TChartAxis::CalcPosValue(double Value, bool AsHorizontal) const
{
    switch (posKind_) {
    case TPosKind::Depth: {
        if (iRangeZero_)
            return iCenter_;
        if (inverted_)
            return ClampRound(iAxisSizeRange_ * (iMax_ - Value));
        return ClampRound((Value - iMin_) * iAxisSizeRange_);
    }
    case TPosKind::Log: {
        if (iRangeLog_ == 0)
            return iCenter_;
        // Zero, negative values and NaN have no logarithm; they are placed at the end where the
        // smallest values lie: the start of a horizontal axis, the end of a vertical one, and the
        // other way round when inverted.
        if (!(Value > 0)) {
            const bool atStart = AsHorizontal != inverted_;
            return atStart ? iStart_ : iEnd_;
        }
        const double d = inverted_ ? iLogMax_ - std::log(Value) : std::log(Value) - iLogMin_;
        // The distance is a share of the logarithmic range: with 1 to 1000 over 300 pixels, the
        // value 10 lies a third of the way, 100 pixels in.
        const int a = ClampRound(iAxisLogSizeRange_ * d);
        return AsHorizontal ? iStart_ + a : iEnd_ - a;
    }
    case TPosKind::Clamped:
    case TPosKind::Fast: {
        // The fast conversion clamps too: an unclamped pixel overflows the device range.
        if (iRangeZero_)
            return iCenter_;
        // Pixels grow downwards, so a vertical axis has its minimum at iEnd_. With 0 to 50 on
        // pixels 100 to 500 the value 20 is 160 pixels from the minimum: pixel 260 on a horizontal
        // axis, 340 on a vertical one.
        const double a = (Value - iMin_) * iAxisSizeRange_;
        double p;
        if (AsHorizontal)
            p = inverted_ ? iEnd_ - a : iStart_ + a;
        else
            p = inverted_ ? iStart_ + a : iEnd_ - a;
        return ClampRound(p);
    }
    }
    return iCenter_;
}

double TChartAxis::PixelToValue(int Pixel) const
{
    // An axis without length has no values to read, and its size is the divisor below.
    if (iSize_ < 1)
        return 0;
    if (logarithmic_) {
        const bool startIsMin = horizontal_ != inverted_;
        // The exact ends are returned as they are: going through logarithm and exponential would
        // round them, and an end at or below 0 could not be recovered that way at all.
        if (Pixel == iStart_)
            return startIsMin ? iMin_ : iMax_;
        if (Pixel == iEnd_)
            return startIsMin ? iMax_ : iMin_;
        if (iRangeLog_ == 0)
            return iMin_;
        const double d = inverted_ ? iEnd_ - Pixel : Pixel - iStart_;
        const double c = d * iRangeLog_ / iSize_;
        return horizontal_ ? std::exp(iLogMin_ + c) : std::exp(iLogMax_ - c);
    }
    // Reverses the linear conversion: for 0 to 50 on vertical pixels 100 to 500, pixel 340 gives d
    // = 240, a = 30 and the value 20. Pixels outside the axis are extrapolated and not clamped,
    // which ApplyPixelOffsets depends on.
    const double d = inverted_ ? iEnd_ - Pixel : Pixel - iStart_;
    const double a = d * iRange_ / iSize_;
    return horizontal_ ? iMin_ + a : iMax_ - a;
}

int TChartAxis::ValueExtentInPixels(double Span) const
{
    if (!(Span > 0))
        return 0;
    // On a logarithmic axis the span is taken as a ratio, because equal ratios cover equal lengths
    // there: with 1 to 1000 over 300 pixels, a span of 10 takes 100.
    if (logarithmic_)
        return iRangeLog_ == 0 ? 0 : ClampRound(std::log(Span) * iAxisLogSizeRange_);
    return iRangeZero_ ? 0 : ClampRound(Span * iAxisSizeRange_);
}

// ---------------------------------------------------------------------------------
// Label steps

int TChartAxis::LabelExtentOfValue(double Value)
{
    const std::string text = ValueToLabelText(Value);
    int lines = 0;
    if (!chart_)
        return 0;
    const int w = chart_->MultiLineTextWidth(text, lines);
    // Decides which side of the text lies along the axis. Upright text on a horizontal axis, or
    // level text on a vertical one, takes up its height times the number of lines; at other angles
    // the width is used.
    const bool across = horizontal_ ? (labelsAngle_ == 90 || labelsAngle_ == 270)
                                    : (labelsAngle_ == 0 || labelsAngle_ == 180);
    if (across) {
        int h = 0;
        if (TCanvas3D *c = &chart_->Canvas()) {
            c->AssignFont(LabelsFont);
            h = c->TextHeight("W");
        }
        return h * lines;
    }
    return w;
}

double TChartAxis::ComputeLabelStepOnce()
{
    double low, high;
    // With a fixed increment the labels fall on its multiples, so those nearest the ends are
    // measured in place of the raw ends.
    if (roundFirstLabel_ && increment_ != 0) {
        const double q = iMin_ / increment_;
        // A quotient outside the 64-bit integer range cannot be rounded to an integer; the raw
        // minimum stands in for it.
        low = std::fabs(q) < 9.2233720368547758e18 ? increment_ * SysUtils::Round(q) : iMin_;
        high = increment_ * std::trunc(iMax_ / increment_);
    } else {
        low = iMin_;
        high = iMax_;
    }
    double m = (low + high) / 2;
    // Halves the middle value while it is whole, so that a label with decimals gets measured too:
    // 0 to 100 gives 50, 25, then 12.5. Otherwise the space needed could be judged from short
    // whole numbers alone.
    for (int guard = 0; m != 0 && m == std::trunc(m) && std::isfinite(m) && guard < 2000; ++guard)
        m /= 2;
    // The widths measured in LabelExtentOfValue depend on this font being set; only its height
    // branch sets the font itself.
    if (chart_)
        chart_->Canvas().AssignFont(LabelsFont);
    int e = std::max({LabelExtentOfValue(low), LabelExtentOfValue(high), LabelExtentOfValue(m)});
    if (increment_ != 0)
        e = std::max({e, LabelExtentOfValue(high - increment_), LabelExtentOfValue(low + increment_)});
    return IncrementForLabelSize(e);
}

// A format with too few decimals for the range writes the same text at several ticks
// (0.9974 .. 0.9987 with three decimals reads "0.998" once). The owner's format is kept
// while it can write the step the room allows, or shows at least four distinct labels
// over the range at a coarser step; otherwise it grows the decimals the step needs.
// Longer labels need more room, so the step is measured again with them: the smallest
// number of decimals that shows its own step is taken.
double TChartAxis::ComputeLabelStep()
{
    // Measuring has to start from the owner's format; a widened one left from the last call would
    // make the labels seem longer.
    labelFormat_.clear();
    // fine is the step the room allows, s the possibly coarser one at which neighbouring labels
    // read differently. The gap between them shows whether more decimals would help.
    const double fine = LabelStepForFormat();
    const double s = DistinctLabelStep(fine);
    const bool plain = !isDateTime_ && !logarithmic_ && iRange_ != 0 && std::isfinite(iRange_);
    // Dates, logarithmic axes and empty ranges get -1, which rules out widening below.
    const int have = plain ? AxisLabelFormatDecimals(axisValuesFormat_) : -1;
    // A step so small that no labels are drawn at all (a label wider than the axis) is no
    // reason to widen anything.
    auto usable = [this](double Step) { return Step > 0 && std::fabs(iRange_ / Step) < 10000; };
    if (have < 0 || !usable(fine) || AxisLabelStepDecimals(fine) <= have
        || DistinctLabelCount(s) >= AxisMinDistinctLabels)
        return s;
    double wider = s;
    // Each added decimal lengthens the labels and can make the step coarser, so the step is
    // measured again each time. If one decimal yields a step of 0.05, which needs two, the loop
    // goes on to two.
    for (int d = have + 1; d <= AxisLabelMaxDecimals; ++d) {
        labelFormat_ = AxisLabelFormatWithDecimals(axisValuesFormat_, d);
        wider = LabelStepForFormat();
        if (!usable(wider) || AxisLabelStepDecimals(wider) <= d)
            break;
    }
    // labelFormat_ stays set: the step was measured with that format, and the two belong together
    // when the labels are written.
    return DistinctLabelStep(wider);
}

double TChartAxis::LabelStepForFormat()
{
    double s = ComputeLabelStepOnce();
    // An automatic step of 2 or more is worked out again as if the increment were 1, so that the
    // samples sit on whole numbers and the step grows from 1.
    if (!labelsAlternate_ && increment_ == 0 && s >= 2) {
        increment_ = 1;
        {
            // Puts the automatic setting back even if measuring throws, which an OnGetAxisLabel
            // handler may do.
            TOnExit restored([&] { increment_ = 0; });
            s = ComputeLabelStepOnce();
        }
    }
    if (labelsAlternate_)
        s = logarithmic_ ? s / logBase_ : s / 2;
    return s;
}

// A step finer than the label format can show writes the same text at several ticks. Where
// the format could not grow (a format of the owner's own with sections or an exponent, or
// one already at the most decimals) the step grows through the 1-2-5 series until
// neighbouring labels read differently, or until one step spans the whole range.
double TChartAxis::DistinctLabelStep(double Step)
{
    if (isDateTime_ || logarithmic_ || !(Step > 0) || iRange_ == 0 || !std::isfinite(iRange_))
        return Step;
    for (int guard = 0; guard < 1000 && Step < std::fabs(iRange_) && LabelsRepeat(Step); ++guard) {
        const double next = TeEngine::NextNiceStep(Step);
        // Ends the search if the step no longer grows, as further rounds could not change the
        // outcome.
        if (!(next > Step) || std::isinf(next))
            break;
        Step = next;
    }
    return Step;
}

// Whether two neighbouring value labels at this step would show the same text.
bool TChartAxis::LabelsRepeat(double Step)
{
    bool repeat = false;
    WalkLabelTexts(Step, repeat);
    return repeat;
}

// The number of labels at this step that read differently from their upper neighbour.
int TChartAxis::DistinctLabelCount(double Step)
{
    bool repeat = false;
    return WalkLabelTexts(Step, repeat);
}

// Walks the value labels at this step as they are drawn, from the top of the range down:
// counts the labels that read differently from the one above, and tells whether any two
// neighbours read the same.
int TChartAxis::WalkLabelTexts(double Step, bool &Repeat)
{
    Repeat = false;
    if (std::fabs(iRange_ / Step) >= 10000) // too many: no value labels are drawn at all
        return 0;
    // Formats the number directly instead of calling ValueToLabelText, so the chart's label event
    // is not raised for these trial texts.
    auto text = [this](double v) { return SysUtils::FormatFloat(LabelValuesFormat(), v); };
    double v = roundFirstLabel_ ? Step * std::trunc(iMax_ / Step) : iMax_;
    // Truncation goes towards zero and so can land above a negative maximum: for -3 and a step of
    // 2 it gives -2, and one step down leads to -4. The index 27 selects plain subtraction of the
    // step.
    for (int guard = 0; v > iMax_ && guard < 10000; ++guard)
        v = PreviousLabelValue(v, 27, Step);
    // The limit is lowered by a hair for ranges that do not start below zero, so that rounding in
    // repeated subtraction does not lose the label at the minimum.
    const double lower = iMin_ < 0 ? iMin_ : (iMin_ - 1e-12) / (1 + 1e-12);
    if (v < lower)
        return 0;
    std::string shown = text(v);
    int count = 1;
    for (int guard = 0; guard < 10000; ++guard) {
        const double next = PreviousLabelValue(v, 27, Step);
        // Also stops when the step is too small to change the value at all.
        if (!(next < v) || next < lower)
            break;
        std::string nextShown = text(next);
        if (nextShown == shown)
            Repeat = true;
        else
            ++count;
        shown = std::move(nextShown);
        v = next;
    }
    return count;
}

// Turns a label's extent in pixels into the number of labels that fit. The separation is a
// percentage of the label: 400 pixels, an extent of 40 and a separation of 10 give 400 / 44, so 9
// labels instead of 10.
double TChartAxis::IncrementForLabelSize(int E)
{
    int count;
    if (E <= 0 || iSize_ <= 0)
        count = 1;
    else if (labelsSeparation_ > 0)
        count = static_cast<int>(SysUtils::Round(
            static_cast<double>(iSize_) / (E + SysUtils::Round(labelsSeparation_ / 100.0 * E))));
    else
        count = static_cast<int>(SysUtils::Round(static_cast<double>(iSize_) / E));
    return IncrementForCount(count);
}

double TChartAxis::IncrementForCount(int Count)
{
    // Zero labels result when one label is more than twice as long as the axis; the smallest step
    // is returned.
    if (Count < 1)
        return isDateTime_ ? TeeProcs::TeeDateTimeSteps[0] : MinAxisIncrement;
    return isDateTime_ ? DateTimeIncrementForCount(Count) : NiceIncrementForCount(Count);
}

double TChartAxis::NiceIncrementForCount(int Count)
{
    double step;
    if (increment_ > 0)
        step = increment_;
    else if (iRange_ == 0)
        step = 1;
    else {
        // First guess, made coarser below if needed: a range of 100 with room for 9 labels gives
        // 10. That still makes 10 steps, more than 9, so the loop moves on to 20.
        step = std::fabs(iRange_) / (Count + 1);
        // Rounds to the nearest power of the base, so 30 becomes 10 with base 10.
        if (logarithmic_ && step > 0)
            step = std::pow(logBase_, SysUtils::Round(std::log(step) / std::log(logBase_)));
        if (iRange_ >= 1.1 && chart_) {
            for (int i = 0; i < chart_->SeriesCount(); ++i) {
                TChartSeries *s = chart_->SeriesAt(i);
                if (!s->Active() || !s->UsesAxis(this))
                    continue;
                // True where this axis carries the positions of the points and not their values.
                // If such a series has no more points than there is room for labels, the step is
                // kept at 1 or more.
                const bool labelDir = horizontal_ ? s->YMandatory() : !s->YMandatory();
                if (labelDir && s->PointCount() <= Count) {
                    step = std::max(step, 1.0);
                    break;
                }
            }
        }
    }
    if (labelsSeparation_ > 0) {
        for (int guard = 0; guard < 10000; ++guard) {
            const double q = iRange_ / step;
            // A quotient this large counts as too many labels without being rounded, and the step
            // grows.
            if (std::fabs(q) < 2147483647.0) {
                const long long n = SysUtils::Round(q);
                if (n <= Count)
                    break;
            }
            step = logarithmic_ ? step * logBase_ : TeEngine::NextNiceStep(step);
            if (step > std::fabs(iRange_) || std::isinf(step))
                break;
        }
    }
    // A step that overflowed is replaced by the whole range.
    if (std::isinf(step))
        return iRange_;
    return std::max(step, MinAxisIncrement);
}

double TChartAxis::DateTimeIncrementForCount(int Count)
{
    double step = std::max(TeeProcs::TeeDateTimeSteps[0], increment_);
    if (step > 0 && Count > 0) {
        // Starts at no less than a millionth of the range, which spares the loop a long climb from
        // the smallest step.
        if (iRange_ / step > 1000000)
            step = iRange_ / 1000000;
        for (int guard = 0; guard < 10000; ++guard) {
            const double q = iRange_ / step;
            if (!(std::fabs(q) < 9e18) || Count >= SysUtils::Round(q))
                break;
            // From a year upwards the step doubles: 365, 730, 1460.
            if (step >= 365)
                step *= 2;
            else if (step >= TeeProcs::TeeDateTimeSteps[2]) {
                int k = TeeProcs::FindDateTimeStep(step);
                // 27 is the lookup's answer for a step that is not in the table, as an increment
                // of the user's may be.
                if (k == 27) {
                    // Not a table entry: the next larger one.
                    k = 0;
                    while (k < 26 && TeeProcs::TeeDateTimeSteps[k] <= step)
                        ++k;
                    step = TeeProcs::TeeDateTimeSteps[k];
                } else
                    step = TeeProcs::NextDateTimeStep(TeeProcs::TeeDateTimeSteps[k]);
                // At the end of the table the step jumps to 365, from where the doubling above
                // takes over.
                if (k >= 26 && step < 365)
                    step = 365;
            } else
                step = TeEngine::NextNiceStep(step);
        }
    }
    return std::max(step, TeeProcs::TeeDateTimeSteps[0]);
}

void TChartAxis::ShiftRange(bool OnlyBeyond, double Delta)
{
    bool apply = true;
    // With OnlyBeyond the range moves only if the data reaches past the end it would move towards;
    // a Delta of 0 then does nothing.
    if (OnlyBeyond) {
        if (Delta > 0)
            apply = chart_ && chart_->AxisExtreme(this, false) > maximum_;
        else if (Delta < 0)
            apply = chart_ && chart_->AxisExtreme(this, true) < minimum_;
        else
            apply = false;
    }
    if (!apply)
        return;
    // The shifted range must be a fixed one, or the next RecalcMinMax would bring back the ends of
    // the data.
    automatic_ = autoMin_ = autoMax_ = false;
    minimum_ += Delta;
    maximum_ += Delta;
    Repaint();
}

// ---------------------------------------------------------------------------------
// Label texts and values

TAxisLabelStyle TChartAxis::DetectLabelStyle()
{
    if (!chart_)
        return TeEngine::talNone;
    bool any = false;
    for (int i = 0; i < chart_->SeriesCount(); ++i) {
        TChartSeries *s = chart_->SeriesAt(i);
        if (!s->Active() || !s->UsesAxis(this))
            continue;
        any = true;
        const bool along = horizontal_ ? s->YMandatory() : !s->YMandatory();
        if (!s->HasZValues && along)
            for (int t = 0; t < s->Labels().Count(); ++t)
                if (!s->Labels().LabelAt(t).empty())
                    return TeEngine::talText;
    }
    return any ? TeEngine::talValue : TeEngine::talNone;
}

TAxisLabelStyle TChartDepthAxis::DetectLabelStyle()
{
    if (TCustomAxisPanel *c = ParentChart())
        for (int i = 0; i < c->SeriesCount(); ++i) {
            TChartSeries *s = c->SeriesAt(i);
            // Values are shown if some active series really extends in depth; otherwise the depth
            // axis is labelled with texts.
            if (s->Active() && (s->HasZValues || s->LargestZ() != s->SmallestZ()))
                return TeEngine::talValue;
        }
    return TeEngine::talText;
}

void TChartDepthAxis::SetInverted(bool v)
{
    TChartAxis::SetInverted(v);
    if (TCustomAxisPanel *c = ParentChart()) {
        TChartAxis *other = this == c->DepthAxis() ? c->DepthTopAxis() : c->DepthAxis();
        // The two depth axes share one direction. SetInverted on the partner would come straight
        // back here, each calling the other without end, so the partner's value is stored
        // directly.
        if (other && other != this)
            other->StoreInverted(v);
    }
}

TAxisLabelStyle TChartAxis::EffectiveLabelStyle()
{
    return labelStyle_ == TeEngine::talAuto ? DetectLabelStyle() : labelStyle_;
}

std::string TChartAxis::ValueToLabelText(double Value)
{
    std::string s;
    // A value outside the calendar has no date to show; it is shown as a number.
    if (isDateTime_ && SysUtils::IsValidDateTime(Value)) {
        // Without a format of the owner's the span of the working range picks one, so the same
        // date can read differently after the range changes.
        const std::string fmt =
            dateTimeFormat_.empty() ? TeEngine::DateTimeFormatFor(iMax_ - iMin_) : dateTimeFormat_;
        s = SysUtils::FormatDateTime(fmt, Value);
    } else {
        s = SysUtils::FormatFloat(LabelValuesFormat(), Value);
    }
    // The handler may replace the text. It is called for measuring and comparing as well as for
    // final labels, so it must give the same text for the same value each time. No series or point
    // belongs to the label, hence null and -1.
    if (chart_ && chart_->OnGetAxisLabel)
        chart_->OnGetAxisLabel(this, nullptr, -1, s);
    // Done after the handler, so that its text is broken into lines at the spaces too.
    if (labelsMultiLine_)
        std::replace(s.begin(), s.end(), ' ', '\r');
    return s;
}

// Returns the table index for exact calendar stepping, or 27 for plain arithmetic. It starts at
// the fixed increment's entry and moves up to the first one not below Step, stopping at 26.
int TChartAxis::ExactStepIndex(double Step)
{
    int k = 27;
    if (isDateTime_ && exactDateTime_ && increment_ != 0) {
        k = TeeProcs::FindDateTimeStep(increment_);
        if (k < 27)
            while (Step > TeeProcs::TeeDateTimeSteps[k] && k < 26)
                ++k;
    }
    return k;
}

double TChartAxis::PreviousLabelValue(double Value, int k, double Step, bool Down)
{
    if (isDateTime_ && exactDateTime_ && k >= 20 && k <= 26) {
        int y, m, d;
        SysUtils::DecodeDate(Value, y, m, d);
        // Index 20 alternates between the 1st and the 15th. Going down from 20 March gives 15
        // March, 1 March, then 15 February.
        if (k == 20) {
            if (Down) {
                if (d >= 16)
                    return SysUtils::EncodeDate(y, m, 15);
                if (d >= 2)
                    return SysUtils::EncodeDate(y, m, 1);
                double prev = AddMonths(Value, -1);
                if (OffTheCalendar(prev))
                    return prev;
                SysUtils::DecodeDate(prev, y, m, d);
                return SysUtils::EncodeDate(y, m, 15);
            }
            if (d < 15)
                return SysUtils::EncodeDate(y, m, 15);
            return AddMonths(Value, 1);
        }
        if (k < 26) {
            static const int months[] = {1, 2, 3, 4, 6};
            // Indices 21 to 25 stand for 1, 2, 3, 4 and 6 months. The result falls on the first of
            // a month, so 20 March less three months is 1 December.
            const int n = months[k - 21];
            return AddMonths(Value, Down ? -n : n);
        }
        // Index 26 moves by whole calendar years until at least Step days are covered: 730 days
        // down from 1 January 2024 takes two rounds and ends on 1 January 2022.
        const double target = Down ? Value - Step : Value + Step;
        double v = Value;
        for (int guard = 0; guard < 100000; ++guard) {
            v = AddMonths(v, Down ? -12 : 12);
            if ((Down ? v <= target : v >= target) || OffTheCalendar(v))
                break;
        }
        return v;
    }
    return Down ? Text15(Value) - Text15(Step) : Text15(Value) + Text15(Step);
}

std::vector<double> TChartAxis::LabelValues()
{
    std::vector<double> out;
    // Called for its effect on isDateTime_, which the step and text methods below rely on.
    IsDateTime();
    const double s = ComputeLabelStep();
    const int k = ExactStepIndex(s);
    // Calendar stepping may go ahead without a positive step, as its index fixes the distance. A
    // reversed range, or one with NaN ends, gives no labels.
    if (!((s > 0 || (k > 19 && k <= 26)) && iMax_ >= iMin_))
        return out;
    if (logarithmic_ && increment_ == 0) {
        if (iMin_ == iMax_ || !(logBase_ > 1))
            return out;
        double mn = iMin_;
        // Powers of the base never reach 0, so a minimum of 0 starts at 0.1 and a negative one at
        // 1e-10.
        if (mn <= 0)
            mn = mn == 0 ? 0.1 : 1e-10;
        // Starts at the power nearest the minimum, which may lie below it; the loop skips that
        // one. For 30 to 5000 with base 10 it starts at 10 and returns 100 and 1000. These values
        // rise, unlike those of the walk further down.
        const double v = std::pow(logBase_, SysUtils::Round(std::log(mn) / std::log(logBase_)));
        for (double x = v; x <= iMax_ * (1 + 1e-12) && out.size() < 10000; x *= logBase_)
            if (x >= mn * (1 - 1e-12))
                out.push_back(x);
        // No power of the base lies inside the range, so even steps are used instead: 20 to 80
        // starts at 10 and goes up by 1, returning 20, 21 and so on to 80.
        if (out.empty())
            for (double x = v; x <= iMax_ && out.size() < 10000; x += v / logBase_)
                if (x >= mn)
                    out.push_back(x);
        return out;
    }
    if (iRange_ != 0 && std::fabs(iRange_ / s) >= 10000)
        return out;
    double v;
    auto prints = [&](double x) { return ValueToLabelText(x); };
    // Labels tied to the calendar start at a boundary that suits the step, not at a multiple of
    // its length in days.
    if (isDateTime_ && exactDateTime_ && k > 15 && k < 27)
        v = TeEngine::DateTimeStepStart(iMax_, k);
    else if (prints(iMin_) != prints(iMax_))
        v = roundFirstLabel_ ? s * std::trunc(iMax_ / s) : iMax_;
    else
        v = iMax_;
    for (int guard = 0; v > iMax_ && guard < 10000; ++guard)
        v = PreviousLabelValue(v, k, s);
    // If the top label and the next one down would read the same, one label is all that is shown.
    if (iRange_ == 0 || std::fabs(iMax_ - iMin_) < 1e-10 ||
        prints(v) == prints(PreviousLabelValue(v, k, s))) {
        out.push_back(v);
        return out;
    }
    const double lower = iMin_ < 0 ? iMin_ : (iMin_ - 1e-12) / (1 + 1e-12);
    for (int guard = 0; v >= lower && guard < 10000; ++guard) {
        out.push_back(v);
        const double nv = PreviousLabelValue(v, k, s);
        // Stops when the value no longer falls, for instance when the step is lost in the
        // precision of a large number; the same label would otherwise repeat up to the guard.
        if (!(nv < v))
            break;
        v = nv;
    }
    return out;
}
