// The Gantt drag and drag point tools driven by real mouse events: which part of a bar
// a press takes, where the values go, and the events they fire.
#include "chart/tools/tests/ToolsTestKit.h"

#include "chart/tools/TeeDragPoint.h"
#include "chart/tools/TeeGanttTool.h"
#include "platform/rtl/tests/CaseName.h"

#include <gtest/gtest.h>

using ToolsTestKit::ShownChart;

namespace {


// Two Gantt bars on a chart whose axes run from 0 to 10 and 0 to 3.
struct GanttChart : ShownChart {
    // Plays presses, moves and releases on a shown chart and compares the values left in the
    // series with what the axes make of the same pixels. The Gantt tests share a chart with two
    // bars, turn axis values into pixels, drag, then read the bars and the tool's state. The drag
    // point tests use the plain ShownChart series, and the last one calls the axis conversion
    // directly, without a mouse.
    TGanttSeries *gantt = nullptr;
    TGanttTool *tool = nullptr;
    // Settle() comes last so that the pixel helpers work on a chart laid out with these bars and
    // ranges. Fixed ranges also keep the scale still while a drag changes the values.
    GanttChart()
    {
        gantt = ReplaceSeries<TGanttSeries>("Gantt1");
        gantt->AddGantt(2, 6, 1);
        gantt->AddGantt(7, 9, 2);
        ToolsTestKit::SetAxisRange(chart->BottomAxis(), 0, 10);
        ToolsTestKit::SetAxisRange(chart->LeftAxis(), 0, 3);
        tool = Add<TGanttTool>("Gantt");
        tool->SetSeries(gantt);
        Settle();
    }
    double Start(int i) const { return gantt->XValues()->Value(i); }
    double End(int i) const { return gantt->EndValues()->Value(i); }
    double At(int px) const { return chart->BottomAxis()->PixelToValue(px); }
};

struct PressCase {
    const char *name;
    int offset; // pixels right of the first bar's start
    TeeGanttTool::TGanttToolBarPart part;
};

class GanttPress : public ::testing::TestWithParam<PressCase> {};

TEST_P(GanttPress, NearAnEndResizesElseDragsTheWholeBar)
{
    GanttChart t;
    const int x = t.XPixel(2) + GetParam().offset, y = t.YPixel(1);
    t.Press(x, y);
    EXPECT_EQ(t.tool->Bar(), 0);
    EXPECT_EQ(t.tool->Part(), GetParam().part);
    t.Move(x + 20, y);
    t.Release(x + 20, y);
    EXPECT_EQ(t.tool->Bar(), -1);
    // The bar moves by the pointer's travel, not to the pointer: pressed 5 pixels in and dragged
    // 20 right, it shifts by 20 pixels' worth of axis. Reading the shift from the axis keeps the
    // check independent of the chart's width.
    const double delta = t.At(x + 20) - t.At(x);
    if (GetParam().part == TeeGanttTool::pbStart) {
        EXPECT_NEAR(t.Start(0), 2 + delta, 1e-9);
        EXPECT_DOUBLE_EQ(t.End(0), 6);
    } else {
        EXPECT_NEAR(t.Start(0), 2 + delta, 1e-9);
        EXPECT_NEAR(t.End(0), 6 + delta, 1e-9);
    }
}

// The cases sit on either side of the limit: 4 pixels in still takes the start, 5 takes the whole
// bar. GoogleTest allows no spaces in case names, hence the conversion.
INSTANTIATE_TEST_SUITE_P(Tolerance, GanttPress,
                         ::testing::Values(PressCase{"four pixels in", 4, TeeGanttTool::pbStart},
                                           PressCase{"five pixels in", 5, TeeGanttTool::pbAll}),
                         [](const auto &p) { return CaseName::FromText(p.param.name); });

TEST(GanttTool, AnEdgeDraggedPastTheOtherEndLeavesAZeroLengthBar)
{
    GanttChart t;
    int resized = 0;
    // This handler insists on bar 0, so it has to be cleared before the second bar is dragged.
    t.tool->OnResizeBar = [&](TGanttTool *, int bar, TeeGanttTool::TGanttToolBarPart part) {
        EXPECT_EQ(bar, 0);
        EXPECT_NE(part, TeeGanttTool::pbAll);
        ++resized;
    };
    const int y = t.YPixel(1);
    // The pointer goes on to 8, but the start stops at the bar's end, 6, and the end stays put.
    t.Drag(t.XPixel(2), y, t.XPixel(8), y);
    EXPECT_DOUBLE_EQ(t.Start(0), 6);
    EXPECT_DOUBLE_EQ(t.End(0), 6);
    EXPECT_GT(resized, 0);
    // The second bar's end goes back past its start.
    t.tool->OnResizeBar = nullptr;
    t.Drag(t.XPixel(9), t.YPixel(2), t.XPixel(6.5), t.YPixel(2));
    EXPECT_DOUBLE_EQ(t.End(1), 7);
    EXPECT_DOUBLE_EQ(t.Start(1), 7);
}

TEST(GanttTool, DraggingAWholeBarTellsItsIndexAndTheCursorShowsWhatAPressWouldDo)
{
    GanttChart t;
    std::vector<int> dragged;
    t.tool->OnDragBar = [&](TGanttTool *, int bar) { dragged.push_back(bar); };
    const int y = t.YPixel(2);
    t.Move(t.XPixel(8), y);
    EXPECT_EQ(t.chart->Cursor(), -21); // over the bar's middle
    t.Move(t.XPixel(9) - 2, y);
    EXPECT_EQ(t.chart->Cursor(), -9); // at its end
    // The travel from 8 to 6 is -2, so the bar from 7 to 9 becomes 5 to 7. The tolerance leaves
    // room for positions rounded to whole pixels.
    t.Drag(t.XPixel(8), y, t.XPixel(6), y);
    ASSERT_FALSE(dragged.empty());
    EXPECT_EQ(dragged.front(), 1);
    EXPECT_NEAR(t.Start(1), 5, 0.05);
    EXPECT_NEAR(t.End(1), 7, 0.05);
}

// ---------------------------------------------------------------- drag point

TEST(DragPointTool, AVerticalDragChangesOnlyYAndAnyDragKeepsTheOrder)
{
    ShownChart t;
    ToolsTestKit::SetAxisRange(t.chart->LeftAxis(), 0, 10);
    auto *tool = t.Add<TDragPointTool>("Drag");
    tool->SetSeries(t.series);
    tool->SetDragStyle(TeeDragPoint::dsY);
    std::vector<int> moved;
    tool->OnDragPoint = [&](TDragPointTool *, int i) { moved.push_back(i); };
    // The pointer also drifts sideways, from 2 to 2.6, which dsY has to ignore.
    t.Drag(t.XPixel(2), t.YPixel(5), t.XPixel(2.6), t.YPixel(8));
    EXPECT_DOUBLE_EQ(t.series->XValues()->Value(2), 2);
    EXPECT_NEAR(t.series->YValues()->Value(2), 8, 0.05);
    ASSERT_FALSE(moved.empty());
    EXPECT_EQ(moved.back(), 2);
    tool->SetDragStyle(TeeDragPoint::dsBoth);
    // Point 1 is taken past point 2, whose X is 2, and keeps its index, so the X values are no
    // longer in ascending order.
    t.Drag(t.XPixel(1), t.YPixel(10), t.XPixel(3.5), t.YPixel(9));
    EXPECT_NEAR(t.series->XValues()->Value(1), 3.5, 0.02);
    EXPECT_NEAR(t.series->YValues()->Value(1), 9, 0.05);
    EXPECT_DOUBLE_EQ(t.series->XValues()->Value(2), 2); // not re-sorted
    EXPECT_EQ(tool->Dragged(), -1);
}

TEST(DragPointTool, AnAxisWithoutRangeIsWidenedBeforeTheConversion)
{
    ShownChart t;
    TChartAxis *a = t.chart->LeftAxis();
    a->SetAutomatic(false);
    a->SetMaximum(5);
    a->SetMinimum(5);
    ASSERT_EQ(a->Minimum(), a->Maximum());
    // With both limits at 5 the axis has no scale to convert a pixel with. The call widens the
    // axis it is given, a change that stays after it returns.
    const double v = TeeDragPoint::AxisValueAt(*a, 100);
    EXPECT_GT(a->Maximum(), a->Minimum());
    EXPECT_FALSE(a->AutomaticMaximum());
    EXPECT_TRUE(std::isfinite(v));
}

} // namespace
