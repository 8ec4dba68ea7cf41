// Gradients painted band by band through one FillRect each, as they always were, against
// the gradients of the chart canvas, whose bands go to the pixels together: the same pixels
// for every direction, size, colour set, balance, pixel layout, clip and mapping.
#include "chart/engine/TeCanvas.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Regions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using TeCanvas::Round;

// Colour of band i of n between two colours along the balance curve.
TColor BandColor(TColor a, TColor b, int balance, int i, int n)
{
    // System colours such as clBtnFace hold an index instead of red, green and blue parts, so both
    // ends are resolved before they are taken apart.
    a = Graphics::ColorToRGB(a);
    b = Graphics::ColorToRGB(b);
    const int r0 = GetRValue(a), g0 = GetGValue(a), b0 = GetBValue(a);
    const int dr = GetRValue(b) - r0, dg = GetGValue(b) - g0, db = GetBValue(b) - b0;
    // Guards the divisions by n below; the callers in this document pass an n of at least 1.
    if (n <= 0)
        return RGB(r0, g0, b0);
    // The straight blend works in integers that cut toward zero and meets b exactly at i = n. Navy
    // to yellow with n = 68 gives at i = 34 a red of 34 * 255 / 68 = 127 and a blue of 128 - 64 =
    // 64; rounding instead would give a red of 128 and a pixel that differs.
    if (balance == 50)
        return RGB(r0 + i * dr / n, g0 + i * dg / n, b0 + i * db / n);
    // The curve counts from 1, so x runs from 1 / (n + 1) at i = 0 up to 1 at i = n: the first
    // band is already a little away from a, the last is exactly b. The exponent is 0.65 at balance
    // 10, which hurries towards b, and 1.85 at 90, which lingers near a. At 50 it would be 1.25,
    // so the straight blend is no point of this curve.
    const double x = std::pow(double(i + 1) / (n + 1), balance * 0.015 + 0.5);
    return RGB(r0 + Round(x * dr), g0 + Round(x * dg), b0 + Round(x * db));
}

// A chart canvas that paints its gradients the old way: each band set as the brush and
// filled by a FillRect of its own on the target.
class BandByBand : public TTeeCanvas3D {
public:
    // As an override of a virtual method this is reached by gradient code that knows just a
    // TTeeCanvas3D. It draws straight on the target canvas and puts the pen or brush back
    // afterwards, because Painted goes on drawing with that canvas.
    void GradientFill(const TRect &rect, TColor startColor, TColor endColor, TGradientDirection direction,
                      int balance = 50, int radialX = 0, int radialY = 0) override
    {
        // A rectangle given with its corners the other way round, such as (100, 80, 10, 5), would
        // otherwise have a height of -75, and the band loops would not run at all.
        TRect r = TeCanvas::NormalizeRect(rect);
        // The base class gets the arguments as they came, so for this direction both canvases of
        // the test run the same code.
        if (direction == TeCanvas::gdRadial) {
            // painted in rings, not in bands
            TTeeCanvas3D::GradientFill(rect, startColor, endColor, direction, balance, radialX, radialY);
            return;
        }
        TCanvas &t = *TargetCanvas();
        if (direction == TeCanvas::gdDiagonalUp || direction == TeCanvas::gdDiagonalDown) {
            // a line of the pen for each colour
            TPen saved;
            saved.Assign(static_cast<const TPen &>(t.Pen()));
            t.Pen().SetWidth(1);
            t.Pen().SetStyle(Graphics::psSolid);
            t.Pen().SetMode(Graphics::pmCopy);
            // There is one line for each of the w + h steps but at most 256 colours, so c is
            // scaled down to a colour index. At 1200 x 900, n is 255 and the last line, c = 2099,
            // gets 2099 * 255 / 2100 = 254: the index stays below n.
            const int w = r.Width(), h = r.Height(), total = w + h, n = std::max(1, std::min(255, w + h - 1));
            const bool up = direction == TeCanvas::gdDiagonalUp;
            const int bottom = up ? r.Bottom : r.Bottom - 1;
            // Both ends of the line walk round the rectangle and turn at a corner, a after w steps
            // and b after h. Upwards in (10, 8, 101, 77), c = 100 has passed both corners: a is
            // (101, 68), b is (41, 8), a slope of 45 degrees.
            for (int c = 0; c < total; ++c) {
                t.Pen().SetColor(BandColor(startColor, endColor, balance, c * n / total, n));
                TPoint a, b;
                if (up) {
                    a = c <= w ? TPoint(r.Left + c, bottom) : TPoint(r.Right, bottom - (c - w));
                    b = c <= h ? TPoint(r.Left, bottom - c) : TPoint(r.Left + (c - h), r.Top);
                } else {
                    a = c <= w ? TPoint(r.Left + c, r.Top) : TPoint(r.Right, r.Top + (c - w));
                    b = c <= h ? TPoint(r.Left, r.Top + c) : TPoint(r.Left + (c - h), bottom);
                }
                // The direction from a to b matters: the last b is where the pen stays, and
                // Painted draws on from there.
                t.MoveTo(a.X, a.Y);
                t.LineTo(b.X, b.Y);
            }
            t.Pen().Assign(saved);
            return;
        }
        // Index 0 is the bottom or right band, the outermost ring or the corner, and takes the
        // first colour. So start lies at the bottom for gdTopBottom and at the right for
        // gdLeftRight; the other directions exchange the colours and have end there.
        if (direction != TeCanvas::gdTopBottom && direction != TeCanvas::gdLeftRight)
            std::swap(startColor, endColor);
        TBrush saved;
        saved.Assign(static_cast<const TBrush &>(t.Brush()));
        auto fill = [&](TColor c, const TRect &band) {
            // Style and bitmap are set along with the colour because a brush that still has a
            // hatch or a bitmap would not fill with a plain colour.
            t.Brush().SetStyle(Graphics::bsSolid);
            t.Brush().SetBitmap(nullptr);
            t.Brush().SetColor(c);
            t.FillRect(band);
        };
        const int w = r.Width(), h = r.Height();
        switch (direction) {
        case TeCanvas::gdTopBottom:
        case TeCanvas::gdBottomTop: {
            // A height of one pixel gives n = 0, and the loop then paints nothing. Above 256 rows,
            // bands share their edges by the same division, which leaves no gap or overlap: at a
            // height of 900 ending at 700, band 0 is rows 697 to 699 and band 1 rows 693 to 696.
            const int steps = std::min(h, 256), n = steps - 1;
            for (int i = 0; n > 0 && i < steps; ++i)
                fill(BandColor(startColor, endColor, balance, i, n),
                     TRect(r.Left, r.Bottom - h * (i + 1) / steps, r.Right, r.Bottom - h * i / steps));
            break;
        }
        case TeCanvas::gdLeftRight:
        case TeCanvas::gdRightLeft: {
            const int steps = std::min(w, 256), n = steps - 1;
            for (int i = 0; n > 0 && i < steps; ++i)
                fill(BandColor(startColor, endColor, balance, i, n),
                     TRect(r.Right - w * (i + 1) / steps, r.Top, r.Right - w * i / steps, r.Bottom));
            break;
        }
        case TeCanvas::gdFromCenter: {
            // The colour index is iy + ix and so moves by two per ring while both counters run. At
            // 37 x 23, n is 18 + 11 = 29 and ring 11, the innermost, takes index 22.
            const int n = std::max(1, w / 2 + h / 2);
            for (int iy = 0, ix = 0; iy < (h + 1) / 2 || ix < (w + 1) / 2;) {
                const TColor c = BandColor(startColor, endColor, balance, iy + ix, n);
                const TRect in(r.Left + ix, r.Top + iy, r.Right - ix, r.Bottom - iy);
                // Ends the rings when the shorter side is used up, although the other counter
                // could still go on. At 37 x 23 from (3, 4), iy = 12 puts the top at 16 and the
                // bottom at 15.
                if (in.IsEmpty())
                    break;
                // The four sides overlap at the corners, and in a ring one pixel wide or high they
                // coincide; being one solid colour, the order among them does not show.
                fill(c, TRect(in.Left, in.Top, in.Right, in.Top + 1));
                fill(c, TRect(in.Left, in.Bottom - 1, in.Right, in.Bottom));
                fill(c, TRect(in.Left, in.Top, in.Left + 1, in.Bottom));
                fill(c, TRect(in.Right - 1, in.Top, in.Right, in.Bottom));
                iy += iy < (h + 1) / 2;
                ix += ix < (w + 1) / 2;
            }
            break;
        }
        case TeCanvas::gdFromTopLeft:
        case TeCanvas::gdFromBottomLeft: {
            const int n = std::max(1, w + h);
            const bool fromTop = direction == TeCanvas::gdFromTopLeft;
            // Later bands paint over earlier ones, so their order shows. When one side is used up
            // its index stays on the last column or row, which is painted again with each further
            // colour. In the 1 x 55 case the single column is refilled one pixel longer each time
            // and ends wholly in index 55 of 56.
            for (int i = 0, j = 0; i < w || j < h;) {
                const TColor c = BandColor(startColor, endColor, balance, i + j, n);
                const int colX = r.Left + std::min(i, w - 1), rj = std::min(j, h - 1);
                const int rowY = fromTop ? r.Top + rj : r.Bottom - 1 - rj;
                // Column and row form an angle round the starting corner: the column reaches from
                // the top or bottom edge to rowY, the row from the left edge to the column.
                fill(c, fromTop ? TRect(colX, r.Top, colX + 1, rowY + 1) : TRect(colX, rowY, colX + 1, r.Bottom));
                fill(c, TRect(r.Left, rowY, colX + 1, rowY + 1));
                i += i < w;
                j += j < h;
            }
            break;
        }
        default:
            break;
        }
        t.Brush().Assign(saved);
    }
};

// The cases below fill this aggregate by position, so reordering or inserting a member shifts
// their values. Members left out keep the defaults given here.
struct GradientCase {
    std::string name;
    TeCanvas::TGradientDirection direction;
    TRect rect;
    TColor start = clNavy, end = clYellow, middle = clNone; // middle clNone: two colours
    int balance = 50;
    int angle = 0;
    TPixelFormat format = Graphics::pf24bit;
    enum { None, Rectangle, RoundCorners, Hole, Projected, Mapped } setting = None;
};

// Lets GoogleTest print the parameter by its name in place of a dump of its bytes.
std::ostream &operator<<(std::ostream &os, const GradientCase &c) { return os << c.name; }

// Paints the case's gradient on a bitmap of 120 x 90 pixels of a pattern of squares, through the
// given chart canvas.
std::vector<TColor> Painted(TTeeCanvas3D &canvas, const GradientCase &c)
{
    TBitmap bmp(120, 90, c.format);
    bmp.Canvas().Brush().SetStyle(Graphics::bsSolid);
    for (int y = 0; y < bmp.Height(); y += 10)
        for (int x = 0; x < bmp.Width(); x += 10) {
            // The squares differ in colour, so a pixel wrongly painted or wrongly left alone shows
            // up. The square at (50, 40) is RGB(100, 80, 2000 & 255 = 208).
            bmp.Canvas().Brush().SetColor(RGB(x * 2, y * 2, (x * y) & 255));
            bmp.Canvas().FillRect(TRect(x, y, x + 10, y + 10));
        }
    TView3DOptions options;
    // Without a buffer the drawing goes to the bitmap's own canvas, the one that mapping and clip
    // are set on and pixels are read from.
    canvas.SetBufferedDisplay(false);
    canvas.PrepareWindow(&bmp.Canvas(), &options, clWhite, c.setting == GradientCase::Projected,
                         TRect(0, 0, 120, 90));
    canvas.SetProjection(30, {}, TRect(0, 0, 120, 90));
    TCanvas &target = bmp.Canvas();
    // One unit becomes 45 / 30 = 1.5 pixels across and 14 / 20 = 0.7 down, so one-unit bands vary
    // in width or fall together. The map mode comes first since GDI ignores extents in text mode.
    if (c.setting == GradientCase::Mapped) {
        target.SetMapMode(GDI::MM_ANISOTROPIC);
        target.SetWindowExt(30, 20);
        target.SetViewportExt(45, 14);
        target.SetViewportOrg(7, 5);
    }
    TTeeGradient g;
    g.SetDirection(c.direction);
    g.SetStartColor(c.start);
    g.SetEndColor(c.end);
    if (c.middle != clNone)
        g.SetMidColor(c.middle);
    g.SetBalance(c.balance);
    g.SetAngle(c.angle);
    switch (c.setting) {
    case GradientCase::Rectangle:
        // The four insets differ, which makes a mix-up of sides visible: (10, 8, 101, 77) is
        // clipped to (13, 10, 96, 76).
        canvas.ClipRectangle(TRect(c.rect.Left + 3, c.rect.Top + 2, c.rect.Right - 5, c.rect.Bottom - 1));
        g.Draw(canvas, c.rect);
        canvas.RemoveClip();
        break;
    case GradientCase::RoundCorners:
        g.Draw(canvas, c.rect, 14);
        break;
    case GradientCase::Hole: {
        // a clip region of two parts with a hole, set on the target itself
        const TRegion outer = TRegion::CreateRect(0, 0, 120, 90), hole = TRegion::CreateEllipse(20, 15, 80, 70);
        // Combine needs an existing region to write to; this one pixel is replaced by the result.
        TRegion clip = TRegion::CreateRect(0, 0, 1, 1);
        clip.Combine(outer, hole, Regions::RGN_DIFF);
        target.SelectClipRgn(&clip);
        g.Draw(canvas, c.rect);
        target.SelectClipRgn(nullptr);
        break;
    }
    case GradientCase::Projected: {
        const TQuadPoints q{TPoint(c.rect.Left, c.rect.Top), TPoint(c.rect.Right, c.rect.Top),
                            TPoint(c.rect.Right, c.rect.Bottom), TPoint(c.rect.Left, c.rect.Bottom)};
        g.DrawQuadAtZ(canvas, q, 12);
        break;
    }
    default:
        g.Draw(canvas, c.rect);
    }
    // a dotted line on from where the gradient left the pen, in the dash phase it left
    target.Pen().SetStyle(Graphics::psDot);
    target.Pen().SetColor(clFuchsia);
    target.LineTo(119, 1);
    std::vector<TColor> pixels;
    // Has to follow the dotted line, which is still drawn in mapped units, and precede the
    // reading, where one unit must be one pixel.
    target.SetMapMode(GDI::MM_TEXT);
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x)
            pixels.push_back(target.Pixels(x, y));
    return pixels;
}

class GradientBands : public ::testing::TestWithParam<GradientCase> {};

TEST_P(GradientBands, SamePixelsAsBandByBand)
{
    const GradientCase &c = GetParam();
    TTeeCanvas3D now;
    BandByBand before;
    // Separate canvases and bitmaps keep the two paintings from sharing any pen, brush or clip
    // state.
    const std::vector<TColor> got = Painted(now, c), want = Painted(before, c);
    ASSERT_EQ(got.size(), want.size());
    int differing = 0;
    // The counter rises only on a difference and goes on past five, so the log stays short while
    // the final count is complete.
    for (std::size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i] && differing++ < 5)
            ADD_FAILURE() << "pixel (" << i % 120 << ", " << i / 120 << "): " << std::hex << got[i] << " instead of "
                          << want[i];
    EXPECT_EQ(differing, 0);
}

using G = GradientCase;
// Inside has odd sides, 91 x 69, and lies within the bitmap. Large, 1200 x 900, passes the bitmap
// on all four sides and has more rows and columns than the 256 bands allowed.
const TRect Inside(10, 8, 101, 77), Large(-300, -200, 900, 700);

// The function at the end turns the case's name into the test's name, so names must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Directions, GradientBands,
    ::testing::Values(
        G{"TopBottom", TeCanvas::gdTopBottom, Inside}, G{"BottomTop", TeCanvas::gdBottomTop, Inside},
        G{"LeftRight", TeCanvas::gdLeftRight, Inside}, G{"RightLeft", TeCanvas::gdRightLeft, Inside},
        G{"FromCenter", TeCanvas::gdFromCenter, Inside}, G{"FromTopLeft", TeCanvas::gdFromTopLeft, Inside},
        G{"FromBottomLeft", TeCanvas::gdFromBottomLeft, Inside}, G{"Radial", TeCanvas::gdRadial, Inside},
        G{"DiagonalUp", TeCanvas::gdDiagonalUp, Inside}, G{"DiagonalDown", TeCanvas::gdDiagonalDown, Inside},
        G{"DiagonalUpOdd", TeCanvas::gdDiagonalUp, TRect(3, 4, 40, 27), clRed, clLime, clNone, 30},
        G{"DiagonalDownLarge", TeCanvas::gdDiagonalDown, Large},
        G{"DiagonalUpOnePixel", TeCanvas::gdDiagonalUp, TRect(5, 5, 6, 6)},
        G{"DiagonalDownClipped", TeCanvas::gdDiagonalDown, Inside, clNavy, clYellow, clNone, 50, 0, Graphics::pf24bit,
          G::Rectangle},
        G{"DiagonalUpHole", TeCanvas::gdDiagonalUp, Large, clNavy, clYellow, clNone, 50, 0, Graphics::pf32bit, G::Hole},
        G{"DiagonalDownMapped", TeCanvas::gdDiagonalDown, Inside, clNavy, clYellow, clNone, 50, 0, Graphics::pf24bit,
          G::Mapped},
        G{"DiagonalUpEightBit", TeCanvas::gdDiagonalUp, TRect(10, 8, 40, 30), clNavy, clYellow, clNone, 50, 0,
          Graphics::pf8bit},
        G{"OnePixel", TeCanvas::gdTopBottom, TRect(5, 5, 6, 6)},
        G{"OnePixelFromCenter", TeCanvas::gdFromCenter, TRect(5, 5, 6, 6)},
        G{"OnePixelWideFromTopLeft", TeCanvas::gdFromTopLeft, TRect(5, 5, 6, 60)},
        G{"OddFromCenter", TeCanvas::gdFromCenter, TRect(3, 4, 40, 27)},
        G{"OddFromBottomLeft", TeCanvas::gdFromBottomLeft, TRect(3, 4, 40, 27)},
        G{"TwoHighLeftRight", TeCanvas::gdLeftRight, TRect(0, 40, 120, 42)},
        G{"Inverted", TeCanvas::gdTopBottom, TRect(100, 80, 10, 5)},
        G{"LargerThan256TopBottom", TeCanvas::gdTopBottom, Large},
        G{"LargerThan256RightLeft", TeCanvas::gdRightLeft, Large},
        G{"LargeFromCenter", TeCanvas::gdFromCenter, Large},
        G{"LargeFromTopLeft", TeCanvas::gdFromTopLeft, Large},
        G{"ThreeColoursTopBottom", TeCanvas::gdTopBottom, Inside, clRed, clLime, clBlue},
        G{"ThreeColoursRightLeft", TeCanvas::gdRightLeft, Inside, clRed, clLime, clBlue},
        G{"ThreeColoursFromCenter", TeCanvas::gdFromCenter, Inside, clRed, clLime, clBlue},
        G{"SystemColours", TeCanvas::gdLeftRight, Inside, clBtnFace, clWindowText},
        G{"SameColours", TeCanvas::gdFromTopLeft, Inside, clTeal, clTeal},
        G{"BalanceLow", TeCanvas::gdTopBottom, Inside, clBlack, clWhite, clNone, 10},
        G{"BalanceHigh", TeCanvas::gdFromCenter, Inside, clBlack, clWhite, clNone, 90},
        G{"ThirtyTwoBit", TeCanvas::gdFromBottomLeft, Inside, clNavy, clYellow, clNone, 50, 0, Graphics::pf32bit},
        G{"EightBit", TeCanvas::gdTopBottom, TRect(10, 8, 101, 30), clNavy, clYellow, clNone, 50, 0, Graphics::pf8bit},
        G{"SixteenBit", TeCanvas::gdFromCenter, Inside, clNavy, clYellow, clNone, 50, 0, Graphics::pf16bit},
        G{"ClipRectangle", TeCanvas::gdFromCenter, Inside, clNavy, clYellow, clNone, 50, 0, Graphics::pf24bit,
          G::Rectangle},
        G{"RoundCorners", TeCanvas::gdLeftRight, Inside, clNavy, clYellow, clNone, 50, 0, Graphics::pf24bit,
          G::RoundCorners},
        G{"RegionWithHole", TeCanvas::gdFromTopLeft, Large, clNavy, clYellow, clNone, 50, 0, Graphics::pf24bit,
          G::Hole},
        G{"ThreeDQuad", TeCanvas::gdBottomTop, Inside, clNavy, clYellow, clNone, 50, 0, Graphics::pf24bit,
          G::Projected},
        G{"Mapped", TeCanvas::gdFromCenter, Inside, clNavy, clYellow, clNone, 50, 0, Graphics::pf24bit, G::Mapped},
        // a turned gradient is a picture painted by the chart canvas of its own, then turned
        G{"Angle30", TeCanvas::gdTopBottom, Inside, clNavy, clYellow, clNone, 50, 30},
        G{"Angle135ThreeColours", TeCanvas::gdLeftRight, Inside, clRed, clLime, clBlue, 50, 135},
        G{"MappedLeftRight", TeCanvas::gdLeftRight, Inside, clNavy, clYellow, clNone, 50, 0, Graphics::pf32bit,
          G::Mapped}),
    [](const ::testing::TestParamInfo<GradientCase> &i) { return i.param.name; });

} // namespace
