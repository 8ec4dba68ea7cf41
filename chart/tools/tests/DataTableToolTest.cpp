// The data table under the bottom axis: the room the chart keeps for it, the grid
// lines between its rows, the values in its cells, and its storing.
#include "chart/tools/tests/ToolsTestKit.h"

#include "chart/tools/TeeDataTableTool.h"
#include "platform/Classes.h"

#include <gtest/gtest.h>

#include <QDir>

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
    QDir().mkpath("screenshots");
    t->image.save("screenshots/data-table.png");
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
    QDir().mkpath("screenshots");
    t.image.save("screenshots/data-table-vertical.png");
}

// On a chart with its usual margins the legend column (titles and symbols) lies left of the
// table, inside the picture and inside the room the left axis keeps, whichever way the
// bottom axis runs.
TEST(DataTableTool, TheLegendColumnShowsItsTitlesAndSymbolsInsideTheChart)
{
    for (const bool inverted : {false, true}) {
        auto t = TwoSeries();
        t->chart->SetMarginLeft(3);
        t->chart->BottomAxis()->SetInverted(inverted);
        auto *table = t->Add<TDataTableTool>("Table");
        table->ColumnPen()->SetColor(clBlue);
        t->Settle();
        QDir().mkpath("screenshots");
        t->image.save(QString("screenshots/data-table-legend%1.png").arg(inverted ? "-inverted" : ""));
        TChartAxis *bottom = t->chart->BottomAxis();
        const int w = table->LegendWidth();
        const int left = t->chart->ChartRect.Left - w; // the column's outer edge
        EXPECT_GE(left, 0) << inverted;
        // Left of the left axis line and its labels' room: nothing of the plot is covered.
        EXPECT_LE(t->chart->ChartRect.Left - t->chart->LeftAxis()->PosLabels, w + 12);
        // The column's outer separator line, in the column pen's colour.
        const int rowH = table->RowHeight();
        const int top = bottom->PosAxis + bottom->LabelsExtent() + std::abs(bottom->PosLabels - bottom->PosAxis);
        EXPECT_EQ(t->Pixel(left, top + rowH / 2), Rgb(clBlue)) << inverted;
        // Each series' row shows its symbol in its colour and its title in dark letters.
        const char *names[] = {"Series1", "Series2"};
        for (int k = 0; k < 2; ++k) {
            auto *s = static_cast<TChartSeries *>(t->form->FindComponent(names[k]));
            int symbol = 0, dark = 0;
            for (int y = top + k * rowH + 1; y < top + (k + 1) * rowH; ++y)
                for (int x = left + 1; x < t->chart->ChartRect.Left; ++x) {
                    symbol += t->Pixel(x, y) == Rgb(s->SeriesColor()) ? 1 : 0;
                    dark += qGray(t->Pixel(x, y)) < 100 ? 1 : 0;
                }
            EXPECT_GT(symbol, 2) << names[k] << " inverted " << inverted;
            EXPECT_GT(dark, 10) << names[k] << " inverted " << inverted;
        }
    }
}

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
