// Tree mode of the chart editor dialog. The page controls stay where they are, hidden;
// the tree borrows a sheet, the "Chart" page control or an inner panel of a page at a
// time and gives it back before it borrows the next one, so that leaving tree mode finds
// every control at home.
#include "chart/editor/TeeEditCha.h"
#include "platform/widgets/LayoutScale.h"

#include "chart/editor/TeeEdiAxis.h"
#include "chart/editor/TeeEdiSeri.h"
#include "chart/editor/TeeEdiTitl.h"
#include "chart/editor/TeeEdiWall.h"
#include "chart/editor/TeeEditTools.h"
#include "chart/engine/Chart.h"
#include "chart/engine/TeeConst.h"
#include "chart/engine/TeeProcs.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <memory>

namespace {

// The conversion to TObject comes first, so the untyped pointer kept in a node is the address of
// the TObject part, which may differ from the address of the derived object.
void *Obj(TObject *Object) { return Object; }

} // namespace

// Widens the form by the tree and the splitter, then fills the tree with nodes that carry the
// object they stand for. TreeChange later picks the page by that object's type, so a new kind of
// node also needs a branch there and a test in StillOfTheChart.
void TChartEditForm::BuildTree()
{
    TControl *splitter = Control("TreeSplitter");
    splitter->SetVisible(true);
    // Taken before the form grows, because LeaveTree goes back to this width. A form of 600 with a
    // tree of 150 and a bar of 4 becomes 754 and remembers 600.
    WidthBeforeTree = Width();
    SetWidth(Width() + Tree()->Width() + splitter->Width());
    Control("ButtonHelp")->SetLeft(16);
    MainPage()->SetVisible(false);
    if (!treePanel_) {
        treePanel_ = new TPanel(this);
        treePanel_->SetName("TreePanel");
        treePanel_->SetCaption("");
        treePanel_->SetBevelOuter(ExtCtrls::bvNone);
        treePanel_->SetParent(this);
        treePanel_->SetAlign(Controls::alClient);
    }
    // Keeps what the user adds or takes away in tree mode: the form of 754 pulled out to 854 gives
    // 854 - 150 - 4 = 700 to go back to.
    OnResize = [this](TObject *) {
        if (TreeMode())
            WidthBeforeTree = Width() - Tree()->Width() - Control("TreeSplitter")->Width();
    };

    TTreeNodes &nodes = Tree()->Items();
    nodes.BeginUpdate();
    nodes.Clear();
    // Clear has just destroyed the nodes of an earlier build, and FillSeriesNodes, AddToolNode and
    // DeleteToolNode would otherwise work on dead ones.
    seriesNode_ = toolsNode_ = nullptr;
    if (Tab("TabSeriesList")->Visible() || Tab("TabSeries")->Visible()) {
        seriesNode_ = nodes.AddObject(nullptr, Tab("TabSeriesList")->Caption(), Obj(Tab("TabSeriesList")));
        FillSeriesNodes();
        // Up to ten series are unfolded at once; from eleven on the node starts closed.
        if (chart_->SeriesCount() < 11)
            seriesNode_->Expand(false);
    }

    // Page 0 counts neither here nor in the loop below, so the chart node appears when at least
    // one later page has a visible tab.
    bool anySub = false;
    for (int i = 1; i < SubPage()->PageCount(); ++i)
        anySub = anySub || SubPage()->Pages(i)->TabVisible();
    if (anySub) {
        // This node stands for the page control itself rather than for a sheet.
        TTreeNode *chartNode = nodes.AddObject(nullptr, Tab("TabChart")->Caption(), Obj(SubPage()));
        for (int i = 1; i < SubPage()->PageCount(); ++i) {
            TTabSheet *sheet = SubPage()->Pages(i);
            if (!sheet->TabVisible())
                continue;
            TTreeNode *node = nodes.AddChildObject(chartNode, sheet->Caption(), Obj(sheet));
            if (sheet == Tab("TabAxis")) {
                TStringList names;
                TeeEdiAxis::AddAxisNames(chart_, names, true);
                // Names and axes go by the same list index, and TreeSelectAxis uses the node's
                // index as the row of the axis list. Leaving out or reordering a node here would
                // select the wrong row.
                for (int a = 0; a < names.Count(); ++a)
                    nodes.AddChildObject(node, names[a], Obj(TeeEdiAxis::AxisOfListIndex(chart_, a)));
            } else if (sheet == Tab("TabTitle")) {
                // The order counts: TreeSelectTitle passes the node's index to the CBTitles combo
                // box, so the title is 0, the subtitle 1, the sub foot 2 and the foot 3.
                nodes.AddChildObject(node, TeeConst::TeeMsg_Title, Obj(chart_->Title()));
                nodes.AddChildObject(node, TeeConst::TeeMsg_SubTitle, Obj(chart_->SubTitle()));
                nodes.AddChildObject(node, TeeConst::TeeMsg_SubFoot, Obj(chart_->SubFoot()));
                nodes.AddChildObject(node, TeeConst::TeeMsg_Foot, Obj(chart_->Foot()));
            } else if (sheet == Tab("TabWalls")) {
                TChartWalls &walls = chart_->Walls();
                // Walls are bound by pointer and not by index, so the order of these four is free.
                // The nodes point into the chart's own walls object.
                nodes.AddChildObject(node, "Left", Obj(&walls.Left));
                nodes.AddChildObject(node, "Right", Obj(&walls.Right));
                nodes.AddChildObject(node, "Bottom", Obj(&walls.Bottom));
                nodes.AddChildObject(node, "Back", Obj(&walls.Back));
            }
        }
        chartNode->Expand(false);
    }

    for (int i = 2; i < MainPage()->PageCount(); ++i) {
        TTabSheet *sheet = MainPage()->Pages(i);
        if (!sheet->TabVisible())
            continue;
        TTreeNode *node = nodes.AddObject(nullptr, sheet->Caption(), Obj(sheet));
        if (sheet == Tab("TabTools")) {
            // Set before the loop, as AddToolNode does nothing while toolsNode_ is null.
            toolsNode_ = node;
            TChartTools &tools = chart_->Tools();
            for (int t = 0; t < tools.Count(); ++t)
                AddToolNode(tools.ToolAt(t));
        }
    }
    nodes.EndUpdate();

    // On a first build no handler is set while nodes are added, so a selection the view makes by
    // itself goes unheard and SetSelected below may then change nothing. The empty panel shows
    // that case, and TreeChange is called by hand.
    Tree()->OnChange = [this](TObject *Sender, TTreeNode *Node) { TreeChange(Sender, Node); };
    TTreeNode *first = seriesNode_ ? seriesNode_ : nodes.GetFirstNode();
    Tree()->SetSelected(first);
    // The view may have made the first node current while it was filled.
    if (first && treePanel_->ControlCount() == 0)
        TreeChange(Tree(), first);
    if (Tree()->CanFocus())
        Tree()->SetFocus();
}

// Rebuilds the children from the series list box, not from the chart, so captions and order follow
// that list. The old children go first, which lets it run again after the list has changed.
void TChartEditForm::FillSeriesNodes()
{
    if (!seriesNode_)
        return;
    seriesNode_->DeleteChildren();
    TChartListBox &list = *LBSeries();
    // Series hidden from the editor get no node, so a node's index can differ from its list row:
    // with row 0 hidden, node 0 is row 1. TreeSelectSeries therefore looks the row up by object.
    for (int i = 0; i < list.Items().Count(); ++i)
        if (TChartSeries *s = list.SeriesAt(i); s && s->ShowInEditor)
            Tree()->Items().AddChildObject(seriesNode_, list.Items()[i], Obj(s));
}

// Puts the node at the end of the tools, whatever the tool's place in the chart. Outside tree
// mode, without a tools node or with a null tool it does nothing.
void TChartEditForm::AddToolNode(TTeeCustomTool *Tool)
{
    if (TreeMode() && toolsNode_ && Tool && Tool->ShowInEditor)
        Tree()->Items().AddChildObject(toolsNode_, Tool->DisplayName(), Obj(Tool));
}

void TChartEditForm::DeleteToolNode(TTeeCustomTool *Tool)
{
    if (!TreeMode() || !toolsNode_)
        return;
    // The tool is compared by address and not read. The loop has to stop after the deletion,
    // because the later items have moved up by one.
    for (int i = 0; i < toolsNode_->Count(); ++i)
        if (NodeObject(toolsNode_->Item(i)) == Tool) {
            toolsNode_->Item(i)->Delete();
            return;
        }
}

// Walks the whole tree in display order to the first node that carries the object. While
// TreeChange is at work treeSelecting_ blocks it, so a page that reports its own selection can't
// move the tree a second time.
void TChartEditForm::SelectNodeOf(TObject *Object)
{
    if (!TreeMode() || treeSelecting_ || !Object)
        return;
    for (TTreeNode *n = Tree()->Items().GetFirstNode(); n; n = n->GetNext())
        if (NodeObject(n) == Object) {
            if (Tree()->Selected() != n)
                Tree()->SetSelected(n);
            return;
        }
}

// Gives every borrowed control back to its home.
void TChartEditForm::PutSubPagesBack()
{
    if (!treePanel_)
        return;
    // Each pass must take a control off the panel or the loop would not end, so one without a
    // recorded home is simply left without a parent.
    while (treePanel_->ControlCount() > 0) {
        TControl *c = treePanel_->Controls(treePanel_->ControlCount() - 1);
        if (!GiveBack(c))
            c->SetParent(nullptr);
    }
}

// A sheet back in its page control shows only when it is that control's active page.
bool TChartEditForm::GiveBack(TControl *Control)
{
    const auto home = treeHomes_.find(Control);
    if (home == treeHomes_.end())
        return false;
    Control->SetParent(home->second.Parent);
    Control->SetAlign(home->second.Align);
    // Borrow made the sheet visible regardless of the active page; without this, two sheets of one
    // page control could show on top of each other.
    if (auto *sheet = dynamic_cast<TTabSheet *>(Control); sheet && sheet->PageControl())
        sheet->SetVisible(sheet->PageControl()->ActivePage() == sheet);
    // The entry has to go, since Borrow does not overwrite an existing one and would otherwise
    // keep an outdated home.
    treeHomes_.erase(home);
    return true;
}

// Has no effect when the page is not borrowed, because GiveBack then finds no home for it.
void TChartEditForm::PutTabSeriesBack() { GiveBack(Tab("TabSeries")); }

void TChartEditForm::Borrow(TControl *Control)
{
    if (!Control || !treePanel_)
        return;
    // Parent and alignment are noted before they change. emplace leaves an existing entry alone,
    // so borrowing a control twice does not record the tree panel as its home.
    treeHomes_.emplace(Control, THome{Control->Parent(), Control->Align()});
    Control->SetParent(treePanel_);
    Control->SetAlign(Controls::alClient);
    Control->SetVisible(true);
}

// Tells whether a node's object still belongs to the dialog or the chart by comparing addresses
// with what both hold now. Object is not dereferenced, as it may already be freed. A node whose
// kind is not searched here would show an empty panel.
bool TChartEditForm::StillOfTheChart(const TObject *Object) const
{
    if (!chart_)
        return false;
    if (Object == SubPage())
        return true;
    for (TPageControl *pages : {MainPage(), SubPage()})
        for (int i = 0; i < pages->PageCount(); ++i)
            if (Object == pages->Pages(i))
                return true;
    for (int i = 0; i < chart_->SeriesCount(); ++i)
        if (Object == chart_->SeriesAt(i))
            return true;
    for (int i = 0; i < chart_->Tools().Count(); ++i)
        if (Object == chart_->Tools().ToolAt(i))
            return true;
    for (int i = 0; i < chart_->Axes().Count(); ++i)
        if (Object == chart_->Axes().AxisAt(i))
            return true;
    // The casts give the braced list a single element type, which the loop needs.
    for (const TObject *title : {static_cast<TObject *>(chart_->Title()), static_cast<TObject *>(chart_->SubTitle()),
                                 static_cast<TObject *>(chart_->SubFoot()), static_cast<TObject *>(chart_->Foot())})
        if (Object == title)
            return true;
    TChartWalls &walls = chart_->Walls();
    for (const TObject *wall : {static_cast<TObject *>(&walls.Left), static_cast<TObject *>(&walls.Right),
                                static_cast<TObject *>(&walls.Bottom), static_cast<TObject *>(&walls.Back)})
        if (Object == wall)
            return true;
    return false;
}

// Shows the page for a node: gives back what is borrowed, checks that the object still exists,
// then leaves the rest to the TreeSelect method for its type. These methods borrow what they show.
void TChartEditForm::TreeChange(TObject *, TTreeNode *Node)
{
    // Done before the checks, so a node whose object is gone leaves the panel empty instead of
    // showing the previous page.
    PutSubPagesBack();
    TObject *object = NodeObject(Node);
    // What a node stands for may have been freed since the tree was filled (a series, tool
    // or custom axis freed by code or by another window): only what the chart still has is
    // reached.
    if (!object || !chart_ || !StillOfTheChart(object))
        return;
    // The earlier value is put back rather than false, so a nested call does not lift the guard of
    // the outer one. The guard object does this on early exits and exceptions too.
    const bool was = treeSelecting_;
    treeSelecting_ = true;
    TOnExit done([this, was] { treeSelecting_ = was; });
    if (object == SubPage())
        TreeSelectChartPage();
    else if (auto *sheet = dynamic_cast<TTabSheet *>(object))
        TreeSelectSheet(sheet);
    else if (auto *series = dynamic_cast<TChartSeries *>(object))
        TreeSelectSeries(series);
    else if (auto *tool = dynamic_cast<TTeeCustomTool *>(object))
        TreeSelectTool(tool);
    else if (auto *axis = dynamic_cast<TChartAxis *>(object))
        TreeSelectAxis(Node, axis);
    else if (auto *title = dynamic_cast<TChartTitle *>(object))
        TreeSelectTitle(Node, title);
    else if (auto *wall = dynamic_cast<TChartWall *>(object))
        TreeSelectWall(Node, wall);
}

void TChartEditForm::TreeSelectSheet(TTabSheet *Sheet)
{
    if (Sheet->PageControl() == MainPage()) {
        // Made active before it is borrowed, so GiveBack later finds it as the active page and
        // leaves it visible. The change handler is then called directly to bring the page up to
        // date.
        MainPage()->SetActivePage(Sheet);
        MainPageChange(MainPage());
    } else if (Sheet->PageControl() == SubPage()) {
        SubPage()->SetActivePage(Sheet);
        SubPageChange(SubPage());
    }
    Borrow(Sheet);
    // Comes after Borrow, when the list sits in the visible panel and no longer in the hidden main
    // page control.
    if (Sheet == Tab("TabSeriesList") && LBSeries()->CanFocus()) {
        LBSeries()->SetFocus();
        LBSeries()->Invalidate();
    }
}

void TChartEditForm::TreeSelectSeries(TChartSeries *Series)
{
    Tab("TabSeriesList")->SetTabVisible(true);
    // On a refusal nothing is borrowed, and the panel stays empty because TreeChange has already
    // cleared it.
    if (!SeriesPageAllowsChange())
        return;
    Borrow(Tab("TabSeries"));
    const int row = LBSeries()->Items().IndexOfObject(Series);
    if (row >= 0)
        LBSeries()->SelectRow(row);
    ShowSeriesPage();
    // Set once more after ShowSeriesPage, so the borrowed page ends up visible whatever that call
    // did to it.
    Tab("TabSeries")->SetVisible(true);
    if (seriesPage_)
        seriesPage_->PageSeriesChange(seriesPage_->PageSeries());
}

void TChartEditForm::TreeSelectChartPage()
{
    Borrow(SubPage());
    // The series list has a root node of its own, so its tab is taken out while the whole page
    // control shows. TreeSelectSeries turns it on again.
    Tab("TabSeriesList")->SetTabVisible(false);
    SubPageChange(this);
}

void TChartEditForm::TreeSelectTool(TTeeCustomTool *Tool)
{
    MainPage()->SetActivePage(Tab("TabTools"));
    if (!toolsPage_)
        MainPageChange(MainPage());
    // MainPageChange may not have produced the page, so the pointer is tested a second time.
    if (!toolsPage_)
        return;
    // An empty list means the page has not been filled yet; the row can be looked up only after
    // FormShow has listed the tools.
    if (toolsPage_->LBTools()->Items().Count() == 0)
        toolsPage_->FormShow();
    const int row = toolsPage_->LBTools()->Items().IndexOfObject(Tool);
    if (row >= 0)
        toolsPage_->LBTools()->SetItemIndex(row);
    // The click builds the tool's editor inside PanelToolEditor. Borrowing just that panel leaves
    // the list behind, whose part the tree plays.
    toolsPage_->LBToolsClick(toolsPage_->LBTools());
    Borrow(toolsPage_->Control("PanelToolEditor"));
}

void TChartEditForm::TreeSelectAxis(TTreeNode *Node, TChartAxis *Axis)
{
    EditAxis = Axis;
    SubPage()->SetActivePage(Tab("TabAxis"));
    SubPageChange(this);
    auto *page = dynamic_cast<TFormTeeAxis *>(PageForm(Tab("TabAxis")));
    if (!page)
        return;
    auto *list = page->Control<TListBox>("LBAxes");
    // The rows must exist before SetItemIndex can choose one.
    if (list->Items().Count() == 0)
        page->FormShow(page);
    page->TheAxis = Axis;
    // BuildTree added the nodes in the order of the axis names, so the third axis node has index 2
    // and selects row 2.
    list->SetItemIndex(Node->Index());
    page->PageAxisChange(page);
    Borrow(page->Control("PageAxis"));
}

void TChartEditForm::TreeSelectTitle(TTreeNode *Node, TChartTitle *Title)
{
    EditTitle = Title;
    SubPage()->SetActivePage(Tab("TabTitle"));
    SubPageChange(this);
    auto *page = dynamic_cast<TFormTeeTitle *>(PageForm(Tab("TabTitle")));
    if (!page)
        return;
    page->TheTitle = Title;
    // The index matches because the title nodes were added in the order of this box: the sub foot
    // node gives 2.
    page->Control<TComboBox>("CBTitles")->SetItemIndex(Node->Index());
    page->CBTitlesChange(page);
    Borrow(page->Control("PageControlTitle"));
}

void TChartEditForm::TreeSelectWall(TTreeNode *Node, TChartWall *Wall)
{
    EditWall = Wall;
    SubPage()->SetActivePage(Tab("TabWalls"));
    SubPageChange(this);
    // Wall nodes are children of the walls sheet's node, so the parent's object is the sheet to
    // show. Should the cast give null, Borrow does nothing.
    Borrow(dynamic_cast<TTabSheet *>(NodeObject(Node->Parent())));
    if (auto *page = dynamic_cast<TFormTeeWall *>(PageForm(Tab("TabWalls"))))
        page->BindWall(Wall);
}

// Makes Bar a handle that changes the width of Sized. The three mouse handlers outlive this call,
// so they share the grab position through a shared pointer.
void TChartEditForm::BindSplitter(TControl *Bar, TControl *Sized, int MinWidth, std::function<int()> MaxWidth,
                                  std::function<void()> Moved)
{
    // Where the mouse took hold of the bar, -1 while it is not dragged.
    auto grab = std::make_shared<int>(-1);
    Bar->SetCursor(crHSplit);
    Bar->OnMouseDown = [grab](TObject *, TMouseButton Button, TShiftState, int X, int) {
        if (Button == Controls::mbLeft)
            *grab = X;
    };
    Bar->OnMouseMove = [grab, Sized, MinWidth, MaxWidth, Moved](TObject *, TShiftState, int X, int) {
        if (*grab < 0)
            return;
        // X is relative to the bar, which moves along with Sized, so each move adds just the
        // distance from the grab point: held at 3 and now at 13, a width of 150 becomes 160.
        // std::clamp needs an upper limit not below the lower one: a client width of 140 with a
        // bar of 4 leaves 16 for the tree, which is raised to 30.
        const int w = std::clamp(Sized->Width() + X - *grab, MinWidth, std::max(MinWidth, MaxWidth()));
        if (w == Sized->Width())
            return;
        Sized->SetWidth(w);
        if (Moved)
            Moved();
    };
    Bar->OnMouseUp = [grab](TObject *, TMouseButton, TShiftState, int, int) { *grab = -1; };
}

void TChartEditForm::BindTreeSplitter()
{
    // The pages keep room for their controls; the tree keeps room for its nodes.
    constexpr int MinTree = 30, MinPages = 120;
    // The limit is a function, so it follows the form's present size during a drag. Dragging
    // leaves the form's width alone and so changes the width to go back to: 754 with the tree
    // pulled from 150 to 200 gives 550.
    BindSplitter(
        Control("TreeSplitter"), Tree(), MinTree,
        [this] { return ClientWidth() - Control("TreeSplitter")->Width() - MinPages; },
        [this] { WidthBeforeTree = Width() - Tree()->Width() - Control("TreeSplitter")->Width(); });
}

void TChartEditForm::LeaveTree()
{
    // Runs before the mode is tested, so borrowed controls go home even if tree mode is already
    // off.
    PutSubPagesBack();
    if (!TreeMode() || !treePanel_)
        return;
    // Must be gone before SetWidth, or the handler could take the tree's width off a second time:
    // 600 - 150 - 4 = 446 instead of 600.
    OnResize = nullptr;
    TeeProcs::WriteEditorInteger("TreeWidth", LayoutScale::SizeBeforeFit(*this, Tree()->Width()));
    SetWidth(WidthBeforeTree);
}
