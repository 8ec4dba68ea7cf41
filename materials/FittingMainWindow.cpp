// The fitting window's controls, the record list's sorting and finding, the record state
// shown after every change and the launchers.
#include "materials/FittingMain.h"

#include "appkit/DeleteRecords.h"
#include "appkit/Global.h"
#include "appkit/GlobalDB.h"
#include "appkit/GlobalInit.h"
#include "controls/RzButton.h"
#include "controls/RzDBChk.h"
#include "controls/RzDBEdit.h"
#include "controls/RzDBGrid.h"
#include "controls/RzDBNav.h"
#include "controls/RzEdit.h"
#include "controls/RzLabel.h"
#include "controls/RzPanel.h"
#include "controls/RzPrgres.h"
#include "controls/RzRadChk.h"
#include "controls/RzRadGrp.h"
#include "controls/RzStatus.h"
#include "controls/RzTabs.h"
#include "materials/DHRIA.h"
#include "materials/DHRWL.h"
#include "materials/Plot2D.h"
#include "materials/Plot3D.h"
#include "materials/FittingMonitor.h"
#include "appkit/WindowParts.h"
#include "platform/Forms.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/widgets/OwnedModal.h"
#include "platform/graphics/Graphics.h"

#include <algorithm>
#include <memory>

using WindowParts::Make;
using WindowParts::MakeButton;
using WindowParts::MakeLabel;
using WindowParts::MakePanel;
using WindowParts::MakeStatusBar;

namespace {

TRzDBGrid *Grid(TComponent *Owner, TWinControl *Parent, const char *Name, DB::TDataSource *Source)
{
    auto *g = WindowParts::MakeGrid(Owner, Parent, Name, Source);
    g->SetAltRowShading(true);
    return g;
}

TDBNavigator *Navigator(TComponent *Owner, TWinControl *Parent, const char *Name, DB::TDataSource *Source)
{
    auto *n = Make<TDBNavigator>(Owner, Parent, Name);
    n->SetAlign(Controls::alTop);
    n->SetHeight(25);
    n->SetDataSource(Source);
    return n;
}

TRzTabSheet *Sheet(TComponent *Owner, TRzPageControl *Pages, const char *Name, const std::string &Caption)
{
    auto *ts = new TRzTabSheet(Owner);
    ts->SetName(Name);
    ts->SetPageControl(Pages);
    ts->SetCaption(Caption);
    return ts;
}

TRzPageControl *Pages(TComponent *Owner, TWinControl *Parent, const char *Name)
{
    auto *pc = Make<TRzPageControl>(Owner, Parent, Name);
    pc->SetAlign(Controls::alClient);
    return pc;
}

// A read-only edit of a field of the record, with its caption to the left.
TRzDBEdit *FieldEdit(TComponent *Owner, TWinControl *Parent, DB::TDataSource *Source, const char *Field,
                     const std::string &Caption, int Left, int Top, int LabelWidth, int EditWidth)
{
    MakeLabel(Owner, Parent, Caption, Left, Top + 4, LabelWidth);
    return WindowParts::MakeDBEdit(Owner, Parent, std::string("dbe") + Field, Source, Field, Left + LabelWidth, Top,
                                   EditWidth, 23, true);
}

} // namespace

void TFFittingMain::CreateControls()
{
    SetBorderStyle(Forms::bsSizeable);
    SetPosition(Forms::poScreenCenter);
    SetClientWidth(1350);
    SetClientHeight(945);
    // Laid out for 1350 x 945, it shrinks down to where its parts still show whole: the
    // charts and the tables give up room (see FitFittingPage), so that a laptop's screen of
    // 1366 x 768 shows all of it without scrolling.
    Constraints().MinWidth = 1200;
    Constraints().MinHeight = 648;

    // ---- bottom: the window's buttons over the status bar with the clock
    sbMain = Make<TRzStatusBar>(this, this, "sbMain");
    sbMain->SetAlign(Controls::alBottom);
    sbMain->SetHeight(20);
    sbMain->SetTop(100000);
    spClock = Make<TRzClockStatus>(this, sbMain, "spClock");
    spClock->SetAlign(Controls::alRight);
    spClock->SetWidth(150);
    spClock->SetFormat(Global::DateTimeFormat);
    auto *pnlBottom = MakePanel(this, this, "pnlBottom", Controls::alBottom, 40);
    btnClose = MakeButton(this, pnlBottom, "btnClose", "Close", 6, 6, 120, 27);
    // The bar apart from the window's body, and Close apart from the commands on the fit.
    WindowParts::MakeSeparator(this, pnlBottom, "sepFitBar", 6, 2, std::max(1, pnlBottom->ClientWidth() - 12),
                               RzCommon::orHorizontal, true);
    WindowParts::MakeSeparator(this, pnlBottom, "sepFitClose", 129, 6, 27, RzCommon::orVertical);
    btnNewFit = MakeButton(this, pnlBottom, "btnNewFit", "Fit", 134, 6, 120, 27);
    btnExport = MakeButton(this, pnlBottom, "btnExport", "Export to MATERIALS DB", 262, 6, 200, 27);
    btnSave3C = MakeButton(this, pnlBottom, "btnSave3C", "Save", 470, 6, 120, 27);

    // ---- left: the list of fits
    pnlLeft = MakePanel(this, this, "pnlLeft", Controls::alLeft, 400);
    auto *pnlFind = MakePanel(this, pnlLeft, "pnlFind", Controls::alTop, 96);
    MakeLabel(this, pnlFind, "Find: ", 6, 8, 40);
    edFind = Make<TRzEdit>(this, pnlFind, "edFind");
    edFind->SetBounds(50, 4, 340, 23);
    rgSort = Make<TRzRadioGroup>(this, pnlFind, "rgSort");
    rgSort->SetItemHotTrack(true);
    rgSort->SetTransparent(true);
    rgSort->SetBounds(6, 30, 384, 62);
    rgSort->SetCaption("Sort by");
    // Two columns: three rows do not fit the group, and the chosen key is the last one.
    rgSort->SetColumns(2);
    rgSort->Items().Add("Dataset Name");
    rgSort->Items().Add("Record Creation Time");
    rgSort->Items().Add("Fitting Finish Time");
    rgSort->SetItemIndex(2);
    nav3C = Navigator(this, pnlLeft, "nav3C", ds3C);
    nav3C->SetTop(98);
    auto *pnlLeftButtons = MakePanel(this, pnlLeft, "pnlLeftButtons", Controls::alBottom, 72);
    btnDeleteMultipleRecords = MakeButton(this, pnlLeftButtons, "btnDeleteMultipleRecords", "Erase", 6, 6, 90, 27);
    // Erasing apart from the plots.
    WindowParts::MakeSeparator(this, pnlLeftButtons, "sepFitErase", 98, 6, 59, RzCommon::orVertical);
    btnPlot2D = MakeButton(this, pnlLeftButtons, "btnPlot2D", "Plot 2D BRDF", 102, 6, 140, 27);
    btnPlot3D = MakeButton(this, pnlLeftButtons, "btnPlot3D", "Plot 3D BRDF", 248, 6, 140, 27);
    btnDHRIA = MakeButton(this, pnlLeftButtons, "btnDHRIA", "Plot DHR vs. IA", 102, 38, 140, 27);
    btnDHRWL = MakeButton(this, pnlLeftButtons, "btnDHRWL", "Plot DHR vs. WL", 248, 38, 140, 27);
    auto *gbRem = Make<TRzGroupBox>(this, pnlLeft, "gbRem");
    gbRem->SetAlign(Controls::alBottom);
    gbRem->SetHeight(150);
    gbRem->SetCaption("   Comments");
    dbmRem = Make<TRzDBMemo>(this, gbRem, "dbmRem");
    dbmRem->SetAlign(Controls::alClient);
    dbmRem->SetDataSource(ds3C);
    dbmRem->SetDataField("Rem");
    sb3C = MakeStatusBar(this, pnlLeft, "sb3C");
    dbg3C = Grid(this, pnlLeft, "dbg3C", ds3C);
    dbg3C->AddColumn("MaterialName", "Material Name", 118);
    dbg3C->AddColumn("DateTime", "Record Creation Time", 132)->ReadOnly = true;
    dbg3C->AddColumn("FittingFinishTime", "Fitting Finish Time", 120)->ReadOnly = true;
    // Bottom-aligned parts stack by their tops: the position bar right under the grid, the
    // comments under it, the launchers lowest. A part whose top is set goes to the lowest
    // place, so they are set in that order, the lowest last (set as each was made, the
    // launchers ended up above the comments and the position bar under both).
    sb3C->SetTop(10000);
    gbRem->SetTop(20000);
    pnlLeftButtons->SetTop(30000);
    // The column's Tab order as it reads: find and sort, the fits, their comments, the
    // launchers.
    pnlFind->SetTabOrder(0);
    dbg3C->SetTabOrder(1);
    gbRem->SetTabOrder(2);
    pnlLeftButtons->SetTabOrder(3);

    // ---- right: the current fit on three pages
    pnlBase = Make<TRzPanel>(this, this, "pnlBase");
    pnlBase->SetAlign(Controls::alClient);
    pnlBase->SetCaption("DATABASE IS EMPTY");
    pnlBase->Font().SetSize(14);
    pnlBase->SetBorderOuter(RzCommon::fsLowered);
    pnlRight = Make<TRzPanel>(this, pnlBase, "pnlRight");
    pnlRight->SetAlign(Controls::alClient);
    pnlRight->SetBorderOuter(RzCommon::fsNone);
    pnlRight->SetCaption("");
    // The large type is for the empty-database caption only.
    pnlRight->SetFont(Font());
    // Tab order: the list of fits from the find box down, then the pages, the window's
    // buttons last. The window opens on the list itself, not on Close; not in the find box,
    // whose entering would switch the list to name order.
    pnlLeft->SetTabOrder(0);
    pnlBase->SetTabOrder(1);
    pnlBottom->SetTabOrder(2);
    SetActiveControl(dbg3C);
    pcFit = Pages(this, pnlRight, "pcFit");
    tsFitting = Sheet(this, pcFit, "tsFitting", "   BRDF Fitting     ");
    tsSplitting = Sheet(this, pcFit, "tsSplitting", "   Spectral DHR Splitting   ");
    tsReport = Sheet(this, pcFit, "tsReport", "Report");
    CreateFittingPage();
    CreateSplittingPage();
    CreateReportPage();
    pcFit->SetActivePage(tsFitting);
}

void TFFittingMain::CreateFittingPage()
{
    auto *pnlCharts = MakePanel(this, tsFitting, "pnlCharts", Controls::alTop, 420);
    pcBRDFCharts = Pages(this, pnlCharts, "pcBRDFCharts");
    tsBRDFs = Sheet(this, pcBRDFCharts, "tsBRDFs", "   BRDFs   ");
    tsResiduals = Sheet(this, pcBRDFCharts, "tsResiduals", "   Residuals   ");
    auto *pnlBRDFsStrip = MakePanel(this, tsBRDFs, "pnlBRDFsStrip", Controls::alBottom, 22);
    dbcbLogBRDF = Make<TRzDBCheckBox>(this, pnlBRDFsStrip, "dbcbLogBRDF");
    dbcbLogBRDF->SetHotTrack(true);
    dbcbLogBRDF->SetTransparent(true);
    dbcbLogBRDF->SetAlign(Controls::alLeft);
    dbcbLogBRDF->SetWidth(220);
    dbcbLogBRDF->SetCaption("Logarithmic BRDF Scale");
    dbcbLogBRDF->SetDataSource(ds3C);
    dbcbLogBRDF->SetDataField("LogScale");
    urlChBRDFs = WindowParts::MakeSeparateLink(this, pnlBRDFsStrip, "urlChBRDFs");
    auto *pnlResidualsStrip = MakePanel(this, tsResiduals, "pnlResidualsStrip", Controls::alBottom, 22);
    urlResiduals = WindowParts::MakeSeparateLink(this, pnlResidualsStrip, "urlResiduals");
    auto *pnlBRDFsChart = MakePanel(this, tsBRDFs, "pnlBRDFsChart", Controls::alClient, 0);
    // Found again by name when the side charts are made, once the spectral pages exist.
    MakePanel(this, tsResiduals, "pnlResidualsChart", Controls::alClient, 0);
    CreateChart(pnlBRDFsChart);
    pcBRDFCharts->SetActivePage(tsBRDFs);

    auto *pnlFitButtons = MakePanel(this, tsFitting, "pnlFitButtons", Controls::alBottom, 40);
    btnLoadBRDF = MakeButton(this, pnlFitButtons, "btnLoadBRDF", "Load Single BRDF", 6, 6, 150, 27);
    btnLoadBRDFMatrix = MakeButton(this, pnlFitButtons, "btnLoadBRDFMatrix", "Load BRDF Matrix", 162, 6, 150, 27);
    btnSaveBRDFs = MakeButton(this, pnlFitButtons, "btnSaveBRDFs", "Save", 318, 6, 90, 27);
    btnEraseFitting = MakeButton(this, pnlFitButtons, "btnEraseFitting", "Erase Fitting Results", 414, 6, 170, 27);

    auto *pnlAngles = MakePanel(this, tsFitting, "pnlAngles", Controls::alLeft, 180);
    navAngles = Navigator(this, pnlAngles, "navAngles", dsAngles);
    sbAngles = MakeStatusBar(this, pnlAngles, "sbAngles");
    dbgAngles = Grid(this, pnlAngles, "dbgAngles", dsAngles);
    dbgAngles->AddColumn("IncidenceAngle", "Incidence Angle (\xC2\xB0)", 130);

    auto *pnlBRDF = MakePanel(this, tsFitting, "pnlBRDF", Controls::alLeft, 370);
    pnlBRDF->SetLeft(1000);
    navBRDF = Navigator(this, pnlBRDF, "navBRDF", dsBRDF);
    sbBRDF = MakeStatusBar(this, pnlBRDF, "sbBRDF");
    dbgBRDF = Grid(this, pnlBRDF, "dbgBRDF", dsBRDF);
    dbgBRDF->AddColumn("ViewingAngle", "Viewing Angle (\xC2\xB0)", 100);
    dbgBRDF->AddColumn("mBRDF", "Measured BRDF (1/sr)", 132);
    dbgBRDF->AddColumn("fBRDF", "Fitted BRDF (1/sr)", 112);
    // The rows come from the BRDF files and the fit; none is typed here.
    dbgBRDF->SetReadOnly(true);

    auto *pnlParams = MakePanel(this, tsFitting, "pnlParams", Controls::alClient, 0);
    gbFitted = Make<TRzGroupBox>(this, pnlParams, "gbFitted");
    gbFitted->SetBounds(4, 4, 380, 160);
    gbFitted->SetCaption("Fitted Parameters");
    const struct {
        const char *field, *caption;
    } fitted[3][3] = {{{"KD", "K_d:"}, {"RD", "R_d:"}, {"DHR_D", "DHR_d:"}},
                      {{"KS", "K_qs:"}, {"RS", "R_qs:"}, {"SigmaS", "Sigma_qs:"}},
                      {{"KG", "K_g:"}, {"RG", "R_g:"}, {"SigmaG", "Sigma_g:"}}};
    // Each value under its caption, in an edit wide enough for the whole of its format
    // ("0.0###########": fourteen characters), so that no digit is ever cut off.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) {
            const int left = 6 + c * 124, top = 18 + r * 46;
            MakeLabel(this, gbFitted, fitted[c][r].caption, left, top, 116);
            WindowParts::MakeDBEdit(this, gbFitted, std::string("dbe") + fitted[c][r].field, ds3C,
                                    fitted[c][r].field, left, top + 16, 116, 23, true);
        }
    // Tab reads the group row by row: the weights, the reflectances, then the last row.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (auto *e = dynamic_cast<TWinControl *>(FindComponent(std::string("dbe") + fitted[c][r].field)))
                e->SetTabOrder(r * 3 + c);
    gbSettings = Make<TRzGroupBox>(this, pnlParams, "gbSettings");
    gbSettings->SetBounds(4, 170, 380, 142);
    gbSettings->SetCaption("Settings");
    FieldEdit(this, gbSettings, ds3C, "StagnationLength", "Stagnation Length: ", 6, 20, 140, 226);
    FieldEdit(this, gbSettings, ds3C, "LimitingSwarmContraction", "Swarm Contraction: ", 6, 50, 140, 226);
    FieldEdit(this, gbSettings, ds3C, "NRestarts", "Number of Restarts: ", 6, 80, 140, 226);
    MakeLabel(this, gbSettings, "Metric: ", 6, 114, 140);
    edMetric = Make<TRzEdit>(this, gbSettings, "edMetric");
    edMetric->SetBounds(146, 110, 226, 23);
    edMetric->SetReadOnly(true);
    FieldEdit(this, pnlParams, ds3C, "ObjF", "Objective Function: ", 6, 318, 140, 236);
    FieldEdit(this, pnlParams, ds3C, "FittingDuration", "Fitting Duration: ", 6, 348, 140, 236);
    tsFitting->OnResize = [this](TObject *) { FitFittingPage(); };
    // The page's buttons after the tables and parameters above them.
    pnlFitButtons->SetTabOrder(tsFitting->ControlCount());
}

void TFFittingMain::CreateSplittingPage()
{
    auto *pnlTop = MakePanel(this, tsSplitting, "pnlSplittingTop", Controls::alTop, 40);
    MakeLabel(this, pnlTop, "Incidence Angle, IA (\xC2\xB0): ", 6, 10, 150);
    edIA0 = Make<TRzDBEdit>(this, pnlTop, "edIA0");
    edIA0->SetBounds(156, 6, 70, 23);
    edIA0->SetDataSource(ds3C);
    edIA0->SetDataField("IA0");
    btnLoadSDHR = MakeButton(this, pnlTop, "btnLoadSDHR", "Load", 236, 6, 80, 27);
    btnEraseSDHR = MakeButton(this, pnlTop, "btnEraseSDHR", "Erase", 320, 6, 80, 27);
    btnStopSplitting = MakeButton(this, pnlTop, "btnStop", "Stop", 404, 6, 80, 27);
    run_.SetStopButton(btnStopSplitting);
    btnCompute = MakeButton(this, pnlTop, "btnCompute", "Compute", 488, 6, 80, 27);
    btnSaveTable = MakeButton(this, pnlTop, "btnSaveTable", "Save Table", 572, 6, 96, 27);
    pbSDHR = Make<TRzProgressBar>(this, pnlTop, "pbSDHR");
    pbSDHR->SetBounds(676, 10, 140, 20);
    spSpectral = Make<TRzStatusPane>(this, pnlTop, "spSpectral");
    spSpectral->SetAlign(Controls::alRight);
    spSpectral->SetWidth(112);

    auto *pnlGrid = MakePanel(this, tsSplitting, "pnlSpectralGrid", Controls::alBottom, 300);
    navSDHR = Navigator(this, pnlGrid, "navSDHR", dsSDHR);
    sbSDHR = MakeStatusBar(this, pnlGrid, "sbSDHR");
    dbsgSDHR = Grid(this, pnlGrid, "dbsgSDHR", dsSDHR);
    dbsgSDHR->AddColumn("WL", "Wavelength (\xC2\xB5m)", 120);
    dbsgSDHR->AddColumn("SDHR", "DHR(IA)", 100);
    for (const auto &[field, title] : {std::pair{"SDHR_D", "DHR_d"}, std::pair{"SDHR_S", "DHR_qs(IA)"},
                                       std::pair{"SDHR_G", "DHR_g(IA)"}, std::pair{"RD", "R_d"},
                                       std::pair{"RS", "R_qs"}, std::pair{"RG", "R_g"}})
        dbsgSDHR->AddColumn(field, title, 100)->ReadOnly = true;

    pcSpectralCharts = Pages(this, tsSplitting, "pcSpectralCharts");
    tsSDHR = Sheet(this, pcSpectralCharts, "tsSDHR", "   Spectral DHRs   ");
    tsR = Sheet(this, pcSpectralCharts, "tsR", "   Spectral Partial Reflectances   ");
    auto *pnlSDHRStrip = MakePanel(this, tsSDHR, "pnlSDHRStrip", Controls::alBottom, 22);
    urlSDHR = WindowParts::MakeSeparateLink(this, pnlSDHRStrip, "urlSDHR");
    auto *pnlRStrip = MakePanel(this, tsR, "pnlRStrip", Controls::alBottom, 22);
    urlR = WindowParts::MakeSeparateLink(this, pnlRStrip, "urlR");
    auto *pnlSDHRChart = MakePanel(this, tsSDHR, "pnlSDHRChart", Controls::alClient, 0);
    auto *pnlRChart = MakePanel(this, tsR, "pnlRChart", Controls::alClient, 0);
    CreateSideCharts(dynamic_cast<TWinControl *>(FindComponent("pnlResidualsChart")), pnlSDHRChart, pnlRChart);
    pcSpectralCharts->SetActivePage(tsSDHR);
    tsSplitting->OnResize = [this](TObject *) { FitSplittingPage(); };
    // Tab goes down the page: the angle and buttons, the charts, the table.
    pcSpectralCharts->SetTabOrder(pnlGrid->TabOrder());
}

int TFFittingMain::Scaled(int Design) const { return Graphics::MulDiv(Design, layoutScale_, 100); }

void TFFittingMain::ChangeScale(int M, int D)
{
    TForm::ChangeScale(M, D);
    layoutScale_ = Graphics::MulDiv(layoutScale_, M, D);
}

void TFFittingMain::FitFittingPage()
{
    const int width = tsFitting->ClientWidth(), height = tsFitting->ClientHeight();
    if (width <= 0 || height <= 0)
        return; // not shown: laid out when it is
    // The parameters keep the room they need (their edits hold every digit); the charts give
    // up height down to what still shows a plot (the link beside them opens it larger), the
    // angle list its spare width, the BRDF table the rest (it scrolls sideways).
    constexpr int ChartHeight = 420, Buttons = 40, Params = 378;
    constexpr int Angles = 180, AnglesLeast = 160, BRDF = 370, BRDFLeast = 150, ParamsWidth = 388;
    // Under this height a BRDF chart's plot shows fewer than four labelled values: the
    // parameters then move up beside the charts, and the tables, which scroll, give up the
    // height instead.
    constexpr int ChartReadable = 250, TablesLeast = 150;
    auto *charts = dynamic_cast<TControl *>(FindComponent("pnlCharts"));
    auto *angles = dynamic_cast<TControl *>(FindComponent("pnlAngles"));
    auto *brdf = dynamic_cast<TControl *>(FindComponent("pnlBRDF"));
    auto *params = dynamic_cast<TControl *>(FindComponent("pnlParams"));
    const int buttons = Scaled(Buttons), paramsHeight = Scaled(Params), paramsWidth = Scaled(ParamsWidth);
    const int stacked = std::min(height - buttons - paramsHeight, Scaled(ChartHeight));
    if (stacked >= Scaled(ChartReadable)) {
        charts->SetAlign(Controls::alTop);
        charts->SetHeight(stacked);
        const int tables = width - paramsWidth;
        const int anglesWidth = std::clamp(tables - Scaled(BRDF), Scaled(AnglesLeast), Scaled(Angles));
        angles->SetAlign(Controls::alLeft);
        angles->SetLeft(0);
        angles->SetWidth(anglesWidth);
        brdf->SetAlign(Controls::alLeft);
        brdf->SetLeft(anglesWidth);
        brdf->SetWidth(std::clamp(tables - anglesWidth, Scaled(BRDFLeast), Scaled(BRDF)));
        params->SetAlign(Controls::alClient);
        return;
    }
    // Side by side: charts and parameters above, the two tables across the whole width under
    // them, as wide as they were laid out.
    const int top = std::clamp(height - buttons - Scaled(TablesLeast), paramsHeight, Scaled(ChartHeight));
    const int below = std::max(0, height - buttons - top);
    charts->SetAlign(Controls::alNone);
    params->SetAlign(Controls::alNone);
    angles->SetAlign(Controls::alNone);
    brdf->SetAlign(Controls::alNone);
    charts->SetBounds(0, 0, std::max(0, width - paramsWidth), top);
    params->SetBounds(std::max(0, width - paramsWidth), 0, paramsWidth, top);
    const int anglesWidth = std::clamp(width - Scaled(BRDF), Scaled(AnglesLeast), Scaled(Angles));
    angles->SetBounds(0, top, anglesWidth, below);
    brdf->SetBounds(anglesWidth, top, std::clamp(width - anglesWidth, Scaled(BRDFLeast), Scaled(BRDF)), below);
}

void TFFittingMain::FitSplittingPage()
{
    const int width = tsSplitting->ClientWidth(), height = tsSplitting->ClientHeight();
    if (width <= 0 || height <= 0)
        return;
    // The progress bar goes under the buttons when the row has no room for it beside the
    // status.
    constexpr int BarLeft = 676, BarTop = 10, BarWidth = 140, Row = 40, UnderLeft = 236, UnderTop = 40;
    auto *top = dynamic_cast<TControl *>(FindComponent("pnlSplittingTop"));
    const bool beside = width >= Scaled(BarLeft + BarWidth + 4) + spSpectral->Width();
    top->SetHeight(Scaled(beside ? Row : Row + UnderTop - 6));
    pbSDHR->SetBounds(Scaled(beside ? BarLeft : UnderLeft), Scaled(beside ? BarTop : UnderTop), Scaled(BarWidth),
                      pbSDHR->Height());
    // The table of the spectral rows gives up height before the charts above it do: it
    // scrolls, a chart would only get harder to read.
    constexpr int Grid = 300, GridLeast = 180, ChartRoom = 300;
    auto *grid = dynamic_cast<TControl *>(FindComponent("pnlSpectralGrid"));
    grid->SetHeight(std::clamp(height - top->Height() - Scaled(ChartRoom), Scaled(GridLeast), Scaled(Grid)));
}

void TFFittingMain::CreateReportPage()
{
    auto *pnlReportBar = MakePanel(this, tsReport, "pnlReportBar", Controls::alBottom, 40);
    cbReadOnly = Make<TRzCheckBox>(this, pnlReportBar, "cbReadOnly");
    cbReadOnly->SetHotTrack(true);
    cbReadOnly->SetTransparent(true);
    cbReadOnly->SetBounds(6, 10, 120, 19);
    cbReadOnly->SetCaption("Read Only");
    cbReadOnly->SetChecked(true);
    btnSave = MakeButton(this, pnlReportBar, "btnSave", "Save", 140, 6, 100, 27);
    dbmReport = Make<TRzDBMemo>(this, tsReport, "dbmReport");
    dbmReport->SetAlign(Controls::alClient);
    dbmReport->SetDataSource(ds3C);
    dbmReport->SetDataField("Report");
    dbmReport->SetReadOnly(true);
    dbmReport->SetTabOrder(pnlReportBar->TabOrder()); // the report before the bar under it
}

std::vector<TControl *> TFFittingMain::RunDisturbers() const
{
    return {dbg3C,         nav3C,        edFind,          rgSort,        dbmRem,          btnDeleteMultipleRecords,
            btnNewFit,     btnExport,    btnSave3C,       btnClose,      dbcbLogBRDF,     dbgAngles,
            navAngles,     dbgBRDF,      btnLoadBRDF,     btnLoadBRDFMatrix, btnSaveBRDFs, btnEraseFitting,
            btnLoadSDHR,   btnEraseSDHR, btnCompute,      btnSaveTable,  dbmReport,       btnSave,
            cbReadOnly,    edIA0,        dbsgSDHR,        navSDHR,       btnPlot2D,       btnPlot3D,
            btnDHRIA,      btnDHRWL};
}

void TFFittingMain::ConnectEvents()
{
    ds3C->OnDataChange = [this](DB::TDataSource *s, DB::TField *f) { ds3CDataChange(s, f); };
    cds3C->AfterScroll = [this](DB::TDataSet *ds) { cds3CAfterScroll(ds); };
    dsAngles->OnDataChange = [this](DB::TDataSource *s, DB::TField *f) { dsAnglesDataChange(s, f); };
    dsBRDF->OnDataChange = [this](DB::TDataSource *s, DB::TField *f) { dsBRDFDataChange(s, f); };
    dsSDHR->OnDataChange = [this](DB::TDataSource *s, DB::TField *f) { dsSDHRDataChange(s, f); };
    cdsAngles->AfterScroll = [this](DB::TDataSet *ds) { cdsAnglesAfterScroll(ds); };
    cdsBRDF->AfterScroll = [this](DB::TDataSet *ds) { cdsBRDFAfterScroll(ds); };
    cdsSDHR->AfterScroll = [this](DB::TDataSet *ds) { cdsSDHRAfterScroll(ds); };
    dbg3C->OnExit = [this](TObject *s) { dbg3CExit(s); };
    dbmRem->OnExit = [this](TObject *s) { dbmRemExit(s); };
    dbgAngles->OnExit = [this](TObject *s) { dbgAnglesExit(s); };
    edIA0->OnExit = [this](TObject *s) { RzDBEdit5Exit(s); };
    dbsgSDHR->OnExit = [this](TObject *s) { dbsgSDHRExit(s); };
    dbmReport->OnExit = [this](TObject *s) { RzDBEdit11Exit(s); };
    cdsSDHR->AfterPost = [this](DB::TDataSet *ds) { cdsSDHRAfterPost(ds); };
    cdsSDHR->AfterDelete = [this](DB::TDataSet *ds) { cdsSDHRAfterPost(ds); };
    cbReadOnly->OnClick = [this](TObject *) { dbmReport->SetReadOnly(cbReadOnly->Checked()); };
    urlChBRDFs->OnClick = [this](TObject *s) { urlChBRDFsClick(s); };
    urlResiduals->OnClick = [this](TObject *s) { urlResidualsClick(s); };
    urlSDHR->OnClick = [this](TObject *s) { urlSDHRClick(s); };
    urlR->OnClick = [this](TObject *s) { urlRClick(s); };
    btnPlot2D->OnClick = [this](TObject *s) { btnPlot2DClick(s); };
    btnPlot3D->OnClick = [this](TObject *s) { btnPlot3DClick(s); };
    btnDHRIA->OnClick = [this](TObject *s) { btnDHRIAClick(s); };
    btnDHRWL->OnClick = [this](TObject *s) { btnDHRWLClick(s); };
    // The window shows the current record afresh whenever it comes up.
    OnShow = [this](TObject *) { ShowRecordState(); };
    dbcbLogBRDF->OnClick = [this](TObject *s) { dbcbLogBRDFClick(s); };
    rgSort->OnClick = [this](TObject *s) { rgSortClick(s); };
    edFind->OnEnter = [this](TObject *s) { edFindEnter(s); };
    edFind->OnChange = [this](TObject *s) { edFindChange(s); };
    btnClose->OnClick = [this](TObject *s) { btnCloseClick(s); };
    btnClose->SetCancel(true); // Escape closes the window as the button does
    btnNewFit->OnClick = [this](TObject *s) { btnNewFitClick(s); };
    btnExport->OnClick = [this](TObject *s) { btnExportClick(s); };
    btnLoadBRDF->OnClick = [this](TObject *s) { btnLoadBRDFClick(s); };
    btnEraseFitting->OnClick = [this](TObject *s) { btnEraseFittingClick(s); };
    btnSaveBRDFs->OnClick = [this](TObject *s) { btnSaveBRDFsClick(s); };
    btnSaveTable->OnClick = [this](TObject *s) { btnSaveTableClick(s); };
    btnEraseSDHR->OnClick = [this](TObject *s) { btnEraseSDHRClick(s); };
    btnSave->OnClick = [this](TObject *s) { btnSaveClick(s); };
    btnLoadBRDFMatrix->OnClick = [this](TObject *s) { btnLoadBRDFMatrixClick(s); };
    btnSave3C->OnClick = [this](TObject *s) { btnSave3CClick(s); };
    btnLoadSDHR->OnClick = [this](TObject *s) { btnLoadSDHRClick(s); };
    btnCompute->OnClick = [this](TObject *s) { btnComputeClick(s); };
    btnStopSplitting->OnClick = [this](TObject *s) { btnStopClick(s); };
    btnDeleteMultipleRecords->OnClick = [this](TObject *s) { btnDeleteMultipleRecordsClick(s); };
}

void TFFittingMain::ds3CDataChange(DB::TDataSource *, DB::TField *)
{
    if (!Global::BulkUpdate)
        ShowRecordState();
}

void TFFittingMain::cds3CAfterScroll(DB::TDataSet *)
{
    if (!Global::BulkUpdate)
        ShowRecordState();
}

void TFFittingMain::ShowPosition(DB::TClientDataSet &Table, TRzStatusBar *Bar)
{
    if (Bar)
        Global::ShowRecordPosition(Table, [Bar](const std::string &t) { Bar->SetSimpleCaption(t); });
}

void TFFittingMain::dsAnglesDataChange(DB::TDataSource *, DB::TField *) { ShowPosition(*cdsAngles, sbAngles); }
void TFFittingMain::dsBRDFDataChange(DB::TDataSource *, DB::TField *) { ShowPosition(*cdsBRDF, sbBRDF); }
void TFFittingMain::dsSDHRDataChange(DB::TDataSource *, DB::TField *) { ShowPosition(*cdsSDHR, sbSDHR); }
void TFFittingMain::cdsAnglesAfterScroll(DB::TDataSet *) { ShowPosition(*cdsAngles, sbAngles); }
void TFFittingMain::cdsBRDFAfterScroll(DB::TDataSet *) { ShowPosition(*cdsBRDF, sbBRDF); }
void TFFittingMain::cdsSDHRAfterScroll(DB::TDataSet *) { ShowPosition(*cdsSDHR, sbSDHR); }

// A typed spectral row is posted when the grid is left, and every post or delete redraws
// the spectral charts.
void TFFittingMain::cdsSDHRAfterPost(DB::TDataSet *)
{
    if (Global::BulkUpdate)
        return;
    ShowSpectralDHR();
    ShowPosition(*cdsSDHR, sbSDHR);
}

void TFFittingMain::dbg3CExit(TObject *) { Global::PostIfEditing(*cds3C); }
void TFFittingMain::dbmRemExit(TObject *) { Global::PostIfEditing(*cds3C); }
void TFFittingMain::RzDBEdit5Exit(TObject *) { Global::PostIfEditing(*cds3C); }
void TFFittingMain::dbgAnglesExit(TObject *) { Global::PostIfEditing(*cds3C); }
// The report typed into (with "Read Only" cleared) is kept once the memo is left.
void TFFittingMain::RzDBEdit11Exit(TObject *) { Global::PostIfEditing(*cds3C); }

void TFFittingMain::dbsgSDHRExit(TObject *)
{
    Global::PostIfEditing(*cdsSDHR);
    Global::PostIfEditing(*cds3C);
}

void TFFittingMain::urlChBRDFsClick(TObject *) { ShowChartSeparately(chBRDFs, true); }
void TFFittingMain::urlResidualsClick(TObject *) { ShowChartSeparately(chResiduals, false); }
void TFFittingMain::urlSDHRClick(TObject *) { ShowChartSeparately(chSDHR, false); }
void TFFittingMain::urlRClick(TObject *) { ShowChartSeparately(chR, false); }
void TFFittingMain::dbcbLogBRDFClick(TObject *) { SetLogScale(dbcbLogBRDF->Checked()); }

void TFFittingMain::EnableSplittingButtons(bool Enable)
{
    for (TControl *c : std::initializer_list<TControl *>{btnLoadSDHR, btnSaveTable, btnEraseSDHR, btnCompute})
        if (c)
            c->SetEnabled(Enable);
}

std::string TFFittingMain::PositionText() const
{
    std::string text;
    Global::ShowRecordPosition(*cds3C, [&](const std::string &t) { text = t; });
    return text;
}

void TFFittingMain::ShowRecordState()
{
    const int count = cds3C->Active() ? cds3C->RecordCount() : 0;
    pnlRight->SetVisible(count > 0);
    btnDeleteMultipleRecords->SetEnabled(count > 1);
    sb3C->SetSimpleCaption(PositionText());
    btnExport->SetEnabled(count > 0 && !cdsAngles->IsEmpty() && !cdsBRDF->IsEmpty());
    Global::ShowRecordPosition(*cdsAngles, [this](const std::string &t) { sbAngles->SetSimpleCaption(t); });
    Global::ShowRecordPosition(*cdsBRDF, [this](const std::string &t) { sbBRDF->SetSimpleCaption(t); });
    Global::ShowRecordPosition(*cdsSDHR, [this](const std::string &t) { sbSDHR->SetSimpleCaption(t); });
    DB::TField *metric = count > 0 ? cds3C->FieldByName("Metric") : nullptr;
    edMetric->SetText(metric && !metric->IsNull() && !cds3C->FieldByName("ObjF")->IsNull()
                          ? FittingMain::MetricName(metric->AsInteger())
                          : std::string());
    if (count == 0)
        pcFit->SetActivePage(tsFitting);
    ShowMeasuredBRDFs();
    ShowFittedBRDFs();
    ShowResiduals();
    ShowSpectralDHR();
}

void TFFittingMain::rgSortClick(TObject *)
{
    Global::PostIfEditing(*cds3C);
    const char *names[] = {"cdsDatasetsIndex1", "cdsDatasetsIndex2", "cdsDatasetsIndex3"};
    const int i = rgSort->ItemIndex();
    cds3C->SetIndexName(names[i >= 0 && i < 3 ? i : 2]);
}

void TFFittingMain::edFindEnter(TObject *)
{
    rgSort->SetItemIndex(0);
    rgSortClick(rgSort);
}

void TFFittingMain::edFindChange(TObject *)
{
    const std::string text = edFind->Text();
    if (text.empty() || !cds3C->Active())
        return;
    if (rgSort->ItemIndex() != 0) {
        rgSort->SetItemIndex(0);
        rgSortClick(rgSort);
    }
    cds3C->FindNearest({text});
}

void TFFittingMain::btnDeleteMultipleRecordsClick(TObject *)
{
    Global::PostIfEditing(*cds3C);
    {
        TFlagGuard noConfirm(Global::SkipDeleteConfirm), noAngleConfirm(FittingMain::SkipAngleDeleteConfirm);
        DeleteRecords::DeleteKind = 10;
        Forms::ShowOwnedModal<TFDeleteRecords>(this, cds3C);
    }
    ShowRecordState();
}

void TFFittingMain::btnEraseSDHRClick(TObject *)
{
    if (cds3C->IsEmpty())
        return;
    Global::PostIfEditing(*cdsSDHR);
    cds3C->Edit();
    cds3C->FieldByName("IA0")->SetAsFloat(0);
    cds3C->Post();
    if (!cdsSDHR->IsEmpty()) {
        DeleteRecords::DeleteKind = 12;
        Forms::ShowOwnedModal<TFDeleteRecords>(this, cdsSDHR);
    }
    ShowSpectralDHR();
    if (spSpectral)
        spSpectral->SetCaption("");
}

bool TFFittingMain::PackForPlot()
{
    MaterialRecord model;
    std::string error;
    if (!PackFitMaterial(!cdsSDHR->IsEmpty(), model, error)) {
        if (!error.empty())
            Application().ShowError(error);
        return false;
    }
    Global::CurrentModel = model;
    return true;
}

void TFFittingMain::btnPlot2DClick(TObject *)
{
    Global::PostIfEditing(*cds3C);
    if (cds3C->IsEmpty() || !PackForPlot())
        return;
    Global::CurrentWavelengthIndex = cdsSDHR->IsEmpty() ? 0 : cdsSDHR->RecNo();
    Forms::ShowOwnedModal<TFPlot2D>(this);
}

bool TFFittingMain::SpectralRowSplit()
{
    Global::PostIfEditing(*cdsSDHR);
    return !cdsSDHR->IsEmpty() && !cdsSDHR->FieldByName("RD")->IsNull() && !cdsSDHR->FieldByName("RS")->IsNull()
           && !cdsSDHR->FieldByName("RG")->IsNull();
}

void TFFittingMain::btnPlot3DClick(TObject *)
{
    if (cds3C->IsEmpty())
        return;
    // A spectral row the splitting left without results (a run that failed or was stopped
    // before it) is said so, rather than the packing's complaint about whichever row it
    // meets first without them.
    const bool results = cdsSDHR->IsEmpty() || SpectralRowSplit();
    if (results && !PackForPlot())
        return;
    Global::CurrentWavelengthIndex = cdsSDHR->IsEmpty() ? 0 : cdsSDHR->RecNo();
    Plot3D::ShowForRow(results);
}

void TFFittingMain::btnDHRIAClick(TObject *)
{
    if (cds3C->IsEmpty())
        return;
    // A row without all three partial reflectances has nothing of its own to tabulate.
    const bool split = SpectralRowSplit();
    Global::CurrentWavelengthIndex = split ? cdsSDHR->RecNo() : 0;
    if (!PackForPlot())
        return;
    Forms::ShowOwnedModal<TFDHRIA>(this);
}

void TFFittingMain::btnDHRWLClick(TObject *)
{
    if (cds3C->IsEmpty() || !PackForPlot())
        return;
    DB::TField *ia0 = cds3C->FieldByName("IA0");
    DHRWL::DHRWLIncidenceAngle = ia0->IsNull() ? 0 : ia0->AsFloat();
    Forms::ShowOwnedModal<TFDHRWL>(this);
}

void TFFittingMain::btnNewFitClick(TObject *)
{
    Global::PostIfEditing(*cds3C);
    LoadMeasuredBRDF();
    if (FittingMain::MeasuredBRDF.Count == 0) {
        Application().ShowError("No data for measured BRDF found");
        return;
    }
    Forms::ShowOwnedModal<TFFittingMonitor>(this);
}
