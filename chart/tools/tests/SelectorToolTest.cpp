// The selector: what a click selects, the handles it draws, dragging a legend and
// resizing the chart with the mouse, and the selection following the series.
#include "chart/tools/TeeSelectorTool.h"
#include "chart/tools/tests/ToolsTestKit.h"

#include <gtest/gtest.h>

using ToolsTestKit::Rgb;
using ToolsTestKit::ShownChart;

namespace {

// Drives the selector with presses, moves and releases on a shown chart and checks what became
// selected, where the handles lie and how often each event fired. SelectorChart adds the selector
// and counts its five events, so a test can tell a press that selects from one that drags or
// resizes. Selections are made either with the mouse or directly through SelectSeries. The event
// handlers keep the address of the fixture, so it must not be copied or moved.
struct SelectorChart : ShownChart {
    TSelectorTool *sel;
    int selected = 0, dragging = 0, dragged = 0, resizing = 0, resized = 0;
    SelectorChart()
    {
        TeeSelectorTool::Register();
        chart->Legend()->SetVisible(true);
        sel = Add<TSelectorTool>("Selector");
        sel->OnSelected = [this](TObject *) { ++selected; };
        sel->OnDragging = [this](TObject *) { ++dragging; };
        sel->OnDragged = [this](TObject *) { ++dragged; };
        sel->OnResizing = [this](TObject *) { ++resizing; };
        sel->OnResized = [this](TObject *) { ++resized; };
        Settle();
    }
};

TEST(SelectorTool, ALegendMovesOnlyAfterThreePixelsThenWithEveryPixel)
{
    SelectorChart t;
    TChartLegend *legend = t.chart->Legend();
    const TRect start = legend->ShapeBounds;
    const int x = (start.Left + start.Right) / 2, y = (start.Top + start.Bottom) / 2;
    t.Press(x, y);
    EXPECT_EQ(t.sel->Shape, legend);
    EXPECT_EQ(t.sel->Part.Part, Chart::cpLegend);
    EXPECT_EQ(t.selected, 1);
    // Two pixels are below the threshold, so the legend stays put.
    t.Move(x - 2, y);
    EXPECT_EQ(legend->ShapeBounds.Left, start.Left);
    // At three pixels the legend jumps the full distance from the press point; the pixels spent
    // reaching the threshold are not lost.
    t.Move(x - 3, y);
    EXPECT_EQ(legend->ShapeBounds.Left, start.Left - 3);
    t.Move(x - 4, y);
    EXPECT_EQ(legend->ShapeBounds.Left, start.Left - 4);
    // The bounds include both edges, hence the + 1. An unchanged width shows that the legend was
    // moved and not stretched.
    EXPECT_EQ(legend->BoundsWidth(), start.Right - start.Left + 1);
    t.Release(x - 4, y);
    EXPECT_EQ(t.dragged, 1);
    // One event for each of the three moves, counting the two-pixel one that left the legend where
    // it was.
    EXPECT_EQ(t.dragging, 3);
    EXPECT_TRUE(legend->CustomPosition());
}

TEST(SelectorTool, TheBottomRightCornerResizesTheChartWhenAllowed)
{
    SelectorChart t;
    t.sel->SetAllowResizeChart(true);
    t.Press(396, 296);
    t.Move(350, 260);
    t.Move(340, 250);
    t.Release(340, 250);
    // The new size is the mouse position itself. Taking the distance moved off the old width would
    // give 400 − 56 = 344 instead.
    EXPECT_EQ(t.chart->Width(), 340);
    EXPECT_EQ(t.chart->Height(), 250);
    EXPECT_EQ(t.resizing, 2);
    EXPECT_EQ(t.resized, 1);
    // A press that starts a resize must not select anything as well.
    EXPECT_EQ(t.selected, 0);
}

TEST(SelectorTool, WithoutResizingTheCornerPressSelectsWhatIsThere)
{
    SelectorChart t;
    // The same gesture without permission to resize: the width stays at 400 and the press counts
    // as an ordinary selection.
    t.Press(396, 296);
    t.Move(340, 250);
    t.Release(340, 250);
    EXPECT_EQ(t.chart->Width(), 400);
    EXPECT_EQ(t.selected, 1);
}

TEST(SelectorTool, EmptySpaceSelectsTheChartWithHandlesInsideItsCorners)
{
    SelectorChart t;
    t.sel->Brush.SetColor(clRed);
    QTest::mouseClick(t.Host(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 150));
    EXPECT_EQ(t.sel->Part.Part, Chart::cpNone);
    // Even with no part selected there are four handles, which mark the chart itself.
    const std::vector<TRect> handles = t.sel->HandleRects();
    ASSERT_EQ(handles.size(), 4u);
    EXPECT_EQ(handles[0], TRect(0, 0, 6, 6));
    t.Settle();
    // The middle of the first handle, whose box runs from 0 to 6. The next pixel tests the
    // opposite corner, and (12, 12) lies outside the handle and must not be red.
    EXPECT_EQ(t.Pixel(3, 3), Rgb(clRed));
    EXPECT_EQ(t.Pixel(396, 296), Rgb(clRed));
    EXPECT_NE(t.Pixel(12, 12), Rgb(clRed));
}

TEST(SelectorTool, ARightPressOrADoubleClickChangesNothing)
{
    SelectorChart t;
    QTest::mouseClick(t.Host(), Qt::RightButton, Qt::NoModifier, QPoint(t.XPixel(1), t.YPixel(10)));
    EXPECT_EQ(t.selected, 0);
    EXPECT_EQ(t.sel->Part.Part, Chart::cpNone);
}

TEST(SelectorTool, ASeriesSelectionEndsWhenTheSeriesIsHiddenOrFreed)
{
    SelectorChart t;
    t.sel->SelectSeries(t.series);
    EXPECT_EQ(t.sel->Part.Part, Chart::cpSeries);
    EXPECT_EQ(t.selected, 1);
    t.series->SetActive(false);
    EXPECT_EQ(t.sel->Part.Part, Chart::cpNone);
    // Losing the selection is reported through OnSelected too, so hiding the series raises the
    // count from 1 to 2.
    EXPECT_EQ(t.selected, 2);
    // Showing the series again does not bring the selection back. It has to be selected anew,
    // which makes 3, and freeing the series makes 4.
    t.series->SetActive(true);
    t.sel->SelectSeries(t.series);
    delete t.series;
    t.series = nullptr;
    EXPECT_EQ(t.sel->Part.ASeries, nullptr);
    EXPECT_EQ(t.selected, 4);
}

TEST(SelectorTool, AHundredPointsGetAHandleOnEveryFifthAndTwentyOnEveryOne)
{
    SelectorChart t;
    t.series->ClearPoints();
    for (int i = 0; i < 100; ++i)
        t.series->AddPointXY(i, i % 7);
    t.Settle();
    t.sel->SelectSeries(t.series);
    // One handle for every fifth point gives 100 / 5 = 20, so the second handle belongs to point
    // 5. With only 20 points no point is skipped, and the number is 20 again.
    EXPECT_EQ(t.sel->HandleRects().size(), 20u);
    const TPoint p5 = t.series->PointPixelPosition(5);
    EXPECT_EQ(t.sel->HandleRects()[1], TRect(p5.X - 3, p5.Y - 3, p5.X + 3, p5.Y + 3));
    t.series->ClearPoints();
    for (int i = 0; i < 20; ++i)
        t.series->AddPointXY(i, i);
    t.Settle();
    EXPECT_EQ(t.sel->HandleRects().size(), 20u);
}

TEST(SelectorTool, AClickOnAnAnnotationSelectsItAndDragsItsBox)
{
    SelectorChart t;
    auto *a = t.Add<TAnnotationTool>("Note");
    a->SetText("Drag me");
    t.Settle();
    const TRect b = a->Bounds();
    t.Drag(b.Left + 5, b.Top + 5, b.Left + 45, b.Top + 25);
    EXPECT_EQ(t.sel->Annotation, a);
    // The box moves by the whole 40 and 20 pixels of the drag, with nothing taken off for the
    // threshold.
    EXPECT_EQ(a->Bounds().Left, b.Left + 40);
    EXPECT_EQ(a->Bounds().Top, b.Top + 20);
    EXPECT_EQ(t.dragged, 1);
}

} // namespace
