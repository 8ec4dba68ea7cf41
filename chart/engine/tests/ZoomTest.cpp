// Zoom by dragging, undo, scrolling by dragging and by the wheel.
#include "chart/engine/tests/ChartTestHelpers.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace charttest;

namespace {

// A line from (0, 0) to (100, 100) on a 400 x 300 chart without legend or pointers,
// so that the axes span the chart rectangle exactly.
struct ZoomChart {
    // The chart is drawn onto this canvas, and a test may draw onto it again and then read the
    // recorded calls.
    TRecordingCanvas canvas;
    TChart chart{nullptr};
    // The draw comes last, after the legend is hidden and both points are in, so that the chart
    // rectangle and axis ends the tests read belong to this setup.
    ZoomChart()
    {
        Prepare(chart, 400, 300);
        chart.Legend()->SetVisible(false);
        auto *s = chart.AddSeriesOfClass<TLineSeries>();
        s->AddPointXY(0, 0);
        s->AddPointXY(100, 100);
        DrawOn(chart, canvas);
    }
    // The value of a pixel by the linear map of the axis's ends.
    static double ValueAt(TChartAxis *a, int pixel)
    {
        // The cast keeps the division from truncating to whole numbers.
        const double t = double(pixel - a->IStartPos()) / (a->IEndPos() - a->IStartPos());
        // Pixels grow downwards, so on a vertical axis the start pixel carries the maximum. On a
        // scale of 0 to 100, a pixel a quarter of the way along gives 25 horizontally and 75
        // vertically.
        return a->Horizontal() ? a->Minimum() + t * (a->Maximum() - a->Minimum())
                               : a->Maximum() - t * (a->Maximum() - a->Minimum());
    }
    // One press, one move and one release, with the release at the point the move has already
    // reached.
    void Drag(TMouseButton b, int x0, int y0, int x1, int y1)
    {
        chart.MousePressed(b, {}, x0, y0);
        chart.MouseMoved({}, x1, y1);
        chart.MouseReleased(b, {}, x1, y1);
    }
};

} // namespace

// Sixteen pixels is still too short, and both directions must pass the limit: 17 by 16 does
// nothing, while 40 by 17 zooms.
TEST(Zoom, DragMustExceedSixteenPixelsInBothDirections)
{
    struct Case {
        int dx, dy;
        bool zooms;
    };
    for (const Case &c : {Case{16, 16, false}, Case{17, 17, true}, Case{17, 16, false}, Case{40, 17, true}}) {
        // A new chart for each case keeps the zoom of one from changing the scales of the next.
        ZoomChart z;
        TChartAxis *b = z.chart.BottomAxis(), *l = z.chart.LeftAxis();
        const int x0 = z.chart.ChartRect.Left + 50, y0 = z.chart.ChartRect.Top + 40;
        // The expected ends are worked out before the drag, because a zoom changes the very
        // minimum and maximum that ValueAt reads.
        const double bx0 = ZoomChart::ValueAt(b, x0), bx1 = ZoomChart::ValueAt(b, x0 + c.dx);
        const double ly0 = ZoomChart::ValueAt(l, y0), ly1 = ZoomChart::ValueAt(l, y0 + c.dy);
        int zooms = 0;
        z.chart.OnZoom = [&](TObject *) { ++zooms; };
        z.Drag(Controls::mbLeft, x0, y0, x0 + c.dx, y0 + c.dy);
        EXPECT_EQ(z.chart.Zoomed, c.zooms) << c.dx << "," << c.dy;
        EXPECT_EQ(zooms, c.zooms ? 1 : 0);
        if (c.zooms) {
            EXPECT_NEAR(b->Minimum(), bx0, 1e-9);
            EXPECT_NEAR(b->Maximum(), bx1, 1e-9);
            // The lower pixel of the drag holds the smaller value, so the vertical minimum comes
            // from the end of the drag and the maximum from its start.
            EXPECT_NEAR(l->Minimum(), ly1, 1e-9);
            EXPECT_NEAR(l->Maximum(), ly0, 1e-9);
            EXPECT_FALSE(b->Automatic());
        } else
            EXPECT_TRUE(b->Automatic());
        // Whether or not it zoomed, the release must end the drag.
        EXPECT_FALSE(z.chart.Zoom()->Active);
    }
}

// The same backward drag is made twice: first it undoes a zoom, then, with UpLeftZooms set, it
// makes one.
TEST(Zoom, DragFromRightToLeftUndoesUnlessUpLeftZooms)
{
    ZoomChart z;
    const TRect r = z.chart.ChartRect;
    z.Drag(Controls::mbLeft, r.Left + 50, r.Top + 50, r.Left + 150, r.Top + 150);
    DrawOn(z.chart, z.canvas);
    // An undo fires its event even when nothing is zoomed, so the count below would prove little
    // without this check.
    ASSERT_TRUE(z.chart.Zoomed);
    int undos = 0;
    z.chart.OnUndoZoom = [&](TObject *) { ++undos; };
    z.Drag(Controls::mbLeft, r.Left + 150, r.Top + 150, r.Left + 50, r.Top + 50);
    EXPECT_EQ(undos, 1);
    EXPECT_FALSE(z.chart.Zoomed);
    EXPECT_TRUE(z.chart.BottomAxis()->Automatic());
    EXPECT_TRUE(z.chart.LeftAxis()->Automatic());
    // The undo must also drop the saved scales, not just put them back.
    EXPECT_FALSE(z.chart.ScalesSaved());
    z.chart.Zoom()->SetUpLeftZooms(true);
    DrawOn(z.chart, z.canvas);
    z.Drag(Controls::mbLeft, r.Left + 150, r.Top + 150, r.Left + 50, r.Top + 50);
    EXPECT_TRUE(z.chart.Zoomed);
}

// With a horizontal direction the vertical ends of the zoom rectangle are pinned to the chart
// rectangle, whatever height the mouse is at.
TEST(Zoom, HorizontalZoomKeepsTheVerticalAxesAndSpansTheFullHeight)
{
    ZoomChart z;
    z.chart.Zoom()->SetDirection(TeeZoom::tzdHorizontal);
    const TRect r = z.chart.ChartRect;
    z.chart.MousePressed(Controls::mbLeft, {}, r.Left + 20, r.Top + 100);
    EXPECT_EQ(z.chart.Zoom()->Y0, r.Top);
    EXPECT_EQ(z.chart.Zoom()->Y1, r.Bottom);
    // The mouse goes 60 pixels across but just 10 down. That is below the limit of a free drag,
    // yet the zoom must still happen here.
    z.chart.MouseMoved({}, r.Left + 80, r.Top + 110);
    EXPECT_EQ(z.chart.Zoom()->Y1, r.Bottom);
    z.chart.MouseReleased(Controls::mbLeft, {}, r.Left + 80, r.Top + 110);
    EXPECT_TRUE(z.chart.LeftAxis()->Automatic());
    EXPECT_FALSE(z.chart.BottomAxis()->Automatic());
}

TEST(Zoom, UndoWithoutZoomOnlyFiresTheEvent)
{
    ZoomChart z;
    int undos = 0;
    z.chart.OnUndoZoom = [&](TObject *) { ++undos; };
    // Building the chart may already have asked for repaints, so the test compares with this count
    // and not with zero.
    const int before = z.chart.RepaintRequests;
    z.chart.UndoZoom();
    EXPECT_EQ(undos, 1);
    EXPECT_GT(z.chart.RepaintRequests, before);
    EXPECT_TRUE(z.chart.LeftAxis()->Automatic());
}

// The button is pressed and never released, so the draw happens in the middle of a drag and has to
// include the rectangle.
TEST(Zoom, TheRectangleIsDrawnOverTheChartWhileDragging)
{
    ZoomChart z;
    const TRect r = z.chart.ChartRect;
    std::vector<std::string> order;
    z.chart.OnAfterDraw = [&](TObject *) { order.push_back("after"); };
    z.chart.MousePressed(Controls::mbLeft, {}, r.Left + 10, r.Top + 10);
    z.chart.MouseMoved({}, r.Left + 60, r.Top + 70);
    DrawOn(z.chart, z.canvas);
    const auto &recs = z.canvas.Records();
    ASSERT_FALSE(recs.empty());
    char expected[80];
    // The call is compared as text, so the corners must arrive in the order left, top, right,
    // bottom.
    std::snprintf(expected, sizeof expected, "Rectangle(%d,%d,%d,%d)", r.Left + 10, r.Top + 10, r.Left + 60,
                  r.Top + 70);
    bool found = false;
    // The loop goes on after a match, so each such rectangle is checked for a white pen and a
    // clear brush.
    for (const auto &rec : recs)
        if (rec.Call() == expected) {
            found = true;
            EXPECT_EQ(rec.PenColor, clWhite);
            EXPECT_EQ(rec.BrushStyle, Graphics::bsClear);
        }
    EXPECT_TRUE(found);
    // One draw must fire the event exactly once, also while a drag is open.
    EXPECT_EQ(order, std::vector<std::string>{"after"});
}

TEST(Scroll, DraggingMovesTheContentWithTheMouse)
{
    ZoomChart z;
    TChartAxis *b = z.chart.BottomAxis(), *l = z.chart.LeftAxis();
    const TRect r = z.chart.ChartRect;
    const double bmin = b->Minimum(), bmax = b->Maximum(), lmin = l->Minimum(), lmax = l->Maximum();
    // The mouse goes 20 pixels to the right, so the scale moves down by the worth of 20 pixels and
    // dx is negative. Moving up by 10 pixels makes dy negative as well.
    const double dx = ZoomChart::ValueAt(b, r.Left + 100) - ZoomChart::ValueAt(b, r.Left + 120);
    const double dy = ZoomChart::ValueAt(l, r.Top + 100) - ZoomChart::ValueAt(l, r.Top + 90);
    int scrolls = 0;
    z.chart.OnScroll = [&](TObject *) { ++scrolls; };
    // The right button scrolls, where the left one zooms.
    z.chart.MousePressed(Controls::mbRight, {}, r.Left + 100, r.Top + 100);
    z.chart.MouseMoved({}, r.Left + 120, r.Top + 90);
    EXPECT_EQ(scrolls, 1);
    EXPECT_NEAR(b->Minimum(), bmin + dx, 1e-9);
    EXPECT_NEAR(b->Maximum(), bmax + dx, 1e-9);
    EXPECT_NEAR(l->Minimum(), lmin + dy, 1e-9);
    EXPECT_NEAR(l->Maximum(), lmax + dy, 1e-9);
    // leaving the chart rectangle ends the drag
    z.chart.MouseMoved({}, r.Right + 5, r.Top + 90);
    EXPECT_FALSE(z.chart.Panning.Active);
    z.chart.MouseReleased(Controls::mbRight, {}, r.Right + 5, r.Top + 90);
    // an undo after scrolling restores the scales from before it
    z.chart.UndoZoom();
    EXPECT_TRUE(b->Automatic());
    // The comparison is exact: the old minimum must come back without a rounding error.
    EXPECT_EQ(b->Minimum(), bmin);
}

TEST(Scroll, RefusedScrollKeepsTheAxesAndFiresNothing)
{
    ZoomChart z;
    TChartAxis *b = z.chart.BottomAxis();
    const TRect r = z.chart.ChartRect;
    const double bmin = b->Minimum();
    int scrolls = 0, asked = 0;
    z.chart.OnScroll = [&](TObject *) { ++scrolls; };
    z.chart.OnAllowScroll = [&](TChartAxis *, double &, double &, bool &allow) {
        ++asked;
        allow = false;
    };
    z.chart.MousePressed(Controls::mbRight, {}, r.Left + 100, r.Top + 100);
    z.chart.MouseMoved({}, r.Left + 130, r.Top + 120);
    // Without this the test would also pass if the drag had never tried to scroll.
    EXPECT_GT(asked, 0);
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(b->Minimum(), bmin);
    // A refused scroll must not fix the scale either, so the axis stays automatic.
    EXPECT_TRUE(b->Automatic());
}

// Three percent of a range of 100 is 3, so a delta of -120 turns 0 to 100 into 3 to 103, and 120
// turns it into -3 to 97.
TEST(Scroll, WheelMovesTheVerticalAxesByThreePercent)
{
    struct Case {
        int delta;
        double min, max;
    };
    for (const Case &c : {Case{-120, 3, 103}, Case{120, -3, 97}}) {
        ZoomChart z;
        z.chart.LeftAxis()->SetRange(0, 100);
        // The horizontal axis gets the same range, so that a wheel step applied to it by mistake
        // would show.
        z.chart.BottomAxis()->SetRange(0, 100);
        z.chart.MouseWheeled({}, c.delta, TPoint(100, 100));
        EXPECT_NEAR(z.chart.LeftAxis()->Minimum(), c.min, 1e-9);
        EXPECT_NEAR(z.chart.LeftAxis()->Maximum(), c.max, 1e-9);
        EXPECT_EQ(z.chart.BottomAxis()->Minimum(), 0);
    }
    // a handler may move the proposal or refuse it
    ZoomChart z;
    z.chart.LeftAxis()->SetRange(0, 100);
    // The ends come by reference. The left axis must take 10 to 20 in place of the proposed 3 to
    // 103.
    z.chart.OnAllowScroll = [&](TChartAxis *a, double &mn, double &mx, bool &allow) {
        if (a == z.chart.LeftAxis()) {
            mn = 10;
            mx = 20;
        } else
            allow = false;
    };
    z.chart.MouseWheeled({}, -120, TPoint(100, 100));
    EXPECT_EQ(z.chart.LeftAxis()->Minimum(), 10);
    EXPECT_EQ(z.chart.LeftAxis()->Maximum(), 20);
}

TEST(ZoomSettings, CopyTakesAllButMinimumPixelsAndUpLeftZooms)
{
    TTeeZoom a, b;
    a.SetAnimated(true);
    a.SetAnimatedSteps(3);
    a.SetDirection(TeeZoom::tzdVertical);
    // The value differs from the default of 16, so the check below can tell a copied setting from
    // an untouched one.
    a.SetMinimumPixels(30);
    a.SetUpLeftZooms(true);
    a.Pen()->SetColor(clRed);
    b.Assign(&a);
    EXPECT_TRUE(b.Animated());
    EXPECT_EQ(b.AnimatedSteps(), 3);
    EXPECT_EQ(b.Direction(), TeeZoom::tzdVertical);
    EXPECT_EQ(b.Pen()->Color(), clRed);
    EXPECT_EQ(b.MinimumPixels(), 16);
    EXPECT_FALSE(b.UpLeftZooms());
    // Fresh settings have the white pen and clear brush that the test of the drawn rectangle
    // expects.
    EXPECT_EQ(TTeeZoom().Pen()->Color(), clWhite);
    EXPECT_EQ(TTeeZoom().Brush()->Style(), Graphics::bsClear);
}

// An animated zoom shows AnimatedSteps - 1 frames, each moving both ends of every
// zoomed axis a third of the way on: after k frames an end stands at
// target + (start - target) * (2/3)^k; the last step lands on the target.
TEST(Zoom, AnimatedZoomMovesAThirdOfTheWayEachFrame)
{
    // Overrides the frame hook to note the axis ends at each step.
    struct FrameChart : TChart {
        FrameChart() : TChart(nullptr) {}
        std::vector<std::array<double, 4>> frames;
        void ShowZoomFrame() override
        {
            // The checks below rely on this order: bottom minimum and maximum, then left minimum
            // and maximum.
            frames.push_back({BottomAxis()->Minimum(), BottomAxis()->Maximum(), LeftAxis()->Minimum(),
                              LeftAxis()->Maximum()});
        }
    };
    FrameChart chart;
    Prepare(chart, 400, 300);
    chart.Legend()->SetVisible(false);
    auto *s = chart.AddSeriesOfClass<TLineSeries>();
    s->AddPointXY(0, 0);
    s->AddPointXY(100, 100);
    TRecordingCanvas canvas;
    DrawOn(chart, canvas);
    chart.Zoom()->SetAnimated(true);
    chart.Zoom()->SetAnimatedSteps(5);
    const double b0 = chart.BottomAxis()->Minimum(), b1 = chart.BottomAxis()->Maximum();
    const double l0 = chart.LeftAxis()->Minimum(), l1 = chart.LeftAxis()->Maximum();
    TZoomAxisValues v{};
    v.Bottom[0] = 20;
    v.Bottom[1] = 50;
    // Opposite axes get equal targets, and the checks read the bottom and left ones.
    v.Top[0] = 20;
    v.Top[1] = 50;
    v.Left[0] = 30;
    v.Left[1] = 90;
    v.Right[0] = 30;
    v.Right[1] = 90;
    chart.ZoomValues(v);
    // Five steps give four frames. The test must stop here on another count, since the loop
    // indexes four entries.
    ASSERT_EQ(chart.frames.size(), 4u);
    for (int k = 1; k <= 4; ++k) {
        // With a start of 0 and a target of 20, the first frame stands at 6.67 and the second at
        // 11.11.
        const double f = std::pow(2.0 / 3.0, k);
        const auto &fr = chart.frames[k - 1];
        EXPECT_NEAR(fr[0], 20 + (b0 - 20) * f, 1e-9) << k;
        EXPECT_NEAR(fr[1], 50 + (b1 - 50) * f, 1e-9) << k;
        EXPECT_NEAR(fr[2], 30 + (l0 - 30) * f, 1e-9) << k;
        EXPECT_NEAR(fr[3], 90 + (l1 - 90) * f, 1e-9) << k;
    }
    // After four frames 16/81 of the way is still left, about 4 of 20, so the final step has to
    // set the target itself.
    EXPECT_DOUBLE_EQ(chart.BottomAxis()->Minimum(), 20);
    EXPECT_DOUBLE_EQ(chart.BottomAxis()->Maximum(), 50);
    EXPECT_DOUBLE_EQ(chart.LeftAxis()->Minimum(), 30);
    EXPECT_DOUBLE_EQ(chart.LeftAxis()->Maximum(), 90);
    EXPECT_TRUE(chart.Zoomed);

    // not animated: no frames at all
    chart.frames.clear();
    // The undo restores the old scales first, so that the second zoom has a distance to cover that
    // could have produced frames.
    chart.UndoZoom();
    chart.Zoom()->SetAnimated(false);
    chart.ZoomValues(v);
    EXPECT_TRUE(chart.frames.empty());
    EXPECT_DOUBLE_EQ(chart.BottomAxis()->Maximum(), 50);
}
