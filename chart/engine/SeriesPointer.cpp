/*
 * Draws the symbols that mark the points of a chart series, and the callouts that join a line or
 * arrow to such a symbol. Setters check and store a value and ask for a repaint only when it
 * changes. To draw, the pen and brush are first put on the canvas by PrepareCanvas, then DrawShape
 * paints shadow, figure and gradient in that order, with the blend around the last two. Callouts
 * reuse both steps for the symbol at their start point. Copying runs from the most derived class
 * down to the base, each level taking over its own fields.
 */
#include "chart/engine/Series.h"

#include "chart/engine/TeeConst.h"
#include "chart/engine/TeeLimits.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <string>
#include <cstdint>
#include <cstdlib>

// A null series is accepted and gives a null panel. The brush, pen, gradient and shadow all report
// to Changed, so editing one of these parts counts as a change of the pointer itself.
TSeriesPointer::TSeriesPointer(TChartSeries *series)
    : TTeeCustomShapeBrushPen(series ? series->ParentChart() : nullptr), series_(series)
{
    brush_->SetColor(clDefault);
    brush_->OnChange = [this](TObject *o) { Changed(o); };
    pen_->OnChange = [this](TObject *o) { Changed(o); };
    gradient_ = std::make_unique<TTeeGradient>([this](TObject *o) { Changed(o); });
    shadow_ = std::make_unique<TTeeShadow>([this](TObject *o) { Changed(o); });
    shadow_->SetDefaults(shadow_->Color(), 3);
    shadow_->SetVisible(false);
}

TSeriesPointer::~TSeriesPointer() = default;

// The panel follows the series, since the canvas to draw on is reached through the panel.
void TSeriesPointer::SetSeries(TChartSeries *s)
{
    series_ = s;
    SetParentPanel(s ? s->ParentChart() : nullptr);
}

// Zero and negative sizes are refused here with their own message, so the range check that follows
// in the setters only sees values from 1 up.
void TSeriesPointer::CheckSize(int v)
{
    if (v <= 0)
        throw ChartException(TeeConst::TeeMsg_CheckPointerSize);
}

void TSeriesPointer::SetHorizSize(int v)
{
    CheckSize(v);
    TeeLimits::InRange("HorizSize", v, 1, TeeLimits::MaxPointerSize);
    if (horizSize_ != v) {
        horizSize_ = v;
        Repaint();
    }
}

void TSeriesPointer::SetVertSize(int v)
{
    CheckSize(v);
    TeeLimits::InRange("VertSize", v, 1, TeeLimits::MaxPointerSize);
    if (vertSize_ != v) {
        vertSize_ = v;
        Repaint();
    }
}

// Both setters accept the same range, so a bad value is refused by the first one before either
// size has changed.
void TSeriesPointer::SetBothSizes(int v)
{
    SetHorizSize(v);
    SetVertSize(v);
}

namespace {
// The value is an argument, so a range check written inside the call runs before the field is
// touched. Storing an equal value costs no repaint.
template <typename T>
void StoreAndRepaint(TSeriesPointer &p, T &field, T v)
{
    if (field != v) {
        field = v;
        p.Repaint();
    }
}
} // namespace

void TSeriesPointer::SetStyle(TSeriesPointerStyle v) { StoreAndRepaint(*this, style_, v); }
void TSeriesPointer::SetInflateMargins(bool v) { StoreAndRepaint(*this, inflateMargins_, v); }
void TSeriesPointer::SetDraw3D(bool v) { StoreAndRepaint(*this, draw3D_, v); }
void TSeriesPointer::SetDark3D(bool v) { StoreAndRepaint(*this, dark3D_, v); }
void TSeriesPointer::SetTransparency(int v) { StoreAndRepaint(*this, transparency_, TeeLimits::InRange("Transparency", v, 0, TeeLimits::MaxTransparency)); }

// A margin is only ever raised to what the symbol needs, never added to. With a horizontal size of
// 4, a left margin of 3 becomes 5 and one of 10 stays 10. Hidden pointers ask for no room.
void TSeriesPointer::ExtendHorizMargins(int &left, int &right) const
{
    if (visible_ && inflateMargins_) {
        left = std::max(left, horizSize_ + 1);
        right = std::max(right, horizSize_ + 1);
    }
}

void TSeriesPointer::ExtendVertMargins(int &top, int &bottom) const
{
    if (visible_ && inflateMargins_) {
        top = std::max(top, vertSize_ + 1);
        bottom = std::max(bottom, vertSize_ + 1);
    }
}

void TSeriesPointer::PrepareCanvas(TCanvas3D &canvas, TColor color)
{
    // A hidden pen must be cleared explicitly, or the outline would be drawn with the pen left on
    // the canvas by earlier drawing.
    if (pen_->Visible())
        canvas.AssignPenColor(*pen_, pen_->Color() == clDefault ? color : pen_->Color());
    else
        canvas.Pen().SetStyle(Graphics::psClear);
    // A default brush colour means the point's colour for a solid brush. A patterned brush takes
    // its back colour instead, so that the pattern can still stand out against the fill.
    TColor fill = brush_->Color();
    if (fill == clDefault)
        fill = brush_->Style() == Graphics::bsSolid ? color : brush_->BackColor();
    canvas.SelectBrushColors(*brush_, fill, color);
}

// Run this before DrawStyledAt, which sets neither pen nor brush and draws with what the canvas
// holds.
void TSeriesPointer::PrepareOwnCanvas()
{
    if (parent_)
        PrepareCanvas(parent_->Canvas(), FillColor());
}

void TSeriesPointer::DrawStyledAt(int x, int y, TSeriesPointerStyle style, TColor color)
{
    if (!parent_)
        return;
    DrawShape(parent_->Canvas(), parent_->View3D(), x, y, horizSize_, vertSize_, color, style);
}

// Expects r unprojected, but poly already projected when is3D is set. poly holds lastIndex + 1
// points and may be null for the styles that don't read it, such as rectangle and circle.
void TSeriesPointer::FillGradient(TCanvas3D &canvas, bool is3D, TRect r, TColor color, TSeriesPointerStyle style,
                                  const TPoint *poly, int lastIndex)
{
    if (!gradient_->Visible())
        return;
    if (pen_->Visible()) {
        // The gradient starts inside the outline. A pen as wide as the figure or wider
        // leaves no inside to fill (and moving the corner by a stored width of millions
        // would overflow it); a pen below zero is drawn a pixel wide and moves nothing. A
        // diamond's gradient fills its own outline.
        const int inset = std::max(0, pen_->Width());
        // The sides are widened to 64 bits before subtracting, so extreme coordinates can't
        // overflow. A side of 8 with a pen of 3 moves the corner by 3; with a pen of 8 nothing is
        // filled.
        const std::int64_t w = std::int64_t(r.Right) - r.Left, h = std::int64_t(r.Bottom) - r.Top;
        if (inset > 0 && (inset >= std::abs(w) || inset >= std::abs(h))) {
            if (style != Series::psDiamond)
                return;
        } else {
            r.Left += inset;
            r.Top += inset;
        }
    }
    // The point's colour ends the gradient for this drawing only, without a repaint of the
    // chart; the end colour the user set, which the chart stores, comes back afterwards.
    const TColor storedEnd = gradient_->EndColor();
    // With FullGradient set, the stored end colour is used as it stands, and nothing is swapped or
    // put back.
    const bool pointColour = !FullGradient;
    // The guard is set up before the colour is swapped, so each return further down, including
    // those from inside the switch, restores the stored colour.
    TOnExit restoreEnd([&] {
        if (!pointColour)
            return;
        auto saved = gradient_->OnChange;
        gradient_->OnChange = nullptr;
        gradient_->SetEndColor(storedEnd);
        gradient_->OnChange = saved;
    });
    if (pointColour) {
        auto saved = gradient_->OnChange;
        gradient_->OnChange = nullptr;
        gradient_->SetEndColor(color);
        gradient_->OnChange = saved;
    }
    const int z0 = series_ ? series_->StartZ : 0;
    // Under a non-orthogonal view the projected corners need not form an upright rectangle, so the
    // gradient fills a polygon instead of a clipped rectangle. With edges 0 to 20 and a visible
    // pen of 2, the filled part runs from 2 to 18.
    if (is3D && parent_ && !parent_->View3DOptions()->Orthogonal() && style == Series::psRectangle) {
        TRect inner(r.Left, r.Top, r.Right - pen_->Width(), r.Bottom - pen_->Width());
        auto q = canvas.ProjectRectCorners(inner, z0);
        TPointArray pts(q.begin(), q.end());
        gradient_->DrawPolygon(canvas, pts);
        return;
    }
    // Projection waits until here because the branch above needs the flat corners.
    if (is3D)
        r = canvas.ProjectRect(r, z0);
    switch (style) {
    case Series::psRectangle:
        canvas.ClipRectangle(r);
        break;
    case Series::psCircle:
        canvas.ClipEllipse(r);
        break;
    case Series::psLeftTriangle:
    case Series::psRightTriangle:
    case Series::psHexagon:
        // The clip takes the last index and the point count, 5 and 6 for a hexagon.
        canvas.ClipPolygon(poly, lastIndex, lastIndex + 1);
        break;
    case Series::psTriangle:
    case Series::psDownTriangle:
        if (is3D && draw3D_)
            return; // pyramids get no gradient
        canvas.ClipPolygon(poly, lastIndex, lastIndex + 1);
        break;
    // The diamond is filled as a polygon and sets no clip, so it returns before RemoveClip.
    case Series::psDiamond: {
        TPointArray pts(poly, poly + lastIndex + 1);
        gradient_->DrawPolygon(canvas, pts);
        return;
    }
    // Crosses, stars and dots get no gradient. Returning here keeps RemoveClip paired with the
    // cases that did set a clip.
    default:
        return;
    }
    gradient_->Draw(canvas, r);
    canvas.RemoveClip();
}

// x and y are the centre, h and v the distances from it to the edges, so h = 4 spans 8 across. The
// caller must have set pen and brush: color serves only as the end of the gradient.
void TSeriesPointer::DrawShape(TCanvas3D &canvas, bool is3D, int x, int y, int h, int v, TColor color,
                               TSeriesPointerStyle style)
{
    const int left = x - h, right = x + h, top = y - v, bottom = y + v;
    const int z0 = series_ ? series_->StartZ : 0;
    const int zm = series_ ? series_->MiddleZ : 0;
    const int z1 = series_ ? series_->EndZ : 0;
    const TRect r(left, top, right, bottom);
    // The slanted sides meet the upright ones halfway between centre and tip. With y = 50 and v =
    // 10 the corner heights are 40, 45, 55 and 60.
    const TPoint hexagon[6] = {{x, top}, {right, y - v / 2}, {right, y + v / 2},
                               {x, bottom}, {left, y + v / 2}, {left, y - v / 2}};

    if (shadow_->Visible() && (shadow_->HorizSize() != 0 || shadow_->VertSize() != 0)) {
        // Drawing the shadow may alter the brush and pen the caller prepared, so they are saved
        // here and put back before the figure is drawn.
        const TColor bc = canvas.Brush().Color();
        const TBrushStyle bs = canvas.Brush().Style();
        const TPenStyle ps = canvas.Pen().Style();
        if (style == Series::psRectangle)
            shadow_->DrawShape(canvas, r, 0, 0, z0);
        else if (style == Series::psCircle)
            shadow_->DrawEllipseShadow(canvas, r, z0);
        else if (style == Series::psHexagon)
            shadow_->DrawPolygonShadow(canvas, hexagon, 5);
        canvas.Brush().SetColor(bc);
        canvas.Brush().SetStyle(bs);
        canvas.Pen().SetStyle(ps);
    }

    TTeeBlend *blend = nullptr;
    if (transparency_ > 0) {
        TRect br(left, top, right + 1, bottom + 1);
        // In the orthogonal view the cube's depth shows to the right and upwards, so the blended
        // area must grow that way. A depth of 10 adds 10 to the right edge and takes 10 from the
        // top.
        if (is3D && style == Series::psRectangle && draw3D_ && parent_ && parent_->View3DOptions()->Orthogonal()) {
            br.Right += z1 - z0;
            br.Top -= z1 - z0;
        }
        if (is3D)
            br = canvas.ProjectRect(br, z0);
        blend = canvas.BeginBlend(br, transparency_);
    }

    // last is the index of the final point, not the count: 2 for a triangle.
    auto polygon = [&](const TPoint *p, int last) {
        if (is3D)
            canvas.PolygonAtZ(p, last, z0);
        else
            canvas.Polygon(p, last);
    };
    auto line = [&](int x0, int y0, int x1, int y1) {
        if (is3D)
            canvas.LineAtZ(x0, y0, x1, y1, z0);
        else
            canvas.Line(x0, y0, x1, y1);
    };
    // The sign of tv flips the triangle. With y = 50 and v = 10 the base lies at 60 and the tip at
    // 40; pointing down, they trade places. The pyramid uses the same value.
    const int tv = style == Series::psDownTriangle ? -v : v;
    const TPoint triangle[3] = {{left, y + tv}, {right, y + tv}, {x, y - tv}};
    const TPoint leftTri[3] = {{left, y}, {right, top}, {right, bottom}};
    const TPoint rightTri[3] = {{right, y}, {left, top}, {left, bottom}};
    const TPoint diamond[4] = {{left, y}, {x, top}, {right, y}, {x, bottom}};
    const TPoint *gradPoly = nullptr;
    int gradLast = 0;

    switch (style) {
    case Series::psRectangle:
        if (is3D) {
            if (draw3D_)
                canvas.Cube(left, right, top, bottom, z0, z1, dark3D_);
            else
                canvas.RectangleAtZ(TRect(left, top, right + 1, bottom + 1), z0);
        } else
            canvas.Rectangle(left, top, right + 1, bottom + 1);
        break;
    case Series::psCircle:
        if (is3D) {
            // The sphere takes h alone as its size and sits at the middle depth, while the flat
            // ellipse uses both sizes at the front depth z0.
            if (draw3D_ && canvas.DrawsInTrue3D())
                canvas.Sphere(x, y, zm, h);
            else
                canvas.EllipseAtZ(left, top, right, bottom, z0);
        } else
            canvas.Ellipse(left, top, right, bottom);
        break;
    case Series::psTriangle:
    case Series::psDownTriangle:
        if (is3D && draw3D_)
            canvas.Pyramid(true, left, y - tv, right, y + tv, z0, z1, dark3D_);
        else
            polygon(triangle, 2);
        gradPoly = triangle;
        gradLast = 2;
        break;
    case Series::psCross:
        line(x, top, x, bottom + 1);
        line(left, y, right + 1, y);
        break;
    // Line ends are passed one step beyond the figure, which for the line running upwards means
    // top - 1.
    case Series::psDiagCross:
        line(left, top, right + 1, bottom + 1);
        line(left, bottom, right + 1, top - 1);
        break;
    case Series::psStar:
        line(x, top, x, bottom + 1);
        line(left, y, right + 1, y);
        line(left, top, right + 1, bottom + 1);
        line(left, bottom, right + 1, top - 1);
        break;
    case Series::psDiamond:
        polygon(diamond, 3);
        gradPoly = diamond;
        gradLast = 3;
        break;
    // A dot ignores both sizes and takes its colour from the canvas brush, not from color.
    case Series::psSmallDot:
        if (is3D)
            canvas.SetPixel3D(x, y, zm, canvas.Brush().Color());
        else
            canvas.SetPixel(x, y, canvas.Brush().Color());
        break;
    case Series::psNothing:
        break;
    case Series::psLeftTriangle:
        polygon(leftTri, 2);
        gradPoly = leftTri;
        gradLast = 2;
        break;
    case Series::psRightTriangle:
        polygon(rightTri, 2);
        gradPoly = rightTri;
        gradLast = 2;
        break;
    case Series::psHexagon:
        polygon(hexagon, 5);
        gradPoly = hexagon;
        gradLast = 5;
        break;
    }

    // gradPoly stays null for styles without an outline array. Otherwise its points are projected
    // first, as FillGradient clips in screen coordinates.
    if (gradient_->Visible() && style != Series::psNothing) {
        if (is3D && gradPoly) {
            TPointArray projected = canvas.ProjectPointsAtZ(gradPoly, gradLast, z0);
            FillGradient(canvas, is3D, r, color, style, projected.data(), gradLast);
        } else
            FillGradient(canvas, is3D, r, color, style, gradPoly, gradLast);
    }
    // The blend ends after the gradient, so figure and gradient become transparent together.
    if (blend)
        canvas.EndBlend(blend);
}

// Fields are written directly instead of through the setters, which avoids a repaint for each.
// series_ isn't copied, so the pointer stays with its own series.
void TSeriesPointer::CopyFrom(TSeriesPointer *Source)
{
    if (!Source)
        return;
    dark3D_ = Source->dark3D_;
    draw3D_ = Source->draw3D_;
    gradient_->Assign(Source->gradient_.get());
    horizSize_ = Source->horizSize_;
    inflateMargins_ = Source->inflateMargins_;
    shadow_->Assign(Source->shadow_.get());
    style_ = Source->style_;
    transparency_ = Source->transparency_;
    vertSize_ = Source->vertSize_;
    TTeeCustomShapeBrushPen::Assign(Source);
}

// The cast also gives null for a null Source, which then goes to the base class like any foreign
// type.
void TSeriesPointer::Assign(TPersistent *Source)
{
    if (auto *p = dynamic_cast<TSeriesPointer *>(Source))
        CopyFrom(p);
    else
        TTeeCustomShapeBrushPen::Assign(Source);
}

namespace Series {

// Fits a flat symbol into R, never larger than the pointer's own sizes. For R of 20 by 10 the
// limits are 6 and 3 with a visible line pen, leaving part of the line uncovered, and 11 and 6
// without. Pen and brush must already be set.
void DrawPointerSymbol(TCanvas3D &canvas, TSeriesPointer &pointer, const TRect &R, TColor color,
                       TSeriesPointerStyle style, bool linePenVisible)
{
    const int w = R.Right - R.Left, h = R.Bottom - R.Top;
    int hs, vs;
    if (linePenVisible) {
        hs = w / 3;
        vs = h / 3;
    } else {
        hs = w / 2 + 1;
        vs = h / 2 + 1;
    }
    hs = std::min(hs, pointer.HorizSize());
    vs = std::min(vs, pointer.VertSize());
    pointer.DrawShape(canvas, false, (R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2, hs, vs, color, style);
}

} // namespace Series

// ---------------------------------------------------------------------------------
// Callouts

TCallout::TCallout(TChartSeries *series) : TSeriesPointer(series)
{
    arrow_ = std::make_unique<TWhitePen>([this](TObject *) { Repaint(); });
    brush_->SetColor(clBlack);
    // Defaults are recorded after the values are set, so a callout's black brush and rectangle
    // count as its defaults.
    brush_->RecordDefaults();
    SetStyle(Series::psRectangle);
    RecordDefaults();
}

TCallout::~TCallout() = default;

void TCallout::SetArrowHead(Series::TArrowHeadStyle v) { StoreAndRepaint(*this, arrowHead_, v); }
void TCallout::SetArrowHeadSize(int v)
{
    StoreAndRepaint(*this, arrowHeadSize_,
                    TeeLimits::InRange("ArrowHeadSize", v, -TeeLimits::MaxArrowHeadSize, TeeLimits::MaxArrowHeadSize));
}
void TCallout::SetDistance(int v)
{
    StoreAndRepaint(*this, distance_,
                    TeeLimits::InRange("Distance", v, -TeeLimits::MaxCalloutDistance, TeeLimits::MaxCalloutDistance));
}

// Runs from S to E, through M when HasMid is set. The symbol at S is drawn only when there is no
// arrow head.
void TCallout::DrawCallout(TColor Color, TPoint S, bool HasMid, int Z, TPoint E, TPoint M)
{
    if (!parent_)
        return;
    TCanvas3D &c = parent_->Canvas();
    const bool is3D = parent_->View3D();
    if (arrow_->Visible()) {
        c.AssignPenColor(*arrow_, arrow_->Color() == clDefault ? Color : arrow_->Color());
        if (arrowHead_ == Series::ahSolid) {
            c.Brush().SetStyle(Graphics::bsSolid);
            c.Brush().SetColor(arrow_->Color() == clDefault ? Color : arrow_->Color());
        } else
            c.Brush().SetStyle(Graphics::bsClear);
        // An arrow with a head goes straight from S to E: M is used only by the plain line below.
        if (arrowHead_ != Series::ahNone)
            c.DrawArrow(arrowHead_ == Series::ahSolid, S, E, arrowHeadSize_, arrowHeadSize_, Z);
        else if (is3D) {
            c.MoveTo3D(S.X, S.Y, Z);
            if (HasMid)
                c.LineTo3D(M.X, M.Y, Z);
            c.LineTo3D(E.X, E.Y, Z);
        } else {
            c.MoveTo(S.X, S.Y);
            if (HasMid)
                c.LineTo(M.X, M.Y);
            c.LineTo(E.X, E.Y);
        }
    }
    if (arrowHead_ == Series::ahNone && Visible()) {
        // S is projected first and the symbol then drawn flat, so its position follows the 3D view
        // while its size stays the same. Passing is3D to DrawShape here would project it twice.
        const TPoint at = is3D ? c.ProjectPoint(S.X, S.Y, Z) : S;
        // The arrow has left its own pen and brush on the canvas, so they must be set again for
        // the symbol.
        PrepareCanvas(c, FillColor());
        DrawShape(c, false, at.X, at.Y, HorizSize(), VertSize(), FillColor(), Style());
    }
}

void TCallout::CopyFrom(TCallout *Source)
{
    if (!Source)
        return;
    distance_ = Source->distance_;
    arrow_->Assign(Source->arrow_.get());
    arrowHead_ = Source->arrowHead_;
    arrowHeadSize_ = Source->arrowHeadSize_;
    TSeriesPointer::CopyFrom(Source);
}

// A plain TSeriesPointer as source falls through to the base class, which copies the shared part
// and leaves arrow and distance alone.
void TCallout::Assign(TPersistent *Source)
{
    if (auto *c = dynamic_cast<TCallout *>(Source))
        CopyFrom(c);
    else
        TSeriesPointer::Assign(Source);
}

TMarksCallout::TMarksCallout(TChartSeries *series) : TCallout(series)
{
    // Hiding the symbol comes before recording, so that hidden is the default for this kind of
    // callout.
    SetVisible(false);
    RecordDefaults();
}

void TMarksCallout::SetLength(int v)
{
    StoreAndRepaint(*this, length_, TeeLimits::InRange("Length", v, -TeeLimits::MaxCalloutLength, TeeLimits::MaxCalloutLength));
}

// Moves the mark up, as y grows downwards. With a length of 8 and a distance of 2, Top 100 becomes
// 90 and ArrowFromY 120 becomes 118. The shifts add up, so apply them once per position.
void TMarksCallout::ApplyToPosition(TSeriesMarkPosition &P) const
{
    P.Top -= length_ + Distance();
    P.ArrowToY -= length_ + Distance();
    P.ArrowFromY -= Distance();
}

void TMarksCallout::CopyFrom(TMarksCallout *Source)
{
    if (!Source)
        return;
    length_ = Source->length_;
    TCallout::CopyFrom(Source);
}

void TMarksCallout::Assign(TPersistent *Source)
{
    if (auto *c = dynamic_cast<TMarksCallout *>(Source))
        CopyFrom(c);
    else
        TCallout::Assign(Source);
}

std::optional<bool> TMarksCallout::PropStored(std::string_view name) const
{
    // A kind's own length (a bar's 20) is recorded as its default: another one, taken over
    // from the kind a series was changed from, is written.
    if (Classes::SameText(name, "Length")) {
        const std::string *def = DefaultText("Length");
        // The recorded default is text, so the length is compared as text. With "20" recorded, 20
        // is left out and 8 is written; with nothing recorded, 8 is the value left out.
        return def ? std::to_string(length_) != *def : length_ != 8;
    }
    return TCallout::PropStored(name);
}
