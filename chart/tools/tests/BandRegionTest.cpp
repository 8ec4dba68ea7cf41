// The series band and region tools on a shown chart: the areas they fill at computed
// pixels, when in the drawing they fill them, and the series events they share.
#include "chart/tools/tests/ToolsTestKit.h"

#include "chart/tools/TeeSeriesBandTool.h"
#include "chart/tools/TeeSeriesRegion.h"
#include "platform/rtl/tests/CaseName.h"

#include <gtest/gtest.h>

using ToolsTestKit::Rgb;
using ToolsTestKit::ShownChart;

namespace {


// A chart whose left axis runs from 0 to 12, so that the zero line is the axis' end.
struct BandChart : ShownChart {
    // At x = 2 the line stands at 6, and most band tests sample that column: a value under 6 can
    // lie inside the band, one over 6 cannot.
    BandChart() : ShownChart({{0, 4}, {1, 10}, {2, 6}, {3, 8}, {4, 4}})
    {
        ToolsTestKit::SetAxisRange(chart->LeftAxis(), 0, 12);
        series->SetSeriesColor(clBlue);
        Settle();
    }
    // The second series is flat at 2 over the same x values 0 to 4, so at x = 2 a band between the
    // two covers the values 2 to 6.
    TLineSeries *AddLower()
    {
        auto *s = AddSeries<TLineSeries>("Lower");
        for (int x = 0; x <= 4; ++x)
            s->AddPointXY(x, 2);
        s->SetSeriesColor(clRed);
        Settle();
        return s;
    }
    // A band between the chart's series and a second one.
    TSeriesBandTool *AddBand(TChartSeries *second)
    {
        auto *b = Add<TSeriesBandTool>("Band");
        b->SetSeries(series);
        b->SetSeries2(second);
        return b;
    }
};

TEST(SeriesBandTool, WithoutASecondSeriesFillsDownToTheBoundValue)
{
    BandChart t;
    auto *b = t.Add<TSeriesBandTool>("Band");
    b->SetSeries(t.series);
    b->Brush.SetColor(clYellow);
    t.Settle();
    const int x = t.XPixel(2);
    // At x = 2 the band runs from the line's 6 down to the default bound, so 3 and 0.5 are both
    // covered.
    EXPECT_EQ(t.Pixel(x, t.YPixel(3)), Rgb(clYellow));
    EXPECT_EQ(t.Pixel(x, t.YPixel(0.5)), Rgb(clYellow));
    EXPECT_NE(t.Pixel(x, t.YPixel(7)), Rgb(clYellow)); // above the line
    b->SetBoundValue(2);
    // With the bound at 2 the band covers 2 to 6 in this column: 1 drops out and 3 stays. The
    // column x stays valid because no axis changes.
    t.Settle();
    EXPECT_NE(t.Pixel(x, t.YPixel(1)), Rgb(clYellow)); // below the bound
    EXPECT_EQ(t.Pixel(x, t.YPixel(3)), Rgb(clYellow));
}

TEST(SeriesBandTool, TwoSeriesBoundTheBandAndTheLinesStayOnTop)
{
    BandChart t;
    TLineSeries *lower = t.AddLower();
    TSeriesBandTool *b = t.AddBand(lower);
    b->Brush.SetColor(clYellow);
    // Cleared after the setup, so that the count covers only the drawing done by the next Settle.
    b->DrawCount = 0;
    t.Settle();
    EXPECT_EQ(b->DrawCount, 1); // once per drawing
    const int x = t.XPixel(2);
    EXPECT_EQ(t.Pixel(x, t.YPixel(4)), Rgb(clYellow));
    EXPECT_NE(t.Pixel(x, t.YPixel(1)), Rgb(clYellow)); // below the lower series
    EXPECT_EQ(t.Pixel(x, t.YPixel(6)), Rgb(clBlue));   // drawn behind: the line shows
    b->SetDrawBehindSeries(false);
    b->DrawCount = 0;
    t.Settle();
    EXPECT_EQ(b->DrawCount, 1);
    // Pixel Y grows downward, so minus one is the pixel just above the value 2, inside the band at
    // its lower edge. It is yellow because the band is now painted after the series.
    EXPECT_EQ(t.Pixel(x, t.YPixel(2) - 1), Rgb(clYellow));
    EXPECT_EQ(t.Pixel(x, t.YPixel(6)), Rgb(clYellow)); // over the upper line now
}

TEST(SeriesBandTool, HalfTransparencyBlendsTheBandWithTheBackground)
{
    BandChart t;
    // Read before the tool exists, at a spot under the line that the band will later cover, so the
    // same pixel gives both colours of the comparison.
    const QRgb back = t.Pixel(t.XPixel(2), t.YPixel(3));
    auto *b = t.Add<TSeriesBandTool>("Band");
    b->SetSeries(t.series);
    b->Brush.SetColor(clBlack);
    b->SetTransparency(50);
    t.Settle();
    const QRgb p = t.Pixel(t.XPixel(2), t.YPixel(3));
    // Half of black over the background leaves half of each channel: 255 would become about 127.
    // The tolerance of 2 absorbs rounding.
    EXPECT_NEAR(qRed(p), qRed(back) / 2, 2) << qRed(back);
    EXPECT_NEAR(qGreen(p), qGreen(back) / 2, 2);
    EXPECT_NEAR(qBlue(p), qBlue(back) / 2, 2);
}

TEST(SeriesBandTool, ScrolledOutSeriesGivesNoBand)
{
    BandChart t;
    auto *b = t.Add<TSeriesBandTool>("Band");
    b->SetSeries(t.series);
    b->Brush.SetColor(clYellow);
    // The points lie at x = 0 to 4, so an axis from 10 to 20 shows none of them and the band must
    // not count a drawing.
    ToolsTestKit::SetAxisRange(t.chart->BottomAxis(), 10, 20);
    b->DrawCount = 0;
    t.Settle();
    EXPECT_EQ(b->DrawCount, 0);
}

TEST(SeriesBandTool, ChainsToTheSeriesOwnHandlersAndGivesThemBack)
{
    BandChart t;
    TLineSeries *lower = t.AddLower();
    int before = 0, after = 0;
    // The handlers are set before the band is linked to the series, so the band has to work beside
    // them and not replace them.
    t.series->BeforeDrawValues = [&](TChartSeries *) { ++before; };
    t.series->AfterDrawValues = [&](TChartSeries *) { ++after; };
    TSeriesBandTool *b = t.AddBand(lower);
    b->DrawCount = before = after = 0;
    t.Settle();
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(b->DrawCount, 1);
    // From here b must not be used. The counters reaching 2 show that the series' own handlers
    // still run without the tool, and the empty lists show that it left no listener behind on
    // either series.
    delete b;
    t.Settle();
    EXPECT_EQ(before, 2);
    EXPECT_EQ(after, 2);
    EXPECT_TRUE(lower->BeforeDrawValuesListeners.Empty());
    EXPECT_TRUE(t.series->AfterDrawValuesListeners.Empty());
}

TEST(SeriesBandTool, FreeingTheSecondSeriesFallsBackToTheBoundValue)
{
    BandChart t;
    TLineSeries *lower = t.AddLower();
    TSeriesBandTool *b = t.AddBand(lower);
    b->Brush.SetColor(clYellow);
    // The band still refers to this series when it is freed, and must drop the pointer before the
    // next drawing uses it.
    delete lower;
    EXPECT_EQ(b->Series2(), nullptr);
    t.Settle();
    // The value 1 lies below the freed series' 2, so it turns yellow only if the band now reaches
    // down to the bound value.
    EXPECT_EQ(t.Pixel(t.XPixel(2), t.YPixel(1)), Rgb(clYellow));
}

TEST(SeriesBandTool, StoresItsSeriesAndSettings)
{
    BandChart t;
    TLineSeries *lower = t.AddLower();
    TSeriesBandTool *b = t.AddBand(lower);
    b->SetTransparency(30);
    b->SetDrawBehindSeries(false);
    b->Gradient()->SetVisible(true);
    const std::string text = Classes::ComponentToText(t.form.get());
    for (const char *must : {"TSeriesBandTool", "Series = Series1", "Series2 = Lower", "Transparency = 30",
                             "DrawBehindSeries = False", "Gradient.Visible = True"})
        EXPECT_NE(text.find(must), std::string::npos) << must << "\n" << text;
    // The bound was never changed here, and a property left at its default is not written.
    EXPECT_EQ(text.find("BoundValue"), std::string::npos);
    ToolsTestKit::ExpectStoredUnchanged(t.form.get(), text);
}

// ---------------------------------------------------------------- region

TEST(SeriesRegionTool, InterpolatesTheBoundsAndFillsDownToTheOrigin)
{
    // The typed empty vector asks for a chart without points, so that the loop below supplies them
    // all.
    ShownChart t(std::vector<std::pair<double, double>>{});
    // Even x values get 4 and odd ones 8, so the line crosses 6 at each half step, including both
    // bounds used below.
    for (int x = 0; x <= 10; ++x)
        t.series->AddPointXY(x, x % 2 ? 8 : 4);
    ToolsTestKit::SetAxisRange(t.chart->LeftAxis(), 0, 10);
    auto *r = t.Add<TSeriesRegionTool>("Region");
    r->SetSeries(t.series);
    r->SetAutoBounds(false);
    r->SetLowerBound(2.5);
    r->SetUpperBound(7.5);
    r->SetColor(clYellow);
    t.Settle();
    double y = 0;
    // The result is the index of the first point right of 2.5, and the interpolated value comes
    // back through y.
    EXPECT_EQ(r->YAtX(2.5, y), 3);
    EXPECT_DOUBLE_EQ(y, 6); // halfway between 4 and 8
    const TPointArray p = r->RegionPoints();
    // The order is fixed: indexes 0 to 4 are the series points, 5 the upper right corner, 6 and 7
    // the bottom from right to left, 8 the upper left corner.
    ASSERT_EQ(p.size(), 9u); // points 3 to 7 and the four corners
    EXPECT_EQ(p[0], t.series->PointPixelPosition(3));
    EXPECT_EQ(p[4], t.series->PointPixelPosition(7));
    EXPECT_EQ(p[5], TPoint(t.XPixel(7.5), t.YPixel(6)));
    EXPECT_EQ(p[6], TPoint(t.XPixel(7.5), t.YPixel(0)));
    EXPECT_EQ(p[8], TPoint(t.XPixel(2.5), t.YPixel(6)));
    EXPECT_EQ(t.Pixel(t.XPixel(5), t.YPixel(2)), Rgb(clYellow));
    // The columns 2 and 8 lie half a step outside the bounds 2.5 and 7.5, so the fill must stop
    // between points.
    EXPECT_NE(t.Pixel(t.XPixel(2), t.YPixel(2)), Rgb(clYellow));
    EXPECT_NE(t.Pixel(t.XPixel(8), t.YPixel(2)), Rgb(clYellow));
    r->SetUseOrigin(false);
    r->SetOrigin(3); // ignored now: down to the axis' end
    t.Settle();
    // Index 6 is the lower right corner; had the origin still counted, it would sit at the pixel
    // of the value 3.
    EXPECT_EQ(r->RegionPoints()[6].Y, t.chart->LeftAxis()->IEndPos());
}

// One pair of x bounds, and whether a region is expected from it for a series that spans x = 0 to
// 4.
struct RegionBoundsCase {
    const char *name;
    double lower, upper;
    bool drawn;
};

class SeriesRegionBounds : public ::testing::TestWithParam<RegionBoundsCase> {};

TEST_P(SeriesRegionBounds, OutsideBoundsGiveNothingCoveringOnesAreClipped)
{
    ShownChart t;
    auto *r = t.Add<TSeriesRegionTool>("Region");
    r->SetSeries(t.series);
    r->SetAutoBounds(false);
    r->SetLowerBound(GetParam().lower);
    r->SetUpperBound(GetParam().upper);
    // Asked for without a Settle after the bounds are set, so the points must follow the current
    // bounds and not the last drawing.
    const TPointArray p = r->RegionPoints();
    EXPECT_EQ(!p.empty(), GetParam().drawn);
    if (!p.empty()) {
        EXPECT_EQ(p.back().X, t.XPixel(std::max(0.0, GetParam().lower)));
        // The four corners close the list, so the upper right one is fourth from the end however
        // many points lie inside. For 1.5 to 2.5 only point 2 does: five entries, with that corner
        // at index 1. Bounds of -5 and 9 are clipped to 0 and 4.
        EXPECT_EQ(p[p.size() - 4].X, t.XPixel(std::min(4.0, GetParam().upper)));
    }
}

// The case names contain spaces, which GoogleTest does not accept in test names, so they are
// converted first.
INSTANTIATE_TEST_SUITE_P(Bounds, SeriesRegionBounds,
                         ::testing::Values(RegionBoundsCase{"left of the series", -5, -1, false},
                                           RegionBoundsCase{"right of the series", 5, 9, false},
                                           RegionBoundsCase{"covering the series", -5, 9, true},
                                           RegionBoundsCase{"inside", 1.5, 2.5, true}),
                         [](const auto &p) { return CaseName::FromText(p.param.name); });

TEST(SeriesRegionTool, BehindTheSeriesTheLineShowsInFrontTheRegionCoversIt)
{
    ShownChart t({{0, 5}, {4, 5}});
    ToolsTestKit::SetAxisRange(t.chart->LeftAxis(), 0, 10);
    t.series->SetSeriesColor(clBlue);
    auto *r = t.Add<TSeriesRegionTool>("Region");
    r->SetSeries(t.series);
    r->SetColor(clYellow);
    // The region's upper edge runs along the line itself, so a visible outline would disturb the
    // pixels compared here.
    r->Pen.SetVisible(false);
    t.Settle();
    const int x = t.XPixel(2), y = t.YPixel(5);
    EXPECT_EQ(t.Pixel(x, y), Rgb(clBlue));
    r->SetDrawBehindSeries(false);
    t.Settle();
    // One pixel below the line's centre is inside the region. On the edge itself the test asks
    // only that the blue is gone.
    EXPECT_EQ(t.Pixel(x, y + 1), Rgb(clYellow));
    EXPECT_NE(t.Pixel(x, y), Rgb(clBlue));
}

TEST(SeriesRegionTool, StoresItsBoundsAndOrigin)
{
    ShownChart t;
    auto *r = t.Add<TSeriesRegionTool>("Region");
    r->SetSeries(t.series);
    r->SetAutoBounds(false);
    r->SetLowerBound(1.5);
    r->SetUpperBound(3.25);
    r->SetUseOrigin(false);
    r->SetColor(clRed);
    const std::string text = Classes::ComponentToText(t.form.get());
    for (const char *must : {"TSeriesRegionTool", "AutoBounds = False", "LowerBound = 1.5", "UpperBound = 3.25",
                             "UseOrigin = False", "Brush.BackColor = 255"})
        EXPECT_NE(text.find(must), std::string::npos) << must << "\n" << text;
    // The colour set above is expected as Brush.BackColor, where clRed is 255. The leading spaces
    // in the search match a property called just Color, not a longer name ending in it.
    EXPECT_EQ(text.find("  Color ="), std::string::npos) << "kept once, in the brush";
    ToolsTestKit::ExpectStoredUnchanged(t.form.get(), text);
}

} // namespace
