// The annotation and rectangle boxes and the cursor tool, used with the mouse on a
// shown chart; the tool registry and the chart stream that keeps them.
#include "chart/tools/TeeSelectorTool.h"
#include "chart/tools/tests/ToolsTestKit.h"

#include "platform/Classes.h"

#include <gtest/gtest.h>

#include <memory>

#include <cmath>


using ToolsTestKit::Rgb;
using ToolsTestKit::ShownChart;

namespace {

// Registers the standard tools, then gathers every class name in the registry and looks for each
// expected one, so neither order nor extra entries matter here. The gallery order is the concern
// of the next test. Each of the two tests calls Register itself, so either can run on its own.
TEST(StandardTools, TheRegistryOffersEveryToolByItsGalleryName)
{
    TeeTools::Register();
    std::vector<std::string> names;
    for (int i = 0; i < Chart::ToolTypesList().Count(); ++i)
        names.push_back(Chart::ToolTypesList().GetToolClass(i).Name());
    for (const char *cls : {"TCursorTool", "TDragMarksTool", "TAxisArrowTool", "TDrawLineTool", "TNearestTool",
                            "TRotateTool", "TMarksTipTool", "TAnnotationTool", "TAxisScrollTool", "TRectangleTool",
                            "TColorBandTool", "TColorLineTool", "TGridBandTool"})
        EXPECT_NE(std::find(names.begin(), names.end(), cls), names.end()) << cls;
    // Both tools are built with a null owner and never join a chart, so display names and editor
    // class names have to be available without one. The rectangle answers with the annotation's
    // editor class, not one of its own.
    TCursorTool cursor(nullptr);
    EXPECT_EQ(cursor.DisplayName(), "Cursor");
    EXPECT_EQ(cursor.EditorClassName(), "TCursorToolEditor");
    TRectangleTool rect(nullptr);
    EXPECT_EQ(rect.DisplayName(), "Rectangle");
    EXPECT_EQ(rect.EditorClassName(), "TAnnotationToolEdit");
}

// The standard set, consecutive in the registry in the gallery's order, each with its
// gallery name and description.
TEST(StandardTools, TheGalleryListsTheStandardSetInOrderWithItsDescriptions)
{
    TeeTools::Register();
    struct Row {
        const char *cls, *name, *description;
    };
    const Row rows[] = {
        {"TCursorTool", "Cursor", "Displays draggable Cursor lines on top of Series."},
        {"TDragMarksTool", "Drag Marks", "Moves Series marks when dragging them with mouse."},
        {"TAxisArrowTool", "Axis Arrows", "Displays clickable arrows at axis start and ending points, to scroll axis."},
        {"TDrawLineTool", "Draw Line", "Allows drawing custom lines by dragging the mouse."},
        {"TNearestTool", "Nearest Point", "Displays a graphical signal when the mouse is moving near a series point."},
        {"TColorBandTool", "Color Band", "Displays a coloured rectangle (band) at the specified axis and position."},
        {"TColorLineTool", "Color Line", "Displays a draggable line across axes."},
        {"TRotateTool", "Rotate", "Allows rotating Chart dragging with mouse button."},
        {"TChartImageTool", "Image",
         "Displays a picture using the specified Series axes as boundaries. When the axis are zoomed or scrolled, "
         "the picture will follow the new boundaries."},
        {"TMarksTipTool", "Mark Tips",
         "Displays \"tips\" or \"hints\" when the end-user moves or clicks the mouse over a series point."},
        {"TAnnotationTool", "Annotation", "Displays custom text at any location inside Chart."},
        {"TSeriesAnimationTool", "Series Animation", "Performs growing animation of Series points."},
        {"TGridBandTool", "Grid Band",
         "Grid Band tool, use it to display a coloured rectangles (bands) at the grid lines of the specified axis and "
         "position."},
        {"TAxisScrollTool", "Axis Scroll", "Allows the scrolling of Axes by mouse dragging"},
        {"TRectangleTool", "Rectangle", "Displays custom text at any location inside Chart within a resizable box."},
        {"TClipSeriesTool", "Clip Series", "Restricts Series painting outside Series associated axes boundaries."},
        {"TFullScreenTool", "Full Screen", "Show Chart maximized to full screen"},
    };
    // The set need not start at index 0: the loop looks for the first TCursorTool and stops as
    // soon as first is no longer negative. From there on the rows must follow one another without
    // a gap, so a tool registered in between fails the test from that row onwards.
    TTeeToolTypes &types = Chart::ToolTypesList();
    int first = -1;
    for (int i = 0; i < types.Count() && first < 0; ++i)
        if (types.GetToolClass(i).Name() == rows[0].cls)
            first = i;
    ASSERT_GE(first, 0);
    int at = first;
    for (const Row &r : rows) {
        // The bound is asserted before the index is used, because the set may run past the end of
        // the registry if entries are missing.
        ASSERT_LT(at, types.Count());
        const TTeeClassRef &k = types.GetToolClass(at++);
        EXPECT_EQ(k.Name(), r.cls);
        // Create hands back a plain TPersistent that the test owns, so the unique_ptr frees it
        // each round. The cast proves it is a chart tool, and the ASSERT stops the test before a
        // null pointer is used for the name and description.
        std::unique_ptr<TPersistent> made(k.Create(nullptr));
        auto *tool = dynamic_cast<TTeeCustomTool *>(made.get());
        ASSERT_NE(tool, nullptr) << r.cls;
        EXPECT_EQ(tool->DisplayName(), r.name) << r.cls;
        EXPECT_EQ(tool->DescriptionText(), r.description) << r.cls;
    }
}

// Checks the box twice, by its reported Bounds and by the pixels really painted, so that the two
// cannot drift apart. The left top place keeps a margin of 10 pixels from ChartBounds, while the
// right bottom place has none.
TEST(AnnotationTool, TheBoxStandsTenPixelsInAtTheLeftTopAndFlushAtTheRightBottom)
{
    ShownChart t;
    auto *a = t.Add<TAnnotationTool>("Note");
    a->SetText("Hello");
    a->Shape()->SetColor(clRed);
    // Without a shadow, the pixel 3 to the right of the box shows what lies behind it, which the
    // check for "not red" relies on.
    a->Shape()->Shadow()->SetBothSizes(0);
    t.Settle();
    const TRect b = a->Bounds();
    EXPECT_EQ(b.Left, t.chart->ChartBounds.Left + 10);
    EXPECT_EQ(b.Top, t.chart->ChartBounds.Top + 10);
    EXPECT_EQ(t.Pixel(b.Left + 3, b.Bottom - 2), Rgb(clRed));
    EXPECT_NE(t.Pixel(b.Right + 3, b.Bottom - 2), Rgb(clRed));

    a->SetPosition(TeeTools::ppRightBottom);
    t.Settle();
    const TRect rb = a->Bounds();
    EXPECT_EQ(rb.Right, t.chart->ChartBounds.Right);
    EXPECT_EQ(rb.Bottom, t.chart->ChartBounds.Bottom);
    EXPECT_EQ(t.Pixel(rb.Right - 3, rb.Bottom - 3), Rgb(clRed));
}

// A fresh tool writes nothing containing "Width" to its text form, as its size follows from the
// text. One SetWidth call has two effects: AutoSize turns false, and the width becomes part of
// what is stored.
TEST(AnnotationTool, WritingTheWidthTurnsAutoSizeOffAndStoresTheSize)
{
    TAnnotationTool a(nullptr);
    EXPECT_EQ(Classes::ComponentToText(&a).find("Width"), std::string::npos);
    a.SetWidth(80);
    EXPECT_FALSE(a.AutoSize());
    EXPECT_NE(Classes::ComponentToText(&a).find("Width = 80"), std::string::npos) << Classes::ComponentToText(&a);
}

TEST(AnnotationTool, AClickInsideTheBoxFiresOnClick)
{
    ShownChart t;
    auto *a = t.Add<TAnnotationTool>("Note");
    a->SetText("Click me");
    // The box is sized from its text, so the chart is settled before Bounds is used to aim the
    // clicks.
    t.Settle();
    int clicks = 0;
    a->OnClick = [&](TAnnotationTool *, TMouseButton, TShiftState, int, int) { ++clicks; };
    const TRect b = a->Bounds();
    QTest::mouseClick(t.Host(), Qt::LeftButton, Qt::NoModifier, QPoint(b.Left + 4, b.Top + 4));
    // The second click lands 20 pixels beyond the right bottom corner and must not count, which is
    // why the total stays at 1.
    QTest::mouseClick(t.Host(), Qt::LeftButton, Qt::NoModifier, QPoint(b.Right + 20, b.Bottom + 20));
    EXPECT_EQ(clicks, 1);
}

// Runs move, widen and shrink in turn on one box, each step starting from the bounds the one
// before it left. The mouse positions are therefore tied to the expected rectangles: changing one
// drag means recomputing all that follow.
TEST(RectangleTool, DraggingTheBoxMovesItAndDraggingAnEdgeResizesIt)
{
    ShownChart t;
    auto *r = t.Add<TRectangleTool>("Box");
    r->Shape()->SetColor(clBlue);
    r->Shape()->SetTransparency(0);
    t.Settle();
    EXPECT_EQ(r->Bounds(), TRect(10, 10, 59, 59));
    int dragged = 0, resized = 0;
    r->OnDragged = [&](TObject *) { ++dragged; };
    r->OnResized = [&](TObject *) { ++resized; };
    // Pressing at (30, 30) is inside the box and away from its edges, so the whole box moves by
    // the mouse's way of (100, 50): left 10 becomes 110, top 10 becomes 60, and the size is kept.
    t.Drag(30, 30, 130, 80);
    EXPECT_EQ(dragged, 1);
    EXPECT_EQ(r->Bounds(), TRect(110, 60, 159, 109));
    t.Settle();
    EXPECT_EQ(t.Pixel(135, 85), Rgb(clBlue));
    EXPECT_NE(t.Pixel(30, 30), Rgb(clBlue));

    // the right edge, 40 pixels further: 40 pixels wider
    t.Drag(159, 85, 199, 85);
    EXPECT_EQ(resized, 1);
    EXPECT_EQ(r->Bounds(), TRect(110, 60, 199, 109));
    EXPECT_FALSE(r->AutoSize());
    // past the left edge: never narrower than 3 pixels
    t.Drag(199, 85, 20, 85);
    // The left edge stays at 110 while the mouse goes on to 20, so the right edge stops at 110 + 3
    // = 113 instead of crossing over.
    EXPECT_EQ(r->Bounds().Right, 113);
}

// Uses the same path that moves the box by (100, 50) with the left button, so unchanged bounds can
// only be due to the button.
TEST(RectangleTool, ARightButtonPressNeitherMovesNorResizes)
{
    ShownChart t;
    auto *r = t.Add<TRectangleTool>("Box");
    t.Drag(30, 30, 130, 80, Qt::RightButton);
    EXPECT_EQ(r->Bounds(), TRect(10, 10, 59, 59));
}

TEST(CursorTool, ANewCursorStandsAtTheCentreOfTheAxesAndReportsOnce)
{
    ShownChart t;
    // The cursor is created by hand because OnChange has to be in place before SetParentChart; a
    // handler set later could miss the report being counted.
    auto *c = new TCursorTool(t.form.get());
    // index starts at 99 so that the expected -1 must come from the event. The cursor has no
    // series here, and -1 stands for no point.
    int changes = 0, index = 99;
    c->OnChange = [&](TCursorTool *, int, int, double, double, TChartSeries *, int i) {
        ++changes;
        index = i;
    };
    c->SetParentChart(t.chart);
    t.Settle();
    TChartAxis *h = t.chart->BottomAxis(), *v = t.chart->LeftAxis();
    EXPECT_EQ(c->Position(), TPoint((h->IStartPos() + h->IEndPos()) / 2, (v->IStartPos() + v->IEndPos()) / 2));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(index, -1);
}

// Grabbing the vertical line and letting it go near X = 3.4: it snaps to the point at X = 3.
TEST(CursorTool, DraggingTheLineSnapsToTheNearestPointAtItsPixels)
{
    ShownChart t;
    auto *c = t.Add<TCursorTool>("Cursor1");
    c->SetSeries(t.series);
    c->SetSnap(true);
    c->SetStyle(TeeTools::cssVertical);
    c->Pen.SetColor(clRed);
    // The bottom axis' grid lines are vertical like the cursor line, so they are hidden to keep
    // them out of the columns probed at the end.
    t.chart->BottomAxis()->Grid.SetVisible(false);
    t.Settle();
    const TPoint start = c->Position();
    // lastIndex starts at -2, which is neither a point's index nor the -1 used for no point, so a
    // missing event shows.
    int lastIndex = -2, snaps = 0;
    c->OnChange = [&](TCursorTool *, int, int, double, double, TChartSeries *, int i) { lastIndex = i; };
    c->OnSnapChange = [&](TCursorTool *, int, int, double, double, TChartSeries *, int) { ++snaps; };
    const int y = t.YPixel(5);
    // The press is one pixel beside the line, so grabbing has to allow for a small miss. DragState
    // is 2 while the vertical line is held and returns to 0 on release.
    t.Press(start.X + 1, y);
    EXPECT_EQ(c->DragState(), 2);
    t.Move(t.XPixel(3.3), y);
    t.Move(t.XPixel(3.4), y);
    t.Release(t.XPixel(3.4), y);
    EXPECT_EQ(lastIndex, 3);
    // Both moves, to 3.3 and 3.4, have X = 3 as their nearest point. The snap event tells of a
    // change of point, not of each mouse move, so it fires once.
    EXPECT_EQ(snaps, 1);
    EXPECT_DOUBLE_EQ(c->XValue, 3);
    EXPECT_EQ(c->Position().X, t.XPixel(3));
    EXPECT_EQ(c->DragState(), 0);
    t.Settle();
    // the line is drawn over the chart's back at the snapped column, and no longer
    // at the column it started from
    const int probeY = (t.chart->ChartRect.Top + t.chart->ChartRect.Bottom) / 2 + 7;
    // The background is sampled 3 pixels beside the snapped line in the same row, and serves both
    // checks: the snapped column must differ from it, the starting column must equal it again.
    const QRgb back = t.Pixel(t.XPixel(3) + 3, probeY);
    EXPECT_NE(t.Pixel(t.XPixel(3), probeY), back);
    EXPECT_EQ(t.Pixel(start.X, probeY), back);
}

// In this mode a press leaves DragState at 0, and the later move changes the position with no
// button held. The last position inside the area is kept once the mouse leaves it.
TEST(CursorTool, WithFollowMouseEveryMoveInsideTheAreaMovesItAndPressesNeverGrab)
{
    ShownChart t;
    auto *c = t.Add<TCursorTool>("Cursor1");
    c->SetFollowMouse(true);
    t.Press(t.XPixel(1), t.YPixel(4));
    EXPECT_EQ(c->DragState(), 0);
    t.Release(t.XPixel(1), t.YPixel(4));
    t.Move(t.XPixel(3), t.YPixel(6));
    EXPECT_EQ(c->Position(), TPoint(t.XPixel(3), t.YPixel(6)));
    // outside the axes' area: it stays
    t.Move(2, 2);
    EXPECT_EQ(c->Position(), TPoint(t.XPixel(3), t.YPixel(6)));
}

TEST(CursorTool, TiesSnapToTheLowerIndex)
{
    ShownChart t({{0, 0}, {1, 4}, {2, 6}});
    auto *c = t.Add<TCursorTool>("Cursor1");
    c->SetSeries(t.series);
    c->SetSnap(true);
    c->SetSnapStyle(TeeTools::ssHorizontal);
    // Y = 5 is one unit from both the point at Y = 4 (index 1) and the one at Y = 6 (index 2).
    // SnapToPoint returns the lower index and also writes that point's value back, so YValue
    // becomes 4.
    c->YValue = 5;
    EXPECT_EQ(c->SnapToPoint(), 1);
    EXPECT_DOUBLE_EQ(c->YValue, 4);
}

// A chart with its tools goes through the binary and the text form unchanged.
TEST(StandardTools, AChartWithItsToolsIsStoredAndLoadedBackUnchanged)
{
    // Gives the tools settings of many kinds, such as enumerations, flags, numbers, references to
    // a series or an axis and a nested collection of lines, then compares forms by their text. A
    // tool added here also changes the expected tool count further down.
    ShownChart t;
    auto *c = t.Add<TCursorTool>("Cursor1");
    c->SetSeries(t.series);
    c->SetStyle(TeeTools::cssScope);
    c->SetScopeStyle(TeeTools::scsDiamond);
    c->SetSnap(true);
    auto *a = t.Add<TAnnotationTool>("Note");
    a->SetText("Peak");
    a->SetPosition(TeeTools::ppRightTop);
    a->Callout()->SetXPosition(120);
    a->Callout()->SetVisible(true);
    auto *r = t.Add<TRectangleTool>("Box");
    r->SetAllowResize(false);
    r->SetLeft(40);
    auto *arrows = t.Add<TAxisArrowTool>("Arrows");
    arrows->SetAxis(t.chart->LeftAxis());
    arrows->SetPosition(TeeTools::aaEnd);
    t.Add<TAxisScrollTool>("Scroll")->SetScrollInverted(true);
    auto *lines = t.Add<TDrawLineTool>("Lines");
    lines->SetStyle(TeeTools::dlEllipse);
    auto *line = static_cast<TDrawLine *>(lines->Lines()->Add());
    line->SetX0(0.5);
    line->SetY1(7.25);
    line->SetStyle(TeeTools::dlRectangle);
    auto *nearest = t.Add<TNearestTool>("Nearest");
    nearest->SetSeries(t.series);
    nearest->SetStyle(TeeTools::hsDiamond);
    t.Add<TMarksTipTool>("Tips")->SetStyle(TeEngine::smsXY);
    t.Add<TDragMarksTool>("DragMarks")->SetSeries(t.series);
    t.Add<TRotateTool>("Rotate")->SetInertia(30);
    // The selector has a registration of its own, apart from the standard tools. It comes before
    // the form is read back, as the stored text names components by their class.
    TeeSelectorTool::Register();
    t.Add<TSelectorTool>("Selector")->SetAllowResizeChart(true);
    const std::string text = Classes::ComponentToText(t.form.get());
    for (const char *must : {"TCursorTool", "Series = Series1", "ScopeStyle = scsDiamond", "TAnnotationTool",
                             "Text = 'Peak'", "XPosition = 120", "TRectangleTool", "AllowResize = False",
                             "Position = aaEnd", "ScrollInverted = True", "Style = dlRectangle", "Style = hsDiamond",
                             "Style = smsXY", "Inertia = 30", "TDragMarksTool", "AllowResizeChart = True"})
        EXPECT_NE(text.find(must), std::string::npos) << must << "\n" << text;

    // An axis is stored as its index in the chart's Axes list, so the expected text is worked out
    // from the list instead of being written as a fixed number.
    const std::string axisID = "AxisID = " + std::to_string(t.chart->Axes().IndexOf(t.chart->LeftAxis()));
    EXPECT_NE(text.find(axisID), std::string::npos) << text;
    TCustomForm back(nullptr);
    Classes::ReadComponentText(text, &back);
    EXPECT_EQ(Classes::ComponentToText(&back), text);
    auto *c2 = dynamic_cast<TCursorTool *>(back.FindComponent("Cursor1"));
    ASSERT_NE(c2, nullptr);
    // References must lead to objects inside the loaded form. The series is compared with the new
    // form's own Series1, and the arrows' axis below with the new chart's left axis, not with
    // those of the original.
    EXPECT_EQ(c2->Series(), back.FindComponent("Series1"));
    ASSERT_NE(c2->ParentChart(), nullptr);
    EXPECT_EQ(c2->ParentChart()->Tools().Count(), 11);
    auto *arrows2 = dynamic_cast<TAxisArrowTool *>(back.FindComponent("Arrows"));
    ASSERT_NE(arrows2, nullptr);
    EXPECT_EQ(arrows2->Axis(), c2->ParentChart()->LeftAxis());
    auto *lines2 = dynamic_cast<TDrawLineTool *>(back.FindComponent("Lines"));
    ASSERT_NE(lines2, nullptr);
    ASSERT_EQ(lines2->Lines()->Count(), 1);
    EXPECT_EQ(lines2->Lines()->Line(0)->X0(), 0.5);
    EXPECT_EQ(lines2->Lines()->Line(0)->Style(), TeeTools::dlRectangle);

    TMemoryStream binary;
    Classes::WriteComponent(binary, t.form.get());
    // Writing leaves the stream positioned at its end, so it is rewound before reading. The binary
    // copy is then turned into text, which lets one string check both formats.
    binary.SetPosition(0);
    TCustomForm fromBinary(nullptr);
    Classes::ReadComponent(binary, &fromBinary);
    EXPECT_EQ(Classes::ComponentToText(&fromBinary), text);
}

} // namespace

namespace {

TEST(AnnotationTool, ACalloutWithADistanceStopsShortOfItsTarget)
{
    ShownChart t;
    auto *a = t.Add<TAnnotationTool>("Note");
    a->SetText("Look");
    a->Callout()->Arrow()->SetVisible(true);
    a->Callout()->Arrow()->SetColor(clBlue);
    a->Callout()->Arrow()->SetWidth(1);
    a->Callout()->SetXPosition(300);
    // The target is level with the middle of the box, so the arrow is horizontal and one pixel row
    // can be probed along its length.
    a->Callout()->SetYPosition(a->Bounds().Top + (a->Bounds().Bottom - a->Bounds().Top) / 2);
    a->Callout()->SetDistance(20);
    t.Settle();
    const TRect b = a->Bounds();
    const int y = (b.Top + b.Bottom) / 2;
    EXPECT_EQ(t.Pixel(b.Right + 10, y), Rgb(clBlue));
    // With the target at X = 300 and a distance of 20, the arrow should end near 280: 275 is still
    // on it, 290 is already in the gap.
    EXPECT_EQ(t.Pixel(275, y), Rgb(clBlue));
    EXPECT_NE(t.Pixel(290, y), Rgb(clBlue));
}

TEST(AnnotationTool, CentredAndPercentPositions)
{
    ShownChart t;
    auto *a = t.Add<TAnnotationTool>("Note");
    a->SetText("Mid");
    a->SetPosition(TeeTools::ppCenter);
    const TRect b = a->Bounds();
    const TRect R = t.chart->ChartBounds;
    // the bare text is centred, so the box sits within a few pixels of the middle
    EXPECT_NEAR((b.Left + b.Right) / 2.0, (R.Left + R.Right) / 2.0, 12);
    EXPECT_NEAR((b.Top + b.Bottom) / 2.0, (R.Top + R.Bottom) / 2.0, 12);
    a->SetPositionUnits(TeeProcs::muPercent);
    a->Shape()->SetLeft(50);
    a->Shape()->SetTop(25);
    const TRect p = a->Bounds();
    // In percent units the place is a share of the chart's pixel count, which includes both edges,
    // hence the + 1. A chart 400 pixels wide puts 50 percent at 200. nearbyint matches the
    // rounding, which takes halves to the even number by default.
    EXPECT_EQ(p.Left, int(std::nearbyint(50 * (R.Right - R.Left + 1) * 0.01)));
    EXPECT_EQ(p.Top, int(std::nearbyint(25 * (R.Bottom - R.Top + 1) * 0.01)));
    // setting the position again drops the custom place
    a->SetPosition(TeeTools::ppLeftTop);
    EXPECT_FALSE(a->Shape()->CustomPosition());
}

// Heights are compared only with each other, never with fixed numbers, so the test doesn't depend
// on the font. An empty text must still count as one line, which gives h1 as the height of a
// single line.
TEST(TextShape, AutoSizeTakesTheTextWithItsMarginsAndAnEmptyTextIsOneLine)
{
    ShownChart t;
    TTextShape shape(t.chart);
    shape.SetText("");
    shape.CalcAutoSize(t.chart);
    EXPECT_EQ(shape.Lines, 1);
    const int h1 = shape.BoundsHeight();
    shape.SetText(std::string("one") + TeeProcs::TeeLineSeparator + "two");
    shape.CalcAutoSize(t.chart);
    EXPECT_EQ(shape.Lines, 2);
    EXPECT_GT(shape.BoundsHeight(), h1);
    EXPECT_EQ(shape.ShapeBounds.Left, 0);
}

} // namespace

namespace {

// The flag of CaptureBitmap chooses between the picture beneath the box (true) and the picture
// with the box in it (false). The caller owns the returned bitmaps.
TEST(RectangleTool, CapturingTakesThePictureUnderTheBoxWithOrWithoutIt)
{
    ShownChart t;
    auto *r = t.Add<TRectangleTool>("Box");
    r->Shape()->SetColor(clBlue);
    r->Shape()->SetTransparency(0);
    r->Shape()->Shadow()->SetBothSizes(0);
    t.Settle();
    std::unique_ptr<TBitmap> under(r->CaptureBitmap(true));
    std::unique_ptr<TBitmap> shown(r->CaptureBitmap(false));
    // The box spans 10 to 59 with both edges counted, which makes 50 pixels each way, and (25, 25)
    // is its middle.
    EXPECT_EQ(under->Width(), 50);
    EXPECT_EQ(under->Height(), 50);
    // Taking the picture without the box must not leave the tool switched off afterwards.
    EXPECT_TRUE(r->Active());
    EXPECT_NE(Rgb(under->Canvas().Pixels(25, 25)), Rgb(clBlue));
    EXPECT_EQ(Rgb(shown->Canvas().Pixels(25, 25)), Rgb(clBlue));
}

} // namespace
