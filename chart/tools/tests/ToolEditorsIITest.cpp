// The editors of the area, frame, pie, drag, paging, transpose, lighting and legend
// tools, worked with the mouse and keyboard; and each of those tools (with the lens,
// the sub-charts and the palette scale) added through the tools gallery, changed in
// its editor and seen on the chart.
#include "chart/tools/tests/ToolsTestKit.h"

#include "chart/editor/TeeEdiGrad.h"
#include "chart/editor/TeeEdiLege.h"
#include "chart/editor/TeeEditTools.h"
#include "chart/editor/TeeToolsGallery.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/series/TeeLegendPalette.h"
#include "chart/series/TeeSurfa.h"
#include "chart/tools/TeeBannerTool.h"
#include "chart/tools/TeeDragPoint.h"
#include "chart/tools/TeeExtraLegendTool.h"
#include "chart/tools/TeeFaderTool.h"
#include "chart/tools/TeeFrameTool.h"
#include "chart/tools/TeeGanttTool.h"
#include "chart/tools/TeeLighting.h"
#include "chart/tools/TeeLinkTool.h"
#include "chart/tools/TeeMagnifyTool.h"
#include "chart/tools/TeePageNumTool.h"
#include "chart/tools/TeePieTool.h"
#include "chart/tools/TeeSeriesBandTool.h"
#include "chart/tools/TeeSeriesRegion.h"
#include "chart/tools/TeeSubChart.h"
#include "chart/tools/TeeText3D.h"
#include "chart/tools/TeeTransposeSeries.h"
#include "platform/rtl/tests/CaseName.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <gtest/gtest.h>

using EditorTestKit::Click;
using EditorTestKit::ClickTab;
using EditorTestKit::PageHost;
using EditorTestKit::PickItem;
using EditorTestKit::TypeOver;
using EditorTestKit::WhileShown;
using ToolsTestKit::ComboItems;
using ToolsTestKit::EmbeddedEditor;
using ToolsTestKit::Rgb;
using ToolsTestKit::ShownChart;

namespace {

// ---------------------------------------------------------------- band and region

TEST(SeriesBandToolEdit, ChoosesTheSecondSeriesAndWritesEachSwitchAtOnce)
{
    ShownChart t;
    // A second series for the band to reach to: a flat line at 1, from 0 to 4.
    auto *lower = t.AddSeries<TLineSeries>("Lower");
    for (int x = 0; x <= 4; ++x)
        lower->AddPointXY(x, 1);
    auto *band = t.Add<TSeriesBandTool>("Band");
    band->SetSeries(t.series);
    PageHost host(320, 200);
    auto *e = EmbeddedEditor<TSeriesBandToolEdit>(host, band);
    ASSERT_NE(e, nullptr);
    auto *second = e->Control<TComboBox>("CBSeries2");
    // The "(none)" entry takes index 0, so Series1 is item 1 and Lower is item 2 in the picks
    // below.
    EXPECT_EQ(ComboItems(second), (std::vector<std::string>{"(none)", "Series1", "Lower"}));
    EXPECT_EQ(second->ItemIndex(), 0);
    EXPECT_EQ(e->Control<TComboBox>("CBSeries")->ItemIndex(), 1);
    EXPECT_TRUE(e->Control<TCheckBox>("CBDrawBehind")->Checked());

    PickItem(second, 2);
    EXPECT_EQ(band->Series2(), lower);
    Click(e->Control("CBDrawBehind"));
    EXPECT_FALSE(band->DrawBehindSeries());
    TypeOver(e->Control("ETransparency"), "40");
    EXPECT_EQ(band->Transparency(), 40);
    // Going back to "(none)" has to clear the pointer, not keep the last series.
    PickItem(second, 0);
    EXPECT_EQ(band->Series2(), nullptr);
}

TEST(SeriesRegionEditor, BoundsAreEditableOnlyWithoutAutomaticAndBadTextKeepsTheValue)
{
    ShownChart t;
    auto *region = t.Add<TSeriesRegionTool>("Region");
    region->SetSeries(t.series);
    PageHost host(320, 260);
    auto *e = EmbeddedEditor<TSeriesRegionEditor>(host, region);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->Control<TCheckBox>("CBAuto")->Checked());
    // With automatic bounds the tool finds them itself, so the edit box stays locked until the
    // check box is cleared.
    EXPECT_FALSE(e->Control("ELower")->Enabled());
    Click(e->Control("CBAuto"));
    EXPECT_FALSE(region->AutoBounds());
    EXPECT_TRUE(e->Control("ELower")->Enabled());
    TypeOver(e->Control("ELower"), "1.5");
    EXPECT_DOUBLE_EQ(region->LowerBound(), 1.5);
    // Text that is no number leaves the bound at its initial 0; the 3 typed after it shows that
    // the box still works.
    TypeOver(e->Control("EUpper"), "x");
    EXPECT_DOUBLE_EQ(region->UpperBound(), 0);
    TypeOver(e->Control("EUpper"), "3");
    EXPECT_DOUBLE_EQ(region->UpperBound(), 3);
    Click(e->Control("CBUseOrigin"));
    EXPECT_FALSE(region->UseOrigin());
    ClickTab(e->Control("PageControl1"), "Format");
    TypeOver(e->Control("ETransparency"), "25");
    EXPECT_EQ(region->Transparency(), 25);
    Click(e->Control("CBDrawBehind"));
    EXPECT_FALSE(region->DrawBehindSeries());
    // The gradient editor sits on a page of its own, which must be in front before its check box
    // can be clicked.
    ClickTab(e->Control("PageControl1"), "Gradient");
    ASSERT_NE(e->GradientEditor(), nullptr);
    EXPECT_EQ(e->GradientEditor()->Gradient(), region->Gradient());
    // The check box belongs to the embedded form, so it is searched there. As both share one
    // gradient object, the click shows on the region without any copying back.
    Click(e->GradientEditor()->Find<TControl>("CBVisible"));
    EXPECT_TRUE(region->Gradient()->Visible());
}

// ---------------------------------------------------------------- frame

TEST(FrameToolEditor, SizeStyleMatAndColourWriteBackAtOnce)
{
    ShownChart t;
    auto *frame = t.Add<TFrameTool>("Frame");
    PageHost host(320, 240);
    auto *e = EmbeddedEditor<TFrameToolEditor>(host, frame);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Control<TScrollBar>("SBSize")->Position(), 16);
    EXPECT_EQ(e->Control<TComboBox>("CBStyle")->ItemIndex(), 1);
    EXPECT_FALSE(e->Control("BBrowse")->Enabled());

    // One move of the bar has three results: the frame's size, the label beside the bar, and the
    // chart's margin, which makes room for the frame.
    e->Control<TScrollBar>("SBSize")->SetPosition(40);
    EXPECT_EQ(frame->Size(), 40);
    EXPECT_EQ(e->Control<TLabel>("LSizeValue")->Caption(), "40");
    EXPECT_EQ(t.chart->MarginLeft(), 40);
    PickItem(e->Control<TComboBox>("CBStyle"), 4);
    EXPECT_EQ(frame->Style(), 4);
    // Style 0 is the one that takes a picture from the user, so the browse button is released with
    // it.
    PickItem(e->Control<TComboBox>("CBStyle"), 0);
    EXPECT_EQ(frame->Style(), 0);
    EXPECT_TRUE(e->Control("BBrowse")->Enabled());
    Click(e->Control("CBResize"));
    EXPECT_FALSE(frame->ResizeChart());

    ClickTab(e->Control("PageControl1"), "Color");
    // The colour bars are locked as long as no colour filter is switched on.
    EXPECT_FALSE(e->Control("SBRed")->Enabled());
    Click(e->Control("CBChangeColor"));
    // Asserted first: the next line takes item 0 of the filters, which exists once the check box
    // has been ticked.
    ASSERT_TRUE(frame->Frame()->HasFilters());
    auto *filter = dynamic_cast<TColorFilter *>(frame->Frame()->Filters()->GetItem(0));
    ASSERT_NE(filter, nullptr);
    EXPECT_TRUE(e->Control("SBRed")->Enabled());
    // The bars run below zero as well, so a colour can be taken away as well as added.
    e->Control<TScrollBar>("SBGreen")->SetPosition(-100);
    EXPECT_EQ(filter->Green(), -100);
    // The second click switches the filter off but leaves it in the list, and the pointer taken
    // above is read once more. The bar returns to 0 to show that no change of colour applies.
    Click(e->Control("CBChangeColor"));
    EXPECT_FALSE(filter->Enabled());
    EXPECT_EQ(e->Control<TScrollBar>("SBGreen")->Position(), 0);
}

// ---------------------------------------------------------------- pie slices

// Replaces the chart's line by a pie of four coloured slices.
TPieSeries *MakePie(ShownChart &t)
{
    // Four slices of 25 make quarters of the pie. Slice 2 is the blue one, which the Pie Slices
    // case below looks for by its colour.
    auto *pie = t.ReplaceSeries<TPieSeries>("Pie1");
    for (TColor c : {clRed, clGreen, clBlue, clSilver})
        pie->AddValue(25, {}, c);
    t.Settle();
    return pie;
}

TEST(PieToolEditor, ListsOnlyPiesAndSwitchesTheStyle)
{
    ShownChart t;
    TPieSeries *pie = MakePie(t);
    // A line is on the chart too, to show that the combo box leaves it out.
    t.AddSeries<TLineSeries>("Line1");
    auto *tool = t.Add<TPieTool>("Slices");
    PageHost host(320, 160);
    auto *e = EmbeddedEditor<TPieToolEditor>(host, tool);
    ASSERT_NE(e, nullptr);
    auto *combo = e->Control<TComboBox>("CBSeries");
    EXPECT_EQ(ComboItems(combo), std::vector<std::string>{"Pie1"});
    // This list has no "(none)" entry, so without a series nothing is chosen, and item 0 is the
    // pie itself.
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_TRUE(e->Control<TRadioButton>("RBFocus")->Checked());
    PickItem(combo, 0);
    EXPECT_EQ(tool->Series(), pie);
    Click(e->Control("RBExplode"));
    EXPECT_EQ(tool->Style(), TeePieTool::ptExplode);
    // Focus is the initial style, so it is clicked after the other one to show that it is written
    // too.
    Click(e->Control("RBFocus"));
    EXPECT_EQ(tool->Style(), TeePieTool::ptFocus);
}

// ---------------------------------------------------------------- gantt and drag point


// Replaces the chart's line by a Gantt series of one bar from 2 to 6 on row 1.
TGanttSeries *MakeGantt(ShownChart &t)
{
    auto *g = t.ReplaceSeries<TGanttSeries>("Gantt1");
    g->AddGanttColor(2, 6, 1, {}, clRed);
    // Fixed ranges leave free room around the bar, from 0 to 2 and from 6 to 10, and keep the
    // scale still while the bar is changed. Pixels worked out from axis values before a drag stay
    // right after it.
    ToolsTestKit::SetAxisRange(t.chart->BottomAxis(), 0, 10);
    ToolsTestKit::SetAxisRange(t.chart->LeftAxis(), 0, 2);
    t.Settle();
    return g;
}

TEST(GanttToolEditor, ListsOnlyGanttSeriesAndWritesEachSettingAtOnce)
{
    ShownChart t;
    TGanttSeries *g = MakeGantt(t);
    // Added to show that a series of another kind does not get into the list.
    t.AddSeries<TLineSeries>("Line1");
    auto *tool = t.Add<TGanttTool>("Gantt");
    PageHost host(320, 200);
    auto *e = EmbeddedEditor<TGanttToolEditor>(host, tool);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(ComboItems(e->Control<TComboBox>("CBSeries")), std::vector<std::string>{"Gantt1"});
    PickItem(e->Control<TComboBox>("CBSeries"), 0);
    EXPECT_EQ(tool->Series(), g);
    EXPECT_EQ(e->Control<TEdit>("EPixels")->Text(), "5");
    // The drag in the gallery case below depends on this number: it is how far from an end a press
    // still counts as a resize.
    TypeOver(e->Control("EPixels"), "12");
    EXPECT_EQ(tool->MinPixels(), 12);
    Click(e->Control("CBAllowDrag"));
    EXPECT_FALSE(tool->AllowDrag());
    Click(e->Control("CBAllowResize"));
    EXPECT_FALSE(tool->AllowResize());
    EXPECT_EQ(e->Control<TComboBox>("CBCursorDrag")->Text(), "HandPoint");
    PickItem(e->Control<TComboBox>("CBCursorResize"), 0);
    EXPECT_NE(tool->CursorResize(), -9);
}

TEST(DragPointToolEdit, StyleAndTheSeriesCursor)
{
    ShownChart t;
    auto *tool = t.Add<TDragPointTool>("Drag");
    PageHost host(320, 160);
    auto *e = EmbeddedEditor<TDragPointToolEdit>(host, tool);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->Control<TRadioButton>("RBBoth")->Checked());
    EXPECT_FALSE(e->Control("CBCursor")->Enabled()); // no series yet
    // Item 1 is the first series. Choosing it also releases the cursor box, because the cursor is
    // kept by the series and not by the tool.
    PickItem(e->Control<TComboBox>("CBSeries"), 1);
    EXPECT_EQ(tool->Series(), t.series);
    EXPECT_TRUE(e->Control("CBCursor")->Enabled());
    Click(e->Control("RBX"));
    EXPECT_EQ(tool->DragStyle(), TeeDragPoint::dsX);
    PickItem(e->Control<TComboBox>("CBCursor"), 3);
    // Read from the series: the tool holds no cursor of its own that this choice would change.
    EXPECT_NE(t.series->Cursor, 0);
}

// ---------------------------------------------------------------- page number

TEST(PageNumToolEdit, ButtonsWidthAndFormatWriteBackAtOnce)
{
    ShownChart t;
    auto *tool = t.Add<TPageNumTool>("Pages");
    PageHost host(320, 200);
    auto *e = EmbeddedEditor<TPageNumToolEdit>(host, tool);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->Control<TCheckBox>("CBShowButtons")->Checked());
    // Its own page comes first, before the text box's pages.
    auto *pages = e->Control<TPageControl>("PageControl1");
    EXPECT_EQ(pages->ActivePage()->Caption(), "Paging");
    // The text box's pages follow as they are, moved up by one place.
    EXPECT_EQ(pages->Pages(1)->Caption(), "Options");
    EXPECT_EQ(e->Control<TEdit>("EButtonWidth")->Text(), "12");
    TypeOver(e->Control("EButtonWidth"), "20");
    EXPECT_EQ(tool->ButtonWidth(), 20);
    // Two %d are filled, with page 1 and with the count of 1. The %s has no value to go with it
    // and stays in the text as typed, so a format from the user cannot ask for more than there is.
    TypeOver(e->Control("EFormat"), "%d of %d %s");
    EXPECT_EQ(tool->Text(), "1 of 1 %s");
    Click(e->Control("CBShowButtons"));
    EXPECT_FALSE(tool->ShowButtons());
    // The button edits the tool's gradient in place, so the pointers must be the same.
    EXPECT_EQ(e->Control<TButtonGradient>("BEnabled")->Gradient(), tool->EnabledButton());
}

// ---------------------------------------------------------------- lighting

TEST(LightToolEditor, TrackBarsStartAtTheMiddleAndWriteTheLight)
{
    ShownChart t;
    auto *light = t.Add<TLightTool>("Light");
    PageHost host(320, 200);
    auto *e = EmbeddedEditor<TLightToolEditor>(host, light);
    ASSERT_NE(e, nullptr);
    auto *left = e->Control<TTrackBar>("TBLeft");
    // The range follows the chart, which is 400 by 300: the bars stand in the middle at 200 and
    // 150.
    EXPECT_EQ(left->Max(), 400);
    EXPECT_EQ(left->Position(), 200);
    EXPECT_EQ(e->Control<TTrackBar>("TBTop")->Position(), 150);
    // The light's own position is still at its starting value of -1, although the bar shows 200.
    EXPECT_EQ(light->Left(), -1); // filling wrote nothing back
    // Moving one bar writes that one coordinate.
    e->Control<TTrackBar>("TBTop")->SetPosition(40);
    EXPECT_EQ(light->Top(), 40);
    e->Control<TTrackBar>("TBFactor")->SetPosition(25);
    EXPECT_EQ(light->Factor(), 25);
    PickItem(e->Control<TComboBox>("CBStyle"), 1);
    EXPECT_EQ(light->Style(), TeeLighting::lsSpotLight);
    Click(e->Control("CBFollow"));
    EXPECT_TRUE(light->FollowMouse());
}

// ---------------------------------------------------------------- extra legend

TEST(ExtraLegendEditor, EmbedsTheLegendPageBoundToTheToolsLegend)
{
    ShownChart t;
    auto *tool = t.Add<TExtraLegendTool>("Extra");
    // Set before the editor opens, so that the combo box comes up with the series as item 1, after
    // the "(none)" entry.
    tool->SetSeries(t.series);
    PageHost host(460, 420);
    auto *e = EmbeddedEditor<TExtraLegendEditor>(host, tool);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->LegendPage(), nullptr);
    // The legend page is the one used for the chart's own legend; here it must be bound to the
    // tool's.
    EXPECT_EQ(e->LegendPage()->TheLegend, tool->Legend());
    EXPECT_EQ(e->Control<TComboBox>("CBSeries")->ItemIndex(), 1);
    auto *show = e->LegendPage()->Check("CBShow");
    ASSERT_NE(show, nullptr);
    EXPECT_TRUE(show->Checked());
    // The click must hide the tool's legend. The last check makes sure that this is another object
    // than the chart's legend.
    Click(show);
    EXPECT_FALSE(tool->Legend()->Visible());
    EXPECT_TRUE(t.chart->Legend() != tool->Legend());
}

// ---------------------------------------------------------------- through the gallery

struct GalleryCase {
    const char *name; // the gallery's name of the tool
    int tab;          // 0 series tools, 2 other tools
    // Sets the chart up for the tool before it is added, when set.
    std::function<void(ShownChart &)> prepare;
    // Changes one property in the tool's editor as a user does.
    std::function<void(TForm &Editor, ShownChart &)> edit;
    // The change as seen on the chart.
    std::function<void(ShownChart &)> check;
};

// Holds no state: what differs between the tools comes in through the GalleryCase, and the one
// test below is the same path for them.
class ToolFromGallery : public ::testing::TestWithParam<GalleryCase> {};

// Follows a user from the gallery to the picture: the case prepares the chart, the tool is added
// by name, its editor is worked, and the case checks the result. The order is fixed, since some
// tools need their series or their registration before the gallery opens, and check() reads the
// picture that Settle() brought up to date.
TEST_P(ToolFromGallery, IsAddedEditedAndSeenOnTheChart)
{
    // The checks below work with these values: point 2 is at 6, the highest is 10 and the average
    // is 6.4.
    ShownChart t({{0, 4}, {1, 10}, {2, 6}, {3, 8}, {4, 4}});
    // Declared before the page, so it is there for the whole life of the forms that could open a
    // dialog.
    TScriptedDialogs dialogs;
    TFormTeeTools page(nullptr);
    page.Tools = &t.chart->Tools();
    page.SetBounds(0, 0, 520, 360);
    page.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.Host()));
    const GalleryCase &c = GetParam();
    // An empty std::function throws when it is called, so cases without preparation are passed
    // over.
    if (c.prepare)
        c.prepare(t);
    // This has to be in place before BAdd is clicked below, because that click does not return
    // until the gallery is closed.
    WhileShown<TTeeToolsGallery>([&c](TTeeToolsGallery &g) {
        g.TabControl1()->SetActivePageIndex(c.tab);
        // Fills the tool list for the chosen tab; setting the index in code is followed by the
        // handler's call, as a user's click would be.
        g.TabControl1Change(g.TabControl1());
        const int i = g.LBTool()->Items().IndexOf(c.name);
        ASSERT_GE(i, 0) << c.name;
        g.LBTool()->SetItemIndex(i);
        g.LBToolClick(g.LBTool());
        Click(g.BOk());
    });
    Click(page.Control("BAdd"));
    // With one tool on the chart, ToolAt(0) in the checks is the tool just added.
    ASSERT_EQ(t.chart->Tools().Count(), 1);
    ASSERT_NE(page.ToolEditor(), nullptr);
    // Lets the new editor finish showing, so that it can take the mouse and the keys.
    QApplication::processEvents();
    c.edit(*page.ToolEditor(), t);
    QApplication::processEvents();
    // The picture is renewed after the editor's changes; check() reads its pixels from it.
    t.Settle();
    c.check(t);
}

// The series tools. The braces give name, tab, prepare, edit and check in that order, and {}
// leaves the preparation out.
const GalleryCase galleryCases[] = {
    {"Series Band", 0, {},
     [](TForm &e, ShownChart &) { PickItem(dynamic_cast<TComboBox *>(e.FindComponent("CBSeries")), 1); },
     [](ShownChart &t) {
         // The white band fills the area under the line down to zero, which is off the axis here.
         EXPECT_EQ(t.Pixel(t.XPixel(2), t.YPixel(5)), Rgb(clWhite));
         // At x = 2 the line is at 6, so 5 lies in the filled area and 7 above it.
         EXPECT_NE(t.Pixel(t.XPixel(2), t.YPixel(7)), Rgb(clWhite));
     }},
    {"Pie Slices", 0, [](ShownChart &t) { MakePie(t); },
     [](TForm &e, ShownChart &) {
         PickItem(dynamic_cast<TComboBox *>(e.FindComponent("CBSeries")), 0);
         Click(dynamic_cast<TControl *>(e.FindComponent("RBExplode")));
     },
     [](ShownChart &t) {
         auto *tool = dynamic_cast<TPieTool *>(t.chart->Tools().ToolAt(0));
         ASSERT_NE(tool, nullptr);
         // With no pause between the steps, the slice is out by the time the pixel is read.
         tool->StepDelay = 0;
         TPieSeries *pie = tool->Pie();
         ASSERT_NE(pie, nullptr);
         // Slice 2 is blue. Along the middle of its angle one point lies half way to the rim and
         // the other a fifth beyond it, where blue appears only when the slice has moved out.
         const double mid = pie->Angles()[2].MidAngle;
         const TPoint inside = pie->PointOnCircle(mid, pie->XRadius() / 2.0, pie->YRadius() / 2.0);
         const TPoint beyond = pie->PointOnCircle(mid, pie->XRadius() * 1.2, pie->YRadius() * 1.2);
         EXPECT_NE(t.Pixel(beyond.X, beyond.Y), Rgb(clBlue));
         // Two moves one pixel apart bring the pointer onto the slice and end exactly at the
         // chosen point.
         t.Move(inside.X + 1, inside.Y);
         t.Move(inside.X, inside.Y);
         t.Settle();
         EXPECT_EQ(t.Pixel(beyond.X, beyond.Y), Rgb(clBlue)); // pulled out of the pie
     }},
    {"Gantt Drag", 0, [](ShownChart &t) { MakeGantt(t); },
     [](TForm &e, ShownChart &) {
         PickItem(dynamic_cast<TComboBox *>(e.FindComponent("CBSeries")), 0);
         // Raised from 5 to 10, so that a press eight pixels inside the bar counts as one on its
         // end.
         TypeOver(dynamic_cast<TControl *>(e.FindComponent("EPixels")), "10");
     },
     [](ShownChart &t) {
         const int y = t.YPixel(1);
         // The colour left of the bar, which starts at 2; once stretched to 1, the bar must cover
         // this place.
         const QRgb back = t.Pixel(t.XPixel(1.2), y);
         // Eight pixels inside the bar is near its start now: the press stretches it.
         t.Drag(t.XPixel(2) + 8, y, t.XPixel(1) + 8, y);
         auto *g = dynamic_cast<TGanttSeries *>(t.chart->SeriesAt(0));
         // Both ends of the drag are eight pixels to the right of an axis value, so the move is
         // exactly one unit, from 2 to 1. The tolerance allows for whole pixels.
         EXPECT_NEAR(g->XValues()->Value(0), 1, 0.05);
         // The end tells a stretch from a move: had the whole bar been dragged, it would be at 5.
         EXPECT_NEAR(g->EndValues()->Value(0), 6, 1e-9);
         t.Settle();
         EXPECT_NE(t.Pixel(t.XPixel(1.2), y), back);
     }},
    {"Drag Point", 0, {},
     [](TForm &e, ShownChart &) {
         PickItem(dynamic_cast<TComboBox *>(e.FindComponent("CBSeries")), 1);
         Click(dynamic_cast<TControl *>(e.FindComponent("RBY")));
     },
     [](ShownChart &t) {
         EXPECT_EQ(dynamic_cast<TDragPointTool *>(t.chart->Tools().ToolAt(0))->DragStyle(), TeeDragPoint::dsY);
         // The range is fixed up to 12 because the point goes to 11, above the highest value of
         // 10; an automatic axis would change its scale with it.
         ToolsTestKit::SetAxisRange(t.chart->LeftAxis(), 0, 12);
         // Needed before the drag, since XPixel() and YPixel() are to follow the new range.
         t.Settle();
         // The mouse goes half a unit to the right as well. With the vertical style x has to stay
         // at exactly 2, while y follows to 11 within the width of a pixel.
         t.Drag(t.XPixel(2), t.YPixel(6), t.XPixel(2.5), t.YPixel(11));
         EXPECT_DOUBLE_EQ(t.series->XValues()->Value(2), 2);
         EXPECT_NEAR(t.series->YValues()->Value(2), 11, 0.1);
         t.Settle();
         EXPECT_EQ(t.Pixel(t.XPixel(2), t.YPixel(11)), Rgb(t.series->SeriesColor()));
     }},
    {"Extra Legend", 0, {},
     [](TForm &e, ShownChart &) { PickItem(dynamic_cast<TComboBox *>(e.FindComponent("CBSeries")), 1); },
     [](ShownChart &t) {
         auto *tool = dynamic_cast<TExtraLegendTool *>(t.chart->Tools().ToolAt(0));
         ASSERT_NE(tool, nullptr);
         EXPECT_EQ(tool->Series(), t.series);
         // Where the legend lies, the picture changes when it is hidden.
         const TRect box = tool->Legend()->ShapeBounds;
         // Half way across and three pixels below the top edge, so the point lies inside the
         // legend's box.
         const int x = (box.Left + box.Right) / 2, y = box.Top + 3;
         const QRgb shown = t.Pixel(x, y);
         tool->Legend()->SetVisible(false);
         t.Settle();
         EXPECT_NE(t.Pixel(x, y), shown);
     }},
    {"Region", 0, {},
     [](TForm &e, ShownChart &) { PickItem(dynamic_cast<TComboBox *>(e.FindComponent("CBSeries")), 1); },
     [](ShownChart &t) {
         EXPECT_EQ(t.Pixel(t.XPixel(2), t.YPixel(5)), Rgb(clWhite));
         // The line is at 6 here, so the region ends between the two points checked.
         EXPECT_NE(t.Pixel(t.XPixel(2), t.YPixel(7)), Rgb(clWhite));
     }},
    {"Statistics", 0, {},
     [](TForm &e, ShownChart &) {
         PickItem(dynamic_cast<TComboBox *>(e.FindComponent("CBSeries")), 1);
         // The click is given a fixed point near the left edge of the check box and not its
         // middle.
         EditorTestKit::ClickAt(dynamic_cast<TControl *>(e.FindComponent("CBAverage")), 7, 8);
     },
     [](ShownChart &t) {
         // The average of 4, 10, 6, 8 and 4 follows the series as a series of its own.
         ASSERT_EQ(t.chart->SeriesCount(), 2);
         TChartSeries *average = t.chart->SeriesAt(1);
         // The link to the source is what makes the average follow later changes of the series.
         EXPECT_EQ(average->DataSource(), t.series);
         ASSERT_GE(average->Count(), 1);
         // The sum of the five values is 32, and 32 / 5 = 6.4.
         EXPECT_DOUBLE_EQ(average->YValues()->Value(0), 6.4);
     }},
    {"Fibonacci", 0, {},
     [](TForm &e, ShownChart &) {
         // The start is left at (0, 0); the two ends typed here give a slope of 10 / 4 = 2.5,
         // hence 5 at x = 2.
         TypeOver(dynamic_cast<TControl *>(e.FindComponent("EXEnd")), "4");
         TypeOver(dynamic_cast<TControl *>(e.FindComponent("EYEnd")), "10");
     },
     [](ShownChart &t) {
         // The red trend from (0, 0) to (4, 10) passes (2, 5), within a pixel.
         bool red = false;
         // Axis values are rounded to whole pixels, so the line may miss the computed one by one.
         // The nine pixels around it are searched.
         for (int dx = -1; dx <= 1; ++dx)
             for (int dy = -1; dy <= 1; ++dy)
                 red = red || t.Pixel(t.XPixel(2) + dx, t.YPixel(5) + dy) == Rgb(clRed);
         EXPECT_TRUE(red);
     }},
    {"Legend Palette", 0,
     [](ShownChart &t) {
         // Done in the preparation because the gallery can list the tool only after it has been
         // registered.
         TeeLegendPalette::Register();
         auto *g = t.ReplaceSeries<TColorGridSeries>("Grid");
         // The values 10 * (x + z) run from 0 to 40, the same span as the palette below.
         for (int x = 0; x < 3; ++x)
             for (int z = 0; z < 3; ++z)
                 g->AddXYZ(x, 10.0 * (x + z), z);
         g->ClearPalette();
         // Entries at 0, 20 and 40, the last one blue. An entry colours the band that ends at its
         // value, so blue reaches from 20 to 40.
         for (int i = 0; i < 3; ++i)
             g->AddPaletteEntry(20.0 * i, i == 2 ? clBlue : clRed);
         g->SetUsePalette(true);
     },
     [](TForm &e, ShownChart &) { PickItem(dynamic_cast<TComboBox *>(e.FindComponent("CBSeries")), 0); },
     [](ShownChart &t) {
         // The top band, from 20 up to 40, is blue at the pixels of the scale's own axis.
         auto *tool = dynamic_cast<TLegendPaletteTool *>(t.chart->Tools().ToolAt(0));
         ASSERT_NE(tool, nullptr);
         TChartAxis *v = tool->InnerChart()->LeftAxis(), *h = tool->InnerChart()->BottomAxis();
         // The middle of the blue band, found through the scale's own axes, so the test does not
         // rely on the margins around them.
         const int x = (h->IStartPos() + h->IEndPos()) / 2, y = (v->CalcYPixel(20) + v->CalcYPixel(40)) / 2;
         // The axes belong to the inner chart, while the pixel is read from the outer picture.
         // This makes sure the point lies within the scale's place there.
         EXPECT_TRUE(TeCanvas::XYInRect(x, y, TRect(10, 10, 110, 210)));
         EXPECT_EQ(t.Pixel(x, y), Rgb(clBlue));
     }},
};

// The tools of the gallery's third tab, index 2, with the fields in the same order as above.
const GalleryCase otherCases[] = {
    {"Frame", 2, {},
     [](TForm &e, ShownChart &t) {
         // A white chart sets the area inside the frame off from the frame's own colour.
         t.chart->SetColor(clWhite);
         dynamic_cast<TScrollBar *>(e.FindComponent("SBSize"))->SetPosition(30);
     },
     [](ShownChart &t) {
         EXPECT_EQ(t.chart->MarginLeft(), 30);
         const int H = t.chart->Height();
         // With a size of 30, pixel 28 still lies in the frame and pixel 32 is just past it. Half
         // the height keeps away from the corners.
         EXPECT_NE(t.Pixel(28, H / 2), Rgb(clWhite));
         EXPECT_EQ(t.Pixel(32, H / 2), Rgb(clWhite));
     }},

    {"Page Number", 2, {},
     [](TForm &e, ShownChart &) { TypeOver(dynamic_cast<TControl *>(e.FindComponent("EButtonWidth")), "20"); },
     [](ShownChart &t) {
         auto *tool = dynamic_cast<TPageNumTool *>(t.chart->Tools().ToolAt(0));
         ASSERT_NE(tool, nullptr);
         EXPECT_EQ(tool->ButtonWidth(), 20);
         const TPageNumTool::TTriangle b = tool->PreviousButton();
         // The first two corners of the triangle span its width, which must be the number typed.
         EXPECT_EQ(b[1].X - b[0].X, 20);
         // The mean of the three corners lies inside a triangle of whatever shape, so this pixel
         // belongs to the button's fill.
         const QRgb p = t.Pixel((b[0].X + b[1].X + b[2].X) / 3, (b[0].Y + b[1].Y + b[2].Y) / 3);
         // The three channels add up to 765 at most; more than 400 means a light colour.
         EXPECT_GT(qRed(p) + qGreen(p) + qBlue(p), 400); // the disabled gradient, on page 1
     }},
    {"Transpose Series", 2, {},
     [](TForm &e, ShownChart &) { Click(dynamic_cast<TControl *>(e.FindComponent("BTranspose"))); },
     [](ShownChart &t) {
         // One series of five points became five series of one.
         ASSERT_EQ(t.chart->SeriesCount(), 5);
         // The order counts: series k has to hold point k of the old series.
         const double values[] = {4, 10, 6, 8, 4};
         for (int k = 0; k < 5; ++k) {
             // Asserted for each series before its value 0 is read.
             ASSERT_EQ(t.chart->SeriesAt(k)->Count(), 1);
             EXPECT_DOUBLE_EQ(t.chart->SeriesAt(k)->YValues()->Value(0), values[k]);
         }
     }},
    {"2D Lighting", 2, {},
     [](TForm &e, ShownChart &) { dynamic_cast<TTrackBar *>(e.FindComponent("TBFactor"))->SetPosition(50); },
     [](ShownChart &t) {
         // Ten times 0.2 per pixel of distance: the corner, 250 away, loses 500 and is black.
         EXPECT_EQ(t.Pixel(0, 0), qRgb(0, 0, 0));
         // The opposite corner is a little nearer to the light at (200, 150), about 248.6 pixels.
         // It loses some 497, still more than the 255 a channel can hold.
         EXPECT_EQ(t.Pixel(399, 299), qRgb(0, 0, 0));
         // One pixel beside the light the loss is about 2, so something of the chart has to be
         // left.
         const QRgb near = t.Pixel(201, 150);
         EXPECT_GT(qRed(near) + qGreen(near) + qBlue(near), 0);
     }},
    {"Magnify", 2, {},
     [](TForm &e, ShownChart &) { EditorTestKit::ClickAt(dynamic_cast<TControl *>(e.FindComponent("CBCircled")), 7, 8); },
     [](ShownChart &t) {
         // The lens at (10, 10) and 50 pixels wide is outlined by an ellipse: through the
         // middle of its top edge, not through its corner.
         auto *lens = dynamic_cast<TMagnifyTool *>(t.chart->Tools().ToolAt(0));
         ASSERT_NE(lens, nullptr);
         EXPECT_TRUE(lens->Circled());
         const TRect r = lens->LensRect();
         // The edges are inclusive: 10 to 59 makes 50 pixels.
         EXPECT_EQ(r, TRect(10, 10, 59, 59));
         // (10 + 59 + 1) / 2 = 35, the column where an ellipse touches the top edge. A rectangle
         // would colour the corner as well, which the next check rules out.
         EXPECT_EQ(t.Pixel((r.Left + r.Right + 1) / 2, r.Top), Rgb(clBlack));
         EXPECT_NE(t.Pixel(r.Left, r.Top), Rgb(clBlack));
     }},
    {"SubChart", 2, {},
     [](TForm &e, ShownChart &) {
         // The answer has to be ready before BAdd is clicked, since the name is asked for during
         // that click.
         TScriptedDialogs d;
         d.ExpectInput("Chart Name:", "Inner");
         Click(dynamic_cast<TControl *>(e.FindComponent("BAdd")));
         TypeOver(dynamic_cast<TControl *>(e.FindComponent("ELeft")), "20");
     },
     [](ShownChart &t) {
         auto *tool = dynamic_cast<TSubChartTool *>(t.chart->Tools().ToolAt(0));
         ASSERT_NE(tool, nullptr);
         ASSERT_EQ(tool->Charts()->Count(), 1);
         TInnerChart *inner = tool->Charts()->Chart(0)->Chart();
         EXPECT_EQ(inner->Name(), "Inner");
         // Typing the left edge moves the chart and keeps its size: from 20 to 170 it is 150 wide,
         // and its height of 100 from 50 to 150 is untouched.
         EXPECT_EQ(inner->BoundsRect(), TRect(20, 50, 170, 150));
         // The inner chart's axes show inside its rectangle and nowhere else.
         const QImage with = t.image;
         // Hiding the tool gives the second picture; what differs between the two was drawn by the
         // tool.
         tool->SetActive(false);
         t.Settle();
         int inside = 0, outside = 0;
         // Every second pixel in both directions is enough to meet the axes and leaves 30,000
         // points to compare.
         for (int y = 0; y < 300; y += 2)
             for (int x = 0; x < 400; x += 2)
                 if (with.pixel(x, y) != t.Pixel(x, y))
                     ++(TeCanvas::XYInRect(x, y, inner->BoundsRect()) ? inside : outside);
         EXPECT_GT(inside, 20);
         // Zero, without tolerance: a single changed pixel outside would mean that the inner chart
         // draws past its rectangle.
         EXPECT_EQ(outside, 0);
     }},
    {"Text 3D", 2, {},
     [](TForm &e, ShownChart &) {
         auto *memo = dynamic_cast<TMemo *>(e.FindComponent("MemoText"));
         ASSERT_NE(memo, nullptr);
         // The keys go to the memo's own widget, which needs the focus first.
         memo->SetFocus();
         QTest::keyClicks(memo->Host(), "I");
     },
     [](ShownChart &t) {
         // One upright stroke, filled in the font's colour in the middle of its outline.
         auto *tool = dynamic_cast<TText3DTool *>(t.chart->Tools().ToolAt(0));
         ASSERT_NE(tool, nullptr);
         EXPECT_EQ(tool->Text(), "I");
         // The letter has no hole and is of one piece, so there must be one polygon; its index 0
         // is used below.
         ASSERT_EQ(tool->Polygons().size(), 1u);
         // Starts inside out, with left and top far to the right and below and right and bottom
         // far to the left and above, so that the first point sets all four sides.
         TRect box(1 << 20, 1 << 20, -(1 << 20), -(1 << 20));
         for (TPoint p : tool->Polygons()[0])
             box = TRect(std::min(box.Left, p.X), std::min(box.Top, p.Y), std::max(box.Right, p.X),
                         std::max(box.Bottom, p.Y));
         // The tool was left at its initial place, (50, 50), and the letter may not begin before
         // it.
         EXPECT_GE(box.Left, 50);
         EXPECT_GE(box.Top, 50);
         EXPECT_EQ(t.Pixel((box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2), Rgb(tool->Font()->Color()));
     }},
};

// GoogleTest allows only letters, digits and underscores in a name, so a tool name such as "Page
// Number" is converted. A prefix for each list keeps the suites apart.
INSTANTIATE_TEST_SUITE_P(OtherTools, ToolFromGallery, ::testing::ValuesIn(otherCases),
                         [](const auto &p) { return CaseName::FromText(p.param.name); });

INSTANTIATE_TEST_SUITE_P(Tools, ToolFromGallery, ::testing::ValuesIn(galleryCases),
                         [](const auto &p) { return CaseName::FromText(p.param.name); });

// The text-box tools and the fader; the tool is at index 0 of the chart's tools.
template <typename T>
T *FirstTool(ShownChart &t)
{
    // Relies on the test having asserted that there is one tool. A tool of another type gives
    // null.
    return dynamic_cast<T *>(t.chart->Tools().ToolAt(0));
}

// Whether a pixel of the colour lies in the rectangle.
bool Shows(const ShownChart &t, const TRect &r, TColor colour)
{
    // The rectangle includes its right and bottom edges and is cut to the picture, so a box that
    // reaches over the border is searched as far as it shows. One wholly outside, or turned inside
    // out, gives false.
    for (int x = std::max(0, r.Left); x <= r.Right && x < t.image.width(); ++x)
        for (int y = std::max(0, r.Top); y <= r.Bottom && y < t.image.height(); ++y)
            if (t.Pixel(x, y) == Rgb(colour))
                return true;
    return false;
}

// TColor holds blue, green and red from the high byte down, so this is a red of 224 with 16 each
// of green and blue. It differs from clRed and serves to find the banner's text alone.
constexpr TColor BannerText = 0x1010E0;

const GalleryCase textAndFadeCases[] = {
    {"Annotation", 2, {},
     [](TForm &e, ShownChart &) { TypeOver(dynamic_cast<TControl *>(e.FindComponent("MemoText")), "Hello there"); },
     [](ShownChart &t) {
         auto *a = FirstTool<TAnnotationTool>(t);
         ASSERT_NE(a, nullptr);
         EXPECT_EQ(a->Text(), "Hello there");
         const TRect r = a->Bounds();
         // The box has grown to the width of the typed text.
         EXPECT_GT(r.Right - r.Left, 40);
         // Two pixels are left out on each side so that the box's own border is not taken for the
         // text.
         EXPECT_TRUE(Shows(t, TRect(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2), clBlack));
     }},
    {"Banner", 2, {},
     [](TForm &e, ShownChart &t) {
         auto *b = FirstTool<TBannerTool>(t);
         ASSERT_NE(b, nullptr);
         b->SetScrollDelay(1000000); // no tick while the test runs
         // Back to the start, whatever the real timer did before.
         b->SetScrollDirection(TeeBannerTool::sdLeftRight);
         // Two different directions in a row make sure that at least one call is a real change,
         // whichever one was set before. The last is the one the check below counts on.
         b->SetScrollDirection(TeeBannerTool::sdRightLeft);
         b->SetText("Banner");
         b->Shape()->Font()->SetColor(BannerText);
         t.Settle();
         // Scrolling, the text starts a box width to the right of the box: unseen.
         EXPECT_FALSE(Shows(t, b->Bounds(), BannerText));
         // Without scrolling the text belongs inside the box, where check() then looks for it.
         EditorTestKit::ClickAt(dynamic_cast<TControl *>(e.FindComponent("CBScroll")), 7, 8);
     },
     [](ShownChart &t) {
         auto *b = FirstTool<TBannerTool>(t);
         EXPECT_FALSE(b->Scroll());
         // The same search that found nothing before the click must now find the text's colour.
         EXPECT_TRUE(Shows(t, b->Bounds(), BannerText));
     }},
    {"Link", 2, {},
     [](TForm &e, ShownChart &) {
         // With a text of its own, the link keeps "Example" when the address is typed next.
         TypeOver(dynamic_cast<TControl *>(e.FindComponent("EText")), "Example");
         TypeOver(dynamic_cast<TControl *>(e.FindComponent("EURL")), "https://example.org");
     },
     [](ShownChart &t) {
         auto *l = FirstTool<TLinkTool>(t);
         ASSERT_NE(l, nullptr);
         // The text is drawn in navy where the link lies; a click opens the address.
         EXPECT_EQ(l->Text(), "Example");
         // The high byte is blue, so 0x800000 is a blue of 128.
         EXPECT_TRUE(Shows(t, l->Bounds(), TColor(0x800000)));
         // Created before the click, so that the address is recorded here and no browser is
         // started.
         TScriptedDialogs opened;
         const TRect r = l->Bounds();
         // Eight pixels in from the left and at half the height, the point lies on the link.
         QTest::mouseClick(t.Host(), Qt::LeftButton, Qt::NoModifier, QPoint(r.Left + 8, (r.Top + r.Bottom) / 2));
         EXPECT_EQ(opened.opened, std::vector<std::string>{"https://example.org"});
     }},
    {"Fader", 2, {},
     [](TForm &e, ShownChart &) {
         // Typed before the start, so the real timer waits out the long delay instead of playing
         // the fade.
         TypeOver(dynamic_cast<TControl *>(e.FindComponent("EDelay")), "30000");
         dynamic_cast<TScrollBar *>(e.FindComponent("SBSpeed"))->SetPosition(1000);
         Click(dynamic_cast<TControl *>(e.FindComponent("BStart")));
     },
     [](ShownChart &t) {
         auto *f = FirstTool<TFaderTool>(t);
         ASSERT_NE(f, nullptr);
         EXPECT_DOUBLE_EQ(f->Speed(), 100);
         ASSERT_NE(f->FaderTimer(), nullptr);
         EXPECT_EQ(f->InitialDelay(), 30000);
         // The real timer may have shown a frame already: the fade starts over with the
         // ticks taken from here.
         f->Start();
         // Set after Start(), so that the frames checked below are the ones called by hand.
         f->FaderTimer()->SetInterval(1000000);
         f->FaderTimer()->Timer();
         // Drawn directly into t.image, so that the frame of this very tick is looked at. The
         // conversion to RGB32 makes the pixels comparable with qRgb().
         t.image = t.chart->RenderImage().convertToFormat(QImage::Format_RGB32);
         EXPECT_EQ(t.Pixel(200, 150), qRgb(0, 0, 0)); // fading in from black
         f->FaderTimer()->Timer();
         // At speed 100 the second tick is the last: the tool stops, and the chart must show
         // again.
         EXPECT_FALSE(f->Running());
         t.image = t.chart->RenderImage().convertToFormat(QImage::Format_RGB32);
         EXPECT_NE(t.Pixel(200, 150), qRgb(0, 0, 0));
     }},
};

// This list has to come after FirstTool(), Shows() and BannerText, which its functions use.
INSTANTIATE_TEST_SUITE_P(TextAndFadeTools, ToolFromGallery, ::testing::ValuesIn(textAndFadeCases),
                         [](const auto &p) { return CaseName::FromText(p.param.name); });

} // namespace
