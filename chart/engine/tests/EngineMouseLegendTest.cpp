// Series following the mouse over the chart, and series legend symbols.
#include "chart/engine/TeEngine.h"
#include "platform/graphics/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A series whose only point covers the pixels left of x = 50.
class LeftHalfSeries : public TChartSeries {
public:
    using TChartSeries::TChartSeries;
    // Y plays no part; -1 means that no point is hit.
    int PointIndexAt(int X, int) override { return X < 50 ? 0 : -1; }
    // These two fields let a test choose what the symbol is adjusted to; clDefault in adjustedBack
    // means that the background is left as it came.
    TBrushStyle adjusted = Graphics::bsSolid;
    TColor adjustedBack = clDefault;
    void AdjustLegendSymbol(int, TColor &Back, TBrushStyle &Symbol) override
    {
        Symbol = adjusted;
        if (adjustedBack != clDefault)
            Back = adjustedBack;
    }
};

class StageTool : public TTeeCustomTool {
public:
    using TTeeCustomTool::TTeeCustomTool;
    std::vector<int> stages;
    // Only records the stage and does not pass it on to the base class.
    void ChartNotify(int Stage) override { stages.push_back(Stage); }
};

TEST(SeriesMouse, EnterAndLeaveFireOnceEachWay)
{
    TCustomAxisPanel chart(nullptr);
    auto *s = new LeftHalfSeries(nullptr);
    chart.AddSeries(s);
    auto *tool = new StageTool(nullptr);
    tool->SetParentChart(&chart);
    std::string log;
    s->OnMouseEnter = [&](TChartSeries *) { log += "E"; };
    s->OnMouseLeave = [&](TChartSeries *) { log += "L"; };
    // Only crossing x = 50 counts: 10 enters, 20 stays in, 60 leaves, 70 stays out and 10 enters
    // again, which logs ELE.
    const struct {
        int x;
        bool over;
    } moves[] = {{10, true}, {20, true}, {60, false}, {70, false}, {10, true}};
    for (const auto &m : moves)
        EXPECT_EQ(s->TrackMouse(m.x, 0), m.over) << m.x;
    EXPECT_EQ(log, "ELE");
    EXPECT_TRUE(s->MouseInside());
    // leaving the chart: the tools hear stage 5 and the series loses the mouse
    chart.MouseLeft();
    EXPECT_EQ(log, "ELEL");
    EXPECT_FALSE(s->MouseInside());
    EXPECT_EQ(tool->stages, std::vector<int>{5});
    // The mouse is already gone, so no second leave is reported.
    chart.MouseLeft();
    EXPECT_EQ(log, "ELEL");
    delete tool;
}

TEST(SeriesMouse, OnlySeriesThatCareTrackTheMouseAndShowTheirCursor)
{
    TCustomAxisPanel chart(nullptr);
    auto *s = new LeftHalfSeries(nullptr);
    chart.AddSeries(s);
    EXPECT_FALSE(s->TrackMouse(10, 0)); // no cursor, no events
    // The chart's own call answers true for the same point, so its result does not depend on the
    // series having a cursor or events.
    EXPECT_TRUE(chart.TrackMouseOverSeries(10, 0));
    s->Cursor = crCross;
    EXPECT_TRUE(s->TrackMouse(10, 0));
    EXPECT_EQ(chart.Cursor(), crCross);
    EXPECT_FALSE(chart.TrackMouseOverSeries(60, 0));
    EXPECT_FALSE(s->MouseInside());
}

struct LegendChart {
    // Declared before the chart, which draws on it, so that it is destroyed after the chart.
    TRecordingCanvas canvas;
    TCustomAxisPanel chart{nullptr};
    LeftHalfSeries *s = new LeftHalfSeries(nullptr);
    LegendChart()
    {
        // Unbuffered, so that drawing reaches the attached recording canvas directly.
        chart.SetBufferedDisplay(false);
        chart.Canvas().AttachCanvas(&canvas);
        chart.AddSeries(s);
        s->SetSeriesColor(clRed);
        s->AddPointXY(0, 1);
        // The colour clNone makes this a null point; the first point has no colour of its own and
        // the third has clBlue.
        s->AddPointXY(1, 2, {}, clNone);
        s->AddPointXY(2, 3, {}, clBlue);
    }
    std::vector<std::string> Calls() const { return canvas.Calls(); }
};

TEST(SeriesLegendSymbol, PaintsTheRectangleInTheSeriesOrPointColour)
{
    struct Case {
        int index;
        TColor fill;
    };
    // Index -1 asks for the whole series. Point 0 falls back to the series' clRed, while point 2
    // uses its own clBlue. A new LegendChart for each case keeps the recorded calls apart.
    for (const Case c : {Case{-1, clRed}, Case{0, clRed}, Case{2, clBlue}}) {
        LegendChart l;
        l.s->DrawLegendSymbol(c.index, TRect(2, 3, 12, 9));
        ASSERT_EQ(l.Calls(), std::vector<std::string>{"Rectangle(2,3,12,9)"}) << c.index;
        EXPECT_EQ(l.canvas.Records()[0].BrushColor, c.fill) << c.index;
        EXPECT_TRUE(l.chart.AutoRepaint);
    }
}

TEST(SeriesLegendSymbol, NothingForANullPointOrAWholeSeriesColouredByPoint)
{
    LegendChart l;
    l.s->DrawLegendSymbol(1, TRect(0, 0, 10, 10));
    EXPECT_TRUE(l.Calls().empty());
    // Coloured by point, the series has no single colour to show, so -1 paints nothing, while an
    // index still paints that point's symbol.
    l.s->SetColorEachPoint(true);
    l.s->DrawLegendSymbol(-1, TRect(0, 0, 10, 10));
    EXPECT_TRUE(l.Calls().empty());
    l.s->DrawLegendSymbol(0, TRect(0, 0, 10, 10));
    EXPECT_EQ(l.Calls().size(), 1u);
}

TEST(SeriesLegendSymbol, AdjustedStyleLastsForTheSymbolOnly)
{
    LegendChart l;
    l.s->adjusted = Graphics::bsCross;
    l.s->DrawLegendSymbol(-1, TRect(0, 0, 10, 10));
    ASSERT_EQ(l.canvas.Records().size(), 1u);
    EXPECT_EQ(l.canvas.Records()[0].BrushStyle, Graphics::bsCross);
    // The cross reached the canvas only; the series' own brush is as before.
    EXPECT_EQ(l.s->Brush.Style(), Graphics::bsSolid);
    EXPECT_TRUE(l.chart.AutoRepaint);
}

} // namespace
