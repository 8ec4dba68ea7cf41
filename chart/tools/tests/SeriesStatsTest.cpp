// The statistics tool: its text against values worked out by hand, and its storage.
#include "chart/tools/tests/ToolsTestKit.h"

#include "chart/editor/TeeEditCha.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include "chart/series/CurvFitt.h"
#include "chart/series/StatCharStats.h"
#include "chart/tools/TeeSeriesStats.h"

#include <gtest/gtest.h>

using ToolsTestKit::ShownChart;

namespace {

// Compares the statistics tool's text with known values, then works its editor through clicks on
// the boxes and buttons. StatsChart ties the tool to the chart's series and Lines collects the
// text; StatsEditing adds an embedded editor on top. The function types are registered in the
// constructor, ahead of the editor tests that create trend and median series from them. The tests
// also cover the cases of an empty series, no series and a series freed while the tool still
// refers to it.
struct StatsChart : ShownChart {
    TSeriesStatsTool *tool = nullptr;
    explicit StatsChart(const std::vector<std::pair<double, double>> &points) : ShownChart(points)
    {
        StatCharStats::Register();
        CurvFitt::Register();
        tool = Add<TSeriesStatsTool>("Stats");
        tool->SetSeries(series);
    }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        // StatisticsText appends to the list it is given, so starting from an empty one yields
        // just the tool's own lines.
        tool->StatisticsText(lines);
        return lines;
    }
};

} // namespace

// 3, 7, 7, 1 at x = 0..3: sum 18, mean 4.5, squared deviations 2.25 + 6.25 + 6.25 + 12.25
// = 27, so the population variance is 6.75, the sample deviation √(27/3) = 3 and the
// root mean square over n − 1 is √(108/3) = 6; sorted 1 3 7 7 gives the median 5 and
// the mode 7; Sxy = 24 − 6·18/4 = −3, Sxx = 5, Syy = 27, r = −3/√135 = −0.2582.
TEST(SeriesStatsTool, ReportsValuesWorkedOutByHand)
{
    StatsChart t({{0, 3}, {1, 7}, {2, 7}, {3, 1}});
    // The value 7 occurs twice, and the first occurrence, position 1, is the one reported. The
    // correlation of −0.2582 is shown to three decimals.
    const std::vector<std::string> expected = {"Number of values: 4",
                                               "Maximum value: 7 at position 1",
                                               "Minimum value: 1 at position 3",
                                               "",
                                               "Range: 6",
                                               "",
                                               "Average: 4.5",
                                               "Median: 5",
                                               "Mode: 7",
                                               "Std. Deviation: 3",
                                               "Variance: 6.75",
                                               "Root Mean Square: 6",
                                               "Correlation: -0.258"};
    EXPECT_EQ(t.Lines(), expected);
}

TEST(SeriesStatsTool, FormatsWithTheSeriesValueFormatAndAppends)
{
    StatsChart t({{0, 1234.5}, {1, 0.25}});
    t.series->SetValueFormat("0.00");
    // The line already in the list must survive, and it shifts each line of the tool's text down
    // by one: the average, at index 6 in the empty-series test, is at 7 here.
    std::vector<std::string> lines = {"kept"};
    t.tool->StatisticsText(lines);
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0], "kept");
    EXPECT_EQ(lines[2], "Maximum value: 1234.50 at position 0");
    EXPECT_EQ(lines[3], "Minimum value: 0.25 at position 1");
    // (1234.5 + 0.25) / 2 = 617.375, which the two-decimal format rounds to 617.38. The positions
    // above stay whole numbers, as the format applies to values only.
    EXPECT_EQ(lines[7], "Average: 617.38");
}

TEST(SeriesStatsTool, AnEmptySeriesCountsNothingAndAveragesZero)
{
    StatsChart t({});
    const std::vector<std::string> lines = t.Lines();
    // An empty series gives as many lines as a filled one, so the indexes below mean the same;
    // only the position is left out after the maximum and minimum.
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0], "Number of values: 0");
    EXPECT_EQ(lines[1], "Maximum value: 0");
    EXPECT_EQ(lines[2], "Minimum value: 0");
    EXPECT_EQ(lines[6], "Average: 0");
}

TEST(SeriesStatsTool, WithoutASeriesTheTextStaysEmpty)
{
    StatsChart t({{0, 1}});
    t.tool->SetSeries(nullptr);
    EXPECT_TRUE(t.Lines().empty());
    t.tool->SetSeries(t.series);
    // The tool still refers to the series when it is freed, and must let go of it by itself. The
    // fixture's own pointer is cleared next so that it does not dangle.
    delete t.series;
    t.series = nullptr;
    EXPECT_TRUE(t.Lines().empty());
}

TEST(SeriesStatsTool, IsInTheGalleryAndStoresItsSeries)
{
    StatsChart t({{0, 1}, {1, 2}});
    bool listed = false;
    // The gallery is searched by class name, so the test does not depend on the order in which
    // tools were registered.
    for (int i = 0; i < Chart::ToolTypesList().Count(); ++i)
        listed = listed || Chart::ToolTypesList().GetToolClass(i).Name() == "TSeriesStatsTool";
    EXPECT_TRUE(listed);
    EXPECT_EQ(t.tool->DisplayName(), "Statistics");
    const std::string text = Classes::ComponentToText(t.form.get());
    for (const char *must : {"TSeriesStatsTool", "Series = Series1"})
        EXPECT_NE(text.find(must), std::string::npos) << must << "\n" << text;
    ToolsTestKit::ExpectStoredUnchanged(t.form.get(), text);
}

// ---------------------------------------------------------------- editor

namespace {

// The host is a member of the derived struct, so it is destroyed before the chart and tool in the
// base. The points are those of the hand-worked example, so its results hold here too.
struct StatsEditing : StatsChart {
    EditorTestKit::PageHost host{320, 260};
    TSeriesStatsEditor *editor = nullptr;
    StatsEditing() : StatsChart({{0, 3}, {1, 7}, {2, 7}, {3, 1}})
    {
        editor = ToolsTestKit::EmbeddedEditor<TSeriesStatsEditor>(host, tool);
    }
};

} // namespace

TEST(SeriesStatsEditor, TrendBoxMakesAFollowingSeriesThenHidesAndShowsIt)
{
    StatsEditing t;
    ASSERT_NE(t.editor, nullptr);
    // The button beside the box stays disabled until there is a visible trend series to edit.
    EXPECT_FALSE(t.editor->Control("BTrend")->Enabled());
    const int before = t.chart->SeriesCount();
    EditorTestKit::ClickAt(t.editor->Control("CBTrend"), 7, 8); // on the box itself
    // The first click adds exactly one series. Later clicks only switch that series off and on, so
    // the count must not grow again.
    ASSERT_EQ(t.chart->SeriesCount(), before + 1);
    TChartSeries *trend = t.editor->FunctionSeries(1);
    ASSERT_NE(trend, nullptr);
    // The trend takes its data from the tested series, so it is a function of it and not a copy of
    // its points.
    EXPECT_EQ(trend->DataSource(), t.series);
    EXPECT_EQ(trend->FunctionType()->ClassName(), std::string("TTrendFunction"));
    EXPECT_FALSE(trend->ShowInEditor);
    EXPECT_NE(dynamic_cast<TLineSeries *>(trend), nullptr);
    EXPECT_TRUE(t.editor->Control("BTrend")->Enabled());
    // The trend of 3, 7, 7, 1 at x = 0..3: slope −3/5, through (1.5, 4.5), so 5.4 at x = 0.
    ASSERT_EQ(trend->Count(), 2);
    EXPECT_NEAR(trend->YValues()->Value(0), 5.4, 1e-9);
    EditorTestKit::ClickAt(t.editor->Control("CBTrend"), 7, 8); // on the box itself
    EXPECT_EQ(t.chart->SeriesCount(), before + 1);
    EXPECT_FALSE(trend->Active());
    EXPECT_FALSE(t.editor->Control("BTrend")->Enabled());
    EditorTestKit::ClickAt(t.editor->Control("CBTrend"), 7, 8); // on the box itself
    EXPECT_TRUE(trend->Active());
    // After hiding and showing, the editor must find the very same series, not a new one.
    EXPECT_EQ(t.editor->FunctionSeries(1), trend);
}

TEST(SeriesStatsEditor, WithoutASeriesTheBoxesAreDisabledAndTheInfoEmpty)
{
    StatsEditing t;
    ASSERT_NE(t.editor, nullptr);
    EditorTestKit::ClickTab(t.editor->Control("PageControl1"), "Info");
    // The memo is checked while it is filled, so that its being empty further down shows that it
    // was cleared.
    EXPECT_EQ(t.editor->Control<TMemo>("MemoInfo")->Lines()[0], "Number of values: 4");
    // Picking this entry in the editor must reach the tool itself, whose series becomes null, and
    // must disable the function boxes at once.
    EditorTestKit::PickItem(t.editor->Control<TComboBox>("CBSeries"), 0); // "(none)"
    EXPECT_EQ(t.tool->Series(), nullptr);
    EXPECT_FALSE(t.editor->Control("CBAverage")->Enabled());
    EXPECT_FALSE(t.editor->Control("CBCurve")->Enabled());
    EXPECT_EQ(t.editor->Control<TMemo>("MemoInfo")->Lines().Count(), 0);
}

TEST(SeriesStatsEditor, EditOpensTheChartEditorOnTheFunctionSeries)
{
    StatsEditing t;
    ASSERT_NE(t.editor, nullptr);
    EditorTestKit::ClickAt(t.editor->Control("CBMedian"), 7, 8);
    TChartSeries *median = t.editor->FunctionSeries(4);
    ASSERT_NE(median, nullptr);
    // With an even number of values the median is the mean of the middle two: (3 + 7) / 2 = 5.
    EXPECT_DOUBLE_EQ(median->YValues()->Value(0), 5); // 1 3 7 7
    TScriptedDialogs dialogs;
    TChartSeries *edited = nullptr;
    // This has to be set up before the click that opens the chart editor. It notes which series
    // the form is editing; if the form never appeared, the pointer would stay null and the
    // comparison below would fail.
    EditorTestKit::WhileShown<TChartEditForm>([&edited](TChartEditForm &f) { edited = f.EditSeries; });
    EditorTestKit::Click(t.editor->Control("BMedian"));
    EXPECT_EQ(edited, median);
}
