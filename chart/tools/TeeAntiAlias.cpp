#include "chart/tools/TeeAntiAlias.h"

#include "chart/editor/TeePenDlg.h"
#include "chart/engine/Chart.h"
#include "chart/engine/TeeAntiAliasHook.h"
#include "chart/engine/TeeProcs.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace TeeAntiAlias {

namespace {
bool registered = false;
} // namespace

void Register()
{
    if (registered)
        return;
    registered = true;
    Chart::RegisterToolClasses({TeeClassOf<TAntiAliasTool>()});
    TeCanvas::AntiAliasCanvasClassHook = [] { return std::make_unique<TAntiAliasCanvas>(); };
    Controls::RegisterStandardClasses();
    TeePenDlg::RegisterEditorControls();
    Classes::RegisterClass<TAntiAliasEditor>();
}

void Unregister()
{
    if (!registered)
        return;
    registered = false;
    TeCanvas::AntiAliasCanvasClassHook = nullptr;
    Chart::UnregisterToolClasses({TeeClassOf<TAntiAliasTool>()});
}

} // namespace TeeAntiAlias

// ================================================================ canvas

namespace {

// Which pixels of a patterned pen are drawn, by position along the line's major axis
// modulo 8; null for a solid pen.
const bool *AntiAliasDashes(bool smallDots, TPenStyle style)
{
    static constexpr bool smallDotsTable[8] = {1, 0, 1, 0, 1, 0, 1, 0};
    static constexpr bool dash[8] = {1, 1, 1, 0, 1, 1, 1, 0};
    static constexpr bool dot[8] = {1, 1, 0, 0, 1, 1, 0, 0};
    static constexpr bool dashDot[8] = {1, 1, 1, 0, 1, 0, 1, 0};
    if (smallDots)
        return smallDotsTable;
    switch (style) {
    case Graphics::psDash: return dash;
    case Graphics::psDot: return dot;
    case Graphics::psDashDot:
    case Graphics::psDashDotDot: return dashDot;
    default: return nullptr;
    }
}

// Negative positions continue the pattern as the positive ones do.
int AntiAliasDashIndex(int p) { return ((p % 8) + 8) % 8; }

int AntiAliasSign(int v) { return (v > 0) - (v < 0); }

// A channel blended: w is the share of the old value, the rest the drawing colour's.
std::uint8_t AntiAliasMix(int old, int colour, float w)
{
    const int v = static_cast<int>(std::nearbyint((old - colour) * static_cast<double>(w))) + colour;
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

// Degrees brought into [0, 360).
double AntiAliasTurn(double a)
{
    a = std::fmod(a, 360.0);
    return a < 0 ? a + 360 : a;
}

// The angle of a point seen from a centre, in degrees clockwise on the screen.
double AntiAliasScreenAngle(int cx, int cy, int x, int y)
{
    return AntiAliasTurn(std::atan2(double(y) - cy, double(x) - cx) * 180 / M_PI);
}

// Ellipses and arcs larger than this are only filled: their outline walk would be long.
constexpr int AntiAliasLargestRadius = 1 << 16;
// Figures are outlined only around centres where a pixel's neighbours are still numbers.
bool AntiAliasReachable(int x, int y)
{
    constexpr int limit = 1 << 29;
    return x > -limit && x < limit && y > -limit && y < limit;
}

// A line starting farther than this before the picture skips the steps up to it.
constexpr std::int64_t AntiAliasSkipAhead = 4096;

} // namespace

// The off-screen picture's 24-bit rows while the canvas draws into it: pixels are read and
// written there directly instead of through the device context.
struct TAntiAliasCanvas::PixelRows {
    std::uint8_t *base = nullptr;
    int stride = 0, width = 0, height = 0;
    bool bitmap = false; // there is an off-screen picture (in any layout)
};

TAntiAliasCanvas::~TAntiAliasCanvas()
{
    if (Tool)
        Tool->CanvasFreed(this);
}

// Pixels are blended with what the off-screen picture holds; drawing anywhere else (the
// window, once the picture is shown) cannot read what is there and is drawn plain.
bool TAntiAliasCanvas::Smoothing()
{
    TBitmap *b = OffscreenBitmap();
    return !Disabled && !MakingMetafile && GetBufferedDisplay() && !inGradient_ && b && target_ == &b->Canvas();
}

// Fetched for each figure: the rows may move whenever the picture is copied or resized.
TAntiAliasCanvas::PixelRows TAntiAliasCanvas::Rows()
{
    PixelRows r;
    TBitmap *b = OffscreenBitmap();
    if (!b || !Smoothing())
        return r;
    r.bitmap = true;
    if (b->PixelFormat() != Graphics::pf24bit || b->Empty())
        return r;
    r.base = b->ScanLine(0);
    r.stride = b->BytesPerLine();
    r.width = b->Width();
    r.height = b->Height();
    return r;
}

void TAntiAliasCanvas::UseColor(TColor color)
{
    const TColor rgb = Graphics::ColorToRGB(color);
    red_ = static_cast<std::uint8_t>(rgb & 0xFF);
    green_ = static_cast<std::uint8_t>((rgb >> 8) & 0xFF);
    blue_ = static_cast<std::uint8_t>((rgb >> 16) & 0xFF);
}

// Column 0 and row 0 of the picture are never blended.
void TAntiAliasCanvas::Blend(const PixelRows &rows, int x, int y, float w)
{
    if (!target_->PtVisible(x, y))
        return;
    if (rows.base) {
        if (x <= 0 || x >= rows.width || y <= 0 || y >= rows.height)
            return;
        std::uint8_t *p = rows.base + std::ptrdiff_t(y) * rows.stride + std::ptrdiff_t(x) * 3; // B, G, R
        p[0] = AntiAliasMix(p[0], blue_, w);
        p[1] = AntiAliasMix(p[1], green_, w);
        p[2] = AntiAliasMix(p[2], red_, w);
        return;
    }
    const TColor old = target_->GetPixel(x, y);
    if (old == static_cast<TColor>(0xFFFFFFFF))
        return; // outside the surface
    target_->SetPixel(x, y,
                      RGB(AntiAliasMix(old & 0xFF, red_, w), AntiAliasMix((old >> 8) & 0xFF, green_, w),
                          AntiAliasMix((old >> 16) & 0xFF, blue_, w)));
}

void TAntiAliasCanvas::SetFull(const PixelRows &rows, int x, int y)
{
    if (!target_->PtVisible(x, y))
        return;
    if (rows.base) {
        if (x < 0 || x >= rows.width || y < 0 || y >= rows.height)
            return;
        std::uint8_t *p = rows.base + std::ptrdiff_t(y) * rows.stride + std::ptrdiff_t(x) * 3;
        p[0] = blue_;
        p[1] = green_;
        p[2] = red_;
        return;
    }
    target_->SetPixel(x, y, RGB(red_, green_, blue_));
}

void TAntiAliasCanvas::SetBufferedDisplay(bool v) { TTeeCanvas3D::SetBufferedDisplay(v); }

void TAntiAliasCanvas::SetBitmap(TBitmap *bitmap) { TTeeCanvas3D::SetBitmap(bitmap); }

TRect TAntiAliasCanvas::PrepareWindow(TCanvas *target, TView3DOptions *options, TColor backColor, bool is3D,
                                      const TRect &userRect)
{
    // Smooth edges blend with what is already drawn, which only an off-screen picture
    // holds; a metafile records figures, not pixels, and is left unbuffered.
    if (!MakingMetafile)
        SetBufferedDisplay(true);
    return TTeeCanvas3D::PrepareWindow(target, options, backColor, is3D, userRect);
}

void TAntiAliasCanvas::AssignPenColor(const TPen &pen, TColor color)
{
    TTeeCanvas3D::AssignPenColor(pen, color);
    const auto *chartPen = dynamic_cast<const TChartPen *>(&pen);
    smallDots_ = chartPen && chartPen->SmallDots() && Pen().Style() != Graphics::psClear;
    penStyle_ = Pen().Style();
    penWidth_ = Pen().Width();
    UseColor(Pen().Color());
}

void TAntiAliasCanvas::GradientFill(const TRect &r, TColor startColor, TColor endColor,
                                    TGradientDirection direction, int balance, int radialX, int radialY)
{
    TRestore<bool> suspended(inGradient_, true);
    TTeeCanvas3D::GradientFill(r, startColor, endColor, direction, balance, radialX, radialY);
}

void TAntiAliasCanvas::MoveTo(int x, int y)
{
    pos_ = TPoint(x, y);
    TTeeCanvas3D::MoveTo(x, y);
}

void TAntiAliasCanvas::LineTo(int x, int y)
{
    const TPoint from = pos_;
    const std::int64_t dx = std::int64_t(x) - from.X, dy = std::int64_t(y) - from.Y;
    const TPenStyle style = Pen().Style();
    // Pens that combine with the picture (not-xor rubber bands) draw as they always do.
    if (!Smoothing() || style == Graphics::psClear || Pen().Mode() != Graphics::pmCopy || dx == 0 || dy == 0) {
        TTeeCanvas3D::LineTo(x, y);
        pos_ = TPoint(x, y);
        return;
    }
    UseColor(Pen().Color());
    const int width = Pen().Width();
    if (width >= 2) {
        // As many one-pixel lines side by side, across the major axis; only the outer two
        // are smoothed.
        Pen().SetWidth(1);
        TOnExit restore([this, width] { Pen().SetWidth(width); });
        for (int i = 0; i < width; ++i) {
            const int shift = i - width / 2;
            const bool acrossX = std::abs(dx) < std::abs(dy); // steep lines lie side by side in X
            const int sx = acrossX ? shift : 0, sy = acrossX ? 0 : shift;
            if (i == 0 || i == width - 1) {
                SmoothLine(from.X + sx, from.Y + sy, x + sx, y + sy);
            } else {
                TTeeCanvas3D::MoveTo(from.X + sx, from.Y + sy);
                TTeeCanvas3D::LineTo(x + sx, y + sy);
            }
        }
    } else {
        SmoothLine(from.X, from.Y, x, y);
    }
    TTeeCanvas3D::MoveTo(x, y);
    pos_ = TPoint(x, y);
}

// One pixel wide: both ends in full colour, and at every step along the major axis the two
// pixels across it that the exact line passes between, each by its distance.
void TAntiAliasCanvas::SmoothLine(int x0, int y0, int x1, int y1)
{
    const PixelRows rows = Rows();
    SetFull(rows, x0, y0);
    const bool dotted = smallDots_ && (Pen().Style() == Graphics::psAlternate || Pen().Style() == Graphics::psUserStyle);
    const bool *dashes = AntiAliasDashes(dotted, Pen().Style());
    // A solid line is walked only where the picture is; a patterned one pixel by pixel.
    if (dashes || rows.bitmap) {
        const bool xMajor = std::abs(std::int64_t(y1) - y0) < std::abs(std::int64_t(x1) - x0);
        // u along the major axis, v across it.
        const std::int64_t u0 = xMajor ? x0 : y0, v0 = xMajor ? y0 : x0, u1 = xMajor ? x1 : y1, v1 = xMajor ? y1 : x1;
        const std::int64_t ua = std::min(u0, u1), va = u0 < u1 ? v0 : v1;
        const float slope = static_cast<float>(double(v1 - v0) / double(u1 - u0));
        // Steps beyond the surface change nothing: the walk ends at its edge, and a line
        // from far before it starts just before it.
        const TSize surface = target_->DeviceSize();
        const std::int64_t last = std::min(std::max(u0, u1) - 1, std::int64_t(xMajor ? surface.cx : surface.cy) - 1);
        std::int64_t u = ua + 1;
        float v = static_cast<float>(va);
        if (u < -AntiAliasSkipAhead) {
            v = static_cast<float>(double(va) + double(slope) * double(-1 - ua));
            u = 0;
        }
        for (; u <= last; ++u) {
            v = v + slope;
            if (dashes && !dashes[AntiAliasDashIndex(int(u % 8))])
                continue;
            const double vFloor = std::floor(v);
            if (vFloor < INT_MIN + 2.0 || vFloor > INT_MAX - 2.0)
                continue;
            const int vi = static_cast<int>(vFloor);
            const float w1 = v - static_cast<float>(vFloor), w2 = 1 - w1;
            if (xMajor) {
                Blend(rows, int(u), vi, w1);
                Blend(rows, int(u), vi + 1, w2);
            } else {
                Blend(rows, vi, int(u), w1);
                Blend(rows, vi + 1, int(u), w2);
            }
        }
    }
    SetFull(rows, x1, y1);
}

void TAntiAliasCanvas::Polyline(const TPoint *points, int lastIndex)
{
    if (!Smoothing() || lastIndex < 0) {
        TTeeCanvas3D::Polyline(points, lastIndex);
        return;
    }
    MoveTo(points[0].X, points[0].Y);
    for (int i = 1; i <= lastIndex; ++i)
        LineTo(points[i].X, points[i].Y);
}

void TAntiAliasCanvas::FillWithoutPen(const std::function<void()> &fill)
{
    const TPenStyle style = Pen().Style();
    Pen().SetStyle(Graphics::psClear);
    TOnExit back([this, style] { Pen().SetStyle(style); });
    fill();
}

void TAntiAliasCanvas::Polygon(const TPoint *points, int lastIndex)
{
    if (!Smoothing() || lastIndex < 0) {
        TTeeCanvas3D::Polygon(points, lastIndex);
        return;
    }
    FillWithoutPen([&] { TTeeCanvas3D::Polygon(points, lastIndex); });
    if (Pen().Style() == Graphics::psClear)
        return;
    MoveTo(points[0].X, points[0].Y);
    for (int i = 1; i <= lastIndex; ++i)
        LineTo(points[i].X, points[i].Y);
    LineTo(points[0].X, points[0].Y);
}

void TAntiAliasCanvas::DrawQuad() { Polygon(QuadCorners.data(), 3); }

void TAntiAliasCanvas::SmoothArc(int left, int top, int right, int bottom, double startAngle, double endAngle,
                                 TColor color)
{
    if (!std::isfinite(startAngle) || !std::isfinite(endAngle) || !(endAngle > startAngle))
        return;
    // More than a turn would only blend the same pixels again.
    endAngle = std::min(endAngle, startAngle + 360);
    UseColor(color);
    const PixelRows rows = Rows();
    const std::int64_t rx64 = std::abs(std::int64_t(right) - left) / 2, ry64 = std::abs(std::int64_t(bottom) - top) / 2;
    if (rx64 > AntiAliasLargestRadius || ry64 > AntiAliasLargestRadius || !AntiAliasReachable(left, top) ||
        !AntiAliasReachable(right, bottom))
        return;
    const int cx = (left + right) / 2, cy = (top + bottom) / 2;
    const int rx = int(rx64), ry = int(ry64);
    // The quadrant holding the start: the first multiple of 90 from 0 whose quadrant reaches it.
    double r = startAngle <= 90 ? 0 : std::ceil((startAngle - 90) / 90) * 90;
    for (bool first = true; r < endAngle; r += 90, first = false)
        ArcQuadrant(rows, cx, cy, rx, ry, first ? startAngle : r, std::min(endAngle, r + 90));
}

// One quadrant's part of the arc, walked along X where the curve is flat and along Y where
// it is steep: each walk leaves out the steps where its other coordinate jumps.
void TAntiAliasCanvas::ArcQuadrant(const PixelRows &rows, int cx, int cy, int rx, int ry, double from, double to)
{
    const double k = M_PI / 180;
    const int x0 = static_cast<int>(std::round(std::cos(from * k) * rx));
    const int x1 = static_cast<int>(std::trunc(std::cos(to * k) * rx));
    const int y0 = static_cast<int>(std::round(std::sin(from * k) * ry));
    const int y1 = static_cast<int>(std::trunc(std::sin(to * k) * ry));
    const int sx = AntiAliasSign(x1 - x0), sy = AntiAliasSign(y1 - y0);
    if (sx != 0) {
        int previous = y0;
        for (int X = x0; X != x1; X += sx) {
            const double Y = std::sqrt(std::max(0.0, 1 - double(X) * X / (double(rx) * rx))) * ry;
            const int Yi = static_cast<int>(std::floor(Y));
            if (std::abs(previous - Yi) < 2) {
                const float w1 = static_cast<float>(Y - Yi), w2 = 1 - w1;
                if (sx > 0) {
                    Blend(rows, cx + X, cy - Yi, w1);
                    Blend(rows, cx + X, cy - Yi - 1, w2);
                } else {
                    Blend(rows, cx + X, cy + Yi, w1);
                    Blend(rows, cx + X, cy + Yi + 1, w2);
                }
            }
            previous = Yi;
        }
    }
    if (sy != 0) {
        int previous = x0;
        const bool leftSide = (sx < 0 && sy <= 0) || (sx >= 0 && sy < 0);
        for (int Y = y0; Y != y1; Y += sy) {
            const double X = std::sqrt(std::max(0.0, 1 - double(Y) * Y / (double(ry) * ry))) * rx;
            const int Xi = static_cast<int>(std::floor(X));
            if (std::abs(previous - Xi) < 2) {
                const float w1 = static_cast<float>(X - Xi), w2 = 1 - w1;
                if (leftSide) {
                    Blend(rows, cx - Xi, cy + Y, w1);
                    Blend(rows, cx - Xi - 1, cy + Y, w2);
                } else {
                    Blend(rows, cx + Xi, cy + Y, w1);
                    Blend(rows, cx + Xi + 1, cy + Y, w2);
                }
            }
            previous = Xi;
        }
    }
}

// The engine counts angles counter-clockwise; the rasteriser runs clockwise on the screen,
// so the same arc runs there from the mirrored end to the mirrored start.
void TAntiAliasCanvas::ArcByAngles(int left, int top, int right, int bottom, double startAngle, double endAngle)
{
    if (!Smoothing() || Pen().Style() == Graphics::psClear || Pen().Mode() != Graphics::pmCopy) {
        TTeeCanvas3D::ArcByAngles(left, top, right, bottom, startAngle, endAngle);
        return;
    }
    if (!std::isfinite(startAngle) || !std::isfinite(endAngle) || !(endAngle > startAngle))
        return;
    const double sweep = std::min(endAngle - startAngle, 360.0);
    const double from = AntiAliasTurn(-(startAngle + sweep));
    SmoothArc(left, top, right, bottom, from, from + sweep, Pen().Color());
}

// The platform's arc runs counter-clockwise from the start ray to the end ray (a full
// ellipse when they meet): clockwise on the screen that is from the end ray to the start ray.
void TAntiAliasCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    if (!Smoothing() || Pen().Style() == Graphics::psClear || Pen().Mode() != Graphics::pmCopy) {
        TTeeCanvas3D::Arc(x1, y1, x2, y2, x3, y3, x4, y4);
        return;
    }
    const int cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    const double from = AntiAliasScreenAngle(cx, cy, x4, y4);
    double to = AntiAliasScreenAngle(cx, cy, x3, y3);
    if (to <= from)
        to += 360;
    SmoothArc(x1, y1, x2, y2, from, to, Pen().Color());
}

void TAntiAliasCanvas::SmoothEllipse(int x1, int y1, int x2, int y2, TColor color)
{
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    const std::int64_t a = (std::int64_t(x2) - x1) / 2, b = (std::int64_t(y2) - y1) / 2;
    if ((a == 0 && b == 0) || a > AntiAliasLargestRadius || b > AntiAliasLargestRadius ||
        !AntiAliasReachable(x1, y1) || !AntiAliasReachable(x2, y2))
        return;
    const int cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    const int ox = (x2 - x1) % 2 == 0 ? 2 : 1, oy = (y2 - y1) % 2 == 0 ? 2 : 1;
    UseColor(color);
    const PixelRows rows = Rows();
    // Each point in its four places, with the outer neighbours across and along the curve:
    // the neighbour on the side the walk just stepped from gets more of the colour.
    const auto plot = [&](int X, int Y, bool movedAcross) {
        const struct {
            int x, y, dx, dy;
        } places[4] = {{cx + X - ox, cy + Y - oy, 1, 1},
                       {cx - X, cy + Y - oy, -1, 1},
                       {cx - X, cy - Y, -1, -1},
                       {cx + X - ox, cy - Y, 1, -1}};
        for (const auto &p : places) {
            SetFull(rows, p.x, p.y);
            if (movedAcross) {
                Blend(rows, p.x + p.dx, p.y, 0.4f);
                Blend(rows, p.x, p.y + p.dy, 0.6f);
            } else {
                Blend(rows, p.x, p.y + p.dy, 0.4f);
                Blend(rows, p.x + p.dx, p.y, 0.6f);
            }
        }
    };
    const std::int64_t a2 = a * a, b2 = b * b, twoA2 = 2 * a2, twoB2 = 2 * b2;
    // Region 1: from (a, 0) while the curve is steep, a step in Y each time.
    {
        std::int64_t x = a, y = 0, xChange = b2 * (1 - 2 * a), yChange = a2, error = 0;
        std::int64_t stopX = twoB2 * a, stopY = 0;
        bool moved = false; // the first point has no step before it
        while (stopX >= stopY && x >= 0) {
            plot(int(x), int(y), moved);
            ++y;
            stopY += twoA2;
            error += yChange;
            yChange += twoA2;
            moved = false;
            if (2 * error + xChange > 0) {
                --x;
                stopX -= twoB2;
                error += xChange;
                xChange += twoB2;
                moved = true;
            }
        }
    }
    // Region 2: from (0, b) while the curve is flat, a step in X each time.
    {
        std::int64_t x = 0, y = b, xChange = b2, yChange = a2 * (1 - 2 * b), error = 0;
        std::int64_t stopX = 0, stopY = twoA2 * b;
        bool moved = false;
        while (stopX <= stopY && y >= 0) {
            plot(int(x), int(y), moved);
            ++x;
            stopX += twoB2;
            error += xChange;
            xChange += twoB2;
            moved = false;
            if (2 * error + yChange > 0) {
                --y;
                stopY -= twoA2;
                error += yChange;
                yChange += twoA2;
                moved = true;
            }
        }
    }
}

void TAntiAliasCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    if (!Smoothing() || Pen().Mode() != Graphics::pmCopy) {
        TTeeCanvas3D::Ellipse(x1, y1, x2, y2);
        return;
    }
    if (Pen().Style() == Graphics::psSolid) {
        const TColor outline = Pen().Color();
        FillWithoutPen([&] { TTeeCanvas3D::Ellipse(x1, y1, x2, y2); });
        SmoothEllipse(x1, y1, x2, y2, outline);
        return;
    }
    TTeeCanvas3D::Ellipse(x1, y1, x2, y2);
    if (Brush().Style() != Graphics::bsClear)
        SmoothEllipse(x1, y1, x2, y2, Brush().Color());
}

// A straight edge of an outline in the outline's colour, whatever the pen.
void TAntiAliasCanvas::OutlineEdge(TColor color, int x0, int y0, int x1, int y1)
{
    TPen saved;
    saved.Assign(Pen());
    TOnExit back([this, &saved] { Pen().Assign(saved); });
    Pen().SetStyle(Graphics::psSolid);
    Pen().SetWidth(1);
    Pen().SetColor(color);
    TTeeCanvas3D::MoveTo(x0, y0);
    TTeeCanvas3D::LineTo(x1, y1);
    pos_ = TPoint(x1, y1);
}

void TAntiAliasCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    if (!Smoothing() || Pen().Mode() != Graphics::pmCopy) {
        TTeeCanvas3D::Pie(x1, y1, x2, y2, x3, y3, x4, y4);
        return;
    }
    TColor outline;
    if (Pen().Style() == Graphics::psSolid) {
        outline = Pen().Color();
        FillWithoutPen([&] { TTeeCanvas3D::Pie(x1, y1, x2, y2, x3, y3, x4, y4); });
    } else {
        TTeeCanvas3D::Pie(x1, y1, x2, y2, x3, y3, x4, y4);
        if (Brush().Style() == Graphics::bsClear)
            return;
        outline = Brush().Color();
    }
    const int cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    const double from = AntiAliasScreenAngle(cx, cy, x4, y4);
    double to = AntiAliasScreenAngle(cx, cy, x3, y3);
    if (to <= from)
        to += 360;
    SmoothArc(x1, y1, x2, y2, from, to, outline);
    // The radial edges, smoothed in the outline's colour with a plain one-pixel pen.
    TPen saved;
    saved.Assign(Pen());
    TOnExit back([this, &saved] { Pen().Assign(saved); });
    Pen().SetStyle(Graphics::psSolid);
    Pen().SetWidth(1);
    Pen().SetColor(outline);
    // Like the platform's pie, the radial edges end on the ellipse, wherever the points
    // that give their directions lie.
    const double rx = std::abs(x2 - x1) / 2.0, ry = std::abs(y2 - y1) / 2.0;
    for (const TPoint ray : {TPoint(x3, y3), TPoint(x4, y4)}) {
        const double dx = ray.X - cx, dy = ray.Y - cy;
        const double reach = rx > 0 && ry > 0 && (dx != 0 || dy != 0) ? 1 / std::hypot(dx / rx, dy / ry) : 0;
        MoveTo(cx, cy);
        LineTo(cx + TeCanvas::Round(dx * reach), cy + TeCanvas::Round(dy * reach));
    }
}

void TAntiAliasCanvas::RingSector(int cx, int cy, int rx, int ry, double startAngle, double endAngle,
                                  double holePercent)
{
    TTeeCanvas3D::RingSector(cx, cy, rx, ry, startAngle, endAngle, holePercent);
    if (!Smoothing() || Pen().Style() == Graphics::psClear || Pen().Mode() != Graphics::pmCopy)
        return;
    const TBrushStyle brush = Brush().Style();
    Brush().SetStyle(Graphics::bsClear);
    TOnExit back([this, brush] { Brush().SetStyle(brush); });
    const double a0 = startAngle * 180 / M_PI, a1 = endAngle * 180 / M_PI;
    ArcByAngles(cx - rx, cy - ry, cx + rx, cy + ry, a0, a1);
    // The inner arc spans the same angles as the outer one.
    const int irx = TeCanvas::Round(rx * holePercent * 0.01), iry = TeCanvas::Round(ry * holePercent * 0.01);
    ArcByAngles(cx - irx, cy - iry, cx + irx, cy + iry, a0, a1);
}

void TAntiAliasCanvas::RoundRect(int x1, int y1, int x2, int y2, int cw, int ch)
{
    if (!Smoothing() || Pen().Mode() != Graphics::pmCopy) {
        TTeeCanvas3D::RoundRect(x1, y1, x2, y2, cw, ch);
        return;
    }
    const bool penClear = Pen().Style() == Graphics::psClear;
    if (penClear && Brush().Style() == Graphics::bsClear) {
        TTeeCanvas3D::RoundRect(x1, y1, x2, y2, cw, ch);
        return;
    }
    const TColor outline = penClear ? Brush().Color() : Pen().Color();
    FillWithoutPen([&] { TTeeCanvas3D::RoundRect(x1, y1, x2, y2, cw, ch); });
    --x2;
    --y2;
    const int rw = cw / 2, rh = ch / 2;
    if (std::abs(x2 - x1) < 2 * rw || std::abs(y2 - y1) < 2 * rh) {
        SmoothEllipse(x1, y1, x2, y2, outline);
        return;
    }
    OutlineEdge(outline, x1 + rw, y1, x2 - rw, y1);
    SmoothArc(x2 - 2 * rw, y1, x2, y1 + 2 * rh, 270, 360, outline);
    OutlineEdge(outline, x2, y1 + rh, x2, y2 - rh);
    SmoothArc(x2 - 2 * rw, y2 - 2 * rh, x2, y2, 0, 90, outline);
    OutlineEdge(outline, x2 - rw, y2, x1 + rw, y2);
    SmoothArc(x1, y2 - 2 * rh, x1 + 2 * rw, y2, 90, 180, outline);
    OutlineEdge(outline, x1, y2 - rh, x1, y1 + rh);
    SmoothArc(x1, y1, x1 + 2 * rw, y1 + 2 * rh, 180, 270, outline);
}

// ================================================================ tool

TAntiAliasTool::TAntiAliasTool(TComponent *AOwner)
    : TTeeCustomTool(AOwner), filters_(std::make_unique<TTeePicture>([this](TObject *) { RepaintChart(); }))
{
    SetAntiAlias(true);
    RecordDefaults();
}

TAntiAliasTool::~TAntiAliasTool()
{
    // Installed, the canvas belongs to the chart and stays there, plain from now on
    // only in that nobody can switch it any more.
    if (canvas_)
        canvas_->Tool = nullptr;
}

void TAntiAliasTool::CanvasFreed(TAntiAliasCanvas *c)
{
    if (canvas_ == c)
        canvas_ = nullptr;
}

void TAntiAliasTool::SetAntiAlias(bool v)
{
    if (!canvas_) {
        owned_ = std::make_unique<TAntiAliasCanvas>();
        canvas_ = owned_.get();
        canvas_->Tool = this;
    }
    if (canvas_->Disabled == v) {
        canvas_->Disabled = !v;
        RepaintChart();
    }
    Install();
}

void TAntiAliasTool::SetActive(bool v)
{
    TTeeCustomTool::SetActive(v);
    SetAntiAlias(v);
}

void TAntiAliasTool::SetParentChart(TCustomAxisPanel *Value)
{
    if (Value != chart_)
        LetGoOfChart();
    TTeeCustomTool::SetParentChart(Value);
    Install();
}

// The chart the tool leaves draws plain again: it gets a plain canvas with the settings of
// the tool's, which it frees (the tool hears of it through CanvasFreed). The tool keeps a
// new canvas, switched as the old one was, for the chart it goes to.
void TAntiAliasTool::LetGoOfChart()
{
    auto *panel = dynamic_cast<TCustomTeePanel *>(chart_);
    if (!panel || panel->IsDestroying() || !canvas_ || owned_ || &panel->Canvas() != canvas_)
        return;
    const bool disabled = canvas_->Disabled;
    panel->InstallCanvas(new TTeeCanvas3D());
    owned_ = std::make_unique<TAntiAliasCanvas>();
    canvas_ = owned_.get();
    canvas_->Tool = this;
    canvas_->Disabled = disabled;
}

void TAntiAliasTool::Install()
{
    auto *panel = dynamic_cast<TCustomTeePanel *>(chart_);
    if (!panel || !Active() || !AntiAlias() || !owned_ || &panel->Canvas() == canvas_)
        return;
    panel->InstallCanvas(owned_.release());
}

void TAntiAliasTool::CopyFrom(TCustomChartElement *Source)
{
    if (auto *t = dynamic_cast<TAntiAliasTool *>(Source)) {
        SetAntiAlias(t->AntiAlias());
        filters_->Filters()->Assign(t->filters_->Filters());
    }
    TTeeCustomTool::CopyFrom(Source);
}

void TAntiAliasTool::DefineProperties(TFiler *Filer)
{
    TTeeCustomTool::DefineProperties(Filer);
    // The filter list is stored as a picture stores its own ("FilterItems").
    filters_->DefineProperties(Filer);
}

std::optional<bool> TAntiAliasTool::PropStored(std::string_view name) const
{
    if (Classes::SameText(name, "AntiAlias"))
        return AntiAlias() != Active();
    return TTeeCustomTool::PropStored(name);
}

void TAntiAliasTool::ChartNotify(int Stage)
{
    TTeeCustomTool::ChartNotify(Stage);
    if (Stage != 0 || !filters_->HasFilters() || !chart_)
        return;
    if (auto *c = dynamic_cast<TTeeCanvas3D *>(&chart_->Canvas()); c && c->OffscreenBitmap())
        filters_->ApplyFilters(*c->OffscreenBitmap());
}
