// The chart editor dialog: the "Chart" page with the series list and the chart's own
// pages, the series page, and the data, tools, export and print pages. Each page is its
// own form, made the first time its tab shows and kept until the dialog closes; every
// change a page makes goes straight to the chart.
#pragma once

#include "chart/editor/TeeEdit.h"
#include "chart/editor/TeeLisB.h"
#include "platform/HeldComponent.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/CheckLst.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class TFormTeeSeries;
class TFormTeeTools;
class TChartGrid;
class TChartGridNavigator;
class TPopupMenu;
class TMenuItem;

// It listens to its chart: a custom axis it is to open on, freed before its page shows, is
// let go (the page opens on the left axis), as a series freed is.
class TChartEditForm : public TForm, public ITeeEventListener {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TChartEditForm(TComponent *AOwner);
    ~TChartEditForm() override;

    TCustomChart *Chart() const { return chart_; }
    void SetChart(TCustomChart *Value);

    THeld<TChartSeries> EditSeries;
    int DefaultTab = -1;
    TChartEditorHiddenTabs HideTabs;
    TChartEditorOptions Options = TeeEdit::DefaultOptions;
    bool HighLightTabs = false;
    bool RememberPosition = false;
    bool RememberSize = false;
    // What the axis, titles and walls pages open on; the chart's left axis, title and
    // left wall when not set before the page is made.
    TChartAxis *EditAxis = nullptr;
    TChartTitle *EditTitle = nullptr;
    TChartWall *EditWall = nullptr;
    // The series page, nullptr until first needed.
    TFormTeeSeries *SeriesPage() const { return seriesPage_; }

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TPageControl *MainPage() const { return Control<TPageControl>("MainPage"); }
    TPageControl *SubPage() const { return Control<TPageControl>("SubPage"); }
    TTabSheet *Tab(const char *Name) const { return Control<TTabSheet>(Name); }
    TChartListBox *LBSeries() const { return Control<TChartListBox>("LBSeries"); }
    TCheckListBox *Groups() const { return Control<TCheckListBox>("Groups"); }
    TButton *BClose() const { return Control<TButton>("BClose"); }
    // The tab sheet of a tab value; nullptr for the values that name no sheet.
    TTabSheet *SheetOf(TeeEdit::TChartEditorTab Tab) const;
    // The page form a sub page holds, nullptr before it is made.
    TCustomForm *PageForm(TTabSheet *Sheet) const;

    // Shows the Help button when ceHelp is in Options.
    void ApplyHelpOption();
    void SubPageChange(TObject *Sender);
    void MainPageChange(TObject *Sender);
    void MainPageChanging(TObject *Sender, bool &AllowChange);
    void SubPageChanging(TObject *Sender, bool &AllowChange);
    void LBSeriesRefreshButtons(TObject *Sender);
    void LBSeriesEditSeries(TChartListBox *Sender, int Row);
    void LBSeriesOtherItemsChange(TObject *Sender);
    // Puts the series page on the "Series" tab and shows the series selected in the list.
    void ShowSeriesPage();

    Q_INVOKABLE void BCloseClick(TObject *Sender);
    Q_INVOKABLE void BMoveUPClick(TObject *Sender);
    Q_INVOKABLE void BMoveDownClick(TObject *Sender);
    Q_INVOKABLE void BAddSeriesClick(TObject *Sender);
    Q_INVOKABLE void BDeleteSeriesClick(TObject *Sender);
    Q_INVOKABLE void BRenameSeriesClick(TObject *Sender);
    Q_INVOKABLE void BCloneSeriesClick(TObject *Sender);
    Q_INVOKABLE void BChangeTypeSeriesClick(TObject *Sender);
    Q_INVOKABLE void BAddGroupClick(TObject *Sender);
    Q_INVOKABLE void BDeleteGroupClick(TObject *Sender);
    Q_INVOKABLE void BRenameGroupClick(TObject *Sender);
    Q_INVOKABLE void GroupsClick(TObject *Sender);
    void GroupsClickCheck();
    // A series dragged from the list onto a group: accepted over "(all)" and over a group
    // that does not hold it yet.
    bool GroupsAcceptDrop(TObject *Source, int X, int Y) const;
    void GroupsDragDrop(TObject *Source, int X, int Y);
    // Shows a tab of the series page by its sheet name ("TabGeneral", "TabMarks", ...).
    void ShowSeriesTab(const char *SheetName);

    // The "View" button's menu: series names instead of titles, and the series groups.
    TPopupMenu *PopupSeries() const { return popupSeries_; }
    TMenuItem *ViewSeriesNames1() const { return viewNames_; }
    TMenuItem *ViewSeriesGroups1() const { return viewGroups_; }
    void ViewSeriesNames1Click(TObject *Sender);
    void ViewSeriesGroups1Click(TObject *Sender);

    // Tree mode: the tree lists the pages, series, axes, titles, walls and tools, and the
    // page of the chosen node fills TreePanel in place of the page controls.
    TTreeView *Tree() const { return Control<TTreeView>("Tree"); }
    bool TreeMode() const { return Tree()->Visible(); }
    TPanel *TreePanel() const { return treePanel_; }
    TTreeNode *SeriesNode() const { return seriesNode_; }
    TTreeNode *ToolsNode() const { return toolsNode_; }
    // What a node stands for: a tab sheet, SubPage, a series, tool, axis, title or wall.
    static TObject *NodeObject(const TTreeNode *Node) { return Node ? static_cast<TObject *>(Node->Data) : nullptr; }
    int WidthBeforeTree = 0;
    void FillSeriesNodes();
    void TreeChange(TObject *Sender, TTreeNode *Node);
    void TeeEvent(TTeeEvent &Event) override;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    void FormShow();
    bool FormCloseQuery();
    bool SeriesPageAllowsChange() const;
    void ApplyHideTabs();
    void SelectDefaultTab();
    void SelectFirstSeries();
    void UpdateGroupControls();
    // The "View" button stands at the left edge of the series list.
    void PlaceViewButton();
    void FillGroups();
    TSeriesGroup *CurrentGroup() const;
    int GroupOffset() const;
    void RestorePlace();
    void SavePlace();
    void Highlight(TTabSheet *Sheet, bool On);
    void BuildTree();
    // Dragging the bar with the mouse makes the sized control wider or narrower, within
    // MinWidth and what MaxWidth answers at the time; Moved runs after each change.
    void BindSplitter(TControl *Bar, TControl *Sized, int MinWidth, std::function<int()> MaxWidth,
                      std::function<void()> Moved);
    // The bar between the tree and the pages drags the tree wider or narrower.
    void BindTreeSplitter();
    // The bar between the groups and the series list drags the groups wider or narrower.
    void BindGroupsSplitter();
    void LeaveTree();
    // Whether the object is still a page of the dialog or a part of the chart.
    bool StillOfTheChart(const TObject *Object) const;
    void SelectNodeOf(TObject *Object);
    void PutSubPagesBack();
    // The series page's sheet back in the main page control when the tree holds it.
    void PutTabSeriesBack();
    // Back where it was before the tree borrowed it; false when the tree does not hold it.
    bool GiveBack(TControl *Control);
    void TreeSelectSheet(TTabSheet *Sheet);
    void TreeSelectSeries(TChartSeries *Series);
    void TreeSelectChartPage();
    void TreeSelectTool(TTeeCustomTool *Tool);
    void TreeSelectAxis(TTreeNode *Node, TChartAxis *Axis);
    void TreeSelectTitle(TTreeNode *Node, TChartTitle *Title);
    void TreeSelectWall(TTreeNode *Node, TChartWall *Wall);
    void Borrow(TControl *Control);
    void AddToolNode(TTeeCustomTool *Tool);
    void DeleteToolNode(TTeeCustomTool *Tool);

    TCustomChart *chart_ = nullptr;
    TFormTeeSeries *seriesPage_ = nullptr;
    TFormTeeTools *toolsPage_ = nullptr;
    TPanel *treePanel_ = nullptr;
    TPopupMenu *popupSeries_ = nullptr;
    TMenuItem *viewNames_ = nullptr;
    TMenuItem *viewGroups_ = nullptr;
    TTreeNode *seriesNode_ = nullptr;
    TTreeNode *toolsNode_ = nullptr;
    // Set while the tree itself moves the page controls, so they do not select back.
    bool treeSelecting_ = false;
    // Where each control the tree borrowed lives outside it.
    struct THome {
        TWinControl *Parent;
        Controls::TAlign Align;
    };
    std::map<TControl *, THome> treeHomes_;
};

// The dialog's "Data" tab: the points of every series of the chart in a grid, a
// navigator under it and toggles for what the grid shows.
class TChartEditDataPage : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TChartEditDataPage(TComponent *AOwner);

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TChartGrid *ChartGrid1() const;
    TChartGridNavigator *ChartGridNavigator1() const;
    TPopupMenu *PopupData() const { return popup_; }
    TMenuItem *MenuItem(const std::string &Name) const;

    // Shows the chart's points; each time the tab becomes active.
    void Fill(TCustomChart *Chart, bool Focus);

    Q_INVOKABLE void SBGridTextClick(TObject *Sender);
    Q_INVOKABLE void SBGridColClick(TObject *Sender);
    Q_INVOKABLE void SBGrid3DClick(TObject *Sender);
    Q_INVOKABLE void SBGridXClick(TObject *Sender);
    Q_INVOKABLE void SBCopyDataClick(TObject *Sender);
    // Which popup items apply to the cell under the cursor.
    void PopupDataPopup(TObject *Sender);
    void TextFontClick(TObject *Sender);

private:
    TChartSeries *FirstSeries() const;
    TPopupMenu *popup_ = nullptr;
    std::vector<TMenuItem *> items_;
};

namespace TeeEditCha {

// How the dialog fills one tab of its "Chart" page: Create makes the page's form, owned
// by the dialog, for what the dialog edits (its chart, EditAxis, EditTitle, EditWall);
// Entered, when set, runs each time the tab becomes active, after the form exists.
struct TChartPageMaker {
    std::function<TCustomForm *(TChartEditForm &Editor)> Create;
    std::function<void(TChartEditForm &Editor, TCustomForm &Page)> Entered;
};
// Tabs from cetGeneral to cet3D; a later registration of the same tab replaces the earlier.
void RegisterChartPage(TeeEdit::TChartEditorTab Tab, TChartPageMaker Maker);
// nullptr when nothing is registered for the tab.
const TChartPageMaker *ChartPageMaker(TeeEdit::TChartEditorTab Tab);
// Registers the pages of the editor's own units and the dialog class; runs once.
void Register();
// The pages of the "Chart" tab the editor's own units provide (one line per page), each for
// a tab that has no page yet: a program's own page registered earlier is kept.
void RegisterOwnPages();

} // namespace TeeEditCha
