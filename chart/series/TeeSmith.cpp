// Smith chart series: impedances at their reflection coefficient, with the grid of
// constant-resistance circles and constant-reactance arcs.
#include "chart/series/TeeSmith.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/series/TeeSmithEdit.h"
#include "chart/series/TeePolar.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeConst.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace TeeSmith {
// Zero is drawn as the straight horizontal diameter; the other eleven values give an arc above and
// a mirrored one below. The extern declaration in the header is what gives these const arrays
// external linkage, so the header must stay included here.
const double ReactanceGrid[12] = {0, 0.1, 0.3, 0.5, 0.8, 1, 1.5, 2, 3, 5, 7, 10};
// A resistance r gives a circle of 1 / (r + 1) times the outer radius: 0 is the outer circle
// itself, 1 is half its size and 10 one eleventh.
const double ResistanceGrid[7] = {0, 0.2, 0.5, 1, 2, 5, 10};
} // namespace TeeSmith

TSmithSeries::TSmithSeries(TComponent *AOwner) : TCircledSeries(AOwner)
{
    // The pen keeps this callback, which captures the series, so the pen must not outlive it;
    // owning it through circlePen_ ensures that.
    auto changed = [this](TObject *o) { AttributeChanged(o); };
    circlePen_ = std::make_unique<TChartPen>(changed);
    pointer_ = std::make_unique<TSeriesPointer>(this);
    XValues()->SetName("Resistance");
    // Points stay in the order they were added, because the line joins neighbours by index and
    // sorting by resistance would change its path.
    XValues()->SetOrder(TeEngine::loNone);
    YValues()->SetName("Reactance");
    AdjustCircleForMarks = false;
}

TSmithSeries::~TSmithSeries() = default;

void TSmithSeries::SetParentChart(TCustomAxisPanel *Value)
{
    TCircledSeries::SetParentChart(Value);
    pointer_->SetSeries(this);
}

// Takes the series' own vertical axis first and the chart's left axis otherwise. The result is
// null only when the series has neither an axis nor a chart that supplies one, so callers must
// test it.
TChartAxis *TSmithSeries::VertAxisOrNull() const
{
    if (GetVertAxis())
        return GetVertAxis();
    return ParentChart() ? ParentChart()->LeftAxis() : nullptr;
}

TChartAxis *TSmithSeries::HorizAxisOrNull() const
{
    if (GetHorizAxis())
        return GetHorizAxis();
    return ParentChart() ? ParentChart()->BottomAxis() : nullptr;
}

// Returns the axis' own grid pen, not a copy, so editing the result changes that axis for whatever
// else uses it. The fallback to the series' Pen means callers can dereference the result without a
// test.
TChartPen *TSmithSeries::CCirclePen() const
{
    TChartAxis *a = VertAxisOrNull();
    return a ? static_cast<TChartPen *>(&a->Grid) : const_cast<TChartPen *>(&Pen);
}

void TSmithSeries::SetCCirclePen(TChartPen *v)
{
    if (TChartAxis *a = VertAxisOrNull())
        a->Grid.Assign(v);
}

TChartPen *TSmithSeries::RCirclePen() const
{
    TChartAxis *a = HorizAxisOrNull();
    return a ? static_cast<TChartPen *>(&a->Grid) : const_cast<TChartPen *>(&Pen);
}

void TSmithSeries::SetRCirclePen(TChartPen *v)
{
    if (TChartAxis *a = HorizAxisOrNull())
        a->Grid.Assign(v);
}

bool TSmithSeries::CLabels() const
{
    TChartAxis *a = VertAxisOrNull();
    return a ? a->Labels() : true;
}

void TSmithSeries::SetCLabels(bool v)
{
    if (TChartAxis *a = VertAxisOrNull())
        a->SetLabels(v);
}

bool TSmithSeries::RLabels() const
{
    TChartAxis *a = HorizAxisOrNull();
    return a ? a->Labels() : true;
}

void TSmithSeries::SetRLabels(bool v)
{
    if (TChartAxis *a = HorizAxisOrNull())
        a->SetLabels(v);
}

TTeeFont *TSmithSeries::CLabelsFont() const
{
    TChartAxis *a = VertAxisOrNull();
    return a ? &a->LabelsFont : const_cast<TSmithSeries *>(this)->Marks.Font();
}

void TSmithSeries::SetCLabelsFont(TTeeFont *v)
{
    if (TChartAxis *a = VertAxisOrNull())
        a->LabelsFont.Assign(v);
}

TTeeFont *TSmithSeries::RLabelsFont() const
{
    TChartAxis *a = HorizAxisOrNull();
    return a ? &a->LabelsFont : const_cast<TSmithSeries *>(this)->Marks.Font();
}

void TSmithSeries::SetRLabelsFont(TTeeFont *v)
{
    if (TChartAxis *a = HorizAxisOrNull())
        a->LabelsFont.Assign(v);
}

// Computes the reflection coefficient (z - 1) / (z + 1) for z = r + jx. With e = r² + x² and d =
// (r + 1)² + x², its real part is (e - 1) / d and its imaginary part 2x / d. For r = 0, x = 1 that
// is e = 1, d = 2, giving 0 and 1, the top of the circle; r = 1, x = 0 gives the centre. The
// imaginary part is subtracted because pixels grow downwards.
TPoint TSmithSeries::ZToPos(double Resistance, double Reactance) const
{
    const double e = Resistance * Resistance + Reactance * Reactance;
    const double d = e + 2 * Resistance + 1;
    if (!std::isfinite(e) || d == 0)
        return TPoint(xCenter_, yCenter_);
    const double c = 1 / d;
    // near z = -1 the coefficient grows without bound: far off the picture, never overflowing
    const auto offset = [](double v) { return TeCanvas::Round(std::clamp(v, -1e8, 1e8)); };
    return TPoint(xCenter_ + offset(xRadius_ * (e - 1) * c), yCenter_ - offset(yRadius_ * 2 * Reactance * c));
}

// Tests the same conditions under which ZToPos falls back to the centre, so the two must change
// together. Finite values are not enough: 1e200 is finite, but its square overflows and the point
// is refused.
bool TSmithSeries::HasPosition(int Index) const
{
    const double r = XValueAt(Index), x = YValueAt(Index);
    // z = -1 has no reflection coefficient
    return std::isfinite(r) && std::isfinite(x) && std::isfinite(r * r + x * x) && r * r + x * x + 2 * r + 1 != 0;
}

TPoint TSmithSeries::PointPixelPosition(int Index) const { return ZToPos(XValueAt(Index), YValueAt(Index)); }

// Picks the one series that paints the shared circle and grid: the first active Smith series in
// the chart's order. Without this choice, each further one would paint its background over what
// the earlier ones drew.
bool TSmithSeries::IsFirstSmith() const
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return true;
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        TChartSeries *s = chart->SeriesAt(i);
        if (s->Active() && dynamic_cast<TSmithSeries *>(s))
            return s == this;
    }
    // Reached when the chart has no active Smith series, so this one is inactive or not yet in the
    // chart's list.
    return true;
}

void TSmithSeries::BeforeDrawPoints()
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart) {
        TCircledSeries::BeforeDrawPoints();
        return;
    }
    TCanvas3D &c = chart->Canvas();
    const bool first = IsFirstSmith();
    const TRect saved = chart->ChartRect;
    if (first && CLabels()) {
        // room for the reactance labels round the circle
        const int h = c.LineHeight() + 2, w = c.TextWidth("360");
        chart->ChartRect = TRect(saved.Left + w, saved.Top + h, saved.Right - w, saved.Bottom - h);
    }
    // The base class runs while ChartRect is narrowed, and the rectangle is put back straight
    // afterwards so that the rest of the chart keeps its full area.
    TCircledSeries::BeforeDrawPoints();
    chart->ChartRect = saved;
    if (!first)
        return;
    if (HasCircleBackColor()) {
        c.Brush().SetStyle(Graphics::bsSolid);
        c.Brush().SetColor(EffectiveCircleBackColor());
    } else
        c.Brush().SetStyle(Graphics::bsClear);
    c.AssignPen(*circlePen_);
    if (!circlePen_->Visible())
        c.Pen().SetStyle(Graphics::psClear);
    c.EllipseAtZ(xCenter_ - circleWidth_ / 2, yCenter_ - circleHeight_ / 2, xCenter_ + circleWidth_ / 2,
                 yCenter_ + circleHeight_ / 2, StartZ);
    // Order matters from here: the gradient goes over the filled ellipse and the grid over both,
    // so drawing the grid earlier would hide it.
    if (gradient_->Visible())
        DrawCircleBackground();
    // With the axes in front of the series the grid is left out at this stage; DrawSmithGrid is
    // public so that it can be drawn at another.
    if (chart->AxisVisible() && chart->AxisBehind())
        DrawSmithGrid();
}

// Needs a parent chart, which DrawSmithGrid has already checked. The value keeps its sign and
// takes the suffix, so -0.5 reads "-0.5i" with the default symbol.
void TSmithSeries::DrawReactanceLabel(double Value, TPoint At)
{
    TCanvas3D &c = ParentChart()->Canvas();
    c.AssignFont(*CLabelsFont());
    const std::string text = SysUtils::FloatToStr(Value) + imagSymbol_;
    // The angle runs counter-clockwise from the right end, with y flipped because pixels grow
    // downwards. A label at the left end gets 180; one at the bottom gets -90 from atan2, which
    // the next step turns into 270.
    double g = std::atan2(double(yCenter_ - At.Y), double(At.X - xCenter_)) * 180 / std::numbers::pi;
    if (g < 0)
        g += 360;
    // Rounding to six decimals removes floating-point residue, so a quarter turn comes out as
    // exactly 90 and not a hair beside it.
    g = std::round(g * 1e6) / 1e6;
    TeePolar::DrawLevelLabel(c, At, g, false, text, StartZ);
}

void TSmithSeries::DrawSmithGrid()
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    TCanvas3D &c = chart->Canvas();
    // The right end of the circle is where resistance or reactance grows without limit; the grid's
    // circles and arcs all touch there, so their boxes are measured from it.
    const int right = circleRect_.Right, left = circleRect_.Left;
    // Arc works on projected pixels with an upright bounding box, which fits only a view without
    // perspective. In other views the arcs are left out, while labels, diameter and circles are
    // still drawn.
    const bool flat = !chart->View3D() || chart->View3DOptions()->Orthogonal();
    TChartAxis *vert = VertAxisOrNull(), *horiz = HorizAxisOrNull();
    // Run again for every grid value, since drawing a label in between works on the same canvas
    // and may leave other settings behind.
    const auto usePen = [&](TChartPen *p) {
        c.AssignPen(*p);
        if (p->Color() == clDefault)
            c.Pen().SetColor(0x808080);
        if (!p->Visible())
            c.Pen().SetStyle(Graphics::psClear);
        c.Brush().SetStyle(Graphics::bsClear);
        c.SetBackgroundMode(cbmTransparent);
    };
    if (vert && vert->Visible()) {
        const bool labels = CLabels();
        for (double v : TeeSmith::ReactanceGrid) {
            usePen(CCirclePen());
            // Zero reactance is a circle of infinite radius, so it is drawn as a line; this also
            // keeps the divisions below from dividing by zero.
            if (v == 0) {
                c.MoveTo3D(left, yCenter_, MiddleZ);
                c.LineTo3D(right, yCenter_, MiddleZ);
                if (labels)
                    DrawReactanceLabel(0, TPoint(left, yCenter_));
                continue;
            }
            // The circle of constant reactance v has radius 1 / v in units of the outer radius and
            // its centre straight above the right end. With a radius of 100 and v = 0.5, cx is
            // 200, so the upper box runs from right - 200 to right + 200 and 400 pixels upwards.
            const int cx = TeCanvas::Round(xRadius_ / v), cy = TeCanvas::Round(yRadius_ / v);
            // Resistance 0 lies on the outer circle, so these are the points where the two arcs
            // end and where their labels belong.
            const TPoint top = ZToPos(0, v), bottom = ZToPos(0, -v);
            if (flat) {
                // Resistance 100 stands for the end near the right: with v = 1 the real part is
                // 10000 / 10202, about 0.98 of the radius.
                const TPoint farTop = ZToPos(100, v), farBottom = ZToPos(100, -v);
                const TRect upper = c.ProjectRect(TRect(right - cx, yCenter_ - 2 * cy, right + cx, yCenter_), MiddleZ);
                const TPoint a = c.ProjectPoint(top.X, top.Y, MiddleZ), b = c.ProjectPoint(farTop.X, farTop.Y, MiddleZ);
                // Arc runs counter-clockwise from its first point to its second, so the upper one
                // goes from the outer circle to the right end. Swapping the points would draw the
                // part outside the chart.
                c.Arc(upper.Left, upper.Top, upper.Right, upper.Bottom, a.X, a.Y, b.X, b.Y);
                const TRect lower = c.ProjectRect(TRect(right - cx, yCenter_, right + cx, yCenter_ + 2 * cy), MiddleZ);
                const TPoint d = c.ProjectPoint(bottom.X, bottom.Y, MiddleZ),
                             e = c.ProjectPoint(farBottom.X, farBottom.Y, MiddleZ);
                // counter-clockwise from the right end round to the outer circle
                c.Arc(lower.Left, lower.Top, lower.Right, lower.Bottom, e.X, e.Y, d.X, d.Y);
            }
            if (labels) {
                DrawReactanceLabel(v, top);
                DrawReactanceLabel(-v, bottom);
            }
        }
    }
    if (horiz && horiz->Visible()) {
        const bool labels = RLabels();
        for (double v : TeeSmith::ResistanceGrid) {
            usePen(RCirclePen());
            // Here w is the full width but h only half the height. With a radius of 100 and v = 1,
            // k is 0.5, w is 100 and h is 50, so the circle reaches from the centre of the chart
            // to its right end.
            const double k = 1 / (v + 1);
            const int w = 2 * TeCanvas::Round(xRadius_ * k), h = TeCanvas::Round(k * yRadius_);
            c.EllipseAtZ(right - w, yCenter_ - h, right, yCenter_ + h, MiddleZ);
            if (labels) {
                c.AssignFont(*RLabelsFont());
                c.SetTextAlign(GDI::TA_CENTER);
                c.TextOut3D(right - w, yCenter_, StartZ, SysUtils::FloatToStr(v));
            }
        }
    }
}

void TSmithSeries::DrawVisiblePoints()
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || FirstValueIndex < 0)
        return;
    TCanvas3D &c = chart->Canvas();
    bool started = false;
    TPoint prev;
    // The lines are finished before the pointers are begun, so a pointer is never crossed by a
    // later segment. Skipping a point joins its neighbours: if point 1 has no position, the line
    // goes straight from 0 to 2.
    for (int i = FirstValueIndex; i <= LastValueIndex; ++i) {
        // a point without a reflection coefficient is passed over
        if (!HasPosition(i))
            continue;
        // The pen is set for each point because colours may differ; a segment takes the colour of
        // the point it ends at.
        if (!Pen.Visible())
            c.Pen().SetStyle(Graphics::psClear);
        else
            c.AssignPenColor(Pen, PointColor(i));
        const TPoint p = PointPixelPosition(i);
        if (!started) {
            c.MoveTo3D(p.X, p.Y, EndZ);
            started = true;
        } else if (p != prev) {
            // Moves back to the previous point explicitly, so the segment does not depend on where
            // the canvas left its position. Points falling on the same pixel add no segment.
            c.MoveTo3D(prev.X, prev.Y, EndZ);
            c.LineTo3D(p.X, p.Y, EndZ);
        }
        prev = p;
    }
    if (pointer_->Visible())
        for (int i = FirstValueIndex; i <= LastValueIndex; ++i) {
            if (!HasPosition(i))
                continue;
            const TPoint p = PointPixelPosition(i);
            const TColor color = PointColor(i);
            const TSeriesPointerStyle style = OnGetPointerStyle ? OnGetPointerStyle(this, i) : pointer_->Style();
            pointer_->PrepareCanvas(c, color);
            pointer_->DrawStyledAt(p.X, p.Y, style, color);
        }
}

void TSmithSeries::PaintLegendSymbol(int Index, const TRect &Rect)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    TCanvas3D &c = chart->Canvas();
    // A negative Index stands for the series as a whole, which has no point colour and for which
    // OnGetPointerStyle is not asked.
    const TColor color = Index < 0 ? SeriesColor() : PointColor(Index);
    if (Pen.Visible()) {
        c.AssignPenColor(Pen, color);
        const int y = (Rect.Top + Rect.Bottom) / 2;
        c.MoveTo(Rect.Left, y);
        c.LineTo(Rect.Right, y);
    }
    if (pointer_->Visible()) {
        const TSeriesPointerStyle style =
            Index >= 0 && OnGetPointerStyle ? OnGetPointerStyle(this, Index) : pointer_->Style();
        Series::DrawPointerSymbol(c, *pointer_, Rect, color, style, Pen.Visible());
    } else if (!Pen.Visible())
        TCircledSeries::PaintLegendSymbol(Index, Rect);
}

int TSmithSeries::PointIndexAt(int X, int Y)
{
    if (!ParentChart() || FirstValueIndex < 0)
        return -1;
    int x = X, y = Y;
    // Brings the mouse position back to the plane at EndZ, the depth at which DrawVisiblePoints
    // draws the line.
    if (ParentChart()->View3D())
        ParentChart()->Canvas().UnprojectPoint(x, y, EndZ);
    const int r = TCircledSeries::PointIndexAt(x, y);
    if (r >= 0 || !pointer_->Visible())
        return r;
    // The pointers are tried only after the base class found nothing. The test is strict, so a
    // HorizSize of 4 accepts offsets of -3 to 3 pixels, and where pointers overlap the lowest
    // index wins.
    for (int i = FirstValueIndex; i <= LastValueIndex; ++i) {
        if (!HasPosition(i))
            continue;
        const TPoint p = PointPixelPosition(i);
        if (std::abs(p.X - x) < pointer_->HorizSize() && std::abs(p.Y - y) < pointer_->VertSize())
            return i;
    }
    return -1;
}

void TSmithSeries::CopyFrom(TCustomChartElement *Source)
{
    // A source of another kind has none of these settings, so only the base class part is copied.
    // The OnGetPointerStyle handler is not carried over here.
    if (auto *s = dynamic_cast<TSmithSeries *>(Source)) {
        circlePen_->Assign(s->circlePen_.get());
        pointer_->Assign(s->pointer_.get());
        imagSymbol_ = s->imagSymbol_;
    }
    TCircledSeries::CopyFrom(Source);
}

void TSmithSeries::AddSamplePoints(int Count, bool ValuesOnly)
{
    (void)ValuesOnly;
    if (Count <= 0)
        return;
    // Resistances are spread evenly from 0 to below 6.5: a Count of 4 gives 0, 1.625, 3.25 and
    // 4.875. The first point skips RandomBelow, whose range would be empty, and gets a reactance
    // of 3.8 / Count.
    for (int b = 0; b < Count; ++b)
        AddPointXY(b * 6.5 / Count, ((b == 0 ? 0 : RandomBelow(b)) + 3.8) / Count);
}

void TSmithSeries::SetupGalleryPreview(bool Enabled)
{
    // The base class goes first, so the view chosen below stays in force over anything it sets.
    TCircledSeries::SetupGalleryPreview(Enabled);
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    chart->SetChart3DPercent(5);
    chart->RightAxis()->SetLabels(false);
    chart->TopAxis()->SetLabels(false);
    chart->View3DOptions()->SetOrthogonal(false);
    chart->View3DOptions()->SetElevation(360);
    chart->View3DOptions()->SetZoom(90);
}

std::optional<bool> TSmithSeries::PropStored(std::string_view name) const
{
    // the axis-backed settings are stored with the axes; the value lists under their
    // own names
    if (name == "CCirclePen" || name == "RCirclePen" || name == "CLabels" || name == "RLabels" ||
        name == "CLabelsFont" || name == "RLabelsFont" || name == "ResistanceValues" || name == "ReactanceValues" ||
        name == "Gradient")
        return false;
    // This literal must match the initial value of imagSymbol_ in the class; otherwise a chart
    // saved with one default would be read back with the other.
    if (name == "ImagSymbol")
        return imagSymbol_ != "i";
    return TCircledSeries::PropStored(name);
}

namespace TeeSmith {

// A reference and not a copy, so the address handed to the registry below is that of the text
// itself and a later change to the text is seen there.
std::string &msgSmith = TeeProTexts::Text(21);

// The local static runs its initialiser once, even with several callers, so the class and its
// editor are registered a single time.
void Register()
{
    static const bool done = [] {
        Chart::RegisterSeriesClass(TeeClassOf<TSmithSeries>(), &msgSmith, &TeeConst::TeeMsg_GalleryExtended, 2);
        TeeSmithEdit::Register();
        return true;
    }();
    (void)done;
}

} // namespace TeeSmith
