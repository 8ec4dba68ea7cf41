// The Fibonacci tool: its levels, arcs and fans at computed pixels, the trends that have
// no slope or no length, and its storage.
#include "chart/tools/tests/ToolsTestKit.h"

#include "chart/tools/TeeFibonacci.h"

#include <gtest/gtest.h>

#include <cmath>

using ToolsTestKit::Rgb;
using ToolsTestKit::ShownChart;

namespace {

// Axes fixed to 0..10 both ways, the series switched off so only the tool draws, and the
// levels' labels off; the 38.2, 50 and 61.8 levels get green, blue and fuchsia pens.
struct FiboChart : ShownChart {
    TFibonacciTool *tool = nullptr;
    FiboChart()
    {
        // With both ranges fixed, XPixel and YPixel follow from the values a test chooses,
        // whatever the series holds.
        ToolsTestKit::SetAxisRange(chart->BottomAxis(), 0, 10);
        ToolsTestKit::SetAxisRange(chart->LeftAxis(), 0, 10);
        series->SetActive(false);
        tool = Add<TFibonacciTool>("Fibo");
        tool->SetShowLabels(false);
        // None of these is the trend pen's red, so the colour of a pixel tells which level or line
        // drew it.
        const TColor colours[] = {clGreen, clBlue, clFuchsia};
        for (int i = 0; i < 3; ++i)
            tool->Levels()->Level(i)->Pen()->SetColor(colours[i]);
    }
    // Places the trend in axis values and then settles the chart, so pixels can be read straight
    // after the call. Tool settings made before it are part of the same picture; a setting changed
    // afterwards needs its own Settle.
    void Trend(double x0, double y0, double x1, double y1)
    {
        tool->SetStartX(x0);
        tool->SetStartY(y0);
        tool->SetEndX(x1);
        tool->SetEndY(y1);
        Settle();
    }
    // Whether the colour is within one pixel of (x, y): arcs round to the nearest pixel.
    bool Near(int x, int y, TColor c) const
    {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (Pixel(x + dx, y + dy) == Rgb(c))
                    return true;
        return false;
    }
    // Counts exact matches over the whole picture, so a result of 0 means that no pixel anywhere
    // has the pure colour. Blended shades are not counted.
    int Count(TColor c) const
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == Rgb(c);
        return n;
    }
};

} // namespace

TEST(FibonacciTool, StartsWithThreeLevelsAndARedTrend)
{
    FiboChart t;
    TFibonacciTool fresh(nullptr);
    ASSERT_EQ(fresh.Levels()->Count(), 3);
    EXPECT_DOUBLE_EQ(fresh.Levels()->Level(0)->Value(), 38.2);
    EXPECT_DOUBLE_EQ(fresh.Levels()->Level(1)->Value(), 50);
    EXPECT_DOUBLE_EQ(fresh.Levels()->Level(2)->Value(), 61.8);
    EXPECT_EQ(fresh.TrendPen()->Color(), clRed);
    EXPECT_EQ(fresh.DrawStyle(), TeeFibonacci::fsArc);
    EXPECT_EQ(fresh.LabelsAngle(), 90);
    EXPECT_TRUE(fresh.ShowLabels());
    // This tool has no chart and has drawn nothing; (-1, -1) stands for having no centre.
    EXPECT_EQ(fresh.Centre(), TPoint(-1, -1));
    // The list is emptied first so that the three levels counted below can only come from
    // ResetLevels.
    fresh.Levels()->Clear();
    fresh.ResetLevels();
    EXPECT_EQ(fresh.Levels()->Count(), 3);
}

TEST(FibonacciTool, ArcsAreShareOfTheTrendLengthAroundItsEnd)
{
    FiboChart t;
    t.Trend(4, 2, 6, 4); // about 100 pixels long
    const TPoint s(t.XPixel(4), t.YPixel(2)), e(t.XPixel(6), t.YPixel(4));
    // The length is measured in pixels, not axis units, because the two axes can have different
    // scales. A length of 100 gives radii of 50 for the 50 level and 38 for the 38.2 level.
    const double length = std::hypot(double(e.X - s.X), double(e.Y - s.Y));
    const int r50 = int(std::lround(length * 0.5)), r38 = int(std::lround(length * 0.382));
    EXPECT_EQ(t.tool->ArcRadius(50), r50);
    EXPECT_EQ(t.tool->Centre(), e);
    // A rising trend: the upper half circles, their tops straight above the end.
    EXPECT_TRUE(t.Near(e.X, e.Y - r50, clBlue));
    EXPECT_TRUE(t.Near(e.X, e.Y - r38, clGreen));
    // The left tip of the half circle lies level with the centre. The next check, one radius below
    // the centre, shows that the lower half is left out.
    EXPECT_TRUE(t.Near(e.X - r50, e.Y, clBlue));
    EXPECT_FALSE(t.Near(e.X, e.Y + r50, clBlue));
    EXPECT_TRUE(t.Near((s.X + e.X) / 2, (s.Y + e.Y) / 2, clRed));
}

// The direction comes from the values: the end, 4, is below the start, 8. Pixel rows grow
// downwards, so the arc's lowest point is at e.Y + r.
TEST(FibonacciTool, AFallingTrendGetsTheLowerHalfCircles)
{
    FiboChart t;
    t.Trend(2, 8, 5, 4);
    const TPoint e(t.XPixel(5), t.YPixel(4));
    const int r = t.tool->ArcRadius(50);
    EXPECT_TRUE(t.Near(e.X, e.Y + r, clBlue));
    EXPECT_FALSE(t.Near(e.X, e.Y - r, clBlue));
}

TEST(FibonacciTool, FansRunFromTheStartToTheSeriesLastX)
{
    FiboChart t;
    t.tool->SetDrawStyle(TeeFibonacci::fsFan);
    t.tool->SetSeries(t.series); // its last X is 4
    // The two extremes of the fan: a level takes its percentage off the trend's slope, so 100
    // flattens the line and 0 leaves it on the trend. These are set before Trend, which draws the
    // picture.
    t.tool->Levels()->Level(1)->SetValue(100);
    t.tool->Levels()->Level(0)->SetValue(0);
    t.Trend(1, 2, 2, 4);
    // Level 0 keeps the trend's slope 2 up to x = 4: y = 2 + 3·2 = 8.
    EXPECT_EQ(t.tool->FanEnd(0), TPoint(t.XPixel(4), t.YPixel(8)));
    // Level 100 has no slope: a horizontal line at the start's height.
    EXPECT_EQ(t.tool->FanEnd(100), TPoint(t.XPixel(4), t.YPixel(2)));
    // One step short of the fan's end, at x = 3, the blue line is still at y = 2, while the green
    // one has reached 2 + 2·2 = 6.
    EXPECT_EQ(t.Pixel(t.XPixel(3), t.YPixel(2)), Rgb(clBlue));
    EXPECT_EQ(t.Pixel(t.XPixel(3), t.YPixel(6)), Rgb(clGreen));
    // Fans open from the trend's start, so Centre is the start here, where arcs report the end.
    EXPECT_EQ(t.tool->Centre(), TPoint(t.XPixel(1), t.YPixel(2)));
}

TEST(FibonacciTool, WithoutSeriesPointsTheFanEndsAtTheTrendEnd)
{
    FiboChart t;
    // The series stays attached but has no last X to offer, so this covers an empty series rather
    // than a missing one.
    t.series->ClearPoints();
    t.tool->SetSeries(t.series);
    t.tool->SetDrawStyle(TeeFibonacci::fsFan);
    t.Trend(1, 2, 5, 6);
    // y = 2 + 4·(0.5·1) = 4 at the trend's own end x = 5.
    EXPECT_EQ(t.tool->FanEnd(50), TPoint(t.XPixel(5), t.YPixel(4)));
}

TEST(FibonacciTool, AVerticalTrendDrawsNoFansButItsArcs)
{
    FiboChart t;
    t.tool->SetDrawStyle(TeeFibonacci::fsFan);
    t.Trend(3, 2, 3, 5);
    // Start and end share x = 3, so the slope would need a division by zero. FanEnd returns an
    // empty optional instead, and only the trend line is drawn.
    EXPECT_FALSE(t.tool->FanEnd(50).has_value());
    EXPECT_EQ(t.Pixel(t.XPixel(3), t.YPixel(4)), Rgb(clRed));
    EXPECT_EQ(t.Count(clBlue) + t.Count(clGreen) + t.Count(clFuchsia), 0);
    t.tool->SetDrawStyle(TeeFibonacci::fsArc);
    // The style changed after Trend had already settled the chart, so the arcs need another
    // drawing before pixels are read.
    t.Settle();
    const TPoint e(t.XPixel(3), t.YPixel(5));
    // With no horizontal part, the length is just the difference in rows. The start is lower on
    // the screen and has the larger row, which keeps the result positive.
    const int r = int(std::lround((t.YPixel(2) - t.YPixel(5)) * 0.5));
    EXPECT_EQ(t.tool->ArcRadius(50), r);
    EXPECT_TRUE(t.Near(e.X, e.Y - r, clBlue));
}

TEST(FibonacciTool, ATrendOfNoLengthDrawsOnlyItself)
{
    FiboChart t;
    // Both styles must cope with equal start and end points: there is no direction for a fan and
    // no length for a radius, so Centre goes back to (-1, -1) and ArcRadius is 0.
    for (auto style : {TeeFibonacci::fsArc, TeeFibonacci::fsFan}) {
        t.tool->SetDrawStyle(style);
        t.Trend(4, 4, 4, 4);
        EXPECT_EQ(t.tool->Centre(), TPoint(-1, -1));
        EXPECT_EQ(t.Count(clBlue) + t.Count(clGreen) + t.Count(clFuchsia), 0);
        EXPECT_EQ(t.tool->ArcRadius(50), 0);
    }
}

TEST(FibonacciTool, LabelsShowEachLevelValue)
{
    FiboChart t;
    t.tool->SetShowLabels(true);
    // Maroon is used by none of the pens set up here, so its pixels come from the label text. The
    // zero count after switching the labels off confirms that nothing else draws in it.
    t.tool->LabelsFont()->SetColor(clMaroon);
    t.Trend(2, 2, 6, 7);
    EXPECT_GT(t.Count(clMaroon), 0);
    t.tool->SetShowLabels(false);
    t.Settle();
    EXPECT_EQ(t.Count(clMaroon), 0);
}

TEST(FibonacciTool, StoresItsTrendLevelsAndStyle)
{
    FiboChart t;
    t.tool->SetDrawStyle(TeeFibonacci::fsFan);
    t.tool->SetLabelsAngle(45);
    t.tool->Levels()->Level(2)->SetValue(75);
    t.tool->TrendPen()->SetColor(clNavy);
    // Both fractions, 1.5 and 7.25, are exact in binary, so the stored text can be compared digit
    // for digit.
    t.Trend(1.5, 2, 6, 7.25);
    const std::string text = Classes::ComponentToText(t.form.get());
    for (const char *must : {"TFibonacciTool", "DrawStyle = fsFan", "LabelsAngle = 45", "StartX = 1.5",
                             "EndY = 7.25", "Value = 75", "TrendPen.Color", "ShowLabels = False"})
        EXPECT_NE(text.find(must), std::string::npos) << must << "\n" << text;
    ToolsTestKit::ExpectStoredUnchanged(t.form.get(), text);

    // The copy has no chart, and its levels must bring their pens along: the blue of level 1 was
    // set by the fixture, not by default.
    TFibonacciTool copy(nullptr);
    copy.CopyFrom(t.tool);
    EXPECT_EQ(copy.DrawStyle(), TeeFibonacci::fsFan);
    EXPECT_DOUBLE_EQ(copy.EndY(), 7.25);
    EXPECT_DOUBLE_EQ(copy.Levels()->Level(2)->Value(), 75);
    EXPECT_EQ(copy.Levels()->Level(1)->Pen()->Color(), clBlue);
    EXPECT_EQ(copy.TrendPen()->Color(), clNavy);
}

TEST(FibonacciTool, IsInTheToolsGallery)
{
    FiboChart t;
    bool listed = false;
    // The class is looked up by name, so the test does not depend on its position in the list of
    // tool types.
    for (int i = 0; i < Chart::ToolTypesList().Count(); ++i)
        listed = listed || Chart::ToolTypesList().GetToolClass(i).Name() == "TFibonacciTool";
    EXPECT_TRUE(listed);
    EXPECT_EQ(t.tool->DisplayName(), "Fibonacci");
}
