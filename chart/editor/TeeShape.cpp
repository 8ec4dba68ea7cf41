/*
 * Draws one figure, with optional text lines, in the rectangle spanned by the first two points of
 * a chart series. A draw starts in DrawPoint and runs through NormalizedBounds, PrepareCanvas,
 * DrawFigure and DrawText; they share the canvas state, so pen and brush are set before the
 * figure, and the text compares its colour with the brush left behind. PointIndexAt rebuilds the
 * outlines from ShapeBounds for hit testing. Attribute changes ask for a repaint, while corner
 * writes pass through SetCorner, which holds them back during loading until Loaded applies them.
 */
#include "chart/editor/TeeShape.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeConst.h"
#include "chart/engine/TeeProcs.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

using namespace TeeShape;

namespace {

// The comparisons are strict, so rectangles that only share an edge do not count: with a.Right =
// 10 and b.Left = 10, b.Left < a.Right fails.
bool Intersects(const TRect &a, const TRect &b)
{
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

TTeeClassRef ShapeClass() { return TeeClassOf<TChartShape>(); }

} // namespace

TChartShape::TChartShape(TComponent *AOwner) : TChartSeries(AOwner)
{
    Brush.SetColor(clWhite);
    CalcVisiblePoints = false;
    // The two points keep their places: a corner written never moves to the other one.
    xValues_->SetOrder(TeEngine::loNone);
    xValues_->RecordDefault("Order");
    // Font, gradient and text share this one handler, so a change reported by one of them repaints
    // the chart. It captures the raw series pointer and is valid only while the series lives.
    const TNotifyEvent changed = [this](TObject *Sender) { Changed(Sender); };
    font_ = std::make_unique<TTeeFont>(changed);
    gradient_ = std::make_unique<TTeeGradient>(changed);
    text_ = std::make_unique<TStringList>();
    text_->OnChange = changed;
    SetSeriesColor(Brush.Color());
    // A new series has both corners from the start, (0, 0) and (100, 100), because DrawPoint draws
    // nothing unless there are exactly two points.
    AddPointXY(0, 0);
    AddPointXY(100, 100);
    RecordDefaults();
}

TChartShape::~TChartShape()
{
    // The owned attributes go first; the series' chart must not hear of them.
    text_->OnChange = nullptr;
    text_.reset();
    gradient_.reset();
    font_.reset();
}

void TChartShape::SetStyle(TChartShapeStyle v)
{
    if (style_ != v) {
        style_ = v;
        RepaintChart();
    }
}

void TChartShape::SetXYStyle(TChartShapeXYStyle v)
{
    if (xyStyle_ != v) {
        xyStyle_ = v;
        RepaintChart();
    }
}

void TChartShape::SetAlignment(Controls::TAlignment v)
{
    if (alignment_ != v) {
        alignment_ = v;
        RepaintChart();
    }
}

void TChartShape::SetVertAlign(TTeeVertAlign v)
{
    if (vertAlign_ != v) {
        vertAlign_ = v;
        RepaintChart();
    }
}

void TChartShape::SetText(TStrings *v)
{
    text_->Assign(v);
    RepaintChart();
}

// The fill follows the series colour: setting the colour also replaces a brush colour chosen
// earlier.
void TChartShape::SetSeriesColor(TColor v)
{
    TChartSeries::SetSeriesColor(v);
    Brush.SetColor(v);
}

// Appends points at (0, 0) until Count of them exist and never removes one, so extra points stay
// and existing values are untouched.
void TChartShape::EnsurePoints(int Count)
{
    while (PointCount() < Count)
        AddPointXY(0, 0);
}

// Reading can change the series: asking for X1 on an empty one first adds two points and then
// returns 0.
double TChartShape::Coordinate(TChartValueList *List, int Index)
{
    EnsurePoints(Index + 1);
    return List->ValueAt(Index);
}

void TChartShape::SetCoordinate(TChartValueList *List, int Index, double Value)
{
    EnsurePoints(Index + 1);
    List->SetValueAt(Index, Value);
    OwnData = true;
    RepaintChart();
}

// Even corners are X and odd ones Y, and half the number is the point index: corner 3 goes to
// yValues_ at point 1, which is Y1. While loading, the value is only kept in storedCorners_, and a
// second write to the same corner replaces the first.
void TChartShape::SetCorner(int Corner, double Value)
{
    if (IsLoading())
        storedCorners_[std::size_t(Corner)] = Value;
    else
        SetCoordinate(Corner % 2 == 0 ? xValues_ : yValues_, Corner / 2, Value);
}

// The inherited call has to come first and end the loading state. If IsLoading were still true,
// SetCorner would just store each value again instead of writing it to the points.
void TChartShape::Loaded()
{
    TChartSeries::Loaded();
    // The exchange empties each slot as it is read, so a stored corner is applied once. Corners
    // that were not stored leave their points as they are.
    for (int corner = 0; corner < 4; ++corner)
        if (const std::optional<double> v = std::exchange(storedCorners_[std::size_t(corner)], std::nullopt))
            SetCorner(corner, *v);
}

// The figure's own attributes are taken only from another shape; a different kind of series still
// supplies the inherited part. Font, gradient and text are assigned into the objects this series
// owns, so the pointers themselves are never shared.
void TChartShape::CopyFrom(TCustomChartElement *Source)
{
    if (auto *s = dynamic_cast<TChartShape *>(Source)) {
        alignment_ = s->alignment_;
        font_->Assign(s->font_.get());
        gradient_->Assign(s->gradient_.get());
        roundRectangle_ = s->roundRectangle_;
        style_ = s->style_;
        text_->Assign(s->text_.get());
        transparency_ = s->transparency_;
        transparent_ = s->transparent_;
        vertAlign_ = s->vertAlign_;
        xyStyle_ = s->xyStyle_;
    }
    TChartSeries::CopyFrom(Source);
}

// A shape placed in pixels is not tied to the axes and skips the inherited depth assignment.
void TChartShape::AssignZOrder()
{
    if (DrawsOnAxes())
        TChartSeries::AssignZOrder();
}

// Pixel corners are cut toward zero, so 10.9 gives 10. In axis mode both points are converted
// through the axes. In the remaining mode only the first point is, and X1 and Y1 are a size in
// pixels: a left edge at 200 with X1 = 50.7 gives a right edge at 250. The result may have its
// sides reversed.
TRect TChartShape::ShapeBounds()
{
    if (xyStyle_ == xysPixels)
        return TRect(int(std::trunc(X0())), int(std::trunc(Y0())), int(std::trunc(X1())), int(std::trunc(Y1())));
    // The pixel lookups below take point indexes, so the points must exist first; the pixel branch
    // above gets the same from X0 to Y1, which create what they read.
    EnsurePoints(2);
    const int left = PointPixelX(0), top = PointPixelY(0);
    if (xyStyle_ == xysAxis)
        return TRect(left, top, PointPixelX(1), PointPixelY(1));
    return TRect(left, top, left + int(std::trunc(X1())), top + int(std::trunc(Y1())));
}

// Corners at 80 and 20 become 20 to 80, and two corners at 20 become 20 to 21, so the drawing code
// gets ordered sides with some extent.
TRect TChartShape::NormalizedBounds()
{
    TRect r = ShapeBounds();
    if (r.Left > r.Right)
        std::swap(r.Left, r.Right);
    if (r.Top > r.Bottom)
        std::swap(r.Top, r.Bottom);
    if (r.Bottom == r.Top)
        r.Bottom = r.Top + 1;
    if (r.Right == r.Left)
        r.Right = r.Left + 1;
    return r;
}

// Chooses among three fills: none for a transparent shape, the chart's palette colour at this
// series' position when the brush colour is clDefault, and otherwise the brush with the series
// colour passed along. Without a chart the series colour stands in for the palette.
void TChartShape::PrepareCanvas(TCanvas3D &c)
{
    c.AssignPen(Pen);
    if (transparent_)
        c.Brush().SetStyle(Graphics::bsClear);
    else if (Brush.Color() == clDefault) {
        const int position = ParentChart() ? ParentChart()->SeriesList().IndexOf(this) : 0;
        c.SelectBrushColors(Brush, ParentChart() ? ParentChart()->PaletteColor(position) : SeriesColor(),
                            SeriesColor());
    } else
        c.AssignBrushColor(Brush, SeriesColor());
    c.SetBackgroundMode(Brush.Color() == clNone ? cbmTransparent : cbmOpaque);
}

void TChartShape::DrawGradient(TCanvas3D &c, bool Is3D, const TRect &R)
{
    if (transparent_ || !gradient_->Visible())
        return;
    // The gradient is painted flat, so in 3D it needs the screen rectangle that the figure covers
    // at its middle depth.
    const TRect g = Is3D ? c.ProjectRect(R, MiddleZ) : R;
    // The gradient fills a rectangle, so a circle needs an elliptical clip around it. The clip
    // must be removed right after, or the outline and the text would be cut by it too.
    if (style_ == chasCircle) {
        c.ClipEllipse(g);
        gradient_->Draw(c, g);
        c.RemoveClip();
    } else
        gradient_->Draw(c, g);
    // The figure is drawn next over the same area; a clear brush leaves just its outline and keeps
    // it from covering the gradient.
    c.Brush().SetStyle(Graphics::bsClear);
}

// R has ordered sides, while Line keeps the corners as given, because ordering would change a
// line's slope. From (80, 10) to (20, 50) the line falls to the left; taken from R it would run
// from (20, 10) to (80, 50).
void TChartShape::DrawFigure(TCanvas3D &c, bool Is3D, const TRect &R, const TRect &Line)
{
    const int L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
    const int cx = (L + Rt) / 2, cy = (T + B) / 2;
    const int z = MiddleZ;
    if (!Is3D) {
        switch (style_) {
        case chasRectangle:
            if (roundRectangle_)
                c.RoundRect(L, T, Rt, B, 12, 12);
            else {
                DrawGradient(c, false, R);
                c.Rectangle(L, T, Rt + 1, B + 1);
            }
            break;
        case chasCircle:
            DrawGradient(c, false, R);
            c.Ellipse(L, T, Rt, B);
            break;
        case chasVertLine: c.Line(cx, T, cx, B); break;
        case chasHorizLine: c.Line(L, cy, Rt + 1, cy); break;
        case chasTriangle:
        case chasPyramid: {
            const TPoint p[3] = {{L, B}, {cx, T}, {Rt, B}};
            // The second argument is the last index, not the number of points: 2 for these three,
            // and 3 for the diamond's four.
            c.Polygon(p, 2);
            break;
        }
        case chasInvertTriangle:
        case chasInvertPyramid: {
            const TPoint p[3] = {{L, T}, {cx, B}, {Rt, T}};
            c.Polygon(p, 2);
            break;
        }
        case chasLine: c.Line(Line.Left, Line.Top, Line.Right, Line.Bottom); break;
        case chasDiamond: {
            const TPoint p[4] = {{L, cy}, {cx, T}, {Rt, cy}, {cx, B}};
            c.Polygon(p, 3);
            break;
        }
        case chasCube: c.Rectangle(L, T, Rt, B); break;
        case chasCross:
            c.Line(cx, T, cx, B + 1);
            c.Line(L, cy, Rt + 1, cy);
            break;
        case chasDiagCross:
            c.Line(L, T, Rt + 1, B + 1);
            c.Line(L, B, Rt + 1, T - 1);
            break;
        case chasStar:
            c.Line(cx, T, cx, B + 1);
            c.Line(L, cy, Rt + 1, cy);
            c.Line(L, T, Rt + 1, B + 1);
            c.Line(L, B, Rt + 1, T - 1);
            break;
        }
        return;
    }
    // In 3D the flat figures lie in the plane at MiddleZ, while cube and pyramids fill the depth
    // from StartZ to EndZ.
    switch (style_) {
    case chasRectangle:
        DrawGradient(c, true, R);
        c.RectangleAtZ(R, z);
        break;
    case chasCircle:
        DrawGradient(c, true, R);
        c.EllipseAtZ(L, T, Rt, B, z);
        break;
    case chasVertLine: c.VerticalLine3D(cx, T, B, z); break;
    case chasHorizLine: c.HorizontalLine3D(L, Rt, cy, z); break;
    case chasTriangle: c.TriangleAtZ(TPoint(L, B), TPoint(cx, T), TPoint(Rt, B), z); break;
    case chasInvertTriangle: c.TriangleAtZ(TPoint(L, T), TPoint(cx, B), TPoint(Rt, T), z); break;
    case chasLine: c.LineAtZ(Line.Left, Line.Top, Line.Right, Line.Bottom, z); break;
    case chasDiamond: c.QuadAtZ(TPoint(L, cy), TPoint(cx, T), TPoint(Rt, cy), TPoint(cx, B), z); break;
    case chasCube: c.Cube(L, Rt, T, B, StartZ, EndZ, !transparent_); break;
    case chasCross:
        c.VerticalLine3D(cx, T, B, z);
        c.HorizontalLine3D(L, Rt, cy, z);
        break;
    case chasDiagCross:
        c.LineAtZ(L, T, Rt, B, z);
        c.LineAtZ(L, B, Rt, T, z);
        break;
    case chasStar:
        c.VerticalLine3D(cx, T, B, z);
        c.HorizontalLine3D(L, Rt, cy, z);
        c.LineAtZ(L, T, Rt, B, z);
        c.LineAtZ(L, B, Rt, T, z);
        break;
    case chasPyramid: c.Pyramid(true, L, T, Rt, B, StartZ, EndZ, !transparent_); break;
    // The same pyramid call with top and bottom exchanged turns the figure upside down.
    case chasInvertPyramid: c.Pyramid(true, L, B, Rt, T, StartZ, EndZ, !transparent_); break;
    }
}

void TChartShape::DrawText(TCanvas3D &c, const TRect &R)
{
    const int n = text_->Count();
    if (n == 0)
        return;
    c.AssignFont(*font_);
    // Text in the fill's own colour would vanish: it takes black, or white on black.
    if (c.Brush().Color() == c.Font().Color())
        c.Font().SetColor(c.Font().Color() == clBlack ? clWhite : clBlack);
    const int h = c.LineHeight();
    const int cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
    // The block of lines is placed as a whole. For a rectangle from 0 to 100 and three lines of
    // 15, the first starts at 0 for top, at 50 - 23 = 27 for centre and at 100 - 45 = 55 for
    // bottom. Text taller than the rectangle is not shortened.
    int y = vertAlign_ == vaTop ? R.Top : vertAlign_ == vaCenter ? cy - int(std::lround(n * h / 2.0)) : R.Bottom - n * h;
    c.SetBackgroundMode(cbmTransparent);
    // The positions computed here are the upper left corner of each line for every alignment, so
    // the canvas must not align the text a second time.
    c.SetTextAlign(GDI::TA_LEFT | GDI::TA_TOP);
    const int penWidth = c.Pen().Width();
    for (int i = 0; i < n; ++i) {
        const std::string line = text_->Get(i);
        const int w = c.TextWidth(line);
        // Side-aligned text keeps clear of the border by the pen width plus 4 pixels. Between 10
        // and 110, with a pen of 1 and a text width of 30, x is 15 for left, 45 for centre and 75
        // for right.
        const int x = alignment_ == Controls::taLeftJustify ? R.Left + penWidth + 4
                      : alignment_ == Controls::taCenter    ? cx - w / 2
                                                            : R.Right - penWidth - w - 4;
        if (xyStyle_ != xysPixels)
            c.TextOut3D(x, y, StartZ, line);
        else
            c.TextOut(x, y, line);
        y += h;
    }
}

// The first point stands for the whole figure: the call for index 1 draws nothing, so the figure
// appears once per pass.
void TChartShape::DrawPoint(int Index)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || PointCount() != 2 || Index != 0)
        return;
    const TRect R = NormalizedBounds();
    if (!Intersects(R, chart->ChartRect))
        return;
    TCanvas3D &c = chart->Canvas();
    // A shape given in pixels stays flat even in a 3D chart.
    const bool is3D = xyStyle_ != xysPixels && chart->View3D();
    TTeeBlend *blend = nullptr;
    if (transparency_ > 0)
        blend = c.BeginBlend(is3D ? c.ProjectRect(R, MiddleZ) : R, transparency_);
    // The guard ends the blend on every way out of the function, after figure and text are drawn,
    // so both are blended together. For an opaque shape blend is null and nothing is ended.
    TOnExit blended([&c, blend] {
        if (blend)
            c.EndBlend(blend);
    });
    PrepareCanvas(c);
    DrawFigure(c, is3D, R, ShapeBounds());
    DrawText(c, R);
}

// A hit anywhere on the figure reports point 0, a miss -1; index 1 is never returned.
int TChartShape::PointIndexAt(int X, int Y)
{
    if (ParentChart() && ParentChart()->View3D())
        ParentChart()->Canvas().UnprojectPoint(X, Y, StartZ);
    const TRect r = ShapeBounds();
    const int L = r.Left, T = r.Top, Rt = r.Right, B = r.Bottom;
    const int cx = (L + Rt) / 2, cy = (T + B) / 2;
    const TPoint p(X, Y);
    bool hit;
    switch (style_) {
    case chasCircle: hit = TeeProcs::EllipseRectContainsPoint(L, T, Rt, B, p); break;
    case chasVertLine: hit = TeeProcs::PointOnSegment(X, Y, cx, T, cx, B); break;
    case chasHorizLine: hit = TeeProcs::PointOnSegment(X, Y, L, cy, Rt, cy); break;
    case chasLine: hit = TeeProcs::PointOnSegment(X, Y, L, T, Rt, B); break;
    case chasTriangle:
    case chasPyramid: hit = TeeProcs::TriangleContainsPoint(TPoint(L, B), TPoint(cx, T), TPoint(Rt, B), p); break;
    case chasInvertTriangle:
    case chasInvertPyramid:
        hit = TeeProcs::TriangleContainsPoint(TPoint(L, T), TPoint(cx, B), TPoint(Rt, T), p);
        break;
    case chasDiamond: {
        const TPoint d[4] = {{cx, T}, {Rt, cy}, {cx, B}, {L, cy}};
        hit = TeeProcs::PolygonContainsPoint(d, 3, p);
        break;
    }
    // Rectangle, cube, crosses and star count as hit anywhere in their box, not just on their
    // strokes. The range test needs ordered sides, hence the normalised bounds.
    default: {
        const TRect n = NormalizedBounds();
        hit = X >= n.Left && X <= n.Right && Y >= n.Top && Y <= n.Bottom;
    }
    }
    return hit ? 0 : -1;
}

// The symbol is drawn flat in any view, and the legend's rectangle serves as both box and line, so
// a line symbol runs from upper left to lower right whatever the series' corners are.
void TChartShape::PaintLegendSymbol(int, const TRect &Rect)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    TCanvas3D &c = chart->Canvas();
    PrepareCanvas(c);
    TRect r = Rect;
    DrawFigure(c, false, r, r);
}

// The order is a contract with ApplyGalleryStyle: "Normal" is choice 0 and the names in the loop
// are 1 to 14.
void TChartShape::ListGalleryStyles(const std::function<void(const std::string &)> &Callback)
{
    Callback("Normal");
    for (const char *n : {"Rectangle", "Vert.Line", "Horiz.Line", "Ellipse", "Down Tri.", "Line", "Diamond", "Cube",
                          "Cross", "Diag.Cross", "Star", "Pyramid", "Inv. Pyramid", "Hollow"})
        Callback(n);
}

// Choice 5, "Down Tri.", takes styles[4], chasInvertTriangle. Choice 14, "Hollow", flips
// transparency and keeps the figure, and 0 or an unknown number changes nothing. A new style needs
// the same place in both lists.
void TChartShape::ApplyGalleryStyle(int Choice)
{
    static const TChartShapeStyle styles[] = {chasRectangle, chasVertLine,  chasHorizLine, chasCircle, chasInvertTriangle,
                                              chasLine,      chasDiamond,   chasCube,      chasCross,  chasDiagCross,
                                              chasStar,      chasPyramid,   chasInvertPyramid};
    if (Choice >= 1 && Choice <= 13)
        SetStyle(styles[Choice - 1]);
    else if (Choice == 14)
        SetTransparent(!transparent_);
}

// Both parameters are ignored, since a shape needs exactly two points. The corners are set in by
// an eighth of the step on each side: tmpX = 0 and StepX = 80 give X values of 10 and 70. A zero
// step would leave no width, so fixed corners are used.
void TChartShape::AddSamplePoints(int, bool)
{
    const TSeriesRandomBounds b = SampleValueRange(1);
    if (b.StepX == 0) {
        AddPointXY(0, 0);
        AddPointXY(100, 100);
        return;
    }
    AddPointXY(b.tmpX + b.StepX / 8, b.tmpY / 2);
    AddPointXY(b.tmpX + b.StepX - b.StepX / 8, b.tmpY + RandomBelow(int(std::lround(b.DifY))));
}

void TChartShape::SetupGalleryPreview(bool Enabled)
{
    TChartSeries::SetupGalleryPreview(Enabled);
    font_->SetColor(Enabled ? TColor(0x00FFFF) : TColor(0x808080));
    font_->SetStyle(TFontStyles{Graphics::fsBold});
    font_->SetSize(12);
    // Emptying the text first keeps repeated calls from piling up sample lines.
    text_->Clear();
    // An enabled preview uses clDefault, which makes PrepareCanvas take the palette colour for the
    // series' position.
    Brush.SetColor(Enabled ? clDefault : TColor(0xC0C0C0));
    TCustomAxisPanel *chart = ParentChart();
    // The second series in the chart becomes a circle and any other a triangle, so a preview with
    // two shapes shows two figures.
    if (chart && chart->SeriesCount() > 1 && chart->SeriesAt(1) == this) {
        SetStyle(chasCircle);
        text_->Add(TeeConst::TeeMsg_SampleAbc);
    } else {
        SetStyle(chasTriangle);
        text_->Add(TeeConst::TeeMsg_Sample123);
    }
}

// Null gives false through the cast, and classes derived from the shape are accepted.
bool TChartShape::IsCompatibleKind(TChartSeries *Other) const
{
    return Other != this && dynamic_cast<TChartShape *>(Other) != nullptr;
}

namespace TeeShape {

void Register()
{
    // The static initialiser runs once, so repeated calls do not register the series again.
    static const bool done = [] {
        Chart::RegisterSeriesClass(ShapeClass(), &TeeConst::TeeMsg_GalleryShape, &TeeConst::TeeMsg_GalleryStandard, 2);
        return true;
    }();
    (void)done;
}

} // namespace TeeShape
