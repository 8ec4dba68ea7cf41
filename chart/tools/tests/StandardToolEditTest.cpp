// The editors of the cursor, axis arrow, draw line, rotate, marks tip, series animation
// and clip series tools, worked with the mouse and keyboard as the tools page shows them.
#include "chart/tools/tests/ToolsTestKit.h"

#include "chart/editor/TeeBackImage.h"
#include "chart/editor/TeeDraw3D.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/tools/TeeToolSeriesEdit.h"
#include "platform/TypInfo.h"
#include "platform/rtl/tests/CaseName.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <gtest/gtest.h>

#include <filesystem>

using EditorTestKit::Click;
using EditorTestKit::ClickTab;
using EditorTestKit::PageHost;
using EditorTestKit::PickItem;
using EditorTestKit::TypeOver;
using ToolsTestKit::EmbeddedEditor;
using ToolsTestKit::Rgb;
using ToolsTestKit::ShownChart;

namespace {

// Presses a box or radio button with the space bar, as a keyboard user does (a click
// right after a click on the tab strip would count as a double click).
void Toggle(TControl *c)
{
    // A fatal check returns from this helper alone, so after a null control the calling test still
    // goes on to its own checks.
    ASSERT_TRUE(c);
    dynamic_cast<TWinControl *>(c)->SetFocus();
    QTest::keyClick(c->Host(), Qt::Key_Space);
}

// ---------------------------------------------------------------- one control, one property

enum class Act { Check, Pick, Type, Radio };

// One row of the table below: the tool to build, the control to work, the action, and the property
// value that must result. Pick reads item and Type reads text; Check and Radio use neither, and
// their rows hold 0 and an empty text there.
struct BoundCase {
    std::string name;
    // A pointer to one of the Make functions, so that rows with different tool classes fit into
    // one table.
    TTeeCustomTool *(*make)(ShownChart &);
    std::string tab; // empty: the control is on the form itself
    const char *control;
    Act act;
    int item; // the item picked
    std::string text; // the text typed
    // The property is looked up by this name at run time, which lets one test body serve all the
    // tool classes.
    const char *prop;
    // The ordinal value: a number as it is, an enumeration by its position, and a Boolean as 0 or
    // 1.
    std::int64_t expected;
};

// Adds a tool of class T and, where its class takes them, gives it the chart's series and the
// bottom axis. Some controls stay disabled without these; the cursor's snap box, for one, needs a
// series.
template <typename T>
TTeeCustomTool *Make(ShownChart &t)
{
    auto *tool = t.Add<T>("Tool1");
    if (auto *s = dynamic_cast<TTeeCustomToolSeries *>(tool))
        s->SetSeries(t.series);
    if (auto *a = dynamic_cast<TTeeCustomToolAxis *>(tool))
        a->SetAxis(t.chart->BottomAxis());
    return tool;
}

// Makes googletest print the case's name in its messages instead of the raw bytes of the struct.
std::ostream &operator<<(std::ostream &os, const BoundCase &c) { return os << c.name; }

class BoundToolControl : public testing::TestWithParam<BoundCase> {};

// Builds the tool, opens its editor, works one control as a user would and reads the property
// straight afterwards. There is no confirming step in between, so a control that waits for one
// fails.
TEST_P(BoundToolControl, WritesItsPropertyAtOnce)
{
    const BoundCase &c = GetParam();
    // These two pauses are shared by the whole program. They are put back at the end, so that a
    // case which changes a tip's delay does not affect the tests after it.
    const int pause = TeeTools::HintPause, hide = TeeTools::HintHidePause;
    ShownChart t;
    TTeeCustomTool *tool = c.make(t);
    PageHost host(320, 260);
    auto *e = EmbeddedEditor<TForm>(host, tool);
    ASSERT_NE(e, nullptr);
    // Rows without a tab work controls that lie directly on the form. For the others the page has
    // to be brought up first.
    if (!c.tab.empty())
        ClickTab(e->FindComponent("PageControl1") ? dynamic_cast<TControl *>(e->FindComponent("PageControl1")) : nullptr,
                 c.tab);
    auto *control = dynamic_cast<TControl *>(e->FindComponent(c.control));
    ASSERT_NE(control, nullptr) << c.control;
    // A control on a hidden page could not be worked by a user, so a wrong tab name in a row ends
    // the case here.
    ASSERT_TRUE(control->Showing());
    // Read after the editor has opened, so that a change made by the opening itself is not
    // credited to the control.
    const std::int64_t before = TypInfo::GetOrdProp(tool, c.prop);
    switch (c.act) {
    case Act::Check:
    case Act::Radio:
        Toggle(control);
        break;
    case Act::Pick:
        PickItem(dynamic_cast<TComboBox *>(control), c.item);
        break;
    case Act::Type:
        TypeOver(control, c.text);
        break;
    }
    // Catches a row that expects the value the tool already has, which would pass even if the
    // control did nothing.
    EXPECT_NE(before, c.expected); // the case shows a change
    EXPECT_EQ(TypInfo::GetOrdProp(tool, c.prop), c.expected);
    TeeTools::HintPause = pause;
    TeeTools::HintHidePause = hide;
}

// Items count from 0 and need not follow the enumeration: item 2 of the draw line tool's button
// list is the middle button, but in the rotate tool's list that is item 1. A check box row expects
// the opposite of the starting value, so 0 stands where the property begins switched on. "arrow
// scroll below one" types 0 and expects 1, the lowest percentage accepted.
INSTANTIATE_TEST_SUITE_P(
    StandardTools, BoundToolControl,
    testing::Values(
        BoundCase{"cursor style scope", Make<TCursorTool>, "Style", "CBStyle", Act::Pick, 3, "", "Style",
                  TeeTools::cssScope},
        BoundCase{"cursor horizontal size", Make<TCursorTool>, "Style", "EHoriz", Act::Type, 0, "35", "HorizSize", 35},
        BoundCase{"cursor vertical size", Make<TCursorTool>, "Style", "EVert", Act::Type, 0, "12", "VertSize", 12},
        BoundCase{"cursor scope style", Make<TCursorTool>, "Style", "CBScopeStyle", Act::Pick, 2, "", "ScopeStyle",
                  TeeTools::scsDiamond},
        BoundCase{"cursor snap", Make<TCursorTool>, "Snap", "CBSnap", Act::Check, 0, "", "Snap", 1},
        BoundCase{"cursor series z", Make<TCursorTool>, "Snap", "CBUseZ", Act::Check, 0, "", "UseSeriesZ", 1},
        BoundCase{"cursor follow mouse", Make<TCursorTool>, "Mouse", "CBFollow", Act::Check, 0, "", "FollowMouse", 1},
        BoundCase{"cursor click tolerance", Make<TCursorTool>, "Mouse", "ETolerance", Act::Type, 0, "9",
                  "ClickTolerance", 9},
        BoundCase{"arrow length", Make<TAxisArrowTool>, "", "ELength", Act::Type, 0, "30", "Length", 30},
        BoundCase{"arrow position", Make<TAxisArrowTool>, "", "CBPosition", Act::Pick, 1, "", "Position",
                  TeeTools::aaEnd},
        BoundCase{"arrow scroll below one", Make<TAxisArrowTool>, "", "EScroll", Act::Type, 0, "0", "ScrollPercent", 1},
        BoundCase{"arrow inverted scroll", Make<TAxisArrowTool>, "", "CBInverted", Act::Check, 0, "", "ScrollInverted",
                  1},
        BoundCase{"arrow size percent", Make<TAxisArrowTool>, "", "ESize", Act::Type, 0, "80", "SizePercent", 80},
        BoundCase{"arrow head width", Make<TAxisArrowTool>, "", "EWidth", Act::Type, 0, "14", "HeadWidth", 14},
        BoundCase{"draw line middle button", Make<TDrawLineTool>, "Options", "CBButton", Act::Pick, 2, "", "Button",
                  Controls::mbMiddle},
        BoundCase{"draw line enable drawing", Make<TDrawLineTool>, "Options", "CBEnable", Act::Check, 0, "",
                  "EnableDraw", 0},
        BoundCase{"draw line enable select", Make<TDrawLineTool>, "Options", "CBSelect", Act::Check, 0, "",
                  "EnableSelect", 0},
        BoundCase{"draw line tolerance", Make<TDrawLineTool>, "Options", "ETolerance", Act::Type, 0, "7",
                  "ClickTolerance", 7},
        BoundCase{"draw line select new", Make<TDrawLineTool>, "Options", "CBNewLines", Act::Check, 0, "",
                  "SelectNewLines", 0},
        BoundCase{"draw line ellipse", Make<TDrawLineTool>, "Format", "CBStyle", Act::Pick, 4, "", "Style",
                  TeeTools::dlEllipse},
        BoundCase{"rotate inverted", Make<TRotateTool>, "Options", "CBInverted", Act::Check, 0, "", "Inverted", 1},
        BoundCase{"rotate elevation only", Make<TRotateTool>, "Options", "CBStyle", Act::Pick, 2, "", "Style",
                  TeeTools::rsElevation},
        BoundCase{"rotate middle button", Make<TRotateTool>, "Options", "CBButton", Act::Pick, 1, "", "Button",
                  Controls::mbMiddle},
        BoundCase{"rotate right button", Make<TRotateTool>, "Options", "CBButton", Act::Pick, 2, "", "Button",
                  Controls::mbRight},
        BoundCase{"rotate speed", Make<TRotateTool>, "Options", "ESpeed", Act::Type, 0, "120", "Speed", 120},
        BoundCase{"marks tip click", Make<TMarksTipTool>, "", "RBClick", Act::Radio, 0, "", "MouseAction",
                  TeeTools::mtmClick},
        BoundCase{"marks tip value style", Make<TMarksTipTool>, "", "CBStyle", Act::Pick, 0, "", "Style",
                  TeEngine::smsValue},
        BoundCase{"marks tip delay", Make<TMarksTipTool>, "", "EDelay", Act::Type, 0, "300", "MouseDelay", 300},
        BoundCase{"marks tip hide delay", Make<TMarksTipTool>, "", "EHideDelay", Act::Type, 0, "900", "HideDelay",
                  900},
        BoundCase{"animation start at min", Make<TSeriesAnimationTool>, "", "CBStartMin", Act::Check, 0, "",
                  "StartAtMin", 0},
        BoundCase{"animation draw every", Make<TSeriesAnimationTool>, "", "EDrawEvery", Act::Type, 0, "4", "DrawEvery",
                  4},
        BoundCase{"animation circular loop", Make<TSeriesAnimationTool>, "", "CBLoop", Act::Pick, 2, "", "Loop",
                  TeeTools::salCircular},
        BoundCase{"animation delay", Make<TSeriesAnimationTool>, "", "EDelay", Act::Type, 0, "250", "Delay", 250},
        BoundCase{"band transparency", Make<TColorBandTool>, "Band", "ETransparency", Act::Type, 0, "40",
                  "Transparency", 40},
        BoundCase{"band draw behind", Make<TColorBandTool>, "Band", "CBDrawBehind", Act::Check, 0, "", "DrawBehind",
                  0},
        BoundCase{"band draw behind axes", Make<TColorBandTool>, "Band", "CBDrawBehindAxes", Act::Check, 0, "",
                  "DrawBehindAxes", 1},
        BoundCase{"band start drag", Make<TColorBandTool>, "Lines", "CBResizeStart", Act::Check, 0, "", "ResizeStart",
                  1},
        BoundCase{"band end drag", Make<TColorBandTool>, "Lines", "CBResizeEnd", Act::Check, 0, "", "ResizeEnd", 1}),
    [](const auto &p) { return CaseName::FromText(p.param.name); });

// ---------------------------------------------------------------- cursor

TEST(CursorToolEditor, ScopeWithZeroSizesGetsTwentyEachWayAndEnablesItsSize)
{
    // The tool starts with the style "Both" and with horizontal and vertical sizes of 0. Choosing
    // the scope alone must make the editor fill those sizes in.
    ShownChart t;
    auto *c = t.Add<TCursorTool>("Cursor1");
    PageHost host(320, 260);
    auto *e = EmbeddedEditor<TCursorToolEditor>(host, c);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Control<TComboBox>("CBStyle")->Text(), "Both");
    // Compares addresses: the button has to edit the tool's own pen, as changes to a copy would
    // not reach the chart.
    EXPECT_EQ(e->Control<TButtonPen>("BPen")->Pen(), &c->Pen);
    EXPECT_FALSE(e->Control("EScope")->Enabled());
    // Item 4 is the scope without the lines. The choice changes three things at once: the style,
    // both sizes and the state of the scope size box.
    PickItem(e->Control<TComboBox>("CBStyle"), 4);
    EXPECT_EQ(c->Style(), TeeTools::cssScopeOnly);
    EXPECT_EQ(c->HorizSize(), 20);
    EXPECT_EQ(c->VertSize(), 20);
    // The editor changed the size itself, so its own up-down has to show the new value as well.
    EXPECT_EQ(e->Control<TUpDown>("UDHoriz")->Position(), 20);
    EXPECT_TRUE(e->Control("EScope")->Enabled());
    TypeOver(e->Control("EScope"), "9");
    EXPECT_EQ(c->ScopeSize(), 9);
}

TEST(CursorToolEditor, SnapNeedsASeriesAndItsStyleNeedsSnap)
{
    // Two locks follow one another: without a series the snap box is disabled, and without snap
    // the snap style is. The test opens them in that order.
    ShownChart t;
    auto *c = t.Add<TCursorTool>("Cursor1");
    PageHost host(320, 260);
    auto *e = EmbeddedEditor<TCursorToolEditor>(host, c);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->Control("CBSnap")->Enabled());
    EXPECT_FALSE(e->Control("CBUseZ")->Enabled());
    // Item 1 is the chart's first series, as the next check shows.
    PickItem(e->Control<TComboBox>("CBSeries"), 1);
    EXPECT_EQ(c->Series(), t.series);
    EXPECT_TRUE(e->Control("CBSnap")->Enabled());
    // Snap is available now but still off, so its style stays locked.
    EXPECT_FALSE(e->Control("CBSnapStyle")->Enabled());
    // The snap box lies on this page, which has to be up before the box can be pressed.
    ClickTab(e->Control("PageControl1"), "Snap");
    Toggle(e->Control("CBSnap"));
    EXPECT_TRUE(c->Snap());
    EXPECT_TRUE(e->Control("CBSnapStyle")->Enabled());
    PickItem(e->Control<TComboBox>("CBSnapStyle"), 2);
    EXPECT_EQ(c->SnapStyle(), TeeTools::ssVertical);
}

// The chart loses the cursor's vertical line once "Horizontal" is chosen.
TEST(CursorToolEditor, ChoosingHorizontalTakesTheVerticalLineOffTheChart)
{
    ShownChart t;
    // With both grids hidden, no grid line can run through the probed points.
    t.chart->BottomAxis()->Grid.SetVisible(false);
    t.chart->LeftAxis()->Grid.SetVisible(false);
    auto *c = t.Add<TCursorTool>("Cursor1");
    c->Pen.SetColor(clRed);
    t.Settle();
    const TPoint at = c->Position();
    // Halfway between the crossing point and the top end of the left axis. At the column at.X this
    // point lies on the vertical line and well off the horizontal one.
    const int y = (at.Y + t.chart->LeftAxis()->IStartPos()) / 2; // above the horizontal line
    // The line has to be there beforehand, or its absence afterwards would mean nothing.
    ASSERT_EQ(t.Pixel(at.X, y), Rgb(clRed));
    PageHost host(320, 260);
    auto *e = EmbeddedEditor<TCursorToolEditor>(host, c);
    ASSERT_NE(e, nullptr);
    PickItem(e->Control<TComboBox>("CBStyle"), 0);
    t.Settle();
    EXPECT_NE(t.Pixel(at.X, y), Rgb(clRed));
    // The point halfway from the left end of the bottom axis to the crossing is still red, so the
    // cursor has lost one line and not vanished altogether.
    EXPECT_EQ(t.Pixel((at.X + t.chart->BottomAxis()->IStartPos()) / 2, c->Position().Y), Rgb(clRed));
}

// ---------------------------------------------------------------- axis arrows

TEST(AxisArrowToolEditor, ATypedScrollPercentIsWhatAClickOnTheArrowScrolls)
{
    // Ties the editor to what the tool does: the percentage typed into the box must be the share
    // of the axis range that one click on an arrow moves.
    ShownChart t;
    TChartAxis *bottom = t.chart->BottomAxis();
    auto *a = t.Add<TAxisArrowTool>("Arrows");
    a->SetAxis(bottom);
    PageHost host(320, 200);
    auto *e = EmbeddedEditor<TAxisArrowToolEditor>(host, a);
    ASSERT_NE(e, nullptr);
    // The bottom axis is item 3 of the list.
    EXPECT_EQ(e->Control<TComboBox>("CBAxis")->ItemIndex(), 3);
    EXPECT_EQ(e->Control<TUpDown>("UDScroll")->Position(), 10);
    EXPECT_EQ(e->Control<TComboBox>("CBPosition")->Text(), "Both");
    TypeOver(e->Control("EScroll"), "50");
    ASSERT_EQ(a->ScrollPercent(), 50);
    t.Settle();
    // Taken before the click, since the click changes both limits.
    const double min0 = bottom->Minimum(), range = bottom->Maximum() - bottom->Minimum();
    // Four pixels in from the start of the axis and on the axis line itself, which is on the start
    // arrow. Half the range is added to the minimum, so an axis from 0 to 4 would then start at 2.
    t.Press(bottom->IStartPos() + 4, bottom->PosAxis);
    t.Release(bottom->IStartPos() + 4, bottom->PosAxis);
    EXPECT_NEAR(bottom->Minimum(), min0 + range / 2, 1e-9);
}

// ---------------------------------------------------------------- draw line

TEST(DrawLineEdit, TheChosenMouseButtonIsTheOneThatDraws)
{
    // The same drag is made with both buttons after the choice, so the button is the one
    // difference between drawing nothing and drawing a line.
    ShownChart t;
    auto *d = t.Add<TDrawLineTool>("Lines");
    PageHost host(320, 220);
    auto *e = EmbeddedEditor<TDrawLineEdit>(host, d);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Control<TComboBox>("CBButton")->Text(), "Left");
    EXPECT_TRUE(e->Control<TCheckBox>("CBEnable")->Checked());
    // Item 1 is the right button in this list.
    PickItem(e->Control<TComboBox>("CBButton"), 1);
    ASSERT_EQ(d->Button(), Controls::mbRight);
    t.Drag(100, 100, 200, 150);
    // The left button was the one that drew before the choice, so it must have lost that role.
    EXPECT_EQ(d->Lines()->Count(), 0);
    t.Drag(100, 100, 200, 150, Qt::RightButton);
    EXPECT_EQ(d->Lines()->Count(), 1);
    ClickTab(e->Control("PageControl1"), "Format");
    EXPECT_EQ(e->Control<TButtonPen>("BPen")->Pen(), &d->Pen);
}

// ---------------------------------------------------------------- rotate

TEST(RotateToolEditor, TheChosenButtonTurnsTheChartAndTheCursorShowsItsPicture)
{
    ShownChart t;
    // The tool turns the three-dimensional view, so the chart has to be in it.
    t.chart->SetView3D(true);
    auto *r = t.Add<TRotateTool>("Rotate");
    PageHost host(320, 220);
    auto *e = EmbeddedEditor<TRotateToolEditor>(host, r);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Control<TPageControl>("PageControl1")->ActivePageIndex(), 0);
    EXPECT_EQ(e->Control<TComboBox>("CBButton")->Text(), "Left");
    EXPECT_EQ(e->Control<TUpDown>("UDSpeed")->Position(), 50);
    // Item 2 is the right button here; the draw line tool's list has it as item 1.
    PickItem(e->Control<TComboBox>("CBButton"), 2);
    TView3DOptions *o = t.chart->View3DOptions();
    const double rot0 = o->RotationValue();
    // The drag runs 60 pixels sideways at one height, so it is the rotation, not the elevation,
    // that is compared.
    t.Drag(100, 100, 160, 100);
    // Compared exactly, because the wrong button must not touch the value at all.
    EXPECT_EQ(o->RotationValue(), rot0);
    t.Drag(100, 100, 160, 100, Qt::RightButton);
    EXPECT_NE(o->RotationValue(), rot0);

    auto *bar = e->Control<TScrollBar>("SBInertia");
    bar->SetFocus();
    // The End key takes the bar to its upper limit, 100. The label beside it has to follow the
    // tool's value.
    QTest::keyClick(bar->Host(), Qt::Key_End);
    EXPECT_EQ(r->Inertia(), 100);
    EXPECT_EQ(e->Control<TLabel>("LInertiaValue")->Caption(), std::to_string(r->Inertia()));

    ClickTab(e->Control("PageControl1"), "Format");
    EXPECT_EQ(e->Control<TButtonPen>("BPen")->Pen(), &r->Pen);
    auto *cursor = e->Control<TComboBox>("CBCursor");
    // The cursor is found by name, so the test does not depend on its place in the list. A missing
    // name gives -1, which the next line stops at.
    const int cross = cursor->Items().IndexOf("Cross");
    ASSERT_GE(cross, 0);
    PickItem(cursor, cross);
    EXPECT_EQ(r->Cursor(), crCross);
    // The preview shows the chosen cursor's picture, as the pen dialogs draw it.
    TPicture expected;
    TeePenDlg::DrawCursorPicture(crCross, expected);
    TGraphic *shown = e->Control<TImage>("ICursor")->Picture().Graphic();
    // Either both pictures exist or neither does, so the test also holds where no picture can be
    // drawn for the cursor. The widths are compared when both are there.
    EXPECT_EQ(shown != nullptr, expected.Graphic() != nullptr);
    if (shown && expected.Graphic()) {
        EXPECT_EQ(shown->Width(), expected.Graphic()->Width());
    }
}

// ---------------------------------------------------------------- marks tip

TEST(MarksTipToolEdit, ListsAllSeriesFirstAndShowsTheToolsAction)
{
    // The action is set before the editor opens, so the radio buttons must show the tool's value
    // and not a preset of their own.
    ShownChart t;
    auto *m = t.Add<TMarksTipTool>("Tips");
    m->SetMouseAction(TeeTools::mtmClick);
    PageHost host(320, 200);
    auto *e = EmbeddedEditor<TMarksTipToolEdit>(host, m);
    ASSERT_NE(e, nullptr);
    auto *combo = e->Control<TComboBox>("CBSeries");
    EXPECT_EQ(combo->Items()[0], "(all)");
    // A marks tip tool without a series serves all of them, and the list shows that as its first
    // item.
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_TRUE(e->Control<TRadioButton>("RBClick")->Checked());
    EXPECT_FALSE(e->Control<TRadioButton>("RBMove")->Checked());
    EXPECT_EQ(e->Control<TComboBox>("CBStyle")->Text(), "Label");
    // A plain click is enough here, as no click on a tab strip comes just before it.
    Click(e->Control("RBMove"));
    EXPECT_EQ(m->MouseAction(), TeeTools::mtmMove);
    // "(all)" takes item 0, so the first series is item 1.
    PickItem(combo, 1);
    EXPECT_EQ(m->Series(), t.series);
}

// ---------------------------------------------------------------- series animation

TEST(SeriesAnimToolEditor, StepsAndStartValueWriteBackAndStartAtMinLocksTheValue)
{
    // Works through the controls of a tool that has no series yet, with the start value box locked
    // until the animation no longer starts at the minimum.
    ShownChart t;
    auto *a = t.Add<TSeriesAnimationTool>("Anim");
    PageHost host(320, 260);
    auto *e = EmbeddedEditor<TSeriesAnimToolEditor>(host, a);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->Control("BExecute")->Enabled()); // no series yet
    // While the animation starts at the smallest value, a typed start value would have no effect,
    // so the box is locked.
    EXPECT_FALSE(e->Control("EStartValue")->Enabled());
    EXPECT_EQ(e->Control<TLabel>("LStepsValue")->Caption(), "100");
    auto *bar = e->Control<TScrollBar>("SBSteps");
    bar->SetFocus();
    // Home takes the bar to its lower limit of 1, so the bar cannot reach 0 steps, with which
    // nothing would be animated.
    QTest::keyClick(bar->Host(), Qt::Key_Home);
    EXPECT_EQ(a->Steps(), 1);
    EXPECT_EQ(e->Control<TLabel>("LStepsValue")->Caption(), "1");
    Click(e->Control("CBStartMin"));
    EXPECT_TRUE(e->Control("EStartValue")->Enabled());
    TypeOver(e->Control("EStartValue"), "2.5");
    EXPECT_DOUBLE_EQ(a->StartValue(), 2.5);
    // "x" is not a number. The tool keeps the last good value instead of falling back to 0.
    TypeOver(e->Control("EStartValue"), "x");
    EXPECT_DOUBLE_EQ(a->StartValue(), 2.5);
    // With a series chosen there is something to animate, and the button comes alive.
    PickItem(e->Control<TComboBox>("CBSeries"), 1);
    EXPECT_TRUE(e->Control("BExecute")->Enabled());
}

TEST(SeriesAnimToolEditor, ExecuteRunsTheAnimationReadsStopMeanwhileAndKeepsTheFormOpen)
{
    // The click on the button returns when the animation is over. What the editor shows in the
    // meantime can therefore be seen from the step handler alone, which collects it for the checks
    // after the click.
    ShownChart t;
    auto *a = t.Add<TSeriesAnimationTool>("Anim");
    a->SetSeries(t.series);
    a->SetSteps(4);
    PageHost host(320, 260);
    auto *e = EmbeddedEditor<TSeriesAnimToolEditor>(host, a);
    ASSERT_NE(e, nullptr);
    auto *button = e->Control<TButton>("BExecute");
    ASSERT_TRUE(button->Enabled());
    std::vector<std::string> captions;
    std::vector<double> values;
    // Starts as true, so a false afterwards comes from the handler. It keeps the answer given at
    // the last step.
    bool closable = true;
    a->OnStep = [&](TSeriesAnimationTool *, int) {
        captions.push_back(button->Caption());
        values.push_back(t.series->YValues()->Value(1));
        // Asks the form whether it may close while the animation is still running; the answer must
        // be no.
        closable = e->CloseQuery();
    };
    Click(button);
    // Stops the test if no step ran, because front() must not be called on an empty vector.
    ASSERT_FALSE(captions.empty());
    EXPECT_EQ(captions.front(), "Stop");
    EXPECT_FALSE(closable);
    EXPECT_LT(values.front(), 10); // point 1 grows towards its value of 10
    EXPECT_EQ(button->Caption(), "&Execute !");
    // The run has ended, so the point is back at its own value and the form may close again.
    EXPECT_DOUBLE_EQ(t.series->YValues()->Value(1), 10);
    EXPECT_TRUE(e->CloseQuery());
}

// ---------------------------------------------------------------- colour band

TEST(ColorBandToolEditor, TypedLimitsMoveTheBandAndTheActiveBoxesAreTheDragSwitches)
{
    ShownChart t;
    auto *b = t.Add<TColorBandTool>("Band");
    b->SetAxis(t.chart->BottomAxis());
    b->SetColor(clYellow);
    // Without the band's frame, the probes inside and outside meet either the fill or the chart
    // behind it.
    b->Pen.SetVisible(false);
    b->SetStartValue(1);
    b->SetEndValue(2);
    PageHost host(340, 280);
    auto *e = EmbeddedEditor<TColorBandToolEditor>(host, b);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Control<TEdit>("EStart")->Text(), "1");
    EXPECT_EQ(e->Control<TEdit>("EEnd")->Text(), "2");
    EXPECT_EQ(e->Control<TButtonPen>("BStartPen")->Pen(), b->StartLinePen());
    EXPECT_EQ(e->Control<TButtonPen>("BEndPen")->Pen(), b->EndLinePen());
    ASSERT_NE(e->PictureEditor(), nullptr);
    // The editor for the band's picture is embedded in this one and has to work on the band's own
    // picture object.
    EXPECT_EQ(e->PictureEditor()->Picture(), b->Picture());

    // The end moves before the start. The start is about to go to 2.5, which would lie beyond the
    // old end of 2.
    TypeOver(e->Control("EEnd"), "3.5");
    EXPECT_DOUBLE_EQ(b->EndValue(), 3.5);
    TypeOver(e->Control("EStart"), "2.5");
    EXPECT_DOUBLE_EQ(b->StartValue(), 2.5);
    // A lone minus sign is what the box holds while a negative number is being typed. It is no
    // number yet, so the band keeps its start.
    TypeOver(e->Control("EStart"), "-");
    EXPECT_DOUBLE_EQ(b->StartValue(), 2.5);
    t.Settle();
    const int y = (t.chart->ChartRect.Top + t.chart->ChartRect.Bottom) / 2;
    // The band now runs from 2.5 to 3.5. The value 3.2 lies inside it, and 1.5 was inside the old
    // band from 1 to 2 but is outside now.
    EXPECT_EQ(t.Pixel(t.XPixel(3.2), y), Rgb(clYellow));
    EXPECT_NE(t.Pixel(t.XPixel(1.5), y), Rgb(clYellow));

    ClickTab(e->Control("PageControl1"), "Lines");
    // Two check boxes stand for one switch, the dragging of the start line. Pressing either must
    // change the tool and update the other box.
    Toggle(e->Control("CBStartActive"));
    EXPECT_TRUE(b->StartLine()->Active());
    EXPECT_TRUE(b->ResizeStart());
    EXPECT_TRUE(e->Control<TCheckBox>("CBResizeStart")->Checked());
    // The same link the other way round: this box switches dragging off, and the active box must
    // lose its mark.
    Toggle(e->Control("CBResizeStart"));
    EXPECT_FALSE(b->ResizeStart());
    EXPECT_FALSE(e->Control<TCheckBox>("CBStartActive")->Checked());
}

// ---------------------------------------------------------------- grid band

TEST(GridBandToolEdit, TheTabChoosesTheBandTheControlsEdit)
{
    // One set of controls serves both bands, and the tab decides which band they write to. The
    // bands get different colours so that the drawn stripes tell them apart.
    ShownChart t;
    auto *g = t.Add<TGridBandTool>("Grid");
    g->SetAxis(t.chart->LeftAxis());
    g->Band1()->SetColor(clYellow);
    g->Band2()->SetColor(clAqua);
    t.Settle();
    // The stripes are known once the chart has been drawn, hence the Settle before this. Two are
    // needed for both bands to appear.
    ASSERT_GE(g->Stripes.size(), 2u);
    PageHost host(320, 180);
    auto *e = EmbeddedEditor<TGridBandToolEdit>(host, g);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->Control("BPen")->Visible());
    EXPECT_EQ(e->CurrentBand(), g->Band1());
    // The colour buttons write to the object given here, so it has to change together with the
    // tab.
    EXPECT_EQ(e->Control<TButtonColor>("BColor")->Instance(), g->Band1());

    ClickTab(e->Control("PageControl1"), "Band 2");
    EXPECT_EQ(e->CurrentBand(), g->Band2());
    EXPECT_EQ(e->Control<TButtonColor>("BBack")->Instance(), g->Band2());
    TypeOver(e->Control("ETransparency"), "100");
    // 100 is wholly transparent. The first band must still stand at 0, which shows that the value
    // went to the chosen band alone.
    EXPECT_EQ(g->Band2()->Transparency(), 100);
    EXPECT_EQ(g->Band1()->Transparency(), 0);
    // A wholly transparent second band leaves its stripes without the band's colour.
    t.Settle();
    int probed = 0;
    // Each stripe comes with the number of its band. Stripes of band 2 must not show its colour,
    // and the others must show that of band 1.
    for (const auto &[r, band] : g->Stripes) {
        // The probe sits 3 pixels inside the stripe, so a stripe less than 6 pixels high is left
        // out.
        if (r.Bottom - r.Top < 6)
            continue;
        ++probed;
        if (band == 2) {
            EXPECT_NE(t.Pixel(r.Left + 3, r.Top + 3), Rgb(clAqua));
        } else {
            EXPECT_EQ(t.Pixel(r.Left + 3, r.Top + 3), Rgb(clYellow));
        }
    }
    // Without this count, a chart whose stripes were all too thin would pass with no pixel read.
    EXPECT_GE(probed, 2);
}

TEST(GridBandToolEdit, ThePreviewShowsTheChosenBandAndAClickChangesItsColour)
{
    // Stands in for the real dialogs, so it has to exist before a click opens one.
    TScriptedDialogs dialogs;
    ShownChart t;
    auto *g = t.Add<TGridBandTool>("Grid");
    g->SetAxis(t.chart->LeftAxis());
    g->Band1()->SetColor(clYellow);
    g->Band2()->SetColor(clAqua);
    // The gradient gets its colours while it is still hidden, so the preview begins with the plain
    // brush and a later SetVisible is enough to switch over.
    g->Band2()->Gradient()->SetStartColor(clRed);
    g->Band2()->Gradient()->SetEndColor(clBlue);
    PageHost host(320, 200);
    auto *e = EmbeddedEditor<TGridBandToolEdit>(host, g);
    ASSERT_NE(e, nullptr);
    TDraw3D *preview = e->Preview();
    ASSERT_NE(preview, nullptr);
    // Renders the preview anew at each call, so it shows the state at that moment. The conversion
    // to RGB32 makes the pixel comparable with the result of Rgb.
    const auto middle = [preview] {
        const QImage img = preview->RenderImage().convertToFormat(QImage::Format_RGB32);
        return img.pixel(img.width() / 2, img.height() / 2);
    };
    EXPECT_EQ(middle(), Rgb(clYellow));
    ClickTab(e->Control("PageControl1"), "Band 2");
    EXPECT_EQ(middle(), Rgb(clAqua));
    // A visible gradient is shown instead of the brush: red at one end, blue at the other.
    g->Band2()->Gradient()->SetVisible(true);
    preview->Invalidate(); // the gradient button does so after its editor
    {
        const QImage img = preview->RenderImage().convertToFormat(QImage::Format_RGB32);
        // Both probes lie 3 pixels in from the outermost row, clear of the edge.
        const QRgb top = img.pixel(img.width() / 2, 3), bottom = img.pixel(img.width() / 2, img.height() - 4);
        EXPECT_NE(top, Rgb(clAqua));
        // The absolute difference leaves open which end is red. From pure red to pure blue it
        // would be 255; the limit of 200 allows for the probes not being at the very ends.
        EXPECT_GT(std::abs(qRed(top) - qRed(bottom)), 200);
        EXPECT_GT(std::abs(qBlue(top) - qBlue(bottom)), 200);
    }
    // With the gradient hidden the preview shows the brush again, so the colour picked next can be
    // seen in its middle.
    g->Band2()->Gradient()->SetVisible(false);
    // The answer is prepared before the click, because the dialog opens and closes within it.
    dialogs.ExpectColor("", clGreen);
    Click(preview);
    EXPECT_EQ(g->Band2()->Color(), clGreen);
    // The second tab is the current one, so the first band must keep its colour.
    EXPECT_EQ(g->Band1()->Color(), clYellow);
    EXPECT_EQ(middle(), Rgb(clGreen));
}

// ---------------------------------------------------------------- chart image

TEST(ChartImageToolEditor, BrowseShowsThePictureOnTheChartSaveWritesItAndClearTakesItAway)
{
    // Takes one picture all the way round: from a file onto the chart, from the tool into another
    // file, and off the chart again.
    TScriptedDialogs dialogs;
    const auto dir = std::filesystem::temp_directory_path();
    const std::string in = (dir / "velmora-image-tool-in.bmp").string();
    const std::string out = (dir / "velmora-image-tool-out.bmp").string();
    {
        // The picture to be opened is made here, so the test needs no file from elsewhere. The
        // block frees the bitmap once the file is written.
        TBitmap b;
        b.SetSize(4, 4);
        b.Canvas().Brush().SetColor(clRed);
        b.Canvas().FillRect(TRect(0, 0, 4, 4));
        b.SaveToFile(in);
    }
    // Removes what an earlier run may have left, so that finding the file later proves that the
    // save button wrote it.
    std::filesystem::remove(out);
    ShownChart t;
    auto *img = t.Add<TChartImageTool>("Image");
    img->SetSeries(t.series);
    PageHost host(320, 200);
    auto *e = EmbeddedEditor<TChartImageToolEditor>(host, img);
    ASSERT_NE(e, nullptr);
    // One button does two jobs, and its caption tells which: it browses while the tool has no
    // picture and clears once it has one. Saving needs a picture and stays disabled until then.
    EXPECT_EQ(e->Control("BBrowse")->Caption(), "B&rowse...");
    EXPECT_FALSE(e->Control("BSave")->Enabled());
    EXPECT_EQ(e->Control<TButtonPen>("BPen")->Pen(), &img->Pen);

    dialogs.ExpectOpenFile("Open picture", in);
    Click(e->Control("BBrowse"));
    ASSERT_TRUE(img->Picture()->HasGraphic());
    EXPECT_EQ(e->Control("BBrowse")->Caption(), "Clea&r");
    EXPECT_TRUE(e->Control("BSave")->Enabled());
    EXPECT_NE(e->Control<TImage>("IPreview")->Picture().Graphic(), nullptr);
    t.Settle();
    const TRect r = img->ImageRect();
    // Kept for the end of the test, where the same point is probed again without the picture.
    const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    // The point halfway between the picture's centre and its top edge, a quarter of the way down.
    EXPECT_EQ(t.Pixel(cx, (cy + r.Top) / 2), Rgb(clRed));

    dialogs.ExpectSaveFile("Save picture", out);
    Click(e->Control("BSave"));
    ASSERT_TRUE(std::filesystem::exists(out));
    // Loading the file again shows that it holds a readable picture of the right width and does
    // not merely exist.
    TBitmap back;
    back.LoadFromFile(out);
    EXPECT_EQ(back.Width(), 4);

    // The same button as before, which now clears the picture and opens no dialog.
    Click(e->Control("BBrowse"));
    EXPECT_FALSE(img->Picture()->HasGraphic());
    EXPECT_EQ(e->Control("BBrowse")->Caption(), "B&rowse...");
    t.Settle();
    EXPECT_NE(t.Pixel(cx, (cy + r.Top) / 2), Rgb(clRed));
    std::filesystem::remove(in);
    std::filesystem::remove(out);
}

// ---------------------------------------------------------------- clip series

TEST(ClipSeriesTool, IsEditedByTheSeriesToolEditor)
{
    // This tool is edited through the general form for tools that work on a series, where the
    // series is chosen from a list.
    ShownChart t;
    auto *c = t.Add<TClipSeriesTool>("Clip");
    PageHost host(320, 120);
    auto *e = EmbeddedEditor<TSeriesToolEditor>(host, c);
    ASSERT_NE(e, nullptr);
    // The class name has to match the form opened above, since the tool names its editor by this
    // text.
    EXPECT_EQ(c->EditorClassName(), "TSeriesToolEditor");
    PickItem(e->Control<TComboBox>("CBSeries"), 1);
    EXPECT_EQ(c->Series(), t.series);
}

} // namespace
