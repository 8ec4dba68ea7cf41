// A smooth shadow on a buffered canvas darkens the off-screen picture by the blurred mask of
// its shape. Checked against the direct reckoning: the mask drawn on its own, blurred pixel
// by pixel along the rows and then down the columns with the shadow's weights, and every
// pixel of the picture multiplied by it, for each kind of shape, offset and blur.
#include "chart/engine/TeCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace ShadowBlurTests {

enum class Shape { Rect, RoundRect, Ellipse, Ring, Polygon };

struct ShadowCase {
    std::string name;
    Shape shape;
    int horiz, vert, blur;
    TRect bounds;        // the shape's rectangle on the 90 x 70 picture
    bool wholeShape;     // SmoothWholeShape
    bool clip;           // the shadow keeps to the target's clip (the left half)
};

constexpr int PictureWidth = 90, PictureHeight = 70;

// A picture every channel of which varies, so that each darkened pixel shows.
TColor PatternAt(int x, int y) { return RGB((x * 7 + y) % 256, (y * 5 + 40) % 256, (x * 3 + y * 2 + 90) % 256); }

void Paint(TBitmap &b)
{
    for (int y = 0; y < b.Height(); ++y) {
        std::uint8_t *row = b.ScanLine(y);
        for (int x = 0; x < b.Width(); ++x) {
            const TColor c = PatternAt(x, y);
            row[3 * x] = GetBValue(c);
            row[3 * x + 1] = GetGValue(c);
            row[3 * x + 2] = GetRValue(c);
        }
    }
}

std::vector<TPoint> PolygonIn(const TRect &r, int aH, int aV)
{
    // A triangle and a notch, relative to the mask as the shadow takes it.
    const int w = r.Right - r.Left, h = r.Bottom - r.Top;
    return {{aH, aV + h}, {aH + w / 2, aV}, {aH + w, aV + h}, {aH + w / 2, aV + h / 2}};
}

// The picture the shadow should leave: the old picture times the blurred mask.
std::vector<std::uint8_t> Expected(const ShadowCase &c, TColor color)
{
    const int aH = std::abs(c.horiz), aV = std::abs(c.vert);
    const TRect &r = c.bounds;
    const int mw = std::max(1, r.Right - r.Left + 1 + 2 * aH), mh = std::max(1, r.Bottom - r.Top + 1 + 2 * aV);
    TBitmap mask(mw, mh, Graphics::pf24bit);
    TCanvas &mc = mask.Canvas();
    mc.Brush().SetStyle(Graphics::bsSolid);
    mc.Brush().SetColor(clWhite);
    mc.FillRect(TRect(0, 0, mw, mh));
    mc.Brush().SetColor(color);
    mc.Pen().SetStyle(Graphics::psClear);
    const TRect inner(aH, aV, mw - aH, mh - aV);
    switch (c.shape) {
    case Shape::Rect: mc.FillRect(inner); break;
    case Shape::RoundRect: mc.RoundRect(inner.Left, inner.Top, inner.Right, inner.Bottom, 12, 12); break;
    case Shape::Ellipse: mc.Ellipse(inner); break;
    case Shape::Ring: {
        mc.Ellipse(inner);
        mc.Brush().SetColor(clWhite);
        const double cx = (inner.Left + inner.Right) / 2.0, cy = (inner.Top + inner.Bottom) / 2.0;
        const double hx = (inner.Right - inner.Left) * 40 / 200.0, hy = (inner.Bottom - inner.Top) * 40 / 200.0;
        mc.Ellipse(TRect(int(std::nearbyint(cx - hx)), int(std::nearbyint(cy - hy)), int(std::nearbyint(cx + hx)),
                         int(std::nearbyint(cy + hy))));
        break;
    }
    case Shape::Polygon: {
        const std::vector<TPoint> p = PolygonIn(r, aH, aV);
        mc.Polygon(p.data(), int(p.size()));
        break;
    }
    }
    const double base = ((c.blur + 180) * 0.01 + 180) * 0.01;
    const auto weight = [&](int d, int rad) {
        return rad == 0 ? 100000LL : (long long)std::nearbyint(std::pow(base, -double(d * d) / rad) * 100000);
    };
    std::vector<double> m(std::size_t(mw) * mh * 3), across(m.size()), blurred(m.size());
    const auto at = [&](int x, int y, int k) { return (std::size_t(y) * mw + x) * 3 + k; };
    for (int y = 0; y < mh; ++y)
        for (int x = 0; x < mw; ++x)
            for (int k = 0; k < 3; ++k)
                m[at(x, y, k)] = mask.ScanLine(y)[3 * x + k];
    for (int y = 0; y < mh; ++y)
        for (int x = 0; x < mw; ++x)
            for (int k = 0; k < 3; ++k) {
                long long sum = 0, ws = 0;
                for (int d = -aH; d <= aH; ++d)
                    if (x + d >= 0 && x + d < mw) {
                        sum += weight(d, aH) * (long long)m[at(x + d, y, k)];
                        ws += weight(d, aH);
                    }
                across[at(x, y, k)] = double(sum / ws);
            }
    for (int y = 0; y < mh; ++y)
        for (int x = 0; x < mw; ++x)
            for (int k = 0; k < 3; ++k) {
                long long sum = 0, ws = 0;
                for (int d = -aV; d <= aV; ++d)
                    if (y + d >= 0 && y + d < mh) {
                        sum += weight(d, aV) * (long long)across[at(x, y + d, k)];
                        ws += weight(d, aV);
                    }
                blurred[at(x, y, k)] = double(sum / ws);
            }
    TBitmap picture(PictureWidth, PictureHeight, Graphics::pf24bit);
    Paint(picture);
    const int px = r.Left + (c.horiz < 0 ? -2 * aH : 0), py = r.Top + (c.vert < 0 ? -2 * aV : 0);
    const bool strips = c.shape == Shape::Rect && c.horiz > 0 && c.vert > 0 && !c.wholeShape;
    for (int y = 0; y < mh; ++y)
        for (int x = 0; x < mw; ++x) {
            const int dx = px + x, dy = py + y;
            if (dx < 0 || dy < 0 || dx >= PictureWidth || dy >= PictureHeight)
                continue;
            if (strips && y < mh - (2 * aV + 1) && x < mw - (2 * aH + 1))
                continue;
            if (c.clip && dx >= PictureWidth / 2)
                continue;
            std::uint8_t *d = picture.ScanLine(dy) + 3 * dx;
            for (int k = 0; k < 3; ++k)
                d[k] = std::uint8_t(std::nearbyint(d[k] * blurred[at(x, y, k)] / 255.0));
        }
    std::vector<std::uint8_t> out;
    for (int y = 0; y < PictureHeight; ++y)
        out.insert(out.end(), picture.ScanLine(y), picture.ScanLine(y) + 3 * PictureWidth);
    return out;
}

std::vector<std::uint8_t> Drawn(const ShadowCase &c, TColor color)
{
    TBitmap target(PictureWidth, PictureHeight);
    TTeeCanvas3D canvas;
    canvas.PrepareWindow(&target.Canvas(), nullptr, clWhite, false, TRect(0, 0, PictureWidth, PictureHeight));
    TBitmap &off = *canvas.OffscreenBitmap();
    Paint(off);
    TTeeShadow s;
    s.SetColor(color);
    s.SetHorizSize(c.horiz);
    s.SetVertSize(c.vert);
    s.SetSmoothBlur(c.blur);
    s.SetClip(c.clip);
    s.SmoothWholeShape = c.wholeShape;
    if (c.clip)
        canvas.ClipRectangle(TRect(0, 0, PictureWidth / 2, PictureHeight));
    const TRect &r = c.bounds;
    switch (c.shape) {
    case Shape::Rect: s.DrawRectShadow(canvas, r); break;
    case Shape::RoundRect: s.DrawShape(canvas, r, 0, 12, 0); break;
    case Shape::Ellipse: s.DrawEllipseShadow(canvas, r); break;
    case Shape::Ring: s.DrawEllipseShadow(canvas, r, 0, 40); break;
    case Shape::Polygon: {
        // The shadow takes the polygon where it lies; its mask holds it relative to the
        // bounding rectangle.
        std::vector<TPoint> p = PolygonIn(r, 0, 0);
        for (TPoint &q : p)
            q = TPoint(q.X + r.Left, q.Y + r.Top);
        s.DrawPolygonShadow(canvas, p.data(), int(p.size()) - 1);
        break;
    }
    }
    if (c.clip)
        canvas.RemoveClip();
    std::vector<std::uint8_t> out;
    for (int y = 0; y < PictureHeight; ++y)
        out.insert(out.end(), off.ScanLine(y), off.ScanLine(y) + 3 * PictureWidth);
    return out;
}

class ShadowBlur : public testing::TestWithParam<ShadowCase> {};

TEST_P(ShadowBlur, DarkensThePictureByTheBlurredMask)
{
    const ShadowCase &c = GetParam();
    const TColor color = RGB(40, 90, 150);
    const std::vector<std::uint8_t> want = Expected(c, color), got = Drawn(c, color);
    ASSERT_EQ(got.size(), want.size());
    int darkened = 0;
    TBitmap untouched(PictureWidth, PictureHeight, Graphics::pf24bit);
    Paint(untouched);
    for (int y = 0; y < PictureHeight; ++y)
        for (int x = 0; x < PictureWidth; ++x)
            for (int k = 0; k < 3; ++k) {
                const std::size_t i = (std::size_t(y) * PictureWidth + x) * 3 + k;
                ASSERT_EQ(int(got[i]), int(want[i])) << c.name << " at " << x << "," << y << " channel " << k;
                darkened += got[i] != untouched.ScanLine(y)[3 * x + k];
            }
    // The case shows a shadow at all (a table of pictures left as they were proves nothing).
    EXPECT_GT(darkened, 50) << c.name;
}

const ShadowCase kShadowCases[] = {
    {"RectStripsBelowRight", Shape::Rect, 5, 4, 0, TRect(12, 10, 60, 45), false, false},
    {"RectWholeShape", Shape::Rect, 5, 4, 30, TRect(12, 10, 60, 45), true, false},
    {"RectUpLeft", Shape::Rect, -6, -3, 10, TRect(20, 15, 70, 50), false, false},
    {"RectOnlyDown", Shape::Rect, 0, 6, 0, TRect(10, 10, 50, 40), false, false},
    {"RectPastThePictureEdges", Shape::Rect, 7, 7, 50, TRect(-15, 30, 80, 60), false, false},
    {"RectClipped", Shape::Rect, 4, 4, 0, TRect(10, 10, 80, 50), false, true},
    {"RoundRect", Shape::RoundRect, 4, 5, 20, TRect(15, 12, 70, 50), false, false},
    {"Ellipse", Shape::Ellipse, 6, 3, 0, TRect(10, 8, 60, 55), false, false},
    {"RingUpRight", Shape::Ring, 5, -5, 40, TRect(20, 15, 75, 60), false, false},
    {"Polygon", Shape::Polygon, 3, 6, 0, TRect(8, 6, 70, 50), false, false},
    // A blur down the columns taller than the shape: each row takes in the rows above, in
    // and below it at once.
    {"ThinRectTallBlur", Shape::Rect, 2, 12, 0, TRect(10, 20, 60, 26), true, false},
    {"EllipseTallBlurClipped", Shape::Ellipse, 3, 9, 60, TRect(10, 5, 50, 60), false, true},
};

INSTANTIATE_TEST_SUITE_P(Shapes, ShadowBlur, testing::ValuesIn(kShadowCases),
                         [](const auto &c) { return c.param.name; });

} // namespace ShadowBlurTests
