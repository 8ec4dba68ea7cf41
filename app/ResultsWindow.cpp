// The results window's controls and their handlers: the runs on the left with their
// comments, the rows and the report of the current run on the right, the run
// information and the clock at the bottom.
#include "app/Results.h"

#include "appkit/DeleteRecords.h"
#include "appkit/Global.h"
#include "appkit/GlobalDB.h"
#include "appkit/WindowParts.h"
#include "app/Main.h"
#include "app/PlotAgainstVC.h"
#include "app/PlotAgainstWL.h"
#include "controls/RzButton.h"
#include "controls/RzDBEdit.h"
#include "controls/RzDBGrid.h"
#include "controls/RzDBNav.h"
#include "controls/RzEdit.h"
#include "controls/RzLabel.h"
#include "controls/RzPanel.h"
#include "controls/RzRadChk.h"
#include "controls/RzRadGrp.h"
#include "controls/RzStatus.h"
#include "controls/RzTabs.h"
#include "platform/Forms.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/widgets/OwnedModal.h"
#include "platform/graphics/Graphics.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

// Controls aligned to the same side keep the order of their places: a bottom strip
// is placed far down so that it goes below those aligned before it.
constexpr int FarDown = 10000;

// Size is the height of a top or bottom strip and the width of a strip at a side; the other
// dimension comes from the parent's client area.
TRzPanel *Strip(TComponent *Owner, TWinControl *Parent, TAlign Align, int Size)
{
    auto *p = WindowParts::Make<TRzPanel>(Owner, Parent);
    p->SetBorderOuter(RzCommon::fsNone);
    if (Align == Controls::alTop || Align == Controls::alBottom)
        p->SetBounds(0, Align == Controls::alBottom ? FarDown : 0, Parent->ClientWidth(), Size);
    else
        p->SetBounds(0, 0, Size, Parent->ClientHeight());
    // The alignment is set after the bounds, so a bottom strip already stands at FarDown when its
    // place among its neighbours is decided.
    p->SetAlign(Align);
    return p;
}

// Editing is shut out twice, by the read-only flag and by taking dgEditing out of the options.
// dgAlwaysShowSelection keeps the current record marked while the focus is in another control,
// such as the comments memo.
TRzDBGrid *ReadOnlyGrid(TComponent *Owner, TWinControl *Parent, const char *Name, DB::TDataSource *Source)
{
    auto *g = WindowParts::MakeGrid(Owner, Parent, Name, Source);
    g->SetReadOnly(true);
    // The options are changed in a local copy, so nothing takes effect until SetOptions hands the
    // set back.
    TDBGridOptions options = g->Options();
    options.Exclude(RzDBGrid::dgEditing);
    options.Include(RzDBGrid::dgAlwaysShowSelection);
    g->SetOptions(options);
    return g;
}

// The buttons leave out inserting, editing and posting. The bounds allow 28 pixels a button, 6 x
// 28 = 168, so a caller that changes the set should change the width with it.
TDBNavigator *Navigator(TComponent *Owner, TWinControl *Parent, const char *Name, DB::TDataSource *Source)
{
    auto *n = WindowParts::Make<TDBNavigator>(Owner, Parent, Name);
    n->SetVisibleButtons(TButtonSet{RzDBNav::nbFirst, RzDBNav::nbPrior, RzDBNav::nbNext, RzDBNav::nbLast, RzDBNav::nbDelete, RzDBNav::nbCancel});
    n->SetBounds(8, 8, 168, 25);
    n->SetDataSource(Source);
    return n;
}

} // namespace

namespace {
// The widths the run's panes are laid out in, at the design font.
constexpr int ResultsPaneWidths[] = {230, 220, 190, 280, 280};
} // namespace

// Keeps a running percentage next to the scaling done by the base class, because FitStatusPanes
// computes from the design widths and not from the scaled controls. Starting from 100, a change of
// M = 120 and D = 96 gives 125, and a 220 pane is then laid out at 275.
void TFResults::ChangeScale(int M, int D)
{
    TForm::ChangeScale(M, D);
    layoutScale_ = Graphics::MulDiv(layoutScale_, M, D);
}

// Gives the panes their full widths when these fit beside the clock and otherwise shrinks them in
// proportion. At scale 100 the widths add up to 1200. A bar of 1430 with a clock of 150 leaves
// 1280, so nothing shrinks; a bar of 1150 leaves 1000, and a 280 pane becomes 280 x 1000 / 1200 =
// 233.
void TFResults::FitStatusPanes()
{
    TRzStatusPane *panes[] = {spVC, spnwl, spntd, spnv, spNRays};
    // spNRays is the last pane created, so once it is set the other entries of the array are valid
    // too. A bar without any width yet is left alone.
    if (!spNRays || !spClock || StatusBar->ClientWidth() <= 0)
        return;
    int total = 0;
    for (const int w : ResultsPaneWidths)
        total += Graphics::MulDiv(w, layoutScale_, 100);
    // A bar narrower than the clock counts as no room, which keeps the pane widths from going
    // negative.
    const int room = std::max(0, StatusBar->ClientWidth() - spClock->Width());
    for (std::size_t i = 0; i < std::size(panes); ++i) {
        const int width = Graphics::MulDiv(ResultsPaneWidths[i], layoutScale_, 100);
        // Each width is worked out anew from the design width, never from the pane's present one,
        // so shrinking and widening the window many times adds up no rounding errors.
        panes[i]->SetWidth(room >= total ? width : Graphics::MulDiv(width, room, total));
    }
}

// Builds the controls and binds them to their data. dsResults and dsSEERT must exist before the
// call, as the grids, navigators and memos are attached to them here. Apart from the status bar's
// resize handler, the events are connected later by ConnectControls, so setting initial values
// here runs none of those handlers.
void TFResults::CreateControls()
{
    SetPosition(Forms::poScreenCenter);
    SetKeepsPlace(true); // where the user last left it, once moved
    // Laid out for 1430 x 800, it shrinks down to where the record list and the buttons still
    // show whole (the tables scroll inside themselves, the status panes share their room), so
    // that a laptop's screen of 1366 x 768 shows it without scrolling.
    TSizeConstraints limits;
    // At this width the left column of 640 leaves about 510 for the right side, where the last row
    // button ends at 348 + 110 = 458.
    limits.MinWidth = 1150;
    limits.MinHeight = 600;
    SetConstraints(limits);

    // ---- bottom: run information and clock
    StatusBar = new TRzStatusBar(this);
    StatusBar->SetName("StatusBar");
    StatusBar->SetParent(this);
    StatusBar->SetAlign(Controls::alBottom);
    StatusBar->SetHeight(22);
    spClock = new TRzClockStatus(this);
    spClock->SetName("spClock");
    spClock->SetParent(StatusBar);
    spClock->SetAlign(Controls::alRight);
    spClock->SetWidth(150);
    spClock->SetAlignment(Controls::taCenter);
    spClock->SetFormat(Global::DateTimeFormat);
    // The running offset puts each new pane to the right of the one before it, at 0, 230, 450, 640
    // and 920, so that left alignment keeps them in the order of creation. These widths must match
    // ResultsPaneWidths, from which FitStatusPanes later sets them.
    int left = 0;
    auto pane = [this, &left](const char *name, int width) {
        auto *p = new TRzStatusPane(this);
        p->SetName(name);
        p->SetParent(StatusBar);
        p->SetBounds(left, 0, width, StatusBar->ClientHeight());
        p->SetAlign(Controls::alLeft);
        left += width;
        return p;
    };
    spVC = pane("spVC", 230);
    spnwl = pane("spnwl", 220);
    spntd = pane("spntd", 190);
    spnv = pane("spnv", 280);
    spNRays = pane("spNRays", 280);
    // Attached after the five panes and the clock exist, since the handler works on all of them.
    StatusBar->OnResize = [this](TObject *) { FitStatusPanes(); };

    // ---- left: finding, sorting, the runs and their comments
    pnlLeft = Strip(this, this, Controls::alLeft, 640);
    pnlLeft->SetName("pnlLeft");

    TRzPanel *top = Strip(this, pnlLeft, Controls::alTop, 64);
    lblFind = new TRzLabel(this);
    lblFind->SetName("lblFind");
    lblFind->SetParent(top);
    lblFind->SetBounds(8, 24, 92, 17);
    lblFind->SetCaption("Find by Name: ");
    edFind = new TRzEdit(this);
    edFind->SetName("edFind");
    edFind->SetParent(top);
    edFind->SetBounds(100, 20, 200, 23);
    lblFind->SetFocusControl(edFind);
    rgSort = new TRzRadioGroup(this);
    rgSort->SetItemHotTrack(true);
    rgSort->SetTransparent(true);
    rgSort->SetName("rgSort");
    rgSort->SetParent(top);
    rgSort->SetBounds(312, 4, 320, 54);
    rgSort->SetCaption("Sort by");
    rgSort->SetHint("Sort Results by One of Three Key Fields");
    rgSort->SetShowHint(true);
    rgSort->SetColumns(2);
    rgSort->Items().Add("Dataset Name");
    rgSort->Items().Add("Modeling Start Time");
    // The same choice as the initial value of sortIndex_. ConnectControls later sets the index
    // again from that field.
    rgSort->SetItemIndex(1);

    // This strip is placed at FarDown while the comments box below starts at 0, so the comments
    // come to lie above the buttons although both are aligned to the bottom.
    TRzPanel *buttons = Strip(this, pnlLeft, Controls::alBottom, 42);
    navResults = Navigator(this, buttons, "navResults", dsResults);
    btnErase = WindowParts::MakeButton(this, buttons, "btnErase", "Erase", 188, 7, 90, 27, "Delete multiple records");
    btnClose = WindowParts::MakeButton(this, buttons, "btnClose", "Close", 540, 7, 90, 27, "Close window");
    // Anchored to the right, the button keeps its distance from the right edge of the strip.
    btnClose->SetAnchors(TAnchors{Controls::akTop, Controls::akRight});

    gbComments = new TRzGroupBox(this);
    gbComments->SetName("gbComments");
    gbComments->SetParent(pnlLeft);
    gbComments->SetBounds(0, 0, pnlLeft->ClientWidth(), 150);
    gbComments->SetAlign(Controls::alBottom);
    gbComments->SetCaption("Comments");
    dbmResults = new TRzDBMemo(this);
    dbmResults->SetName("dbmResults");
    dbmResults->SetParent(gbComments);
    dbmResults->SetAlign(Controls::alClient);
    dbmResults->SetScrollBars(StdCtrls::ssVertical);
    dbmResults->SetDataSource(dsResults);
    // The memo is bound to a field of the runs table, so it follows the current run without code
    // of its own; dbmResultsEnter and dbmResultsExit handle editing and posting.
    dbmResults->SetDataField("Rem");

    sbResults = WindowParts::MakeStatusBar(this, pnlLeft, "sbResults");

    grdResults = ReadOnlyGrid(this, pnlLeft, "grdResults", dsResults);
    grdResults->AddColumn("DatasetName", "Dataset Name", 200);
    grdResults->AddColumn("DateTime", "Created", 134);
    grdResults->AddColumn("StartDateTime", "Modeling Start", 134);
    grdResults->AddColumn("FinishDateTime", "Modeling Finish", 134);
    for (int i = 0; i < grdResults->ColumnCount(); ++i)
        grdResults->Columns(i)->ReadOnly = true;
    // Tab order as the column reads: find and sort, the runs, their comments, the buttons.
    top->SetTabOrder(0);
    grdResults->SetTabOrder(1);
    gbComments->SetTabOrder(2);
    buttons->SetTabOrder(3);

    // ---- right: the pages of the current run
    pnlRight = new TRzPanel(this);
    pnlRight->SetName("pnlRight");
    pnlRight->SetParent(this);
    pnlRight->SetAlign(Controls::alClient);
    // The page control fills this panel and covers the caption. The text shows when UpdateRunInfo
    // hides the pages.
    pnlRight->SetCaption(Results::EmptyPanelText);
    pnlRight->SetBorderOuter(RzCommon::fsLowered);

    pcRight = new TRzPageControl(this);
    pcRight->SetName("pcRight");
    pcRight->SetParent(pnlRight);
    pcRight->SetAlign(Controls::alClient);

    tsResults = new TRzTabSheet(this);
    tsResults->SetName("tsResults");
    tsResults->SetPageControl(pcRight);
    tsResults->SetCaption("Results");
    TRzPanel *rowButtons = Strip(this, tsResults, Controls::alBottom, 42);
    navSEERT = Navigator(this, rowButtons, "navSEERT", dsSEERT);
    // The rows belong to their run, so the delete and cancel buttons of the common set are dropped
    // here. Four buttons of 28 make the width of 112.
    navSEERT->SetVisibleButtons(TButtonSet{RzDBNav::nbFirst, RzDBNav::nbPrior, RzDBNav::nbNext, RzDBNav::nbLast});
    navSEERT->SetBounds(8, 8, 112, 25);
    btnSave = WindowParts::MakeButton(this, rowButtons, "btnSave", "Save", 132, 7, 90, 27, "Save results in text file");
    btnAgainstWL = WindowParts::MakeButton(this, rowButtons, "btnAgainstWL", "Plot vs. WL", 230, 7, 110, 27,
                                           "Plot effective emissivities and radiance temperatures against wavelength");
    btnAgainstVC = WindowParts::MakeButton(
        this, rowButtons, "btnAgainstVC", "Plot vs. VC", 348, 7, 110, 27,
        "Plot effective emissivities and radiance temperatures against viewomg conditions variable parameter");
    sbSEERT = WindowParts::MakeStatusBar(this, tsResults, "sbSEERT");
    grdSEERT = ReadOnlyGrid(this, tsResults, "grdSEERT", dsSEERT);
    // UpdateRunInfo reaches these columns by position: 0 is the wavelength, 1 the condition
    // number, 2 to 5 the parameters, 6 EEI, 7 EEN and 8 RTN. Adding or moving a column means
    // changing the indexes there. The escaped bytes are the micro sign in UTF-8.
    grdSEERT->AddColumn("Wavelength", "Wavelength (\xC2\xB5m)", 100);
    grdSEERT->AddColumn("ivc", "VC #", 50);
    for (const char *p : {"param1", "param2", "param3", "param4"})
        grdSEERT->AddColumn(p, p, 90);
    grdSEERT->AddColumn("EEI", "EEI", 100);
    grdSEERT->AddColumn("EEN", "EENoniso", 100);
    grdSEERT->AddColumn("RTN", "RTNoniso (K)", 100);
    for (int i = 0; i < grdSEERT->ColumnCount(); ++i)
        grdSEERT->Columns(i)->ReadOnly = true;
    // The rows before the buttons under them.
    grdSEERT->SetTabOrder(rowButtons->TabOrder());

    tsReport = new TRzTabSheet(this);
    tsReport->SetName("tsReport");
    tsReport->SetPageControl(pcRight);
    tsReport->SetCaption("Report");
    TRzPanel *reportButtons = Strip(this, tsReport, Controls::alBottom, 42);
    cbReadOnly = new TRzCheckBox(this);
    cbReadOnly->SetHotTrack(true);
    cbReadOnly->SetTransparent(true);
    cbReadOnly->SetName("cbReadOnly");
    cbReadOnly->SetParent(reportButtons);
    cbReadOnly->SetBounds(10, 12, 100, 17);
    cbReadOnly->SetCaption("Read Only");
    cbReadOnly->SetHint("Uncheck to edit");
    cbReadOnly->SetShowHint(true);
    // Agrees with the initial value of reportReadOnly_; ApplyReadOnly keeps the two equal
    // afterwards.
    cbReadOnly->SetChecked(true);
    btnSaveReport = WindowParts::MakeButton(this, reportButtons, "btnSaveReport", "Save", 132, 7, 90, 27,
                                            "Save report in text file");
    dbmReport = new TRzDBMemo(this);
    dbmReport->SetName("dbmReport");
    dbmReport->SetParent(tsReport);
    dbmReport->SetAlign(Controls::alClient);
    dbmReport->SetScrollBars(StdCtrls::ssBoth);
    // Wrapped lines would break the columns of the report, so long lines scroll sideways.
    dbmReport->SetWordWrap(false);
    // The report is a table of columns.
    TFont mono;
    // Starting from the memo's own font keeps its size and colour; the face alone is replaced by
    // one of fixed width.
    mono.Assign(dbmReport->Font());
    mono.SetName("Courier New");
    dbmReport->SetFont(mono);
    dbmReport->SetReadOnlyColor(clInfoBk);
    dbmReport->SetDataSource(dsResults);
    dbmReport->SetDataField("Report");
    // Taking over the strip's tab position puts the memo ahead of the check box and the Save
    // button.
    dbmReport->SetTabOrder(reportButtons->TabOrder());
    pcRight->SetActivePage(tsResults);
}

// Joins the controls to the methods that do the work, then brings the window in line with the
// present state. CreateControls must have run, because the controls are used here without a check.
void TFResults::ConnectControls()
{
    edFind->OnEnter = [this](TObject *) { edFindEnter(); };
    edFind->OnChange = [this](TObject *) { edFindChange(edFind->Text()); };
    rgSort->OnClick = [this](TObject *) { rgSortClick(rgSort->ItemIndex()); };
    dbmResults->OnEnter = [this](TObject *) { dbmResultsEnter(); };
    dbmResults->OnExit = [this](TObject *) { dbmResultsExit(); };
    dbmReport->OnEnter = [this](TObject *) { dbmReportEnter(); };
    dbmReport->OnExit = [this](TObject *) { dbmReportExit(); };
    cbReadOnly->OnClick = [this](TObject *) { cbReadOnlyClick(cbReadOnly->Checked()); };
    btnSave->OnClick = [this](TObject *) { btnSaveClick(); };
    btnSaveReport->OnClick = [this](TObject *) { btnSaveReportClick(); };
    btnErase->OnClick = [this](TObject *Sender) { btnEraseClick(Sender); };
    btnAgainstWL->OnClick = [this](TObject *Sender) { btnAgainstWLClick(Sender); };
    btnAgainstVC->OnClick = [this](TObject *Sender) { btnAgainstVCClick(Sender); };
    btnClose->SetCancel(true); // Escape closes the window as the button does
    btnClose->OnClick = [this](TObject *Sender) { btnCloseClick(Sender); };
    dsResults->OnDataChange = [this](DB::TDataSource *, DB::TField *) { dsResultsDataChange(); };
    // During a bulk update the position text is not refreshed at each move through the rows.
    // btnEraseClick makes up for it with one refresh at its end.
    cdsSEERT->AfterScroll = [this](DB::TDataSet *) {
        if (!Global::BulkUpdate)
            ShowRowPosition();
    };
    // From here on the handlers are in place, and the sort choice, the read-only state and both
    // position texts are shown once from the fields and tables, without waiting for the first
    // move.
    rgSort->SetItemIndex(sortIndex_);
    ApplyReadOnly();
    ShowRunPosition();
    ShowRowPosition();
}

// ---- run information -----------------------------------------------------------------

Results::TRunInfo TFResults::UpdateRunInfo()
{
    // The texts are worked out before the controls are looked at, so a caller gets them even while
    // the window has no controls.
    const Results::TRunInfo info = RunInfo();
    if (!StatusBar)
        return info;
    // Active is asked first, so a closed table is never asked whether it is empty.
    const bool any = cdsResults->Active() && !cdsResults->IsEmpty();
    pcRight->SetVisible(any);
    spVC->SetCaption(info.VC);
    spnwl->SetCaption(info.nwl);
    spntd->SetCaption(info.ntd);
    spnv->SetCaption(info.nv);
    spNRays->SetCaption(info.NRays);
    // Columns 2..5 are param1..param4; 7 and 8 the nonisothermal values.
    for (int p = 1; p <= 4; ++p) {
        // ParamLabels is used from 1, and parameter p stands in column 1 + p. With a ParamCount of
        // 3, columns 2 to 4 are shown and column 5 is hidden.
        TColumn *c = grdSEERT->Columns(1 + p);
        // An empty label leaves the previous title standing instead of blanking it.
        if (!info.ParamLabels[p].empty())
            c->Title.Caption = info.ParamLabels[p];
        c->Visible = p <= info.ParamCount;
    }
    grdSEERT->Columns(7)->Visible = info.Nonisothermal;
    grdSEERT->Columns(8)->Visible = info.Nonisothermal;
    // Titles and visibility were written straight into the columns, so the grid is told once,
    // after the last of them.
    grdSEERT->LayoutChanged();
    return info;
}

// The text goes out through a callback, so the shared helper needs to know nothing of this
// window's status bar. The checks let events that come before the bar exists or while the table is
// closed pass without effect.
void TFResults::ShowRunPosition()
{
    if (!sbResults || !cdsResults->Active())
        return;
    Global::ShowRecordPosition(*cdsResults, [this](const std::string &t) { sbResults->SetSimpleCaption(t); });
}

void TFResults::ShowRowPosition()
{
    if (!sbSEERT || !cdsSEERT->Active())
        return;
    Global::ShowRecordPosition(*cdsSEERT, [this](const std::string &t) { sbSEERT->SetSimpleCaption(t); });
}

// Returns to read-only on each move to another run. The flag is set before the check for controls,
// so it holds even without them. An unchecked box is checked, which leaves the rest to its click
// handler; a box already checked has no change to report, so the state is applied directly.
void TFResults::cdsResultsAfterScroll()
{
    reportReadOnly_ = true;
    if (!StatusBar)
        return;
    UpdateRunInfo();
    // Another run is shown read-only again.
    if (!cbReadOnly->Checked())
        cbReadOnly->SetChecked(true);
    else
        ApplyReadOnly();
    ShowRunPosition();
}

// Refreshes both position texts and the run information. Besides serving the data source's event
// it is called by btnEraseClick, whose deletions run under the bulk flag.
void TFResults::dsResultsDataChange()
{
    ShowRunPosition();
    ShowRowPosition();
    UpdateRunInfo();
}

// Carries reportReadOnly_ over to the check box and the memo. The flag decides and the controls
// follow it.
void TFResults::ApplyReadOnly()
{
    if (!dbmReport)
        return;
    // The comparison comes first so that a click handler set off by SetChecked, should it lead
    // back here, finds both values equal and goes no further.
    if (cbReadOnly->Checked() != reportReadOnly_)
        cbReadOnly->SetChecked(reportReadOnly_);
    dbmReport->SetReadOnly(reportReadOnly_);
    dbmReport->SetColor(reportReadOnly_ ? clInfoBk : clWindow);
    dbmReport->SetFrameHotTrack(!reportReadOnly_);
}

// ---- buttons and showing --------------------------------------------------------------

void TFResults::btnEraseClick(TObject *)
{
    if (!cdsResults->Active())
        return;
    // Holds back the row position updates while the dialog deletes runs.
    Global::BulkUpdate = true;
    {
        // Clears the flag even when the dialog raises. The inner block ends before the refresh
        // below, which therefore runs with the flag already off.
        TOnExit restored([&] { Global::BulkUpdate = false; });
        // Set before the dialog is created, so that it is in place from the dialog's start.
        DeleteRecords::DeleteKind = 9;
        Forms::ShowOwnedModal<TFDeleteRecords>(this, cdsResults);
    }
    dsResultsDataChange();
}

namespace {

// A plot window of the current run, owned by the results window while it is shown.
template <typename TPlot>
void ShowPlot(TFResults &Owner)
{
    // Without a current run there is nothing to plot, and the button does nothing.
    if (!Owner.cdsResults->Active() || Owner.cdsResults->IsEmpty())
        return;
    // A comment or report still being edited is posted first, so the plot window does not start on
    // a record with an open edit.
    Global::PostIfEditing(*Owner.cdsResults);
    Forms::ShowOwnedModal<TPlot>(&Owner, *Owner.cdsResults, *Owner.cdsSEERT);
}

} // namespace

void TFResults::btnAgainstWLClick(TObject *) { ShowPlot<TFPlotAgainstWL>(*this); }

void TFResults::btnAgainstVCClick(TObject *) { ShowPlot<TFPlotAgainstVC>(*this); }

void TFResults::btnCloseClick(TObject *) { Close(); }

// Puts the window into its starting state at each showing: the Results page in front, the focus on
// the runs and the texts up to date, whatever was left from the last time.
void TFResults::FormShow(TObject *)
{
    pcRight->SetActivePage(tsResults);
    // The runs take the focus: entering the find box would switch to the name order.
    SetActiveControl(grdResults);
    ApplyReadOnly();
    UpdateRunInfo();
    ShowRunPosition();
    ShowRowPosition();
}

void TFResults::DoShow()
{
    // Runs ahead of the base class, so the window is already set up when an OnShow handler gets
    // its turn.
    FormShow(this);
    TForm::DoShow();
}
