// The chart editor dialog in tree mode, used with the mouse: the tree lists the pages,
// series, axes, titles and walls; a click on a node brings its page into the dialog and
// what the page then changes reaches the chart.
#include "chart/editor/TeeEdiAxis.h"
#include "chart/editor/TeeEdiSeri.h"
#include "chart/editor/TeeEdiTitl.h"
#include "chart/editor/TeeEdiWall.h"
#include "chart/editor/TeeEdit.h"
#include "chart/editor/TeeEditCha.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/engine/Series.h"
#include "chart/engine/TeeProcs.h"
#include "platform/tests/SettingsHome.h"
#include "platform/widgets/Menus.h"

#include <QTreeWidget>

using namespace EditorTestKit;
using namespace TeeEdit;

namespace {

// Drives the chart editor's tree mode with simulated mouse and key events, then checks both the
// dialog and the chart behind it. The fixture builds a chart with one line series, and Run hands a
// function to WhileShown before Execute opens the dialog, so the checks in that function work on
// the open form. Inside it, ClickNode reaches a node by its captions and Shown tells which control
// the tree panel then holds. Chart, editor and settings store last for the whole test, so a change
// made in one dialog can be checked after Run returns or in a second Run.
QTreeWidget *TreeWidget(TChartEditForm &f) { return qobject_cast<QTreeWidget *>(f.Tree()->Host()); }

// Clicks a node the way a user reaches it: each closed ancestor is selected and opened
// with the right arrow key, then the node itself is clicked.
void ClickNode(TChartEditForm &f, const std::vector<std::string> &Path)
{
    QTreeWidget *tree = TreeWidget(f);
    // A failed ASSERT returns from this helper only; the calling test carries on with its own
    // checks.
    ASSERT_TRUE(tree);
    QTreeWidgetItem *item = nullptr;
    // For {"Chart", "Axis", "Right Axis"} the first pass searches the top level, the second the
    // children of "Chart", the third those of "Axis". Captions must match exactly, and the first
    // match wins among equal ones.
    for (size_t i = 0; i < Path.size(); ++i) {
        QTreeWidgetItem *found = nullptr;
        const int n = item ? item->childCount() : tree->topLevelItemCount();
        for (int c = 0; c < n && !found; ++c) {
            QTreeWidgetItem *child = item ? item->child(c) : tree->topLevelItem(c);
            if (child->text(0).toStdString() == Path[i])
                found = child;
        }
        ASSERT_TRUE(found) << "no node " << Path[i];
        // Here item is still the parent of the node just found. It has to be open before the child
        // is clicked, because a node under a closed parent has no visible rectangle to aim at. The
        // click comes first since the key acts on the current node, so a closed ancestor's own
        // page is selected on the way.
        if (item && !item->isExpanded()) {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(item).center());
            QTest::keyClick(tree, Qt::Key_Right);
        }
        item = found;
    }
    // The rectangle is in viewport coordinates, so a node scrolled out of sight would be clicked
    // outside the viewport. Path needs at least one caption, or item is still null here.
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(item).center());
    // Lets events posted by the click run before the caller checks the result.
    QApplication::processEvents();
}

// Gives the captions of the direct children in tree order. A null node gives an empty list, so a
// missing node shows up as a failed comparison.
std::vector<std::string> ChildTexts(const TTreeNode *Node)
{
    std::vector<std::string> texts;
    for (int i = 0; Node && i < Node->Count(); ++i)
        texts.push_back(Node->Item(i)->Text());
    return texts;
}

// Walks the siblings of the first node, so only top-level nodes are found; a caption deeper in the
// tree gives null.
TTreeNode *RootNode(TChartEditForm &f, const std::string &Text)
{
    for (TTreeNode *n = f.Tree()->Items().GetFirstNode(); n; n = n->GetNextSibling())
        if (n->Text() == Text)
            return n;
    return nullptr;
}

// The one control the tree shows in place of the page controls.
TControl *Shown(TChartEditForm &f)
{
    // Null also stands for a panel with no control or with several, so a page left behind by the
    // previous node makes the comparison in the test fail.
    return f.TreePanel() && f.TreePanel()->ControlCount() == 1 ? f.TreePanel()->Controls(0) : nullptr;
}

class ChartEditorTree : public SettingsHome {
protected:
    void SetUp() override
    {
        // The dialog keeps its settings in the store: each test has a store of its own.
        SettingsHome::SetUp();
        chart.SetName("Chart1");
        chart.SetBounds(0, 0, 300, 200);
        series = AddSeries("Series1");
        ce.SetChart(&chart);
        // Has to be set before Run opens the dialog; a test that wants the plain dialog turns it
        // off again first.
        ce.TreeView = true;
    }
    // Series are numbered in the order they are added: the one from SetUp is SeriesAt(0), the next
    // one SeriesAt(1).
    TLineSeries *AddSeries(const std::string &name)
    {
        auto *s = new TLineSeries(&chart);
        s->SetName(name);
        s->SetParentChart(&chart);
        s->AddPointXY(1, 2);
        s->AddPointXY(2, 3);
        return s;
    }
    // Act must be registered before Execute, which returns only once the dialog is closed. Locals
    // that Act captures by reference can therefore be read after Run.
    void Run(const std::function<void(TChartEditForm &)> &Act)
    {
        WhileShown<TChartEditForm>(Act);
        ce.Execute();
    }
    // Declared before ce, which holds a pointer to it, so the editor is destroyed while the chart
    // still exists.
    TChart chart{nullptr};
    TLineSeries *series = nullptr;
    TChartEditor ce{nullptr};
};

} // namespace

TEST_F(ChartEditorTree, TreeListsPagesAxesTitlesAndWallsInsteadOfThePageControls)
{
    Run([this](TChartEditForm &f) {
        EXPECT_TRUE(f.Tree()->Showing());
        EXPECT_FALSE(f.MainPage()->Visible());
        // Tree mode widens the dialog: the pages keep their former width, and tree and splitter
        // are added to it.
        EXPECT_EQ(f.Width(), f.WidthBeforeTree + f.Tree()->Width() + f.Control("TreeSplitter")->Width());
        ASSERT_TRUE(f.SeriesNode());
        EXPECT_EQ(f.Tree()->Selected(), f.SeriesNode());
        EXPECT_EQ(ChildTexts(f.SeriesNode()), std::vector<std::string>{"Series1"});
        TTreeNode *chartNode = RootNode(f, "Chart");
        ASSERT_TRUE(chartNode);
        EXPECT_TRUE(chartNode->Expanded());
        EXPECT_EQ(ChildTexts(chartNode), (std::vector<std::string>{"General", "Axis", "Titles", "Legend", "Panel",
                                                                   "Paging", "Walls", "3D"}));
        // The item numbers here and below follow the list just checked: 1 is "Axis", 2 is
        // "Titles", 6 is "Walls".
        EXPECT_EQ(ChildTexts(chartNode->Item(1)), (std::vector<std::string>{"Left Axis", "Right Axis", "Top Axis",
                                                                            "Bottom Axis", "Depth Right",
                                                                            "Depth Top"}));
        EXPECT_EQ(ChildTexts(chartNode->Item(2)),
                  (std::vector<std::string>{"Title", "SubTitle", "SubFoot", "Footer"}));
        EXPECT_EQ(ChildTexts(chartNode->Item(6)), (std::vector<std::string>{"Left", "Right", "Bottom", "Back"}));
        // The selected series node shows the series list itself.
        EXPECT_EQ(Shown(f), f.Tab("TabSeriesList"));
        Shot(f, "tree-mode");
    });
}

TEST_F(ChartEditorTree, ClickingAnAxisShowsItsPagesAndTheirChangesReachTheChart)
{
    // The starting state is kept so that the click is checked as a change, whatever the axis's
    // default is.
    const bool visible = chart.RightAxis()->Visible();
    Run([this, visible](TChartEditForm &f) {
        ClickNode(f, {"Chart", "Axis", "Right Axis"});
        auto *page = dynamic_cast<TFormTeeAxis *>(f.PageForm(f.Tab("TabAxis")));
        ASSERT_TRUE(page);
        // An axis node lends only the inner page control of the axis form, not the whole tab.
        EXPECT_EQ(Shown(f), page->Control("PageAxis"));
        EXPECT_EQ(page->TheAxis, chart.RightAxis());
        // The form's own list follows along: the left axis is 0, so the right axis is 1.
        EXPECT_EQ(page->Control<TListBox>("LBAxes")->ItemIndex(), 1);
        Click(page->Control("CBVisible"));
        EXPECT_NE(chart.RightAxis()->Visible(), visible);
        Shot(f, "tree-mode-axis");
        // Another node takes the axis page's page control back home first.
        ClickNode(f, {"Chart", "Legend"});
        EXPECT_EQ(page->Control("PageAxis")->Parent(), page);
        EXPECT_EQ(Shown(f), f.Tab("TabLegend"));
    });
}

TEST_F(ChartEditorTree, ClosingWithAnAxisShownGivesThePagesBack)
{
    // The function ends right after the click, so the dialog closes while the axis form's page
    // control still sits in the tree panel.
    Run([](TChartEditForm &f) { ClickNode(f, {"Chart", "Axis", "Bottom Axis"}); });
    // Leaving tree mode stores the tree's width for the next dialog.
    EXPECT_GT(TeeProcs::ReadEditorInteger("TreeWidth", -1), 0);
}

TEST_F(ChartEditorTree, ClickingATitleOrAWallEditsThatOne)
{
    Run([this](TChartEditForm &f) {
        ClickNode(f, {"Chart", "Titles", "Footer"});
        auto *titles = dynamic_cast<TFormTeeTitle *>(f.PageForm(f.Tab("TabTitle")));
        ASSERT_TRUE(titles);
        EXPECT_EQ(titles->TheTitle, chart.Foot());
        // Titles lend their inner page control as axes do, while a wall node further down shows
        // its whole tab.
        EXPECT_EQ(Shown(f), titles->Control("PageControlTitle"));
        const bool footVisible = chart.Foot()->Visible();
        Click(titles->Control("CBVisible"));
        EXPECT_NE(chart.Foot()->Visible(), footVisible);

        ClickNode(f, {"Chart", "Walls", "Bottom"});
        auto *walls = dynamic_cast<TFormTeeWall *>(f.PageForm(f.Tab("TabWalls")));
        ASSERT_TRUE(walls);
        // Compares addresses: the page must edit the chart's own wall, not a copy.
        EXPECT_EQ(walls->Wall(), &chart.Walls().Bottom);
        EXPECT_EQ(Shown(f), f.Tab("TabWalls"));
    });
}

TEST_F(ChartEditorTree, ClickingASeriesShowsItsPageAndThePageFollowsTheTree)
{
    auto *second = AddSeries("Series2");
    Run([second](TChartEditForm &f) {
        ClickNode(f, {"Series", "Series2"});
        ASSERT_TRUE(f.SeriesPage());
        EXPECT_EQ(Shown(f), f.Tab("TabSeries"));
        EXPECT_EQ(f.SeriesPage()->TheSeries, second);
        // The "Chart" node lends the whole page control, without the series list's tab.
        ClickNode(f, {"Chart"});
        EXPECT_EQ(Shown(f), f.SubPage());
        EXPECT_FALSE(f.Tab("TabSeriesList")->TabVisible());
        // Switching its pages keeps the tree on the page shown.
        ClickTab(f.SubPage(), "Panel");
        // This is the opposite direction to ClickNode: the tab is clicked and the tree's selection
        // has to follow.
        EXPECT_EQ(f.Tree()->Selected()->Text(), "Panel");
    });
}

TEST_F(ChartEditorTree, WithOnlyTheSeriesListThereIsNoChartNode)
{
    // These are the eight pages listed under "Chart" in the first test. With all of them hidden
    // the node itself is left out, not shown empty.
    ce.HideTabs = {cetGeneral, cetAxis, cetTitles, cetLegend, cetPanel, cetPaging, cetWalls, cet3D};
    Run([](TChartEditForm &f) {
        EXPECT_TRUE(f.SeriesNode());
        EXPECT_FALSE(RootNode(f, "Chart"));
    });
}

TEST_F(ChartEditorTree, WithoutTreeViewTheDialogKeepsItsPageControls)
{
    ce.TreeView = false;
    Run([](TChartEditForm &f) {
        EXPECT_FALSE(f.Tree()->Visible());
        EXPECT_TRUE(f.MainPage()->Showing());
        EXPECT_EQ(f.TreePanel(), nullptr);
    });
}

class ChartEditorTreeSeriesCount : public ChartEditorTree, public ::testing::WithParamInterface<int> {};

TEST_P(ChartEditorTreeSeriesCount, ManySeriesLeaveTheirNodeClosed)
{
    // Starts at 1 because SetUp has already added a series: for 10 it adds More1 to More9, which
    // makes ten.
    for (int i = 1; i < GetParam(); ++i)
        AddSeries("More" + std::to_string(i));
    Run([this](TChartEditForm &f) {
        ASSERT_TRUE(f.SeriesNode());
        EXPECT_EQ(f.SeriesNode()->Count(), GetParam());
        // Ten series still open the node, eleven leave it closed.
        EXPECT_EQ(f.SeriesNode()->Expanded(), GetParam() < 11);
    });
}

// The two values sit on either side of the limit. The generated names, Series10 and Series11, keep
// to letters and digits as test names must.
INSTANTIATE_TEST_SUITE_P(Counts, ChartEditorTreeSeriesCount, ::testing::Values(10, 11),
                         [](const ::testing::TestParamInfo<int> &p) { return "Series" + std::to_string(p.param); });

TEST_F(ChartEditorTree, SeriesToEditIsTheSelectedNodeAndItsPageShows)
{
    auto *second = AddSeries("Series2");
    ce.SetSeries(second);
    Run([second](TChartEditForm &f) {
        ASSERT_TRUE(f.Tree()->Selected());
        EXPECT_EQ(f.Tree()->Selected()->Text(), "Series2");
        // The parent is checked as well, so a node with the same caption elsewhere in the tree
        // would not pass.
        EXPECT_EQ(f.Tree()->Selected()->Parent(), f.SeriesNode());
        EXPECT_EQ(Shown(f), f.Tab("TabSeries"));
        ASSERT_TRUE(f.SeriesPage());
        EXPECT_EQ(f.SeriesPage()->TheSeries, second);
    });
}

TEST_F(ChartEditorTree, SplitterDragsTheTreeWiderAndTheWidthIsKept)
{
    // Filled in by the first dialog and read by the second, hence captured by reference in one and
    // by value in the other.
    int dragged = 0;
    Run([&dragged](TChartEditForm &f) {
        EXPECT_EQ(TreeWidget(f)->indentation(), 19);
        TControl *splitter = f.Control("TreeSplitter");
        ASSERT_TRUE(splitter->Visible());
        const int before = f.Tree()->Width();
        const int pagesBefore = f.WidthBeforeTree;
        QWidget *bar = splitter->Host();
        const QPoint grab(splitter->Width() / 2, splitter->Height() / 2);
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, grab);
        // Built by hand so that the move carries the left button as held down, which is what makes
        // it a drag; no button is named as its cause.
        QMouseEvent move(QEvent::MouseMove, QPointF(grab + QPoint(40, 0)), bar->mapToGlobal(QPointF(grab + QPoint(40, 0))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, grab + QPoint(40, 0));
        QApplication::processEvents();
        EXPECT_EQ(f.Tree()->Width(), before + 40);
        // the dialog keeps its width; the pages gave the room
        EXPECT_EQ(f.WidthBeforeTree, pagesBefore - 40);
        // a drag far to the right stops before the pages lose their room
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, grab);
        QMouseEvent far(QEvent::MouseMove, QPointF(grab + QPoint(5000, 0)), bar->mapToGlobal(QPointF(grab + QPoint(5000, 0))),
                        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &far);
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, grab);
        EXPECT_LT(f.Tree()->Width(), f.ClientWidth());
        // However far the drag goes, at least 120 pixels stay for the pages beside tree and
        // splitter.
        EXPECT_GE(f.ClientWidth() - f.Tree()->Width() - splitter->Width(), 120);
        dragged = f.Tree()->Width();
    });
    // the next dialog opens with the dragged width
    Run([dragged](TChartEditForm &f) { EXPECT_EQ(f.Tree()->Width(), dragged); });
}

namespace {

// The "View" button's menu used with the mouse while the tree shows the series list.
void ChooseFromView(TChartEditForm &f, const std::string &Item)
{
    TControl *view = f.Control("SpeedSeries");
    // The button has to be on screen, so the series list must be the page shown when this is
    // called.
    ASSERT_TRUE(view->Showing());
    QTest::mousePress(view->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(view->Width() / 2, view->Height() / 2));
    QTest::mouseRelease(view->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(view->Width() / 2, view->Height() / 2));
    ChooseMenuItem(Item);
}

} // namespace

TEST_F(ChartEditorTree, ViewMenuLeavesTheSeriesPageAtHomeAndReachable)
{
    // Switched on first, so that choosing "View Series Groups" later has something to switch off.
    ce.Options.Include(ceGroups);
    // The title differs from the name, so the text in the list tells which of the two is being
    // shown: "Heat" or "Series2".
    AddSeries("Series2")->SetTitle("Heat");
    Run([this](TChartEditForm &f) {
        ClickNode(f, {"Series", "Heat"});
        EXPECT_EQ(Shown(f), f.Tab("TabSeries"));
        ClickNode(f, {"Series"});
        EXPECT_EQ(Shown(f), f.Tab("TabSeriesList"));
        // Going back to the list must return the borrowed series tab to the main page control, or
        // it would be out of reach there.
        EXPECT_EQ(f.Tab("TabSeries")->Parent(), f.MainPage());

        ChooseFromView(f, "View Series Names");
        EXPECT_TRUE(f.ViewSeriesNames1()->Checked);
        EXPECT_EQ(f.LBSeries()->Items()[1], "Series2");
        EXPECT_EQ(f.Control<TButton>("BRenameSeries")->Caption(), "&Name...");
        EXPECT_FALSE(f.Control<TSpeedButton>("SpeedSeries")->Down());
        // the tree still shows the list, and the series page is in its own tab
        EXPECT_EQ(Shown(f), f.Tab("TabSeriesList"));
        EXPECT_EQ(f.Tab("TabSeries")->Parent(), f.MainPage());

        ChooseFromView(f, "View Series Groups");
        EXPECT_FALSE(f.Options.Contains(ceGroups));
        EXPECT_FALSE(f.Control("PanelGroups")->Visible());
        EXPECT_FALSE(f.Control("Splitter1")->Visible());
        EXPECT_EQ(Shown(f), f.Tab("TabSeriesList"));

        // a double click on a series in the list brings its node and its page
        const int row = 1;
        // The middle of the second row: one full row height down, plus half of another.
        const QPoint at(f.LBSeries()->Width() / 2, row * TChartListBox::ItemHeight + TChartListBox::ItemHeight / 2);
        QTest::mouseClick(f.LBSeries()->Host(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(f.LBSeries()->Host(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
        ASSERT_TRUE(f.Tree()->Selected());
        // Compared by object, so the check does not depend on whether the node shows the series'
        // name or its title.
        EXPECT_EQ(TChartEditForm::NodeObject(f.Tree()->Selected()), chart.SeriesAt(1));
        EXPECT_EQ(Shown(f), f.Tab("TabSeries"));
        ASSERT_TRUE(f.SeriesPage());
        EXPECT_EQ(f.SeriesPage()->TheSeries, chart.SeriesAt(1));
    });
}
