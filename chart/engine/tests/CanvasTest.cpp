/*
 * Checks the chart canvas and its helpers against worked results, from pure geometry up to
 * finished pixels. The first tests call free functions and attribute objects and look at return
 * values, change callbacks, stored flags and range errors. The projection tests share a fixture
 * that prepares a 100 x 100 view, so options have to be set before it is prepared. Drawing is then
 * checked in two ways: through a recording canvas, whose call texts and pen, brush and font states
 * are compared exactly, or on bitmaps, whose pixels are read back from the bitmap drawn on or from
 * the canvas's offscreen image. One blend test switches a global flag and puts it back to true at
 * its end, because the flag outlives the test.
 */
#include "chart/engine/TeCanvas.h"
#include "platform/TypInfo.h"
#include "platform/graphics/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

namespace {

// An unbuffered chart canvas drawing onto a recording canvas, attached directly or
// prepared as a 50 x 50 flat window.
struct Recorded {
    // Declared before the canvas, so it is destroyed after it: the canvas is given a pointer to
    // this recorder and must not outlive it.
    TRecordingCanvas rec;
    TTeeCanvas3D canvas;
    explicit Recorded(bool asWindow)
    {
        // Turned off before the recorder is handed over, so that the drawing calls arrive there
        // one by one instead of going to an offscreen bitmap.
        canvas.SetBufferedDisplay(false);
        if (asWindow)
            canvas.PrepareWindow(&rec, nullptr, clWhite, false, TRect(0, 0, 50, 50));
        else
            canvas.AttachCanvas(&rec);
    }
};

// Only fits bitmaps with 3 bytes a pixel, stored blue, green, red: x = 2 starts at byte 6 of the
// row. Neither x nor y is checked, so callers must stay inside the bitmap.
TColor PixelAt(TBitmap &b, int x, int y)
{
    const std::uint8_t *p = b.ScanLine(y) + 3 * x;
    return RGB(p[2], p[1], p[0]);
}

// Paints through the bitmap's own canvas, so a clip region set there also limits this fill; the
// nested clip test depends on that. The brush is left solid in the given colour.
void Fill(TBitmap &b, TColor c)
{
    b.Canvas().Brush().SetStyle(Graphics::bsSolid);
    b.Canvas().Brush().SetColor(c);
    b.Canvas().FillRect(TRect(0, 0, b.Width(), b.Height()));
}

// ---- geometry and colour helpers

TEST(CanvasHelpers, FacesAwayAndPointInPolygon)
{
    // The answer depends only on the turning direction of the three points. With y pointing down,
    // (0,0), (10,0), (10,10) runs clockwise and faces away; the same points in reverse order do
    // not.
    EXPECT_TRUE(TeCanvas::FacesAway({0, 0}, {10, 0}, {10, 10}));
    EXPECT_FALSE(TeCanvas::FacesAway({10, 10}, {10, 0}, {0, 0}));
    // The third argument of PointInPolygon is the index of the last point, so these four points
    // are passed with 3. Edges count on one side only: x = 10 is inside while x = 0 is not, and y
    // = 10 is outside.
    const TPoint square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const struct {
        TPoint p;
        bool inside;
    } cases[] = {{{5, 5}, true}, {{10, 5}, true}, {{0, 5}, false}, {{11, 5}, false}, {{5, 10}, false}};
    for (const auto &c : cases)
        EXPECT_EQ(TeCanvas::PointInPolygon(c.p, square, 3), c.inside) << c.p.X << "," << c.p.Y;
}

TEST(CanvasHelpers, ConvexHullOfSquareWithInnerPointDropsIt)
{
    // Three points are already a hull, so the call succeeds and leaves both the points and their
    // order alone. Two points cannot enclose an area and give false.
    TPointArray three = {{0, 0}, {5, 5}, {9, 1}};
    TPointArray copy = three;
    EXPECT_TRUE(TeCanvas::ConvexHull(three));
    EXPECT_EQ(three, copy);
    TPointArray two = {{0, 0}, {1, 1}};
    EXPECT_FALSE(TeCanvas::ConvexHull(two));

    // The hull replaces the array in place: five points go in, and the four corners remain because
    // (5, 5) lies strictly inside.
    TPointArray pts = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}};
    ASSERT_TRUE(TeCanvas::ConvexHull(pts));
    // every input point lies inside or on the hull, and the inner point is no corner
    EXPECT_EQ(pts.size(), 4u);
    for (const TPoint &p : pts)
        EXPECT_FALSE(p == TPoint(5, 5));
}

TEST(CanvasHelpers, ColoursAndRectangles)
{
    // Red is the lowest byte of a colour, so 0x000080 is red 128, and darkening by 128 gives 0.
    // Each channel stops at its end instead of wrapping: 240 + 32 gives 255, and 50 - 60 gives 0.
    EXPECT_EQ(TeCanvas::DarkenColor(0x000080, 128), 0x000000);
    EXPECT_EQ(TeCanvas::LightenColor(0xF0F0F0, 32), 0xFFFFFF);
    EXPECT_EQ(TeCanvas::DarkenColor(RGB(200, 100, 50), 60), RGB(140, 40, 0));
    // PointsBoundingRect takes the index of the last point, so -1 means no points and gives the
    // zero rectangle. PointsCoverRect takes a count and puts right and bottom one past the largest
    // coordinates: 7 and 9 become 8 and 10.
    EXPECT_EQ(TeCanvas::PointsBoundingRect(nullptr, -1), TRect(0, 0, 0, 0));
    const TPoint p[3] = {{3, 9}, {-2, 4}, {7, 1}};
    EXPECT_EQ(TeCanvas::PointsBoundingRect(p, 2), TRect(-2, 1, 7, 9));
    EXPECT_EQ(TeCanvas::PointsCoverRect(p, 3), TRect(-2, 1, 8, 10));
    int x, y;
    TeCanvas::RectCenter(TRect(-3, -3, 0, 0), x, y);
    EXPECT_EQ(x, -1); // halves toward zero
    EXPECT_EQ(TeCanvas::NormalizeRect(TRect(5, 6, 1, 2)), TRect(1, 2, 5, 6));
    // Halves go to the even neighbour, so 2.5 falls to 2 while 3.5 rises to 4. Rounding halves
    // away from zero would give 3 and -3 for the first and last case.
    EXPECT_EQ(TeCanvas::Round(2.5), 2);
    EXPECT_EQ(TeCanvas::Round(3.5), 4);
    EXPECT_EQ(TeCanvas::Round(-2.5), -2);
}

TEST(CanvasHelpers, PointBeforeEnd)
{
    // The point is found by walking back from the second end along the line. From (0,0) to (30,40)
    // is 50 long, so going back 5 takes off a tenth of each part: 30 - 3 and 40 - 4.
    EXPECT_EQ(TeCanvas::PointBeforeEnd({0, 0}, {10, 0}, 3), TPoint(7, 0));
    EXPECT_EQ(TeCanvas::PointBeforeEnd({0, 0}, {0, 10}, 4), TPoint(0, 6));
    EXPECT_EQ(TeCanvas::PointBeforeEnd({0, 0}, {30, 40}, 5), TPoint(27, 36));
}

// ---- attributes

TEST(Attributes, SettersSignalOnlyOnRealChange)
{
    int calls = 0;
    TChartPen pen([&](TObject *) { ++calls; });
    // A new pen is already visible and black, so these two calls change nothing and must not
    // signal.
    pen.SetVisible(true);
    pen.SetColor(clBlack);
    EXPECT_EQ(calls, 0);
    pen.SetVisible(false);
    pen.SetSmallDots(true);
    pen.SetEndStyle(TeCanvas::esFlat);
    EXPECT_EQ(calls, 3);

    calls = 0;
    TTeeShadow shadow([&](TObject *) { ++calls; });
    // Size 0 and this grey are what a new shadow already has, which is why the count stays at 0.
    shadow.SetHorizSize(0);
    shadow.SetColor(0xC0C0C0);
    EXPECT_EQ(calls, 0);
    // Width and height are two separate changes, so setting both signals twice.
    shadow.SetBothSizes(4);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(shadow.LargestSize(), 4);
}

TEST(Attributes, StoredRulesFollowInstanceDefaults)
{
    // Whether a property is stored is judged against the default of that kind of pen. Hidden is
    // this pen's normal state, so it is making the pen visible that has to be written out.
    TChartHiddenPen hidden;
    EXPECT_FALSE(TypInfo::IsStoredProp(&hidden, "Visible"));
    hidden.SetVisible(true);
    EXPECT_TRUE(TypInfo::IsStoredProp(&hidden, "Visible"));

    TWhitePen white;
    EXPECT_EQ(white.Color(), clWhite);
    // Visible counts as stored here although nobody has set it, while the white colour is this
    // pen's own default and does not.
    EXPECT_TRUE(TypInfo::IsStoredProp(&white, "Visible"));
    EXPECT_FALSE(TypInfo::IsStoredProp(&white, "Color"));

    TDottedGrayPen dotted;
    EXPECT_EQ(dotted.Style(), Graphics::psDot);
    EXPECT_FALSE(TypInfo::IsStoredProp(&dotted, "Style"));

    TTeeShadow shadow;
    // SetDefaults moves the current values and the values they are compared with together. Size 3
    // is therefore not stored afterwards, and 5 is.
    shadow.SetDefaults(clGray, 3);
    EXPECT_FALSE(TypInfo::IsStoredProp(&shadow, "HorizSize"));
    EXPECT_FALSE(TypInfo::IsStoredProp(&shadow, "VertSize"));
    shadow.SetHorizSize(5);
    EXPECT_TRUE(TypInfo::IsStoredProp(&shadow, "HorizSize"));

    TChartBrush brush;
    EXPECT_EQ(brush.Color(), clDefault);
    EXPECT_EQ(brush.BackColor(), clNone);
    EXPECT_FALSE(TypInfo::IsStoredProp(&brush, "Color"));
}

// Each stored 3D option is held to its range: the values at its ends are taken, one beyond
// and the ends of the int range are refused with the option's name and value, and the
// option keeps what it had.
TEST(Attributes, ViewOptionsAreBounded)
{
    struct Case {
        const char *name;
        int lowest, highest;
    };
    // The names are the published property names, since the values are set and read through
    // TypInfo and not through the setters.
    const Case cases[] = {{"Tilt", -360, 360},   {"Zoom", 1, 500},
                          {"FontZoom", 1, 2000}, {"OrthoAngle", 0, 180},
                          {"HorizOffset", -30000, 30000}, {"VertOffset", -30000, 30000}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each option, so a value left by one case cannot affect the next.
        TView3DOptions v;
        for (int good : {c.lowest, c.highest}) {
            TypInfo::SetOrdProp(&v, c.name, good);
            EXPECT_EQ(TypInfo::GetOrdProp(&v, c.name), good);
        }
        // The loop above ended with the highest value, so that is what must survive each refusal,
        // for example 360 for Tilt.
        const long long kept = TypInfo::GetOrdProp(&v, c.name);
        // Held as long long so that one beyond either end can be formed without any risk of int
        // overflow.
        for (long long bad : {(long long)c.lowest - 1, (long long)c.highest + 1,
                              (long long)std::numeric_limits<int>::min(), (long long)std::numeric_limits<int>::max()}) {
            try {
                TypInfo::SetOrdProp(&v, c.name, bad);
                // Reached only when the bad value was accepted. It records the failure without
                // throwing, so the loop goes on to the remaining values.
                ADD_FAILURE() << bad << " taken";
            } catch (const std::exception &e) {
                // The whole message is compared, for example "Tilt -361 is out of range (-360 to
                // 360)", so a change in its wording has to be made here too.
                EXPECT_EQ(std::string(e.what()), std::string(c.name) + " " + std::to_string(bad) + " is out of range ("
                                                     + std::to_string(c.lowest) + " to " + std::to_string(c.highest) + ")");
            }
            EXPECT_EQ(TypInfo::GetOrdProp(&v, c.name), kept);
        }
    }
}

// Perspective goes from none to the strongest as the editor's bar does: a stronger one is
// taken as the strongest, one below none is refused with its name and value, and the option
// keeps what it had.
TEST(Attributes, PerspectiveIsHeldToTheEditorsRange)
{
    TView3DOptions v;
    for (const int good : {0, 100, 37}) {
        TypInfo::SetOrdProp(&v, "Perspective", good);
        EXPECT_EQ(v.Perspective(), good);
    }
    for (const long long strong : {101LL, 250LL, (long long)std::numeric_limits<int>::max()}) {
        // Back to 37 before each value, so that the 100 found afterwards must come from this call
        // and not from the one before.
        v.SetPerspective(37);
        TypInfo::SetOrdProp(&v, "Perspective", strong);
        EXPECT_EQ(v.Perspective(), 100) << strong;
    }
    v.SetPerspective(37);
    // Unlike values that are too large, negative ones are not pulled to the nearest end but throw,
    // and 37 must remain after each of them.
    for (const long long bad : {-1LL, -5LL, (long long)std::numeric_limits<int>::min()}) {
        try {
            TypInfo::SetOrdProp(&v, "Perspective", bad);
            ADD_FAILURE() << bad << " taken";
        } catch (const std::exception &e) {
            EXPECT_EQ(std::string(e.what()), "Perspective " + std::to_string(bad) + " is out of range (0 to 100)");
        }
        EXPECT_EQ(v.Perspective(), 37);
    }
}

TEST(Attributes, ViewOptionsPerspectiveZoomAndSlope)
{
    TView3DOptions v;
    v.SetPerspective(250);
    EXPECT_EQ(v.Perspective(), 100);
    EXPECT_THROW(v.SetPerspective(-5), std::exception);
    EXPECT_EQ(v.Perspective(), 100);

    // The zoom handler runs before the new value is kept: it is passed 150 while Zoom() still
    // gives 100. Code in a handler has to use its argument to get the new zoom.
    int seen = -1, zoomAtCall = -1;
    v.OnChangedZoom = [&](int z) {
        seen = z;
        zoomAtCall = v.Zoom();
    };
    v.SetZoom(150);
    EXPECT_EQ(seen, 150);
    EXPECT_EQ(zoomAtCall, 100);
    EXPECT_EQ(v.Zoom(), 150);

    // The handler's argument tells the axis, true for horizontal and false for vertical. Setting
    // the vertical offset to 4 a second time changes nothing, so only two entries are expected.
    std::vector<bool> scrolled;
    v.OnScrolled = [&](bool h) { scrolled.push_back(h); };
    v.SetHorizOffset(4);
    v.SetVertOffset(4);
    v.SetVertOffset(4);
    EXPECT_EQ(scrolled, (std::vector<bool>{true, false}));

    EXPECT_NEAR(v.OrthoSlope(), 1.0, 1e-12);
    // An angle above 90 counts from the other side: 180 - 120 = 60, so the slope is tan 60, about
    // 1.732. Outside the orthogonal view the slope is 1 whatever the angle.
    v.SetOrthoAngle(120);
    EXPECT_NEAR(v.OrthoSlope(), std::tan(60 * M_PI / 180), 1e-12);
    v.SetOrthogonal(false);
    EXPECT_EQ(v.OrthoSlope(), 1);
}

TEST(Attributes, GradientMiddleColourAndSubGradientCopy)
{
    TTeeGradient g;
    // Setting clNone takes the middle colour away again, and a later colour brings it back.
    g.SetMidColor(clRed);
    EXPECT_EQ(g.MidColor(), clRed);
    g.SetMidColor(clNone);
    EXPECT_EQ(g.MidColor(), clNone);
    g.SetMidColor(clRed);
    EXPECT_TRUE(g.HasMiddleColor());

    TTeeGradient withSub;
    // Reading SubGradient() creates the object, so HasSubGradient() is the way to ask without
    // making one. Assigning from a gradient without a sub gradient removes the target's own;
    // assigning from one that has it copies its values, here 20 over the default of 50.
    withSub.SubGradient()->SetTransparency(70);
    EXPECT_EQ(TSubGradient().Transparency(), 50);
    TTeeGradient plain;
    withSub.Assign(&plain);
    EXPECT_FALSE(withSub.HasSubGradient());
    plain.SubGradient()->SetTransparency(20);
    withSub.Assign(&plain);
    ASSERT_TRUE(withSub.HasSubGradient());
    EXPECT_EQ(withSub.SubGradient()->Transparency(), 20);
}

TEST(Attributes, FontSubObjectsAreCreatedOnFirstReadAndFreedByNil)
{
    TTeeFont font;
    EXPECT_EQ(font.Name(), "Arial");
    EXPECT_EQ(font.Size(), 8);
    EXPECT_EQ(font.Color(), clBlack);
    // ShadowIfAny() only looks, while Shadow() creates the object when there is none. A null
    // pointer passed to SetShadow drops it again.
    EXPECT_EQ(font.ShadowIfAny(), nullptr);
    EXPECT_FALSE(TypInfo::IsStoredProp(&font, "Shadow"));
    font.Shadow()->SetHorizSize(2);
    EXPECT_NE(font.ShadowIfAny(), nullptr);
    font.SetShadow(nullptr);
    EXPECT_EQ(font.ShadowIfAny(), nullptr);
    EXPECT_FALSE(TypInfo::IsStoredProp(&font, "Name"));
    font.SetName("Courier New");
    EXPECT_TRUE(TypInfo::IsStoredProp(&font, "Name"));
}

// ---- projection

class Projection : public ::testing::Test {
protected:
    TTeeCanvas3D canvas;
    TView3DOptions options;
    TBitmap bitmap{100, 100};
    // Options must hold their final values before this call, since the steps and the rotation are
    // worked out from them here. The depth of 20 puts the middle of the box at z = 10, which the
    // rotation test builds on.
    void Prepare(bool is3D)
    {
        canvas.SetBufferedDisplay(false);
        canvas.PrepareWindow(&bitmap.Canvas(), &options, clWhite, is3D, TRect(0, 0, 100, 100));
        canvas.SetProjection(20, {}, TRect(0, 0, 100, 100));
    }
};

TEST_F(Projection, TwoDimensionalLeavesPointsAlone)
{
    Prepare(false);
    // In a flat view the depth has no effect in either direction, so z = 40 leaves both
    // coordinates as they are.
    EXPECT_EQ(canvas.ProjectPoint(13, 27, 40), TPoint(13, 27));
    int x = 13, y = 27;
    canvas.UnprojectPoint(x, y, 40);
    EXPECT_EQ(TPoint(x, y), TPoint(13, 27));
}

TEST_F(Projection, OrthogonalDefaultShiftsDepthUpAndRight)
{
    Prepare(true);
    // With the default options each unit of depth moves a point one pixel right and one up: (30,
    // 40) at z = 10 becomes (40, 30). Going back needs the same z, since the screen point alone
    // does not fix the depth.
    EXPECT_EQ(canvas.ProjectPoint(30, 40, 0), TPoint(30, 40));
    EXPECT_EQ(canvas.ProjectPoint(30, 40, 10), TPoint(40, 30));
    int x = 40, y = 30;
    canvas.UnprojectPoint(x, y, 10);
    EXPECT_EQ(TPoint(x, y), TPoint(30, 40));
}

TEST_F(Projection, OrthoAngleStepsAndZoomZero)
{
    // Beyond 90 degrees depth runs to the left, so the x step is -1, and the y step is the tangent
    // of 180 - 135 = 45 degrees, which is 1. At 90 the tangent has no finite value, and the step
    // is exactly 1.
    options.SetOrthoAngle(135);
    Prepare(true);
    EXPECT_EQ(canvas.OrthoStepX, -1);
    EXPECT_NEAR(canvas.OrthoStepY, 1, 1e-12);
    options.SetOrthoAngle(90);
    Prepare(true);
    EXPECT_EQ(canvas.OrthoStepY, 1);
    // A scale of 0 cannot be divided out again, so the point comes back as it was passed in.
    canvas.ScaleFactor = 0;
    int x = 5, y = 6;
    canvas.UnprojectPoint(x, y, 3);
    EXPECT_EQ(TPoint(x, y), TPoint(5, 6));
}

TEST_F(Projection, RotatedProjectionMatchesRotationMatrix)
{
    options.SetOrthogonal(false);
    options.SetPerspective(0);
    options.SetElevation(0);
    options.SetRotation(90);
    Prepare(true);
    // r = -90: U = x cos r + z sin r = -z, V = y; a point in front of the centre moves left
    TPoint p = canvas.ProjectPoint(50, 50, 10 + 10);
    EXPECT_EQ(p, TPoint(50 - 10, 50));
    // At z = 10 the point lies at the middle depth, so only x and y count. Its 10 pixels right of
    // the centre are multiplied by cos 90 = 0 and vanish, while the 5 pixels below the centre
    // stay.
    TPoint q = canvas.ProjectPoint(60, 55, 10);
    EXPECT_EQ(q, TPoint(50, 55));
}

// A rectangle whose sides lie beyond half the int range, with the largest offsets: the
// centre and the projected points are what the same sums give in exact arithmetic, not
// wrapped round.
TEST_F(Projection, CentresAndPointsOfHugeRectanglesDoNotWrap)
{
    // The two edges add up to 1073741823 + 2147483646 = 3221225469, more than an int holds,
    // although the centre 1610612734 fits. The expected value is therefore summed as long long.
    const int big = std::numeric_limits<int>::max() - 1;
    const TRect r(big / 2, big / 2, big, big);
    const long long centre = (static_cast<long long>(big / 2) + big) / 2;
    struct Case {
        const char *name;
        int offset;
    };
    for (const Case &c : {Case{"no offset", 0}, Case{"the largest offset", 30000}, Case{"the smallest offset", -30000}}) {
        SCOPED_TRACE(c.name);
        options.SetHorizOffset(c.offset);
        // The opposite sign to the horizontal offset, so that one pass pushes the two screen
        // centres in different directions.
        options.SetVertOffset(-c.offset);
        Prepare(true);
        canvas.SetProjection(20, {}, r);
        EXPECT_EQ(canvas.CenterX, centre);
        EXPECT_EQ(canvas.ScreenCenterX, std::min<long long>(centre + c.offset, std::numeric_limits<int>::max()));
        EXPECT_EQ(canvas.ScreenCenterY, centre - c.offset);
        // At depth 0 the orthogonal view adds no shift, so the centre of the rectangle must land
        // exactly on the screen centre, offsets included.
        const TPoint p = canvas.ProjectPoint(int(centre), int(centre), 0);
        EXPECT_EQ(p.X, canvas.ScreenCenterX);
        EXPECT_EQ(p.Y, canvas.ScreenCenterY);
        // A point at the far corner goes past the int range and stops at its end.
        EXPECT_EQ(canvas.ProjectPointF(3.0 * big, -3.0 * big, 0), TPoint(std::numeric_limits<int>::max(), std::numeric_limits<int>::min()));
    }
}

// The rectangle found for the corners of a box at once holds the pixel ProjectPoint gives
// each corner, and lies within a pixel of them, in every kind of view; far corners (beyond
// any surface) included.
TEST_F(Projection, BoundsOfABoxHoldItsProjectedCorners)
{
    struct View {
        const char *name;
        bool is3D, orthogonal;
        int rotation, elevation, perspective, tilt;
    };
    for (const View &v : {View{"flat", false, true, 0, 0, 0, 0}, View{"orthogonal", true, true, 0, 0, 0, 0},
                          View{"rotated", true, false, 345, 345, 0, 0}, View{"perspective", true, false, 330, 340, 60, 0},
                          View{"tilted", true, false, 20, 300, 15, 25}}) {
        SCOPED_TRACE(v.name);
        options.SetOrthogonal(v.orthogonal);
        options.SetRotation(v.rotation);
        options.SetElevation(v.elevation);
        options.SetPerspective(v.perspective);
        options.SetTilt(v.tilt);
        Prepare(v.is3D);
        // Half the int range, so that the width from -far to far, 2147483646, still fits an int.
        const int far = std::numeric_limits<int>::max() / 2;
        // An ordinary box, one that is a single row high, one shrunk to a single point, and one
        // far beyond any surface. Each holds x, y, z of one corner and then of the opposite one.
        for (const std::array<int, 6> &b : {std::array<int, 6>{10, 20, 0, 17, 31, 3}, std::array<int, 6>{-40, 55, 7, 90, 56, 19},
                                            std::array<int, 6>{33, 33, 5, 33, 33, 5}, std::array<int, 6>{-far, -far, 0, far, far, 20}}) {
            const TRect r = canvas.ProjectedBounds(b[0], b[1], b[2], b[3], b[4], b[5]);
            // Starts inside out, with the largest values at left and top and the smallest at right
            // and bottom, so that the first corner replaces all four sides.
            TRect corners(std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), std::numeric_limits<int>::min(),
                          std::numeric_limits<int>::min());
            for (const int x : {b[0], b[3]})
                for (const int y : {b[1], b[4]})
                    for (const int z : {b[2], b[5]}) {
                        // (a far rectangle stops at 2^30 pixels, beyond any surface)
                        const TPoint at = canvas.ProjectPoint(x, y, z);
                        const TPoint p(std::clamp(at.X, -(1 << 30), 1 << 30), std::clamp(at.Y, -(1 << 30), 1 << 30));
                        // Right and bottom are exclusive, so even the box that is a single point
                        // must give a rectangle at least one pixel wide and high.
                        EXPECT_TRUE(p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom)
                            << p.X << "," << p.Y << " of " << x << "," << y << "," << z;
                        corners = TRect(std::min(corners.Left, p.X), std::min(corners.Top, p.Y),
                                        std::max(corners.Right, p.X), std::max(corners.Bottom, p.Y));
                    }
            // The far box only has to hold its corners; how tightly it does so is not checked,
            // because its coordinates are cut off on the way.
            if (std::abs(b[0]) == far)
                continue;
            EXPECT_GE(r.Left, corners.Left - 1);
            EXPECT_GE(r.Top, corners.Top - 1);
            // One more than at left and top: the exclusive edge already lies one past the last
            // pixel, and the tolerated pixel comes on top.
            EXPECT_LE(r.Right, corners.Right + 2);
            EXPECT_LE(r.Bottom, corners.Bottom + 2);
        }
    }
}

TEST_F(Projection, RotationDisableCountsNesting)
{
    Prepare(true);
    // Set by hand to give the calls something to restore. Two calls to disable need two to enable,
    // so the first of these leaves the flag off.
    canvas.Draw3D = true;
    canvas.DisableRotation();
    canvas.DisableRotation();
    canvas.EnableRotation();
    EXPECT_FALSE(canvas.Draw3D);
    canvas.EnableRotation();
    EXPECT_TRUE(canvas.Draw3D);
}

// ---- drawing through the recording canvas

TEST(CanvasDrawing, BevelFrameShrinksByWidthAndDrawsTwoColours)
{
    Recorded recorded(false);
    TRecordingCanvas &rec = recorded.rec;
    TTeeCanvas3D &canvas = recorded.canvas;
    TRect r(0, 0, 10, 10);
    // The rectangle is changed by the call: a bevel 2 wide takes 2 off each side, so the caller
    // gets the inner area back. Each of the two rings is drawn as two lines, which makes four
    // calls.
    canvas.BevelFrame(r, clWhite, clGray, 2);
    EXPECT_EQ(r, TRect(2, 2, 8, 8));
    const auto calls = rec.Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], "Polyline(0,9,0,0,9,0)");
    // The line goes on to x = -1 because a GDI line leaves out its end pixel; stopping at 0 would
    // leave the bottom left corner undrawn.
    EXPECT_EQ(calls[1], "Polyline(9,0,9,9,-1,9)");
    EXPECT_EQ(rec.Records()[0].PenColor, clWhite);
    EXPECT_EQ(rec.Records()[1].PenColor, clGray);
}

TEST(CanvasDrawing, EllipseAtZWithoutRotationIsOnePixelLarger)
{
    Recorded recorded(true);
    TRecordingCanvas &rec = recorded.rec;
    TTeeCanvas3D &canvas = recorded.canvas;
    canvas.EllipseAtZ(1, 2, 11, 12, 5);
    ASSERT_EQ(rec.Calls().size(), 1u);
    // Right and bottom of an ellipse are exclusive, so 11 and 12 become 12 and 13. The depth of 5
    // does not show in a flat view.
    EXPECT_EQ(rec.Calls()[0], "Ellipse(1,2,12,13)");
}

TEST(CanvasDrawing, ArrowToItsOwnStartDrawsNothing)
{
    Recorded recorded(true);
    TRecordingCanvas &rec = recorded.rec;
    TTeeCanvas3D &canvas = recorded.canvas;
    // Equal ends give no direction to point in, so nothing may be drawn at all.
    canvas.Arrow(true, {5, 5}, {5, 5}, 8, 8, 0, 50);
    EXPECT_TRUE(rec.Calls().empty());
    canvas.Arrow(true, {0, 10}, {20, 10}, 8, 6, 0, 50);
    ASSERT_EQ(rec.Calls().size(), 1u);
    // The head is 8 across (y from 6 to 14) and 6 long (x from 14 to 20). The shaft takes 50
    // percent of the head's width, 4 pixels from y = 8 to 12.
    EXPECT_EQ(rec.Calls()[0], "Polygon(0,12,14,12,14,14,20,10,14,6,14,8,0,8)");
}

TEST(CanvasDrawing, TextShadowWithNegativeSizeMovesTheText)
{
    Recorded recorded(false);
    TRecordingCanvas &rec = recorded.rec;
    TTeeCanvas3D &canvas = recorded.canvas;
    TTeeFont font;
    font.Shadow()->SetHorizSize(-2);
    font.Shadow()->SetColor(clGray);
    canvas.AssignFont(font);
    canvas.TextOut(10, 20, "Ab");
    const auto &r = rec.Records();
    ASSERT_EQ(r.size(), 2u);
    // The shadow is drawn first and keeps the position asked for. With a size of -2 the text moves
    // 2 to the right instead, from 10 to 12, and goes on top.
    EXPECT_EQ(r[0].Call(), "TextOut(10,20,'Ab')");
    EXPECT_EQ(r[0].FontColor, clGray);
    EXPECT_EQ(r[1].Call(), "TextOut(12,20,'Ab')");
    EXPECT_EQ(r[1].FontColor, clBlack);
}

// A turn above 360 degrees is written as its part of a whole turn, however many turns it
// holds (a stored angle may be any number): (0, 360], as by taking 360 away while above.
TEST(CanvasDrawing, RotatedTextTakesWholeTurnsAwayInOneStep)
{
    // Exactly 360 stays a full turn, so 720 also ends at 3600 and not at 0. Negative angles pass
    // unchanged, and infinity and NaN give 0. The two largest angles hold trillions of turns, so
    // taking off 360 at a time would practically never end.
    struct Case {
        double angle;
        int orientation; // tenths of a degree
    } cases[] = {
        {30, 300},
        {-30, -300},
        {360, 3600},
        {720, 3600},
        {450.5, 905},
        {90 + 360.0 * 2700000000000, 900}, // 9.72e14: whole numbers a double holds exactly
        {1e15, 2800},                     // 1e15 - 360 * 2777777777777
        {std::numeric_limits<double>::infinity(), 0},
        {std::nan(""), 0},
    };
    for (const Case &c : cases) {
        Recorded recorded(false);
        recorded.canvas.RotatedTextOut(10, 20, "Ab", c.angle);
        const auto &r = recorded.rec.Records();
        ASSERT_FALSE(r.empty()) << c.angle;
        // The last record is read because it belongs to the text itself, whatever was recorded
        // before it.
        EXPECT_EQ(r.back().FontOrientation, c.orientation) << c.angle;
    }
}

TEST(CanvasDrawing, NestedClipsRestoreTheOuterClip)
{
    TBitmap bmp(20, 20);
    TTeeCanvas3D canvas;
    canvas.SetBufferedDisplay(false);
    canvas.AttachCanvas(&bmp.Canvas());
    canvas.ClipRectangle(TRect(0, 0, 10, 10));
    // The inner clip narrows the outer one, and RemoveClip takes off only the latest. Each
    // ClipRectangle therefore needs its own RemoveClip before the depth is back at 0.
    canvas.ClipRectangle(TRect(5, 5, 20, 20));
    canvas.RemoveClip();
    // the outer clip is back: drawing at (15, 15) stays invisible
    Fill(bmp, clRed);
    EXPECT_EQ(PixelAt(bmp, 2, 2), clRed);
    // The test counts on a new bitmap being white: this pixel is still untouched at this point.
    EXPECT_EQ(PixelAt(bmp, 15, 15), clWhite);
    canvas.RemoveClip();
    Fill(bmp, clBlue);
    EXPECT_EQ(PixelAt(bmp, 15, 15), clBlue);
    EXPECT_EQ(canvas.ClipDepth(), 0);
}

// ---- pixels: gradients, blends, shadows

TEST(Pixels, DefaultGradientIsYellowOnTopAndWhiteAtTheBottom)
{
    TBitmap bmp(10, 100);
    TTeeCanvas3D canvas;
    canvas.SetBufferedDisplay(false);
    canvas.AttachCanvas(&bmp.Canvas());
    TTeeGradient g;
    g.Draw(canvas, TRect(0, 0, 10, 100));
    EXPECT_EQ(PixelAt(bmp, 5, 0), clYellow);
    EXPECT_EQ(PixelAt(bmp, 5, 99), clWhite);
    // blue falls linearly from 255 at the bottom to 0 at the top
    int mid = GetBValue(PixelAt(bmp, 5, 50));
    EXPECT_NEAR(mid, 128, 4);
}

TEST(Pixels, GradientOnePixelHighDrawsNothing)
{
    TBitmap bmp(10, 3);
    Fill(bmp, clRed);
    TTeeCanvas3D canvas;
    canvas.SetBufferedDisplay(false);
    canvas.AttachCanvas(&bmp.Canvas());
    // The rectangle covers only row 1. One row leaves no distance for the colours to change over,
    // and the red beneath it must stay.
    canvas.GradientFill(TRect(0, 1, 10, 2), clBlack, clWhite, TeCanvas::gdTopBottom);
    EXPECT_EQ(PixelAt(bmp, 3, 1), clRed);
}

TEST(Pixels, GradientWithMiddleColour)
{
    TBitmap bmp(4, 100);
    TTeeCanvas3D canvas;
    canvas.SetBufferedDisplay(false);
    canvas.AttachCanvas(&bmp.Canvas());
    TTeeGradient g;
    // The end colour comes out at the top and the start colour at the bottom. The middle colour
    // splits the 100 rows into two halves, and rows 49 and 50, where they meet, both carry it in
    // full.
    g.SetStartColor(clBlue);
    g.SetEndColor(clLime);
    g.SetMidColor(clRed);
    g.Draw(canvas, TRect(0, 0, 4, 100));
    EXPECT_EQ(PixelAt(bmp, 1, 0), clLime);
    EXPECT_EQ(PixelAt(bmp, 1, 99), clBlue);
    EXPECT_EQ(PixelAt(bmp, 1, 49), clRed);
    EXPECT_EQ(PixelAt(bmp, 1, 50), clRed);
}

TEST(Pixels, GradientWithMiddleColourInEveryStraightDirection)
{
    // the end colour lies where a plain gradient of that direction starts
    struct Case {
        TGradientDirection dir;
        TPoint first, last; // pixels at the two outer edges
    };
    const Case cases[] = {
        {TeCanvas::gdTopBottom, {50, 0}, {50, 99}},
        {TeCanvas::gdBottomTop, {50, 99}, {50, 0}},
        {TeCanvas::gdLeftRight, {0, 50}, {99, 50}},
        {TeCanvas::gdRightLeft, {99, 50}, {0, 50}},
    };
    for (const auto &c : cases) {
        TBitmap bmp(100, 100);
        TTeeCanvas3D canvas;
        canvas.SetBufferedDisplay(false);
        canvas.AttachCanvas(&bmp.Canvas());
        TTeeGradient g;
        g.SetDirection(c.dir);
        g.SetStartColor(clBlue);
        g.SetEndColor(clLime);
        g.SetMidColor(clRed);
        g.Draw(canvas, TRect(0, 0, 100, 100));
        EXPECT_EQ(PixelAt(bmp, c.first.X, c.first.Y), clLime) << c.dir;
        EXPECT_EQ(PixelAt(bmp, c.last.X, c.last.Y), clBlue) << c.dir;
        // Pixels on the diagonal work for each direction: (49,49) and (50,50) lie on the two
        // middle rows as well as on the two middle columns.
        EXPECT_EQ(PixelAt(bmp, 49, 49), clRed) << c.dir;
        EXPECT_EQ(PixelAt(bmp, 50, 50), clRed) << c.dir;
    }
}

TEST(Pixels, BlendBitmapBothFormsKeepThePercentOfTheDestination)
{
    for (bool alpha : {false, true}) {
        // A global switch between the two ways of blending; both must give the same mix, within
        // one step for red and green.
        TeCanvas::AlphaBlendAvailable = alpha;
        TBitmap src(2, 2), dst(2, 2);
        Fill(src, RGB(200, 0, 100));
        Fill(dst, RGB(0, 200, 100));
        // The percentage is the share of the destination that stays, so 0 replaces it completely.
        // With 25, red is 200 x 0.75 = 150 and green is 200 x 0.25 = 50; blue is 100 in both
        // pictures and cannot change.
        TeCanvas::BlendBitmap(src, dst, {0, 0}, 0);
        EXPECT_EQ(PixelAt(dst, 1, 1), RGB(200, 0, 100)) << alpha;
        Fill(dst, RGB(0, 200, 100));
        TeCanvas::BlendBitmap(src, dst, {0, 0}, 25);
        // 75 % of the source mixed over the destination
        TColor c = PixelAt(dst, 0, 0);
        EXPECT_NEAR(GetRValue(c), 150, 1) << alpha;
        EXPECT_NEAR(GetGValue(c), 50, 1) << alpha;
        EXPECT_EQ(GetBValue(c), 100) << alpha;
    }
    TeCanvas::AlphaBlendAvailable = false;
    TBitmap src(1, 1), dst(1, 1);
    Fill(src, clBlack);
    Fill(dst, clWhite);
    TeCanvas::BlendBitmap(src, dst, {0, 0}, 100);
    EXPECT_EQ(PixelAt(dst, 0, 0), RGB(254, 255, 255));
    // Put back because the flag is shared by the whole program and would otherwise change how
    // later tests blend.
    TeCanvas::AlphaBlendAvailable = true;
}

TEST(Pixels, TransparentRectangleThroughBeginAndEndBlend)
{
    TBitmap bmp(10, 10);
    Fill(bmp, clWhite);
    TTeeCanvas3D canvas;
    canvas.SetBufferedDisplay(false);
    canvas.AttachCanvas(&bmp.Canvas());
    canvas.DrawBounds = TRect(0, 0, 10, 10);
    // What is drawn between BeginBlend and EndBlend is mixed with the picture beneath, of which 40
    // percent stays: 255 x 0.4 = 102. The object returned here has to be handed to EndBlend to
    // finish the mix.
    TTeeBlend *blend = canvas.BeginBlend(TRect(0, 0, 10, 10), 40);
    canvas.Brush().SetColor(clBlack);
    canvas.Brush().SetStyle(Graphics::bsSolid);
    canvas.FillRect(TRect(0, 0, 10, 10));
    canvas.EndBlend(blend);
    // 60 % black over white
    EXPECT_NEAR(GetRValue(PixelAt(bmp, 5, 5)), 102, 1);
}

TEST(Pixels, BlendRectangleLeftOfTheCanvasBecomesOnePixelWide)
{
    TBitmap bmp(10, 10);
    TTeeCanvas3D canvas;
    canvas.SetBufferedDisplay(false);
    canvas.AttachCanvas(&bmp.Canvas());
    canvas.DrawBounds = TRect(0, 0, 10, 10);
    TTeeBlend blend(canvas, TRect(-20, 2, -5, 6));
    EXPECT_TRUE(blend.Valid());
    // The left edge is moved from -20 to 0, and the right edge, which would fall before it at -5,
    // to 1. The rectangle stays valid with a width of one, while top and bottom are already within
    // bounds.
    EXPECT_EQ(blend.Rectangle(), TRect(0, 2, 1, 6));
}

TEST(Pixels, PlainShadowDrawsOnlyTheTwoStrips)
{
    Recorded recorded(false);
    TRecordingCanvas &rec = recorded.rec;
    TTeeCanvas3D &canvas = recorded.canvas;
    TTeeShadow s;
    s.SetSmooth(false);
    s.SetBothSizes(3);
    s.SetColor(clBlack);
    s.DrawRectShadow(canvas, TRect(10, 10, 50, 30));
    // The shadow is the shape moved by 3, and only the parts that stick out are painted: a strip
    // below from y = 30 and one to the right from x = 50. The area beneath the shape itself is
    // left alone.
    EXPECT_EQ(rec.Calls(), (std::vector<std::string>{"Rectangle(13,30,53,34)", "Rectangle(50,13,54,34)"}));
    EXPECT_EQ(rec.Records()[0].BrushColor, clBlack);

    rec.Clear();
    TTeeShadow none;
    // A shadow without a colour draws nothing, even when it has a size.
    none.SetColor(clNone);
    none.SetBothSizes(3);
    none.DrawRectShadow(canvas, TRect(10, 10, 50, 30));
    EXPECT_TRUE(rec.Calls().empty());
}

TEST(Pixels, SmoothShadowOnUnbufferedCanvasFadesTowardsWhite)
{
    Recorded recorded(false);
    TRecordingCanvas &rec = recorded.rec;
    TTeeCanvas3D &canvas = recorded.canvas;
    canvas.DisableRotation();
    TTeeShadow s;
    s.SetDefaults(clBlack, 4);
    // Leaves only the vertical size of 4, so the fade consists of four lines, one for each pixel
    // of the shadow.
    s.SetHorizSize(0);
    s.DrawRectShadow(canvas, TRect(0, 0, 20, 10));
    std::vector<int> reds;
    // The fade is seen in the pen colour of each line, so the other recorded calls are passed
    // over.
    for (const auto &r : rec.Records())
        if (r.Op == "LineTo")
            reds.push_back(GetRValue(r.PenColor));
    ASSERT_EQ(reds.size(), 4u);
    // step round(255 / 4) = 64: 0, 64, 128, 192
    EXPECT_EQ(reds, (std::vector<int>{0, 64, 128, 192}));
}

TEST(Pixels, BlurredShadowDarkensBesideTheShape)
{
    TBitmap target(60, 60);
    TTeeCanvas3D canvas;
    // Buffering stays on here, since the blurred shadow is looked for on the offscreen image,
    // which is then filled with white to give a known ground.
    canvas.PrepareWindow(&target.Canvas(), nullptr, clWhite, false, TRect(0, 0, 60, 60));
    Fill(*canvas.OffscreenBitmap(), clWhite);
    TTeeShadow s;
    s.SetDefaults(clBlack, 4);
    s.DrawRectShadow(canvas, TRect(10, 10, 40, 40));
    TBitmap &off = *canvas.OffscreenBitmap();
    // below the shape, inside the shadow, darker than far away
    int near = GetRValue(PixelAt(off, 25, 42));
    int far = GetRValue(PixelAt(off, 25, 55));
    // A loose bound, because the blur softens the black. The point lies 2 below the shape's bottom
    // edge at 40 and within the shadow's 4; y = 55 is well outside it.
    EXPECT_LT(near, 200);
    EXPECT_EQ(far, 255);
    EXPECT_EQ(GetRValue(PixelAt(off, 5, 5)), 255);
}

// A uniform picture has no edges to ring at: enlarged or reduced it keeps its colour
// in every pixel.
TEST(Pixels, ResampleKeepsAUniformColour)
{
    // Source width and height, then target width and height: larger both ways, smaller both ways,
    // and wider but lower at once.
    for (const auto &[sw, sh, dw, dh] : {std::array<int, 4>{8, 8, 272, 262}, std::array<int, 4>{40, 40, 7, 9},
                                         std::array<int, 4>{5, 30, 61, 4}}) {
        TBitmap src(sw, sh), dst(dw, dh);
        Fill(src, RGB(32, 64, 96));
        // The target starts in another colour, so a pixel the resampling never writes is found as
        // well.
        Fill(dst, clWhite);
        TeCanvas::ResampleBitmap(src, dst);
        for (int y = 0; y < dh; ++y)
            for (int x = 0; x < dw; ++x)
                ASSERT_EQ(PixelAt(dst, x, y), RGB(32, 64, 96))
                    << sw << "x" << sh << " to " << dw << "x" << dh << " at " << x << "," << y;
    }
}

TEST(Pixels, ResampleIdentityAndOnePixelSource)
{
    TBitmap src(4, 4), dst(4, 4);
    Fill(src, RGB(10, 20, 30));
    Fill(dst, clWhite);
    TeCanvas::ResampleBitmap(src, dst);
    EXPECT_NEAR(GetRValue(PixelAt(dst, 2, 2)), 10, 1);
    TBitmap thin(1, 4), out(3, 3);
    Fill(out, clWhite);
    TeCanvas::ResampleBitmap(thin, out);
    EXPECT_EQ(PixelAt(out, 1, 1), clWhite);
}

} // namespace

namespace {

TEST(Pixels, BlurAveragesTheInnerPixelsOnly)
{
    // one black pixel in the middle of white: after one step every inner pixel is
    // (8 x 255 + 0) / 9, the border stays white; a second step mixes in the border
    TBitmap bmp(5, 5);
    Fill(bmp, clWhite);
    bmp.Canvas().SetPixel(2, 2, clBlack);
    // Right and bottom of this rectangle are inclusive, so (0, 0, 4, 4) covers all 5 x 5 pixels.
    // The outer ring lacks some neighbours and is left as it is. All nine inner pixels can only
    // reach the same 227 if each average is taken from the values before the step.
    TeCanvas::BlurBitmap(bmp, TRect(0, 0, 4, 4), 1);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool inner = x >= 1 && x <= 3 && y >= 1 && y <= 3;
            EXPECT_EQ(GetRValue(PixelAt(bmp, x, y)), inner ? 227 : 255) << x << "," << y;
        }
    TeCanvas::BlurBitmap(bmp, TRect(0, 0, 4, 4), 1);
    // All nine pixels around the centre are 227 by now, so it keeps its value, while those nearer
    // the white border grow lighter.
    EXPECT_EQ(GetRValue(PixelAt(bmp, 2, 2)), 227);
    EXPECT_EQ(GetRValue(PixelAt(bmp, 1, 1)), 243); // (5 x 255 + 4 x 227) / 9
    EXPECT_EQ(GetRValue(PixelAt(bmp, 2, 1)), 236); // (3 x 255 + 6 x 227) / 9
}

TEST(Pixels, SmoothTextShadowIsBlurredOnTheOffscreenImage)
{
    auto render = [](int blur) {
        TBitmap target(80, 40);
        TTeeCanvas3D canvas;
        canvas.PrepareWindow(&target.Canvas(), nullptr, clWhite, false, TRect(0, 0, 80, 40));
        Fill(*canvas.OffscreenBitmap(), clWhite);
        TTeeFont font;
        font.SetSize(14);
        font.Shadow()->SetColor(clBlack);
        font.Shadow()->SetHorizSize(4);
        font.Shadow()->SetVertSize(4);
        font.Shadow()->SetSmoothBlur(blur);
        canvas.AssignFont(font);
        // Only the letters are painted in this mode; an opaque background would lay a filled box
        // over the shadow.
        canvas.SetBackgroundMode(cbmTransparent);
        canvas.TextOut(10, 5, "II");
        std::vector<int> reds;
        TBitmap &off = *canvas.OffscreenBitmap();
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 80; ++x)
                reds.push_back(GetRValue(PixelAt(off, x, y)));
        return reds;
    };
    const std::vector<int> sharp = render(0), soft = render(2);
    ASSERT_EQ(sharp.size(), soft.size());
    int changed = 0, grey = 0;
    for (std::size_t i = 0; i < sharp.size(); ++i) {
        changed += sharp[i] != soft[i];
        // Counts greys only where the sharp picture was pure black or white, so softened letter
        // edges that are in both pictures do not pass for blur.
        grey += soft[i] > 0 && soft[i] < 255 && (sharp[i] == 0 || sharp[i] == 255);
    }
    // Any number above zero will do, since the exact shapes depend on how the font is drawn.
    EXPECT_GT(changed, 0);
    EXPECT_GT(grey, 0);
    // far from the text nothing moves
    EXPECT_EQ(soft[39 * 80 + 79], 255);
}

} // namespace

// A turned gradient on a page that counts in many logical units per pixel (a chart printed
// at a stored print resolution): the picture is the one the same gradient gives on a page
// counted in pixels, and no picture of the logical size is made (it would not fit in memory).
TEST(Pixels, ATurnedGradientOnAPageOfMillionsOfUnitsLooksAsOnePixelsWide)
{
    constexpr int w = 160, h = 120;
    const auto drawn = [&](int unitsPerPixel) {
        auto b = std::make_unique<TBitmap>(w, h, Graphics::pf24bit);
        Fill(*b, clWhite);
        TCanvas &target = b->Canvas();
        // The page measures w x units by h x units logical units but is still shown on w by h
        // pixels. At 100000 units a pixel that is 16000000 by 12000000, and a 24 bit picture of
        // that size would take about 576 terabytes.
        if (unitsPerPixel != 1) {
            target.SetMapMode(GDI::MM_ANISOTROPIC);
            target.SetWindowExt(w * unitsPerPixel, h * unitsPerPixel);
            target.SetViewportExt(w, h);
        }
        TTeeCanvas3D canvas;
        canvas.AttachCanvas(&target);
        canvas.Pen().SetStyle(Graphics::psClear);
        TTeeGradient g;
        g.SetVisible(true);
        g.SetStartColor(RGB(250, 20, 20));
        g.SetEndColor(RGB(20, 20, 250));
        // A slanted angle takes the turned path, which the straight directions tested above do
        // not.
        g.SetAngle(30);
        g.Draw(canvas, TRect(0, 0, w * unitsPerPixel, h * unitsPerPixel));
        return b;
    };
    const auto page = drawn(1);
    for (const int units : {1000, 100000}) {
        const auto far = drawn(units);
        // Away from the edges (where a stretched picture's last pixel may fall either way)
        // each pixel is the page's, up to a colour step of the gradient.
        for (int y = 2; y < h - 2; ++y)
            for (int x = 2; x < w - 2; ++x) {
                const TColor a = PixelAt(*page, x, y), b = PixelAt(*far, x, y);
                // Green is 20 in both end colours and so stays constant, which is why only the
                // differences in red and blue are added up.
                ASSERT_LE(std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetBValue(a) - GetBValue(b)), 16)
                    << units << " units a pixel, at " << x << "," << y;
            }
    }
}
