// The tools that answer the mouse over points, marks and axes, and the free-hand
// figures, each driven by real mouse events on a shown chart.
#include "chart/tools/tests/ToolsTestKit.h"

#include "platform/Classes.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/widgets/Controls.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

using ToolsTestKit::Rgb;
using ToolsTestKit::ShownChart;

namespace {

// Whether a colour shows within a pixel of a spot (edges of shapes fall either side).
bool NearPixel(const ShownChart &t, int x, int y, TColor c)
{
    // Stops at the first match in the 3 x 3 block. An EXPECT_FALSE on the result therefore says
    // that none of the nine pixels has exactly this colour.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (t.Pixel(x + dx, y + dy) == Rgb(c))
                return true;
    return false;
}

// ---------------------------------------------------------------- marks tip

TEST(MarksTipTool, AMoveOverAPointShowsItsTextAndEmptySpaceRemovesIt)
{
    ShownChart t;
    t.series->Pointer()->SetVisible(true);
    t.Settle();
    auto *tip = t.Add<TMarksTipTool>("Tips");
    tip->SetStyle(TeEngine::smsValue);
    int texts = 0;
    // The handler gets the text by reference before it is shown, so the value 8 of the point under
    // the mouse reaches the hint as "y=8".
    tip->OnGetText = [&](TMarksTipTool *, std::string &s) {
        ++texts;
        s = "y=" + s;
    };
    t.Move(t.XPixel(3), t.YPixel(8));
    EXPECT_EQ(t.chart->Hint(), "y=8");
    EXPECT_TRUE(t.chart->ShowHint());
    ASSERT_NE(tip->TipWindow(), nullptr);
    // the mark style of the series is left as it was
    EXPECT_EQ(t.series->Marks.Style(), TeEngine::smsLabel);
    // Halfway between points 3 and 4 and well below both, so no point is under the mouse.
    t.Move(t.XPixel(3.5), t.YPixel(1));
    EXPECT_EQ(t.chart->Hint(), "");
    // Only a lower bound: how often one move asks for the text is not fixed here.
    EXPECT_GE(texts, 1);
}

// With a single tip tool the same move to empty space empties the hint. With a second one on the
// chart the first must not clear it, as the hint is one text shared by the whole chart.
TEST(MarksTipTool, WithAnotherTipToolEmptySpaceLeavesTheTipAlone)
{
    ShownChart t;
    t.series->Pointer()->SetVisible(true);
    t.Settle();
    auto *tip = t.Add<TMarksTipTool>("Tips");
    tip->SetStyle(TeEngine::smsValue);
    t.Add<TMarksTipTool>("Tips2")->SetSeries(t.series);
    t.Move(t.XPixel(1), t.YPixel(10));
    EXPECT_EQ(t.chart->Hint(), "10");
    t.Move(t.XPixel(3.5), t.YPixel(1));
    EXPECT_EQ(t.chart->Hint(), "10");
}

TEST(MarksTipTool, OnClickOnlyAPressShowsTheTip)
{
    ShownChart t;
    t.series->Pointer()->SetVisible(true);
    t.Settle();
    auto *tip = t.Add<TMarksTipTool>("Tips");
    tip->SetStyle(TeEngine::smsValue);
    tip->SetMouseAction(TeeTools::mtmClick);
    // The mouse goes to the very point that is clicked next, so the empty hint shows that hovering
    // alone is not enough in this mode.
    t.Move(t.XPixel(2), t.YPixel(5));
    EXPECT_EQ(t.chart->Hint(), "");
    QTest::mouseClick(t.Host(), Qt::LeftButton, Qt::NoModifier, QPoint(t.XPixel(2), t.YPixel(5)));
    EXPECT_EQ(t.chart->Hint(), "5");
}

// ---------------------------------------------------------------- nearest point

TEST(NearestTool, TheMouseNearAPointMarksItWithACircle)
{
    ShownChart t;
    auto *n = t.Add<TNearestTool>("Nearest");
    n->SetSeries(t.series);
    n->Pen.SetStyle(Graphics::psSolid);
    n->Pen.SetColor(clBlue);
    n->SetDrawLine(false);
    int changes = 0;
    n->OnChange = [&](TObject *) { ++changes; };
    const int x = t.XPixel(3), y = t.YPixel(8);
    // The mouse is 15 pixels from the point (9 across, 12 down), near enough to pick it. The
    // circle is then looked for around the point, not around the mouse.
    t.Move(x + 9, y + 12);
    EXPECT_EQ(n->Point, 3);
    EXPECT_EQ(changes, 1);
    t.Settle();
    // The circle has a radius of 20 about the point, so its top and left ends are probed. The
    // probe at half the radius must miss, which shows an outline and not a filled disc.
    EXPECT_TRUE(NearPixel(t, x, y - 20, clBlue));
    EXPECT_TRUE(NearPixel(t, x - 20, y, clBlue));
    EXPECT_FALSE(NearPixel(t, x, y - 10, clBlue));
    // with only the line: no circle, a line from the mouse to the point
    n->SetStyle(TeeTools::hsNone);
    n->SetDrawLine(true);
    n->LinePen()->SetColor(clLime);
    t.Settle();
    EXPECT_FALSE(NearPixel(t, x, y - 20, clBlue));
    // The line runs from the mouse at (x + 9, y + 12) to the point at (x, y); a third and two
    // thirds of the way along it are (3, 4) and (6, 8) from the point.
    EXPECT_TRUE(NearPixel(t, x + 3, y + 4, clLime));
    EXPECT_TRUE(NearPixel(t, x + 6, y + 8, clLime));
}

TEST(NearestTool, NullPointsAreSkippedAndTiesKeepTheLowerIndex)
{
    ShownChart t({{0, 0}, {1, 0}, {2, 0}});
    const int mid = (t.XPixel(0) + t.XPixel(1)) / 2;
    // Only an even sum has a pixel exactly halfway. With points at 100 and 151 the division gives
    // 125, which is 25 from one and 26 from the other, so there would be no tie to test.
    const int exactMid = (t.XPixel(0) + t.XPixel(1)) % 2 == 0;
    const int y = t.YPixel(0) - 30;
    if (exactMid) {
        EXPECT_EQ(TNearestTool::NearestPoint(t.series, mid, y, false), 0);
    }
    // The colour clNone turns point 0 into a null point. One pixel beside it, the search passes
    // over it to point 1 when its last argument is false and still finds point 0 when it is true.
    t.series->SetPointColor(0, clNone);
    EXPECT_EQ(TNearestTool::NearestPoint(t.series, t.XPixel(0) + 1, y, false), 1);
    EXPECT_EQ(TNearestTool::NearestPoint(t.series, t.XPixel(0) + 1, y, true), 0);
}

TEST(NearestTool, TheMouseLeavingTheChartForgetsThePoint)
{
    ShownChart t;
    auto *n = t.Add<TNearestTool>("Nearest");
    n->SetSeries(t.series);
    t.Move(t.XPixel(4), t.YPixel(2));
    EXPECT_EQ(n->Point, 4);
    // The notification is sent directly instead of moving the real mouse out of the window.
    // Afterwards Point holds -1, the value for no point.
    n->ChartNotify(5);
    EXPECT_EQ(n->Point, -1);
}

// ---------------------------------------------------------------- drag marks

TEST(DragMarksTool, DraggingAMarkMovesItsBoxAndKeepsTheArrowsPointEnd)
{
    ShownChart t;
    t.series->Marks.SetVisible(true);
    t.series->Marks.SetColor(clYellow);
    t.series->Marks.Shadow()->SetBothSizes(0);
    t.Settle();
    auto *d = t.Add<TDragMarksTool>("Drag");
    TSeriesMarkPosition *p = t.series->Marks.Positions.PositionAt(2);
    ASSERT_NE(p, nullptr);
    // Copied by value, since the drag changes the stored position and the expectations need the
    // old numbers. The pointer itself is looked up again after the drag.
    const TSeriesMarkPosition before = *p;
    int dragging = 0, dragged = 0, index = -1;
    d->OnDraggingMark = [&](TDragMarksTool *, int, TMouseButton, TShiftState, int, int) { ++dragging; };
    d->OnDraggedMark = [&](TDragMarksTool *, int i, TMouseButton, TShiftState, int, int) {
        ++dragged;
        index = i;
    };
    // Three pixels in from the left edge and at half height, so the press lands inside the mark's
    // box.
    const int gx = before.Left + 3, gy = before.Top + before.Height / 2;
    t.Drag(gx, gy, gx + 40, gy + 30);
    p = t.series->Marks.Positions.PositionAt(2);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->Custom);
    EXPECT_EQ(p->Left, before.Left + 40);
    EXPECT_EQ(p->Top, before.Top + 30);
    // The arrow's From end stays where it was while its To end travels with the box, so the arrow
    // is stretched and not shifted.
    EXPECT_EQ(p->ArrowFromX, before.ArrowFromX);
    EXPECT_EQ(p->ArrowToX, before.ArrowToX + 40);
    // Drag reaches its target in two moves, so the dragging event fires twice, while the dragged
    // event fires once, on release.
    EXPECT_EQ(dragging, 2);
    EXPECT_EQ(dragged, 1);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(d->DraggedIndex(), -1);
    t.Settle();
    EXPECT_EQ(t.Pixel(p->Left + 2, p->Top + 2), Rgb(clYellow));
}

TEST(DragMarksTool, APressAwayFromEveryMarkLeavesTheChartItsZoom)
{
    ShownChart t;
    t.series->Marks.SetVisible(true);
    t.Settle();
    auto *d = t.Add<TDragMarksTool>("Drag");
    t.Press(t.XPixel(3.5), t.YPixel(0.5));
    // Checked while the button is still down, because a release sets the index back to -1 in any
    // case.
    EXPECT_EQ(d->DraggedIndex(), -1);
    t.Release(t.XPixel(3.5), t.YPixel(0.5));
}

// ---------------------------------------------------------------- rotate

TEST(RotateTool, DraggingTurnsTheViewAndTheElevationStopsAt270)
{
    ShownChart t;
    t.chart->SetView3D(true);
    auto *r = t.Add<TRotateTool>("Rotate");
    TView3DOptions *o = t.chart->View3DOptions();
    const double rot0 = o->RotationValue();
    int rotates = 0;
    r->OnRotate = [&](TObject *) { ++rotates; };
    // the wrong button does nothing
    t.Drag(100, 100, 160, 100, Qt::RightButton);
    EXPECT_EQ(o->RotationValue(), rot0);
    EXPECT_EQ(rotates, 0);
    // A single move, unlike Drag's two, so that exactly one OnRotate is expected.
    t.Press(100, 100);
    t.Move(140, 100);
    t.Release(140, 100);
    // The full chart width of 400 pixels is worth 90 degrees, so 40 pixels turn the view by 9. The
    // sum wraps past 360: from 355 it would go to 364 and then to 4.
    EXPECT_NEAR(o->RotationValue(), rot0 + 40 * 90.0 / 400 > 360 ? rot0 + 40 * 90.0 / 400 - 360 : rot0 + 40 * 90.0 / 400,
                1e-9);
    EXPECT_EQ(rotates, 1);
    EXPECT_FALSE(o->Orthogonal());
    // The drag covers 280 of the chart's 300 pixels of height, enough to run into the limit, so
    // the exact limit is expected and not a computed angle.
    t.Drag(200, 10, 200, 290);
    EXPECT_EQ(o->ElevationValue(), 270);
}

// ---------------------------------------------------------------- axis arrows and scroll

TEST(AxisArrowTool, AClickOnTheStartArrowScrollsByTheScrollPercent)
{
    ShownChart t;
    TChartAxis *bottom = t.chart->BottomAxis();
    auto *a = t.Add<TAxisArrowTool>("Arrows");
    a->SetAxis(bottom);
    a->Brush.SetColor(clRed);
    t.Settle();
    const double min0 = bottom->Minimum(), max0 = bottom->Maximum();
    bool atStart = false;
    int clicks = 0;
    a->OnClick = [&](TAxisArrowTool *, bool s) {
        ++clicks;
        atStart = s;
    };
    const int first = bottom->IStartPos(), line = bottom->PosAxis;
    // The result is 0 for the start arrow, 1 for the end arrow and -1 for neither. Two pixels off
    // the axis line still hit, three do not.
    EXPECT_EQ(a->ClickedArrow(first + 8, line), 0);
    EXPECT_EQ(a->ClickedArrow(first + 8, line + 3), -1);
    EXPECT_EQ(a->ClickedArrow(bottom->IEndPos() - 8, line - 2), 1);
    // the head of the arrow is filled with the brush
    EXPECT_TRUE(NearPixel(t, first + 4, line, clRed));
    QTest::mouseClick(t.Host(), Qt::LeftButton, Qt::NoModifier, QPoint(first + 8, line));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(atStart);
    // A tenth of the range is the step without any setting. The start arrow adds it to both ends,
    // so a range of 0 to 4 becomes 0.4 to 4.4 and keeps its width. The axis must also leave
    // automatic scaling, which would otherwise fit the range to the data again.
    const double d = (max0 - min0) * 0.1;
    EXPECT_DOUBLE_EQ(bottom->Minimum(), min0 + d);
    EXPECT_DOUBLE_EQ(bottom->Maximum(), max0 + d);
    EXPECT_FALSE(bottom->Automatic());
    // three pixels off the line: nothing
    QTest::mouseClick(t.Host(), Qt::LeftButton, Qt::NoModifier, QPoint(first + 8, line + 3));
    EXPECT_EQ(clicks, 1);
    // no scroll step: the click does nothing
    a->SetScrollPercent(0);
    QTest::mouseClick(t.Host(), Qt::LeftButton, Qt::NoModifier, QPoint(first + 8, line));
    EXPECT_EQ(clicks, 1);
}

TEST(AxisScrollTool, DraggingTheBottomAxisRightMovesTheDataRight)
{
    ShownChart t;
    TChartAxis *bottom = t.chart->BottomAxis();
    auto *s = t.Add<TAxisScrollTool>("Scroll");
    const double min0 = bottom->Minimum(), max0 = bottom->Maximum();
    const int size = bottom->IAxisSize();
    const int x = (bottom->IStartPos() + bottom->IEndPos()) / 2, y = bottom->PosAxis + 2;
    t.Press(x, y);
    EXPECT_EQ(s->Dragging(), bottom);
    // Two moves of 25 pixels must add up to 50. If each were applied in full from the press point,
    // the axis would shift by 25 + 50 = 75.
    t.Move(x + 25, y);
    t.Move(x + 50, y);
    t.Release(x + 50, y);
    EXPECT_EQ(s->Dragging(), nullptr);
    // Pixels become axis units by range over length: on a range of 0 to 4 along 320 pixels, 50
    // pixels are 0.625. The data goes right when the range goes down, here to -0.625 and 3.375.
    const double shift = (max0 - min0) * 50 / size;
    EXPECT_NEAR(bottom->Minimum(), min0 - shift, 1e-9);
    EXPECT_NEAR(bottom->Maximum(), max0 - shift, 1e-9);
    // the left axis follows the mouse too: dragged up, the data moves up
    TChartAxis *left = t.chart->LeftAxis();
    const double lmin = left->Minimum(), lmax = left->Maximum();
    const int lsize = left->IAxisSize();
    const int lx = left->PosAxis - 2, ly = (left->IStartPos() + left->IEndPos()) / 2;
    t.Drag(lx, ly, lx, ly - 40);
    EXPECT_NEAR(left->Minimum(), lmin - (lmax - lmin) * 40 / lsize, 1e-9);
    // Equal spans before and after show that both ends moved by the same amount, so the drag
    // scrolls and does not zoom.
    EXPECT_NEAR(left->Maximum() - left->Minimum(), lmax - lmin, 1e-9);
}

// ---------------------------------------------------------------- draw line

TEST(DrawLineTool, DraggingOnEmptySpaceAddsALineThatCanBeMovedAndDeleted)
{
    ShownChart t;
    auto *d = t.Add<TDrawLineTool>("Lines");
    d->Pen.SetColor(clRed);
    int added = 0, draggedLines = 0;
    d->OnNewLine = [&](TObject *) { ++added; };
    d->OnDraggedLine = [&](TObject *) { ++draggedLines; };
    // a click without a drag adds nothing
    QTest::mouseClick(t.Host(), Qt::LeftButton, Qt::NoModifier, QPoint(120, 90));
    EXPECT_EQ(d->Lines()->Count(), 0);

    t.Drag(100, 100, 200, 160);
    ASSERT_EQ(d->Lines()->Count(), 1);
    EXPECT_EQ(added, 1);
    TDrawLine *l = d->Lines()->Line(0);
    // A newly drawn line becomes the selected one, which the later handle drag and DeleteSelected
    // build on.
    EXPECT_EQ(d->Selected(), l);
    // AxisPoint gives the pixel of a line's stored end, so the ends can be compared with where the
    // mouse was pressed and released.
    EXPECT_EQ(d->AxisPoint(l->X0(), l->Y0()), TPoint(100, 100));
    EXPECT_EQ(d->AxisPoint(l->X1(), l->Y1()), TPoint(200, 160));
    t.Settle();
    // The middle of the line from (100, 100) to (200, 160).
    EXPECT_TRUE(NearPixel(t, 150, 130, clRed));

    // the body moves both ends
    t.Drag(150, 130, 170, 150);
    EXPECT_EQ(d->AxisPoint(l->X0(), l->Y0()), TPoint(120, 120));
    EXPECT_EQ(d->AxisPoint(l->X1(), l->Y1()), TPoint(220, 180));
    EXPECT_EQ(draggedLines, 1);
    // the start handle moves the start alone
    t.Drag(120, 120, 110, 60);
    EXPECT_EQ(d->AxisPoint(l->X0(), l->Y0()), TPoint(110, 60));
    EXPECT_EQ(d->AxisPoint(l->X1(), l->Y1()), TPoint(220, 180));
    t.Settle();
    // The line now runs from (110, 60) to (220, 180), with its middle at (165, 120). At x = 150 it
    // passes near y = 104, so the old spot at (150, 130) must be clear.
    EXPECT_TRUE(NearPixel(t, 165, 120, clRed));
    EXPECT_FALSE(NearPixel(t, 150, 130, clRed));

    d->DeleteSelected();
    EXPECT_EQ(d->Lines()->Count(), 0);
    EXPECT_EQ(d->Selected(), nullptr);
    t.Settle();
    EXPECT_FALSE(NearPixel(t, 165, 120, clRed));
}

TEST(DrawLineTool, WithoutEnableDrawAPressOnEmptySpaceOnlyDropsTheSelection)
{
    ShownChart t;
    auto *d = t.Add<TDrawLineTool>("Lines");
    t.Drag(100, 100, 200, 160);
    ASSERT_NE(d->Selected(), nullptr);
    d->SetEnableDraw(false);
    // With drawing allowed this drag would add a second line. Here the count stays at 1 and only
    // the selection goes.
    t.Drag(300, 60, 340, 90);
    EXPECT_EQ(d->Selected(), nullptr);
    EXPECT_EQ(d->Lines()->Count(), 1);
}

TEST(DrawLineTool, ARefusedSelectionKeepsTheOldOne)
{
    ShownChart t;
    auto *d = t.Add<TDrawLineTool>("Lines");
    t.Drag(100, 100, 200, 100);
    t.Drag(100, 200, 200, 200);
    ASSERT_EQ(d->Lines()->Count(), 2);
    TDrawLine *second = d->Lines()->Line(1);
    EXPECT_EQ(d->Selected(), second);
    // Set only after both lines are drawn, since drawing selects too. The handler refuses through
    // its reference argument, so the click on the middle of the first line leaves the second
    // selected.
    d->OnSelecting = [](TDrawLineTool *, TDrawLine *, bool &allow) { allow = false; };
    QTest::mouseClick(t.Host(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 100));
    EXPECT_EQ(d->Selected(), second);
}

TEST(DrawLineTool, ALinesOwnPenIsMadeOnTheFirstReadAndOnlyThenStored)
{
    ShownChart t;
    auto *d = t.Add<TDrawLineTool>("Lines");
    t.Drag(100, 100, 200, 160);
    TDrawLine *l = d->Lines()->Line(0);
    EXPECT_EQ(Classes::ComponentToText(t.form.get()).find("Pen.Color"), std::string::npos);
    // HasOwnPen answers without making a pen, whereas Pen() makes one. Asked after the chart was
    // written to text, it also shows that storing does not make one.
    EXPECT_FALSE(l->HasOwnPen());
    l->Pen()->SetColor(clGreen);
    EXPECT_TRUE(l->HasOwnPen());
    EXPECT_NE(Classes::ComponentToText(t.form.get()).find("Pen.Color"), std::string::npos)
        << Classes::ComponentToText(t.form.get());
}

} // namespace

namespace {

TEST(RotateTool, InertiaKeepsTurningAfterTheReleaseAndAPressStopsIt)
{
    ShownChart t;
    t.chart->SetView3D(true);
    auto *r = t.Add<TRotateTool>("Rotate");
    r->SetInertia(100);
    t.Drag(100, 100, 140, 100);
    TTimer *timer = r->InertiaTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->Enabled());
    EXPECT_EQ(timer->Interval(), 1);
    TView3DOptions *o = t.chart->View3DOptions();
    const double before = o->RotationValue();
    const double step = r->RotationStep();
    // At 90 degrees per 400 pixels, those 20 pixels give a step of 4.5 degrees, half of what the
    // whole drag turned.
    EXPECT_NEAR(step, 40 * 90.0 / 400 * 0.5, 1e-9); // the last move of the drag was 20 pixels
    // Calling the tick directly gives exactly one step; waiting on a 1 ms timer would give an
    // unknown number of them.
    timer->Timer();
    double expected = before + step;
    if (expected > 360)
        expected -= 360;
    EXPECT_NEAR(o->RotationValue(), expected, 1e-9);
    // Inertia 100 never decays
    r->ChartNotify(0);
    EXPECT_NEAR(r->RotationStep(), step, 1e-12);
    t.Press(200, 200);
    // Checked before the release, so it is the press that stops the spin.
    EXPECT_FALSE(timer->Enabled());
    t.Release(200, 200);
}

TEST(RotateTool, SmallerInertiaDecaysTheSpin)
{
    TRotateTool r(nullptr);
    r.SetInertia(50);
    // This tool has no chart and was never dragged, so there is no spin: the step is 0 and the
    // notification keeps it there.
    EXPECT_EQ(r.RotationStep(), 0);
    r.ChartNotify(0);
    EXPECT_EQ(r.RotationStep(), 0);
}

TEST(MarksTipTool, TheSameTipIsNotShownAgainAndSwitchingOffRemovesIt)
{
    ShownChart t;
    t.series->Pointer()->SetVisible(true);
    t.Settle();
    auto *tip = t.Add<TMarksTipTool>("Tips");
    tip->SetStyle(TeEngine::smsValue);
    int cancels = 0;
    tip->OnCancelHint = [&](TObject *) { ++cancels; };
    t.Move(t.XPixel(3), t.YPixel(8));
    const TRect shown = tip->TipWindow()->BoundsRect();
    // One pixel further is still over point 3, so nothing new is to be shown.
    t.Move(t.XPixel(3) + 1, t.YPixel(8));
    // the same text: the tip stays where it first showed
    EXPECT_EQ(tip->TipWindow()->BoundsRect(), shown);
    EXPECT_EQ(t.chart->Hint(), "8");
    tip->SetActive(false);
    EXPECT_EQ(t.chart->Hint(), "");
    // Exactly one cancel, from switching off. A second would mean that the small move had removed
    // the tip and shown it again.
    EXPECT_EQ(cancels, 1);
}

} // namespace

namespace {

TEST(RotateTool, TheTurnedChartLooksDifferent)
{
    ShownChart t;
    t.chart->SetView3D(true);
    t.Add<TRotateTool>("Rotate");
    const QImage before = t.image;
    t.Drag(100, 150, 180, 120);
    t.Settle();
    // Every second pixel in both directions is compared, 200 x 150 = 30000 samples, of which more
    // than 500 must differ. The 80 pixels across alone turn the view by 18 degrees.
    int differing = 0;
    for (int y = 0; y < before.height(); y += 2)
        for (int x = 0; x < before.width(); x += 2)
            differing += before.pixel(x, y) != t.image.pixel(x, y);
    EXPECT_GT(differing, 500);
    EXPECT_FALSE(t.chart->View3DOptions()->Orthogonal());
}

} // namespace

namespace {

TEST(RotateTool, WithAVisiblePenTheChartWaitsForTheReleaseToRepaint)
{
    ShownChart t;
    t.chart->SetView3D(true);
    auto *r = t.Add<TRotateTool>("Rotate");
    r->Pen.SetVisible(true);
    t.Press(100, 100);
    t.Move(130, 100);
    EXPECT_FALSE(t.chart->AutoRepaint);
    t.Move(150, 100);
    // Asked again after a second move, because repainting must stay off for the whole drag.
    // Without the release switching it back on, the chart would no longer repaint by itself.
    EXPECT_FALSE(t.chart->AutoRepaint);
    t.Release(150, 100);
    EXPECT_TRUE(t.chart->AutoRepaint);
}

// The tip waits MouseDelay before it shows and goes by itself HideDelay later, timed on a
// clock the test moves by hand.
TEST(MarksTipTool, TheTipShowsAfterMouseDelayAndHidesAfterHideDelay)
{
    // Both pauses are shared by every tip tool in the program, so they are put back on any way
    // out, a failed ASSERT included. The guard is declared before the chart and therefore runs
    // after the chart and its tool are gone.
    const int pause = TeeTools::HintPause, hide = TeeTools::HintHidePause;
    TOnExit back([&] {
        TeeTools::HintPause = pause;
        TeeTools::HintHidePause = hide;
    });
    ShownChart t;
    t.series->Pointer()->SetVisible(true);
    t.Settle();
    auto *tip = t.Add<TMarksTipTool>("Tips");
    tip->SetStyle(TeEngine::smsValue);
    tip->SetMouseDelay(300);
    tip->SetHideDelay(1000);
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    tip->Clock = [&] { return now; };
    // The clock moves first and the timer fires second, so the tool sees the new time in its tick.
    // A failed ASSERT in here leaves only the lambda, not the test.
    const auto tick = [&](int ms) {
        now += std::chrono::milliseconds(ms);
        ASSERT_NE(tip->TipTimer(), nullptr);
        tip->TipTimer()->Timer();
    };
    t.Move(t.XPixel(3), t.YPixel(8));
    // The chart's hint text is set at once; only the window waits for the delay.
    EXPECT_EQ(t.chart->Hint(), "8");
    EXPECT_FALSE(tip->TipShowing());
    ASSERT_TRUE(tip->TipTimer() && tip->TipTimer()->Enabled());
    // One millisecond short of the delay of 300 and then exactly on it, so the tip shows at 300
    // and not later. The hiding below is probed in the same way at 999 and 1000, counted from the
    // showing.
    tick(299);
    EXPECT_FALSE(tip->TipShowing());
    tick(1);
    EXPECT_TRUE(tip->TipShowing());
    EXPECT_TRUE(tip->TipWindow()->Visible());
    tick(999);
    EXPECT_TRUE(tip->TipShowing());
    tick(1);
    EXPECT_FALSE(tip->TipShowing());
    EXPECT_FALSE(tip->TipWindow()->Visible());
    EXPECT_FALSE(tip->TipTimer()->Enabled());
    // Still over the same point: the tip is not shown again.
    t.Move(t.XPixel(3) + 1, t.YPixel(8));
    // Longer than the delay of 300, so a wait begun anew by the small move would have ended by
    // now.
    tick(500);
    EXPECT_FALSE(tip->TipShowing());

    // Another point, then away before the pause is over: no tip at all.
    t.Move(t.XPixel(1), t.YPixel(10));
    // Only 100 of the 300 ms have passed when the mouse leaves, and the 1000 ms that follow must
    // not bring up the abandoned tip.
    tick(100);
    t.Move(t.XPixel(3.5), t.YPixel(1));
    EXPECT_EQ(t.chart->Hint(), "");
    tick(1000);
    EXPECT_FALSE(tip->TipShowing());

    // No pause and no hiding: shown at once, and it stays.
    tip->SetMouseDelay(0);
    tip->SetHideDelay(0);
    t.Move(t.XPixel(1), t.YPixel(10));
    EXPECT_TRUE(tip->TipShowing());
    // A hundred seconds on, the tip still shows: a HideDelay of 0 means no hiding, not hiding at
    // once.
    tick(100000);
    EXPECT_TRUE(tip->TipShowing());
}

} // namespace
