// The tools page and the tools gallery as a user drives them: Add through the gallery,
// Delete with its question, Clone, the move buttons and the Active box.
#include "chart/editor/TeeEditTools.h"
#include "chart/editor/TeeToolsGallery.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/engine/TeeProcs.h"
#include "platform/rtl/tests/CaseName.h"
#include "platform/tests/ScriptedDialogs.h"

using namespace EditorTestKit;

// The fully equipped kind: its name goes to the lists, its description to the gallery's memo, and
// its editor name matches the form registered below, so selecting such a tool yields a
// TTestToolEditor.
class TTestSeriesTool : public TTeeCustomToolSeries {
    Q_GADGET
    VELMORA_CLASS
public:
    using TTeeCustomToolSeries::TTeeCustomToolSeries;
    std::string DisplayName() const override { return "Marker"; }
    std::string DescriptionText() const override { return "Marks a point of a series"; }
    std::string EditorClassName() const override { return "TTestToolEditor"; }
};

// Names no editor and no description. Its icon is registered under the class name by the icon
// test.
class TTestAxisTool : public TTeeCustomToolAxis {
    Q_GADGET
    VELMORA_CLASS
public:
    using TTeeCustomToolAxis::TTeeCustomToolAxis;
    std::string DisplayName() const override { return "Axis Arrow"; }
};

// Derives straight from TTeeCustomTool, neither series nor axis, which puts it on the gallery's
// third tab. Its editor name is registered nowhere, so the page has to cope with a tool that has
// no editor.
class TTestOtherTool : public TTeeCustomTool {
    Q_GADGET
    VELMORA_CLASS
public:
    using TTeeCustomTool::TTeeCustomTool;
    std::string DisplayName() const override { return "Note"; }
    std::string EditorClassName() const override { return "TNoSuchEditor"; }
};

class TTestToolEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTestToolEditor(TComponent *AOwner) : TForm(AOwner) { SetColor(0x00FF00); }
};

namespace {

// Initialised once, before the tests run, so the gallery knows the three kinds whichever test
// comes first. The editor form is registered as well because a tool gives only its editor's class
// name.
const bool testToolsRegistered = [] {
    Chart::RegisterToolClasses({TeeClassOf<TTestSeriesTool>(), TeeClassOf<TTestAxisTool>(), TeeClassOf<TTestOtherTool>()});
    Classes::RegisterClass<TTestToolEditor>();
    return true;
}();

// Holds a chart, a tools page bound to it and the scripted answers. Tests first add tools, then
// call Show, then act on the page's controls.
class ToolsPage : public testing::Test {
protected:
    void SetUp() override
    {
        (void)testToolsRegistered;
        // The page only points at the chart's tool list, so a tool added with AddTool and one
        // added through the page end up in the same place.
        page.Tools = &chart.Tools();
        page.SetBounds(0, 0, 460, 280);
    }
    template <typename T>
    T *AddTool()
    {
        // The chart is the owner; SetParentChart is the call that puts the tool under the chart's
        // tools.
        auto *t = new T(&chart);
        t->SetParentChart(&chart);
        return t;
    }
    void Show()
    {
        page.Show();
        // Clicks and pixel checks need a window that is really on screen. A failed assertion here
        // leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.Host()));
    }
    // Picks the kind with this display name on the gallery's current tab and presses Add.
    static void Choose(TTeeToolsGallery &g, int tab, const std::string &name)
    {
        // The change handler is called by hand after the page is set, so the list holds this tab's
        // kinds before the name is looked up.
        g.TabControl1()->SetActivePageIndex(tab);
        g.TabControl1Change(g.TabControl1());
        // IndexOf gives a negative index for a name that is not listed; the assertion then leaves
        // before a wrong row could be added.
        const int i = g.LBTool()->Items().IndexOf(name);
        ASSERT_GE(i, 0) << name;
        // Same pattern as for the tab: set the row, then run the click handler that reacts to it,
        // and only then press the button.
        g.LBTool()->SetItemIndex(i);
        g.LBToolClick(g.LBTool());
        Click(g.BOk());
    }
    std::vector<std::string> Listed()
    {
        std::vector<std::string> names;
        for (int i = 0; i < page.LBTools()->Items().Count(); ++i)
            names.push_back(page.LBTools()->Items().Get(i));
        return names;
    }
    // Declared before the page, so it is destroyed after it: the page never outlives its chart
    // here. ToolsPageChartFreed tests the opposite order.
    TChart chart{nullptr};
    TFormTeeTools page{nullptr};
    TScriptedDialogs dialogs;
};

} // namespace

// A kind with an icon shows it left of its name, in the gallery and on the page.
TEST_F(ToolsPage, KindIconsAreDrawnBesideTheNames)
{
    // The resource name is the tool's class name, which is how the icon is matched to the kind.
    // The callback paints a plain red 16 by 16 square that a single pixel can prove.
    TeeProcs::RegisterBitmapResource("TTestAxisTool", [](TBitmap &b) {
        b.SetSize(16, 16);
        b.Canvas().Brush().SetColor(0x0000FF);
        b.Canvas().FillRect(TRect(0, 0, 16, 16));
        return true;
    });
    // Has to be set up before ShowModal, which does not return until the gallery is closed; the
    // checks run while it is open.
    WhileShown<TTeeToolsGallery>([](TTeeToolsGallery &g) {
        g.TabControl1()->SetActivePageIndex(1);
        g.TabControl1Change(g.TabControl1());
        TListBox &list = *g.LBTool();
        ASSERT_EQ(list.Items().Count(), 1);
        // A 16-pixel icon that starts 1 pixel down leaves 1 pixel below it: 1 + 16 + 1 = 18.
        EXPECT_EQ(list.ItemHeight(), 18);
        const QImage img = Shot(g, "tools-gallery-axis");
        // The icon at (2, 1) of the first row; the text starts at 22.
        EXPECT_EQ(PixelOf(img, g, list, 2 + 8, 1 + 8), TColor(0x0000FF));
        // Point (82, 9) lies far right of the icon, which ends at x = 18, so the red must not have
        // spread over the row.
        EXPECT_NE(PixelOf(img, g, list, 22 + 60, 9), TColor(0x0000FF));
    });
    TTeeToolsGallery gallery(nullptr);
    gallery.ShowModal();

    // The order matters: the kind with an icon becomes row 0 and the one without becomes row 1.
    AddTool<TTestAxisTool>();
    AddTool<TTestOtherTool>();
    Show();
    const QImage img = Shot(page, "tools-page-icons");
    TListBox &tools = *page.LBTools();
    ASSERT_EQ(tools.Items().Count(), 2);
    // Point (10, 9) is the middle of the icon drawn at (2, 1). One row of 18 pixels lower, (10,
    // 27) is the same spot in the second row.
    EXPECT_EQ(PixelOf(img, page, tools, 2 + 8, 1 + 8), TColor(0x0000FF));
    // The other kind has no icon: its row shows no red there.
    EXPECT_NE(PixelOf(img, page, tools, 2 + 8, 18 + 1 + 8), TColor(0x0000FF));
}

// The selected tool's editor is embedded in the page and shown with that tool.
TEST_F(ToolsPage, TheSelectedToolsEditorShowsWithTheTool)
{
    // Added first so that the series tool is row 1, and its editor can appear only after the
    // selection is moved there.
    AddTool<TTestAxisTool>();
    auto *tool = AddTool<TTestSeriesTool>();
    Show();
    page.LBTools()->SetItemIndex(1);
    page.LBToolsClick(page.LBTools());
    auto *editor = dynamic_cast<TTestToolEditor *>(page.ToolEditor());
    ASSERT_NE(editor, nullptr);
    // The editor learns which tool it edits through TagObject.
    EXPECT_EQ(editor->TagObject(), tool);
    EXPECT_TRUE(editor->Showing());
}

TEST_F(ToolsPage, ChartWithoutToolsDisablesEverythingButAdd)
{
    Show();
    EXPECT_EQ(page.LBTools()->Items().Count(), 0);
    EXPECT_FALSE(page.CBActive()->Enabled());
    EXPECT_FALSE(page.Control("BDelete")->Enabled());
    EXPECT_FALSE(page.Control("BClone")->Enabled());
    // Add stays enabled because it needs no selected tool and is the way out of an empty list.
    EXPECT_TRUE(page.Control("BAdd")->Enabled());
}

// Shown fresh, the gallery is on its first page and lists that page's kinds: the user
// can pick one at once.
TEST_F(ToolsPage, GalleryOpensOnItsFirstPageWithItsKindsListed)
{
    WhileShown<TTeeToolsGallery>([](TTeeToolsGallery &g) {
        EXPECT_EQ(g.TabControl1()->ActivePageIndex(), 0);
        TListBox &list = *g.LBTool();
        EXPECT_TRUE(list.Showing());
        // One list box serves the tabs, so its parent tells which page it is on at the moment.
        EXPECT_EQ(list.Parent(), g.TabControl1()->Pages(0));
        ASSERT_GE(list.Items().IndexOf("Marker"), 0);
        EXPECT_LT(list.Items().IndexOf("Note"), 0);
        // The first row's text is painted: the row is not the list's plain background.
        const QImage img = Shot(g, "tools-gallery-fresh");
        // Scans x 22 to 61 and y 2 to 15 of the first row and stops at the first pixel that is
        // neither the list's background nor the highlight. The highlight is ruled out too, since a
        // selected but textless row would otherwise pass.
        bool text = false;
        for (int x = 22; x < 22 + 40 && !text; ++x)
            for (int y = 2; y < 16 && !text; ++y)
                text = PixelOf(img, g, list, x, y) != Graphics::ColorToRGB(list.Color()) &&
                       PixelOf(img, g, list, x, y) != Graphics::ColorToRGB(clHighlight);
        EXPECT_TRUE(text);
    });
    TTeeToolsGallery g(nullptr);
    g.ShowModal();
}

TEST_F(ToolsPage, GalleryGroupsToolKindsBySeriesAxisAndOther)
{
    WhileShown<TTeeToolsGallery>([](TTeeToolsGallery &g) {
        std::vector<std::vector<std::string>> tabs;
        // The names of the three tabs are gathered first and compared afterwards, because
        // switching tabs refills the one list.
        for (int t = 0; t < 3; ++t) {
            g.TabControl1()->SetActivePageIndex(t);
            g.TabControl1Change(g.TabControl1());
            std::vector<std::string> names;
            for (int i = 0; i < g.LBTool()->Items().Count(); ++i)
                names.push_back(g.LBTool()->Items().Get(i));
            tabs.push_back(names);
        }
        EXPECT_NE(std::find(tabs[0].begin(), tabs[0].end(), "Marker"), tabs[0].end());
        // Compared exactly, unlike the other two tabs, which are only searched: one axis kind is
        // expected and nothing else.
        EXPECT_EQ(tabs[1], std::vector<std::string>{"Axis Arrow"});
        EXPECT_NE(std::find(tabs[2].begin(), tabs[2].end(), "Note"), tabs[2].end());
        EXPECT_EQ(std::find(tabs[2].begin(), tabs[2].end(), "Marker"), tabs[2].end());
        EXPECT_EQ(g.TabControl1()->Pages(0)->Caption(), "Series");
        // The third tab was just opened and nothing is selected on it, so there is nothing to add
        // yet.
        EXPECT_FALSE(g.BOk()->Enabled());
        g.TabControl1()->SetActivePageIndex(0);
        g.TabControl1Change(g.TabControl1());
        const int i = g.LBTool()->Items().IndexOf("Marker");
        g.LBTool()->SetItemIndex(i);
        g.LBToolClick(g.LBTool());
        EXPECT_TRUE(g.BOk()->Enabled());
        EXPECT_EQ(g.MemoDesc()->Text(), "Marks a point of a series");
        // The pixel checked below is 6 pixels in from the memo's bottom right corner, away from
        // the short text at its top.
        const QImage img = Shot(g, "tools-gallery-series");
        // The read-only description shows on the info colour.
        EXPECT_EQ(PixelOf(img, g, *g.MemoDesc(), g.MemoDesc()->Width() - 6, g.MemoDesc()->Height() - 6),
                  Graphics::ColorToRGB(clInfoBk));
    });
    TTeeToolsGallery g(nullptr);
    g.ShowModal();
}

TEST_F(ToolsPage, AddingThroughTheGalleryListsSelectsAndEditsTheNewTool)
{
    Show();
    std::vector<TTeeCustomTool *> added;
    // Records the tools by reference into the local vector, which shows both that the event fired
    // and how often.
    page.OnToolAdded = [&](TTeeCustomTool *t) { added.push_back(t); };
    // Queued before the click, because BAdd opens the gallery modally and Click returns only once
    // it has closed.
    WhileShown<TTeeToolsGallery>([](TTeeToolsGallery &g) { Choose(g, 0, "Marker"); });
    Click(page.Control("BAdd"));
    ASSERT_EQ(chart.Tools().Count(), 1);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0], chart.Tools().ToolAt(0));
    // The test sets no name, so the page has to have given the new tool one.
    EXPECT_EQ(added[0]->Name(), "ChartTool1");
    EXPECT_EQ(Listed(), std::vector<std::string>{"Marker"});
    EXPECT_EQ(page.LBTools()->ItemIndex(), 0);
    ASSERT_TRUE(page.ToolEditor());
    // Comparing meta-objects demands exactly this class; a descendant would not do.
    EXPECT_EQ(page.ToolEditor()->ClassType(), &TTestToolEditor::staticMetaObject);
    EXPECT_TRUE(page.CBActive()->Enabled());

    const QImage img = Shot(page, "tools-page");
    EXPECT_TRUE(page.ToolEditor()->Host()->isVisible());
    EXPECT_EQ(page.ToolEditor()->Parent(), page.Control("PanelToolEditor"));
    // The selected first row is highlighted; the empty rows below show the list's white.
    // (Right of the text, which starts after the icon.)
    const int x = page.LBTools()->Width() - 10;
    // The only row takes y 0 to 17, so y = 8 falls inside it and y = 120 on the empty part of the
    // list.
    EXPECT_NE(PixelOf(img, page, *page.LBTools(), x, 8), PixelOf(img, page, *page.LBTools(), x, 120));

    // A kind whose editor is not registered shows none; cancelling adds nothing.
    WhileShown<TTeeToolsGallery>([](TTeeToolsGallery &g) { Choose(g, 2, "Note"); });
    Click(page.Control("BAdd"));
    EXPECT_EQ(page.ToolEditor(), nullptr);
    WhileShown<TTeeToolsGallery>([](TTeeToolsGallery &g) { Click(g.BCan()); });
    Click(page.Control("BAdd"));
    // Three galleries were opened: Marker and Note were added and the third was cancelled, so
    // chart and event both count 2.
    EXPECT_EQ(chart.Tools().Count(), 2);
    EXPECT_EQ(added.size(), 2u);
}

// One deletion out of three tools: the row deleted, and the row that must be selected afterwards,
// counted in the shortened list.
struct DeleteCase {
    const char *name;
    int deleted, selectedAfter;
};

// Combines the page fixture with the parameter, so SetUp and the helpers are shared with the plain
// tests.
class ToolsPageDelete : public ToolsPage, public testing::WithParamInterface<DeleteCase> {};

TEST_P(ToolsPageDelete, DeletingAsksAndSelectsTheNeighbour)
{
    AddTool<TTestSeriesTool>();
    AddTool<TTestAxisTool>();
    AddTool<TTestOtherTool>();
    Show();
    std::vector<TTeeCustomTool *> deleting;
    page.OnToolDeleting = [&](TTeeCustomTool *t) { deleting.push_back(t); };
    // Taken before the deletion. Its name is read for the questions while it still exists; after
    // the second click only the pointer value is compared.
    TTeeCustomTool *victim = chart.Tools().ToolAt(GetParam().deleted);
    page.LBTools()->SetItemIndex(GetParam().deleted);
    page.LBToolsClick(page.LBTools());
    // The first answer is No, which must leave the three tools alone; the same question answered
    // Yes then removes one.
    dialogs.ExpectYesNo("Delete " + victim->DisplayName() + " ?", Dialogs::mrNo);
    Click(page.Control("BDelete"));
    EXPECT_EQ(chart.Tools().Count(), 3);
    dialogs.ExpectYesNo("Delete " + victim->DisplayName() + " ?", Dialogs::mrYes);
    Click(page.Control("BDelete"));
    EXPECT_EQ(chart.Tools().Count(), 2);
    // Exactly one entry shows that the event fired for the confirmed deletion and not for the
    // refused one.
    EXPECT_EQ(deleting, std::vector<TTeeCustomTool *>{victim});
    EXPECT_EQ(page.LBTools()->ItemIndex(), GetParam().selectedAfter);
}

// Rows are 0 to 2. Deleting row 1 selects the tool that moves up into row 1; deleting row 2 falls
// back to row 1, now the last; deleting row 0 selects row 1, the tool that was third.
INSTANTIATE_TEST_SUITE_P(Tools, ToolsPageDelete,
                         testing::Values(DeleteCase{"Second", 1, 1}, DeleteCase{"Third", 2, 1},
                                         DeleteCase{"First", 0, 1}),
                         CaseName::ByName());

TEST_F(ToolsPage, CloneMoveAndActiveActOnTheChartsTools)
{
    TTeeCustomTool *marker = AddTool<TTestSeriesTool>();
    TTeeCustomTool *note = AddTool<TTestOtherTool>();
    TTeeCustomTool *hidden = AddTool<TTestAxisTool>();
    // Keeps the tool in the chart but off the page's list, so list rows and chart counts differ in
    // this test.
    hidden->ShowInEditor = false;
    Show();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Marker", "Note"}));
    // Marker is selected in the first row: it can move down but not up.
    EXPECT_FALSE(page.Control("BMoveUp")->Enabled());
    EXPECT_TRUE(page.Control("BMoveDown")->Enabled());

    Click(page.CBActive());
    EXPECT_FALSE(marker->Active());

    // Swaps Marker with Note. The selection has to travel with Marker, or the clone made below
    // would be a Note.
    Click(page.Control("BMoveDown"));
    EXPECT_EQ(chart.Tools().ToolAt(0), note);
    EXPECT_EQ(chart.Tools().ToolAt(1), marker);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Note", "Marker"}));
    EXPECT_TRUE(page.Control("BMoveUp")->Enabled());

    Click(page.Control("BClone"));
    // Four in the chart, since the hidden tool counts, but three in the list; the new copy is the
    // last row and becomes the selected one.
    ASSERT_EQ(chart.Tools().Count(), 4);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Note", "Marker", "Marker"}));
    EXPECT_EQ(page.LBTools()->ItemIndex(), 2);
    EXPECT_EQ(page.SelectedTool()->ParentChart(), &chart);
    EXPECT_NE(page.SelectedTool(), marker);
}

// A tool freed by others while the page lists it (by code, by the tree of the chart editor)
// leaves the list; when it was the one shown, its editor goes with it and the nearest
// tool is shown instead. The page goes on working on the tools left.
struct FreedElsewhereCase {
    // Also used in the screenshot's name, so the cases do not overwrite one another's picture.
    const char *name;
    // No tool is hidden here, so list rows and chart indexes are the same numbers.
    int selected, freed;
    std::vector<std::string> left;
    int selectedAfter;
};

class ToolsPageFreedElsewhere : public ToolsPage, public testing::WithParamInterface<FreedElsewhereCase> {};

TEST_P(ToolsPageFreedElsewhere, TheToolLeavesTheListAndItsEditor)
{
    const FreedElsewhereCase &c = GetParam();
    AddTool<TTestSeriesTool>();
    AddTool<TTestOtherTool>();
    AddTool<TTestSeriesTool>()->SetName("Third");
    Show();
    page.LBTools()->SetItemIndex(c.selected);
    page.LBToolsClick(page.LBTools());
    TTeeCustomTool *freed = chart.Tools().ToolAt(c.freed);
    // Deleted directly, with no call to the page, which has to find out by itself.
    delete freed;
    EXPECT_EQ(Listed(), c.left);
    EXPECT_EQ(page.LBTools()->ItemIndex(), c.selectedAfter);
    TTeeCustomTool *shown = page.SelectedTool();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(chart.Tools().IndexOf(shown), c.selectedAfter);
    // Guarded because a Note has no editor; where there is one, it must belong to the tool now
    // shown.
    if (page.ToolEditor()) {
        EXPECT_EQ(page.ToolEditor()->TagObject(), shown);
    }
    // Drawn again, and the buttons act on the tool now shown.
    Shot(page, std::string("tools-page-freed-") + c.name);
    Click(page.CBActive());
    // Compares the tool with the box instead of a fixed value, so it holds whichever state the box
    // had before the click.
    EXPECT_EQ(shown->Active(), page.CBActive()->Checked());
    Click(page.Control("BClone"));
    // Three tools, less the freed one, plus the clone.
    EXPECT_EQ(chart.Tools().Count(), 3);
}

// In the third case row 2 is shown and row 0 is freed, so the same tool stays shown but its row
// drops to 1. In the last case the freed row lies after the shown one, whose row stays 0.
INSTANTIATE_TEST_SUITE_P(
    Tools, ToolsPageFreedElsewhere,
    testing::Values(FreedElsewhereCase{"TheShownOne", 1, 1, {"Marker", "Marker"}, 1},
                    FreedElsewhereCase{"TheLastShown", 2, 2, {"Marker", "Note"}, 1},
                    FreedElsewhereCase{"AnotherBeforeTheShown", 2, 0, {"Note", "Marker"}, 1},
                    FreedElsewhereCase{"AnotherAfterTheShown", 0, 2, {"Marker", "Note"}, 0}),
    CaseName::ByName());

// The chart freed while the page lists its tools leaves the page empty, with nothing to act on.
TEST(ToolsPageChartFreed, ThePageEmptiesAndKeepsWorking)
{
    (void)testToolsRegistered;
    // Held by pointer, so that it can be freed while the page is still alive; the shared fixture
    // cannot do that.
    auto chart = std::make_unique<TChart>(nullptr);
    TFormTeeTools page(nullptr);
    page.Tools = &chart->Tools();
    page.SetBounds(0, 0, 460, 280);
    for (int i = 0; i < 2; ++i)
        (new TTestSeriesTool(chart.get()))->SetParentChart(chart.get());
    page.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.Host()));
    page.LBTools()->SetItemIndex(1);
    page.LBToolsClick(page.LBTools());
    // Makes sure an editor is open before the chart goes, so that its disappearance below means
    // something.
    ASSERT_NE(page.ToolEditor(), nullptr);
    chart.reset();
    // The page has cleared its own pointer; keeping it would leave it pointing into the freed
    // chart.
    EXPECT_EQ(page.Tools, nullptr);
    EXPECT_EQ(page.LBTools()->Items().Count(), 0);
    EXPECT_EQ(page.SelectedTool(), nullptr);
    EXPECT_EQ(page.ToolEditor(), nullptr);
    EXPECT_FALSE(page.Control("BDelete")->Enabled());
    Shot(page, "tools-page-chart-freed");
    // The calls from here on must simply do nothing: there is no tool left, and no answer is
    // scripted for a question.
    page.RefreshTools();
    Click(page.Control("BDelete"));
    Click(page.CBActive());
}

#include "ToolsPageTest.moc"
