/*
 * Draws a dial with one hand, storing its reading as point 0 of an ordinary series. Values become
 * degrees in ValueAngle and degrees become pixels in GaugePoint; ticks, labels and hand all go
 * through both. A new reading enters through SetValue, where StoreValue decides whether anything
 * changed before the chart is repainted and OnChange is called. Each drawing runs DrawScale, then
 * CalcHand, then DrawHand, and the hand's ends stay in fields so that PointIndexAt can test the
 * mouse against them. The look of the ticks, labels and arc comes from the vertical axis, not from
 * the gauge.
 */
#include "chart/series/TeeGauges.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeLimits.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/series/TeeGaugeEditor.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <numbers>
#include <optional>
#include <utility>
#include <cmath>

TGaugeSeries::TGaugeSeries(TComponent *AOwner) : TCircledSeries(AOwner)
{
    center_ = std::make_unique<TSeriesPointer>(this);
    center_->SetStyle(Series::psCircle);
    center_->SetHorizSize(8);
    center_->SetVertSize(8);
    center_->Brush()->SetStyle(Graphics::bsSolid);
    center_->Brush()->SetColor(clBlack);
    center_->Gradient()->SetVisible(true);
    // Called after the setters above, so that what it records includes them; the same order is
    // kept for the end point and for the series itself.
    center_->RecordDefaults();
    endPoint_ = std::make_unique<TSeriesPointer>(this);
    endPoint_->SetStyle(Series::psCircle);
    endPoint_->SetHorizSize(3);
    endPoint_->SetVertSize(3);
    endPoint_->Brush()->SetStyle(Graphics::bsSolid);
    endPoint_->Brush()->SetColor(clWhite);
    endPoint_->SetVisible(false);
    endPoint_->RecordDefaults();
    SetRotationAngle(135);
    SetCircled(true);
    SetShowInLegend(false);
    RecordDefaults();
}

TGaugeSeries::~TGaugeSeries() = default;

void TGaugeSeries::SetTotalAngle(double v)
{
    SetDoubleAndRepaint(totalAngle_, TeeLimits::InRange("TotalAngle", v, 0.0, TeeLimits::MaxGaugeTotalAngle));
}

void TGaugeSeries::Changed()
{
    if (OnChange)
        OnChange(this);
}

// Reading can add a point, so the drawing code tests PointCount and uses YValueAt instead of
// calling this.
double TGaugeSeries::Value()
{
    if (PointCount() == 0)
        TCircledSeries::AddValue(0);
    return YValueAt(0);
}

void TGaugeSeries::SetValue(double v)
{
    // An unchanged value stops here, without a repaint or an OnChange call. This also ends the
    // recursion when an OnChange handler sets the value the gauge already has.
    if (!TeeGauges::StoreValue(*this, v))
        return;
    // the whole chart is drawn again: the hand is never left behind in a stale picture
    RepaintChart();
    Changed();
}

void TGaugeSeries::SetStoredValue(double v)
{
    if (IsLoading())
        storedValue_ = v;
    else
        SetValue(v);
}

void TGaugeSeries::Loaded()
{
    TCircledSeries::Loaded();
    // The exchange empties storedValue_ as it is read, so the value is applied once. The base's
    // Loaded has to run first.
    if (const std::optional<double> v = std::exchange(storedValue_, std::nullopt))
        SetValue(*v);
}

// Keeps the gauge at one point: the first call adds it, and later calls overwrite it and return
// its index, 0. Those later calls ignore Label and Color.
int TGaugeSeries::AddValue(double Value, const std::string &Label, TColor Color)
{
    if (PointCount() == 0)
        return TCircledSeries::AddValue(Value, Label, Color);
    SetValue(Value);
    return 0;
}

// Raising the minimum above the reading pulls the reading up through SetValue, so OnChange is
// called too: with a reading of 10, a minimum of 20 makes it 20. An empty gauge stays empty.
// SetValue itself does not hold a value to the limits.
void TGaugeSeries::SetMinimum(double v)
{
    SetDoubleAndRepaint(minimum_, v);
    if (PointCount() > 0 && YValueAt(0) < minimum_)
        SetValue(minimum_);
}

void TGaugeSeries::SetMaximum(double v)
{
    SetDoubleAndRepaint(maximum_, v);
    if (PointCount() > 0 && YValueAt(0) > maximum_)
        SetValue(maximum_);
}

void TGaugeSeries::SetHandStyle(TeeGauges::THandStyle v)
{
    if (v == handStyle_)
        return;
    handStyle_ = v;
    RepaintChart();
}

// The minimum lies totalAngle_ degrees before the maximum, which sits at 360 + RotationAngle. With
// a scale of 0..100, a total of 90 and a rotation of 135, 0 gives 405 (the same as 45), 50 gives
// 450 (straight up) and 100 gives 495 (135). Results can therefore exceed 360, and code that
// compares angles must reduce them first.
double TGaugeSeries::ValueAngle(double v) const
{
    const double range = maximum_ - minimum_;
    // An empty range would divide by zero below.
    if (range == 0)
        return 90;
    return 360 - (totalAngle_ - totalAngle_ * (v - minimum_) / range) + RotationAngle();
}

TPoint TGaugeSeries::GaugePoint(double Angle, double XRadius, double YRadius) const
{
    const double a = Angle * std::numbers::pi / 180;
    // Both terms are subtracted: for x this puts angle 0 on the left, and for y it turns 90
    // degrees upwards, as pixel rows grow downwards.
    return TPoint(CircleXCenter() - TeCanvas::Round(std::cos(a) * XRadius), CircleYCenter() - TeCanvas::Round(std::sin(a) * YRadius));
}

void TGaugeSeries::SetParentChart(TCustomAxisPanel *Value)
{
    TCircledSeries::SetParentChart(Value);
    // Done before the null test, so both pointers are bound to this series even when the gauge is
    // taken off a chart.
    center_->SetSeries(this);
    endPoint_->SetSeries(this);
    if (!Value)
        return;
    // A gauge read from a file finds the chart as it was stored, 3D or not; only a gauge
    // added to a chart sets it up.
    if (IsLoading()) {
        ResolveAxes();
        return;
    }
    Value->SetView3D(false);
    Value->SetView3DWalls(false);
    ResolveAxes();
    if (TChartAxis *axis = GetVertAxis()) {
        // These lengths are written to the axis each time a gauge that is not loading joins a
        // chart, replacing what the axis had.
        axis->SetTickLength(14);
        axis->SetMinorTickLength(6);
    }
}

// Places the hand for the current reading. The tip is pulled in from the circle by handDistance_,
// plus room for a visible end point: with a distance of 30, a VertSize of 3 and a visible pen 1
// wide, that is 30 + 6 + 1 = 37 pixels.
void TGaugeSeries::CalcHand()
{
    const double angle = ValueAngle(PointCount() > 0 ? YValueAt(0) : 0);
    handEnd_ = GaugePoint(angle, XRadius(), YRadius());
    int back = handDistance_;
    if (endPoint_->Visible())
        back += 2 * endPoint_->VertSize() + (endPoint_->Pen()->Visible() ? endPoint_->Pen()->Width() : 0);
    // The radii stop at 0, since a negative one would throw the tip to the opposite side of the
    // centre on a small dial.
    if (back > 0)
        handEnd_ = GaugePoint(angle, std::max(0, XRadius() - back), std::max(0, YRadius() - back));
    handStart_ = TPoint(CircleXCenter(), CircleYCenter());
    // With a round centre the hand starts on its rim instead of crossing it.
    if (center_->Visible() && center_->Style() == Series::psCircle)
        handStart_ = GaugePoint(angle, center_->VertSize(), center_->VertSize());
}

void TGaugeSeries::DrawScale(TCanvas3D &c, TChartAxis *axis)
{
    // Cleared before the early return, so a scale that cannot be stepped reports no labels instead
    // of those of the previous drawing.
    labelled_.clear();
    const double range = maximum_ - minimum_;
    // An axis increment of 0 means steps of 10 here.
    const double inc = axis->Increment() == 0 ? 10 : axis->Increment();
    const int steps = TeeGauges::ScaleSteps(range, inc);
    if (steps < 0)
        return;
    TCustomAxisPanel *chart = ParentChart();
    if (axis->Ticks.Visible() || axis->Labels()) {
        c.AssignFont(axis->LabelsFont);
        c.AssignPen(axis->Ticks);
        c.SetBackgroundMode(cbmTransparent);
        const int tickLength = axis->TickLength();
        const int fontHeight = c.LineHeight();
        int index = 0;
        for (int k = 0; k <= steps; ++k) {
            // Multiplied from the start instead of summed, so rounding errors do not pile up along
            // the scale.
            const double v = minimum_ + k * inc;
            // a full circle would label its end where its start is
            if (k > 0 && totalAngle_ >= 360 && v >= maximum_ - inc * 1e-9)
                break;
            double angle = ValueAngle(v);
            const TPoint inner = GaugePoint(angle, XRadius() - tickLength, YRadius() - tickLength);
            if (axis->Ticks.Visible())
                c.Line(inner.X, inner.Y, GaugePoint(angle, XRadius(), YRadius()).X,
                       GaugePoint(angle, XRadius(), YRadius()).Y);
            if (axis->Labels()) {
                std::string text = SysUtils::FormatFloat(ValueFormat(), v);
                if (chart->OnGetAxisLabel)
                    chart->OnGetAxisLabel(axis, nullptr, index, text);
                TPoint at = labelsInside_ ? inner
                                          : GaugePoint(angle, XRadius() + fontHeight, YRadius() + fontHeight);
                const int w = c.TextWidth(text);
                at.X -= TeCanvas::Round(w * 0.5);
                // Inside labels slide sideways so that they stay within the ticks: at 0 degrees
                // the text starts at the tick's inner end, at 90 it is centred on it, and at 180
                // it ends there. The angle is brought into 0..360 for the vertical test that
                // follows.
                if (labelsInside_) {
                    angle = std::fmod(angle, 360.0);
                    if (angle < 0)
                        angle += 360;
                    at.X += TeCanvas::Round(w * 0.5 * std::cos(angle * std::numbers::pi / 180));
                }
                // The sine is negative in this range, so the text moves up, by a full line height
                // at 270, where it would otherwise hang below its point.
                if (angle > 180 && angle < 360)
                    at.Y += TeCanvas::Round(fontHeight * std::sin(angle * std::numbers::pi / 180));
                c.TextOut(at.X, at.Y, text);
                labelled_.push_back(v);
            }
            ++index;
        }
    }
    if (axis->MinorTicks.Visible() && axis->MinorTickCount() > 0) {
        c.AssignPen(axis->MinorTicks);
        // Four minor ticks in an increment of 10 give a step of 2, at 2, 4, 6 and 8. On a scale of
        // 0..25 the last, partial increment gets 22 and 24 and stops before 26.
        const double step = inc / (axis->MinorTickCount() + 1);
        for (int k = 0; k <= steps && minimum_ + k * inc < maximum_; ++k)
            for (int i = 1; i <= axis->MinorTickCount(); ++i) {
                const double v = minimum_ + k * inc;
                const double m = v + i * step;
                if (m > maximum_)
                    break;
                const double angle = ValueAngle(m);
                const int d0 = minorTickDistance_, d1 = axis->MinorTickLength() + minorTickDistance_;
                const TPoint p0 = GaugePoint(angle, XRadius() - d0, YRadius() - d0);
                const TPoint p1 = GaugePoint(angle, XRadius() - d1, YRadius() - d1);
                c.Line(p0.X, p0.Y, p1.X, p1.Y);
            }
    }
}

void TGaugeSeries::DrawHand(TCanvas3D &c)
{
    c.AssignPen(Pen);
    // pmNotXor combines the pen with the pixels below it: on white the hand shows in its own
    // colour, on other colours it differs. Full repaint paints it plainly.
    c.Pen().SetMode(fullRepaint_ ? Graphics::pmCopy : Graphics::pmNotXor);
    if (handStyle_ == TeeGauges::hsLine) {
        c.Line(handStart_.X, handStart_.Y, handEnd_.X, handEnd_.Y);
    } else {
        // the base stands across the hand, 4 pixels on each side of its start
        const double dx = handEnd_.X - handStart_.X, dy = handEnd_.Y - handStart_.Y;
        // At least 1, so a hand whose start and end coincide does not divide by zero. For a hand
        // from (100,100) up to (100,40) the offset is (4,0), and the base runs from (96,100) to
        // (104,100).
        const double len = std::max(1.0, std::hypot(dx, dy));
        const int ox = TeCanvas::Round(-dy / len * 4), oy = TeCanvas::Round(dx / len * 4);
        const TPoint tri[3] = {handEnd_, TPoint(handStart_.X + ox, handStart_.Y + oy),
                               TPoint(handStart_.X - ox, handStart_.Y - oy)};
        c.AssignBrushColor(Brush, SeriesColor());
        c.Polygon(tri, 2);
    }
    if (endPoint_->Visible()) {
        const double angle = ValueAngle(PointCount() > 0 ? YValueAt(0) : 0);
        const double a = angle * std::numbers::pi / 180;
        const int half = endPoint_->VertSize();
        // The marker's centre lies VertSize beyond the tip, in the room CalcHand left for it.
        const TPoint at(handEnd_.X - TeCanvas::Round(std::cos(a) * half), handEnd_.Y - TeCanvas::Round(std::sin(a) * half));
        endPoint_->PrepareCanvas(c, endPoint_->FillColor());
        if (!fullRepaint_)
            c.Brush().SetStyle(Graphics::bsClear);
        c.Pen().SetMode(fullRepaint_ ? Graphics::pmCopy : Graphics::pmNotXor);
        endPoint_->DrawAt(at.X, at.Y);
    }
    // Put back so that what is drawn next on this canvas is not combined with the pixels below.
    c.Pen().SetMode(Graphics::pmCopy);
}

void TGaugeSeries::DrawVisiblePoints()
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    TCanvas3D &c = chart->Canvas();
    DrawCircleBackground();
    if (center_->Visible()) {
        center_->PrepareCanvas(c, center_->FillColor());
        center_->DrawAt(CircleXCenter(), CircleYCenter());
    }
    TChartAxis *axis = GetVertAxis();
    if (axis)
        DrawScale(c, axis);
    // With equal limits both angles would be 90, leaving no arc to draw.
    if (axis && axis->Axis.Visible() && maximum_ != minimum_) {
        c.AssignPen(axis->Axis);
        c.Brush().SetStyle(Graphics::bsClear);
        const TRect r = CircleRect();
        // the canvas counts angles from the right, the dial from the left
        c.ArcByAngles(r.Left, r.Top, r.Right, r.Bottom, 180 - ValueAngle(maximum_), 180 - ValueAngle(minimum_));
    }
    // Runs even when the pen is hidden, because PointIndexAt, HandStart and HandEnd read its
    // result.
    CalcHand();
    if (Pen.Visible())
        DrawHand(c);
}

int TGaugeSeries::PointIndexAt(int X, int Y)
{
    // distance from the hand's segment
    const double ax = handStart_.X, ay = handStart_.Y, bx = handEnd_.X, by = handEnd_.Y;
    const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    // Position along the hand, 0 at its start and 1 at its tip; the clamp makes clicks past either
    // end measure to that end. For a hand from (100,100) to (100,40), a click at (101,70) is 1
    // pixel off and hits, while one at (100,37) is 3 pixels past the tip and misses.
    double t = len2 == 0 ? 0 : ((X - ax) * dx + (Y - ay) * dy) / len2;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(X - (ax + t * dx), Y - (ay + t * dy)) <= 2 ? 0 : -1;
}

void TGaugeSeries::AddSamplePoints(int, bool)
{
    // The requested count is ignored, as there is one value. A draw of 250 on a 0..100 scale gives
    // 25.
    SetValue(minimum_ + RandomBelow(1000) / 1000.0 * (maximum_ - minimum_));
}

void TGaugeSeries::SetupGalleryPreview(bool Enabled)
{
    TCircledSeries::SetupGalleryPreview(Enabled);
    if (TChartAxis *axis = GetVertAxis()) {
        axis->SetMinorTickCount(1);
        axis->SetTickLength(4);
        axis->SetMinorTickLength(2);
        axis->SetIncrement(25);
    }
    handDistance_ = 3;
    center_->SetHorizSize(2);
    center_->SetVertSize(2);
    fullRepaint_ = true;
    Pen.SetColor(Enabled ? clBlue : TColor(0x808080));
}

void TGaugeSeries::SetGalleryView3D(bool)
{
    if (ParentChart())
        ParentChart()->SetView3D(false);
    SetCircled(true);
}

// Fields are copied directly, so no limit is applied and OnChange is not called for them. A source
// of another kind gives only what the base copies.
void TGaugeSeries::CopyFrom(TCustomChartElement *Source)
{
    if (auto *g = dynamic_cast<TGaugeSeries *>(Source)) {
        minimum_ = g->minimum_;
        maximum_ = g->maximum_;
        totalAngle_ = g->totalAngle_;
        handStyle_ = g->handStyle_;
        handDistance_ = g->handDistance_;
        minorTickDistance_ = g->minorTickDistance_;
        labelsInside_ = g->labelsInside_;
        fullRepaint_ = g->fullRepaint_;
        center_->Assign(g->center_.get());
        endPoint_->Assign(g->endPoint_.get());
    }
    TCircledSeries::CopyFrom(Source);
}

namespace TeeGauges {

int ScaleSteps(double Range, double Increment)
{
    // a hostile stream's increment could ask for millions of ticks, or for steps too
    // small to move a value at all
    if (!(Range > 0) || !(Increment > 0) || !(Range / Increment <= 10000))
        return -1;
    // The small addition rescues quotients that fall just short of a whole number: 0.3 / 0.1
    // computes as slightly less than 3 and would lose its last tick.
    return int(std::floor(Range / Increment + 1e-9));
}

bool StoreValue(TChartSeries &Gauge, double Value)
{
    if (Gauge.PointCount() == 0) {
        // the plain adding of the series: a gauge's own AddValue comes back here
        Gauge.TChartSeries::AddValue(Value);
        return true;
    }
    if (Gauge.YValueAt(0) == Value)
        return false;
    Gauge.SetYValueAt(0, Value);
    return true;
}

namespace {
std::string &msgGauge = TeeProTexts::Text(125), &msgPageGauges = TeeProTexts::Text(126);
} // namespace

void Register()
{
    // A local static is initialised once, so repeated calls register nothing twice.
    static const bool done = [] {
        Chart::RegisterSeriesClass(TeeClassOf<TGaugeSeries>(), &msgGauge, &msgPageGauges, 1);
        TeeGaugeEditor::Register();
        return true;
    }();
    (void)done;
}

} // namespace TeeGauges
