// Colour bands, colour lines and grid bands on a shown chart: the pixel spans they
// paint, the edges and lines the mouse drags, and the axis hook they share with the user.
#include "chart/tools/tests/ToolsTestKit.h"

#include "chart/engine/TeeProcs.h"
#include "platform/Classes.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/tests/CaseName.h"

#include <gtest/gtest.h>

using ToolsTestKit::Rgb;
using ToolsTestKit::ShownChart;

namespace {

// Gives the height at which the tests read pixels and press the mouse: the middle of the plot
// area, moved 11 pixels down. With Top 20 and Bottom 221 the integer division gives 120, so the
// result is 131.
int MidY(const ShownChart &t) { return (t.chart->ChartRect.Top + t.chart->ChartRect.Bottom) / 2 + 11; }

// The two values go to SetStartValue and SetEndValue as they stand, so start may be the larger
// one. The name becomes the suffix of the generated test.
struct BandCase {
    const char *name;
    double start, end;
};

class ColorBandSpan : public ::testing::TestWithParam<BandCase> {};

// The expected edges are fixed at 1 and 3 for both cases. With start 3 and end 1, Left must
// therefore still be the pixel of 1, which shows that the bounds are ordered by value and not by
// which setter got them.
TEST_P(ColorBandSpan, FillsTheStripeBetweenItsValuesInEitherOrder)
{
    ShownChart t;
    auto *b = t.Add<TColorBandTool>("Band");
    b->SetAxis(t.chart->BottomAxis());
    b->SetColor(clYellow);
    // Without an outline, the pixels close to the edges are judged by the fill colour alone.
    b->Pen.SetVisible(false);
    b->SetStartValue(GetParam().start);
    b->SetEndValue(GetParam().end);
    t.Settle();
    const TRect r = b->BoundsRect();
    EXPECT_EQ(r.Left, t.XPixel(1));
    EXPECT_EQ(r.Right, t.XPixel(3));
    EXPECT_EQ(r.Top, t.chart->ChartRect.Top);
    const int y = MidY(t);
    // The probes stay 2 pixels inside and 3 pixels outside the limits, so that the rounding of the
    // boundary pixel itself does not decide the result.
    EXPECT_EQ(t.Pixel(t.XPixel(1) + 2, y), Rgb(clYellow));
    EXPECT_EQ(t.Pixel(t.XPixel(2.5), y), Rgb(clYellow));
    EXPECT_EQ(t.Pixel(t.XPixel(3) - 2, y), Rgb(clYellow));
    EXPECT_NE(t.Pixel(t.XPixel(1) - 3, y), Rgb(clYellow));
    EXPECT_NE(t.Pixel(t.XPixel(3) + 3, y), Rgb(clYellow));
}

INSTANTIATE_TEST_SUITE_P(Limits, ColorBandSpan,
                         ::testing::Values(BandCase{"ascending", 1, 3}, BandCase{"descending", 3, 1}),
                         [](const auto &p) { return CaseName::FromText(p.param.name); });

// A half transparent band on a rotated 3D chart is blended all over its slanted face: a
// pixel of the face near a corner that its top-left and bottom-right corners alone would
// leave out shows the band mixed with the wall, not the band's solid colour.
TEST(ColorBandTool, ATransparentBandIsBlendedOverItsWholeRotatedFace)
{
    ShownChart t;
    t.chart->SetView3D(true);
    // The view has to be turned for this test to check anything. If the face were projected as an
    // upright rectangle, its other two corners would lie in the rectangle spanned by the first
    // two, and both would be skipped in the loop below.
    t.chart->View3DOptions()->SetOrthogonal(false);
    t.chart->View3DOptions()->SetRotation(40);
    t.chart->View3DOptions()->SetElevation(330);
    // An opaque white wall gives the blend a known background. Yellow has no blue in it and white
    // has 255, so at 50 % the blue channel ends near 127, while solid yellow would leave it at 0.
    // The limits checked below rest on this.
    t.chart->BackWall()->SetTransparent(false);
    t.chart->BackWall()->SetColor(clWhite);
    auto *b = t.Add<TColorBandTool>("Band");
    b->SetAxis(t.chart->BottomAxis());
    b->SetColor(clYellow);
    b->Pen.SetVisible(false);
    b->SetDrawBehind(true);
    b->SetTransparency(50);
    b->SetStartValue(1);
    b->SetEndValue(3);
    t.Settle();
    const TRect r = b->BoundsRect();
    TTeeCanvas3D &c = dynamic_cast<TTeeCanvas3D &>(t.chart->Canvas());
    // The flag is raised for the projection done here, and TRestore puts the old value back when
    // the test leaves its scope, also when an ASSERT returns early.
    TRestore<bool> draw3D(c.Draw3D);
    c.Draw3D = true;
    const TQuadPoints q = c.ProjectRectCorners(r, t.chart->Width3D);
    // Corners 0 and 2 lie opposite each other, so the midpoint between them serves as the inward
    // direction for the probes.
    const TPoint centre((q[0].X + q[2].X) / 2, (q[0].Y + q[2].Y) / 2);
    // After the rotation corner 2 may lie left of or above corner 0, so the rectangle is
    // normalized before it is used for a hit test.
    const TRect twoCorners = TeCanvas::NormalizeRect(TRect(q[0].X, q[0].Y, q[2].X, q[2].Y));
    bool probed = false;
    for (const int corner : {1, 3}) {
        SCOPED_TRACE(corner == 1 ? "top-right corner" : "bottom-left corner");
        // three pixels in from the corner towards the centre: on the face, and (for at least
        // one of the two corners of a rotated face) off the rectangle of the other two
        const auto towards = [](int from, int to) { return from + (to > from ? 3 : to < from ? -3 : 0); };
        // For a corner at (120, 40) and a centre at (90, 100) the probe is (117, 43). A coordinate
        // equal to the centre's stays where it is.
        const TPoint p(towards(q[corner].X, centre.X), towards(q[corner].Y, centre.Y));
        // A point inside this rectangle would be blended even if just the rectangle of the two
        // corners were handled, so it proves nothing and is left out.
        if (TeCanvas::PointInRect(twoCorners, p))
            continue;
        probed = true;
        ASSERT_TRUE(TeeProcs::PolygonContainsPoint(q.data(), 3, p));
        const QRgb shown = t.Pixel(p.X, p.Y);
        EXPECT_NE(shown, Rgb(clYellow)) << p.X << "," << p.Y;
        EXPECT_GT(qBlue(shown), 100) << "half the white wall shows through";
        EXPECT_GT(qRed(shown), 200);
    }
    // If both corners were skipped, the loop would pass without comparing a single pixel; this
    // check turns that into a failure.
    EXPECT_TRUE(probed) << "the view is rotated: a corner lies off the other two's rectangle";
}

// Both limits start beyond the visible end of the axis, which must give an empty rectangle and no
// click.
TEST(ColorBandTool, ABandOutsideTheAxisIsNeitherDrawnNorClickable)
{
    ShownChart t;
    auto *b = t.Add<TColorBandTool>("Band");
    b->SetAxis(t.chart->BottomAxis());
    b->SetStartValue(10);
    b->SetEndValue(12);
    int clicks = 0;
    b->OnClick = [&](TObject *, TMouseButton, TShiftState, int, int) { ++clicks; };
    t.Settle();
    EXPECT_EQ(b->BoundsRect(), TRect());
    QTest::mouseClick(t.Host(), Qt::LeftButton, Qt::NoModifier, QPoint(t.XPixel(3.9), MidY(t)));
    EXPECT_EQ(clicks, 0);
    // The band now runs from 10 back to 3 and so overlaps the end of the axis. The same click at
    // 3.9 hits it, and without another Settle in between.
    b->SetEndValue(3);
    QTest::mouseClick(t.Host(), Qt::LeftButton, Qt::NoModifier, QPoint(t.XPixel(3.9), MidY(t)));
    EXPECT_EQ(clicks, 1);
}

TEST(ColorBandTool, DraggingTheStartEdgeResizesTheBand)
{
    ShownChart t;
    auto *b = t.Add<TColorBandTool>("Band");
    b->SetAxis(t.chart->BottomAxis());
    b->SetStartValue(1);
    b->SetEndValue(3);
    // Switches on the resizing of the start edge; the end edge is left as it is, and its value
    // must come through the drag unchanged.
    b->SetResizeStart(true);
    int resized = 0;
    b->OnResized = [&](TObject *) { ++resized; };
    t.Settle();
    const int y = MidY(t);
    t.Drag(t.XPixel(1), y, t.XPixel(0.5), y);
    // The new value is worked out from a whole pixel, so it can miss 0.5 by a fraction of a
    // pixel's worth. The end value is not recalculated and is compared exactly.
    EXPECT_NEAR(b->StartValue(), 0.5, 0.02);
    EXPECT_EQ(b->EndValue(), 3);
    // The event reports the finished drag once and not each mouse move.
    EXPECT_EQ(resized, 1);
}

TEST(ColorLineTool, ACentreLineStaysInTheMiddleUntilItIsDragged)
{
    ShownChart t;
    auto *l = t.Add<TColorLineTool>("Line");
    l->SetAxis(t.chart->BottomAxis());
    l->SetStyle(TeeTools::clCenter);
    l->Pen.SetColor(clBlue);
    t.Settle();
    TChartAxis *bottom = t.chart->BottomAxis();
    EXPECT_EQ(l->LinePixel(), t.XPixel(2));
    const int y = MidY(t);
    EXPECT_EQ(t.Pixel(t.XPixel(2), y), Rgb(clBlue));
    // The line has no value of its own yet: it follows the middle of the axis, which moves from 2
    // to (1 + 5) / 2 = 3.
    bottom->SetRange(1, 5);
    t.Settle();
    EXPECT_EQ(l->LinePixel(), t.XPixel(3));
    int steps = 0, ends = 0;
    l->OnDragLine = [&](TColorLineTool *) { ++steps; };
    l->OnEndDragLine = [&](TColorLineTool *) { ++ends; };
    // The press lands one pixel beside the line, so this also covers that the line can be caught
    // slightly off its exact pixel.
    t.Drag(t.XPixel(3) + 1, y, t.XPixel(4), y);
    // Dragging turns the centred line into a custom one. If the style stayed clCenter, the line
    // would go back to the middle and lose the value it was dragged to.
    EXPECT_EQ(l->Style(), TeeTools::clCustom);
    EXPECT_NEAR(l->Value(), 4, 0.02);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(ends, 1);
    t.Settle();
    // The pixel is looked up from the value actually reached, since that may differ slightly from
    // 4.
    EXPECT_EQ(t.Pixel(t.XPixel(l->Value()), y), Rgb(clBlue));
    // an idle move away gives the chart its default cursor back
    t.Move(t.XPixel(4) + 1, y);
    EXPECT_EQ(t.chart->Cursor(), crHSplit);
    t.Move(t.XPixel(2), y);
    EXPECT_EQ(t.chart->Cursor(), crDefault);
}

// Value is what was set, LineValue is where the line is drawn. With 50 above the axis maximum the
// two differ: LineValue is held at the maximum while Value stays 50.
TEST(ColorLineTool, AValueBeyondTheAxisIsDrawnAtItsEdgeAndKept)
{
    ShownChart t;
    auto *l = t.Add<TColorLineTool>("Line");
    l->SetAxis(t.chart->LeftAxis());
    l->SetValue(50);
    t.Settle();
    TChartAxis *left = t.chart->LeftAxis();
    EXPECT_DOUBLE_EQ(l->LineValue(), left->Maximum());
    EXPECT_EQ(l->LinePixel(), left->CalcPixel(left->Maximum()));
    // drawn at the edge, the value set stays what the chart stores
    EXPECT_EQ(l->Value(), 50);
    // This lifts the limit, so LineValue now follows Value to 60 although that lies beyond the
    // axis.
    l->SetNoLimitDrag(true);
    l->SetValue(60);
    t.Settle();
    EXPECT_EQ(l->Value(), 60);
    EXPECT_EQ(l->LineValue(), 60);
}

TEST(GridBandTool, StripesAlternateBetweenTheGridLines)
{
    ShownChart t;
    auto *g = t.Add<TGridBandTool>("Grid");
    g->SetAxis(t.chart->LeftAxis());
    g->Band1()->SetColor(clYellow);
    g->Band2()->SetColor(clAqua);
    t.Settle();
    // Fewer stripes would make the loop below prove little, and the count at its end could not be
    // reached.
    ASSERT_GE(g->Stripes.size(), 4u);
    int checked = 0;
    for (std::size_t i = 0; i < g->Stripes.size(); ++i) {
        const auto &[r, band] = g->Stripes[i];
        if (i > 0) {
            EXPECT_NE(band, g->Stripes[i - 1].second);
        }
        // In a stripe under 6 pixels high the middle row lies too close to its borders to be a
        // dependable probe. Such stripes still take part in the alternation check above.
        if (r.Bottom - r.Top < 6)
            continue;
        // near one edge of the chart or the other the series line is not in the way
        const int y = (r.Top + r.Bottom) / 2;
        const QRgb want = Rgb(band == 1 ? clYellow : clAqua);
        EXPECT_TRUE(t.Pixel(r.Left + 3, y) == want || t.Pixel(r.Right - 3, y) == want) << i;
        ++checked;
    }
    // Keeps the test from passing when most stripes were too thin to be looked at.
    EXPECT_GE(checked, 4);
}

TEST(GridBandTool, TheUsersGridHandlerKeepsBeingCalledAndComesBack)
{
    ShownChart t;
    int userCalls = 0;
    TChartAxis *left = t.chart->LeftAxis();
    // The handler is registered under the address of this variable; its value plays no part in the
    // test.
    const int userKey = 0;
    left->GridHook.Add(&userKey, [&](TChartAxis *) { ++userCalls; });
    auto *g = t.Add<TGridBandTool>("Grid");
    g->SetAxis(left);
    // Calls made while the tool was being attached must not count, so the counter is cleared
    // before each Settle that is checked. The checks ask for at least one call because the number
    // of repaints is not part of the rule.
    userCalls = 0;
    t.Settle();
    EXPECT_GE(userCalls, 1);
    EXPECT_FALSE(g->Stripes.empty());
    g->SetActive(false);
    userCalls = 0;
    t.Settle();
    EXPECT_GE(userCalls, 1);
    // The tool is made active again so that it is deleted while in use, a different way out than
    // being switched off first.
    g->SetActive(true);
    delete g;
    userCalls = 0;
    t.Settle();
    EXPECT_GE(userCalls, 1);
}

TEST(GridBandTool, AFreedAxisIsLetGoAndTheChartStillDraws)
{
    ShownChart t;
    // The test deletes the axis itself, so it uses a custom one and leaves the chart's standard
    // axes alone.
    TChartAxis *custom = t.chart->CustomAxes().AddAxis();
    auto *g = t.Add<TGridBandTool>("Grid");
    g->SetAxis(custom);
    t.Settle();
    delete custom;
    // Checked before the next drawing: the tool must drop its pointer as the axis goes, since a
    // later paint would otherwise reach into freed memory.
    EXPECT_EQ(g->Axis(), nullptr);
    t.Settle();
    // Freeing the tool afterwards puts nothing back into the freed axis.
    delete g;
}

TEST(BandTools, BandsAndLinesAreStoredAndLoadedBackUnchanged)
{
    ShownChart t;
    auto *b = t.Add<TColorBandTool>("Band");
    b->SetAxis(t.chart->BottomAxis());
    b->SetStartValue(1.5);
    b->SetEndValue(2.5);
    b->SetTransparency(40);
    b->SetResizeEnd(true);
    auto *l = t.Add<TColorLineTool>("Line");
    l->SetAxis(t.chart->LeftAxis());
    l->SetValue(7.5);
    auto *g = t.Add<TGridBandTool>("Grid");
    g->SetAxis(t.chart->LeftAxis());
    g->Band2()->SetTransparency(30);
    // Storing the form takes the chart and its tools along. The fragments below are looked up one
    // by one so that a failure names the missing property and prints the whole text.
    const std::string text = Classes::ComponentToText(t.form.get());
    for (const char *must : {"StartValue = 1.5", "EndValue = 2.5", "Transparency = 40", "ResizeEnd = True",
                             "Value = 7.5", "Band2.Transparency = 30"})
        EXPECT_NE(text.find(must), std::string::npos) << must << "\n" << text;
    TCustomForm back(nullptr);
    Classes::ReadComponentText(text, &back);
    // Storing the loaded form again must give the same text, which also catches properties that
    // the fragments above do not name.
    EXPECT_EQ(Classes::ComponentToText(&back), text);
    auto *b2 = dynamic_cast<TColorBandTool *>(back.FindComponent("Band"));
    ASSERT_NE(b2, nullptr);
    ASSERT_NE(b2->ParentChart(), nullptr);
    // The axis reference must lead to the loaded chart's own bottom axis and not to the one of the
    // chart that was stored.
    EXPECT_EQ(b2->Axis(), b2->ParentChart()->BottomAxis());
    // The limits are read through the band's two edge lines, so this also shows that loading the
    // band passes its values on to them.
    EXPECT_EQ(b2->StartLine()->Value(), 1.5);
    EXPECT_EQ(b2->EndLine()->Value(), 2.5);
}

} // namespace
