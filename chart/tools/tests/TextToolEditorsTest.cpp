// The editors of the text-box tools (annotation, banner, link) and of the fader,
// worked with the mouse and keyboard on a shown chart.
#include "chart/tools/tests/ToolsTestKit.h"

#include "chart/editor/TeeCustomShapeEditor.h"
#include "chart/editor/TeeEdiFont.h"
#include "chart/editor/TeeEditTools.h"
#include "chart/editor/TeeToolsGallery.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/tools/TeeAnnToolEdit.h"
#include "chart/tools/TeeBannerTool.h"
#include "chart/tools/TeeFaderTool.h"
#include "chart/tools/TeeLinkTool.h"
#include "controls/RzRadGrp.h"
#include "platform/FormInheritance.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <gtest/gtest.h>

using EditorTestKit::Click;
using EditorTestKit::ClickTab;
using EditorTestKit::PageHost;
using EditorTestKit::PickItem;
using EditorTestKit::TypeOver;
using ToolsTestKit::EmbeddedEditor;
using ToolsTestKit::ShownChart;

namespace {

// Keeps the order of the pages, so a test can compare where a page stands as well as that it
// exists.
std::vector<std::string> PageCaptions(TPageControl *pages)
{
    std::vector<std::string> out;
    for (int i = 0; i < pages->PageCount(); ++i)
        out.push_back(pages->Pages(i)->Caption());
    return out;
}

// ---------------------------------------------------------------- derived forms

TEST(FormInheritance, TheDerivedFormAddsItsPropertiesAndComponentsAfterTheBase)
{
    const std::string base = "object Base: TBase\n  Caption = 'Base'\n  object A: TPanel\n  end\nend\n";
    const std::string derived = "object Derived: TDerived\n  Tag = 3\n  object B: TTabSheet\n    X = 1\n  end\nend\n";
    // The merged text takes its first line from the derived form, then Caption from the base, Tag
    // from the derived form, panel A from the base and sheet B from the derived form. Properties
    // stay ahead of the nested objects, as the form text format requires.
    EXPECT_EQ(Classes::InheritFormText(base, derived), "object Derived: TDerived\n  Caption = 'Base'\n  Tag = 3\n"
                                                       "  object A: TPanel\n  end\n  object B: TTabSheet\n"
                                                       "    X = 1\n  end\nend\n");
    // A base text without an object header cannot be merged and is refused with an exception
    // rather than passed through.
    EXPECT_THROW(Classes::InheritFormText("nothing", derived), EFilerError);
}

// ---------------------------------------------------------------- annotation

struct AnnotationEditing : ::testing::Test {
    // The order of the members matters: they are destroyed in reverse, so the host with the editor
    // in it goes before the chart and the tool the editor points to.
    ShownChart t;
    TAnnotationTool *tool = nullptr;
    PageHost host{420, 300};
    TAnnotationToolEdit *e = nullptr;
    // Kept apart from SetUp() so that a test can record the tool's state before an editor exists.
    void Open()
    {
        e = EmbeddedEditor<TAnnotationToolEdit>(host, tool);
        ASSERT_NE(e, nullptr);
    }
    void SetUp() override
    {
        tool = t.Add<TAnnotationTool>("Note");
        // A carriage return alone separates the lines; the memo must show this text as two lines.
        tool->SetText("First\rSecond");
        tool->Shape()->SetCustomPosition(true);
        // The place (250, 120) is what the tests below count from, in the edit boxes and in the
        // pixel checks.
        tool->SetLeft(250);
        tool->SetTop(120);
    }
};

TEST_F(AnnotationEditing, ShowsTheToolWithoutWritingAnythingBack)
{
    int repaints = 0;
    tool->OnBeforeDraw = [&repaints](TObject *) { ++repaints; };
    // Taken before the editor opens. Filling the controls may fire their change handlers, and a
    // value written back from there would show as a difference in the stored form.
    const std::string before = Classes::ComponentToText(t.form.get());
    Open();
    // Work that was put off until the event loop runs is done here, before the comparison, so that
    // a late write is caught as well.
    QApplication::processEvents();
    EXPECT_EQ(Classes::ComponentToText(t.form.get()), before);
    EXPECT_EQ(e->Control<TMemo>("MemoText")->Lines().Count(), 2);
    EXPECT_TRUE(e->Control<TCheckBox>("CBCustom")->Checked());
    EXPECT_EQ(e->Control<TUpDown>("UDLeft")->Position(), 250);
    EXPECT_EQ(e->Control<TComboBox>("CBUnits")->ItemIndex(), 1);
    EXPECT_TRUE(e->Control<TCheckBox>("CBAutoSize")->Checked());
    // The width follows the text while the size is automatic, so its edit box is locked.
    EXPECT_FALSE(e->Control("EWidth")->Enabled());
    // The box's own pages follow the tool's.
    const std::vector<std::string> pages = PageCaptions(e->Control<TPageControl>("PageControl1"));
    // Five captions are compared next, so the range begin() + 5 has to exist; a sixth page or more
    // must follow from the shape's editor.
    ASSERT_GE(pages.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(pages.begin(), pages.begin() + 5),
              (std::vector<std::string>{"Options", "Position", "Size", "Callout", "Margins"}));
    EXPECT_EQ(e->Control<TPageControl>("PageControl1")->ActivePage()->Caption(), "Options");
    ASSERT_NE(e->ShapeEditor(), nullptr);
    // Identity, not equality: the embedded pages must work on the tool's own shape and margins.
    EXPECT_EQ(e->ShapeEditor()->Shape(), tool->Shape());
    ASSERT_NE(e->MarginsEditor(), nullptr);
    EXPECT_EQ(e->MarginsEditor()->Margins(), tool->Shape()->Margins());
}

TEST_F(AnnotationEditing, PastedLinesAreSeparatedByCarriageReturnsOnly)
{
    Open();
    // Set in one go, as a paste would, with the line breaks of Windows. The line feeds must be
    // dropped on the way: "One\r\nTwo" arrives as "One\rTwo".
    e->Control<TMemo>("MemoText")->SetText("One\r\nTwo\r\nThree");
    EXPECT_EQ(tool->Text(), "One\rTwo\rThree");
}

TEST_F(AnnotationEditing, PercentUnitsBringLeftAndTopBackToAHundred)
{
    Open();
    ClickTab(e->Control("PageControl1"), "Position");
    // Item 0 is percent and item 1 pixels. The switch replaces the old pixel place, 250 and 120,
    // by 100 for both.
    PickItem(e->Control<TComboBox>("CBUnits"), 0);
    EXPECT_EQ(tool->PositionUnits(), TeeProcs::muPercent);
    EXPECT_EQ(tool->Left(), 100);
    EXPECT_EQ(tool->Top(), 100);
    // A value typed after the switch must be kept as it is; the return to 100 belongs to the
    // change of units alone.
    TypeOver(e->Control("ELeft"), "40");
    EXPECT_EQ(tool->Left(), 40);
}

TEST_F(AnnotationEditing, AFixedSizeIsTypedAndDrawn)
{
    Open();
    ClickTab(e->Control("PageControl1"), "Size");
    Click(e->Control("CBAutoSize"));
    EXPECT_FALSE(tool->AutoSize());
    EXPECT_TRUE(e->Control("EWidth")->Enabled());
    TypeOver(e->Control("EWidth"), "120");
    TypeOver(e->Control("EHeight"), "40");
    EXPECT_EQ(tool->Width(), 120);
    EXPECT_EQ(tool->Height(), 40);
    // Chart and box get different colours, so that a pixel tells which of the two covers it.
    t.chart->SetColor(clSilver);
    tool->Shape()->SetColor(clWhite);
    t.Settle();
    // The box is 120 by 40 at (250, 120), so it reaches to about 370 and 160. The point (360, 155)
    // lies inside it, and (380, 155) is ten pixels past its right edge.
    EXPECT_EQ(t.Pixel(250 + 110, 120 + 35), ToolsTestKit::Rgb(clWhite));
    EXPECT_NE(t.Pixel(250 + 130, 120 + 35), ToolsTestKit::Rgb(clWhite));
}

TEST_F(AnnotationEditing, TheCalloutKeepsItsValueForTextThatIsNoNumber)
{
    Open();
    ClickTab(e->Control("PageControl1"), "Callout");
    TypeOver(e->Control("EX"), "35");
    EXPECT_EQ(e->Control<TEdit>("EX")->Text(), "35");
    EXPECT_EQ(tool->Callout()->XPosition(), 35);
    // While typing, the box often holds text that is no number yet; the callout keeps 35 then
    // instead of falling to zero.
    TypeOver(e->Control("EX"), "x");
    EXPECT_EQ(tool->Callout()->XPosition(), 35);
    PickItem(e->Control<TComboBox>("CBHead"), 2);
    EXPECT_EQ(tool->Callout()->ArrowHead(), Series::ahSolid);
}

TEST_F(AnnotationEditing, AlignmentAndCursorAreChosenFromTheirLists)
{
    Open();
    PickItem(e->Control<TComboBox>("CBTextAlign"), 2);
    EXPECT_EQ(tool->TextAlignment(), Controls::taRightJustify);
    PickItem(e->Control<TComboBox>("CBTextAlign"), 1);
    EXPECT_EQ(tool->TextAlignment(), Controls::taCenter);
    auto *cursor = e->Control<TComboBox>("CBCursor");
    // The cursor is looked up by name, so the test does not depend on its place in the list.
    // IndexOf() gives -1 for a missing name, which must not reach PickItem().
    const int hand = cursor->Items().IndexOf("HandPoint");
    ASSERT_GE(hand, 0);
    PickItem(cursor, hand);
    EXPECT_EQ(tool->Cursor(), crHandPoint);
}

TEST_F(AnnotationEditing, TheBoxsTextPageEditsTheToolsFont)
{
    Open();
    // The font editor is asked for after its page has been opened with a click, as a user would
    // reach it.
    ClickTab(e->Control("PageControl1"), "Text");
    ASSERT_NE(e->ShapeEditor()->FontEditor(), nullptr);
    EXPECT_EQ(e->ShapeEditor()->FontEditor()->Font(), tool->Shape()->Font());
}

TEST_F(AnnotationEditing, VisibleSwitchesTheToolOff)
{
    Open();
    EditorTestKit::ClickAt(e->Control("CBVisible"), 7, 8);
    EXPECT_FALSE(tool->Active());
}

// ---------------------------------------------------------------- banner and link

TEST(BannerEditor, ItsPageComesFirstAndWritesEachSetting)
{
    ShownChart t;
    // Created by hand because the long delay has to be set before the tool gets its chart;
    // otherwise a scroll tick could come in between. The form is the owner and frees the banner.
    auto *banner = new TBannerTool(t.form.get());
    banner->SetScrollDelay(1000000);
    banner->SetParentChart(t.chart);
    PageHost host(420, 300);
    auto *e = EmbeddedEditor<TBannerEditor>(host, banner);
    ASSERT_NE(e, nullptr);
    auto *pages = e->Control<TPageControl>("PageControl1");
    // The banner's page is put in front of those taken over from the annotation editor, and it is
    // the one shown on opening.
    EXPECT_EQ(pages->Pages(0)->Caption(), "Banner");
    EXPECT_EQ(pages->ActivePage()->Caption(), "Banner");
    EXPECT_EQ(pages->Pages(1)->Caption(), "Options");
    EXPECT_TRUE(e->Control<TCheckBox>("CBScroll")->Checked());
    EXPECT_EQ(banner->ScrollDelay(), 1000000); // filling wrote nothing back
    EditorTestKit::ClickAt(e->Control("CBScroll"), 7, 8);
    EXPECT_FALSE(banner->Scroll());
    TypeOver(e->Control("EDelay"), "80");
    EXPECT_EQ(banner->ScrollDelay(), 80);
    PickItem(e->Control<TComboBox>("CBDirection"), 1);
    EXPECT_EQ(banner->ScrollDirection(), TeeBannerTool::sdLeftRight);
    TypeOver(e->Control("EBlinkOff"), "300");
    EXPECT_EQ(banner->BlinkDelayOff(), 300);
    EditorTestKit::ClickAt(e->Control("CBBlink"), 7, 8);
    EXPECT_TRUE(banner->Blink());
    // Blinking is switched off again before the chart and the host are taken down.
    banner->SetBlink(false);
}

TEST(LinkToolEditor, ShowsItsPageAndWritesAddressHintAndText)
{
    ShownChart t;
    auto *link = t.Add<TLinkTool>("Link");
    link->SetURL("https://example.org");
    PageHost host(420, 300);
    auto *e = EmbeddedEditor<TLinkToolEditor>(host, link);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Control<TPageControl>("PageControl1")->ActivePage()->Caption(), "Link");
    EXPECT_EQ(e->Control<TEdit>("EURL")->Text(), "https://example.org");
    // With no text of its own the link shows its address, so both edit boxes start with the same
    // string.
    EXPECT_EQ(e->Control<TEdit>("EText")->Text(), "https://example.org");
    TypeOver(e->Control("EText"), "Example");
    EXPECT_EQ(link->Text(), "Example");
    TypeOver(e->Control("EURL"), "mailto:someone@example.org");
    EXPECT_EQ(link->URL(), "mailto:someone@example.org");
    // Once a text has been given, a new address no longer changes what is shown.
    EXPECT_EQ(link->Text(), "Example");
    TypeOver(e->Control("EHint"), "Write");
    EXPECT_EQ(link->Hint(), "Write");
}

// ---------------------------------------------------------------- fader

TEST(FaderEditor, PlaysTheFadeAndHandsItsEndOnToTheUsersHandler)
{
    ShownChart t;
    auto *fader = t.Add<TFaderTool>("Fader");
    int userStops = 0;
    // Set before the editor opens, since the editor has to find this handler and pass the end of
    // the fade on to it.
    fader->OnStop = [&userStops](TObject *) { ++userStops; };
    {
        // The inner block ends the life of the host and its editor while the fader lives on; the
        // second run below depends on that.
        PageHost host(320, 220);
        auto *e = EmbeddedEditor<TFaderEditor>(host, fader);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Control<TScrollBar>("SBSpeed")->Position(), 30);
        // The scroll bar counts in tenths: 30 is shown as 3.0, and 1000 gives a speed of 100.
        EXPECT_EQ(e->Control("Label2")->Caption(), "3.0");
        e->Control<TScrollBar>("SBSpeed")->SetPosition(1000);
        EXPECT_DOUBLE_EQ(fader->Speed(), 100);
        EXPECT_EQ(e->Control("Label2")->Caption(), "100.0");
        // The long delay keeps the real timer from running the fade before the ticks are given by
        // hand.
        TypeOver(e->Control("EDelay"), "30000");
        EXPECT_EQ(fader->InitialDelay(), 30000);
        Click(e->Control("BStart"));
        // Both buttons are locked while the fade runs, and its end has to release them.
        EXPECT_FALSE(e->Control("BStart")->Enabled());
        EXPECT_FALSE(e->Control("BReset")->Enabled());
        // Two frames at speed 100: the end enables the buttons and reaches the user.
        fader->FaderTimer()->SetInterval(1000000);
        fader->FaderTimer()->Timer();
        fader->FaderTimer()->Timer();
        // Exactly one call: the editor listens to the same event, but must hand it on just once.
        EXPECT_EQ(userStops, 1);
        EXPECT_TRUE(e->Control("BStart")->Enabled());
        EXPECT_TRUE(e->Control("BReset")->Enabled());
    }
    // The editor gone, the user's handler is the tool's own again.
    fader->Start();
    // Set again after Start(), as in the first run, so that the two ticks called here are the ones
    // that end the fade. The count then goes from 1 to 2, with no call into the destroyed editor.
    fader->FaderTimer()->SetInterval(1000000);
    fader->FaderTimer()->Timer();
    fader->FaderTimer()->Timer();
    EXPECT_EQ(userStops, 2);
}

TEST(FaderEditor, TheStyleIsChosenByItsRadioItem)
{
    ShownChart t;
    auto *fader = t.Add<TFaderTool>("Fader");
    PageHost host(320, 220);
    auto *e = EmbeddedEditor<TFaderEditor>(host, fader);
    ASSERT_NE(e, nullptr);
    auto *style = e->Control<TRzRadioGroup>("RGStyle");
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->ItemIndex(), 0);
    // The click goes to the second button itself, so the path from the mouse through the group to
    // the tool is covered.
    Click(style->Button(1)); // "Fade Out"
    EXPECT_EQ(fader->Style(), TeeFaderTool::fsFadeOut);
    // Going back as well shows that the choice is written in both directions and not just away
    // from the initial style.
    Click(style->Button(0));
    EXPECT_EQ(fader->Style(), TeeFaderTool::fsFadeIn);
}

} // namespace

namespace {

TEST(FullScreenToolEdit, TheToolsPageShowsNoEditorForIt)
{
    ShownChart t;
    TFormTeeTools page(nullptr);
    // The page works on the chart's own list, so a tool added in the gallery is on the chart at
    // once.
    page.Tools = &t.chart->Tools();
    page.SetBounds(0, 0, 520, 360);
    page.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.Host()));
    // The empty class name is what leaves the page without an editor after the tool is added.
    EXPECT_TRUE(TFullScreenTool(nullptr).EditorClassName().empty());
    // Set up before the click on BAdd: that click shows the gallery, and this function works it
    // while it is open.
    EditorTestKit::WhileShown<TTeeToolsGallery>([](TTeeToolsGallery &g) {
        g.TabControl1()->SetActivePageIndex(2);
        // The handler is called by hand after the page index was set in code, so that the list
        // holds the tools of this tab before a name is searched in it.
        g.TabControl1Change(g.TabControl1());
        const int i = g.LBTool()->Items().IndexOf("Full Screen");
        ASSERT_GE(i, 0);
        g.LBTool()->SetItemIndex(i);
        g.LBToolClick(g.LBTool());
        Click(g.BOk());
    });
    Click(page.Control("BAdd"));
    ASSERT_EQ(t.chart->Tools().Count(), 1);
    EXPECT_NE(dynamic_cast<TFullScreenTool *>(t.chart->Tools().ToolAt(0)), nullptr);
    EXPECT_EQ(page.ToolEditor(), nullptr);
    EXPECT_FALSE(t.chart->Tools().ToolAt(0)->Active()); // added, not yet full screen
}

} // namespace
