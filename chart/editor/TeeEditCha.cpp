/*
 * Runs the chart editor dialog: its tabs, its series list and groups, and the pages embedded in
 * it. Setting the chart fills the series list and restores the saved place; showing the form then
 * hides unwanted tabs, builds the tree and picks the starting page or series. Chart pages come
 * from makers registered per tab, are created on the first visit and can refresh themselves on
 * each visit. The series list's buttons end in one routine that recomputes what is enabled, and
 * group actions refill the group list, whose selection filters the series list. The series page
 * can veto leaving it, which also blocks closing.
 */
#include "chart/editor/TeeEditCha.h"
#include "platform/widgets/LayoutScale.h"

#include "platform/widgets/Menus.h"

#include "chart/editor/TeeEdiSeri.h"
#include "chart/editor/TeeEditTools.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeeConst.h"
#include "chart/engine/TeeProcs.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <climits>
#include <map>

using namespace TeeEdit;

namespace {

// A function-local map exists from its first use, so a page may register during static
// initialisation in another source file, whatever order the files are initialised in.
std::map<int, TeeEditCha::TChartPageMaker> &Makers()
{
    static std::map<int, TeeEditCha::TChartPageMaker> makers;
    return makers;
}

// The sub pages of the "Chart" page in page-index order.
constexpr const char *SubSheets[] = {"TabSeriesList", "TabGeneral", "TabAxis",    "TabTitle", "TabLegend",
                                     "TabPanel",      "TabPaging",  "TabWalls",   "Tab3D"};
// Nine entries, matching cetMain (0) to cet3D (8), so an ordinal below this count names a sub page
// and can index SubSheets directly.
constexpr int SubSheetCount = int(std::size(SubSheets));

// The size the dialog is designed at, before scaling to the screen.
constexpr int DesignWidth = 414, DesignHeight = 347;
// Marks a setting that was not saved. Zero would not do, since 0 is a valid saved position.
constexpr int Missing = INT_MIN;

} // namespace

// A second registration for the same tab replaces the first.
void TeeEditCha::RegisterChartPage(TChartEditorTab Tab, TChartPageMaker Maker) { Makers()[int(Tab)] = std::move(Maker); }

// Returns null both for a tab without a maker and for a maker with an empty Create, so callers
// need one test. The pointer leads into the map, whose elements stay in place when others are
// added.
const TeeEditCha::TChartPageMaker *TeeEditCha::ChartPageMaker(TChartEditorTab Tab)
{
    const auto it = Makers().find(int(Tab));
    return it == Makers().end() || !it->second.Create ? nullptr : &it->second;
}

TChartEditForm::TChartEditForm(TComponent *AOwner) : TForm(AOwner)
{
    // The classes must be registered before the resource is read, because the reader creates the
    // controls by class name.
    TeeEditCha::Register();
    Classes::ReadComponentResource(this, "TeeEditCha.vfm");
    if (!MainPage())
        return; // the reader's scratch copy
    const int ppi = Screen().PixelsPerInch();
    // Scales the design size from 96 to the screen's density: at 144 the width is 414 * 144 / 96 =
    // 621. The height also takes the difference between the system's caption button height and 18,
    // so a caption button of 18 adds nothing.
    SetBounds(Left(), Top(), DesignWidth * ppi / 96,
              DesignHeight * ppi / 96 + Forms::GetSystemMetrics(Forms::TSystemMetric::SM_CYSIZE) - 18);
    SetCaption("");
    MainPage()->SetActivePage(Tab("TabChart"));
    SubPage()->SetActivePage(Tab("TabSeriesList"));
    TeePenDlg::LoadArrowBitmaps(Control<TSpeedButton>("BMoveUP")->Glyph(), Control<TSpeedButton>("BMoveDown")->Glyph());
    RememberPosition = TeeProcs::ReadEditorBool("RememberPosition", true);
    RememberSize = TeeProcs::ReadEditorBool("RememberSize", true);
    // The saved setting can add ceGroups but does not remove it from Options.
    if (TeeProcs::ReadEditorBool("SeriesGroups", false))
        Options.Include(ceGroups);
    Tree()->SetVisible(TeeProcs::ReadEditorBool("TreeMode", true));
    // The present width serves as the fallback, so without a saved value the tree keeps the width
    // from the resource.
    Tree()->SetWidth(TeeProcs::ReadEditorInteger("TreeWidth", Tree()->Width()));
    BindTreeSplitter();
    BindGroupsSplitter();
    popupSeries_ = new TPopupMenu(this);
    viewNames_ = new TMenuItem(this);
    viewNames_->Caption = "View Series &Names";
    viewNames_->OnClick = [this](TObject *Sender) { ViewSeriesNames1Click(Sender); };
    viewGroups_ = new TMenuItem(this);
    viewGroups_->Caption = "View Series &Groups";
    viewGroups_->OnClick = [this](TObject *Sender) { ViewSeriesGroups1Click(Sender); };
    popupSeries_->Items()->Add(viewNames_);
    popupSeries_->Items()->Add(viewGroups_);
    Control("SpeedSeries")->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int, int) {
        TControl *view = Control("SpeedSeries");
        const TPoint at = view->ClientToScreen(TPoint{0, view->Height()});
        popupSeries_->Popup(at.X, at.Y);
    };

    // The starting pages are chosen above, before these handlers are assigned. Pages that need a
    // chart are therefore built later, from FormShow or by the user's clicks.
    MainPage()->OnChange = [this](TObject *Sender) { MainPageChange(Sender); };
    MainPage()->OnChanging = [this](TObject *Sender, bool &Allow) { MainPageChanging(Sender, Allow); };
    SubPage()->OnChange = [this](TObject *Sender) { SubPageChange(Sender); };
    SubPage()->OnChanging = [this](TObject *Sender, bool &Allow) { SubPageChanging(Sender, Allow); };
    LBSeries()->OnRefresh = [this](TObject *Sender) { LBSeriesRefreshButtons(Sender); };
    LBSeries()->OnClick = [this](TObject *Sender) { LBSeriesRefreshButtons(Sender); };
    LBSeries()->OnDblClickSeries = [this](TChartListBox *Sender, int Row) { LBSeriesEditSeries(Sender, Row); };
    // A group's check box reflects whether its series are active, so toggling one series can
    // change several boxes.
    LBSeries()->OnChangeActive = [this](TChartListBox *, TChartSeries *) {
        if (Control("PanelGroups")->Visible())
            FillGroups();
    };
    LBSeries()->OnOtherItemsChange = [this](TObject *Sender) { LBSeriesOtherItemsChange(Sender); };
    LBSeries()->OnRemovedSeries = [this](TChartListBox *, TChartSeries *) {
        if (TreeMode())
            FillSeriesNodes();
    };
    Groups()->OnClickCheck = [this](TObject *) { GroupsClickCheck(); };
    Groups()->OnDragOver = [this](TObject *, TObject *Source, int X, int Y, TDragState, bool &Accept) {
        Accept = GroupsAcceptDrop(Source, X, Y);
    };
    Groups()->OnDragDrop = [this](TObject *, TObject *Source, int X, int Y) { GroupsDragDrop(Source, X, Y); };
    OnShow = [this](TObject *) { FormShow(); };
    OnCloseQuery = [this](TObject *, bool &CanClose) { CanClose = FormCloseQuery(); };
}

TChartEditForm::~TChartEditForm()
{
    // SavePlace has to run while chart_ is still set, as it stores no position or size without a
    // chart. SetChart(nullptr) therefore comes last. A form without a MainPage has no controls to
    // save from.
    if (MainPage()) {
        LeaveTree();
        SavePlace();
    }
    SetChart(nullptr);
}

void TChartEditForm::Notification(TComponent *AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == chart_) {
        chart_ = nullptr;
        // The edited axis belongs to the chart, so the pointer would dangle once the chart is
        // gone.
        EditAxis = nullptr;
    }
}

void TChartEditForm::TeeEvent(TTeeEvent &Event)
{
    // An axis can be freed while its chart lives on. Clearing the pointer makes the next creation
    // of a chart page fall back to the left axis.
    if (auto *e = dynamic_cast<TTeeAxisFreedEvent *>(&Event); e && e->Axis && e->Axis == EditAxis)
        EditAxis = nullptr;
}

// Moves the dialog from one chart to another: it stops listening to the old one, relinks, listens
// to the new one and hands it to the series list. The page controls are disabled while there is no
// chart, so a null Value is a valid state.
void TChartEditForm::SetChart(TCustomChart *Value)
{
    if (chart_ == Value)
        return;
    // A chart in the middle of its destruction is left alone; its listener list is not touched
    // then.
    if (chart_ && !chart_->IsDestroying())
        chart_->RemoveListener(this);
    TeePenDlg::SetNotifiedLink(this, chart_, Value);
    if (chart_)
        TeeProcs::AddToListOnce(chart_->Listeners, this);
    // The link and the listener are settled for a form without controls too; what follows needs
    // the controls.
    if (!MainPage())
        return;
    LBSeries()->SetChart(chart_);
    MainPage()->SetEnabled(chart_ != nullptr);
    SubPage()->SetEnabled(chart_ != nullptr);
    if (chart_)
        RestorePlace();
}

void TChartEditForm::RestorePlace()
{
    if (!RememberPosition && !RememberSize)
        return;
    if (RememberPosition) {
        const int left = TeeProcs::ReadEditorInteger("Left", Missing);
        if (left != Missing) {
            // A designed position makes the form use the coordinates set next instead of being
            // placed by the system.
            SetPosition(Forms::poDesigned);
            SetLeft(std::max(0, left));
            SetTop(std::max(0, TeeProcs::ReadEditorInteger("Top", 0)));
        }
    }
    if (RememberSize) {
        if (const int w = TeeProcs::ReadEditorInteger("Width", Missing); w != Missing)
            SetWidth(std::max(100, w));
        if (const int h = TeeProcs::ReadEditorInteger("Height", Missing); h != Missing)
            SetHeight(std::max(100, h));
        if (const int w = TeeProcs::ReadEditorInteger("TreeWidth", Missing); w != Missing)
            Tree()->SetWidth(std::max(10, w));
    }
    // Brings back a dialog whose left edge lies beyond the screen, as after a change to a smaller
    // monitor. With a saved left of 2500, a width of 414 and a screen of 1920, it moves to 1506. A
    // dialog that is merely cut off at the edge is not moved.
    if (Screen().Width() < Left())
        SetLeft(Screen().Width() - Width());
    if (Screen().Height() < Top())
        SetTop(Screen().Height() - Height());
}

void TChartEditForm::SavePlace()
{
    // Stored before the test below, so the choice of groups is kept even when there is no chart or
    // the place is not remembered.
    TeeProcs::WriteEditorBool("SeriesGroups", Options.Contains(ceGroups));
    if (!chart_ || (!RememberPosition && !RememberSize))
        return;
    // The place and size the dialog keeps as its own: where the user left it, not where a small
    // screen holds it while it shows.
    const TRect own = StoredBounds();
    if (RememberPosition) {
        TeeProcs::WriteEditorInteger("Left", own.Left);
        TeeProcs::WriteEditorInteger("Top", own.Top);
    }
    if (RememberSize) {
        // In the units the dialog is laid out in before it is fitted to its font, as the
        // restored size is read before the fitting.
        if (const int w = LayoutScale::SizeBeforeFit(*this, own.Width()); w != DesignWidth)
            TeeProcs::WriteEditorInteger("Width", w);
        if (const int h = LayoutScale::SizeBeforeFit(*this, own.Height()); h != DesignHeight)
            TeeProcs::WriteEditorInteger("Height", h);
    }
}

void TChartEditForm::ApplyHelpOption()
{
    // No help file ships with the program: the button only shows what the option asks.
    Control("ButtonHelp")->SetVisible(Options.Contains(ceHelp));
}

// Maps a tab to its sheet, by table for the nine sub pages and by name for the main ones.
// cetSeriesGeneral, cetSeriesMarks and cetExportNative have no sheet in this dialog and give null,
// which callers that loop over the tabs must expect.
TTabSheet *TChartEditForm::SheetOf(TChartEditorTab Value) const
{
    if (int(Value) < SubSheetCount)
        return Tab(SubSheets[int(Value)]);
    switch (Value) {
    case cetSeriesData:
        return Tab("TabData");
    case cetExport:
        return Tab("TabExport");
    case cetTools:
        return Tab("TabTools");
    case cetPrintPreview:
        return Tab("TabPrint");
    case cetAllSeries:
        return Tab("TabSeries");
    default:
        return nullptr;
    }
}

// The embedded form is looked up among the sheet's children rather than stored in a field. Null
// therefore means that the page has not been built yet.
TCustomForm *TChartEditForm::PageForm(TTabSheet *Sheet) const
{
    if (!Sheet)
        return nullptr;
    for (int i = 0; i < Sheet->ControlCount(); ++i)
        if (auto *f = dynamic_cast<TCustomForm *>(Sheet->Controls(i)))
            return f;
    return nullptr;
}

// The order counts: the list is filled before a series is looked up in it, and tabs are hidden
// before a default one is chosen. An explicit EditSeries is applied after the default tab, so it
// wins over it.
void TChartEditForm::FormShow()
{
    if (!chart_)
        return;
    if (Chart::ToolTypesList().Count() == 0)
        Tab("TabTools")->SetTabVisible(false);
    LBSeries()->SetChart(chart_);
    // Keeps the part of the message before its %s placeholder and appends the chart's name.
    // Without a placeholder, find returns npos and the whole message is kept.
    if (Caption().empty())
        SetCaption(TeeConst::TeeMsg_Editing.substr(0, TeeConst::TeeMsg_Editing.find("%s")) + chart_->Name());
    ApplyHideTabs();
    UpdateGroupControls();
    if (TreeMode())
        BuildTree();
    if (DefaultTab != -1)
        SelectDefaultTab();
    if (EditSeries) {
        const int row = LBSeries()->Items().IndexOfObject(EditSeries);
        // IndexOfObject gives -1 for a series that is not in the list, and the default page then
        // stays.
        if (row >= 0) {
            LBSeries()->SelectRow(row);
            LBSeriesEditSeries(LBSeries(), row);
            // In tree mode the series' node shows its page, so the tree does not stay
            // on "Series" while the series is edited.
            SelectNodeOf(EditSeries);
        }
    } else if (DefaultTab == -1) {
        SelectFirstSeries();
    }
    if (Tab("TabSeriesList")->Showing()) {
        if (LBSeries()->Items().Count() == 0)
            LBSeriesRefreshButtons(LBSeries());
        else if (DefaultTab != cetSeriesGeneral && DefaultTab != cetSeriesMarks)
            SelectFirstSeries();
        else {
            // The list is not empty here, so row 0 exists when nothing is selected. Opening the
            // series first creates the series page, without which ShowSeriesTab does nothing.
            LBSeriesEditSeries(LBSeries(), std::max(0, LBSeries()->ItemIndex()));
            ShowSeriesTab(DefaultTab == cetSeriesMarks ? "TabMarks" : "TabGeneral");
        }
    } else {
        LBSeriesRefreshButtons(LBSeries());
    }
}

void TChartEditForm::ApplyHideTabs()
{
    // Tabs without a sheet are skipped. The general and marks tabs of a series are hidden through
    // ShowSeriesPage instead, when it creates that page.
    for (int t = cetMain; t <= cetPrintPreview; ++t)
        if (TTabSheet *sheet = SheetOf(TChartEditorTab(t)); sheet && HideTabs.Contains(TChartEditorTab(t)))
            sheet->SetTabVisible(false);
    // A page nothing can fill is not offered.
    for (TChartEditorTab t : {cetSeriesData, cetExport, cetPrintPreview})
        if (!TeeEditCha::ChartPageMaker(t))
            SheetOf(t)->SetTabVisible(false);
    // With each sub page hidden, the "Chart" page would be empty, so its own tab goes as well.
    bool anySub = false;
    for (int i = 0; i < SubPage()->PageCount(); ++i)
        anySub = anySub || SubPage()->Pages(i)->TabVisible();
    if (!anySub)
        Tab("TabChart")->SetTabVisible(false);
}

void TChartEditForm::SelectDefaultTab()
{
    // The first four cases are pages of the main control. The next four select nothing here;
    // FormShow deals with the general and marks tabs itself.
    switch (DefaultTab) {
    case cetSeriesData:
    case cetExport:
    case cetTools:
    case cetPrintPreview:
        MainPage()->SetActivePage(SheetOf(TChartEditorTab(DefaultTab)));
        MainPageChange(MainPage());
        return;
    case cetSeriesGeneral:
    case cetSeriesMarks:
    case cetAllSeries:
    case cetExportNative:
        return;
    default:
        break;
    }
    // Looks for a visible sub page from the wanted one to the right, then to the left. With
    // cetTitles (3) wanted and 3 and 4 hidden, it stops at 5; with 3 to 8 hidden, it goes back
    // from 3 and stops at 2 if that is visible.
    int found = DefaultTab;
    while (found < SubSheetCount - 1 && !Tab(SubSheets[found])->TabVisible())
        ++found;
    if (!Tab(SubSheets[found])->TabVisible()) {
        found = DefaultTab;
        while (found > 0 && !Tab(SubSheets[found])->TabVisible())
            --found;
    }
    DefaultTab = found;
    if (Tab(SubSheets[found])->TabVisible()) {
        SubPage()->SetActivePage(Tab(SubSheets[found]));
        // The handler is called directly so that the page is built and entered along with the
        // selection.
        SubPageChange(SubPage());
        return;
    }
    // No sub page is visible, so the first visible main page in this order is used.
    for (const char *name : {"TabData", "TabTools", "TabExport", "TabPrint"})
        if (Tab(name)->TabVisible()) {
            MainPage()->SetActivePage(Tab(name));
            MainPageChange(MainPage());
            return;
        }
}

// Selects the first row and updates the buttons. Focus comes first because the buttons count a
// selection when the list can take focus; an empty list is left alone.
void TChartEditForm::SelectFirstSeries()
{
    TChartListBox &list = *LBSeries();
    if (list.Items().Count() == 0)
        return;
    if (list.CanFocus())
        list.SetFocus();
    list.SelectRow(0);
    LBSeriesRefreshButtons(&list);
}

void TChartEditForm::Highlight(TTabSheet *Sheet, bool On)
{
    if (HighLightTabs && Sheet)
        Sheet->SetHighlighted(On);
}

void TChartEditForm::SubPageChanging(TObject *, bool &) { Highlight(SubPage()->ActivePage(), false); }

void TChartEditForm::SubPageChange(TObject *Sender)
{
    TTabSheet *sheet = SubPage()->ActivePage();
    Highlight(sheet, true);
    // The tree follows when the tab control itself is the sender. Another sender leaves the tree's
    // selection as it is.
    if (Sender == SubPage())
        SelectNodeOf(sheet);
    // The page index is used as a TChartEditorTab, so the pages must stand in the order of
    // SubSheets. Index 0 is the series list, which belongs to the dialog and needs no maker.
    const int index = SubPage()->ActivePageIndex();
    if (!chart_ || !sheet || index <= 0)
        return;
    const TeeEditCha::TChartPageMaker *maker = TeeEditCha::ChartPageMaker(TChartEditorTab(index));
    if (!maker)
        return;
    TCustomForm *page = PageForm(sheet);
    if (!page) {
        // The maker receives the dialog and may read what it should edit, so the gaps are filled
        // before Create. A choice already made is kept.
        if (!EditAxis)
            EditAxis = chart_->LeftAxis();
        if (!EditTitle)
            EditTitle = chart_->Title();
        if (!EditWall)
            EditWall = &chart_->Walls().Left;
        page = maker->Create(*this);
        if (!page)
            return;
        page->SetParentColor(true);
        page->SetBorderStyle(Forms::bsNone);
        page->SetAlign(Controls::alClient);
        page->SetParent(sheet);
        TeePenDlg::ScaleToParentForm(*page);
        page->Show();
        TeeProcs::TranslateForm(page);
    }
    // Runs on each visit, the first included, so a page that was built earlier can catch up with
    // changes made elsewhere.
    if (maker->Entered)
        maker->Entered(*this, *page);
}

void TChartEditForm::MainPageChanging(TObject *, bool &AllowChange)
{
    // When the series page refuses, the change is cancelled and the current tab keeps its
    // highlight.
    AllowChange = SeriesPageAllowsChange();
    if (AllowChange)
        Highlight(MainPage()->ActivePage(), false);
}

// Builds or refreshes the page just shown. Code that selects a page itself calls this with
// MainPage() as Sender, which also moves the tree's selection.
void TChartEditForm::MainPageChange(TObject *Sender)
{
    TTabSheet *sheet = MainPage()->ActivePage();
    Highlight(sheet, true);
    if (!sheet || !chart_)
        return;
    if (Sender == MainPage())
        SelectNodeOf(sheet);
    if (sheet == Tab("TabSeries")) {
        ShowSeriesPage();
    } else if (sheet == Tab("TabTools")) {
        // The tools page is built once and reread on later visits. Its two callbacks keep the
        // tree's tool nodes in step with the chart's tools.
        if (toolsPage_) {
            toolsPage_->RefreshTools();
        } else {
            toolsPage_ = new TFormTeeTools(this);
            toolsPage_->Tools = &chart_->Tools();
            toolsPage_->OnToolAdded = [this](TTeeCustomTool *Tool) { AddToolNode(Tool); };
            toolsPage_->OnToolDeleting = [this](TTeeCustomTool *Tool) { DeleteToolNode(Tool); };
            toolsPage_->SetAlign(Controls::alClient);
            TeePenDlg::EmbedForm(*toolsPage_, *sheet);
        }
    } else {
        for (TChartEditorTab t : {cetSeriesData, cetExport, cetPrintPreview})
            if (sheet == SheetOf(t))
                if (const TeeEditCha::TChartPageMaker *maker = TeeEditCha::ChartPageMaker(t)) {
                    TCustomForm *page = PageForm(sheet);
                    // The assignment inside the condition is intended: an existing page is reused,
                    // a missing one is created, and a maker that returns null leaves the sheet
                    // empty.
                    if (!page && (page = maker->Create(*this))) {
                        page->SetAlign(Controls::alClient);
                        TeePenDlg::EmbedFormWithTag(*page, *sheet, chart_);
                    }
                    if (page && maker->Entered)
                        maker->Entered(*this, *page);
                }
    }
}

void TChartEditForm::BCloseClick(TObject *) { SetModalResult(Dialogs::mrCancel); }

// ---------------------------------------------------------------- series list

void TChartEditForm::LBSeriesRefreshButtons(TObject *)
{
    // Recomputes the state of the buttons, and of the list's own editing switches, from the
    // selection and Options. Actions on the list call it afterwards, so a rule about what is
    // allowed belongs here.
    TChartListBox &list = *LBSeries();
    // The list must also be able to take focus, so while it is hidden or disabled the buttons that
    // need a selection are off.
    const bool selection = chart_ && chart_->SeriesCount() > 0 && list.CanFocus() && list.ItemIndex() >= 0;
    TChartSeries *s = selection ? list.SelectedSeries() : nullptr;
    // Series of this program come from no ancestor form and carry no editing restrictions.
    const bool inherited = false;
    const int selected = list.SelCount();
    const int n = list.Items().Count(), i = list.ItemIndex();

    const bool add = Options.Contains(ceAdd);
    Control("BAddSeries")->SetEnabled(add);
    list.AllowAddSeries = add;
    const bool del = selection && !inherited && Options.Contains(ceDelete) && s;
    Control("BDeleteSeries")->SetEnabled(del);
    list.AllowDeleteSeries = del;
    Control("BRenameSeries")->SetEnabled(selection && selected < 2 && Options.Contains(ceTitle));
    Control("BChangeTypeSeries")
        ->SetEnabled(selection && !inherited && Options.Contains(ceChange) && s);
    // A double click on a series' icon changes its kind too: where the button may never
    // be enabled, that route closes as well (and stays closed; an empty list or no
    // selection alone does not close it).
    if (!(Options.Contains(ceChange) && !inherited) && list.ShowSeriesIcon() && list.EnableChangeType)
        list.EnableChangeType = false;
    Control("BCloneSeries")
        ->SetEnabled(selection && selected <= 1 && Options.Contains(ceClone) && s);
    // With three series the rows are 0 to 2: row 2 cannot move down and row 0 cannot move up. A
    // multiple selection moves in neither direction.
    Control("BMoveDown")->SetEnabled(selection && selected <= 1 && i < n - 1);
    Control("BMoveUP")->SetEnabled(selection && selected <= 1 && i > 0);
    list.AskDelete = Options.Contains(ceAskDelete);
    const bool order = Options.Contains(ceOrderSeries);
    list.EnableDragSeries = order;
    Control("BMoveUP")->SetVisible(order);
    Control("BMoveDown")->SetVisible(order);
    // A differing count shows that the tree is out of date. A mere change of order keeps the
    // count, so the move handlers refill the nodes themselves.
    if (TreeMode() && seriesNode_ && n != seriesNode_->Count())
        FillSeriesNodes();
}

// Opens the page of the series in a row and ignores a row outside the list. It falls back to the
// "Series" page when the tree has no node for the series.
void TChartEditForm::LBSeriesEditSeries(TChartListBox *, int Row)
{
    if (Row < 0 || Row >= LBSeries()->Items().Count())
        return;
    // In tree mode the series' own node brings its page, as a click on it would.
    if (TreeMode() && seriesNode_)
        for (int i = 0; i < seriesNode_->Count(); ++i)
            if (NodeObject(seriesNode_->Item(i)) == LBSeries()->SeriesAt(Row)) {
                Tree()->SetSelected(seriesNode_->Item(i));
                return;
            }
    MainPage()->SetActivePage(Tab("TabSeries"));
    MainPageChange(MainPage());
}

void TChartEditForm::BMoveUPClick(TObject *)
{
    LBSeries()->MoveUp();
    LBSeriesRefreshButtons(LBSeries());
    if (TreeMode())
        FillSeriesNodes();
}

void TChartEditForm::BMoveDownClick(TObject *)
{
    LBSeries()->MoveDown();
    LBSeriesRefreshButtons(LBSeries());
    if (TreeMode())
        FillSeriesNodes();
}

void TChartEditForm::LBSeriesOtherItemsChange(TObject *)
{
    // The sheet the tree borrows keeps a parent all the while, so it stays where it is.
    if (!seriesPage_)
        return;
    seriesPage_->CBSeries()->SetItemIndex(LBSeries()->ItemIndex());
}

void TChartEditForm::BAddSeriesClick(TObject *)
{
    PutTabSeriesBack();
    TChartSeries *added = LBSeries()->AddSeries();
    if (added) {
        // The new series joins the group on show. In "(all)", or with the groups hidden,
        // CurrentGroup is null and the series joins none.
        if (TSeriesGroup *g = CurrentGroup()) {
            g->AppendSeries(added);
            FillGroups();
        }
        // A series with a function opens at its data source. The page change comes first because
        // it creates the series page that ShowSeriesTab works on.
        if (added->FunctionType()) {
            MainPage()->SetActivePage(Tab("TabSeries"));
            MainPageChange(MainPage());
            ShowSeriesTab("TabDataSource");
        }
    }
    if (LBSeries()->CanFocus())
        LBSeries()->SetFocus();
    LBSeriesRefreshButtons(LBSeries());
}

void TChartEditForm::BDeleteSeriesClick(TObject *)
{
    PutTabSeriesBack();
    LBSeries()->DeleteSelected();
    if (seriesPage_) {
        // the page forgets the series it showed and takes the one now selected
        seriesPage_->TheSeries = LBSeries()->ItemIndex() >= 0 ? LBSeries()->SelectedSeries() : nullptr;
        seriesPage_->ShowCurrentSeries();
    }
    LBSeriesRefreshButtons(LBSeries());
}

void TChartEditForm::BRenameSeriesClick(TObject *)
{
    LBSeries()->RenameSeries();
    LBSeriesRefreshButtons(LBSeries());
    // The tree's node of the series reads like its list item.
    if (TreeMode() && seriesNode_ && LBSeries()->ItemIndex() >= 0) {
        // Nodes are matched by the series they carry rather than by row, so the right one is
        // renamed even if the tree and the list are ordered differently.
        TChartSeries *s = LBSeries()->SelectedSeries();
        for (int i = 0; i < seriesNode_->Count(); ++i)
            if (NodeObject(seriesNode_->Item(i)) == s)
                seriesNode_->Item(i)->SetText(LBSeries()->Items()[LBSeries()->ItemIndex()]);
    }
}

void TChartEditForm::BCloneSeriesClick(TObject *)
{
    LBSeries()->CloneSelected();
    LBSeriesRefreshButtons(LBSeries());
}

void TChartEditForm::BChangeTypeSeriesClick(TObject *)
{
    LBSeries()->ChangeType();
    LBSeriesRefreshButtons(LBSeries());
}

// ---------------------------------------------------------------- series groups

int TChartEditForm::GroupOffset() const { return Options.Contains(ceGroupAll) ? 1 : 0; }

// Translates the selected row into a group. With "(all)" in the list the offset is 1, so row 0
// gives -1 and null, and row 2 gives group 1. Null stands for no particular group, and the series
// list then shows them unfiltered.
TSeriesGroup *TChartEditForm::CurrentGroup() const
{
    if (!chart_ || !Control("PanelGroups")->Visible())
        return nullptr;
    const int i = Groups()->ItemIndex() - GroupOffset();
    TSeriesGroups *groups = chart_->SeriesList().Groups();
    return i < 0 || i >= groups->Count() ? nullptr : groups->GetGroup(i);
}

void TChartEditForm::ViewSeriesNames1Click(TObject *)
{
    viewNames_->Checked = !viewNames_->Checked;
    PutTabSeriesBack();
    LBSeries()->SetNames(viewNames_->Checked);
    std::string rename = viewNames_->Checked ? "&Name..." : "&Title...";
    // The text is translated in place, so it has to be done before the caption is set.
    TeeProcs::TranslateText(rename);
    Control<TButton>("BRenameSeries")->SetCaption(rename);
    Control<TSpeedButton>("SpeedSeries")->SetDown(false);
}

void TChartEditForm::ViewSeriesGroups1Click(TObject *)
{
    viewGroups_->Checked = !viewGroups_->Checked;
    if (viewGroups_->Checked)
        Options.Include(ceGroups);
    else
        Options.Exclude(ceGroups);
    UpdateGroupControls();
    Control<TSpeedButton>("SpeedSeries")->SetDown(false);
}

void TChartEditForm::UpdateGroupControls()
{
    // The option decides, and the menu item's check mark and the visible controls follow it.
    // Turning the groups off also lifts the filter from the series list, or series outside the
    // last group would stay hidden.
    const bool on = Options.Contains(ceGroups);
    viewGroups_->Checked = on;
    for (const char *name : {"BAddGroup", "BDeleteGroup", "BRenameGroup", "PanelGroups", "Splitter1", "PanTop"})
        Control(name)->SetVisible(on);
    // Comes after the visibility is set, because the button's place depends on whether the group
    // panel is visible.
    PlaceViewButton();
    if (on)
        FillGroups();
    else
        LBSeries()->SetGroup(nullptr);
}

void TChartEditForm::PlaceViewButton()
{
    TControl *groups = Control("PanelGroups");
    Control("SpeedSeries")
        ->SetLeft(groups->Visible() ? groups->Width() + Control("Splitter1")->Width() : LBSeries()->Left());
}

void TChartEditForm::BindGroupsSplitter()
{
    // The series list keeps room for a title and its check box.
    constexpr int MinGroups = 30, MinList = 60;
    BindSplitter(
        Control("Splitter1"), Control("PanelGroups"), MinGroups,
        [this] {
            // The widest the group panel may get. With a sheet 400 wide, a right panel of 100 and
            // a splitter of 3, that is 400 - 100 - 3 - 60 = 237.
            return Tab("TabSeriesList")->ClientWidth() - Control("PanRight")->Width() -
                   Control("Splitter1")->Width() - MinList;
        },
        [this] { PlaceViewButton(); });
}

void TChartEditForm::FillGroups()
{
    if (!chart_)
        return;
    TCheckListBox &list = *Groups();
    // Remembers the row, as Clear loses the selection. With nothing selected the first row is
    // taken.
    const int current = std::max(0, list.ItemIndex());
    list.Clear();
    if (Options.Contains(ceGroupAll)) {
        list.Items().Add("(all)");
        list.SetChecked(0, chart_->SeriesList().AllActive());
    }
    TSeriesGroups *groups = chart_->SeriesList().Groups();
    for (int i = 0; i < groups->Count(); ++i) {
        TSeriesGroup *g = groups->GetGroup(i);
        const int row = list.Items().Add(g->Name);
        // A group whose series are partly active is shown grayed.
        list.SetState(row, g->Active() == TeEngine::gaYes  ? StdCtrls::cbChecked
                           : g->Active() == TeEngine::gaNo ? StdCtrls::cbUnchecked
                                                           : StdCtrls::cbGrayed);
    }
    // The list may have become shorter: if the last of four rows was selected and one is gone, row
    // 2 is selected. An empty list gives -1.
    list.SetItemIndex(std::min(current, list.Items().Count() - 1));
    // Called directly to apply the selected group to the series list and update the buttons.
    GroupsClick(&list);
}

void TChartEditForm::GroupsClick(TObject *)
{
    LBSeries()->SetGroup(CurrentGroup());
    // The "(all)" row lies below the offset and is no group, so it cannot be deleted or renamed.
    // No selection (-1) fails the test as well.
    const bool canEdit = Groups()->ItemIndex() >= GroupOffset();
    Control("BDeleteGroup")->SetEnabled(canEdit);
    Control("BRenameGroup")->SetEnabled(canEdit);
    LBSeriesRefreshButtons(LBSeries());
}

void TChartEditForm::GroupsClickCheck()
{
    TCheckListBox &list = *Groups();
    const int i = list.ItemIndex();
    if (i < 0 || !chart_)
        return;
    // The "(all)" row switches the whole series list; the other rows switch their own group.
    if (i < GroupOffset()) {
        chart_->SeriesList().SetAllActive(list.Checked(i));
    } else if (TSeriesGroup *g = CurrentGroup()) {
        const auto state = list.State(i);
        g->SetActive(state == StdCtrls::cbUnchecked ? TeEngine::gaNo
                     : state == StdCtrls::cbChecked ? TeEngine::gaYes
                                                    : TeEngine::gaSome);
    }
    // A series may belong to several groups, so switching one can change the state of others. The
    // refill rereads them, and the series list then redraws its own check boxes.
    FillGroups();
    LBSeries()->Refill();
}

// Decides whether the dragged item may be dropped at this point: it must come from a chart's
// series list and hit a row. A group that already holds the series refuses it, so a drop adds no
// duplicate.
bool TChartEditForm::GroupsAcceptDrop(TObject *Source, int X, int Y) const
{
    auto *list = dynamic_cast<TChartListBox *>(Source);
    const int item = Groups()->ItemAtPos(TPoint(X, Y), true);
    if (!list || !chart_ || item < 0)
        return false;
    if (item < GroupOffset())
        return true; // "(all)"
    TChartSeries *s = list->ItemIndex() >= 0 ? list->SelectedSeries() : nullptr;
    const TSeriesGroup *g = chart_->SeriesList().Groups()->GetGroup(item - GroupOffset());
    return s && std::find(g->Series.begin(), g->Series.end(), s) == g->Series.end();
}

// A series dropped on a group joins it; when the list shows one group, the series leaves
// that group, so that a drop moves it from the shown group to the target.
void TChartEditForm::GroupsDragDrop(TObject *Source, int X, int Y)
{
    auto *list = dynamic_cast<TChartListBox *>(Source);
    const int item = Groups()->ItemAtPos(TPoint(X, Y), true);
    if (!list || !chart_ || item < 0 || list->ItemIndex() < 0)
        return;
    TChartSeries *s = list->SelectedSeries();
    // A drop on "(all)" skips this, so the series joins no group there.
    if (item >= GroupOffset()) {
        TSeriesGroup *target = chart_->SeriesList().Groups()->GetGroup(item - GroupOffset());
        if (std::find(target->Series.begin(), target->Series.end(), s) == target->Series.end())
            target->AppendSeries(s);
    }
    // A drop on the shown group itself leaves it in place. A drop on "(all)" gives -1, which
    // matches no group, so the series just leaves the shown one.
    if (TSeriesGroup *shown = CurrentGroup(); shown && item - GroupOffset() != shown->Index())
        shown->Series.erase(std::remove(shown->Series.begin(), shown->Series.end(), s), shown->Series.end());
    FillGroups();
    // Selects the target row after the refill, and GroupsClick then shows that group's series.
    Groups()->SetItemIndex(item);
    GroupsClick(Groups());
}

void TChartEditForm::BAddGroupClick(TObject *)
{
    if (!chart_)
        return;
    std::string name;
    // Asks again while the name is empty; cancelling leaves without adding a group.
    do {
        if (!Application().Dialogs().InputQuery(TeeConst::TeeMsg_AddNewGroup, TeeConst::TeeMsg_GroupName, name))
            return;
    } while (name.empty());
    chart_->SeriesList().AddGroup(name);
    FillGroups();
    Groups()->SetItemIndex(Groups()->Items().Count() - 1);
    GroupsClick(Groups());
}

void TChartEditForm::BRenameGroupClick(TObject *)
{
    TSeriesGroup *g = CurrentGroup();
    if (!g)
        return;
    std::string name = Groups()->Items()[Groups()->ItemIndex()];
    if (Application().Dialogs().InputQuery(TeeConst::TeeMsg_ChangeGroupName, TeeConst::TeeMsg_GroupName, name)) {
        g->Name = name;
        FillGroups();
    }
}

void TChartEditForm::BDeleteGroupClick(TObject *)
{
    TSeriesGroup *g = CurrentGroup();
    // A null group, as for the "(all)" row, ends here before the user is asked for confirmation.
    if (!g || !TeePenDlg::ConfirmDelete(Groups()->Items()[Groups()->ItemIndex()], this))
        return;
    delete g; // leaves its collection as it goes
    // Selects a remaining row and points the series list at its group, so the list does not keep
    // the deleted one.
    FillGroups();
}

bool TChartEditForm::FormCloseQuery() { return SeriesPageAllowsChange(); }

void TeeEditCha::Register()
{
    // The initialiser runs once, however many dialogs are created.
    static const bool done = [] {
        Controls::RegisterStandardClasses();
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TChartListBox>();
        Classes::RegisterClass<TCheckListBox>();
        Classes::RegisterClass<TChartEditForm>();
        RegisterOwnPages();
        return true;
    }();
    (void)done;
}

// ---------------------------------------------------------------- series page

bool TChartEditForm::SeriesPageAllowsChange() const { return !seriesPage_ || seriesPage_->CanChangePage(); }

void TChartEditForm::ShowSeriesPage()
{
    TChartSeries *selected = LBSeries()->ItemIndex() >= 0 ? LBSeries()->SelectedSeries() : nullptr;
    if (!seriesPage_) {
        seriesPage_ = new TFormTeeSeries(this);
        // The list box writes its rows into the series page's combo box as well, so this link has
        // to be in place before FillSeries below.
        LBSeries()->OtherItems = &seriesPage_->CBSeries()->Items();
        seriesPage_->SeriesList = LBSeries();
        seriesPage_->SetBorderStyle(Forms::bsNone);
        seriesPage_->SetParentColor(true);
        seriesPage_->SetAlign(Controls::alClient);
        seriesPage_->SetParent(Tab("TabSeries"));
        // These three settings are read when the page is created, so a later change to Options or
        // HideTabs does not reach it.
        seriesPage_->AllowDataSource = Options.Contains(ceDataSource);
        seriesPage_->ShowGeneral = !HideTabs.Contains(cetSeriesGeneral);
        seriesPage_->ShowMarks = !HideTabs.Contains(cetSeriesMarks);
        seriesPage_->TheSeries = selected;
        LBSeries()->FillSeries(selected);
        seriesPage_->OnSeriesEvent = [this](TFormTeeSeries *, TTeeEvent &Event) {
            const auto *e = dynamic_cast<TTeeSeriesEvent *>(&Event);
            // The tree's nodes mirror the chart's series, so adding, removing or swapping series
            // means filling them again. Other events leave the nodes alone.
            if (e && TreeMode() &&
                (e->Event == TeEngine::seAdd || e->Event == TeEngine::seRemove || e->Event == TeEngine::seSwap))
                FillSeriesNodes();
        };
        TeePenDlg::ScaleToParentForm(*seriesPage_);
        seriesPage_->Show();
        TeeProcs::TranslateForm(seriesPage_);
    } else {
        seriesPage_->TheSeries = selected;
    }
    // Done on each visit, since the selection in the list may have changed since the last one.
    seriesPage_->ShowCurrentSeries();
}

void TChartEditForm::ShowSeriesTab(const char *SheetName)
{
    if (!seriesPage_)
        return;
    // A sheet that is missing or hidden leaves the current tab in place.
    if (TTabSheet *sheet = seriesPage_->Sheet(SheetName); sheet && sheet->TabVisible()) {
        seriesPage_->PageSeries()->SetActivePage(sheet);
        seriesPage_->PageSeriesChange(seriesPage_->PageSeries());
    }
}
