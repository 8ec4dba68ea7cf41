// Pixel tests of the frame, border, glyph and gradient routines on small bitmaps. The
// expected colours come from the colour tables of each style and from closed forms of
// the gradients, probed at computed positions.
#include "controls/RzCommon.h"
#include "controls/RzGrafx.h"

#include "platform/graphics/Graphics.h"
#include "platform/rtl/tests/CaseName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

using namespace RzCommon;
using namespace Graphics;

namespace {

// Pixels are compared with it unconverted, so it has to be a plain RGB value; a system colour
// would need ColorToRGB first.
constexpr TColor Sentinel = 0x123456; // never a colour of any frame

// A 32-bit bitmap filled with one colour before any routine paints on it, so a pixel that still
// has the fill colour was left alone. Tests paint through c() and probe with at(), both on the
// same bitmap.
struct Canvas {
    TBitmap bmp;
    Canvas(int w, int h, TColor fill = Sentinel) : bmp(w, h, Graphics::pf32bit)
    {
        bmp.Canvas().Brush().SetColor(fill);
        bmp.Canvas().FillRect(TRect(0, 0, w, h));
    }
    TCanvas &c() { return bmp.Canvas(); }
    TColor at(int x, int y) { return bmp.Canvas().GetPixel(x, y); }
};

TColor Rgb(TColor c) { return Graphics::ColorToRGB(c); }

// Shows a failed comparison as six hex digits. TColor keeps red in the low byte, so the digits
// read blue, green, red: RGB(200, 40, 0) becomes "0028C8". The mask drops the high byte.
std::string Hex(TColor c)
{
    char b[16];
    std::snprintf(b, sizeof b, "%06X", static_cast<unsigned>(c) & 0xFFFFFFu);
    return b;
}

// Two rings of a frame: the outer one on x = 0 / y = 0 (top-left colour) and x = W-1 /
// y = H-1 (bottom-right colour), the inner one a pixel further in. clNone: not drawn.
struct FrameCase {
    const char *name;
    TFrameStyleEx style;
    TColor outerTL, outerBR, innerTL, innerBR;
    // How far the returned rectangle moves in on each side, equal to the number of coloured rings:
    // 0 for None, 1 for Flat, 2 for Groove.
    int shrink;
};

const FrameCase kFrames[] = {
    {"None", RzCommon::fsNone, clNone, clNone, clNone, clNone, 0},
    {"Flat", RzCommon::fsFlat, cl3DDkShadow, cl3DDkShadow, clNone, clNone, 1},
    // Etched: the second outline runs one pixel in, with the colours swapped.
    {"Groove", RzCommon::fsGroove, clBtnShadow, clBtnHighlight, clBtnHighlight, clBtnShadow, 2},
    {"Bump", RzCommon::fsBump, clBtnHighlight, clBtnShadow, clBtnShadow, clBtnHighlight, 2},
    {"Lowered", RzCommon::fsLowered, clBtnShadow, clBtnHighlight, cl3DDkShadow, cl3DLight, 2},
    {"ButtonDown", RzCommon::fsButtonDown, clBtnText, clBtnText, clBtnShadow, clBtnShadow, 2},
    {"Raised", RzCommon::fsRaised, cl3DLight, cl3DDkShadow, clBtnHighlight, clBtnShadow, 2},
    {"ButtonUp", RzCommon::fsButtonUp, clBtnHighlight, cl3DDkShadow, cl3DLight, clBtnShadow, 2},
    {"Status", RzCommon::fsStatus, clBtnShadow, clBtnHighlight, clNone, clNone, 1},
    {"Popup", RzCommon::fsPopup, clBtnHighlight, clBtnShadow, clNone, clNone, 1},
    {"FlatBold", RzCommon::fsFlatBold, clBtnShadow, clBtnShadow, clBtnShadow, clBtnShadow, 2},
};

class FrameStyleTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameStyleTest, CornerAndEdgePixels)
{
    const FrameCase &k = GetParam();
    // An 8 by 6 area holds two rings and an interior of x 2..5, y 2..3. The edge probes at x = 4
    // and y = 3 stay clear of the corners of both rings, so each reads a single line's colour.
    const int W = 8, H = 6;
    Canvas cv(W, H);
    const TRect inner = PaintFrameStyle(cv.c(), TRect(0, 0, W, H), k.style);
    EXPECT_EQ(inner.Left, k.shrink);
    EXPECT_EQ(inner.Top, k.shrink);
    EXPECT_EQ(inner.Right, W - k.shrink);
    EXPECT_EQ(inner.Bottom, H - k.shrink);
    auto expect = [&](int x, int y, TColor c, const char *where) {
        // A ring given as clNone has to keep the canvas fill, so undrawn rings are checked as
        // strictly as drawn ones.
        const TColor want = c == clNone ? Sentinel : Rgb(c);
        EXPECT_EQ(Hex(cv.at(x, y)), Hex(want)) << where << " (" << x << "," << y << ")";
    };
    // The top-left corner belongs to the top-left colour, the other three corners to
    // the bottom-right colour (the right and bottom lines are drawn last).
    expect(0, 0, k.outerTL, "top-left corner");
    expect(W - 1, 0, k.outerBR, "top-right corner");
    expect(0, H - 1, k.outerBR, "bottom-left corner");
    expect(W - 1, H - 1, k.outerBR, "bottom-right corner");
    expect(0, 3, k.outerTL, "left edge");
    expect(4, 0, k.outerTL, "top edge");
    expect(W - 1, 3, k.outerBR, "right edge");
    expect(4, H - 1, k.outerBR, "bottom edge");
    expect(1, 3, k.innerTL, "inner left edge");
    expect(4, 1, k.innerTL, "inner top edge");
    expect(W - 2, 3, k.innerBR, "inner right edge");
    expect(4, H - 2, k.innerBR, "inner bottom edge");
    expect(3, 3, clNone, "inside");
}

INSTANTIATE_TEST_SUITE_P(Styles, FrameStyleTest, ::testing::ValuesIn(kFrames),
                         CaseName::ByName());

TEST(RzPaintFrames, SidesInClNoneDrawNothingButStillShrink)
{
    Canvas cv(6, 6);
    // The rectangle moves in by the sides in the set, not by what was painted: left and bottom
    // turn (0, 0, 6, 6) into (1, 0, 6, 5) even with both colours clNone.
    const TRect r = PaintSides(cv.c(), TRect(0, 0, 6, 6), clNone, clNone, TSides{RzCommon::sdLeft, RzCommon::sdBottom});
    EXPECT_EQ(r.Left, 1);
    EXPECT_EQ(r.Top, 0);
    EXPECT_EQ(r.Right, 6);
    EXPECT_EQ(r.Bottom, 5);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(cv.at(x, y), Sentinel) << x << "," << y;
}

TEST(RzPaintFrames, EtchedFrameOnOneSideShrinksOnlyThatSide)
{
    Canvas cv(8, 6);
    const TRect r = PaintFrameStyle(cv.c(), TRect(0, 0, 8, 6), RzCommon::fsGroove, TSides{RzCommon::sdTop});
    EXPECT_EQ(r.Left, 0);
    EXPECT_EQ(r.Top, 2);
    EXPECT_EQ(r.Right, 8);
    EXPECT_EQ(r.Bottom, 6);
    EXPECT_EQ(cv.at(3, 0), Rgb(clBtnShadow));
    EXPECT_EQ(cv.at(3, 1), Rgb(clBtnHighlight));
    // The frame's ends: the top line without a right side ends in the top-left colour,
    // and without a left side starts its second line at the left edge.
    EXPECT_EQ(cv.at(7, 0), Rgb(clBtnShadow));
    EXPECT_EQ(cv.at(0, 1), Rgb(clBtnHighlight));
    EXPECT_EQ(cv.at(0, 3), Sentinel);
}

TEST(RzPaintFrames, TintedFlatFrameIsTheFaceDarkenedBy50)
{
    // Face colour grey 160 (L = 151 on the 0..240 scale): darker by 50 is L = 101, grey
    // round(101 / 240 * 255) = 107.
    Canvas cv(6, 6);
    PaintTintedFrameStyle(cv.c(), TRect(0, 0, 6, 6), RGB(160, 160, 160), RzCommon::fsFlat);
    EXPECT_EQ(Hex(cv.at(0, 0)), Hex(RGB(107, 107, 107)));
    EXPECT_EQ(Hex(cv.at(5, 5)), Hex(RGB(107, 107, 107)));
    EXPECT_EQ(cv.at(1, 1), Sentinel);
}

TEST(RzPaintFrames, EditFrameOfAWindowColouredEditUsesTheSystemColours)
{
    // Two canvases, since both calls paint the same ring. fsStatus has one line: the first call
    // gives it the system colours at x = 0 and x = 7, the second derives it from the grey face and
    // fills the ring at x = 1 with that face colour.
    Canvas sys(8, 8), tinted(8, 8);
    PaintEditFrame(sys.c(), 8, 8, true, SidesAll, clBlack, clWindow, RzCommon::fsStatus);
    EXPECT_EQ(sys.at(0, 3), Rgb(clBtnShadow));
    EXPECT_EQ(sys.at(7, 3), Rgb(clBtnHighlight));
    PaintEditFrame(tinted.c(), 8, 8, false, SidesAll, clBlack, RGB(160, 160, 160), RzCommon::fsStatus);
    EXPECT_EQ(Hex(tinted.at(0, 3)), Hex(RGB(107, 107, 107))); // darker by 50
    EXPECT_EQ(Hex(tinted.at(1, 3)), Hex(RGB(160, 160, 160))); // the erased second ring
}

TEST(RzPaintFrames, FlatBorderWithoutAdjustmentIsExactlyTheFlatColour)
{
    // One pixel of outer frame plus BorderWidth 2 makes 3 pixels a side, so Left becomes 3 and
    // Bottom 10 - 3 = 7. From the left edge inward that is flat colour at x = 0, border colour at
    // 1 and 2, then the untouched fill.
    Canvas cv(10, 10);
    TBorderLook look;
    look.BorderOuter = RzCommon::fsFlat;
    look.FlatColor = RGB(10, 200, 30);
    look.FlatColorAdjustment = 0;
    look.BorderWidth = 2;
    look.BorderColor = RGB(1, 2, 3);
    const TRect r = PaintInnerOuterBorders(cv.c(), TRect(0, 0, 10, 10), look);
    EXPECT_EQ(r.Left, 3);
    EXPECT_EQ(r.Bottom, 7);
    EXPECT_EQ(Hex(cv.at(0, 0)), Hex(RGB(10, 200, 30)));
    EXPECT_EQ(Hex(cv.at(9, 5)), Hex(RGB(10, 200, 30)));
    EXPECT_EQ(Hex(cv.at(1, 5)), Hex(RGB(1, 2, 3)));
    EXPECT_EQ(Hex(cv.at(2, 5)), Hex(RGB(1, 2, 3)));
    EXPECT_EQ(cv.at(3, 5), Sentinel);
}

TEST(RzPaintFrames, InnerFlatBorderWithCutCornersLeavesTheCornersOut)
{
    // Only the corner pixel itself is missing: (0, 1) and (4, 5), each next to a cut corner, are
    // drawn, and Left still moves in by the full pixel.
    Canvas cv(6, 6);
    TBorderLook look;
    look.BorderInner = RzCommon::fsFlat;
    look.CutCorners = true;
    look.FlatColor = clBlack;
    const TRect r = PaintInnerOuterBorders(cv.c(), TRect(0, 0, 6, 6), look);
    EXPECT_EQ(r.Left, 1);
    EXPECT_EQ(cv.at(0, 0), Sentinel);
    EXPECT_EQ(cv.at(5, 5), Sentinel);
    EXPECT_EQ(cv.at(0, 1), clBlack);
    EXPECT_EQ(cv.at(4, 5), clBlack);
}

TEST(RzPaintFrames, RoundedFlatFrameCutsEachCornerByOnePixelInward)
{
    // An edge line stops two pixels short of its ends, so on a side of 8 it covers 2..5. One pixel
    // set diagonally inward, such as (1, 1) or (6, 6), bridges the gap. It lies on the second
    // ring, and the rectangle moves in by 2.
    Canvas cv(8, 8);
    const TRect r = PaintRoundedFlatFrame(cv.c(), TRect(0, 0, 8, 8), clBlack, SidesAll);
    EXPECT_EQ(r.Left, 2);
    EXPECT_EQ(r.Right, 6);
    EXPECT_EQ(cv.at(0, 0), Sentinel);
    EXPECT_EQ(cv.at(0, 1), Sentinel);
    EXPECT_EQ(cv.at(1, 1), clBlack);
    EXPECT_EQ(cv.at(6, 6), clBlack);
    EXPECT_EQ(cv.at(0, 2), clBlack);
    EXPECT_EQ(cv.at(2, 0), clBlack);
    EXPECT_EQ(cv.at(5, 7), clBlack);
    EXPECT_EQ(cv.at(6, 7), Sentinel);
}

TEST(RzPaintFrames, DottedFocusSetsEveryOtherPixel)
{
    // On the border a pixel is set when x + y is odd: (1, 0) and (6, 3) are, (2, 0) is not. The
    // last probe, (3, 2), has an odd sum too but lies inside, where nothing may be drawn.
    Canvas cv(7, 5);
    PaintDottedFocus(cv.c(), TRect(0, 0, 7, 5));
    EXPECT_EQ(cv.at(1, 0), clBlack);
    EXPECT_EQ(cv.at(2, 0), Sentinel);
    EXPECT_EQ(cv.at(0, 1), clBlack);
    EXPECT_EQ(cv.at(0, 2), Sentinel);
    EXPECT_EQ(cv.at(6, 3), clBlack);
    EXPECT_EQ(cv.at(5, 4), clBlack);
    EXPECT_EQ(cv.at(3, 2), Sentinel);
}

// ---------------------------------------------------------------- glyphs

// The check mark: seven columns from the interior's left + 2, each three pixels high,
// with their tops at 4, 5, 6, 5, 4, 3, 2 below the interior's top.
bool InCheckMark(int x, int y)
{
    static const int tops[7] = {4, 5, 6, 5, 4, 3, 2};
    // The range test on x has to come first, since it keeps tops[x - 2] within its seven entries.
    // For x = 4 the top is 6, so rows 6, 7 and 8 belong to the mark.
    return x >= 2 && x <= 8 && y >= tops[x - 2] && y < tops[x - 2] + 3;
}

TEST(RzPaintGlyphs, CheckGlyphPixels)
{
    Canvas cv(15, 15);
    TGlyphColors k;
    k.FrameColor = RGB(0, 0, 128);
    k.FillColor = RGB(255, 255, 255);
    k.MarkColor = RGB(0, 128, 0);
    // The glyph starts at (1, 1), so its frame runs over 1..13 and its interior over 2..12. The
    // loops count from the interior's corner, hence the offset of 2 in the probe. State 1 draws
    // the mark here; the tests below pass 2 for grayed and 0 for unchecked.
    PaintCheckGlyph(cv.c(), TRect(1, 1, 14, 14), 1, GlyphNormal, k);
    EXPECT_EQ(cv.at(0, 0), Sentinel);
    EXPECT_EQ(cv.at(1, 1), RGB(0, 0, 128));
    EXPECT_EQ(cv.at(13, 7), RGB(0, 0, 128));
    EXPECT_EQ(cv.at(7, 13), RGB(0, 0, 128));
    int marks = 0;
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x) {
            const TColor want = InCheckMark(x, y) ? RGB(0, 128, 0) : RGB(255, 255, 255);
            marks += InCheckMark(x, y);
            ASSERT_EQ(Hex(cv.at(2 + x, 2 + y)), Hex(want)) << "interior " << x << "," << y;
        }
    EXPECT_EQ(marks, 21);
}

TEST(RzPaintGlyphs, DisabledCheckMarkIsButtonShadowWhateverMarkColour)
{
    Canvas cv(13, 13);
    TGlyphColors k;
    k.MarkColor = RGB(255, 0, 0);
    k.DisabledColor = RGB(200, 200, 200);
    // The mark's first column has its top at row 4 of the interior, so (2, 4) is a mark pixel and
    // (2, 3) is the fill just above it. The added 1 steps over the frame.
    PaintCheckGlyph(cv.c(), TRect(0, 0, 13, 13), 1, GlyphDisabled, k);
    EXPECT_EQ(cv.at(1 + 2, 1 + 4), Rgb(clBtnShadow));
    EXPECT_EQ(cv.at(1 + 2, 1 + 3), RGB(200, 200, 200));
}

TEST(RzPaintGlyphs, GrayedCheckFillsTheInteriorShrunkByTwo)
{
    Canvas cv(13, 13);
    TGlyphColors k;
    k.FillColor = clWhite;
    k.MarkColor = RGB(9, 9, 9);
    // The interior is 1..11, and two off each side leaves 3..9. The block's end pixels are
    // therefore (3, 3) and (9, 9), with plain fill at (2, 2) and (10, 10).
    PaintCheckGlyph(cv.c(), TRect(0, 0, 13, 13), 2, GlyphNormal, k);
    EXPECT_EQ(cv.at(2, 2), clWhite);
    EXPECT_EQ(cv.at(3, 3), RGB(9, 9, 9));
    EXPECT_EQ(cv.at(9, 9), RGB(9, 9, 9));
    EXPECT_EQ(cv.at(10, 10), clWhite);
}

TEST(RzPaintGlyphs, HotFrameCheckDrawsTheHotColourTwice)
{
    Canvas cv(13, 13);
    TGlyphColors k;
    k.HotTrackStyle = RzCommon::htsFrame;
    k.HotEndColor = RGB(250, 100, 0);
    k.FillColor = clWhite;
    // State 0 has no mark that could cover the probes in row 6. The hot colour takes the frame at
    // x = 0 and the first interior column, and the fill starts at x = 2.
    PaintCheckGlyph(cv.c(), TRect(0, 0, 13, 13), 0, GlyphHot, k);
    EXPECT_EQ(cv.at(0, 6), RGB(250, 100, 0));
    EXPECT_EQ(cv.at(1, 6), RGB(250, 100, 0));
    EXPECT_EQ(cv.at(2, 6), clWhite);
}

// Weighs f by a/255 and b by the rest, rounded to the nearest integer: Mix(40, 0, 240) is 215 *
// 240 / 255 = 202.35, so 202.
int Mix(int a, int f, int b) { return static_cast<int>(std::lround((a * f + (255 - a) * b) / 255.0)); }

TEST(RzPaintGlyphs, RadioGlyphEdgeAndDotPixels)
{
    Canvas cv(13, 13);
    TGlyphColors k;
    k.FrameColor = RGB(0, 0, 0);
    k.ControlColor = RGB(240, 240, 240);
    k.FillColor = RGB(255, 255, 255);
    k.MarkColor = RGB(0, 0, 255);
    PaintRadioGlyph(cv.c(), TRect(0, 0, 13, 13), true, GlyphNormal, k);
    EXPECT_EQ(cv.at(0, 0), RGB(240, 240, 240)) << "outside the circle";
    EXPECT_EQ(cv.at(6, 0), RGB(0, 0, 0)) << "the top of the circle";
    // The circle's edge is smoothed: the frame colour covers (4, 0) at 128/255 and (3, 0) at
    // 40/255, over the control colour outside. Black on 240 gives 120 and 202. The shading inside
    // uses 40/255 over the fill instead, which gives 215.
    const int e1 = Mix(128, 0, 240), e2 = Mix(40, 0, 240);
    EXPECT_EQ(Hex(cv.at(4, 0)), Hex(RGB(e1, e1, e1)));
    EXPECT_EQ(Hex(cv.at(3, 0)), Hex(RGB(e2, e2, e2)));
    const int s40 = Mix(40, 0, 255);
    EXPECT_EQ(Hex(cv.at(6, 1)), Hex(RGB(s40, s40, s40))) << "inner shading";
    EXPECT_EQ(cv.at(6, 6), RGB(0, 0, 255)) << "the dot";
    EXPECT_EQ(cv.at(6, 4), RGB(0, 0, 255));
    // The dot's rounded corners: the dot colour mixed with the interior at 153/255.
    EXPECT_EQ(Hex(cv.at(5, 4)), Hex(RGB(Mix(153, 0, 255), Mix(153, 0, 255), 255)));
    EXPECT_EQ(cv.at(4, 4), RGB(255, 255, 255));
}

TEST(RzPaintGlyphs, TransparentRadioGlyphMarksItsCorners)
{
    Canvas cv(13, 13);
    TGlyphColors k;
    // The smoothed pixels (4, 0) and (3, 0), mixed with the control colour in the opaque glyph,
    // take the key colour in full here. A copy that skips the key colour then leaves no half-mixed
    // rim.
    k.Transparent = true;
    PaintRadioGlyph(cv.c(), TRect(0, 0, 13, 13), false, GlyphNormal, k);
    EXPECT_EQ(cv.at(0, 0), TransparentGlyphColor);
    EXPECT_EQ(cv.at(4, 0), TransparentGlyphColor);
    EXPECT_EQ(cv.at(3, 0), TransparentGlyphColor);
}

TEST(RzPaintGlyphs, DropDownArrowAlwaysTakesTheNewerLook)
{
    // The two styles are painted on separate canvases and compared pixel by pixel. The count of
    // black pixels is needed because two blank canvases would match as well.
    Canvas classic(16, 16, clWhite), newer(16, 16, clWhite);
    PaintDropDownArrow(classic.c(), TRect(0, 0, 16, 16), 0, true);
    PaintDropDownArrow(newer.c(), TRect(0, 0, 16, 16), 2, true);
    int dark = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            ASSERT_EQ(classic.at(x, y), newer.at(x, y)) << x << "," << y;
            dark += classic.at(x, y) == clBlack;
        }
    EXPECT_GT(dark, 0);
    // The newer look: centre (8, 7), the triangle (9, 10), (6, 6), (13, 6), its widest
    // row at y = 6 and nothing below its tip.
    EXPECT_EQ(classic.at(6, 6), clBlack);
    EXPECT_EQ(classic.at(9, 7), clBlack);
    EXPECT_EQ(classic.at(9, 10), clWhite);
    EXPECT_EQ(classic.at(5, 6), clWhite);
}

TEST(RzPaintGlyphs, DisabledGlyphsAreButtonShadow)
{
    Canvas cv(16, 16, clWhite);
    PaintCloseGlyph(cv.c(), TRect(0, 0, 16, 16), 0, false);
    EXPECT_EQ(cv.at(8, 7), Rgb(clBtnShadow)); // the cross's centre
    EXPECT_EQ(cv.at(0, 0), clWhite);
}

// ---------------------------------------------------------------- gradients

// One channel of a linear run at step k of Steps: the 16.16 accumulator's integer part.
int RunChannel(int a, int b, int steps, int k)
{
    // The division drops its fraction toward zero, so a rising or falling run cannot pass b. It
    // divides by the number of steps, not of gaps, so the last step, steps - 1, stays at least one
    // increment short: blue from 0 to 250 in 11 steps ends at 10 * 1489454 >> 16 = 227.
    const long long inc = ((static_cast<long long>(b) << 16) - (static_cast<long long>(a) << 16)) / steps;
    return static_cast<int>(((static_cast<long long>(a) << 16) + k * inc) >> 16);
}

TColor RunColor(TColor A, TColor B, int steps, int k)
{
    return RGB(RunChannel(GetRValue(A), GetRValue(B), steps, k), RunChannel(GetGValue(A), GetGValue(B), steps, k),
               RunChannel(GetBValue(A), GetBValue(B), steps, k));
}

// Red falls while green and blue rise, so this one pair covers negative and positive increments,
// and a reversed run shows in all three channels.
constexpr TColor GA = RGB(200, 40, 0), GB = RGB(0, 120, 250);

TEST(RzPaintGradients, HorizontalEndRunsFromABottomToBTop)
{
    // Eleven rows make eleven steps counted up from the bottom, so row y shows step H - 1 - y, and
    // row 5 is step 5 from either end: (109, 76, 113). Several columns are probed because a row
    // has one colour across its width.
    const int W = 12, H = 11;
    Canvas cv(W, H);
    RzGrafx::ShadeRect(cv.c(), TRect(0, 0, W, H), gdHorizontalEnd, 1, GA, GB);
    for (int x : {0, 7, W - 1}) {
        EXPECT_EQ(Hex(cv.at(x, H - 1)), Hex(GA)) << "bottom, column " << x;
        EXPECT_EQ(Hex(cv.at(x, 0)), Hex(RunColor(GA, GB, H, H - 1))) << "top";
        EXPECT_EQ(Hex(cv.at(x, 5)), Hex(RunColor(GA, GB, H, 5))) << "midpoint";
    }
    // The top lands within one unit of B per channel.
    EXPECT_LE(std::abs(GetBValue(cv.at(0, 0)) - GetBValue(GB)), 25);
}

TEST(RzPaintGradients, VerticalCenterHasAOnTheCentreLine)
{
    const int W = 11, H = 4;
    Canvas cv(W, H);
    RzGrafx::ShadeRect(cv.c(), TRect(0, 0, W, H), gdVerticalCenter, 1, GA, GB);
    // C is 5, and the halves are not mirror images. Columns 5 down to 0 run from A in 6 steps, so
    // column 0 is step 5 and short of B. Columns 10 down to 6 run from B in 5 steps, so column 10
    // is exactly B and column 6, at step 4, is short of A.
    const int C = W / 2;
    EXPECT_EQ(Hex(cv.at(C, 2)), Hex(GA));
    EXPECT_EQ(Hex(cv.at(0, 0)), Hex(RunColor(GA, GB, C + 1, C)));
    EXPECT_EQ(Hex(cv.at(W - 1, 3)), Hex(GB)) << "the far run starts in B";
    EXPECT_EQ(Hex(cv.at(C + 1, 0)), Hex(RunColor(GB, GA, W - C - 1, W - C - 2)));
}

TEST(RzPaintGradients, OnePixelHighHorizontalEndShowsA)
{
    // A single row is a run of one step, and step 0 is the start colour, so B does not appear.
    Canvas cv(5, 1);
    RzGrafx::ShadeRect(cv.c(), TRect(0, 0, 5, 1), gdHorizontalEnd, 1, GA, GB);
    EXPECT_EQ(Hex(cv.at(2, 0)), Hex(GA));
}

TEST(RzPaintGradients, EmptyRectangleDrawsNothing)
{
    Canvas cv(4, 4);
    // The first rectangle has no width (Left = Right = 1), the second no height (Top = Bottom =
    // 2), each with a different kind of gradient.
    RzGrafx::ShadeRect(cv.c(), TRect(1, 1, 1, 4), RzCommon::gdDiagonalUp, 1, GA, GB);
    RzGrafx::ShadeRect(cv.c(), TRect(0, 2, 4, 2), gdSquareBox, 1, GA, GB);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            ASSERT_EQ(cv.at(x, y), Sentinel);
}

TEST(RzPaintGradients, SquareBoxHasAInTheCentreAndIsSymmetric)
{
    // Odd sides give a single middle pixel, (7, 5), so the mirror checks can be exact: x pairs
    // with 14 - x and y with 10 - y.
    const int W = 15, H = 11;
    Canvas cv(W, H);
    RzGrafx::ShadeRect(cv.c(), TRect(0, 0, W, H), gdSquareBox, 1, GA, GB);
    EXPECT_EQ(Hex(cv.at(7, 5)), Hex(GA));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            ASSERT_EQ(cv.at(x, y), cv.at(W - 1 - x, y)) << x << "," << y;
            ASSERT_EQ(cv.at(x, y), cv.at(x, H - 1 - y)) << x << "," << y;
        }
    // The corner is the last step of 8 (the longer half-extent 7, plus one): within one
    // increment of B.
    EXPECT_EQ(Hex(cv.at(0, 0)), Hex(RunColor(GA, GB, 8, 7)));
    EXPECT_EQ(Hex(cv.at(W - 1, H - 1)), Hex(RunColor(GA, GB, 8, 7)));
}

TEST(RzPaintGradients, BigSquareBoxFillsItsCentreBlockWithA)
{
    // W / 4 is 4 and H / 4 is 3, so around the middle (8, 6) the block covers x 4..11 and y 3..8.
    // The loop walks its full width in one row.
    const int W = 16, H = 12;
    Canvas cv(W, H);
    RzGrafx::ShadeRect(cv.c(), TRect(0, 0, W, H), gdBigSquareBox, 1, GA, GB);
    // The centre block reaches W/4 and H/4 from the middle on each side.
    for (int x = 4; x < 12; ++x)
        EXPECT_EQ(Hex(cv.at(x, 6)), Hex(GA)) << x;
    EXPECT_NE(Hex(cv.at(0, 0)), Hex(GA));
}

TEST(RzPaintGradients, NarrowBoxIsAPlainFillInB)
{
    // At 4 pixels wide even the middle, where the square box has A, is expected in B. The test
    // fixes this for one width and does not say where the limit lies.
    Canvas cv(4, 10);
    RzGrafx::ShadeRect(cv.c(), TRect(0, 0, 4, 10), gdHorizontalBox, 1, GA, GB);
    EXPECT_EQ(Hex(cv.at(2, 5)), Hex(GB));
    EXPECT_EQ(Hex(cv.at(0, 0)), Hex(GB));
}

TEST(RzPaintGradients, DiagonalDownRunsFromABottomRightToBTopLeft)
{
    // A band is a line of equal x + y: (3, 16) and (16, 3) both sum to 19. The 28 bands take steps
    // 0..27 of 29, so the top-left corner is (13, 114, 232), still short of B.
    const int W = 20, H = 20;
    Canvas cv(W, H);
    RzGrafx::ShadeRect(cv.c(), TRect(0, 0, W, H), RzCommon::gdDiagonalDown, 1, GA, GB);
    EXPECT_EQ(Hex(cv.at(W - 1, H - 1)), Hex(GA));
    // 29 steps (trunc of the diagonal 28.28, plus one), 14 bands a half: the top-left
    // corner is the 28th band.
    EXPECT_EQ(Hex(cv.at(0, 0)), Hex(RunColor(GA, GB, 29, 27)));
    // The bands run parallel to the other diagonal.
    EXPECT_EQ(cv.at(3, 16), cv.at(16, 3));
    EXPECT_EQ(cv.at(0, 19), cv.at(19, 0));
}

TEST(RzPaintGradients, DiagonalUpStartsWithBAtTheBottomLeft)
{
    Canvas cv(20, 20);
    // The run starts from B here, so B is exact at the bottom left and A is the colour that the
    // far corner, again at step 27 of 29, does not quite reach.
    RzGrafx::ShadeRect(cv.c(), TRect(0, 0, 20, 20), RzCommon::gdDiagonalUp, 1, GA, GB);
    EXPECT_EQ(Hex(cv.at(0, 19)), Hex(GB));
    EXPECT_EQ(Hex(cv.at(19, 0)), Hex(RunColor(GB, GA, 29, 27)));
}

TEST(RzPaintGradients, DiagonalWithEqualColoursIsAPlainFill)
{
    Canvas cv(9, 7);
    RzGrafx::ShadeRect(cv.c(), TRect(0, 0, 9, 7), RzCommon::gdDiagonalUp, 1, GA, GA);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            ASSERT_EQ(cv.at(x, y), GA);
}

TEST(RzPaintGradients, HighlightRingLeavesTheInsideUntouched)
{
    Canvas cv(12, 12);
    // The ring is two pixels thick: x = 0 and x = 1 are painted, and the untouched inside runs
    // from (2, 2) to (9, 9). The bottom-right corner is A, as in the filled diagonal.
    PaintHighlightRing(cv.c(), TRect(0, 0, 12, 12), RzCommon::gdDiagonalDown, GA, GB);
    EXPECT_NE(cv.at(0, 0), Sentinel);
    EXPECT_NE(cv.at(1, 6), Sentinel);
    EXPECT_EQ(cv.at(2, 2), Sentinel);
    EXPECT_EQ(cv.at(9, 9), Sentinel);
    EXPECT_EQ(Hex(cv.at(11, 11)), Hex(GA));
}

TEST(RzPaintGradients, HighlightRingDoesNothingOn256Colours)
{
    Canvas cv(12, 12);
    // The flag is shared by the whole program, so it is set back before the check and later tests
    // paint in full colour again.
    FullColorDisplay = false;
    PaintHighlightRing(cv.c(), TRect(0, 0, 12, 12), RzCommon::gdDiagonalDown, GA, GB);
    FullColorDisplay = true;
    EXPECT_EQ(cv.at(0, 0), Sentinel);
}

// ---------------------------------------------------------------- bitmaps

TEST(RzPaintBitmaps, FlipTwiceGivesTheSameBitmap)
{
    // The marks at (y, y) differ in place and colour, so a moved row can be told apart: row y goes
    // to 3 - y, which puts (0, 0) at (0, 3) and (3, 3) at (3, 0).
    Canvas cv(5, 4);
    for (int y = 0; y < 4; ++y)
        cv.c().SetPixel(y, y, RGB(10 * y, 0, 0));
    RzGrafx::FlipBitmapVertically(cv.bmp);
    EXPECT_EQ(cv.at(0, 3), RGB(0, 0, 0));
    EXPECT_EQ(cv.at(3, 0), RGB(30, 0, 0));
    EXPECT_EQ(cv.at(0, 0), Sentinel);
    RzGrafx::FlipBitmapVertically(cv.bmp);
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(cv.at(y, y), RGB(10 * y, 0, 0));
}

TEST(RzPaintBitmaps, TransparentCopyLeavesTheKeyColourPixels)
{
    Canvas src(4, 2, clWhite);
    src.c().SetPixel(1, 0, RGB(0, 0, 255));
    src.c().SetPixel(2, 1, RGB(0, 255, 0));
    Canvas dst(4, 2);
    // Both rectangles have the same size, so nothing is scaled and pixels compare one to one.
    // White is the key colour: where the source has it, the target keeps its fill.
    RzGrafx::StretchTransparentBitmap(dst.c(), src.bmp, TRect(0, 0, 4, 2), clWhite, TRect(0, 0, 4, 2));
    EXPECT_EQ(dst.at(0, 0), Sentinel);
    EXPECT_EQ(dst.at(1, 0), RGB(0, 0, 255));
    EXPECT_EQ(dst.at(2, 1), RGB(0, 255, 0));
    EXPECT_EQ(dst.at(3, 1), Sentinel);
}

} // namespace
