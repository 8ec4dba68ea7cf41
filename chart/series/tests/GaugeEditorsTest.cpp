// The gauges' editors, made by the class names their gauges answer and driven by
// clicks and typing.
#include "chart/editor/TeeCircledEdit.h"
#include "chart/editor/TeeEdiAxis.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeePoEdi.h"
#include "chart/editor/TeeStore.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/editor/TeeBrushDlg.h"
#include "chart/series/TeeCircularGaugeEdit.h"
#include "chart/series/TeeGaugeEditor.h"
#include "chart/series/TeeGauges.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <functional>

using namespace EditorTestKit;

namespace {

// Opens the editors of the dial, numeric, linear and circular gauges in a host window and drives
// them by typing, clicks and tab changes. Each test adds a gauge to the page's chart, lets
// OpenKindEditor make the editor for it, and finds the controls by name. Values present before the
// editor opens show that it fills its fields; values entered afterwards are read back from the
// gauge or from the axis that serves as its scale.
struct GaugePage : PageHost {
    GaugePage() : PageHost(400, 300)
    {
        TeeStore::RegisterChartClasses();
        TeeGauges::Register();
    }
    // As a member of the derived struct, the chart is built after the host window and destroyed
    // before it.
    TChart chart{nullptr};
};

// A check box or radio button is clicked on its box: a short caption leaves the middle
// of the control empty.
void ClickBox(TControl *c)
{
    // A failed assertion leaves only this helper, so the calling test goes on after a missing
    // control.
    ASSERT_TRUE(c);
    ClickAt(c, 6, c->Height() / 2);
}

} // namespace

TEST(GaugeEditors, DialEditorEditsTheGaugeAndItsScale)
{
    GaugePage p;
    auto *g = p.chart.AddSeriesOfClass<TGaugeSeries>();
    // Set before the editor is made, so that Edit8 has to open with 40.
    g->SetValue(40);
    auto *e = OpenKindEditor<TGaugeSeriesEditor>(g, p.form, *p.page);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Gauge(), g);
    EXPECT_EQ(e->Control<TPageControl>("PageControl1")->ActivePage(), e->Control("TabOptions"));
    // The control names do not tell their use: Edit6 holds the total angle, Edit7 the hand's
    // distance, Edit8 the value and ComboBox1 the hand style.
    EXPECT_EQ(e->Control<TEdit>("Edit6")->Text(), "90");
    EXPECT_EQ(e->Control<TEdit>("Edit8")->Text(), "40");
    EXPECT_EQ(e->Control<TComboBox>("ComboBox1")->ItemIndex(), 0);
    TypeOver(e->Control("Edit6"), "270");
    EXPECT_EQ(g->TotalAngle(), 270);
    TypeOver(e->Control("Edit7"), "12");
    EXPECT_EQ(g->HandDistance(), 12);
    TypeOver(e->Control("Edit8"), "55");
    EXPECT_EQ(g->Value(), 55);
    PickItem(e->Control<TComboBox>("ComboBox1"), 1);
    EXPECT_EQ(g->HandStyle(), TeeGauges::hsTriangle);
    Click(e->Control("CheckBox4"));
    EXPECT_TRUE(g->FullRepaint());

    ClickTab(e->Control("PageControl1"), "Labels");
    Click(e->Control("CheckBox1"));
    // The dial's scale is the chart's left axis, so labels, increment, minor count and tick
    // lengths land there, while the label side, the value format and the minor tick distance
    // belong to the gauge.
    EXPECT_FALSE(p.chart.LeftAxis()->Labels());
    ClickBox(e->Control("CBInside"));
    EXPECT_FALSE(g->LabelsInside());
    TypeOver(e->Control("Edit1"), "0.0");
    EXPECT_EQ(g->ValueFormat(), "0.0");
    TypeOver(e->Control("Edit11"), "20");
    EXPECT_EQ(p.chart.LeftAxis()->Increment(), 20);

    ClickTab(e->Control("PageControl1"), "Ticks");
    TypeOver(e->Control("Edit2"), "4");
    EXPECT_EQ(p.chart.LeftAxis()->MinorTickCount(), 4);
    TypeOver(e->Control("Edit3"), "2");
    EXPECT_EQ(g->MinorTickDistance(), 2);
    TypeOver(e->Control("Edit4"), "9");
    EXPECT_EQ(p.chart.LeftAxis()->TickLength(), 9);
    TypeOver(e->Control("Edit5"), "3");
    EXPECT_EQ(p.chart.LeftAxis()->MinorTickLength(), 3);
    // Compares addresses: the button has to edit the axis' own pen and not a copy.
    EXPECT_EQ(e->Control<TButtonPen>("BTicks")->Pen(), &p.chart.LeftAxis()->Ticks);
}

TEST(GaugeEditors, DialMinimumBoundsTheMaximum)
{
    GaugePage p;
    auto *g = p.chart.AddSeriesOfClass<TGaugeSeries>();
    auto *e = OpenKindEditor<TGaugeSeriesEditor>(g, p.form, *p.page);
    ASSERT_NE(e, nullptr);
    ClickTab(e->Control("PageControl1"), "Ticks");
    // Edit9 is the minimum and Edit10 the maximum. Each one limits the other's arrows, so a new
    // minimum of 50 becomes the lower bound of UDMax.
    TypeOver(e->Control("Edit9"), "50");
    EXPECT_EQ(g->Minimum(), 50);
    EXPECT_EQ(e->Control<TUpDown>("UDMax")->Min, 50);
    // the maximum's arrow stops at the minimum
    TypeOver(e->Control("Edit10"), "51");
    TControl *down = e->Control("UDMax");
    // The clicks land three quarters of the way down, on the lower arrow. The first takes 51 to
    // 50, and the other two must change nothing.
    for (int i = 0; i < 3; ++i)
        ClickAt(down, down->Width() / 2, down->Height() * 3 / 4);
    EXPECT_EQ(g->Maximum(), 50);
    // The limit works the other way as well: the minimum cannot be stepped above the new maximum
    // of 50.
    EXPECT_EQ(e->Control<TUpDown>("UDMin")->Max, 50);
}

TEST(GaugeEditors, DialCircledPageOffersNoRoundnessOr3DSwitch)
{
    GaugePage p;
    auto *g = p.chart.AddSeriesOfClass<TGaugeSeries>();
    auto *e = OpenKindEditor<TGaugeSeriesEditor>(g, p.form, *p.page);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->CircledPage(), nullptr);
    EXPECT_FALSE(e->CircledPage()->Control("CBCircled")->Visible());
    EXPECT_FALSE(e->CircledPage()->Control("CB3D")->Visible());
    // the centre symbol's dialog edits the gauge's centre
    WhileShown<TSeriesPointerEditor>([&](TSeriesPointerEditor &d) { EXPECT_EQ(d.Pointer(), g->Center()); });
    // The check is handed over before this click, because it has to run while the dialog that the
    // click opens is on screen.
    Click(e->Control("Button1"));
}

TEST(GaugeEditors, NumericEditorEditsValuePaletteFontAndMarkers)
{
    GaugePage p;
    // The page registers the chart classes and the dial's unit; the tests of the other gauges add
    // this call themselves.
    TeeCircularGauge::Register();
    auto *g = p.chart.AddSeriesOfClass<TNumericGauge>();
    g->SetValue(7);
    auto *e = OpenKindEditor<TNumericGaugeEditor>(g, p.form, *p.page);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Control<TEdit>("EValue")->Text(), "7");
    EXPECT_EQ(e->Control<TComboBox>("CBPalette")->ItemIndex(), 1);
    TypeOver(e->Control("EValue"), "12");
    EXPECT_EQ(g->Value(), 12);
    // Text that is not a number leaves the last good value of 12 in place.
    TypeOver(e->Control("EValue"), "abc");
    EXPECT_EQ(g->Value(), 12);
    Click(e->Control("SpeedButton1"));
    // The step starts from the gauge's 12 and not from the text, and the new 13 replaces the
    // rejected "abc" in the field. Two steps down then give 11.
    EXPECT_EQ(g->Value(), 13);
    EXPECT_EQ(e->Control<TEdit>("EValue")->Text(), "13");
    Click(e->Control("SpeedButton2"));
    Click(e->Control("SpeedButton2"));
    EXPECT_EQ(g->Value(), 11);
    // "Current" hands the colours over to the chart's palette
    PickItem(e->Control<TComboBox>("CBPalette"), 0);
    // An empty palette makes the gauge use the chart's colours, so entry 3 agrees in both. The
    // face's gradient has to follow at once, as its start colour comes from that entry.
    EXPECT_TRUE(g->Palette().empty());
    EXPECT_EQ(g->PaletteColor(3), p.chart.PaletteColor(3));
    EXPECT_EQ(g->Face()->Gradient()->StartColor(), p.chart.PaletteColor(3));
    PickItem(e->Control<TComboBox>("CBPalette"), 2);
    EXPECT_EQ(g->Palette(), TeeNumericGauge::LEDPalette());
    ClickBox(e->Control("RBDot"));
    EXPECT_EQ(g->DigitalFont(), TeeNumericGauge::dfDot);

    // the markers are edited on a tools page of their own
    ClickTab(e->Control("PageControl1"), "Markers");
    TMarkersEditor *markers = e->MarkersPage();
    ASSERT_NE(markers, nullptr);
    // A new numeric gauge brings three markers, so the added one gets index 3 and its clone index
    // 4.
    ASSERT_EQ(markers->LBTools()->Items().Count(), 3);
    Click(markers->Control("BAdd"));
    ASSERT_EQ(g->Markers().Count(), 4);
    EXPECT_EQ(g->Markers().At(3)->Text(), "Marker");
    EXPECT_EQ(markers->LBTools()->Items().Count(), 4);
    Click(markers->Control("BClone"));
    ASSERT_EQ(g->Markers().Count(), 5);
    EXPECT_EQ(g->Markers().At(4)->Text(), "Marker");
    // The clone has to belong to the same gauge. Markers live in the gauge's own list, so the
    // chart's tools stay empty although the page edits them like tools.
    EXPECT_EQ(g->Markers().At(4)->Gauge(), g);
    EXPECT_EQ(p.chart.Tools().Count(), 0);
    {
        TScriptedDialogs dialogs;
        // Deleting asks first, so the answer is scripted before the click. The braces end the
        // script as soon as the deletion is done.
        dialogs.ExpectYesNo("Delete Annotation", Dialogs::mrYes, true);
        Click(markers->Control("BDelete"));
    }
    // The count goes from 5 back to 4, in the gauge and in the list box alike.
    EXPECT_EQ(g->Markers().Count(), 4);
    EXPECT_EQ(markers->LBTools()->Items().Count(), 4);

    ClickTab(e->Control("PageControl1"), "Frame");
    TypeOver(e->Control("EWidth"), "4");
    EXPECT_EQ(g->Frame()->Width(), 4);
    ClickBox(e->Control("CBFrameVisible"));
    EXPECT_FALSE(g->Frame()->Visible());
    ASSERT_NE(e->RingEditor(0), nullptr);
    // The ring editors work on the frame's own brushes: index 0 is the outer ring and index 2 the
    // inner one.
    EXPECT_EQ(e->RingEditor(0)->Brush(), g->Frame()->OuterBrush());
    EXPECT_EQ(e->RingEditor(2)->Brush(), g->Frame()->InnerBrush());
    // Embedded in the page, the brush editor does without its own button panel.
    EXPECT_FALSE(e->RingEditor(0)->Control("PanelOk")->Visible());
}

TEST(GaugeEditors, LinearEditorIgnoresTextThatIsNoNumber)
{
    GaugePage p;
    TeeCircularGauge::Register();
    auto *g = p.chart.AddSeriesOfClass<TLinearGauge>();
    auto *e = OpenKindEditor<TLinearGaugeEditor>(g, p.form, *p.page);
    ASSERT_NE(e, nullptr);
    // The font group and the markers tab exist in this editor too, but are hidden for a linear
    // gauge.
    EXPECT_FALSE(e->Control("RGFont")->Visible());
    EXPECT_FALSE(e->Control<TTabSheet>("TabMarkers")->TabVisible());
    ClickTab(e->Control("PageControl1"), "Axis");
    TypeOver(e->Control("EMax"), "abc");
    // The maximum keeps its initial 100 until a number is typed.
    EXPECT_EQ(g->Maximum(), 100);
    TypeOver(e->Control("EMax"), "250");
    EXPECT_EQ(g->Maximum(), 250);
    TypeOver(e->Control("EMin"), "-5");
    EXPECT_EQ(g->Minimum(), -5);
    TypeOver(e->Control("ETicks"), "14");
    EXPECT_EQ(g->Ticks()->VertSize(), 14);
    TypeOver(e->Control("Edit2"), "3");
    // One field sets both the width and the height of the minor ticks, whereas ETicks above is
    // checked for the height alone.
    EXPECT_EQ(g->MinorTicks()->HorizSize(), 3);
    EXPECT_EQ(g->MinorTicks()->VertSize(), 3);
    TypeOver(e->Control("EMinor"), "2");
    // The linear gauge's scale is the bottom axis, unlike the dial's, which is the left one.
    EXPECT_EQ(p.chart.BottomAxis()->MinorTickCount(), 2);

    // the title is the axis editor's own title page, for the scale axis
    ClickTab(e->Control("PageControl3"), "Title");
    TFormTeeAxis *title = e->TitlePage();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->TheAxis, p.chart.BottomAxis());
    // The page is a whole axis editor, so its other tabs must not show; the scales tab stands for
    // them here.
    EXPECT_FALSE(title->Control<TTabSheet>("TabScales")->TabVisible());
    EXPECT_EQ(title->Control<TEdit>("ETitle")->Text(), "Axis Title %");
    TypeOver(title->Control("ETitle"), "Speed");
    EXPECT_EQ(p.chart.BottomAxis()->Title.Caption(), "Speed");
    Shot(p.form, "linear-gauge-editor-title");

    ClickTab(e->Control("PageControl1"), "Green Line");
    // The green line of a new gauge ends at 40. A typed 55 replaces that, and the "x" after it
    // leaves 55 alone.
    EXPECT_EQ(e->Control<TEdit>("EEndGreen")->Text(), "40");
    TypeOver(e->Control("EEndGreen"), "55");
    EXPECT_EQ(g->GreenLine()->EndValue(), 55);
    TypeOver(e->Control("EEndGreen"), "x");
    EXPECT_EQ(g->GreenLine()->EndValue(), 55);
    ClickBox(e->Control("CBGreenVisible"));
    EXPECT_FALSE(g->GreenLine()->Visible());
    ClickTab(e->Control("PageControl1"), "Red Line");
    TypeOver(e->Control("EStartRed"), "70");
    EXPECT_EQ(g->RedLine()->StartValue(), 70);
    // the hand's dialog edits the gauge's hand
    ClickTab(e->Control("PageControl1"), "Options");
    WhileShown<TSeriesPointerEditor>([&](TSeriesPointerEditor &d) { EXPECT_EQ(d.Pointer(), g->Hand()); });
    Click(e->Control("BLinearHand"));
}

TEST(GaugeEditors, CircularEditorHidesTheBarButtonsAndEditsTheDial)
{
    GaugePage p;
    TeeCircularGauge::Register();
    auto *g = p.chart.AddSeriesOfClass<TCircularGauge>();
    auto *e = OpenKindEditor<TCircularGaugeEditor>(g, p.form, *p.page);
    ASSERT_NE(e, nullptr);
    // A new circular gauge spans 300 degrees, where the dial above starts with 90.
    EXPECT_EQ(e->Control<TEdit>("ETotalAngle")->Text(), "300");
    // the bar's buttons never show on the dial's page, not even in the millisecond before
    // the timer hides them: they would lie over the dial's own Hand, Center and End Point
    ASSERT_TRUE(e->HideTimer().Pending());
    EXPECT_EQ(e->HideTimer().Interval(), 1);
    for (const char *name : {"BLinearHand", "BValueArea", "BMaxIndicator"})
        EXPECT_FALSE(e->Control(name)->Visible()) << name;
    // Firing the timer by hand avoids waiting for it and runs its handler now, so the second loop
    // checks that the buttons are still hidden afterwards.
    e->HideTimer().Fire();
    for (const char *name : {"BLinearHand", "BValueArea", "BMaxIndicator"})
        EXPECT_FALSE(e->Control(name)->Visible()) << name;
    TypeOver(e->Control("ETotalAngle"), "270");
    EXPECT_EQ(g->TotalAngle(), 270);
    // Edit4 is the rotation angle; Edit1 and Edit3 are the distance and the offset of the hand.
    TypeOver(e->Control("Edit4"), "15");
    EXPECT_EQ(g->RotationAngle(), 15);
    TypeOver(e->Control("Edit1"), "40");
    EXPECT_EQ(g->CircularHand()->Distance(), 40);
    TypeOver(e->Control("Edit3"), "20");
    EXPECT_EQ(g->CircularHand()->Offset(), 20);
    // The two label switches start checked, so one click turns each of them off.
    Click(e->Control("CBRotateLabels"));
    EXPECT_FALSE(g->RotateLabels());
    Click(e->Control("CBLabelsInside"));
    EXPECT_FALSE(g->LabelsInside());
    ClickBox(e->Control("CBCircled"));
    EXPECT_FALSE(g->Circled());
    WhileShown<TSeriesPointerEditor>([&](TSeriesPointerEditor &d) { EXPECT_EQ(d.Pointer(), g->Center()); });
    Click(e->Control("BCenter"));
    Shot(p.form, "circular-gauge-editor");
}

// The scale axis' title page is a whole axis editor wider than the gauge's other pages: it
// is made with the editor, so that the window has its room from the start and does not
// jump at the first look at the Title tab. It edits the gauge's scale axis and is kept.
struct TitleTabCase {
    const char *name;
    // A function and not a gauge, because the chart it is added to exists only once the test body
    // runs.
    std::function<TCustomGaugeMinMax *(TChart &)> add;
};

// Found by the test framework when it prints a parameter; without it the struct would appear as
// raw bytes.
void PrintTo(const TitleTabCase &c, std::ostream *os) { *os << c.name; }

class GaugeTitleTab : public ::testing::TestWithParam<TitleTabCase> {};

TEST_P(GaugeTitleTab, WindowHasItsRoomBeforeTheFirstLookAndItIsKept)
{
    GaugePage p;
    TeeCircularGauge::Register();
    TCustomGaugeMinMax *g = GetParam().add(p.chart);
    g->ScaleAxis()->Title.SetCaption("km/h");
    // Both cases ask for the linear editor's type, so the circular gauge's editor has to be one as
    // well.
    auto *e = OpenKindEditor<TLinearGaugeEditor>(g, p.form, *p.page);
    ASSERT_NE(e, nullptr);
    // Pending layout events are handled first, so the size kept below is the settled one, taken
    // before the Title tab is opened.
    QApplication::processEvents();
    const int width = p.form.Width(), height = p.form.Height();
    ClickTab(e->Control("PageControl1"), "Axis");
    ClickTab(e->Control("PageControl3"), "Title");
    TFormTeeAxis *title = e->TitlePage();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->TheAxis, g->ScaleAxis());
    EXPECT_EQ(title->Control<TEdit>("ETitle")->Text(), "km/h");
    // Opening the tab must not resize the window: the room for the wider page was there from the
    // start.
    EXPECT_EQ(p.form.Width(), width);
    EXPECT_EQ(p.form.Height(), height);
    // Inside its tab, as a user sees it.
    auto *tab = e->Control<TTabSheet>("TabTitle");
    EXPECT_TRUE(title->Showing());
    // The page must lie wholly inside its tab: no negative corner, and neither the right nor the
    // bottom edge beyond the client area.
    EXPECT_GE(title->Left(), 0);
    EXPECT_GE(title->Top(), 0);
    EXPECT_LE(title->Left() + title->Width(), tab->ClientWidth());
    EXPECT_LE(title->Top() + title->Height(), tab->ClientHeight());
    TypeOver(title->Control("ETitle"), "mph");
    EXPECT_EQ(g->ScaleAxis()->Title.Caption(), "mph");
    ClickTab(e->Control("PageControl3"), "Ticks");
    ClickTab(e->Control("PageControl3"), "Title");
    // After leaving the tab and coming back, the same object must be there with the typed text,
    // not a page made anew.
    EXPECT_EQ(e->TitlePage(), title);
    EXPECT_EQ(title->Control<TEdit>("ETitle")->Text(), "mph");
}

INSTANTIATE_TEST_SUITE_P(
    Gauges, GaugeTitleTab,
    ::testing::Values(TitleTabCase{"Linear", [](TChart &c) -> TCustomGaugeMinMax * { return c.AddSeriesOfClass<TLinearGauge>(); }},
                      TitleTabCase{"Circular", [](TChart &c) -> TCustomGaugeMinMax * { return c.AddSeriesOfClass<TCircularGauge>(); }}),
    [](const ::testing::TestParamInfo<TitleTabCase> &i) { return std::string(i.param.name); });
