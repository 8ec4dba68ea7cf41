// Shadow painting: plain offset shapes, fading strips, and on a buffered
// canvas a blurred mask multiplied into the off-screen picture.
#include "chart/engine/TeCanvas.h"
#include "platform/rtl/Maths.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

using TeCanvas::Round;

// Paints the shadow of a rectangle, polygon, ellipse or ring as a plain offset shape, as fading
// lines or a gradient, or as a blurred mask multiplied into the off-screen bitmap. The drawing
// entry points call PrepareDraw, paint only when it returns true, and then call FinishDraw, which
// ends the blend kept in blend_ between the two. CanBlur decides whether the blurred route is
// open, and painters and queries share that test so that they agree on the route. FlatShapeReach
// and FlatShapeCover paint nothing: they repeat the coordinates of DrawPlain and DrawFading, so a
// change to one side must be made in the other.
bool TTeeShadow::CanBlur(TCanvas3D &canvas)
{
    auto *c = dynamic_cast<TTeeCanvas3D *>(&canvas);
    return c && !c->MakingMetafile && c->OffscreenBitmap() != nullptr && c->GetBufferedDisplay();
}

// False means there is nothing to paint, and the caller must then skip FinishDraw too. One zero
// offset is still a shadow; only both zero, or no colour, ends it here.
bool TTeeShadow::PrepareDraw(TCanvas3D &canvas, const TRect &r, int z)
{
    if (color_ == clNone || (horizSize_ == 0 && vertSize_ == 0))
        return false;
    // The blurred route draws on the canvas of its own mask, so the target's brush and pen are
    // left alone for it.
    if (!(smooth_ && CanBlur(canvas))) {
        canvas.Brush().SetStyle(Graphics::bsSolid);
        canvas.Brush().SetBitmap(nullptr);
        canvas.Brush().SetColor(color_);
        canvas.Pen().SetStyle(Graphics::psClear);
    }
    // The blend has to begin before the first pixel is painted, and it spans the shape moved by
    // the offsets: (10,10,50,30) with offsets 3 and 3 gives (13,13,53,33) before projection.
    if (transparency_ > 0) {
        TRect shifted(r.Left + horizSize_, r.Top + vertSize_, r.Right + horizSize_, r.Bottom + vertSize_);
        blend_ = canvas.BeginBlend(canvas.ProjectedRectBounds(shifted, z), transparency_);
    }
    return true;
}

void TTeeShadow::FinishDraw(TCanvas3D &canvas)
{
    if (transparency_ > 0 && blend_) {
        canvas.EndBlend(blend_);
    }
    // Cleared so that a later call cannot end the same blend twice.
    blend_ = nullptr;
}

// Chooses the painter for a rectangle, square or rounded. The pen's style and colour are saved
// first because PrepareDraw and DrawFading change them; the brush is not put back.
void TTeeShadow::DrawShape(TCanvas3D &canvas, const TRect &r, double angle, int cornerSize, int z)
{
    TPenStyle penStyle = canvas.Pen().Style();
    TColor penColor = canvas.Pen().Color();
    if (PrepareDraw(canvas, r, z)) {
        if (!smooth_ || LargestSize() == 0)
            DrawPlain(canvas, r, angle, cornerSize, z);
        else if (!CanBlur(canvas)) {
            // The fading lines follow straight edges on a flat canvas, so rounded corners and true
            // 3D take the plain shape instead.
            if (canvas.DrawsInTrue3D() || cornerSize >= 1)
                DrawPlain(canvas, r, angle, cornerSize, z);
            else
                DrawFading(canvas, r, z);
        } else if (angle == 0)
            DrawBlurred(canvas, r, cornerSize > 0 ? MaskShape::RoundRect : MaskShape::Rect, cornerSize, {});
        FinishDraw(canvas);
    }
    canvas.Pen().SetStyle(penStyle);
    canvas.Pen().SetColor(penColor);
}

// Has three answers: an empty rectangle when nothing is painted, no value when the reach is not
// worked out (transparency, true 3D or blur), and otherwise a box holding the pixels painted. It
// takes no angle, so the box is for an unturned shape.
std::optional<TRect> TTeeShadow::FlatShapeReach(TCanvas3D &canvas, const TRect &r, int cornerSize) const
{
    if (color_ == clNone || (horizSize_ == 0 && vertSize_ == 0))
        return TRect();
    if (transparency_ > 0 || canvas.DrawsInTrue3D() || (smooth_ && CanBlur(canvas)))
        return std::nullopt;
    const int H = horizSize_, V = vertSize_;
    // The limits start inverted, so left stays greater than right until a first point is added.
    int left = std::numeric_limits<int>::max(), top = left, right = std::numeric_limits<int>::min(), bottom = right;
    // each line lies within the box of its ends, each rectangle within its corners
    const auto add = [&](int x, int y) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    };
    if (smooth_ && cornerSize < 1) {
        // DrawFading's lines and corner pixels
        for (int i = 1; i <= V; ++i) {
            add(r.Left + H, r.Bottom + i - 1);
            add(r.Right + H + i - V - 1, r.Bottom + i - 1);
        }
        for (int i = 1; i <= H; ++i) {
            const int x = r.Right + i - 1, yEnd = r.Bottom + V + i - H - 1;
            add(x, r.Top + V);
            add(x, yEnd);
            // The single pixel DrawFading sets beside the end of each column.
            add(x - 1, yEnd - 1);
        }
    } else if (cornerSize >= 1) {
        add(r.Left + H, r.Top + V);
        add(r.Right + H, r.Bottom + V);
    } else {
        // DrawPlain's rectangles
        if (V >= 1) {
            add(r.Left + H, r.Bottom);
            add(r.Right + H, r.Bottom + 1 + V);
        } else if (V < 0) {
            add(r.Left + H, r.Top + 1);
            add(r.Right + H, r.Top + V);
        }
        if (H >= 1) {
            add(r.Right, r.Top + V);
            add(r.Right + 1 + H, r.Bottom + V + 1);
        } else if (H < 0) {
            add(r.Left + 1, r.Top + V);
            add(r.Left + H, r.Bottom + V + 1);
        }
    }
    // No point was added. This happens on the fading route when neither offset is positive, since
    // its loops then run zero times.
    if (left > right)
        return TRect();
    // The points gathered are themselves painted, while a TRect ends one past its last pixel: a
    // lone point (5,5) becomes (5,5,6,6).
    return TRect(left, top, right + 1, bottom + 1);
}

// Answers only for the fading route. An empty list promises nothing; it does not mean that nothing
// is painted.
std::vector<TRect> TTeeShadow::FlatShapeCover(TCanvas3D &canvas, const TRect &r, int cornerSize) const
{
    if (color_ == clNone || (horizSize_ == 0 && vertSize_ == 0) || transparency_ > 0 || !smooth_ ||
        cornerSize >= 1 || canvas.DrawsInTrue3D() || CanBlur(canvas))
        return {};
    // DrawFading's lines: each row below the shape runs from the shape's left moved at least
    // as far as the first row does, each column right of it down at least as far as the first
    const int H = horizSize_, V = vertSize_;
    std::vector<TRect> cover;
    // For a shape (0,0,100,50) with offsets 4 and 4 this gives (4,50,100,54), and the columns
    // below give (100,4,104,50). The slanted corner between them is left out, and the test drops a
    // strip whose offsets leave it no width.
    if (V >= 1 && r.Right + H - V > r.Left + H)
        cover.emplace_back(r.Left + H, r.Bottom, r.Right + H - V, r.Bottom + V);
    if (H >= 1 && r.Bottom + V - H > r.Top + V)
        cover.emplace_back(r.Right, r.Top + V, r.Right + H, r.Bottom + V - H);
    return cover;
}

void TTeeShadow::DrawPlain(TCanvas3D &canvas, const TRect &r, double angle, int cornerSize, int z)
{
    int H = horizSize_, V = vertSize_;
    // Turns the four moved corners about their centre. With y running down, a positive angle turns
    // anticlockwise on screen: at 90 degrees a corner at (10,0) from the centre goes to (0,-10).
    if (angle != 0) {
        TRect s(r.Left + H, r.Top + V, r.Right + H, r.Bottom + V);
        int cx = (s.Left + s.Right) / 2, cy = (s.Top + s.Bottom) / 2;
        double a = angle * Maths::PiD / 180, sa = std::sin(a), ca = std::cos(a);
        TPoint corners[4] = {{s.Left, s.Top}, {s.Right, s.Top}, {s.Right, s.Bottom}, {s.Left, s.Bottom}};
        TPoint p[4];
        for (int i = 0; i < 4; ++i) {
            int x = corners[i].X - cx, y = corners[i].Y - cy;
            p[i] = TPoint(Round(x * ca + y * sa) + cx, Round(-x * sa + y * ca) + cy);
        }
        // The 3 is the index of the last corner, not the number of corners.
        if (canvas.DrawsInTrue3D())
            canvas.PolygonAtZ(p, 3, z);
        else
            canvas.Polygon(p, 3);
        return;
    }
    if (cornerSize >= 1) {
        canvas.RoundRect(r.Left + H, r.Top + V, r.Right + H, r.Bottom + V, cornerSize, cornerSize);
        return;
    }
    if (canvas.DrawsInTrue3D()) {
        canvas.RectangleAtZ(TRect(r.Left + H, r.Bottom, r.Right + H, r.Bottom + V), z);
        canvas.RectangleAtZ(TRect(r.Right, r.Top + V, r.Right + H, r.Bottom + V), z);
        return;
    }
    // Only the part reaching past the shape is painted, one strip for each offset that is not
    // zero. A shape (0,0,100,50) with offsets 4 and 4 gets (4,50,104,55) below and (100,4,105,55)
    // on the right.
    if (V >= 1)
        canvas.Rectangle(r.Left + H, r.Bottom, r.Right + H, r.Bottom + 1 + V);
    else if (V < 0)
        canvas.Rectangle(r.Left + H, r.Top + 1, r.Right + H, r.Top + V);
    if (H >= 1)
        canvas.Rectangle(r.Right, r.Top + V, r.Right + 1 + H, r.Bottom + V + 1);
    else if (H < 0)
        canvas.Rectangle(r.Left + 1, r.Top + V, r.Left + H, r.Bottom + V + 1);
}

// Draws one line per pixel of offset, rows below the shape and then columns to its right,
// lightening the pen after each. An offset of zero or less draws no lines on its side.
void TTeeShadow::DrawFading(TCanvas3D &canvas, const TRect &r, int z)
{
    int H = horizSize_, V = vertSize_;
    TColor c = Graphics::ColorToRGB(color_);
    canvas.Pen().SetStyle(Graphics::psSolid);
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetColor(c);
    // The amount to lighten after each line: the distance of the colour's mean channel from white,
    // shared over s lines. Grey 128 over 4 lines gives 127 / 4, rounded to 32. Zero is caught
    // first to avoid dividing by it.
    auto step = [&](int s) {
        return s == 0 ? 0 : Round((255 - (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3.0) / s);
    };
    bool in3D = canvas.RotationDisableCount == 0;
    auto line = [&](int x0, int y0, int x1, int y1) {
        if (in3D)
            canvas.LineAtZ(x0, y0, x1, y1, z);
        else
            canvas.Line(x0, y0, x1, y1);
    };
    int sv = step(V);
    for (int i = 1; i <= V; ++i) {
        int y = r.Bottom + i - 1;
        // Each row ends one pixel further right than the one above, which slants the corner. For
        // (0,0,100,50) with offsets 4 and 4, the first row runs from 4 to 100 at y 50 and the last
        // from 4 to 103 at y 53.
        line(r.Left + H, y, r.Right + H + i - V - 1, y);
        canvas.Pen().SetColor(TeCanvas::LightenColor(canvas.Pen().Color(), sv));
    }
    // The rows have lightened the pen, so the columns must start again from the full colour.
    canvas.Pen().SetColor(c);
    int sh = step(H);
    for (int i = 1; i <= H; ++i) {
        int x = r.Right + i - 1, yEnd = r.Bottom + V + i - H - 1;
        line(x, r.Top + V, x, yEnd);
        // Fills the diagonal where rows and columns meet. In the same example the first row and
        // the first column both end at (100,50), and the second column sets that pixel.
        if (in3D)
            canvas.SetPixel3D(x - 1, yEnd - 1, z, canvas.Pen().Color());
        else
            canvas.SetPixel(x - 1, yEnd - 1, canvas.Pen().Color());
        canvas.Pen().SetColor(TeCanvas::LightenColor(canvas.Pen().Color(), sh));
    }
}

namespace {

// The rectangle of a ring's hole inside the ring's rectangle.
TRect HoleOf(const TRect &r, int holePercent)
{
    const double cx = (r.Left + r.Right) / 2.0, cy = (r.Top + r.Bottom) / 2.0;
    // Dividing by 200 takes half the size and the percentage in one step: a width of 100 at 40
    // percent gives 20 on each side of the centre, so the hole spans 30 to 70.
    const double hx = (r.Right - r.Left) * holePercent / 200.0, hy = (r.Bottom - r.Top) * holePercent / 200.0;
    return TRect(Round(cx - hx), Round(cy - hy), Round(cx + hx), Round(cy + hy));
}

} // namespace

// Draws the shape in the shadow colour on a white mask, blurs it along rows and then down columns,
// and multiplies the result into the picture. White leaves a pixel as it was. The rectangle r is
// the shape before its offset, which the placement of the mask adds; polygon points are given
// relative to the mask's corner.
void TTeeShadow::DrawBlurred(TCanvas3D &canvas, const TRect &r, MaskShape shape, int cornerSize,
                             const std::vector<TPoint> &polygon, int holePercent)
{
    // The shadow darkens the off-screen picture; without one there is nothing to darken.
    auto *c3 = dynamic_cast<TTeeCanvas3D *>(&canvas);
    TBitmap *dest = c3 ? c3->OffscreenBitmap() : nullptr;
    if (!dest)
        return;
    int aH = std::abs(horizSize_), aV = std::abs(vertSize_);
    // The offset sizes also serve as blur radii, so the mask has that margin on every side: a 100
    // by 50 shape with offsets 4 and 4 needs 109 by 59.
    int mw = std::max(1, r.Right - r.Left + 1 + 2 * aH), mh = std::max(1, r.Bottom - r.Top + 1 + 2 * aV);
    TBitmap mask(mw, mh, Graphics::pf24bit);
    TCanvas &mc = mask.Canvas();
    mc.Brush().SetStyle(Graphics::bsSolid);
    mc.Brush().SetColor(clWhite);
    mc.FillRect(TRect(0, 0, mw, mh));
    mc.Brush().SetColor(Graphics::ColorToRGB(color_));
    mc.Pen().SetStyle(Graphics::psClear);
    // The shape stands one radius inside the mask, which makes the placement below come out at the
    // offset: Left + 4 for an offset of 4, and Left - 8 + 4 for an offset of -4.
    TRect inner(aH, aV, mw - aH, mh - aV);
    switch (shape) {
    case MaskShape::Polygon:
        mc.Polygon(polygon.data(), int(polygon.size()));
        break;
    case MaskShape::Ellipse:
        mc.Ellipse(inner);
        if (holePercent > 0) {
            mc.Brush().SetColor(clWhite);
            mc.Ellipse(HoleOf(inner, holePercent));
        }
        break;
    case MaskShape::RoundRect:
        mc.RoundRect(inner.Left, inner.Top, inner.Right, inner.Bottom, cornerSize, cornerSize);
        break;
    default:
        mc.FillRect(inner);
    }
    double base = ((smoothBlur_ + 180) * 0.01 + 180) * 0.01;
    // Bell-shaped weights scaled to whole numbers. With smoothBlur_ 0 the base is 1.818, and a
    // radius of 4 gives 100000 at the centre, 55006 at distance 2 and 9154 at distance 4. A larger
    // smoothBlur_ makes them fall faster. Radius 0 would divide by zero and gets a single weight,
    // leaving that direction unblurred.
    auto weights = [&](int rad) {
        std::vector<long long> w;
        if (rad == 0)
            return std::vector<long long>{100000};
        for (int d = -rad; d <= rad; ++d)
            w.push_back(Round(std::pow(base, -double(d * d) / rad) * 100000));
        return w;
    };
    const std::vector<long long> wx = weights(aH), wy = weights(aV);
    // placement: top-left at the shape's corner; negative offsets move by twice the size
    const int px = r.Left + (horizSize_ < 0 ? -2 * aH : 0), py = r.Top + (vertSize_ < 0 ? -2 * aV : 0);
    const bool strips = shape == MaskShape::Rect && horizSize_ > 0 && vertSize_ > 0 && !SmoothWholeShape;
    // The loops below write three bytes a pixel, so the format must be set before any row of the
    // picture is fetched.
    dest->SetPixelFormat(Graphics::pf24bit);
    // The part of the mask over the picture: nothing beyond it is darkened, so nothing
    // beyond it is blurred.
    const int x0 = std::clamp(-px, 0, mw), x1 = std::clamp(dest->Width() - px, x0, mw);
    // With py at -10, mask row 10 falls on picture row 0, so y0 is 10. The upper bound is held to
    // at least y0, so the range can be empty but never inverted.
    const int y0 = std::clamp(-py, 0, mh), y1 = std::clamp(dest->Height() - py, y0, mh);
    if (x0 >= x1 || y0 >= y1)
        return;
    const std::size_t stride = std::size_t(mw) * 3;
    // A blur is the same on equal rows: the rows of the mask are told apart by runs of
    // equal rows (a rectangle has three), and each run is blurred along once.
    std::vector<int> rowRun(std::size_t(mh), 0);
    std::vector<int> runFirst{0};
    for (int y = 1; y < mh; ++y) {
        // Each row is compared with the first of the current run only, so equal rows standing
        // apart get separate runs. Run numbers therefore never fall from row to row, which the
        // column pass relies on.
        const bool same = std::equal(mask.ScanLine(y), mask.ScanLine(y) + stride, mask.ScanLine(runFirst.back()));
        if (!same)
            runFirst.push_back(y);
        rowRun[std::size_t(y)] = int(runFirst.size()) - 1;
    }
    // One weighted pass along a row; samples beyond the mask are left out of the weights.
    std::vector<int> across(runFirst.size() * stride);
    for (std::size_t run = 0; run < runFirst.size(); ++run) {
        const std::uint8_t *in = mask.ScanLine(runFirst[run]);
        int *out = &across[run * stride];
        for (int x = 0; x < mw; ++x)
            for (int k = 0; k < 3; ++k) {
                long long sum = 0, ws = 0;
                // The window is cut at the mask's edges and the sum divided by the weights
                // actually used, so white margins stay white. It always includes x itself with
                // weight 100000, so ws is above zero.
                for (int d = std::max(-aH, -x); d <= std::min(aH, mw - 1 - x); ++d) {
                    const long long w = wx[std::size_t(d + aH)];
                    sum += w * in[std::size_t(x + d) * 3 + k];
                    ws += w;
                }
                out[std::size_t(x) * 3 + k] = ws ? int(sum / ws) : in[std::size_t(x) * 3 + k];
            }
    }
    TCanvas &target = *canvas.TargetCanvas();
    std::vector<int> down(stride);
    std::vector<std::pair<const int *, long long>> parts; // a run's blurred row, its rows' weights
    for (int y = y0; y < y1; ++y) {
        // The same weighted pass down the column. Where every row it takes in is of one
        // run the weighted mean is that run's value itself, and it is taken as it is.
        const int from = std::max(0, y - aV), to = std::min(mh - 1, y + aV);
        const int *blurred;
        // Runs are unbroken, so when the first and last rows of the window share one, all rows
        // between them do too.
        if (rowRun[std::size_t(from)] == rowRun[std::size_t(to)])
            blurred = &across[std::size_t(rowRun[std::size_t(y)]) * stride];
        else {
            // The rows taken in come a few runs of equal rows: the weights of a run's rows
            // are summed first, and each column sums a term a run, not a term a row. The
            // sums are whole numbers, so the same.
            parts.clear();
            long long ws = 0;
            for (int yy = from; yy <= to; ++yy) {
                const long long w = wy[std::size_t(yy - y + aV)];
                const int *run = &across[std::size_t(rowRun[std::size_t(yy)]) * stride];
                if (!parts.empty() && parts.back().first == run)
                    parts.back().second += w;
                else
                    parts.emplace_back(run, w);
                ws += w;
            }
            const int *own = &across[std::size_t(rowRun[std::size_t(y)]) * stride];
            for (std::size_t i = 0; i < stride; ++i) {
                long long sum = 0;
                for (const auto &[run, w] : parts)
                    sum += w * run[i];
                down[i] = ws ? int(sum / ws) : own[i];
            }
            blurred = down.data();
        }
        // Only the strips along the right and bottom edges of a rectangle's shadow show
        // beside it; inside them the picture is darkened by the blurred mask.
        const int first = strips && y < mh - (2 * aV + 1) ? std::max(x0, mw - (2 * aH + 1)) : x0;
        const int dy = py + y;
        std::uint8_t *row = dest->ScanLine(dy);
        for (int x = first; x < x1; ++x) {
            const int dx = px + x;
            // Writing straight into the bitmap's memory bypasses the canvas's clipping, so each
            // pixel is tested here.
            if (clip_ && !target.PtVisible(dx, dy))
                continue;
            std::uint8_t *d = row + 3 * dx;
            const int *a = &blurred[std::size_t(x) * 3];
            // Multiplies channel by channel: 255 in the mask keeps the value, and 128 turns 200
            // into 100.
            for (int k = 0; k < 3; ++k)
                d[k] = std::uint8_t(Round(d[k] * a[k] / 255.0));
        }
    }
}

// The points run from 0 to lastIndex inclusive, and a negative lastIndex means there are none.
void TTeeShadow::DrawPolygonShadow(TCanvas3D &canvas, const TPoint *points, int lastIndex)
{
    if (lastIndex < 0)
        return;
    std::vector<TPoint> shifted;
    for (int i = 0; i <= lastIndex; ++i)
        shifted.emplace_back(points[i].X + horizSize_, points[i].Y + vertSize_);
    TRect bounds = TeCanvas::PointsBoundingRect(shifted.data(), lastIndex);
    if (!PrepareDraw(canvas, bounds, 0))
        return;
    if (smooth_ && CanBlur(canvas)) {
        TRect orig = TeCanvas::PointsBoundingRect(points, lastIndex);
        std::vector<TPoint> rel;
        int aH = std::abs(horizSize_), aV = std::abs(vertSize_);
        // The points are moved by the size of the offset without its sign, to stand inside the
        // mask's margin; DrawBlurred applies the direction when it places the mask.
        for (int i = 0; i <= lastIndex; ++i)
            rel.emplace_back(points[i].X - orig.Left + aH, points[i].Y - orig.Top + aV);
        DrawBlurred(canvas, orig, MaskShape::Polygon, 0, rel);
    } else
        canvas.Polygon(shifted.data(), lastIndex);
    FinishDraw(canvas);
}

void TTeeShadow::DrawEllipseShadow(TCanvas3D &canvas, const TRect &r, int z, int holePercent)
{
    if (!PrepareDraw(canvas, r, z))
        return;
    // Only 1 to 99 percent makes a ring; other values paint the whole ellipse.
    const bool ring = holePercent > 0 && holePercent < 100;
    TRect s(r.Left + horizSize_, r.Top + vertSize_, r.Right + horizSize_, r.Bottom + vertSize_);
    if (smooth_) {
        TRect p = canvas.ProjectRect(s, z);
        // The blurred route is given the projected rectangle without the offset, because
        // DrawBlurred adds it; the gradient fills p, which already has it.
        if (CanBlur(canvas))
            DrawBlurred(canvas, canvas.ProjectRect(r, z), MaskShape::Ellipse, 0, {}, ring ? holePercent : 0);
        else {
            // The gradient fills a rectangle, so the clip gives it its round outline and must be
            // removed afterwards.
            canvas.ClipEllipse(p);
            if (ring)
                canvas.ClipEllipse(HoleOf(p, holePercent), true);
            TTeeGradient g;
            g.SetVisible(true);
            g.SetStartColor(TeCanvas::DarkenColor(color_, 128));
            g.SetEndColor(TeCanvas::LightenColor(color_, 32));
            g.Draw(canvas, p);
            canvas.RemoveClip();
        }
    } else if (ring) {
        // one outline around the ring and back around its hole: filled alternately, the
        // hole stays empty
        const double cx = (s.Left + s.Right) / 2.0, cy = (s.Top + s.Bottom) / 2.0;
        const double rx = (s.Right - s.Left) / 2.0, ry = (s.Bottom - s.Top) / 2.0;
        const double ix = rx * holePercent / 100.0, iy = ry * holePercent / 100.0;
        // Both circles include their closing point, giving 65 points out and 65 back, 130 in all.
        // The joins between outer and inner edge then lie on the same line at angle 0 and enclose
        // no area.
        const int n = 64;
        std::vector<TPoint> q;
        for (int i = 0; i <= n; ++i) {
            const double a = 2 * Maths::PiD * i / n;
            q.push_back(canvas.ProjectPoint(Round(cx + rx * std::cos(a)), Round(cy - ry * std::sin(a)), z));
        }
        for (int i = n; i >= 0; --i) {
            const double a = 2 * Maths::PiD * i / n;
            q.push_back(canvas.ProjectPoint(Round(cx + ix * std::cos(a)), Round(cy - iy * std::sin(a)), z));
        }
        canvas.Polygon(q.data(), int(q.size()) - 1);
    } else
        canvas.EllipseAtZ(s.Left, s.Top, s.Right, s.Bottom, z);
    FinishDraw(canvas);
}
