// Polar, radar and polar bar series: placing points by angle and radius, the star
// polygon between them, the rings, spokes and angle labels of the polar grid.
#include "chart/series/TeePolar.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/series/TeePolarEdit.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeConst.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <limits>
#include <numbers>
#include <utility>

namespace {

constexpr double DegToRad = std::numbers::pi / 180;

// The finest step drawn is a tenth of a degree, 360 / 3600; below that DrawnAngleIncrement falls
// back to 10 degrees.
constexpr double MaxSpokes = 3600;

// A pixel offset from the centre; values far beyond the axis stay far off the
// picture without overflowing the coordinates.
int Offset(double v) { return TeCanvas::Round(std::clamp(v, -1e8, 1e8)); }

// Axes scaled to the circle are drawn from the centre outwards; these keep an axis'
// pixel span and flags for the moment.
struct AxisSpanSaver {
    TChartAxis *axis;
    int start, end;
    bool inverted;
    explicit AxisSpanSaver(TChartAxis *a) : axis(a), start(a->IStartPos()), end(a->IEndPos()), inverted(a->Inverted()) {}
    AxisSpanSaver(const AxisSpanSaver &) = delete;
    // Restores on every way out of the scope, but only the span and the inversion; drawAxis in
    // DrawPolarGrid puts the grid's visibility and the logarithmic flag back itself.
    ~AxisSpanSaver()
    {
        axis->StoreInverted(inverted);
        axis->SetSize(start, end);
    }
};

} // namespace

// ---------------------------------------------------------------------------------
// TCustomPolarSeries

TCustomPolarSeries::TCustomPolarSeries(TComponent *AOwner) : TCircledSeries(AOwner)
{
    auto changed = [this](TObject *o) { AttributeChanged(o); };
    labelsFont_ = std::make_unique<TTeeFont>(changed);
    circlePen_ = std::make_unique<TChartPen>(changed);
    pointer_ = std::make_unique<TSeriesPointer>(this);
    YValues()->SetName("Radius");
    // A clear brush matters beyond painting: FillTriangle then draws nothing, PointIndexAt ignores
    // the inside of the triangles, and SetSeriesColor passes its colour on to the pen.
    Brush.SetStyle(Graphics::bsClear);
    // lines take the points' colours until a colour is chosen
    Pen.SetColor(clDefault);
    Brush.RecordDefaults();
    Pen.RecordDefaults();
}

TCustomPolarSeries::~TCustomPolarSeries() = default;

// Reports the increment as the axis holds it, with 10 in place of 0. Drawing code uses
// DrawnAngleIncrement instead, which also refuses steps that are too fine. A series with no
// horizontal axis of its own works with the chart's bottom axis.
double TCustomPolarSeries::AngleIncrement() const
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return 10;
    const TChartAxis *a = GetHorizAxis() ? GetHorizAxis() : chart->BottomAxis();
    return a->Increment() == 0 ? 10 : a->Increment();
}

namespace {
// An increment read from a stored chart, kept for its axis; refused as the axis refuses it.
void KeepIncrement(std::optional<double> &Kept, double v)
{
    if (v < 0)
        throw AxisException(TeeConst::TeeMsg_AxisIncrementNeg);
    Kept = v;
}
} // namespace

void TCustomPolarSeries::SetAngleIncrement(double v)
{
    // While loading, the value waits in an optional and no axis is touched; Loaded hands it on.
    // The optional keeps a stored 0 apart from nothing stored.
    if (IsLoading()) {
        KeepIncrement(storedAngleIncrement_, v);
        return;
    }
    // The axis is the only lasting place for the value, so without a chart it is dropped.
    if (TCustomAxisPanel *chart = ParentChart())
        (GetHorizAxis() ? GetHorizAxis() : chart->BottomAxis())->SetIncrement(v);
}

double TCustomPolarSeries::DrawnAngleIncrement() const
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return 10;
    // A step of 0.05 would mean 7200 spokes and gives 10 instead, as do zero, negative and NaN
    // steps; 45 is used as it stands.
    const double step = (GetHorizAxis() ? GetHorizAxis() : chart->BottomAxis())->Increment();
    // a stored increment too fine to draw gives the default spokes instead of millions
    // of lines
    return step > 0 && 360 / step <= MaxSpokes ? step : 10;
}

double TCustomPolarSeries::RadiusIncrement() const
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return 0;
    return (GetVertAxis() ? GetVertAxis() : chart->LeftAxis())->Increment();
}

void TCustomPolarSeries::SetRadiusIncrement(double v)
{
    if (IsLoading()) {
        KeepIncrement(storedRadiusIncrement_, v);
        return;
    }
    if (TCustomAxisPanel *chart = ParentChart())
        (GetVertAxis() ? GetVertAxis() : chart->LeftAxis())->SetIncrement(v);
}

void TCustomPolarSeries::Loaded()
{
    // The base call comes first: the setters below ask IsLoading, and while that is still true
    // they would only put the value back into its optional. The exchange empties each optional, so
    // a value is applied once.
    TCircledSeries::Loaded();
    if (const std::optional<double> v = std::exchange(storedAngleIncrement_, std::nullopt))
        SetAngleIncrement(*v);
    if (const std::optional<double> v = std::exchange(storedRadiusIncrement_, std::nullopt))
        SetRadiusIncrement(*v);
}

void TCustomPolarSeries::SetClockWiseLabels(bool v)
{
    clockWise_ = v;
    // a stored chart keeps its angles as they were written
    if (IsLoading() || !StoresAngles())
        return;
    // Mirrors the angles to suit labels that count the other way: a point at 30 moves to 330, the
    // place where CircleLabelText writes 30 for clockwise labels.
    for (int i = 0; i < Count(); ++i)
        XValues()->SetValueAt(i, 360 - XValues()->Value(i));
    RepaintChart();
}

void TCustomPolarSeries::SetTreatNulls(TTreatNullsStyle v)
{
    if (treatNulls_ != v) {
        treatNulls_ = v;
        RepaintChart();
    }
}

void TCustomPolarSeries::SetSeriesColor(TColor v)
{
    TCircledSeries::SetSeriesColor(v);
    // With nothing filled, the line is what shows the series' colour. The pen then no longer holds
    // clDefault, so SelectLinePen stops taking the colours of single points.
    if (Brush.Style() == Graphics::bsClear)
        Pen.SetColor(v);
}

void TCustomPolarSeries::SetParentChart(TCustomAxisPanel *Value)
{
    TCircledSeries::SetParentChart(Value);
    pointer_->SetSeries(this);
}

bool TCustomPolarSeries::HasPosition(int Index) const
{
    return std::isfinite(PointAngleDegrees(Index)) && std::isfinite(YValueAt(Index));
}

// Converts a value to its distance from the centre, where R is the rim's radius in pixels. On a
// linear axis from 0 to 200 with R = 100, the value 50 lies at 25, or at 75 when the axis is
// inverted. Values before the start of the axis collapse to the centre; values past its end are
// not cut off and land outside the rim. The tests for an empty span guard the divisions.
double TCustomPolarSeries::RadiusPixels(double Value, double R) const
{
    const TChartAxis *a = GetVertAxis();
    if (!a && ParentChart())
        a = ParentChart()->LeftAxis();
    if (!a)
        return 0;
    const double mn = a->Minimum(), mx = a->Maximum(), span = mx - mn;
    const double d = a->Inverted() ? mx - Value : Value - mn;
    if (span == 0 || d < 0 || (a->Logarithmic() && d <= 0))
        return 0;
    if (!a->Logarithmic())
        return d * R / span;
    if (Value <= 0)
        return 0;
    const double l1 = mn > 0 ? std::log(mn) : 0, l2 = std::log(mx);
    if (l2 == l1)
        return 0;
    // Equal ratios take equal distances: on an axis from 1 to 1000 with R = 90, the value 10 lies
    // at 30 and 100 at 60.
    const double k = R / (l2 - l1);
    return TeCanvas::Round(a->Inverted() ? k * (l2 - std::log(Value)) : k * (std::log(Value) - l1));
}

TPoint TCustomPolarSeries::PolarPosition(double Value, double AngleDegrees) const
{
    // This must precede Offset, whose clamp bounds huge and infinite values but lets a NaN through
    // to the rounding.
    if (!std::isfinite(Value) || !std::isfinite(AngleDegrees))
        return TPoint(xCenter_, yCenter_);
    const double t = rotationRadians_ + AngleDegrees * DegToRad;
    const double rx = RadiusPixels(Value, xRadius_), ry = RadiusPixels(Value, yRadius_);
    // Pixel rows grow downwards, so the sine is subtracted and angles run anticlockwise. With the
    // centre at (100, 100), both radii 50 and no rotation, a value at the rim and at 90 degrees
    // lands on (100, 50). The two radii are scaled apart, as the circle may be an ellipse.
    return TPoint(xCenter_ + Offset(std::cos(t) * rx), yCenter_ - Offset(std::sin(t) * ry));
}

TPoint TCustomPolarSeries::PointPixelPosition(int Index) const
{
    return PolarPosition(YValueAt(Index), PointAngleDegrees(Index));
}

TColor TCustomPolarSeries::FillColor(int Index) const
{
    if (Index < 0)
        return SeriesColor();
    const TColor c = PointColor(Index);
    // Under tnIgnore a null point is drawn like the others, so its clNone is replaced by a colour
    // that can be seen; under the other styles clNone is returned as it is.
    if (c == clNone && treatNulls_ == Series::tnIgnore) {
        if (ColorEachPoint() && ParentChart())
            return ParentChart()->PaletteColor(Index);
        return SeriesColor();
    }
    return c;
}

bool TCustomPolarSeries::DrawsAsNull(int Index) const
{
    // The line, the pointers and the search for the first drawn point share this test, so they
    // agree on which points exist. A point without a place counts as null under every style, a
    // null point only when the style is not tnIgnore.
    return !HasPosition(Index) || (IsNullPoint(Index) && treatNulls_ != Series::tnIgnore);
}

// Series of one class share a circle, so its background and grid are drawn once: the first active
// series draws what lies behind the points, and the last, found by IsLastOfKind, a grid that lies
// in front. Classes are compared exactly, so a polar and a radar series in one chart each draw
// their own.
bool TCustomPolarSeries::IsFirstOfKind() const
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return true;
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        TChartSeries *s = chart->SeriesAt(i);
        if (s->Active() && s->ClassType() == ClassType())
            return s == this;
    }
    return true;
}

bool TCustomPolarSeries::IsLastOfKind() const
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return true;
    for (int i = chart->SeriesCount() - 1; i >= 0; --i) {
        TChartSeries *s = chart->SeriesAt(i);
        if (s->Active() && s->ClassType() == ClassType())
            return s == this;
    }
    return true;
}

void TCustomPolarSeries::BeforeDrawPoints()
{
    TCircledSeries::BeforeDrawPoints();
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || !IsFirstOfKind())
        return;
    if (circleLabels_ && !labelsInside_) {
        // room for the angle labels around the circle
        TCanvas3D &c = chart->Canvas();
        c.AssignFont(*labelsFont_);
        const int h = c.LineHeight() + 2, w = c.TextWidth("360");
        // The chart area is narrowed only while CalcCircle runs and then put back for everything
        // else that uses it. With a line height of 14 and "360" 20 pixels wide, an area of 300 by
        // 200 leaves 260 by 168 for the circle.
        const TRect saved = chart->ChartRect;
        chart->ChartRect = TRect(saved.Left + w, saved.Top + h, saved.Right - w, saved.Bottom - h);
        CalcCircle();
        chart->ChartRect = saved;
    }
    // The background goes before the grid, as its fill would cover the lines.
    DrawCircleBackground();
    if (GridBehind())
        DrawPolarGrid();
}

bool TCustomPolarSeries::GridBehind() const
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return true;
    // seen from behind in a tilted view, what stood behind the points comes in front
    const bool turned = chart->View3D() && !chart->View3DOptions()->Orthogonal() && chart->IsBackFacing(chart->Width3D);
    // The two conditions cancel out: axes set behind are drawn in front when the view is turned,
    // and axes set in front are then drawn behind.
    return chart->AxisBehind() != turned;
}

void TCustomPolarSeries::AfterDrawPoints()
{
    TCustomAxisPanel *chart = ParentChart();
    if (chart && !GridBehind() && IsLastOfKind())
        DrawPolarGrid();
    TCircledSeries::AfterDrawPoints();
}

// Builds the circle from the bottom up: picture, gradient, then the ring with its fill and
// outline. Picture and gradient are left out in a tilted view. The brush chosen at the start is
// meant for the closing DrawRing call, so the steps between must hand it on intact or clear it on
// purpose.
void TCustomPolarSeries::DrawCircleBackground()
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    TCanvas3D &c = chart->Canvas();
    if (HasCircleBackColor()) {
        c.Brush().SetStyle(Graphics::bsSolid);
        c.Brush().SetColor(EffectiveCircleBackColor());
    } else
        c.Brush().SetStyle(Graphics::bsClear);
    const bool flat = !chart->View3D() || chart->View3DOptions()->Orthogonal();
    if (flat && chart->BackImageInside()) {
        // the chart's picture shows through the circle only
        const TColor color = c.Brush().Color();
        const TBrushStyle style = c.Brush().Style();
        TRect r(circleRect_.Left - 1, circleRect_.Top - 1, circleRect_.Right + 1, circleRect_.Bottom + 1);
        if (chart->View3D())
            r = c.ProjectRect(r, EndZ);
        c.ClipEllipse(r);
        chart->DrawBackImage(chart->ChartRect, EndZ);
        c.RemoveClip();
        c.Brush().SetColor(color);
        c.Brush().SetStyle(style);
    }
    if (gradient_->Visible() && flat) {
        if (sides_ > 0) {
            // the gradient fills the polygon the rings are drawn as
            TPointArray poly;
            const double step = DrawnAngleIncrement() * DegToRad;
            for (int k = 0; k < sides_; ++k)
                poly.push_back(PointOnCircle(k * step, xRadius_, yRadius_));
            TPointArray projected = c.ProjectPointsAtZ(poly.data(), int(poly.size()) - 1, EndZ);
            c.ClipPolygon(projected.data(), int(projected.size()) - 1, int(projected.size()));
            gradient_->Draw(c, circleRect_);
            c.RemoveClip();
        } else {
            const TColor color = c.Brush().Color();
            const TBrushStyle style = c.Brush().Style();
            TCircledSeries::DrawCircleBackground();
            c.Brush().SetColor(color);
            c.Brush().SetStyle(style);
        }
        // the ring's fill would hide the gradient
        c.Brush().SetStyle(Graphics::bsClear);
    }
    c.AssignPen(*circlePen_);
    // The ring is drawn even with an invisible pen, because the same call fills the circle with
    // its back colour.
    if (!circlePen_->Visible())
        c.Pen().SetStyle(Graphics::psClear);
    DrawRing(circleWidth_ / 2, circleHeight_ / 2, EndZ);
}

// Draws an ellipse when sides_ is 0, else a polygon whose corners lie DrawnAngleIncrement apart.
// Grid rings and the circle's outline both come through here, so they have the same shape.
void TCustomPolarSeries::DrawRing(int XRadius, int YRadius, int Z)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    TCanvas3D &c = chart->Canvas();
    if (sides_ <= 0) {
        c.EllipseAtZ(xCenter_ - XRadius, yCenter_ - YRadius, xCenter_ + XRadius, yCenter_ + YRadius, Z);
        return;
    }
    const double s = DrawnAngleIncrement() * DegToRad;
    const bool fill = c.Brush().Style() != Graphics::bsClear;
    const TPoint centre(xCenter_, yCenter_);
    TPoint last = PointOnCircle(0, XRadius, YRadius);
    c.MoveTo3D(last.X, last.Y, Z);
    // The last step closes the polygon: with 5 sides of 72 degrees, k = 5 stands at 360, back on
    // the first corner.
    for (int k = 0; k <= sides_; ++k) {
        const TPoint p = PointOnCircle(k * s, XRadius, YRadius);
        if (fill) {
            const TPenStyle saved = c.Pen().Style();
            // The fill is made of triangles to the centre; without a clear pen their inner edges
            // would show as spokes. The pen position is set again afterwards, so that the outline
            // continues from the last corner.
            c.Pen().SetStyle(Graphics::psClear);
            c.TriangleAtZ(last, p, centre, Z);
            c.Pen().SetStyle(saved);
            c.MoveTo3D(last.X, last.Y, Z);
        }
        c.LineTo3D(p.X, p.Y, Z);
        last = p;
    }
}

std::string TCustomPolarSeries::CircleLabelText(int LabelIndex, double Angle)
{
    (void)LabelIndex;
    // Clockwise labels count down: the spoke at 30 reads 330. The one at 0 would read 360 and is
    // turned back to 0.
    double v = clockWise_ ? 360 - Angle : Angle;
    if (v == 360)
        v = 0;
    return SysUtils::FloatToStr(v) + TeeConst::TeeMsg_Degree;
}

void TCustomPolarSeries::DrawAngleLabel(int LabelIndex, double Angle)
{
    TCustomAxisPanel *chart = ParentChart();
    TCanvas3D &c = chart->Canvas();
    if (Angle >= 360)
        Angle -= 360;
    std::string text = CircleLabelText(LabelIndex, Angle);
    if (OnGetCircleLabel)
        OnGetCircleLabel(this, LabelIndex, text, Angle);
    if (text.empty())
        return;
    c.AssignFont(*labelsFont_);
    const int h = c.LineHeight();
    double rx = xRadius_, ry = yRadius_;
    int margin = labelsMargin_;
    if (labelsInside_) {
        rx -= c.TextWidth("   ");
        ry -= h;
        margin = -labelsMargin_;
    }
    // The margin is a percentage of the radius. With a margin of 10, a radius of 200 puts the
    // labels at 220; inside, a radius already reduced to 188 by the width of the text becomes 169.
    rx += TeCanvas::Round(rx * margin / 100.0);
    ry += TeCanvas::Round(ry * margin / 100.0);
    TPoint p = PointOnCircle(Angle * DegToRad, rx, ry);
    // Angle is what the label says, g the direction in which it is drawn: 300 with a rotation of
    // 90 gives 390, wrapped to 30.
    double g = Angle + rotation_;
    if (g >= 360)
        g -= 360;
    if (labelsRotated_) {
        // Rotated text runs along its spoke. In the left half it would stand on its head, so it is
        // turned by another 180 degrees and right-aligned to end at its anchor. The shift by half
        // a line, at right angles to the text, centres it on the spoke: at g = 0 it moves up by h
        // / 2.
        const int l = (g <= 90 || g >= 270) ? -1 : 1;
        p.X += l * TeCanvas::Round(std::sin(g * DegToRad) * h / 2.0);
        p.Y += l * TeCanvas::Round(std::cos(g * DegToRad) * h / 2.0);
        if (g <= 90 || g >= 270) {
            c.SetTextAlign(GDI::TA_LEFT);
            c.RotatedTextOut3D(p.X, p.Y, StartZ, text, g);
        } else {
            c.SetTextAlign(GDI::TA_RIGHT);
            c.RotatedTextOut3D(p.X, p.Y, StartZ, text, g + 180);
        }
        return;
    }
    TeePolar::DrawLevelLabel(c, p, g, labelsInside_, text, StartZ);
}

void TCustomPolarSeries::DrawPolarGrid()
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    TCanvas3D &c = chart->Canvas();
    TChartAxis *horiz = GetHorizAxis() ? GetHorizAxis() : chart->BottomAxis();
    TChartAxis *vert = GetVertAxis() ? GetVertAxis() : chart->LeftAxis();
    chart->FireBeforeDrawAxes();
    // spokes and angle labels
    if (horiz->Grid.Visible() || circleLabels_) {
        const double step = DrawnAngleIncrement();
        c.AssignPen(horiz->Grid);
        if (horiz->Grid.Color() == clDefault)
            c.Pen().SetColor(0x808080);
        c.Brush().SetStyle(Graphics::bsClear);
        c.SetBackgroundMode(cbmTransparent);
        int label = 0;
        // Spokes closer than a pixel at the rim end on the same pixel: the same line again
        // changes nothing a copying pen draws, and only fills the picture file.
        std::optional<TPoint> lastSpoke;
        // The small margin absorbs rounding in the repeated addition; a sum just short of 360
        // would otherwise draw the first spoke and its label a second time. A step of 90 gives 0,
        // 90, 180 and 270.
        for (double a = 0; a < 360 - 1e-12; a += step, ++label) {
            if (circleLabels_)
                DrawAngleLabel(label, a);
            if (horiz->Grid.Visible()) {
                // The pen is chosen anew for each spoke, since the label drawn just before may
                // have changed the canvas.
                c.AssignPen(horiz->Grid);
                if (horiz->Grid.Color() == clDefault)
                    c.Pen().SetColor(0x808080);
                const TPoint p = PointOnCircle(a * DegToRad, xRadius_, yRadius_);
                if (lastSpoke && *lastSpoke == p && c.Pen().Mode() == Graphics::pmCopy)
                    continue;
                c.MoveTo3D(xCenter_, yCenter_, StartZ);
                c.LineTo3D(p.X, p.Y, StartZ);
                lastSpoke = p;
            }
        }
    }
    // rings at the radius labels
    if (vert->Grid.Visible()) {
        const double inc = vert->ComputeLabelStep();
        const double mx = vert->Maximum(), mn = vert->Minimum();
        // Bounds the loops below to fewer than 10000 steps, and keeps the increment large enough
        // against the maximum for each subtraction to change v. A scale outside these limits gets
        // no rings, and so does one with a NaN, for which the comparisons fail.
        if (inc > 0 && std::fabs(mx / inc) < 2147483647.0 && std::fabs((mx - mn) / inc) < 10000) {
            c.AssignPen(vert->Grid);
            if (vert->Grid.Color() == clDefault)
                c.Pen().SetColor(0x808080);
            c.Brush().SetStyle(Graphics::bsClear);
            const auto ring = [&](double v) {
                const double f = mx == mn ? 0 : (v - mn) / (mx - mn);
                DrawRing(TeCanvas::Round(xRadius_ * f), TeCanvas::Round(f * yRadius_), StartZ);
            };
            // Rings start from a multiple of the increment when the axis rounds its first label: a
            // maximum of 95 with steps of 20 starts at 80.
            double v = vert->RoundFirstLabel() ? std::trunc(mx / inc) * inc : mx;
            if (vert->LabelsOnAxis()) {
                // Truncation goes towards zero, so a negative maximum can start too high: -95
                // gives -80, which this loop lowers to -100. With LabelsOnAxis, rings on the
                // maximum and minimum themselves are drawn; the other branch leaves both out.
                while (v > mx)
                    v -= inc;
                for (; v >= mn; v -= inc)
                    ring(v);
            } else {
                while (v >= mx)
                    v -= inc;
                for (; v > mn; v -= inc)
                    ring(v);
            }
        }
    }
    // the radius axes, from the centre outwards
    if (!chart->AxisVisible())
        return;
    // Draws an axis as a radius, lending it the scale, logarithmic flag and inversion of the
    // vertical axis for the moment. Its own grid is switched off, as the rings and spokes above
    // take its place. forceInverted serves the left and top axes, which lie below and to the left
    // of the centre: inversion puts their minimum at the centre.
    const auto drawAxis = [&](TChartAxis *a, int from, int to, int pos, bool forceInverted) {
        if (!a->Visible())
            return;
        AxisSpanSaver saver(a);
        const bool logarithmic = a->Logarithmic();
        const bool gridVisible = a->Grid.Visible();
        a->SetLogarithmic(vert->Logarithmic());
        a->Grid.SetVisible(false);
        if (forceInverted)
            a->StoreInverted(true);
        else if (a != vert)
            a->StoreInverted(vert->Inverted());
        a->SetSize(from, to);
        a->DrawWithScale(vert->Increment(), vert->Maximum(), vert->Minimum(), pos + a->TickLength() + 2, pos, pos);
        a->Grid.SetVisible(gridVisible);
        a->SetLogarithmic(logarithmic);
    };
    // Keeps the temporary axis settings from asking for a repaint in the middle of drawing.
    const bool oldAuto = chart->AutoRepaint;
    chart->AutoRepaint = false;
    drawAxis(chart->RightAxis(), yCenter_ - yRadius_, yCenter_, xCenter_, false);
    // A polygon grid gets only the axis that points up from the centre, which is where a radar's
    // first spoke lies.
    if (sides_ == 0) {
        drawAxis(chart->LeftAxis(), yCenter_, yCenter_ + yRadius_, xCenter_, true);
        drawAxis(chart->TopAxis(), xCenter_ - xRadius_, xCenter_, yCenter_, true);
        drawAxis(chart->BottomAxis(), xCenter_, xCenter_ + xRadius_, yCenter_, false);
    }
    chart->AutoRepaint = oldAuto;
}

// Sets the canvas pen for the line at a point; clDefault stands for the colour of that point. An
// invisible line becomes a clear pen, so callers can draw without asking whether there is a line.
void TCustomPolarSeries::SelectLinePen(int Index)
{
    TCanvas3D &c = ParentChart()->Canvas();
    if (!Pen.Visible()) {
        c.Pen().SetStyle(Graphics::psClear);
        return;
    }
    TColor color = Pen.Color();
    if (color == clDefault)
        color = FillColor(Index);
    c.AssignPenColor(Pen, color);
    c.SetBackgroundMode(cbmTransparent);
}

void TCustomPolarSeries::FillTriangle(TPoint A, TPoint B, TColor Color)
{
    if (Brush.Style() == Graphics::bsClear)
        return;
    TCustomAxisPanel *chart = ParentChart();
    TCanvas3D &c = chart->Canvas();
    chart->SelectContrastBrush(Color, Brush, EffectiveCircleBackColor());
    const TPoint centre(xCenter_, yCenter_);
    TTeeBlend *blend = nullptr;
    if (transparency_ > 0) {
        const TPoint pts[3] = {c.ProjectPoint(centre.X, centre.Y, EndZ), c.ProjectPoint(A.X, A.Y, EndZ),
                               c.ProjectPoint(B.X, B.Y, EndZ)};
        // The blend needs the area on the screen, so the corners are projected first and their
        // enclosing rectangle is taken. The triangle must be drawn between BeginBlend and
        // EndBlend.
        blend = c.BeginBlend(TeCanvas::PointsCoverRect(pts, 3), transparency_);
    }
    const TPenStyle saved = c.Pen().Style();
    c.Pen().SetStyle(Graphics::psClear);
    c.TriangleAtZ(centre, A, B, EndZ);
    c.Pen().SetStyle(saved);
    if (blend)
        c.EndBlend(blend);
}

void TCustomPolarSeries::DrawSegmentTo(int Index, int X, int Y)
{
    TCanvas3D &c = ParentChart()->Canvas();
    const TPoint p(X, Y);
    if (!hasPrev_) {
        c.MoveTo3D(X, Y, EndZ);
    } else if (p != prev_) {
        // The triangle comes first, or it would cover the line along its outer edge. It also
        // leaves the pen position open, hence the new MoveTo3D.
        FillTriangle(prev_, p, FillColor(Index));
        SelectLinePen(Index);
        c.MoveTo3D(prev_.X, prev_.Y, EndZ);
        c.LineTo3D(X, Y, EndZ);
    }
    // Closes the star from the last point to the first one drawn, which need not be the first
    // visible one if that is null. The index test keeps a single point from being joined to
    // itself.
    if (Index == LastValueIndex && closeCircle_ && firstDrawn_ >= 0 && firstDrawn_ != Index) {
        const TPoint first = PointPixelPosition(firstDrawn_);
        if (ColorEachPoint() && Brush.Style() != Graphics::bsClear)
            SelectLinePen(firstDrawn_);
        if (first != p) {
            FillTriangle(p, first, FillColor(Index));
            SelectLinePen(ColorEachPoint() ? firstDrawn_ : Index);
            c.MoveTo3D(X, Y, EndZ);
            c.LineTo3D(first.X, first.Y, EndZ);
        }
    }
}

TSeriesPointerStyle TCustomPolarSeries::PointerStyleAt(int Index)
{
    return OnGetPointerStyle ? OnGetPointerStyle(this, Index) : pointer_->Style();
}

void TCustomPolarSeries::DrawPointerAt(int Index, TPoint P, TColor Color)
{
    TCanvas3D &c = ParentChart()->Canvas();
    const TSeriesPointerStyle style = PointerStyleAt(Index);
    pointer_->PrepareCanvas(c, Color);
    pointer_->DrawStyledAt(P.X, P.Y, style, Color);
}

void TCustomPolarSeries::DrawVisiblePoints()
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || FirstValueIndex < 0)
        return;
    TCanvas3D &c = chart->Canvas();
    // hasPrev_, prev_ and firstDrawn_ carry the line from one DrawSegmentTo call to the next and
    // must start afresh with each drawing. firstDrawn_ is found beforehand, because the closing
    // segment needs it.
    hasPrev_ = false;
    firstDrawn_ = -1;
    for (int i = FirstValueIndex; i <= LastValueIndex; ++i)
        if (!DrawsAsNull(i)) {
            firstDrawn_ = i;
            break;
        }
    c.SetBackgroundMode(cbmTransparent);
    for (int i = FirstValueIndex; i <= LastValueIndex; ++i) {
        if (DrawsAsNull(i)) {
            // a null point under tnDontPaint breaks the line on both sides; one without
            // a place (a NaN or infinite angle or radius) is passed over
            if (treatNulls_ == Series::tnDontPaint)
                hasPrev_ = false;
            continue;
        }
        SelectLinePen(i);
        const TPoint p = PointPixelPosition(i);
        DrawSegmentTo(i, p.X, p.Y);
        prev_ = p;
        hasPrev_ = true;
    }
    // Pointers get a pass of their own, so that no later triangle or line covers an earlier
    // pointer.
    if (pointer_->Visible())
        for (int i = FirstValueIndex; i <= LastValueIndex; ++i)
            if (!DrawsAsNull(i))
                DrawPointerAt(i, PointPixelPosition(i), FillColor(i));
}

void TCustomPolarSeries::DrawMark(int Index, const std::string &Text, TSeriesMarkPosition &Position)
{
    // Read without making a callout: one made while drawing would be stored with the chart.
    const int length = Marks.CalloutLength(), distance = Marks.CalloutDistance();
    // Moves the mark up to make room for its arrow: with a length of 8 and a distance of 4, the
    // text and one arrow end rise by 12, the other end by 4, which leaves the arrow 8 long and
    // clear of the point.
    Position.Top -= length + distance;
    Position.ArrowToY -= length + distance;
    Position.ArrowFromY -= distance;
    TCircledSeries::DrawMark(Index, Text, Position);
}

void TCustomPolarSeries::PaintLegendSymbol(int Index, const TRect &Rect)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    TCanvas3D &c = chart->Canvas();
    const TColor color = FillColor(Index);
    if (Pen.Visible()) {
        SelectLinePen(Index < 0 ? -1 : Index);
        const int y = (Rect.Top + Rect.Bottom) / 2;
        c.MoveTo(Rect.Left, y);
        c.LineTo(Rect.Right, y);
    }
    if (pointer_->Visible()) {
        // The pointer is lent the item's colour for this one symbol and gets its own back
        // afterwards.
        const TColor old = pointer_->FillColor();
        pointer_->ChangeFillColor(color);
        const TSeriesPointerStyle style = Index >= 0 ? PointerStyleAt(Index) : pointer_->Style();
        const TColor fill = pointer_->FillColor();
        Series::DrawPointerSymbol(c, *pointer_, Rect, fill, style, Pen.Visible());
        pointer_->ChangeFillColor(old);
    } else if (!Pen.Visible())
        TCircledSeries::PaintLegendSymbol(Index, Rect);
}

int TCustomPolarSeries::PointIndexAt(int X, int Y)
{
    // The base class looks first; only when it finds nothing are pointers, fills and lines tested,
    // in index order, and the first hit wins. In a 3D view the mouse position is first taken back
    // to the EndZ plane, where the points were drawn.
    int r = TCircledSeries::PointIndexAt(X, Y);
    if (r >= 0 || FirstValueIndex < 0 || !ParentChart())
        return r;
    TCanvas3D &c = ParentChart()->Canvas();
    int x = X, y = Y;
    if (ParentChart()->View3D())
        c.UnprojectPoint(x, y, EndZ);
    const TPoint centre(xCenter_, yCenter_), at(x, y);
    TPoint prev;
    int prevIndex = -1, first = -1, last = -1;
    for (int i = FirstValueIndex; i <= LastValueIndex; ++i) {
        if (!HasPosition(i))
            continue;
        const TPoint p = PointPixelPosition(i);
        if (p == at)
            return i;
        if (pointer_->Visible() && std::abs(p.X - x) < pointer_->HorizSize() && std::abs(p.Y - y) < pointer_->VertSize())
            return i;
        // A segment belongs to the point it starts from: a hit between points 3 and 4 returns 3,
        // and one on the closing segment returns the last point. Fills count only with a brush and
        // lines only with a visible pen.
        if (prevIndex >= 0) {
            const TPoint tri[3] = {centre, prev, p};
            if (Brush.Style() != Graphics::bsClear && TeeProcs::PolygonContainsPoint(tri, 2, at))
                return prevIndex;
            if (Pen.Visible() && TeeProcs::PointOnSegmentPoints(at, prev, p))
                return prevIndex;
        }
        if (first < 0)
            first = i;
        last = i;
        prev = p;
        prevIndex = i;
    }
    if (closeCircle_ && first >= 0 && last != first) {
        const TPoint a = PointPixelPosition(last), b = PointPixelPosition(first);
        const TPoint tri[3] = {centre, a, b};
        if ((Brush.Style() != Graphics::bsClear && TeeProcs::PolygonContainsPoint(tri, 2, at)) ||
            (Pen.Visible() && TeeProcs::PointOnSegmentPoints(at, a, b)))
            return last;
    }
    return -1;
}

void TCustomPolarSeries::CopyFrom(TCustomChartElement *Source)
{
    if (auto *p = dynamic_cast<TCustomPolarSeries *>(Source)) {
        circleLabels_ = p->circleLabels_;
        labelsFont_->Assign(p->labelsFont_.get());
        labelsInside_ = p->labelsInside_;
        labelsRotated_ = p->labelsRotated_;
        circlePen_->Assign(p->circlePen_.get());
        labelsMargin_ = p->labelsMargin_;
        // Copied as a field, not through SetClockWiseLabels, which would mirror the angles as
        // well.
        clockWise_ = p->clockWise_;
        closeCircle_ = p->closeCircle_;
        pointer_->Assign(p->pointer_.get());
        transparency_ = p->transparency_;
        treatNulls_ = p->treatNulls_;
    }
    TCircledSeries::CopyFrom(Source);
}

void TCustomPolarSeries::ListGalleryStyles(const std::function<void(const std::string &)> &Callback)
{
    TCircledSeries::ListGalleryStyles(Callback);
    // The order of these six names is tied to cases 1 to 6 of ApplyGalleryStyle: "Filled", the
    // third, is case 3. A name added or moved here needs the same change there.
    for (const std::string &n :
         {TeeProTexts::Text(82), TeeProTexts::Text(83), std::string("Filled"), TeeProTexts::Text(84),
          std::string("No Border"), TeeProTexts::Text(85)})
        Callback(n);
}

void TCustomPolarSeries::ApplyGalleryStyle(int Choice)
{
    switch (Choice) {
    case 1: pointer_->SetVisible(false); break;
    case 2: Pen.SetVisible(false); break;
    case 3: Brush.SetStyle(Graphics::bsSolid); break;
    case 4: SetCircleLabels(true); break;
    case 5: pointer_->Pen()->SetVisible(false); break;
    case 6: circlePen_->SetVisible(false); break;
    default: TCircledSeries::ApplyGalleryStyle(Choice);
    }
}

void TCustomPolarSeries::AddSamplePoints(int Count, bool ValuesOnly)
{
    (void)ValuesOnly;
    if (Count <= 0)
        return;
    // Spreads the samples evenly and ends on the full circle: 4 points stand at 90, 180, 270 and
    // 360. The added 1 keeps a radius from being zero.
    for (int i = 1; i <= Count; ++i)
        AddPointXY(360.0 / Count * i, 1 + RandomBelow(1000));
}

void TCustomPolarSeries::SetupGalleryPreview(bool Enabled)
{
    TCircledSeries::SetupGalleryPreview(Enabled);
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    SetCircled(true);
    chart->BottomAxis()->SetIncrement(90);
    chart->SetChart3DPercent(5);
    chart->RightAxis()->SetLabels(false);
    chart->TopAxis()->SetLabels(false);
    chart->View3DOptions()->SetOrthogonal(false);
    chart->View3DOptions()->SetElevation(360);
    chart->View3DOptions()->SetZoom(90);
}

std::optional<bool> TCustomPolarSeries::PropStored(std::string_view name) const
{
    // the angle increment lives in the horizontal axis; the aliases of the value
    // lists and of the gradient are stored under their own names only
    if (name == "AngleIncrement" || name == "RadiusIncrement" || name == "AngleValues" || name == "RadiusValues" ||
        name == "Gradient")
        return false;
    return TCircledSeries::PropStored(name);
}

// ---------------------------------------------------------------------------------
// TPolarBarSeries

void TPolarBarSeries::DrawSegmentTo(int Index, int X, int Y)
{
    if (IsNullPoint(Index) && treatNulls_ != Series::tnIgnore)
        return;
    TCanvas3D &c = ParentChart()->Canvas();
    SelectLinePen(Index);
    // Each bar is a single pen line from the centre, so the previous point, the fill and the
    // closing segment play no part; DrawVisiblePoints is used unchanged.
    c.MoveTo3D(xCenter_, yCenter_, EndZ);
    c.LineTo3D(X, Y, EndZ);
}

// ---------------------------------------------------------------------------------
// TRadarSeries

TRadarSeries::TRadarSeries(TComponent *AOwner) : TCustomPolarSeries(AOwner) { SetRotationAngle(90); }

// Places points by index and ignores their X values: with 5 sides, index 1 stands at 72 degrees.
// Clockwise order counts from the other end, so of 5 points index 0 stands at 288. Until
// BeforeChartDraw has set sides_, all points share angle 0.
double TRadarSeries::PointAngleDegrees(int Index) const
{
    if (sides_ <= 0)
        return 0;
    const int i = clockWise_ ? Count() - 1 - Index : Index;
    return 360.0 / sides_ * i;
}

std::string TRadarSeries::CircleLabelText(int LabelIndex, double Angle)
{
    (void)Angle;
    // The index is reversed in the same way as in PointAngleDegrees, so a name stays at its point.
    // A point without a label shows the number of its spoke.
    const int i = clockWise_ ? Count() - 1 - LabelIndex : LabelIndex;
    const std::string label = PointLabel(i);
    return label.empty() ? std::to_string(LabelIndex) : label;
}

void TRadarSeries::BeforeChartDraw()
{
    TCustomPolarSeries::BeforeChartDraw();
    // Set before every drawing, so any other rotation given to a radar lasts only until then;
    // angle 0 points straight up.
    SetRotationAngle(90);
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    // The chart's largest point count sets the number of corners, so radars of different length
    // share one grid: in a chart of 5 corners, a series of 3 points uses three of them. This must
    // be set before points are placed or rings drawn.
    sides_ = chart->MaxPointCount();
}

double TRadarSeries::DrawnAngleIncrement() const
{
    // Ties spokes, rings and the gradient's polygon to the corners, whatever increment the axis
    // holds; the limit of MaxSpokes does not apply here.
    return sides_ > 0 ? 360.0 / sides_ : TCustomPolarSeries::DrawnAngleIncrement();
}

void TRadarSeries::AddSamplePoints(int Count, bool ValuesOnly)
{
    (void)ValuesOnly;
    static const char *const names[] = {"Cars", "Phones", "Tables", "Monitors", "Lamps"};
    for (int i = 0; i < Count; ++i)
        AddValue(RandomBelow(1000), names[i % 5]);
}

void TRadarSeries::SetupGalleryPreview(bool Enabled)
{
    TCustomPolarSeries::SetupGalleryPreview(Enabled);
    // Points that are already there are kept; samples only fill an empty series.
    if (Count() == 0)
        AddSamplePoints(5, false);
}

// ---------------------------------------------------------------------------------

namespace TeePolar {

void DrawLevelLabel(TCanvas3D &Canvas, TPoint At, double Angle, bool Inside, const std::string &Text, int Z)
{
    const int h = Canvas.LineHeight();
    // At.Y is the top of the text: beside the circle it rises by half a line to be centred, in the
    // upper half by a whole line to stand above its anchor, and in the lower half it hangs below.
    if (Angle == 0 || Angle == 180)
        At.Y -= h / 2;
    else if (Angle > 0 && Angle < 180)
        At.Y -= h;
    unsigned align;
    if (Angle == 90 || Angle == 270)
        align = GDI::TA_CENTER;
    else {
        const bool rightSide = Angle <= 90 || Angle >= 270;
        // Outside labels run away from the circle and inside ones towards the centre: at 45
        // degrees the text is left-aligned outside and right-aligned inside, and in the left half
        // it is the other way round.
        align = rightSide != Inside ? GDI::TA_LEFT : GDI::TA_RIGHT;
    }
    // On the horizontal, half a digit's width separates the text from the rim.
    if (Angle == 0)
        At.X += Canvas.TextWidth("0") / 2;
    else if (Angle == 180)
        At.X -= Canvas.TextWidth("0") / 2;
    Canvas.SetTextAlign(align);
    Canvas.TextOut3D(At.X, At.Y, Z, Text);
}

std::string &msgPolar = TeeProTexts::Text(1), &msgRadar = TeeProTexts::Text(8), &msgPolarBar = TeeProTexts::Text(146);

void Register()
{
    // Runs once, however often the editor or the chart asks for the registration.
    static const bool done = [] {
        Chart::RegisterSeriesClass(TeeClassOf<TPolarSeries>(), &msgPolar, &TeeConst::TeeMsg_GalleryExtended, 2);
        Chart::RegisterSeriesClass(TeeClassOf<TRadarSeries>(), &msgRadar, &TeeConst::TeeMsg_GalleryExtended, 2);
        Chart::RegisterSeriesClass(TeeClassOf<TPolarBarSeries>(), &msgPolarBar, &TeeConst::TeeMsg_GalleryExtended, 2);
        TeePolarEdit::Register();
        return true;
    }();
    (void)done;
}

} // namespace TeePolar
