// The legend: layout of a side legend with check boxes, rows of a top legend, the
// resolved style, hit testing and check-box clicks.
#include "chart/engine/TeeConst.h"
#include "chart/engine/tests/ChartTestHelpers.h"

#include <gtest/gtest.h>

using namespace charttest;

namespace {

struct TwoSeriesChart {
    TRecordingCanvas canvas;
    TChart chart{nullptr};
    TLineSeries *a, *b;
    TwoSeriesChart()
    {
        Prepare(chart, 400, 300);
        chart.Legend()->SetCheckBoxes(true);
        a = chart.AddSeriesOfClass<TLineSeries>();
        b = chart.AddSeriesOfClass<TLineSeries>();
        a->SetTitle("A");
        b->SetTitle("BB");
        a->SetSeriesColor(clRed);
        b->SetSeriesColor(clBlue);
        for (int i = 0; i < 3; ++i) {
            a->AddPointXY(i, i);
            b->AddPointXY(i, 2 - i);
        }
        DrawOn(chart, canvas);
    }
};

} // namespace

// Worked by hand from the layout rules for a 400 x 300 chart, text 6 pixels a
// character and 13 a line: items 17 high (check boxes), text width 12 + 6 - 1,
// symbol 20 % of 29, the frame 1 wide, the legend's shadow 3.
TEST(Legend, RightLegendWithCheckBoxesIsLaidOutByTheRules)
{
    TwoSeriesChart t;
    TChartLegend *l = t.chart.Legend();
    EXPECT_EQ(l->ItemHeight(), 17);
    EXPECT_EQ(l->ShapeBounds, TRect(343, 30, 395, 70));
    EXPECT_EQ(l->CheckBoxX(), 347);
    std::vector<std::string> texts, boxes;
    for (const auto &r : t.canvas.Records()) {
        if (r.Op == "TextOut" && r.Args[0] > 340)
            texts.push_back(r.Call());
        if (r.Op == "Rectangle" && r.Args[2] - r.Args[0] == 13)
            boxes.push_back(r.Call());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"TextOut(374,34,'A')", "TextOut(374,51,'BB')"}));
    EXPECT_EQ(boxes, (std::vector<std::string>{"Rectangle(347,35,360,48)", "Rectangle(347,52,360,65)"}));
    // symbols: lines through the middle of (364, y + 2) - (370, y + 15) in the series colours
    std::vector<std::string> symbols;
    for (const auto &r : t.canvas.Records())
        if (r.Op == "LineTo" && r.Args[0] == 370)
            symbols.push_back(r.Call() + (r.PenColor == clRed ? " red" : r.PenColor == clBlue ? " blue" : ""));
    EXPECT_EQ(symbols, (std::vector<std::string>{"LineTo(370,41) red", "LineTo(370,58) blue"}));
    // the chart rectangle ends at least 3 % of the chart width left of the legend
    EXPECT_LE(t.chart.ChartRect.Right, 343 - 12);
}

TEST(Legend, ItemsUnderPointsAndCheckBoxClicks)
{
    TwoSeriesChart t;
    TChartLegend *l = t.chart.Legend();
    EXPECT_EQ(l->ItemAtPoint(350, 40), 0);
    EXPECT_EQ(l->ItemAtPoint(350, 55), 1);
    EXPECT_EQ(l->ItemAtPoint(350, 29), -1);
    EXPECT_EQ(l->ItemAtPoint(300, 40), -1);
    EXPECT_EQ(t.chart.FindPartAtPoint(TPoint(350, 40), true).Part, Chart::cpLegend);
    t.chart.MousePressed(Controls::mbLeft, {}, 350, 40);
    t.chart.MouseReleased(Controls::mbLeft, {}, 350, 40);
    EXPECT_FALSE(t.a->Active());
    EXPECT_TRUE(t.b->Active());
    // an inactive series keeps its item while check boxes show
    DrawOn(t.chart, t.canvas);
    EXPECT_EQ(l->ItemCount(), 2);
    t.chart.MousePressed(Controls::mbLeft, {}, 350, 40);
    EXPECT_TRUE(t.a->Active());
    // radio buttons: the clicked series alone
    l->SetCheckBoxesStyle(Chart::cbsRadio);
    EXPECT_TRUE(t.a->Active());
    EXPECT_FALSE(t.b->Active());
    DrawOn(t.chart, t.canvas);
    t.chart.MousePressed(Controls::mbLeft, {}, 350, 55);
    EXPECT_FALSE(t.a->Active());
    EXPECT_TRUE(t.b->Active());
}

TEST(Legend, TopLegendRowsAndRowLimit)
{
    struct Case {
        int maxRows;
        int rows, lastShown;
    };
    for (const Case &c : {Case{10, 3, 9}, Case{2, 2, 7}}) {
        TRecordingCanvas canvas;
        TChart chart(nullptr);
        // columns of 17 + 3 + 8 pixels: a chart 130 wide fits four
        Prepare(chart, 130, 300);
        chart.Legend()->SetAlignment(Chart::laTop);
        chart.Legend()->SetMaxNumRows(c.maxRows);
        for (int i = 0; i < 10; ++i) {
            auto *s = chart.AddSeriesOfClass<TLineSeries>();
            s->SetTitle("S" + std::to_string(i));
            s->AddPointXY(0, i);
        }
        DrawOn(chart, canvas);
        EXPECT_EQ(chart.Legend()->Columns(), 4);
        EXPECT_EQ(chart.Legend()->Rows(), c.rows);
        EXPECT_EQ(chart.Legend()->LastShownIndex(), c.lastShown);
        // the item under the middle of row 1, column 2 is item 6
        const TRect &b = chart.Legend()->ShapeBounds;
        const int cw = (b.Right - b.Left) / 4;
        EXPECT_EQ(chart.Legend()->ItemAtPoint(b.Left + 2 * cw + cw / 2, chart.Legend()->ItemsTop() + 17 + 8), 6);
    }
}

TEST(Legend, ATopLegendWithoutColumnsHasNoItems)
{
    TRecordingCanvas canvas;
    TChart chart(nullptr);
    Prepare(chart, 20, 100);
    chart.Legend()->SetAlignment(Chart::laTop);
    for (int i = 0; i < 3; ++i)
        chart.AddSeriesOfClass<TLineSeries>()->AddPointXY(0, i);
    DrawOn(chart, canvas);
    EXPECT_EQ(chart.Legend()->Columns(), 0);
    for (int x = 0; x < 20; x += 3)
        for (int y = 0; y < 100; y += 5)
            EXPECT_EQ(chart.Legend()->ItemAtPoint(x, y), -1);
}

TEST(Legend, ResolvedStyleFollowsTheActiveSeries)
{
    TChart chart(nullptr);
    auto *a = chart.AddSeriesOfClass<TLineSeries>();
    for (int i = 0; i < 3; ++i)
        a->AddPointXY(i, 10 * i, "p" + std::to_string(i));
    TChartLegend *l = chart.Legend();
    EXPECT_EQ(l->ResolveStyle(), Chart::lsValues);
    EXPECT_EQ(l->ItemCount(), 3);
    auto *b = chart.AddSeriesOfClass<TLineSeries>();
    b->AddPointXY(0, 1);
    EXPECT_EQ(l->ResolveStyle(), Chart::lsSeries);
    EXPECT_EQ(l->ItemCount(), 2);
    b->SetActive(false);
    l->SetCheckBoxes(true);
    EXPECT_EQ(l->ResolveStyle(), Chart::lsSeries);
    EXPECT_EQ(l->ItemCount(), 2);
}

TEST(Legend, FirstValueBelowZeroRaises)
{
    TChart chart(nullptr);
    try {
        chart.Legend()->SetFirstValue(-1);
        ADD_FAILURE();
    } catch (const LegendException &e) {
        EXPECT_EQ(std::string(e.what()), TeeConst::TeeMsg_LegendFirstValue);
    }
    EXPECT_EQ(chart.Legend()->FirstValue(), 0);
}

TEST(Legend, ChartWithoutSeriesDrawsTheLegendOnlyWithCheckBoxes)
{
    TChart chart(nullptr);
    EXPECT_FALSE(chart.Legend()->ShouldDraw());
    chart.Legend()->SetCheckBoxes(true);
    EXPECT_TRUE(chart.Legend()->ShouldDraw());
}

TEST(Legend, HorizMarginZeroLeavesThreePercentOfTheWidth)
{
    TRecordingCanvas canvas;
    TChart chart(nullptr);
    Prepare(chart, 400, 300);
    chart.Legend()->SetCheckBoxes(true);
    chart.SetAxisVisible(false);
    chart.AddSeriesOfClass<TLineSeries>()->AddPointXY(0, 1);
    DrawOn(chart, canvas);
    EXPECT_EQ(chart.ChartRect.Right, chart.Legend()->ShapeBounds.Left - 400 * 3 / 100);
    chart.Legend()->SetHorizMargin(7);
    DrawOn(chart, canvas);
    EXPECT_EQ(chart.ChartRect.Right, chart.Legend()->ShapeBounds.Left - 7);
}

TEST(Legend, ValuesStyleRightAlignsTheValueColumnBeforeTheLabels)
{
    for (bool inverted : {false, true}) {
        TRecordingCanvas canvas;
        TChart chart(nullptr);
        Prepare(chart, 400, 300);
        chart.Legend()->SetInverted(inverted);
        auto *s = chart.AddSeriesOfClass<TLineSeries>();
        s->AddPointXY(0, 10, "a");
        s->AddPointXY(1, 200, "b");
        DrawOn(chart, canvas);
        ASSERT_EQ(chart.Legend()->ResolvedStyle(), Chart::lsValues);
        std::vector<TRecordingCanvas::TRecord> texts;
        for (const auto &r : canvas.Records())
            if (r.Op == "TextOut" && r.Args[0] >= chart.Legend()->ShapeBounds.Left)
                texts.push_back(r);
        ASSERT_EQ(texts.size(), 4u);
        const std::string first = inverted ? "200" : "10", second = inverted ? "10" : "200";
        EXPECT_EQ(texts[0].Text, first);
        EXPECT_EQ(texts[2].Text, second);
        // values end at one x; labels start a blank after the widest value
        EXPECT_EQ(texts[0].Args[0], texts[2].Args[0]);
        EXPECT_EQ(texts[1].Args[0], texts[3].Args[0]);
        EXPECT_EQ(texts[1].Args[0], texts[0].Args[0] + 6);
        EXPECT_LT(texts[0].Args[1], texts[2].Args[1]);
    }
}

TEST(Legend, TitleTakesItsLinesAndAnEmptyTitleNothing)
{
    TwoSeriesChart plain;
    const int plainHeight = plain.chart.Legend()->ShapeBounds.Height();
    TwoSeriesChart t;
    t.chart.Legend()->Title()->Text()->Add("");
    t.chart.Legend()->Title()->Text()->Clear();
    DrawOn(t.chart, t.canvas);
    EXPECT_EQ(t.chart.Legend()->ShapeBounds.Height(), plainHeight);
    t.chart.Legend()->Title()->Text()->Add("Curves");
    DrawOn(t.chart, t.canvas);
    // one 13-pixel line, 2 below it and 4 more around the items
    EXPECT_EQ(t.chart.Legend()->ShapeBounds.Height(), plainHeight + 13 + 4);
    EXPECT_EQ(t.chart.Legend()->ItemsTop(), t.chart.Legend()->ShapeBounds.Top + 13 + 2);
    bool drawn = false;
    for (const auto &r : t.canvas.Records())
        drawn = drawn || (r.Op == "TextOut" && r.Text == "Curves" && r.FontStyle.testFlag(Graphics::fsBold));
    EXPECT_TRUE(drawn);
}

TEST(Legend, ChartEventsChangeTextsAndPositions)
{
    TwoSeriesChart t;
    t.chart.OnGetLegendText = [](TCustomChart *, TLegendStyle style, int index, std::string &text) {
        if (style == Chart::lsSeries && index == 1)
            text = "Second";
    };
    t.chart.OnGetLegendPos = [](TCustomChart *, int index, int &x, int &y, int &) {
        if (index == 0) {
            x = 10;
            y = 200;
        }
    };
    DrawOn(t.chart, t.canvas);
    std::vector<std::string> texts;
    for (const auto &r : t.canvas.Records())
        if (r.Op == "TextOut" && (r.Text == "A" || r.Text == "Second" || r.Text == "BB"))
            texts.push_back(r.Call());
    // the text goes 2 left of its x and 1 down with check boxes; the longer text widens
    // the legend: text 36 + 6 - 1, symbol 20 % of 53, so the text x is 395 - 66 - 15 + 15 + 11 + 12 - 2
    EXPECT_EQ(texts, (std::vector<std::string>{"TextOut(8,201,'A')", "TextOut(350,51,'Second')"}));
}

// The series a legend is told to list, freed, leaves the legend listing the first active
// series' values; a series made afterwards (perhaps where the freed one was) is not taken
// for the chosen one.
TEST(Legend, AChosenSeriesFreedIsForgotten)
{
    TChart chart(nullptr);
    auto *first = chart.AddSeriesOfClass<TLineSeries>();
    first->AddPointXY(0, 1, "first");
    auto *chosen = chart.AddSeriesOfClass<TLineSeries>();
    for (int i = 0; i < 3; ++i)
        chosen->AddPointXY(i, i, "c" + std::to_string(i));
    TChartLegend *l = chart.Legend();
    l->SetLegendStyle(Chart::lsValues);
    l->SetSeries(chosen);
    EXPECT_EQ(l->LegendSeries(), chosen);
    EXPECT_EQ(l->ItemCount(), 3);
    delete chosen;
    EXPECT_EQ(l->Series(), nullptr);
    EXPECT_EQ(l->LegendSeries(), first);
    EXPECT_EQ(l->ItemCount(), 1);
    auto *later = chart.AddSeriesOfClass<TLineSeries>();
    later->AddPointXY(0, 2);
    later->AddPointXY(1, 3);
    EXPECT_EQ(l->Series(), nullptr);
    EXPECT_EQ(l->LegendSeries(), first);
}
