// The extra legend tool: a second legend of one series' values at a place of its own.
#include "chart/tools/tests/ToolsTestKit.h"

#include "chart/tools/TeeExtraLegendTool.h"

#include <gtest/gtest.h>

#include <string>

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
    for (const char *must : {"TExtraLegendTool", "Series = Series1", "Legend.Left = 60", "Legend.Top = 40",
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

// The legend's place is stored once, by the legend at its custom position (elsewhere it is
// worked out at each drawing): a place edited where it is written is what is read back,
// and a chart that also holds the tool's older copy (after the legend's) is read with it.
TEST(ExtraLegendTool, StoresItsPlaceOnceAndReadsOlderChartsWithBoth)
{
    const struct {
        bool Custom;
        std::string Older; // a line an older save has at the end of the tool's settings
        int Left;          // read back after the stored left is written as -1
    } cases[] = {
        {true, "", -1},
        {true, "LegendLeft = 70", 70},
        {false, "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.Custom) + " " + c.Older);
        LegendChart t;
        t.tool->SetSeries(t.series);
        t.tool->Legend()->SetCustomPosition(c.Custom);
        std::string text = Classes::ComponentToText(t.form.get());
        const std::size_t block = text.find("object Extra");
        ASSERT_NE(block, std::string::npos) << text;
        EXPECT_EQ(text.find("LegendLeft", block), std::string::npos) << text.substr(block);
        EXPECT_EQ(text.find("LegendTop", block), std::string::npos) << text.substr(block);
        const std::size_t at = text.find("Legend.Left = 60", block);
        ASSERT_EQ(at != std::string::npos, c.Custom) << text.substr(block);
        if (c.Custom) {
            text.replace(at, 16, "Legend.Left = -1");
            const std::size_t lineStart = text.rfind('\n', at) + 1;
            const std::string indent = text.substr(lineStart, at - lineStart);
            if (!c.Older.empty()) {
                const std::size_t end = text.find("\n" + indent.substr(2) + "end", block);
                ASSERT_NE(end, std::string::npos) << text;
                text.insert(end, "\n" + indent + c.Older);
            }
        }
        TCustomForm back(nullptr);
        Classes::ReadComponentText(text, &back);
        auto *again = dynamic_cast<TExtraLegendTool *>(back.FindComponent("Extra"));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->Legend()->CustomPosition(), c.Custom);
        if (c.Custom) {
            EXPECT_EQ(again->Legend()->Left(), c.Left) << text.substr(block);
            EXPECT_EQ(again->Legend()->Top(), 40);
        }
    }
}

} // namespace
