// The series transpose tool: rows become columns, null points stay null, and a second
// transpose gives the first chart back.
#include "chart/tools/tests/ToolsTestKit.h"

#include "chart/tools/TeeTransposeSeries.h"

#include <gtest/gtest.h>

using ToolsTestKit::ShownChart;

namespace {

// The chart's values, series by series; NaN marks a null point.
std::vector<std::vector<double>> Table(TChart *c)
{
    std::vector<std::vector<double>> t;
    for (int k = 0; k < c->SeriesCount(); ++k) {
        TChartSeries *s = c->SeriesAt(k);
        std::vector<double> row;
        for (int j = 0; j < s->Count(); ++j)
            row.push_back(s->IsNullPoint(j) ? std::nan("") : s->YValues()->Value(j));
        t.push_back(row);
    }
    return t;
}

void ExpectSameTable(const std::vector<std::vector<double>> &a, const std::vector<std::vector<double>> &b)
{
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
        ASSERT_EQ(a[k].size(), b[k].size()) << k;
        for (std::size_t j = 0; j < a[k].size(); ++j)
            if (std::isnan(a[k][j]))
                EXPECT_TRUE(std::isnan(b[k][j])) << k << "," << j;
            else
                EXPECT_DOUBLE_EQ(a[k][j], b[k][j]) << k << "," << j;
    }
}

struct ThreeRows : ShownChart {
    TTransposeSeriesTool *tool = nullptr;
    ThreeRows() : ShownChart({{0, 1}, {1, 2}, {2, 3}, {3, 4}})
    {
        for (const auto &[name, values] : std::vector<std::pair<std::string, std::vector<double>>>{
                 {"Series2", {5, 6, 7, 8}}, {"Series3", {9, 10}}}) {
            auto *s = new TLineSeries(form.get());
            s->SetName(name);
            s->SetParentChart(chart);
            for (double v : values)
                s->AddValue(v);
        }
        tool = Add<TTransposeSeriesTool>("Transpose");
    }
};

TEST(TransposeSeriesTool, ThreeRowsOfFourFourAndTwoBecomeFourColumnsOfThree)
{
    ThreeRows t;
    t.tool->Transpose();
    const double n = std::nan("");
    ExpectSameTable(Table(t.chart), {{1, 5, 9}, {2, 6, 10}, {3, 7, n}, {4, 8, n}});
    for (int k = 0; k < t.chart->SeriesCount(); ++k)
        EXPECT_NE(dynamic_cast<TLineSeries *>(t.chart->SeriesAt(k)), nullptr);
    EXPECT_EQ(t.form->FindComponent("Series1"), nullptr); // the old rows are gone
    t.Settle(); // and the new ones draw
}

TEST(TransposeSeriesTool, TransposingTwiceGivesTheRowsBackWithTheirNulls)
{
    ThreeRows t;
    t.chart->SeriesAt(0)->SetPointColor(1, clNone); // a null point
    const auto before = Table(t.chart);
    t.tool->Transpose();
    t.tool->Transpose();
    const auto after = Table(t.chart);
    ASSERT_EQ(after.size(), before.size());
    // The short row comes back padded with nulls to the longest.
    EXPECT_EQ(after[2].size(), 4u);
    EXPECT_TRUE(std::isnan(after[2][2]));
    EXPECT_TRUE(std::isnan(after[0][1]));
    EXPECT_DOUBLE_EQ(after[1][3], 8);
}

TEST(TransposeSeriesTool, AChartWithoutSeriesIsLeftAlone)
{
    ShownChart t;
    delete t.series;
    t.series = nullptr;
    auto *tool = t.Add<TTransposeSeriesTool>("Transpose");
    tool->Transpose();
    EXPECT_EQ(t.chart->SeriesCount(), 0);
}

} // namespace
