// The extra legend tool: a second legend of one series' values at a place of its own.
#include "chart/tools/tests/ToolsTestKit.h"

#include "chart/tools/TeeExtraLegendTool.h"

#include <gtest/gtest.h>

using ToolsTestKit::Rgb;
using ToolsTestKit::ShownChart;

namespace {

struct LegendChart : ShownChart {
    TExtraLegendTool *tool = nullptr;
    LegendChart()
    {
        tool = Add<TExtraLegendTool>("Extra");
        TChartLegend *l = tool->Legend();
        l->SetColor(clYellow);
        l->SetLeft(60);
        l->SetTop(40);
        l->Shadow()->SetVisible(false);
    }
    bool YellowAt(int x, int y) const { return Pixel(x, y) == Rgb(clYellow); }
};

TEST(ExtraLegendTool, ListsItsSeriesValuesAtItsOwnPlace)
{
    LegendChart t;
    t.Settle();
    EXPECT_FALSE(t.YellowAt(64, 44)); // nothing without a series
    t.tool->SetSeries(t.series);
    t.Settle();
    EXPECT_TRUE(t.YellowAt(64, 44));
    EXPECT_FALSE(t.chart->Legend()->Visible()); // the chart's own legend stays hidden
    const TRect box = t.tool->Legend()->ShapeBounds;
    EXPECT_EQ(box.Left, 60);
    EXPECT_EQ(box.Top, 40);
    // One row per value of the series.
    EXPECT_EQ(t.tool->Legend()->Series(), t.series);
    EXPECT_GT(box.Bottom - box.Top, 5 * 8);
    EXPECT_TRUE(t.YellowAt(box.Right - 2, box.Bottom - 2));
    EXPECT_FALSE(t.YellowAt(box.Right + 3, box.Bottom + 3));
}

TEST(ExtraLegendTool, AnInvisibleLegendDrawsNothing)
{
    LegendChart t;
    t.tool->SetSeries(t.series);
    t.tool->Legend()->SetVisible(false);
    t.Settle();
    EXPECT_FALSE(t.YellowAt(64, 44));
}

TEST(ExtraLegendTool, ReadingTheLegendWithoutAChartMakesOneWithoutParent)
{
    TExtraLegendTool tool(nullptr);
    TChartLegend *l = tool.Legend();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->Chart(), nullptr);
    EXPECT_TRUE(l->CustomPosition());
    EXPECT_EQ(l->LegendStyle(), Chart::lsValues);
}

TEST(ExtraLegendTool, StoresItsLegendAndMovesItToAnotherChart)
{
    LegendChart t;
    t.tool->SetSeries(t.series);
    const std::string text = Classes::ComponentToText(t.form.get());
    const std::string own = text.substr(text.find("object Extra"));
    for (const char *must : {"TExtraLegendTool", "Series = Series1", "LegendLeft = 60", "LegendTop = 40",
                             "Legend.Color = 65535"})
        EXPECT_NE(own.find(must), std::string::npos) << must << "\n" << own;
    EXPECT_EQ(own.find("Legend.LegendStyle"), std::string::npos) << own;
    ToolsTestKit::ExpectStoredUnchanged(t.form.get(), text);
    TCustomForm back(nullptr);
    Classes::ReadComponentText(text, &back);
    auto *again = dynamic_cast<TExtraLegendTool *>(back.FindComponent("Extra"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Legend()->Left(), 60);
    EXPECT_EQ(again->Legend()->Top(), 40);
    EXPECT_EQ(again->Legend()->Color(), clYellow);

    TChart other(nullptr);
    t.tool->SetParentChart(&other);
    EXPECT_EQ(t.tool->Legend()->Chart(), &other);
    EXPECT_EQ(t.tool->Legend()->Left(), 60);
    t.tool->SetParentChart(nullptr);
}

} // namespace
