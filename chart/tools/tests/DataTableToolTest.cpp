// The data table under the bottom axis: the room the chart keeps for it, the grid
// lines between its rows, the values in its cells, and its storing.
#include "chart/tools/tests/ToolsTestKit.h"

#include "chart/tools/TeeDataTableTool.h"
#include "platform/Classes.h"
#include "platform/tests/ScratchFiles.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <string>
#include <vector>

using ToolsTestKit::Rgb;
using ToolsTestKit::ShownChart;

namespace {

// Two line series of 10 points each on the bottom axis.
std::unique_ptr<ShownChart> TwoSeries()
{
    std::vector<std::pair<double, double>> a, b;
    for (int i = 0; i < 10; ++i) {
        a.push_back({double(i), double(i % 3 + 1)});
        b.push_back({double(i), double(i % 4 + 5)});
    }
    auto t = std::make_unique<ShownChart>(a);
    auto *s2 = new TLineSeries(t->form.get());
    s2->SetName("Series2");
    s2->SetParentChart(t->chart);
    for (const auto &[x, y] : b)
        s2->AddPointXY(x, y);
    t->chart->SetMarginBottom(0);
    t->Settle();
    return t;
}

int Bottom(ShownChart &t) { return t.chart->ChartRect.Bottom; }

TEST(DataTableTool, TheChartKeepsRoomForOneRowPerSeries)
{
    auto t = TwoSeries();
    const int without = Bottom(*t);
    auto *table = t->Add<TDataTableTool>("Table");
    const int rowH = table->RowHeight();
    EXPECT_GT(rowH, 5);
    EXPECT_EQ(table->TableAxis(), t->chart->BottomAxis());
    EXPECT_EQ(without - Bottom(*t), rowH * 2 + 10);

    // A handler that hides the second series takes its row away.
    table->OnFilterSeries = [](TDataTableTool *, TChartSeries *S, bool &Show) {
        if (S->Name() == "Series2")
            Show = false;
    };
    t->Settle();
    EXPECT_EQ(without - Bottom(*t), rowH + 10);

    // Placed by hand, the table takes no room.
    table->OnFilterSeries = nullptr;
    table->SetAutoPosition(false);
    t->Settle();
    EXPECT_EQ(Bottom(*t), without);
}

TEST(DataTableTool, DrawsRowLinesAndTheValuesUnderTheLabelledPositions)
{
    auto t = TwoSeries();
    auto *table = t->Add<TDataTableTool>("Table");
    table->Legend()->SetVisible(false);
    table->RowPen()->SetColor(clRed);
    table->ColumnPen()->SetColor(clBlue);
    t->Settle();
    t->image.save(QString::fromStdString(ScratchFiles::Kept("screenshots/data-table.png")));
    TChartAxis *bottom = t->chart->BottomAxis();
    const int rowH = table->RowHeight();
    const int offset = bottom->LabelsExtent() + std::abs(bottom->PosLabels - bottom->PosAxis);
    const int base = bottom->PosAxis;
    EXPECT_EQ(table->Top(), base);
    // Away from the columns of values: between the first two labelled positions.
    const std::vector<int> ticks = bottom->TickPixels();
    ASSERT_GE(ticks.size(), 3u);
    const int x = (ticks[0] + ticks[1]) / 2 + 4;
    for (int k : {0, 1, 2})
        EXPECT_EQ(t->Pixel(x, base + offset + k * rowH), Rgb(clRed)) << "row line " << k;
    EXPECT_LT(base + offset + 2 * rowH, t->chart->Height());
    // A column line halfway between two labelled positions.
    const int mid = (ticks[1] + ticks[2]) / 2;
    EXPECT_EQ(t->Pixel(mid, base + offset + rowH / 2), Rgb(clBlue));
    // Text in both rows at a labelled position, none halfway between.
    for (int k : {0, 1}) {
        int dark = 0;
        for (int y = base + offset + k * rowH + 1; y < base + offset + (k + 1) * rowH; ++y)
            for (int dx = -4; dx <= 4; ++dx)
                dark += qGray(t->Pixel(ticks[1] + dx, y)) < 100 ? 1 : 0;
        EXPECT_GT(dark, 3) << "row " << k;
    }
}

TEST(DataTableTool, ASeriesAlongTheVerticalAxisGetsItsTableBesideTheLeftAxis)
{
    ShownChart t(std::vector<std::pair<double, double>>{});
    t.series->SetActive(false);
    auto *h = new THorizLineSeries(t.form.get());
    h->SetName("Across");
    h->SetParentChart(t.chart);
    for (int i = 0; i < 5; ++i)
        h->AddPointXY(i * 2 + 1, i);
    t.chart->SetMarginLeft(0);
    t.Settle();
    const int without = t.chart->ChartRect.Left;
    auto *table = t.Add<TDataTableTool>("Table");
    table->Legend()->SetVisible(false);
    t.Settle();
    EXPECT_EQ(table->TableAxis(), t.chart->LeftAxis());
    // The widest value text and half a line: the column's width.
    EXPECT_EQ(t.chart->ChartRect.Left - without, table->RowHeight() + 16);
    EXPECT_EQ(table->Left(), t.chart->LeftAxis()->PosAxis);
    t.image.save(QString::fromStdString(ScratchFiles::Kept("screenshots/data-table-vertical.png")));
}

// The x of every column line (drawn in Colour) that runs through the whole band of rows
// from Y0 to Y1, left to right.
std::vector<int> ColumnLines(const QImage &Image, int Y0, int Y1, QRgb Colour)
{
    std::vector<int> xs;
    for (int x = 0; x < Image.width(); ++x) {
        bool whole = true;
        for (int y = Y0; y <= Y1 && whole; ++y)
            whole = Image.pixel(x, y) == Colour;
        if (whole)
            xs.push_back(x);
    }
    return xs;
}

bool Dark(QRgb c) { return qGray(c) < 128; }

struct LegendColumnCase {
    std::string name;
    bool invertedAxis;
    bool legendOnTheOtherSide;
    bool symbolOnTheRight;
};

class LegendColumn : public ::testing::TestWithParam<LegendColumnCase> {};

// A line chart with the table and its legend column, with the chart's usual margins: the outer
// columns reach half a tick step beyond the outer ticks, as wide as the others; every value text
// and every series title lies inside its cell, clear of every column line; the legend column
// shows each series' symbol and title, and all of it lies inside the picture.
TEST_P(LegendColumn, EveryValueAndTitleLiesInsideItsCellAndTheChart)
{
    const LegendColumnCase &c = GetParam();
    auto t = TwoSeries();
    t->chart->SetMarginLeft(3);
    t->chart->BottomAxis()->SetInverted(c.invertedAxis);
    auto *table = t->Add<TDataTableTool>("Table");
    table->ColumnPen()->SetColor(clBlue);
    table->RowPen()->SetColor(clRed);
    table->Legend()->SetOtherSide(c.legendOnTheOtherSide);
    if (c.symbolOnTheRight)
        table->Legend()->Symbol()->SetPosition(Chart::spRight);
    t->Settle();
    t->image.save(QString::fromStdString(ScratchFiles::Kept("screenshots/data-table-legend-" + c.name + ".png")));

    TChartAxis *bottom = t->chart->BottomAxis();
    std::vector<int> ticks = bottom->TickPixels();
    ASSERT_GE(ticks.size(), 3u);
    std::sort(ticks.begin(), ticks.end());
    // Half a tick step beyond the outer ticks.
    const int leftEdge = ticks.front() - (ticks[1] - ticks[0]) / 2;
    const int rightEdge = ticks.back() + (ticks.back() - ticks[ticks.size() - 2]) / 2;
    const int w = table->LegendWidth();
    const int legendLine = c.legendOnTheOtherSide ? rightEdge + w : leftEdge - w;
    EXPECT_GE(std::min(leftEdge, legendLine), 0);
    EXPECT_LT(std::max(rightEdge, legendLine), t->image.width());
    // The room kept left of the plot is the outer column's overhang and the legend's width,
    // with a few pixels to spare: nothing more of the plot is given up.
    const int overhang = std::min(ticks.front(), bottom->IStartPos()) - leftEdge;
    EXPECT_LE(t->chart->ChartRect.Left - t->chart->LeftAxis()->PosLabels,
              overhang + (c.legendOnTheOtherSide ? 0 : w) + 12);

    const int rowH = table->RowHeight();
    const int top = bottom->PosAxis + bottom->LabelsExtent() + std::abs(bottom->PosLabels - bottom->PosAxis);
    // The column lines: between neighbouring ticks, at both outer edges and beyond the legend.
    std::vector<int> expected = {leftEdge, rightEdge, legendLine};
    for (std::size_t i = 1; i < ticks.size(); ++i)
        expected.push_back((ticks[i - 1] + ticks[i]) / 2);
    std::sort(expected.begin(), expected.end());

    const char *names[] = {"Series1", "Series2"};
    for (int k = 0; k < 2; ++k) {
        // Each row between its row lines.
        const int y0 = top + k * rowH + 1, y1 = top + (k + 1) * rowH - 1;
        EXPECT_EQ(ColumnLines(t->image, y0, y1, Rgb(clBlue)), expected) << names[k];
        // No text touches a column line.
        for (int x : expected)
            for (int y = y0; y <= y1; ++y)
                for (int dx : {-1, 1})
                    EXPECT_FALSE(Dark(t->Pixel(x + dx, y)))
                        << names[k] << " text at the line x=" << x << " (" << x + dx << ", " << y << ")";
        // Every cell between two lines holds text; the legend's holds the symbol too.
        for (std::size_t i = 1; i < expected.size(); ++i) {
            int dark = 0, symbol = 0;
            auto *s = static_cast<TChartSeries *>(t->form->FindComponent(names[k]));
            for (int y = y0; y <= y1; ++y)
                for (int x = expected[i - 1] + 1; x < expected[i]; ++x) {
                    dark += Dark(t->Pixel(x, y)) ? 1 : 0;
                    symbol += t->Pixel(x, y) == Rgb(s->SeriesColor()) ? 1 : 0;
                }
            EXPECT_GT(dark, 3) << names[k] << " cell from x=" << expected[i - 1];
            const bool legendCell = c.legendOnTheOtherSide ? i == expected.size() - 1 : i == 1;
            if (legendCell) {
                EXPECT_GT(symbol, 2) << names[k];
            }
        }
    }
}

const LegendColumnCase kLegendColumnCases[] = {
    {"LeftOfTheTable", false, false, false},
    {"LeftOfTheTableOnAnInvertedAxis", true, false, false},
    {"RightOfTheTable", false, true, false},
    {"SymbolsRightOfTheTitles", false, false, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, LegendColumn, ::testing::ValuesIn(kLegendColumnCases),
                         [](const ::testing::TestParamInfo<LegendColumnCase> &p) { return p.param.name; });

TEST(DataTableTool, ASeriesWithZValuesHasNoRow)
{
    auto t = TwoSeries();
    auto *table = t->Add<TDataTableTool>("Table");
    EXPECT_EQ(table->ShownCount(), 2);
    static_cast<TChartSeries *>(t->form->FindComponent("Series2"))->HasZValues = true;
    EXPECT_EQ(table->ShownCount(), 1);
}

TEST(DataTableTool, IsStoredAndLoadedBackUnchanged)
{
    auto t = TwoSeries();
    auto *table = t->Add<TDataTableTool>("Table");
    table->SetInverted(true);
    table->Legend()->SetFontSeriesColor(true);
    table->Legend()->SetOtherSide(true);
    table->ColumnPen()->SetColor(clGreen);
    table->SetAutoPosition(false);
    table->SetLeft(12);
    table->SetTop(250);
    const std::string text = Classes::ComponentToText(t->form.get());
    for (const char *must : {"Inverted = True", "Legend.FontSeriesColor = True", "Legend.OtherSide = True",
                             "ColumnPen.Color = 32768", "AutoPosition = False", "Left = 12", "Top = 250"})
        EXPECT_NE(text.find(must), std::string::npos) << must << "\n" << text;
    ToolsTestKit::ExpectStoredUnchanged(t->form.get(), text);
}

} // namespace
