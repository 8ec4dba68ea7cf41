/*
 * Draws a round gauge: a face with coloured bands, a ring of ticks and labels, and a needle turned
 * to the value. CalcInnerBounds turns the scale's range into a start angle and degrees per unit,
 * and CalcCircle gives the centre and radii; the drawing methods rely on both, so the bounds must
 * be worked out first. ValueAngle takes a value to an angle, and DialPoint takes the angle to a
 * pixel. Angles are in degrees from the bottom of the dial and grow clockwise: 90 is left, 180 top
 * and 270 right.
 */
#include "chart/series/TeeCircularGauge.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeLimits.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/series/TeeGauges.h"
#include "chart/series/TeeCircularGaugeEdit.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numbers>

// ---------------------------------------------------------------- needle

TGaugeHand::TGaugeHand(TChartSeries *series) : TGaugeSeriesPointer(series, TeeLinearGauge::gpHand)
{
    SetHorizSize(5);
    SetVertSize(30);
    Brush()->SetStyle(Graphics::bsSolid);
    Brush()->SetColor(clBlack);
    Pen()->SetVisible(false);
    Pen()->SetWidth(1);
    Gradient()->SetVisible(true);
    Gradient()->SetDirection(TeCanvas::gdLeftRight);
    Shadow()->SetVisible(true);
    Shadow()->SetColor(clBlack);
    Shadow()->SetBothSizes(5);
}

// Distance and offset are taken over only from another needle. Any other source still goes to the
// base class, which copies what it can.
void TGaugeHand::Assign(TPersistent *Source)
{
    if (auto *h = dynamic_cast<TGaugeHand *>(Source)) {
        distance_ = h->distance_;
        offset_ = h->offset_;
    }
    TGaugeSeriesPointer::Assign(Source);
}

// Tells whether a property differs from its default and needs storing. The 30 and 80 must equal
// the values a new needle starts with, or a value left out on saving would come back as another
// one. Other names are left to the base class.
std::optional<bool> TGaugeHand::PropStored(std::string_view name) const
{
    if (name == "Distance")
        return distance_ != 30;
    if (name == "Offset")
        return offset_ != 80;
    return TGaugeSeriesPointer::PropStored(name);
}

// ---------------------------------------------------------------- dial

TCircularGauge::TCircularGauge(TComponent *AOwner) : TCustomGaugeMinMax(AOwner)
{
    hand_ = std::make_unique<TGaugeHand>(this);
    center_ = std::make_unique<TGaugeSeriesPointer>(this, TeeLinearGauge::gpCenter);
    center_->SetHorizSize(16);
    center_->SetVertSize(16);
    center_->Gradient()->SetVisible(true);
    center_->Pen()->SetVisible(false);
    center_->SetStyle(Series::psCircle);
    center_->Shadow()->SetVisible(true);
    center_->Shadow()->SetBothSizes(2);
    endPoint_ = std::make_unique<TSeriesPointer>(this);
    endPoint_->SetStyle(Series::psCircle);
    endPoint_->Brush()->SetColor(clWhite);
    minorTickDistance_ = 3;
    face_->SetShapeStyle(TeeProcs::fosEllipse);
    // The two bands leave 70 to 80 uncovered, so the plain face shows between them.
    red_->SetStartValue(80);
    red_->SetEndValue(100);
    green_->SetStartValue(0);
    green_->SetEndValue(70);
    frame_->SetCircled(true);
    frame_->SetDefaultCircled(true);
    ApplyRangeColors();
    hand_->Pen()->SetColor(PaletteColor(12));
    hand_->Gradient()->SetStartColor(PaletteColor(15));
    hand_->Gradient()->SetMidColor(PaletteColor(14));
    hand_->Gradient()->SetEndColor(PaletteColor(13));
    // Comes last so that the parts are recorded with the sizes and colours set above.
    RecordGaugeDefaults({ticks_.get(), minorTicks_.get(), hand_.get(), green_.get(), red_.get(), center_.get(),
                         endPoint_.get()});
}

// The axis is released here and not left to a base destructor, where virtual calls would no longer
// reach this class's overrides.
TCircularGauge::~TCircularGauge() { ReleaseScaleAxis(); }

void TCircularGauge::SetTotalAngle(double v)
{
    // Only the stored angle changes here. The start angle and the degrees per unit follow when
    // CalcInnerBounds next runs.
    SetDoubleAndRepaint(totalAngle_, TeeLimits::InRange("TotalAngle", v, 0.0, TeeLimits::MaxGaugeTotalAngle));
}

void TCircularGauge::SetRotationAngle(double v)
{
    SetDoubleAndRepaint(rotationAngle_, TeeLimits::InRange("RotationAngle", v, -TeeLimits::MaxGaugeRotationAngle,
                                                           TeeLimits::MaxGaugeRotationAngle));
}

TChartAxis *TCircularGauge::ScaleAxis() const { return GetHorizAxis(); }

void TCircularGauge::SetParentChart(TCustomAxisPanel *Value)
{
    TCustomGaugeMinMax::SetParentChart(Value);
    center_->SetSeries(this);
    endPoint_->SetSeries(this);
    // A stored chart brings its scale axis as the user left it.
    if (TChartAxis *axis = Value && !IsLoading() ? ScaleAxis() : nullptr) {
        // A scale on a newly attached gauge starts without a title and with a tick every 10 units,
        // so 0 to 100 is marked at 0, 10, 20 and on to 100.
        axis->Title.SetCaption({});
        axis->SetIncrement(10);
    }
}

// With a total angle of 270, no rotation and a scale of 0 to 100, the start is 45 and the step
// 2.7, so 50 gives 45 + 135 = 180, the top of the dial. Values outside the scale aren't clamped
// and simply turn further.
double TCircularGauge::ValueAngle(double v) const { return startAngle_ + (v - minimum_) * step_; }

TPoint TCircularGauge::DialPoint(double Angle, double XRadius, double YRadius) const
{
    const double a = Angle * std::numbers::pi / 180;
    // Sine goes with x and cosine with y because angle 0 points down: at 90 the point is XRadius
    // left of the centre, at the centre's height. Separate radii let the dial be an ellipse.
    return TPoint(cx_ - TeCanvas::Round(XRadius * std::sin(a)), cy_ + TeCanvas::Round(YRadius * std::cos(a)));
}

int TCircularGauge::RadiusPercent(double Percent) const
{
    if (Percent <= 0)
        return 0;
    // Percentages are of the smaller radius less the tick length, so parts sized this way stay
    // inside the ticks. With radii of 100 and 120 and ticks of 10, 50 percent is 45 pixels.
    return TeCanvas::Round(Percent * (std::min(rx_, ry_) - ScaleTickLength()) * 0.01);
}

int TCircularGauge::ScaleTickLength() const
{
    TChartAxis *axis = ScaleAxisOrNull();
    // A hidden or absent axis takes no room, which lets the needle use the full radius.
    return axis && axis->Visible() ? ticks_->VertSize() : 0;
}

void TCircularGauge::CalcCircle()
{
    cx_ = (innerBounds_.Left + innerBounds_.Right) / 2;
    cy_ = (innerBounds_.Top + innerBounds_.Bottom) / 2;
    rx_ = (innerBounds_.Right - innerBounds_.Left) / 2;
    ry_ = (innerBounds_.Bottom - innerBounds_.Top) / 2;
}

void TCircularGauge::CalcGaugeBounds()
{
    TCustomGaugeMinMax::CalcGaugeBounds();
    if (circled_ && ParentChart()) {
        TRect &r = gaugeBounds_;
        // A circled gauge takes the largest square about the same centre: a 300 by 200 area
        // starting at 0, 0 becomes 50 to 250 across and 0 to 200 down.
        const int side = std::min(r.Right - r.Left, r.Bottom - r.Top);
        const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
        r = TRect(x - side / 2, y - side / 2, x + side / 2, y + side / 2);
        Series::FitRectToScreenAspect(ParentChart()->Canvas(), side / 2, r, side / 2);
    }
}

void TCircularGauge::CalcInnerBounds()
{
    TCustomGaugeMinMax::CalcInnerBounds();
    // Half of the unused part of the turn goes before the scale, which centres the gap at the
    // bottom when there is no rotation.
    startAngle_ = (360 - totalAngle_) / 2 + rotationAngle_;
    // An empty range would divide by zero. A step of 0 puts every value at the start angle
    // instead.
    step_ = range_ == 0 ? 0 : totalAngle_ / range_;
    CalcCircle();
}

void TCircularGauge::BeforeDrawPoints()
{
    TCustomGaugeMinMax::BeforeDrawPoints();
    // Worked out again after the base class's preparation, so that the centre and radii fit
    // innerBounds_ as it stands when drawing begins.
    CalcCircle();
}

// Builds the band as one closed polygon, with a point per degree along the outer edge and as many
// back along the inner one, and keeps the outline in bands_. The circle is fitted to the shorter
// side of Within.
void TCircularGauge::DrawBand(TCanvas3D &c, TGaugePointerRange &Range, const TRect &Within)
{
    if (!Range.Visible())
        return;
    const double L = std::min(Within.Right - Within.Left, Within.Bottom - Within.Top);
    const double x = (Within.Left + Within.Right) / 2.0, y = (Within.Top + Within.Bottom) / 2.0;
    const double s = ValueAngle(Range.StartValue());
    const int n = std::abs(TeCanvas::Round(ValueAngle(Range.EndValue()) - s));
    // A band of a degree or less has no area to fill. The upper limit of ten turns keeps an
    // extreme range from producing a huge number of points.
    if (n <= 1 || n > 3600)
        return;
    // Adding 90 moves from dial angles, which start at the bottom, to those of cosine and sine,
    // which start at the right. On the 45 to 315 degree dial, red from 80 to 100 has s = 261 and n
    // = 54, so d runs from 351 to 404 and the polygon has 108 points.
    const int first = TeCanvas::Round(s + 90), last = TeCanvas::Round(s + 90 + n) - 1;
    std::vector<TPoint> points;
    for (int d = first; d <= last; ++d) {
        const double a = d * std::numbers::pi / 180;
        points.emplace_back(TeCanvas::Round(x + L / 2 * std::cos(a)), TeCanvas::Round(y + L / 2 * std::sin(a)));
    }
    // The inner edge is walked backwards so that the outline closes without crossing itself.
    for (int d = last; d >= first; --d) {
        const double a = d * std::numbers::pi / 180;
        // The radius shrinks with the angle, so the inner edge is a spiral and the band thickens
        // clockwise. With L = 200 and VertSize 5, it is about 92 at d = 90 and 73 at d = 360,
        // against an outer radius of 100.
        const double r = L / 2 * std::exp(-Range.VertSize() * 0.01 * a);
        points.emplace_back(TeCanvas::Round(x + r * std::cos(a)), TeCanvas::Round(y + r * std::sin(a)));
    }
    bands_.push_back(points);
    c.AssignPen(*Range.Pen());
    c.AssignBrush(*Range.Brush(), Range.Brush()->Color());
    if (Range.Gradient()->Visible()) {
        TeeLinearGauge::TDrawnGradient along(*Range.Gradient());
        along.SetAngle(TeCanvas::Round(s - 90));
        Range.Gradient()->DrawPolygon(c, points);
    } else {
        c.Polygon(points.data(), int(points.size()) - 1);
    }
}

void TCircularGauge::DrawFace()
{
    TCustomGaugeMinMax::DrawFace();
    // The outlines belong to one drawing, so they are dropped before the bands are added again.
    bands_.clear();
    TCanvas3D &c = ParentChart()->Canvas();
    // The bands move in by a quarter of the smaller radius, plus room for the labels: one line
    // height when these turn with the dial, otherwise the width of the maximum's text.
    int shrink = TeCanvas::Round(std::min(rx_, ry_) / 4.0);
    if (TChartAxis *axis = ScaleAxisOrNull(); axis && axis->Labels()) {
        c.AssignFont(axis->LabelsFont);
        shrink += rotateLabels_ ? c.LineHeight() : c.TextWidth(SysUtils::FormatFloat(ValueFormat(), maximum_));
    }
    const TRect within(innerBounds_.Left + shrink, innerBounds_.Top + shrink, innerBounds_.Right - shrink,
                       innerBounds_.Bottom - shrink);
    // Green is drawn second and so covers red where the two overlap.
    DrawBand(c, *red_, within);
    DrawBand(c, *green_, within);
}

void TCircularGauge::DrawScale()
{
    labels_.clear();
    TChartAxis *axis = ScaleAxisOrNull();
    if (!axis || !axis->Visible())
        return;
    TCustomAxisPanel *chart = ParentChart();
    TCanvas3D &c = chart->Canvas();
    // These radii, and not rx_ and ry_, carry the ticks and labels, since the arc below may push
    // them inwards.
    double px = rx_, py = ry_;
    if (axis->Axis.Visible()) {
        c.AssignPen(axis->Axis);
        c.Brush().SetStyle(Graphics::bsClear);
        // The arc is given angles counted from the right, hence the 90 degrees taken off.
        c.ArcByAngles(innerBounds_.Left, innerBounds_.Top, innerBounds_.Right, innerBounds_.Bottom,
                      startAngle_ - 90, startAngle_ - 90 + totalAngle_);
        // Ticks begin just inside the arc's line: a pen 3 wide moves them in by 3 / 2 + 1 = 2
        // pixels.
        const int d = axis->Axis.Width() / 2 + 1;
        px -= d;
        py -= d;
    }
    const double inc = axis->Increment();
    if (axis->Title.Visible() && !axis->Title.Caption().empty()) {
        c.AssignFont(*axis->Title.Font());
        c.SetBackgroundMode(cbmTransparent);
        const std::string &t = axis->Title.Caption();
        // The middle of the title lies px / 2.5 left of the chart's centre. With px = 100 and a
        // text 30 wide, it runs from 55 to 25 pixels left of it.
        c.TextOut((chart->ChartRect.Left + chart->ChartRect.Right) / 2 - TeCanvas::Round(px / 2.5 + c.TextWidth(t) * 0.5),
                  (gaugeBounds_.Top + gaugeBounds_.Bottom) / 2 - TeCanvas::Round(c.LineHeight() * 0.5), t);
    }
    const double R = range_;
    const int steps = TeeGauges::ScaleSteps(R, inc);
    // A negative step count means the scale can't be divided by this increment. The arc and title
    // are still drawn, but no ticks or labels.
    const bool ranged = steps >= 0;
    // The ticks are drawn by the gauge's own tick and minor-tick settings; the axis keeps
    // its lengths and pens as the user set them.
    if (ticks_->Pen()->Visible() || axis->Labels()) {
        c.AssignFont(axis->LabelsFont);
        const int T = ScaleTickLength();
        const double ix = px - T, iy = py - T;
        const int f = c.LineHeight();
        int index = 0;
        if (ranged)
            for (int k = 0; k <= steps; ++k) {
                // Each value is worked out from the minimum, so rounding errors don't add up along
                // the scale.
                const double v = minimum_ + k * inc;
                const double th = ValueAngle(v);
                if (ticks_->Pen()->Visible()) {
                    const double h = ticks_->HorizSize();
                    const TPoint outer = DialPoint(th, px, py);
                    if (ticks_->GaugeStyle() == TeeLinearGauge::gpTick) {
                        // The tick is a wedge, twice as wide at the rim as at its inner end. With
                        // HorizSize 5 it spans 2 degrees outside and 1 degree inside.
                        const TPoint corners[4] = {DialPoint(th - 0.1 * h, ix, iy), DialPoint(th - 0.2 * h, px, py),
                                                   DialPoint(th + 0.2 * h, px, py), DialPoint(th + 0.1 * h, ix, iy)};
                        c.AssignPen(*ticks_->Pen());
                        c.AssignBrush(*ticks_->Brush(), ticks_->FillColor());
                        c.Polygon(corners, 3);
                    } else {
                        ticks_->PrepareCanvas(c, ticks_->FillColor());
                        ticks_->DrawAt(outer.X, outer.Y);
                    }
                }
                if (axis->Labels()) {
                    std::string text = SysUtils::FormatFloat(ValueFormat(), v);
                    if (chart->OnGetAxisLabel)
                        chart->OnGetAxisLabel(axis, nullptr, index, text);
                    // An empty text draws nothing and doesn't advance index, so the handler's
                    // index counts the labels drawn and not the ticks. If the second label is
                    // dropped, the third tick is also offered with index 1.
                    if (!text.empty()) {
                        c.AssignFont(axis->LabelsFont);
                        c.SetBackgroundMode(cbmTransparent);
                        const int w = c.TextWidth(text);
                        TPoint at;
                        if (rotateLabels_) {
                            const TPoint outer = DialPoint(th, px, py);
                            const double a = circled_ ? rx_ : std::hypot(outer.X - cx_, outer.Y - cy_);
                            // The law of cosines gives the angle that a chord as long as the text
                            // spans at radius a. For a = 100 and w = 100 the cosine is 0.5, so 60
                            // degrees, and g is half of that, 30. Starting the text g degrees
                            // early centres it on its tick. The clamp keeps acos defined for a
                            // text longer than the diameter.
                            const double cosg = a > 0 ? std::clamp((2 * a * a - double(w) * w) / (2 * a * a), -1.0, 1.0) : 1;
                            const double g = std::acos(cosg) * 180 / std::numbers::pi / 2;
                            at = labelsInside_ ? DialPoint(th - g, ix - f / 4.0, iy - f / 4.0)
                                               : DialPoint(th - g, px + f, py + f);
                            // A label at the top, where th is 180, is upright, and the others turn
                            // with the dial.
                            c.RotatedTextOut(at.X, at.Y, text, 180 - th);
                        } else {
                            if (labelsInside_) {
                                at = DialPoint(th, ix - f / 2.0, iy - f / 2.0);
                                // Labels rise more the further they are from the top: with a line
                                // height of 16, one at 90 degrees goes up 8 pixels and one at 180
                                // stays put.
                                at.Y -= TeCanvas::Round(std::fabs(th - 180) / 180 * f);
                            } else {
                                at = DialPoint(th, px + f, py + f);
                            }
                            // Decides how much of the text lies left of its point: none at the
                            // dial's left (th = 90), half at the top (180), all of it at the right
                            // (270). Past that the share falls again: 315 gives 225, folded to
                            // 135, or three quarters.
                            double e = th - 90;
                            if (e > 180)
                                e = 360 - e;
                            e = std::fabs(e);
                            at.X -= TeCanvas::Round(e / 180 * w);
                            c.TextOut(at.X, at.Y, text);
                        }
                        labels_.push_back({v, text, at});
                        ++index;
                    }
                }
            }
    }
    if (ranged && minorTicks_->Pen()->Visible() && axis->MinorTickCount() > 0) {
        const int count = axis->MinorTickCount();
        // The minor ticks split a step into count + 1 parts: an increment of 10 with 4 of them
        // puts them at 2, 4, 6 and 8.
        const double step = inc / (count + 1);
        minorTicks_->PrepareCanvas(c, minorTicks_->FillColor());
        // Runs to one less than the major ticks do, as no interval follows the last of them.
        for (int k = 0; k < steps; ++k)
            for (int i = 1; i <= count; ++i) {
                const TPoint p = DialPoint(ValueAngle(minimum_ + k * inc + i * step), px - minorTickDistance_, py - minorTickDistance_);
                minorTicks_->DrawShape(c, false, p.X, p.Y, minorTicks_->HorizSize(), minorTicks_->VertSize(),
                                       minorTicks_->FillColor(), Series::psCircle);
            }
    }
}

void TCircularGauge::DrawHand()
{
    TCanvas3D &c = ParentChart()->Canvas();
    const double th = ValueAngle(Value());
    const double phi = th * std::numbers::pi / 180;
    // Added in a wider type: a needle of any stored length ends at the edge of the
    // coordinates rather than wrapping round to the other side.
    const auto toScreen = [&](double a, double b) {
        const auto saturated = [](std::int64_t v) { return int(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); };
        return TPoint(saturated(std::int64_t(cx_) - TeCanvas::Round(a * std::cos(phi) + b * std::sin(phi))),
                      saturated(std::int64_t(cy_) + TeCanvas::Round(-a * std::sin(phi) + b * std::cos(phi))));
    };
    TGaugeHand *hand = CircularHand();
    if (hand->Visible()) {
        // The needle's length follows the dial's size: worked out for each drawing, apart
        // from the hand's stored size.
        needleLength_ = std::max(1, RadiusPercent(100.0 - hand->Distance()));
        // The needle is a bar from t behind the centre to its point at L, with its sides drawn in
        // by 2 for the last 2 pixels. L is what Distance leaves of the radius: a distance of 30 on
        // a usable radius of 100 gives 70, and it never falls below 1.
        const double w = hand->HorizSize(), L = needleLength_, t = RadiusPercent(hand->Offset());
        const double corners[5][2] = {{-w, -t}, {w, -t}, {w - 2, L - 2}, {0, L}, {-w + 2, L - 2}};
        if (hand->Shadow()->Visible()) {
            TPoint shadow[5];
            // The shift is added before the turn, so the shadow's offset rotates with the needle.
            for (int i = 0; i < 5; ++i)
                shadow[i] = toScreen(corners[i][0] + hand->Shadow()->HorizSize(),
                                     corners[i][1] + hand->Shadow()->VertSize());
            hand->Shadow()->DrawPolygonShadow(c, shadow, 4);
        }
        for (int i = 0; i < 5; ++i)
            needle_[std::size_t(i)] = toScreen(corners[i][0], corners[i][1]);
        c.AssignPen(*hand->Pen());
        c.AssignBrush(*hand->Brush(), hand->FillColor());
        if (hand->Gradient()->Visible()) {
            hand->Gradient()->DrawPolygon(c, TPointArray(needle_.begin(), needle_.end()));
            // The gradient has already filled the needle, so the brush is cleared and the polygon
            // below adds only the outline.
            c.Brush().SetStyle(Graphics::bsClear);
        }
        c.Polygon(needle_.data(), 4);
    }
    if (endPoint_->Visible()) {
        // The end point lies in the needle's direction at 95 percent of the radius, whatever the
        // needle's length.
        const TPoint p = toScreen(0, RadiusPercent(95));
        endPoint_->PrepareCanvas(c, endPoint_->FillColor());
        endPoint_->DrawAt(p.X, p.Y);
    }
    // The centre is drawn last so that it covers the needle where they meet.
    if (center_->Visible()) {
        TeeLinearGauge::TDrawnGradient turned(*center_->Gradient());
        // the same direction within a turn: a value far beyond the scale has an angle no
        // integer holds
        turned.SetAngle(TeCanvas::Round(std::fmod(th, 360.0)) + 90);
        center_->PrepareCanvas(c, center_->FillColor());
        center_->DrawAt((ParentChart()->ChartRect.Left + ParentChart()->ChartRect.Right) / 2,
                        (gaugeBounds_.Top + gaugeBounds_.Bottom) / 2);
    }
}

void TCircularGauge::CopyFrom(TCustomChartElement *Source)
{
    // These settings exist only on a circular gauge. From another kind of series, only what the
    // base class copies is taken over.
    if (auto *g = dynamic_cast<TCircularGauge *>(Source)) {
        center_->Assign(g->center_.get());
        circled_ = g->circled_;
        endPoint_->Assign(g->endPoint_.get());
        labelsInside_ = g->labelsInside_;
        rotateLabels_ = g->rotateLabels_;
        rotationAngle_ = g->rotationAngle_;
        totalAngle_ = g->totalAngle_;
    }
    TCustomGaugeMinMax::CopyFrom(Source);
    frame_->SetDefaultCircled(true);
}

void TCircularGauge::SetupGalleryPreview(bool Enabled)
{
    TCustomGaugeMinMax::SetupGalleryPreview(Enabled);
    // Hiding the axis also brings ScaleTickLength to 0, so the small picture uses the whole
    // radius.
    if (TChartAxis *axis = ScaleAxisOrNull())
        axis->SetVisible(false);
    center_->SetHorizSize(3);
    center_->SetVertSize(3);
    CircularHand()->SetHorizSize(2);
    CircularHand()->SetDistance(100);
    red_->SetVertSize(5);
    SetValue(72);
}

namespace TeeCircularGauge {

namespace {
// Bound as references, so the addresses passed on below are those of the text table's own entries
// and not of copies.
std::string &msgCircular = TeeProTexts::Text(230), &msgPageGauges = TeeProTexts::Text(126);
} // namespace

void Register()
{
    // The static's initialiser runs once, so repeated calls don't register the series class again.
    static const bool done = [] {
        TeeLinearGauge::Register();
        TeeCircularGaugeEdit::Register();
        Chart::RegisterSeriesClass(TeeClassOf<TCircularGauge>(), &msgCircular, &msgPageGauges, 1);
        return true;
    }();
    (void)done;
}

} // namespace TeeCircularGauge
