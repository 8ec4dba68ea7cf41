// Pixel-exact checks of the drawing rules on tiny bitmaps. Expected pictures
// are written out by hand: '#' pen, 'o' brush, '.' untouched background.
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Regions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr TColor kBack = clWhite;
constexpr TColor kPen = clBlack;
constexpr TColor kFill = clRed;

TBitmap Blank(int w, int h)
{
    TBitmap b(w, h, Graphics::pf24bit);
    b.Canvas().Brush().SetColor(kBack);
    b.Canvas().FillRect(Rect(0, 0, w, h));
    return b;
}

// The picture as rows of characters by colour.
std::vector<std::string> Picture(TBitmap &b, const std::map<TColor, char> &legend)
{
    std::vector<std::string> rows;
    for (int y = 0; y < b.Height(); ++y) {
        std::string row;
        for (int x = 0; x < b.Width(); ++x) {
            TColor c = b.Canvas().Pixels(x, y);
            auto it = legend.find(c);
            row += it == legend.end() ? '?' : it->second;
        }
        rows.push_back(row);
    }
    return rows;
}

const std::map<TColor, char> kLegend = {{kBack, '.'}, {kPen, '#'}, {kFill, 'o'}, {clBlue, 'b'}};

void SetPenBrush(TCanvas &c, TPenStyle ps = Graphics::psSolid, TBrushStyle bs = Graphics::bsSolid)
{
    c.Pen().SetColor(kPen);
    c.Pen().SetStyle(ps);
    c.Brush().SetColor(kFill);
    c.Brush().SetStyle(bs);
}

} // namespace

TEST(CanvasRules, RectangleLeavesOutRightAndBottomEdge)
{
    TBitmap b = Blank(6, 5);
    SetPenBrush(b.Canvas());
    b.Canvas().Rectangle(1, 1, 5, 4);
    EXPECT_EQ(Picture(b, kLegend), (std::vector<std::string>{
                                       "......",
                                       ".####.",
                                       ".#oo#.",
                                       ".####.",
                                       "......",
                                   }));
}

TEST(CanvasRules, ClearPenMakesTheFigureOnePixelSmaller)
{
    TBitmap b = Blank(6, 5);
    SetPenBrush(b.Canvas(), Graphics::psClear);
    b.Canvas().Rectangle(1, 1, 5, 4);
    EXPECT_EQ(Picture(b, kLegend), (std::vector<std::string>{
                                       "......",
                                       ".ooo..",
                                       ".ooo..",
                                       "......",
                                       "......",
                                   }));
}

TEST(CanvasRules, FillRectCoversLeftTopUpToButExcludingRightBottom)
{
    struct Case {
        TRect r;
        int expectedCount;
    } cases[] = {{Rect(1, 1, 4, 3), 6}, {Rect(2, 2, 2, 4), 0}, {Rect(4, 3, 1, 1), 0}, {Rect(-3, -3, 1, 1), 1}};
    for (const Case &c : cases) {
        TBitmap b = Blank(5, 5);
        b.Canvas().Brush().SetColor(kFill);
        b.Canvas().FillRect(c.r);
        int count = 0;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                if (b.Canvas().Pixels(x, y) == kFill) {
                    ++count;
                    EXPECT_TRUE(x >= c.r.Left && x < c.r.Right && y >= c.r.Top && y < c.r.Bottom);
                }
        EXPECT_EQ(count, c.expectedCount) << c.r.Left << "," << c.r.Top << "," << c.r.Right << "," << c.r.Bottom;
    }
}

TEST(CanvasRules, LineToLeavesOutItsEndPointAndMovesThePen)
{
    struct Case {
        TPoint from, to;
    } cases[] = {{{0, 0}, {5, 0}}, {{4, 4}, {0, 4}}, {{1, 0}, {1, 5}}, {{0, 0}, {4, 4}}, {{5, 1}, {1, 3}}};
    for (const Case &c : cases) {
        TBitmap b = Blank(7, 7);
        SetPenBrush(b.Canvas());
        b.Canvas().MoveTo(c.from.X, c.from.Y);
        b.Canvas().LineTo(c.to.X, c.to.Y);
        EXPECT_EQ(b.Canvas().PenPos(), c.to);
        EXPECT_EQ(b.Canvas().Pixels(c.from.X, c.from.Y), kPen);
        EXPECT_EQ(b.Canvas().Pixels(c.to.X, c.to.Y), kBack);
        // exactly max(|dx|, |dy|) pixels, one per step along the major axis
        int count = 0;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 7; ++x)
                count += b.Canvas().Pixels(x, y) == kPen;
        EXPECT_EQ(count, std::max(std::abs(c.to.X - c.from.X), std::abs(c.to.Y - c.from.Y)));
    }
}

TEST(CanvasRules, EllipseStaysInsideItsBoxAndIsSymmetric)
{
    TBitmap b = Blank(12, 10);
    SetPenBrush(b.Canvas());
    b.Canvas().Ellipse(1, 1, 11, 9);
    std::vector<std::string> pic = Picture(b, kLegend);
    // nothing on the right or bottom edge of the box, something on each of the four sides
    for (int y = 0; y < 10; ++y) {
        EXPECT_EQ(pic[y][0], '.');
        EXPECT_EQ(pic[y][11], '.');
    }
    EXPECT_EQ(pic[0], "............");
    EXPECT_EQ(pic[9], "............");
    EXPECT_NE(pic[1].find('#'), std::string::npos);
    EXPECT_NE(pic[8].find('#'), std::string::npos);
    EXPECT_EQ(pic[4][1], '#');
    EXPECT_EQ(pic[4][10], '#');
    // mirror symmetry about the box centre
    for (int y = 1; y < 9; ++y)
        for (int x = 1; x < 11; ++x) {
            EXPECT_EQ(pic[y][x], pic[y][11 - x]) << x << "," << y;
            EXPECT_EQ(pic[y][x], pic[9 - y][x]) << x << "," << y;
        }
    EXPECT_EQ(pic[4][5], 'o');
}

TEST(CanvasRules, PolygonAlternateFillLeavesTheInnerSquareOfADoubleLoopEmpty)
{
    // a square traced twice in the same sense: even-odd gives nothing inside, winding fills it
    TPoint pts[] = {{1, 1}, {7, 1}, {7, 7}, {1, 7}, {1, 1}, {7, 1}, {7, 7}, {1, 7}};
    TBitmap b = Blank(9, 9);
    SetPenBrush(b.Canvas(), Graphics::psClear);
    b.Canvas().Polygon(pts, 8);
    EXPECT_EQ(b.Canvas().Pixels(4, 4), kBack);
    b.Canvas().SetPolyFillMode(GDI::WINDING);
    b.Canvas().Polygon(pts, 8);
    EXPECT_EQ(b.Canvas().Pixels(4, 4), kFill);
}

TEST(CanvasRules, PolygonFillPlusOutline)
{
    TPoint tri[] = {{1, 1}, {5, 1}, {5, 5}, {1, 5}};
    TBitmap b = Blank(7, 7);
    SetPenBrush(b.Canvas());
    b.Canvas().Polygon(tri, 4);
    EXPECT_EQ(Picture(b, kLegend), (std::vector<std::string>{
                                       ".......",
                                       ".#####.",
                                       ".#ooo#.",
                                       ".#ooo#.",
                                       ".#ooo#.",
                                       ".#####.",
                                       ".......",
                                   }));
}

TEST(CanvasRules, HatchIsDrawnOverTheBackgroundColour)
{
    TBitmap b = Blank(8, 8);
    TCanvas &c = b.Canvas();
    c.Brush().SetColor(kFill);
    c.Brush().SetStyle(Graphics::bsHorizontal);
    c.SetBkMode(GDI::OPAQUE);
    c.SetBkColor(clBlue);
    c.FillRect(Rect(0, 0, 8, 8));
    EXPECT_EQ(Picture(b, kLegend), (std::vector<std::string>{
                                       "oooooooo",
                                       "bbbbbbbb",
                                       "bbbbbbbb",
                                       "bbbbbbbb",
                                       "bbbbbbbb",
                                       "bbbbbbbb",
                                       "bbbbbbbb",
                                       "bbbbbbbb",
                                   }));
    // transparent background: the gaps keep what was there
    TBitmap t = Blank(8, 8);
    t.Canvas().Brush().SetColor(kFill);
    t.Canvas().Brush().SetStyle(Graphics::bsCross);
    t.Canvas().SetBkMode(GDI::TRANSPARENT);
    t.Canvas().FillRect(Rect(0, 0, 8, 8));
    EXPECT_EQ(t.Canvas().Pixels(0, 3), kFill);
    EXPECT_EQ(t.Canvas().Pixels(3, 0), kFill);
    EXPECT_EQ(t.Canvas().Pixels(3, 3), kBack);
}

TEST(CanvasRules, XorDrawnTwiceRestoresTheImage)
{
    TBitmap b(10, 10, Graphics::pf24bit);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            b.Canvas().SetPixel(x, y, RGB(x * 25, y * 25, 100));
    TBitmap before(b);
    TCanvas &c = b.Canvas();
    c.Pen().SetMode(Graphics::pmXor);
    c.Pen().SetColor(RGB(0x5A, 0xA5, 0xFF));
    c.Brush().SetColor(RGB(0x33, 0x66, 0x99));
    for (int pass = 0; pass < 2; ++pass) {
        c.Rectangle(1, 1, 8, 7);
        c.MoveTo(0, 9);
        c.LineTo(9, 0);
        if (pass == 0) {
            EXPECT_NE(c.Pixels(1, 1), RGB(25, 25, 100));
        }
    }
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(c.Pixels(x, y), RGB(x * 25, y * 25, 100)) << x << "," << y;
    // the first pass itself is the exclusive-or of pen and background
    c.MoveTo(0, 5);
    c.LineTo(3, 5);
    EXPECT_EQ(c.Pixels(1, 5), RGB(25 ^ 0x5A, 125 ^ 0xA5, 100 ^ 0xFF));
}

TEST(CanvasRules, NotXorAndFocusRectAreTheirOwnInverse)
{
    TBitmap b = Blank(9, 9);
    b.Canvas().SetPixel(3, 0, clBlue);
    TBitmap before(b);
    b.Canvas().DrawFocusRect(Rect(0, 0, 9, 9));
    EXPECT_NE(b.Canvas().Pixels(0, 0), kBack);
    b.Canvas().DrawFocusRect(Rect(0, 0, 9, 9));
    b.Canvas().Pen().SetMode(Graphics::pmNotXor);
    b.Canvas().Pen().SetColor(clLime);
    b.Canvas().MoveTo(0, 4);
    b.Canvas().LineTo(9, 4);
    // not (pen xor white) = pen
    EXPECT_EQ(b.Canvas().Pixels(2, 4), clLime);
    b.Canvas().MoveTo(0, 4);
    b.Canvas().LineTo(9, 4);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            ASSERT_EQ(b.Canvas().Pixels(x, y), before.Canvas().Pixels(x, y)) << x << "," << y;
}

TEST(CanvasRules, StyledPenDashesAndOpaqueGaps)
{
    TBitmap b = Blank(30, 1);
    TCanvas &c = b.Canvas();
    c.Pen().SetStyle(Graphics::psDot);
    c.Pen().SetColor(kPen);
    c.SetBkMode(GDI::TRANSPARENT);
    c.MoveTo(0, 0);
    c.LineTo(12, 0);
    EXPECT_EQ(Picture(b, kLegend)[0], "###...###.....................");
    c.SetBkMode(GDI::OPAQUE);
    c.SetBkColor(clBlue);
    c.Pen().SetStyle(Graphics::psDash);
    c.MoveTo(0, 0);
    c.LineTo(30, 0);
    EXPECT_EQ(Picture(b, kLegend)[0], "##################bbbbbb######");
}

// A line reaching far beyond the bitmap puts the pixels the same line puts on a bitmap
// wide enough for all of it, seen through a window of the small one's size: its steps, its
// dash pattern and the pattern's place in the next line run on through what is left out.
struct FarLineCase {
    const char *Name;
    TPenStyle Style;
    TPoint From, Corner, To; // a polyline of two lines, in the small bitmap's coordinates
};

void PrintTo(const FarLineCase &c, std::ostream *os) { *os << c.Name; }

class FarLine : public ::testing::TestWithParam<FarLineCase> {};

TEST_P(FarLine, ShowsThePixelsOfTheWholeLine)
{
    const FarLineCase &l = GetParam();
    constexpr int W = 40, H = 30, Shift = 700;
    const auto draw = [&l](TCanvas &c, int dx, int dy) {
        c.Pen().SetColor(kPen);
        c.Pen().SetStyle(l.Style);
        c.SetBkMode(GDI::OPAQUE);
        c.SetBkColor(clBlue);
        c.MoveTo(l.From.X + dx, l.From.Y + dy);
        c.LineTo(l.Corner.X + dx, l.Corner.Y + dy);
        c.LineTo(l.To.X + dx, l.To.Y + dy);
    };
    TBitmap small = Blank(W, H);
    draw(small.Canvas(), 0, 0);
    TBitmap whole = Blank(W + 2 * Shift, H + 2 * Shift);
    draw(whole.Canvas(), Shift, Shift);
    TBitmap window = Blank(W, H);
    window.Canvas().CopyRect(TRect(0, 0, W, H), whole.Canvas(), TRect(Shift, Shift, Shift + W, Shift + H));
    const std::vector<std::string> expected = Picture(window, kLegend);
    EXPECT_EQ(Picture(small, kLegend), expected);
    EXPECT_NE(std::count(expected.begin(), expected.end(), std::string(W, '.')), H) << "the case draws nothing in the window";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FarLine,
    ::testing::Values(FarLineCase{"DashedAcrossFromFarLeft", Graphics::psDash, {-650, 3}, {690, 25}, {-5, 29}},
                      FarLineCase{"DottedSteepFromFarAbove", Graphics::psDot, {7, -690}, {30, 500}, {39, -3}},
                      FarLineCase{"DashDotLeftwardFromFarRight", Graphics::psDashDot, {690, 28}, {-610, 2}, {20, 690}},
                      FarLineCase{"SolidShallowFromFarBelowLeft", Graphics::psSolid, {-699, 699}, {39, 0}, {0, 29}}),
    [](const auto &named) { return std::string(named.param.Name); });

// A figure reaching a billion pixels beyond the bitmap shows the pixels its edges and
// inside put on it, worked out here by hand: a box whose top edge is row 1 and whose
// other edges lie far off has its pen on row 1 and its brush below.
struct FarFigureCase {
    const char *Name;
    std::function<void(TCanvas &)> Draw;
    std::vector<std::string> Expected;
};

void PrintTo(const FarFigureCase &c, std::ostream *os) { *os << c.Name; }

class FarFigure : public ::testing::TestWithParam<FarFigureCase> {};

constexpr int Billion = 1 << 30;

TEST_P(FarFigure, ShowsWhatFallsOnTheBitmap)
{
    TBitmap b = Blank(8, 4);
    GetParam().Draw(b.Canvas());
    EXPECT_EQ(Picture(b, kLegend), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Figures, FarFigure,
    ::testing::Values(
        FarFigureCase{"BoxAllRound",
                      [](TCanvas &c) {
                          SetPenBrush(c, Graphics::psSolid);
                          c.Rectangle(-Billion, -Billion, Billion, Billion);
                      },
                      {"oooooooo", "oooooooo", "oooooooo", "oooooooo"}},
        FarFigureCase{"BoxWithItsTopOnTheBitmap",
                      [](TCanvas &c) {
                          SetPenBrush(c, Graphics::psSolid);
                          c.Rectangle(-Billion, 1, Billion, Billion);
                      },
                      {"........", "########", "oooooooo", "oooooooo"}},
        FarFigureCase{"BoxWithoutAPen",
                      [](TCanvas &c) {
                          SetPenBrush(c, Graphics::psClear);
                          c.Rectangle(-Billion, 1, Billion, Billion);
                      },
                      {"........", "oooooooo", "oooooooo", "oooooooo"}},
        FarFigureCase{"BoxWithoutABrush",
                      [](TCanvas &c) {
                          SetPenBrush(c, Graphics::psSolid, Graphics::bsClear);
                          c.Rectangle(-Billion, 1, Billion, Billion);
                      },
                      {"........", "########", "........", "........"}},
        FarFigureCase{"PathFilled",
                      [](TCanvas &c) {
                          SetPenBrush(c, Graphics::psSolid);
                          c.BeginPath();
                          c.MoveTo(-Billion, 2);
                          c.LineTo(Billion, 2);
                          c.LineTo(Billion, Billion);
                          c.LineTo(-Billion, Billion);
                          c.LineTo(-Billion, 2);
                          c.EndPath();
                          c.FillPath();
                      },
                      {"........", "........", "oooooooo", "oooooooo"}},
        // every other pixel of the frame inverted: white to black
        FarFigureCase{"FocusFrame",
                      [](TCanvas &c) { c.DrawFocusRect(TRect(-Billion, 1, Billion, Billion)); },
                      {"........", ".#.#.#.#", "........", "........"}}),
    [](const auto &named) { return std::string(named.param.Name); });

// A line of a length no surface holds draws the pixels it crosses.
TEST(CanvasRules, LineOfAnyLengthDrawsWhereItCrosses)
{
    TBitmap b = Blank(20, 3);
    TCanvas &c = b.Canvas();
    c.Pen().SetColor(kPen);
    c.MoveTo(-2000000000, 1);
    c.LineTo(2000000000, 1);
    EXPECT_EQ(Picture(b, kLegend), (std::vector<std::string>{std::string(20, '.'), std::string(20, '#'), std::string(20, '.')}));
}

TEST(CanvasRules, PixelsOutsideTheBitmapReadAsInvalid)
{
    TBitmap b = Blank(2, 2);
    EXPECT_EQ(b.Canvas().Pixels(2, 0), static_cast<TColor>(0xFFFFFFFF));
    b.Canvas().SetPixel(5, 5, kPen); // ignored
    b.Canvas().SetPixel(1, 1, kPen);
    EXPECT_EQ(b.Canvas().Pixels(1, 1), kPen);
}

TEST(CanvasRules, StockBrushFillsInItsOwnColourUntilTheBrushChanges)
{
    TBitmap b = Blank(6, 3);
    TCanvas &c = b.Canvas();
    SetPenBrush(c, Graphics::psClear);
    c.SetDCBrushColor(clBlue);
    EXPECT_FALSE(c.DCBrushSelected());
    c.SelectDCBrush(true);
    // the canvas' own brush keeps its colour; the figure takes the stock brush's
    c.Rectangle(0, 0, 3, 2);
    EXPECT_EQ(c.Brush().Color(), kFill);
    c.SetDCBrushColor(kPen);
    c.FillRect(Rect(3, 0, 4, 3));
    // changing the canvas' brush selects it again, even when it ends as it was
    EXPECT_TRUE(c.DCBrushSelected());
    c.Brush().SetColor(clBlue);
    c.Brush().SetColor(kFill);
    EXPECT_FALSE(c.DCBrushSelected());
    c.FillRect(Rect(4, 0, 6, 3));
    EXPECT_EQ(Picture(b, kLegend), (std::vector<std::string>{
                                       "bb.#oo",
                                       "...#oo",
                                       "...#oo",
                                   }));
}

// A block copied from a source of each pixel format lands as the source's pixels, and what
// lies beyond the source comes as black, whether the block is inside the source, crosses
// its edges or lies wholly outside it; onto a picture of 24 or of 32 bits (a control's).
TEST(CanvasRules, BitBltCopiesTheBlockOfEachSourceFormat)
{
    const int SW = 13, SH = 9;
    const TColor vga[4] = {clBlack, clWhite, clRed, clBlue};
    for (const TPixelFormat format : {Graphics::pf1bit, Graphics::pf4bit, Graphics::pf8bit, Graphics::pf24bit,
                                      Graphics::pf32bit}) {
        TBitmap src(SW, SH, format);
        const int colours = format == Graphics::pf1bit ? 2 : 4;
        const auto sourceAt = [&](int x, int y) { return vga[(x * 3 + y * 5) % colours]; };
        for (int y = 0; y < SH; ++y)
            for (int x = 0; x < SW; ++x)
                src.Canvas().SetPixel(x, y, sourceAt(x, y));
        struct Block {
            int sx, sy, w, h;
        };
        for (const Block b : {Block{0, 0, SW, SH}, Block{2, 3, 7, 4}, Block{-3, -2, 8, 6}, Block{9, 5, 8, 7},
                              Block{-4, 2, SW + 8, 3}, Block{20, 20, 3, 3}})
            for (const TPixelFormat target : {Graphics::pf24bit, Graphics::pf32bit}) {
                TBitmap dst(24, 16, target);
                dst.Canvas().Brush().SetColor(clLime);
                dst.Canvas().FillRect(Rect(0, 0, 24, 16));
                ASSERT_TRUE(dst.Canvas().BitBlt(1, 2, b.w, b.h, src.Canvas(), b.sx, b.sy, GDI::SRCCOPY));
                for (int y = 0; y < 16; ++y)
                    for (int x = 0; x < 24; ++x) {
                        const int fx = x - 1 + b.sx, fy = y - 2 + b.sy;
                        TColor want = clLime;
                        if (x >= 1 && x < 1 + b.w && y >= 2 && y < 2 + b.h)
                            want = fx >= 0 && fx < SW && fy >= 0 && fy < SH ? sourceAt(fx, fy) : clBlack;
                        ASSERT_EQ(dst.Canvas().Pixels(x, y), want)
                            << "format " << int(format) << " onto " << int(target) << ", block at " << b.sx << ","
                            << b.sy << " " << b.w << " x " << b.h << ", pixel " << x << "," << y;
                    }
            }
    }
}

// The raster operations of a block copy combine each source pixel with the one under it bit by
// bit, as the operation's name says, whether the source is a picture of 32 or of 24 bits
// (both drawn from directly: a chart's buffer is one of 24).
TEST(CanvasRules, BitBltCombinesBitsAsItsRasterOperationSays)
{
    struct Op {
        std::uint32_t rop;
        std::uint32_t (*bits)(std::uint32_t s, std::uint32_t d);
    };
    const Op ops[] = {
        {GDI::SRCCOPY, [](std::uint32_t s, std::uint32_t) { return s; }},
        {GDI::SRCAND, [](std::uint32_t s, std::uint32_t d) { return s & d; }},
        {GDI::SRCPAINT, [](std::uint32_t s, std::uint32_t d) { return s | d; }},
        {GDI::SRCINVERT, [](std::uint32_t s, std::uint32_t d) { return s ^ d; }},
    };
    const TColor sources[] = {clRed, clBlue, TColor(0x3C5A78), clWhite};
    const TColor under = TColor(0x0F33C6);
    for (const TPixelFormat format : {Graphics::pf24bit, Graphics::pf32bit})
        for (const Op &op : ops) {
            TBitmap src(4, 1, format);
            for (int x = 0; x < 4; ++x)
                src.Canvas().SetPixel(x, 0, sources[x]);
            TBitmap dst(6, 2, Graphics::pf32bit);
            dst.Canvas().Brush().SetColor(under);
            dst.Canvas().FillRect(Rect(0, 0, 6, 2));
            ASSERT_TRUE(dst.Canvas().BitBlt(1, 1, 4, 1, src.Canvas(), 0, 0, op.rop));
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(std::uint32_t(dst.Canvas().Pixels(x + 1, 1)),
                          op.bits(std::uint32_t(sources[x]), std::uint32_t(under)) & 0xFFFFFFu)
                    << "format " << int(format) << ", operation " << op.rop << ", pixel " << x;
            EXPECT_EQ(dst.Canvas().Pixels(0, 1), under); // beside the block: untouched
            EXPECT_EQ(dst.Canvas().Pixels(1, 0), under);
        }
}

// A chart's buffer (24 bits, a colour to each pixel) copied onto a control's picture (32
// bits) lands as its own colours wherever the control's clip lets it and nowhere else: under
// no clip, a rectangle, a region with holes and a round one, with the origin moved, whole
// and in part.
TEST(CanvasRules, BitBltOfAChartBufferLandsWithinTheClip)
{
    const int SW = 150, SH = 120, DW = 180, DH = 140;
    TBitmap src(SW, SH, Graphics::pf24bit);
    const auto sourceAt = [](int x, int y) { return RGB(x * 7 % 256, y * 5 % 256, (x + y) % 2 ? 30 : 200); };
    for (int y = 0; y < SH; ++y) {
        std::uint8_t *row = src.ScanLine(y);
        for (int x = 0; x < SW; ++x) {
            const TColor c = sourceAt(x, y);
            row[3 * x] = GetBValue(c);
            row[3 * x + 1] = GetGValue(c);
            row[3 * x + 2] = GetRValue(c);
        }
    }
    const TRegion round = TRegion::CreateEllipse(5, 5, 165, 125);
    struct Clip {
        const char *name;
        std::function<void(TCanvas &)> set;
        std::function<bool(int, int)> lets; // device pixels
    };
    const Clip clips[] = {
        {"none", [](TCanvas &) {}, [](int, int) { return true; }},
        {"rectangle", [](TCanvas &c) { c.IntersectClipRect(10, 12, 120, 100); },
         [](int x, int y) { return x >= 10 && x < 120 && y >= 12 && y < 100; }},
        {"holes",
         [](TCanvas &c) {
             c.ExcludeClipRect(30, 20, 60, 50);
             c.ExcludeClipRect(90, 60, 200, 80);
         },
         [](int x, int y) { return !(x >= 30 && x < 60 && y >= 20 && y < 50) && !(x >= 90 && y >= 60 && y < 80); }},
        {"round",
         [round](TCanvas &c) { c.SelectClipRgn(&round); },
         [round](int x, int y) { return round.Contains(x, y); }},
    };
    struct Block {
        int x, y, sx, sy, w, h;
    };
    for (const Clip &clip : clips)
        for (const Block b : {Block{3, 4, 0, 0, SW, SH}, Block{20, 9, 15, 6, 110, 104}})
            for (const bool moved : {false, true}) {
                TBitmap dst(DW, DH, Graphics::pf32bit);
                TCanvas &c = dst.Canvas();
                c.Brush().SetColor(clLime);
                c.FillRect(Rect(0, 0, DW, DH));
                clip.set(c);
                const int ox = moved ? -7 : 0, oy = moved ? 5 : 0;
                c.SetWindowOrg(ox, oy);
                ASSERT_TRUE(c.BitBlt(b.x + ox, b.y + oy, b.w, b.h, src.Canvas(), b.sx, b.sy, GDI::SRCCOPY));
                c.SetWindowOrg(0, 0);
                int wrong = 0;
                for (int y = 0; y < DH; ++y)
                    for (int x = 0; x < DW; ++x) {
                        const bool inBlock = x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h;
                        const TColor want =
                            inBlock && clip.lets(x, y) ? sourceAt(x - b.x + b.sx, y - b.y + b.sy) : clLime;
                        if (dst.Canvas().Pixels(x, y) != want && wrong++ < 3)
                            ADD_FAILURE() << clip.name << ", block at " << b.x << "," << b.y
                                          << (moved ? ", origin moved" : "") << ": pixel " << x << "," << y;
                    }
                EXPECT_EQ(wrong, 0) << clip.name;
            }
}

namespace {

// What a canvas state does to pixels: a clip with a hole, the drawing moved by the window and
// viewport origins, and a line drawn between pixels (the painter kept open between drawings).
struct TPixelCase {
    const char *Name;
    Graphics::TPixelFormat Format;
    bool Clipped, Moved, LinesBetween;
};

void Prepare(TCanvas &C, const TPixelCase &Case)
{
    if (Case.Clipped) {
        C.IntersectClipRect(1, 1, 11, 9);
        C.ExcludeClipRect(4, 3, 7, 6);
    }
    if (Case.Moved) {
        C.SetWindowOrg(2, -1);
        C.SetViewportOrg(1, 2);
    }
}

} // namespace

// A pixel set on its own is the pixel a one-pixel rectangle of its colour gives, whatever the
// layout of the pixels, the clip or the origins, between other drawings and at the edges.
TEST(CanvasRules, APixelSetIsThePixelAOnePixelFillGives)
{
    const TPixelCase cases[] = {
        {"32-bit", Graphics::pf32bit, false, false, false},
        {"32-bit clipped", Graphics::pf32bit, true, false, false},
        {"32-bit moved", Graphics::pf32bit, false, true, false},
        {"32-bit clipped, moved, between lines", Graphics::pf32bit, true, true, true},
        {"24-bit clipped, between lines", Graphics::pf24bit, true, false, true},
        {"16-bit moved", Graphics::pf16bit, false, true, false},
    };
    const TColor colours[] = {RGB(12, 200, 99), clBtnFace, clWindowText, RGB(255, 255, 255), RGB(1, 0, 0)};
    for (const TPixelCase &k : cases) {
        TBitmap set(12, 10, k.Format), filled(12, 10, k.Format);
        for (TBitmap *b : {&set, &filled}) {
            b->Canvas().Brush().SetColor(clTeal);
            b->Canvas().FillRect(Rect(0, 0, 12, 10));
            Prepare(b->Canvas(), k);
            b->Canvas().Pen().SetColor(clMaroon);
            b->Canvas().Brush().SetStyle(Graphics::bsSolid);
        }
        int n = 0;
        for (int y = -2; y < 12; ++y)
            for (int x = -3; x < 14; ++x, ++n) {
                const TColor colour = colours[n % 5];
                set.Canvas().SetPixel(x, y, colour);
                filled.Canvas().Brush().SetColor(colour);
                filled.Canvas().FillRect(Rect(x, y, x + 1, y + 1));
                if (k.LinesBetween && n % 7 == 0)
                    for (TBitmap *b : {&set, &filled}) {
                        b->Canvas().MoveTo(x, y + 1);
                        b->Canvas().LineTo(x + 3, y + 1);
                    }
            }
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x)
                ASSERT_EQ(set.Canvas().Pixels(x, y), filled.Canvas().Pixels(x, y)) << k.Name << " at " << x << "," << y;
    }
}

// A recording keeps a pixel set as a figure of its own: played back, it lands where it was set.
TEST(CanvasRules, APixelSetIsRecordedAndPlayedBack)
{
    TMetafile m;
    m.SetWidth(8);
    m.SetHeight(8);
    {
        TMetafileCanvas c(m);
        c.SetPixel(3, 4, clRed);
    }
    TBitmap b = Blank(8, 8);
    b.Canvas().Draw(0, 0, &m);
    EXPECT_EQ(b.Canvas().Pixels(3, 4), clRed);
    EXPECT_EQ(b.Canvas().Pixels(4, 4), kBack);
}
