// Bar and pie series: bar rectangles for every way bar series share the space, pie
// angles, grouping, explosion and hit tests, and where marks go, checked against
// pixels computed from the axes and the circle.
#include "chart/engine/tests/ChartTestHelpers.h"
#include "platform/Classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

using namespace charttest;

namespace {

// Draws bar, pie and circled series onto a recording canvas or a bitmap and compares the recorded
// shapes and the series' own geometry with pixels worked out from the axes and the circle.
// BarChart holds the canvas and the chart; PieChart builds on it with a pie, and DiscChart draws
// into a bitmap so that single pixels can be read. Points and options are set first, then Draw
// lays the chart out, and axis positions, circle and angles are read after that. The last test
// writes a chart as text and reads it back instead of drawing it.
constexpr double Pi = std::numbers::pi;

// Chart with its legend hidden, drawn onto a canvas that keeps the calls for the tests to read. X
// and Y turn values into pixels through the chart's own axes, so the expected rectangles follow
// whatever scale the drawing chose; call them after Draw.
struct BarChart {
    TRecordingCanvas canvas;
    TChart chart{nullptr};
    BarChart(int w = 400, int h = 300)
    {
        Prepare(chart, w, h);
        chart.Legend()->SetVisible(false);
    }
    // Adds a series without marks. An empty list leaves the points to the caller, for nulls,
    // labels or given x values.
    template <typename T = TBarSeries>
    T *Add(std::initializer_list<double> values, TColor color, Series::TMultiBar mode = Series::mbSide)
    {
        auto *s = chart.AddSeriesOfClass<T>();
        s->SetSeriesColor(color);
        s->Marks.SetVisible(false);
        s->SetMultiBar(mode);
        for (double v : values)
            s->AddValue(v);
        return s;
    }
    void Draw() { DrawOn(chart, canvas); }
    int Y(double v) { return chart.LeftAxis()->CalcYPixel(v); }
    int X(double v) { return chart.BottomAxis()->CalcXPixel(v); }
    // Rectangles filled with the colour, in drawing order.
    std::vector<TRect> Bars(TColor color) const
    {
        std::vector<TRect> r;
        // The colour is the only tag tying a rectangle to its series, so each series under test
        // needs one of its own.
        for (const auto &rec : canvas.Records())
            if (rec.Op == "Rectangle" && rec.BrushColor == color)
                r.emplace_back(rec.Args[0], rec.Args[1], rec.Args[2], rec.Args[3]);
        return r;
    }
};

} // namespace

TEST(BarSeries, ThreeSideBySideSeriesShareThePointSpace)
{
    BarChart b;
    TBarSeries *s[3];
    for (int k = 0; k < 3; ++k) {
        s[k] = b.Add({}, RGB(10 * k, 0, 0));
        for (int i = 0; i < 10; ++i)
            s[k]->AddPointXY(i, 1 + i);
    }
    b.Draw();
    // a 300-pixel axis: 11 spaces (one for the side margins) of 300 div 11 = 27,
    // bars of round(0.7 x 27) div 3 = 6, shifted by -1.5, -0.5 and 0.5 bar sizes
    b.chart.BottomAxis()->SetSize(0, 300);
    for (int k = 0; k < 3; ++k) {
        // Draw worked the size out for the axis as laid out; it has to be worked out again for the
        // 300 pixels set above.
        s[k]->CalcBarSize();
        EXPECT_EQ(s[k]->LargestCount(), 11);
        EXPECT_EQ(s[k]->NumBars(), 3);
        EXPECT_EQ(s[k]->BarSize(), 6);
        // With bars of 6 the shifts of -1.5, -0.5 and 0.5 sizes are -9, -3 and 3 pixels, so
        // neighbours stand exactly one bar size apart.
        EXPECT_EQ(s[k]->BarPosition(4) - b.X(4), std::vector<int>({-9, -3, 3})[static_cast<std::size_t>(k)]);
    }
}

TEST(BarSeries, EachBarGoesFromTheOriginToItsValue)
{
    BarChart b;
    auto *s = b.Add({3, 5, -2}, clRed);
    b.Draw();
    const int size = s->BarSize();
    ASSERT_GT(size, 0);
    EXPECT_EQ(size % 2, 0);
    std::vector<TRect> expected;
    for (int i = 0; i < 3; ++i) {
        const int left = b.X(i) - size / 2;
        // drawn from the smaller end
        const int v = b.Y(s->YValueAt(i)), o = b.Y(0);
        // For -2 the value lies below the origin on the screen, so Y(0) is the top. The extra
        // pixel on the right belongs to the rectangle's outline, whose right edge is exclusive.
        expected.emplace_back(left, std::min(v, o), left + size + 1, std::max(v, o));
    }
    EXPECT_EQ(b.Bars(clRed), expected);
}

TEST(BarSeries, StackedBarsStackNegativesDownwardsApartFromPositives)
{
    BarChart b;
    b.Add({2, -1}, clRed, Series::mbStacked);
    auto *top = b.Add({3, -2}, clBlue, Series::mbStacked);
    b.Draw();
    const auto blue = b.Bars(clBlue);
    ASSERT_EQ(blue.size(), 2u);
    // Blue 3 starts where red 2 ends and reaches 5; in the second column blue -2 starts at red's
    // -1 and reaches -3.
    EXPECT_EQ(blue[0].Top, b.Y(5));
    EXPECT_EQ(blue[0].Bottom, b.Y(2));
    EXPECT_EQ(blue[1].Top, b.Y(-1));
    EXPECT_EQ(blue[1].Bottom, b.Y(-3));
    EXPECT_EQ(top->LargestY(), 5);
    EXPECT_EQ(top->SmallestY(), -3);
    // stacked bars stand in one column
    EXPECT_EQ(b.Bars(clRed)[0].Left, blue[0].Left);
}

TEST(BarSeries, HundredPercentStacksReachAHundredAndAZeroColumnStaysFlat)
{
    BarChart b;
    // Shares are taken of the sum of absolute values: column 2 has |-1| + |1| = 2, so each bar
    // gets 50 % on its own side of the origin.
    auto *low = b.Add({1, 0, -1}, clRed, Series::mbStacked100);
    auto *high = b.Add({3, 0, 1}, clBlue, Series::mbStacked100);
    b.Draw();
    EXPECT_EQ(high->LargestY(), 100);
    EXPECT_EQ(low->SmallestY(), -50);
    // column 0: 25 % and 75 % on top; column 2: -50 % below and 50 % above the origin
    EXPECT_EQ(low->BarValuePixel(0), b.Y(25));
    EXPECT_EQ(high->BarOriginPixel(0), b.Y(25));
    EXPECT_EQ(high->BarValuePixel(0), b.Y(100));
    EXPECT_EQ(low->BarValuePixel(2), b.Y(-50));
    EXPECT_EQ(high->BarOriginPixel(2), b.Y(0));
    EXPECT_EQ(high->BarValuePixel(2), b.Y(50));
    // the zero column has nothing to share out: both ends at the origin
    EXPECT_EQ(high->BarValuePixel(1), b.Y(0));
    EXPECT_EQ(high->BarOriginPixel(1), b.Y(0));
}

TEST(BarSeries, SelfStackedPointsPileUpInOneColumn)
{
    BarChart b;
    auto *s = b.Add({2, 3, 4}, clRed, Series::mbSelfStack);
    b.Draw();
    // 2 + 3 + 4 = 9; the last point stands on the 5 of the two before it.
    EXPECT_EQ(s->LargestY(), 9);
    EXPECT_EQ(s->SmallestX(), 0);
    EXPECT_EQ(s->BarOriginPixel(2), b.Y(5));
    EXPECT_EQ(s->BarValuePixel(2), b.Y(9));
    EXPECT_EQ(s->BarPosition(0), s->BarPosition(2));
}

TEST(BarSeries, SideAllPutsTheSeriesOneAfterTheOther)
{
    BarChart b;
    b.Add({1, 2}, clRed, Series::mbSideAll);
    auto *second = b.Add({3, 4}, clBlue, Series::mbSideAll);
    b.Draw();
    // The first series fills places 0 and 1, the second 2 and 3, so its point 0 stands at X(2).
    EXPECT_EQ(second->LargestX(), 3);
    EXPECT_EQ(second->BarPosition(0), b.X(2) - second->BarSize() / 2);
}

TEST(BarSeries, NullPointLeavesAGapAndZeroHeightIsALine)
{
    BarChart b;
    auto *s = b.Add({}, clRed);
    s->AddValue(2);
    s->AddNullValue(3);
    s->AddValue(0);
    b.Draw();
    EXPECT_EQ(b.Bars(clRed).size(), 1u);
    const auto lines = OpsWithPen(b.canvas, "LineTo", clRed);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Args[1], b.Y(0));
}

TEST(BarSeries, FullWidthBarsTouchTheirNeighbours)
{
    BarChart b;
    auto *s = b.Add({1, 2, 3}, clRed);
    s->SetBarWidthPercent(100);
    b.Draw();
    const auto bars = b.Bars(clRed);
    ASSERT_EQ(bars.size(), 3u);
    // a rectangle's outline ends a pixel before its right edge: the shared column
    EXPECT_EQ(bars[0].Right, bars[1].Left + 1);
    EXPECT_EQ(bars[1].Right, bars[2].Left + 1);
}

TEST(BarSeries, HorizontalBarsGoRightFromTheOrigin)
{
    BarChart b;
    auto *s = b.Add<THorizBarSeries>({4, 2}, clRed);
    b.Draw();
    const int size = s->BarSize();
    std::vector<TRect> expected;
    for (int i = 0; i < 2; ++i) {
        // The index runs along the left axis and the value along the bottom one. The height is
        // size - 1, where an upright bar is size + 1 wide, so the two formulas can't be shared.
        const int top = b.Y(i) - size / 2;
        expected.emplace_back(b.X(0), top, b.X(s->XValueAt(i)), top + size - 1);
    }
    EXPECT_EQ(b.Bars(clRed), expected);
    // Bar 0 reaches to 4 and covers 1; bar 1 ends at 2, so 3 lies beside it and misses.
    EXPECT_EQ(s->PointIndexAt(b.X(1), b.Y(0)), 0);
    EXPECT_EQ(s->PointIndexAt(b.X(3), b.Y(1)), -1);
}

TEST(BarSeries, PointUnderTheMouse)
{
    BarChart b;
    auto *s = b.Add({3, 5}, clRed);
    b.Draw();
    EXPECT_EQ(s->PointIndexAt(b.X(1), b.Y(4)), 1);
    EXPECT_EQ(s->PointIndexAt(b.X(0), b.Y(4)), -1);
    EXPECT_EQ(s->PointIndexAt(b.X(0), b.Y(2)), 0);
}

TEST(BarSeries, MarksStandAboveTheBarsAndMoveOutOfEachOther)
{
    for (bool avoid : {false, true}) {
        // At 160 pixels wide the three long labels can't stand side by side, and equal values put
        // their boxes at the same height, so they overlap unless moved.
        BarChart b(160, 300);
        auto *s = b.Add({}, clRed);
        s->Marks.SetVisible(true);
        s->SetAutoMarkPosition(avoid);
        for (int i = 0; i < 3; ++i)
            s->AddValue(5, "a long label");
        b.Draw();
        ASSERT_EQ(s->Marks.Positions.Count(), 3);
        const auto &m0 = *s->Marks.Positions.PositionAt(0), &m1 = *s->Marks.Positions.PositionAt(1);
        // bottom of the box at the end of a 20-pixel callout above the bar's centre
        EXPECT_EQ(m0.ArrowFromX, s->BarPosition(0) + s->BarSize() / 2);
        EXPECT_EQ(m0.ArrowFromY, b.Y(5));
        EXPECT_EQ(m0.ArrowToY, b.Y(5) - 20);
        EXPECT_EQ(m0.Top + m0.Height - 1, b.Y(5) - 20);
        // the second box overlaps the first at the same height: it moves below it,
        // clear of its frame and shadow
        EXPECT_EQ(m1.Top, avoid ? m0.Top + m0.Height + 1 + 3 : m0.Top) << avoid;
        EXPECT_EQ(s->MarkIndexAt(m1.Left + m1.Width / 2, m1.Top + 1), 1);
        EXPECT_EQ(s->MarkIndexAt(m1.Left + m1.Width / 2, b.Y(5) + 5), -1);
    }
}

// ---------------------------------------------------------------------------------
// Pies

namespace {

// Reuses the canvas, chart and Draw of BarChart for a pie without marks. Options set on pie before
// Draw take effect.
struct PieChart : BarChart {
    TPieSeries *pie;
    explicit PieChart(std::initializer_list<double> values) : BarChart(300, 300)
    {
        pie = chart.AddSeriesOfClass<TPieSeries>();
        pie->Marks.SetVisible(false);
        for (double v : values)
            pie->AddValue(v);
    }
    // Slice limits in degrees as start and end, counted from the right-hand side of the circle and
    // growing counterclockwise. The tests read them after Draw, which lays the slices out.
    std::vector<std::pair<double, double>> Degrees() const
    {
        std::vector<std::pair<double, double>> r;
        for (const TPieAngle &a : pie->Angles())
            r.emplace_back(a.StartAngle * 180 / Pi, a.EndAngle * 180 / Pi);
        return r;
    }
};

} // namespace

TEST(PieSeries, AnglesShareTheCircleByValue)
{
    PieChart p({10, 30, 60});
    p.Draw();
    const auto d = p.Degrees();
    ASSERT_EQ(d.size(), 3u);
    EXPECT_DOUBLE_EQ(d[0].first, 0);
    EXPECT_NEAR(d[0].second, 36, 1e-9);
    EXPECT_NEAR(d[1].second, 144, 1e-9);
    // the last slice ends exactly at the full angle
    EXPECT_EQ(p.pie->Angles()[2].EndAngle, 2 * Pi);
}

TEST(PieSeries, AllZeroValuesGiveTheFirstSliceTheWholePie)
{
    PieChart p({0, 0, 0});
    p.Draw();
    const auto d = p.Degrees();
    // With a total of 0 there are no shares to take, so slice 0 gets 0 to 360 and the others are
    // empty slices at 360.
    EXPECT_EQ(d[0], std::make_pair(0.0, 360.0));
    EXPECT_EQ(d[1], std::make_pair(360.0, 360.0));
    EXPECT_EQ(d[2], std::make_pair(360.0, 360.0));
}

TEST(PieSeries, SemiPieSpansHalfACircle)
{
    PieChart p({1, 1});
    p.pie->SetAngleSize(180);
    p.Draw();
    EXPECT_EQ(p.pie->Angles()[1].EndAngle, Pi);
}

TEST(PieSeries, SmallSlicesAreGroupedIntoOneOtherSlice)
{
    PieChart p({1, 2, 97});
    // Of a total of 100 the values 1 and 2 are below 5 percent and are grouped; 97 stays. The
    // group becomes an added point, index 3, holding 1 + 2 = 3.
    p.pie->OtherSlice()->SetStyle(Series::poBelowPercent);
    p.pie->OtherSlice()->SetValue(5);
    p.Draw();
    ASSERT_EQ(p.pie->Count(), 4);
    EXPECT_TRUE(p.pie->IsGrouped(0));
    EXPECT_TRUE(p.pie->IsGrouped(1));
    EXPECT_EQ(p.pie->PointLabel(3), "Other");
    EXPECT_EQ(p.pie->YValueAt(3), 3);
    const auto d = p.Degrees();
    // Grouped points stay in the series with empty slices, so point indices keep their meaning.
    EXPECT_EQ(d[0].first, d[0].second);
    EXPECT_EQ(d[1].first, d[1].second);
    EXPECT_NEAR(d[2].second - d[2].first, 97 * 3.6, 1e-9);
    EXPECT_NEAR(d[3].second - d[3].first, 3 * 3.6, 1e-9);
    EXPECT_EQ(p.pie->LegendItemCount(), 2);
    // The legend leaves the grouped points out, so its rows no longer match point indices: row 1
    // is point 3.
    EXPECT_EQ(p.pie->LegendToValueIndex(1), 3);
    // drawing again keeps one "Other" point
    p.Draw();
    EXPECT_EQ(p.pie->Count(), 4);
}

TEST(PieSeries, TwoDimensionalSlicesAreDrawnInTheCircle)
{
    PieChart p({1, 3});
    p.Draw();
    const TRect r = p.pie->CircleRect();
    const TPoint top = p.pie->PointOnCircle(Pi / 2, p.pie->XRadius(), p.pie->YRadius());
    const TPoint right = p.pie->PointOnCircle(0, p.pie->XRadius(), p.pie->YRadius());
    std::vector<std::string> pies;
    for (const auto &rec : p.canvas.Records())
        if (rec.Op == "Pie")
            pies.push_back(rec.Call());
    const auto call = [&](TPoint a, TPoint b) {
        return "Pie(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
               std::to_string(r.Bottom) + "," + std::to_string(a.X) + "," + std::to_string(a.Y) + "," +
               std::to_string(b.X) + "," + std::to_string(b.Y) + ")";
    };
    // A value of 1 in 4 is a quarter, so slice 0 runs from the right-hand point to the top and
    // slice 1 from the top round to the right.
    EXPECT_EQ(pies, (std::vector<std::string>{call(right, top), call(top, right)}));
    // Angles grow upwards while pixels grow downwards, so a quarter turn lies at the centre minus
    // the radius.
    EXPECT_EQ(top, TPoint(p.pie->CircleXCenter(), p.pie->CircleYCenter() - p.pie->YRadius()));
}

TEST(PieSeries, SliceUnderAPoint)
{
    PieChart p({1, 1});
    p.Draw();
    const int cx = p.pie->CircleXCenter(), cy = p.pie->CircleYCenter(), ry = p.pie->YRadius();
    EXPECT_EQ(p.pie->SliceIndexAt(cx + 3, cy - ry / 2), 0);
    EXPECT_EQ(p.pie->SliceIndexAt(cx - 3, cy + ry / 2), 1);
    EXPECT_EQ(p.pie->SliceIndexAt(cx, cy - ry - 5), -1);
    EXPECT_EQ(p.pie->PointIndexAt(cx + 3, cy + ry / 2), 1);
}

TEST(PieSeries, ExplodedSliceMovesOutAndThePieShrinks)
{
    PieChart plain({1, 1, 2});
    plain.Draw();
    PieChart p({1, 1, 2});
    p.pie->SetExplodeBiggest(30);
    p.Draw();
    EXPECT_EQ(p.pie->ExplodedSlice().Value(2), 30);
    const TPoint o = p.pie->ExplodeOffset(2);
    // the biggest slice spans 180..360 degrees: it moves straight down
    EXPECT_EQ(o.X, 0);
    const double mid = p.pie->Angles()[2].MidAngle;
    // The slice's middle is 270 degrees, whose sine is -1, so for a radius of 100 the offset is
    // -30: offsets count upwards and a negative one moves the slice down.
    EXPECT_EQ(o.Y, TeCanvas::Round(std::sin(mid) * p.pie->YRadius() * 0.3));
    // the circle shrinks by half the offset the slice had on the full radius
    const int r0 = plain.pie->YRadius();
    // r0 is the radius of an equal pie without explosion: with 100 the offset is 30 and the
    // shrunken radius 100 - 15 = 85. The offset checked above is then taken from the smaller
    // radius.
    EXPECT_EQ(p.pie->YRadius(), r0 - std::abs(TeCanvas::Round(std::sin(mid) * r0 * 0.3)) / 2);
    EXPECT_EQ(p.pie->ExplodeOffset(0), TPoint(0, 0));
    // the hit test follows the moved slice
    const int cx = p.pie->CircleXCenter(), cy = p.pie->CircleYCenter();
    EXPECT_EQ(p.pie->SliceIndexAt(cx, cy - o.Y + p.pie->YRadius() / 2), 2);
}

TEST(PieSeries, TwoPiesShareThePlotInOneColumn)
{
    PieChart p({1, 2});
    auto *second = p.chart.AddSeriesOfClass<TPieSeries>();
    second->Marks.SetVisible(false);
    second->AddValue(3);
    p.Draw();
    const TRect plot = p.chart.ChartRect;
    const int half = (plot.Top + plot.Bottom) / 2;
    EXPECT_LT(p.pie->CircleYCenter(), half);
    EXPECT_GT(second->CircleYCenter(), half);
    EXPECT_EQ(p.pie->CircleXCenter(), second->CircleXCenter());
}

TEST(PieSeries, MarksSitOutsideTheCircleAtTheSliceMiddle)
{
    PieChart p({1, 1});
    p.pie->Marks.SetVisible(true);
    p.Draw();
    ASSERT_EQ(p.pie->Marks.Positions.Count(), 2);
    const auto &m = *p.pie->Marks.Positions.PositionAt(0);
    const TPoint end = p.pie->PointOnCircle(Pi / 2, p.pie->XRadius() + 8, p.pie->YRadius() + 8);
    EXPECT_EQ(TPoint(m.ArrowToX, m.ArrowToY), end);
    // above the centre: the box stands on the arrow's end; left of it: it ends there
    EXPECT_EQ(m.Top + m.Height, end.Y);
    EXPECT_EQ(m.Left + m.Width, end.X);
}

TEST(BarSeries, StacksAreDrawnFromTheOriginOutwards)
{
    BarChart b;
    auto *s0 = b.Add({-1}, RGB(200, 0, 0), Series::mbStacked);
    b.Add({2}, RGB(0, 200, 0), Series::mbStacked);
    b.Add({-3}, RGB(0, 0, 200), Series::mbStacked);
    // below the origin the nearest bar goes last, so that the one farther out is covered by it
    EXPECT_EQ(s0->SeriesDrawOrder(0, 3, 0), (std::vector<int>{2, 0, 1}));
    s0->SetMultiBar(Series::mbSide);
    EXPECT_EQ(s0->SeriesDrawOrder(0, 3, 0), (std::vector<int>{0, 1, 2}));
    s0->SetMultiBar(Series::mbStacked);

    // in 3D the stacked series share one depth row and are drawn point by point in that order
    b.chart.SetView3D(true);
    b.Draw();
    std::vector<TColor> order;
    for (const auto &rec : b.canvas.Records()) {
        const TColor c = rec.BrushColor;
        if ((c == RGB(200, 0, 0) || c == RGB(0, 200, 0) || c == RGB(0, 0, 200)) &&
            std::find(order.begin(), order.end(), c) == order.end())
            order.push_back(c);
    }
    EXPECT_EQ(order, (std::vector<TColor>{RGB(0, 0, 200), RGB(200, 0, 0), RGB(0, 200, 0)}));
}

TEST(BarSeries, SelfStackedPointsAreDrawnFromTheOriginOutwards)
{
    BarChart b;
    auto *s = b.Add({1, -2, 3, -4}, clRed, Series::mbSelfStack);
    b.Draw();
    // Point 3 lies farthest below the origin, from -2 to -6, and goes first, then point 1; the
    // positives follow from the origin up, 1 and then 3.
    EXPECT_EQ(s->PointDrawOrder(0, 3), (std::vector<int>{3, 1, 0, 2}));
    b.chart.LeftAxis()->SetInverted(true);
    b.Draw();
    // Turning the axis over swaps the two groups but keeps the order inside each: 0, 2 and then 3,
    // 1.
    EXPECT_EQ(s->PointDrawOrder(0, 3), (std::vector<int>{0, 2, 3, 1}));
}

namespace {

// One callout shape: the leg length in pixels, 0 for none, and whether the callout ends at the
// box's middle height. name becomes part of the test's name.
struct LegCase {
    const char *name;
    int leg;
    bool vertCenter;
};

class PieMarkLegs : public ::testing::TestWithParam<LegCase> {};

} // namespace

// Slice 0 of values 1 and 3 has its middle at 45 degrees: right of and above the centre.
TEST_P(PieMarkLegs, TheLegEndsTheCalloutAtTheBox)
{
    const LegCase k = GetParam();
    PieChart p({1, 3});
    p.pie->Marks.SetVisible(true);
    p.pie->PieMarks()->SetLegSize(k.leg);
    p.pie->PieMarks()->SetVertCenter(k.vertCenter);
    p.Draw();
    const auto &m = *p.pie->Marks.Positions.PositionAt(0);
    const int xr = p.pie->XRadius(), yr = p.pie->YRadius();
    // The callout runs from the rim to 8 pixels beyond it at 45 degrees, which is about 8 x 0.707
    // = 5.7 pixels to the right.
    const TPoint end = p.pie->PointOnCircle(Pi / 4, xr + 8, yr + 8);
    const TPoint start = p.pie->PointOnCircle(Pi / 4, xr, yr);
    ASSERT_EQ(TPoint(m.ArrowFromX, m.ArrowFromY), start);
    // above the centre the box stands on the arrow's end; VertCenter moves the end, not the box
    EXPECT_EQ(m.Top + m.Height, end.Y);
    const int endY = k.vertCenter ? end.Y - m.Height / 2 : end.Y;
    EXPECT_EQ(m.ArrowToY, endY);
    if (k.leg == 0) {
        EXPECT_FALSE(m.HasMid);
        EXPECT_EQ(m.Left, end.X);
        return;
    }
    ASSERT_TRUE(m.HasMid);
    EXPECT_EQ(m.MidPointY, endY);
    // With about 5.7 pixels between start and end, a leg of 3 fits and one of 20 does not. The leg
    // is level: its two ends share endY.
    if (end.X - k.leg >= start.X) {
        EXPECT_EQ(m.MidPointX, end.X - k.leg);
        EXPECT_EQ(m.ArrowToX, end.X);
        EXPECT_EQ(m.Left, end.X);
    } else {
        // the leg would reach back past the arrow's start: it starts there, the box moves out
        EXPECT_EQ(m.MidPointX, start.X);
        EXPECT_EQ(m.ArrowToX, end.X + k.leg);
        EXPECT_EQ(m.Left, end.X + k.leg);
    }
    // the callout is drawn through the leg point
    bool through = false;
    // Pen position from the last MoveTo or LineTo, so a LineTo can be recognised as the segment
    // from the rim to the leg point.
    TPoint at;
    for (const auto &rec : p.canvas.Records()) {
        if (rec.Op == "MoveTo")
            at = TPoint(rec.Args[0], rec.Args[1]);
        if (rec.Op == "LineTo") {
            if (at == start && TPoint(rec.Args[0], rec.Args[1]) == TPoint(m.MidPointX, m.MidPointY))
                through = true;
            at = TPoint(rec.Args[0], rec.Args[1]);
        }
    }
    EXPECT_TRUE(through);
}

INSTANTIATE_TEST_SUITE_P(PieSeries, PieMarkLegs,
                         ::testing::Values(LegCase{"NoLeg", 0, false}, LegCase{"ShortLeg", 3, false},
                                           LegCase{"LegPastTheStart", 20, false},
                                           LegCase{"VertCentredWithLeg", 3, true},
                                           LegCase{"VertCentred", 0, true}),
                         [](const auto &c) { return std::string(c.param.name); });

namespace {

// A circled series that draws nothing but its circle's background.
class TDiscSeries : public TCircledSeries {
public:
    using TCircledSeries::TCircledSeries;
    void DrawVisiblePoints() override { DrawCircleBackground(); }
};

// Reads one pixel of a bitmap whose rows hold three bytes a pixel, blue first, so the bytes are
// turned round for RGB. p has to lie inside the bitmap.
TColor BitmapPixel(TBitmap &b, TPoint p)
{
    const std::uint8_t *row = b.ScanLine(p.Y) + 3 * p.X;
    return RGB(row[2], row[1], row[0]);
}

// A 400 by 300 chart with a disc whose gradient runs from red to red, so a filled pixel is exactly
// clRed wherever it lies. The shadow is off, or it would colour the white outside the circle.
struct DiscChart {
    TChart chart{nullptr};
    TDiscSeries *disc = new TDiscSeries(nullptr);
    TBitmap bitmap{400, 300};
    DiscChart()
    {
        Prepare(chart, 400, 300);
        chart.Legend()->SetVisible(false);
        chart.SetColor(clWhite);
        chart.AddSeries(disc);
        disc->Marks.SetVisible(false);
        disc->AddValue(1);
        disc->Gradient()->SetVisible(true);
        disc->Gradient()->SetStartColor(clRed);
        disc->Gradient()->SetEndColor(clRed);
        disc->Shadow()->SetBothSizes(0);
    }
    void Draw()
    {
        bitmap.Canvas().Brush().SetColor(clWhite);
        bitmap.Canvas().FillRect(TRect(0, 0, 400, 300));
        chart.SetBufferedDisplay(false);
        chart.DrawUnbuffered(&bitmap.Canvas(), TRect(0, 0, 400, 300));
    }
};

} // namespace

TEST(CircledSeries, GradientFillsTheCircleAndNothingOutsideIt)
{
    DiscChart d;
    d.Draw();
    const TRect r = d.disc->CircleRect();
    const TPoint c(d.disc->CircleXCenter(), d.disc->CircleYCenter());
    EXPECT_EQ(BitmapPixel(d.bitmap, c), clRed);
    // just inside the ellipse on each axis, and at the rectangle's corners, which lie outside it
    EXPECT_EQ(BitmapPixel(d.bitmap, TPoint(c.X, r.Top + 2)), clRed);
    EXPECT_EQ(BitmapPixel(d.bitmap, TPoint(r.Left + 2, c.Y)), clRed);
    // Three pixels in from a corner of the bounding rectangle is still outside the ellipse; a
    // gradient filling the whole rectangle would turn it red.
    EXPECT_EQ(BitmapPixel(d.bitmap, TPoint(r.Left + 3, r.Top + 3)), clWhite);
    EXPECT_EQ(BitmapPixel(d.bitmap, TPoint(r.Right - 3, r.Bottom - 3)), clWhite);
}

TEST(CircledSeries, ATiltedThreeDimensionalViewGetsNoBackground)
{
    DiscChart d;
    d.chart.SetView3D(true);
    d.chart.View3DOptions()->SetOrthogonal(false);
    d.Draw();
    EXPECT_EQ(BitmapPixel(d.bitmap, TPoint(d.disc->CircleXCenter(), d.disc->CircleYCenter())), clWhite);
}

TEST(CircledSeries, ShadowLiesBelowAndRightOfTheCircle)
{
    DiscChart d;
    d.disc->Gradient()->SetVisible(false);
    d.disc->Shadow()->SetBothSizes(6);
    d.disc->Shadow()->SetColor(clBlue);
    d.disc->Shadow()->SetTransparency(0);
    // Leaves room around the plot so that the shadow below it fits into the bitmap.
    for (int i = 0; i < 4; ++i)
        d.chart.SetMarginValue(i, 20);
    d.Draw();
    const int cx = d.disc->CircleXCenter(), bottom = d.disc->CircleRect().Bottom;
    // the shadow shows below the ellipse's lowest point, in blue
    const TColor below = BitmapPixel(d.bitmap, TPoint(cx + 6, bottom + 3));
    EXPECT_NE(below, clWhite);
    // The low two bytes of a colour are red and green; 0 there means pure blue, and with
    // transparency 0 nothing is mixed in.
    EXPECT_EQ(below & 0x00FFFF, 0);
    EXPECT_EQ(BitmapPixel(d.bitmap, TPoint(cx, d.disc->CircleRect().Top - 2)), clWhite);
}

struct AspectCase {
    const char *name;
    TRect in;
    int xRadius, yRadius;
    TRect out;
};

class FitToScreenAspect : public ::testing::TestWithParam<AspectCase> {};

TEST_P(FitToScreenAspect, SquarePixelsGiveASquareAroundTheSameCentre)
{
    const AspectCase &k = GetParam();
    TRecordingCanvas canvas;
    TChart chart(nullptr);
    chart.Canvas().AttachCanvas(&canvas);
    TRect r = k.in;
    Series::FitRectToScreenAspect(chart.Canvas(), k.xRadius, r, k.yRadius);
    EXPECT_EQ(r, k.out);
}

// wide: 200 by 100 becomes 100 by 100 around x = 100, so 50 to 150. tall: 40 by 100 becomes 40 by
// 40 around y = 50, so 30 to 70. The shorter side is kept.
INSTANTIATE_TEST_SUITE_P(Rects, FitToScreenAspect,
                         ::testing::Values(AspectCase{"wide", TRect(0, 0, 200, 100), 100, 50, TRect(50, 0, 150, 100)},
                                           AspectCase{"tall", TRect(10, 0, 50, 100), 20, 50, TRect(10, 30, 50, 70)},
                                           AspectCase{"square", TRect(0, 0, 60, 60), 30, 30, TRect(0, 0, 60, 60)}),
                         [](const ::testing::TestParamInfo<AspectCase> &p) { return std::string(p.param.name); });

TEST(PieSeries, CircledPieIsRoundAroundThePlotCentre)
{
    PieChart p({1, 2});
    p.chart.SetBounds(0, 0, 400, 300);
    p.pie->SetCircled(true);
    p.Draw();
    const TRect plot = p.chart.ChartRect;
    EXPECT_EQ(p.pie->XRadius(), p.pie->YRadius());
    EXPECT_EQ(p.pie->CircleRect().Right - p.pie->CircleRect().Left, 2 * p.pie->XRadius());
    EXPECT_NEAR(p.pie->CircleXCenter(), (plot.Left + plot.Right) / 2, 1);
    // The height is the shorter side and sets the radius.
    EXPECT_EQ(p.pie->YRadius(), (plot.Bottom - plot.Top) / 2);
}

TEST(PieSeries, TheGradientsStartColourIsReadBackAsStoredWhateverTheBrightness)
{
    // Reading text creates components by class name, so both classes must be registered; the check
    // avoids a second registration if another test has done it.
    if (!Classes::GetClass("TChart"))
        Classes::RegisterClass<TChart>();
    if (!Classes::GetClass("TPieSeries"))
        Classes::RegisterClass<TPieSeries>();
    for (const int bright : {0, 40, -40}) {
        SCOPED_TRACE(bright);
        TChart chart(nullptr);
        auto *s = new TPieSeries(&chart);
        s->SetName("Pie1");
        s->SetParentChart(&chart);
        s->Gradient()->SetVisible(true);
        // Set before the start colour, since setting the brightness changes that colour, as the
        // end of the test shows.
        s->SetGradientBright(bright);
        s->Gradient()->SetStartColor(clRed);
        const std::string text = Classes::ComponentToText(&chart);
        TChart back(nullptr);
        Classes::ReadComponentText(text, &back);
        auto *read = dynamic_cast<TPieSeries *>(back.FindComponent("Pie1"));
        ASSERT_NE(read, nullptr) << text;
        EXPECT_EQ(read->Gradient()->StartColor(), clRed) << text;
        EXPECT_EQ(read->GradientBright(), bright);
        // Writing the chart that was read has to give the same text again, so a property lost or
        // altered on the way would show here.
        EXPECT_EQ(Classes::ComponentToText(&back), text);
    }
    // Brought back to 0 by a program (as the editor's slider does), the start is white again.
    TChart chart(nullptr);
    auto *s = chart.AddSeriesOfClass<TPieSeries>();
    s->SetGradientBright(40);
    s->Gradient()->SetStartColor(clRed);
    s->SetGradientBright(0);
    EXPECT_EQ(s->Gradient()->StartColor(), clWhite);
}
