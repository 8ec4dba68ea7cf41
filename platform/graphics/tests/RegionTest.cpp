// Regions, clipping and the clip stack.
#include "platform/graphics/Graphics.h"

#include <gtest/gtest.h>

// Checks region membership and combination pixel by pixel, then uses regions and paths as a canvas
// clip, and ends with drawing through a scaled coordinate mapping. Region tests query TRegion
// directly; canvas tests change the state of a small bitmap's canvas and read the effect back
// through PtVisible or Pixels. Rectangles are half-open throughout: left and top edges are inside,
// right and bottom edges outside. Clip and mapping persist on the canvas between calls, so the
// order of the save, restore and mode calls decides what each later expectation sees.
TEST(Regions, MembershipOfTheBasicShapes)
{
    TRegion rect = TRegion::CreateRect(2, 2, 6, 5);
    TRegion ell = TRegion::CreateEllipse(0, 0, 10, 10);
    TPoint tri[] = {{0, 0}, {10, 0}, {0, 10}};
    TRegion poly = TRegion::CreatePolygon(tri, 3, 1);
    struct Case {
        const TRegion &r;
        int x, y;
        bool in;
    } cases[] = {
        {rect, 2, 2, true}, {rect, 5, 4, true}, {rect, 6, 4, false}, {rect, 5, 5, false}, {rect, 1, 3, false},
        {ell, 5, 5, true},  {ell, 0, 0, false}, {ell, 9, 9, false},  {ell, 0, 5, true},   {ell, 9, 4, true},
        {ell, 10, 5, false}, {poly, 1, 1, true}, {poly, 8, 8, false}, {poly, 4, 4, true}, {poly, 5, 5, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.r.Contains(c.x, c.y), c.in) << c.x << "," << c.y;
    // round rectangle: the corner pixel is cut, the edge middle is not
    TRegion rr = TRegion::CreateRoundRect(0, 0, 10, 10, 6, 6);
    EXPECT_FALSE(rr.Contains(0, 0));
    EXPECT_TRUE(rr.Contains(0, 5));
    EXPECT_TRUE(rr.Contains(5, 0));
}

TEST(Regions, CombinationsMatchSetAlgebra)
{
    // a covers 0..5 and b covers 3..8 on both axes, so they overlap in 3..5: pixel (4, 4) belongs
    // to AND and OR but not to XOR or DIFF.
    TRegion a = TRegion::CreateRect(0, 0, 6, 6);
    TRegion b = TRegion::CreateRect(3, 3, 9, 9);
    for (TRegionCombine mode : {Regions::RGN_AND, Regions::RGN_OR, Regions::RGN_XOR, Regions::RGN_DIFF}) {
        TRegion r;
        r.Combine(a, b, mode);
        // Scanning from -1 to 9 also checks a ring of pixels outside both rectangles.
        for (int y = -1; y < 10; ++y)
            for (int x = -1; x < 10; ++x) {
                bool ia = x >= 0 && x < 6 && y >= 0 && y < 6, ib = x >= 3 && x < 9 && y >= 3 && y < 9;
                bool expected = mode == Regions::RGN_AND ? (ia && ib) : mode == Regions::RGN_OR ? (ia || ib) : mode == Regions::RGN_XOR ? (ia != ib) : (ia && !ib);
                ASSERT_EQ(r.Contains(x, y), expected) << mode << " at " << x << "," << y;
            }
    }
    TRegion none;
    // Disjoint rectangles have no common pixel; the result 1 matches GDI's NULLREGION.
    EXPECT_EQ(none.Combine(a, TRegion::CreateRect(20, 20, 30, 30), Regions::RGN_AND), 1);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(TRegion::CreateRect(1, 2, 3, 4).Bounds(), Rect(1, 2, 3, 4));
}

TEST(Clipping, DrawingStaysInsideTheClipAndTheStackRestoresIt)
{
    TBitmap b(10, 10, Graphics::pf24bit);
    TCanvas &c = b.Canvas();
    c.Brush().SetColor(clWhite);
    c.FillRect(Rect(0, 0, 10, 10));
    // Saved before any clip is set, so restoring this level must leave the canvas with no clip at
    // all.
    int saved = c.SaveDC();
    c.IntersectClipRect(2, 2, 8, 8);
    c.ExcludeClipRect(4, 4, 6, 6);
    EXPECT_TRUE(c.PtVisible(2, 2));
    EXPECT_FALSE(c.PtVisible(4, 4));
    EXPECT_FALSE(c.PtVisible(8, 8));
    // The clip rectangle is the bounding box, so the hole cut at 4..5 does not shrink it.
    EXPECT_EQ(c.ClipRect(), Rect(2, 2, 8, 8));
    c.Brush().SetColor(clRed);
    // The fill covers the whole bitmap, so only the clip can keep a pixel white.
    c.FillRect(Rect(0, 0, 10, 10));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            bool in = x >= 2 && x < 8 && y >= 2 && y < 8 && !(x >= 4 && x < 6 && y >= 4 && y < 6);
            ASSERT_EQ(c.Pixels(x, y), in ? clRed : clWhite) << x << "," << y;
        }
    EXPECT_TRUE(c.RestoreDC(saved));
    EXPECT_FALSE(c.HasClip());
    c.Brush().SetColor(clBlue);
    c.FillRect(Rect(0, 0, 10, 10));
    EXPECT_EQ(c.Pixels(5, 5), clBlue);
    EXPECT_EQ(c.Pixels(0, 0), clBlue);
    EXPECT_FALSE(c.RestoreDC(-1)); // nothing left to restore
}

TEST(Clipping, NestedSavesRestoreInOrderAndXorCombines)
{
    TBitmap b(10, 10, Graphics::pf24bit);
    TCanvas &c = b.Canvas();
    c.SaveDC();
    c.IntersectClipRect(0, 0, 5, 10);
    c.SaveDC();
    TRegion e = TRegion::CreateRect(3, 0, 8, 10);
    // XOR of columns 0..4 with 3..7 leaves 0..2 and 5..7, hence 1 and 6 are visible and 4 is not.
    c.ExtSelectClipRgn(&e, Regions::RGN_XOR);
    EXPECT_TRUE(c.PtVisible(1, 1));
    EXPECT_FALSE(c.PtVisible(4, 1));
    EXPECT_TRUE(c.PtVisible(6, 1));
    // -1 undoes only the latest save: the clip is columns 0..4 again, and the second restore
    // removes that too.
    c.RestoreDC(-1);
    EXPECT_TRUE(c.PtVisible(4, 1));
    EXPECT_FALSE(c.PtVisible(6, 1));
    c.RestoreDC(-1);
    EXPECT_TRUE(c.PtVisible(6, 1));
    TRegion got;
    EXPECT_FALSE(c.GetClipRgn(got));
}

TEST(Clipping, ClipToAPathOfAnEllipse)
{
    TBitmap b(12, 12, Graphics::pf24bit);
    TCanvas &c = b.Canvas();
    c.Brush().SetColor(clWhite);
    c.FillRect(Rect(0, 0, 12, 12));
    c.BeginPath();
    c.Ellipse(0, 0, 12, 12);
    c.EndPath();
    EXPECT_TRUE(c.SelectClipPath(Regions::RGN_COPY));
    c.Brush().SetColor(clRed);
    c.FillRect(Rect(0, 0, 12, 12));
    EXPECT_EQ(c.Pixels(6, 6), clRed);
    EXPECT_EQ(c.Pixels(0, 0), clWhite);
    EXPECT_EQ(c.Pixels(11, 11), clWhite);
}

TEST(Mapping, AnisotropicWindowScalesOntoTheViewport)
{
    TBitmap b(20, 20, Graphics::pf24bit);
    TCanvas &c = b.Canvas();
    c.Brush().SetColor(clWhite);
    c.FillRect(Rect(0, 0, 20, 20));
    c.SetMapMode(GDI::MM_ANISOTROPIC);
    c.SetWindowExt(10, 10);
    // A window of 10 on a viewport of 20 doubles each axis.
    c.SetViewportExt(20, 20);
    EXPECT_EQ(c.LPtoDP({3, 4}), TPoint(6, 8));
    EXPECT_EQ(c.DPtoLP({6, 8}), TPoint(3, 4));
    c.Brush().SetColor(clRed);
    c.FillRect(Rect(1, 1, 3, 2)); // device (2, 2)-(6, 4)
    EXPECT_EQ(c.Pixels(1, 1), clRed); // logical coordinates
    EXPECT_EQ(c.Pixels(0, 0), clWhite);
    // Back in MM_TEXT, Pixels takes device coordinates, so the edges of the scaled fill can be
    // probed: columns 2..5 and rows 2..3 are red.
    c.SetMapMode(GDI::MM_TEXT);
    EXPECT_EQ(c.Pixels(2, 2), clRed);
    EXPECT_EQ(c.Pixels(5, 3), clRed);
    EXPECT_EQ(c.Pixels(6, 3), clWhite);
    EXPECT_EQ(c.Pixels(5, 4), clWhite);
}
