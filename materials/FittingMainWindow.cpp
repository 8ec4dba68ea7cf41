// The fitting window's controls, the record list's sorting and finding, the record state
// shown after every change and the launchers.
#include "materials/FittingMain.h"

#include "app/DeleteRecords.h"
#include "app/Global.h"
#include "app/GlobalDB.h"
#include "app/Main.h"
#include "controls/RzButton.h"
#include "controls/RzDBChk.h"
#include "controls/RzDBEdit.h"
#include "controls/RzDBGrid.h"
#include "controls/RzDBNav.h"
#include "controls/RzEdit.h"
#include "controls/RzLabel.h"
#include "controls/RzPanel.h"
#include "controls/RzRadGrp.h"
#include "materials/FittingMonitor.h"
#include "materials/WindowParts.h"
#include "platform/Forms.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/SysUtils.h"

#include <memory>

using WindowParts::Make;
using WindowParts::MakeStatusBar;

void TFFittingMain::CreateControls()
{
    SetBorderStyle(bsSizeable);
    SetPosition(poScreenCenter);
    SetClientWidth(1350);
    SetClientHeight(900);

    auto button = [this](TWinControl *parent, const char *name, const std::string &caption, int left, int top,
                         int width) {
        auto *b = Make<TRzBitBtn>(this, parent, name);
        b->SetBounds(left, top, width, 27);
        b->SetCaption(caption);
        return b;
    };
    auto grid = [this](TWinControl *parent, const char *name, DB::TDataSource *source) {
        auto *g = Make<TRzDBGrid>(this, parent, name);
        g->SetAlign(alClient);
        g->SetDataSource(source);
        g->SetAltRowShading(true);
        return g;
    };
    auto navigator = [this](TWinControl *parent, const char *name, DB::TDataSource *source) {
        auto *n = Make<TDBNavigator>(this, parent, name);
        n->SetAlign(alTop);
        n->SetHeight(25);
        n->SetDataSource(source);
        return n;
    };

    // ---- bottom: the window's buttons
    auto *pnlBottom = Make<TRzPanel>(this, this, "pnlBottom");
    pnlBottom->SetAlign(alBottom);
    pnlBottom->SetHeight(40);
    pnlBottom->SetBorderOuter(bvNone);
    btnClose = button(pnlBottom, "btnClose", "Close", 6, 6, 120);
    btnNewFit = button(pnlBottom, "btnNewFit", "Fit", 134, 6, 120);
    btnExport = button(pnlBottom, "btnExport", "Export to MATERIALS DB", 262, 6, 200);
    btnSave3C = button(pnlBottom, "btnSave3C", "Save", 470, 6, 120);

    // ---- left: the list of fits
    pnlLeft = Make<TRzPanel>(this, this, "pnlLeft");
    pnlLeft->SetAlign(alLeft);
    pnlLeft->SetWidth(420);
    pnlLeft->SetBorderOuter(bvNone);
    auto *pnlFind = Make<TRzPanel>(this, pnlLeft, "pnlFind");
    pnlFind->SetAlign(alTop);
    pnlFind->SetHeight(96);
    pnlFind->SetBorderOuter(bvNone);
    auto *lblFind = new TRzLabel(this);
    lblFind->SetParent(pnlFind);
    lblFind->SetBounds(6, 8, 40, 17);
    lblFind->SetCaption("Find: ");
    edFind = Make<TRzEdit>(this, pnlFind, "edFind");
    edFind->SetBounds(50, 4, 360, 23);
    rgSort = Make<TRzRadioGroup>(this, pnlFind, "rgSort");
    rgSort->SetBounds(6, 30, 404, 62);
    rgSort->SetCaption("Sort by");
    rgSort->Items().Add("Dataset Name");
    rgSort->Items().Add("Record Creation Time");
    rgSort->Items().Add("Fitting Finish Time");
    rgSort->SetItemIndex(2);
    nav3C = navigator(pnlLeft, "nav3C", ds3C);
    nav3C->SetTop(98);
    sb3C = MakeStatusBar(this, pnlLeft, "sb3C");
    auto *pnlLeftButtons = Make<TRzPanel>(this, pnlLeft, "pnlLeftButtons");
    pnlLeftButtons->SetAlign(alBottom);
    pnlLeftButtons->SetHeight(40);
    pnlLeftButtons->SetBorderOuter(bvNone);
    btnDeleteMultipleRecords = button(pnlLeftButtons, "btnDeleteMultipleRecords", "Erase", 6, 6, 100);
    auto *gbRem = Make<TRzGroupBox>(this, pnlLeft, "gbRem");
    gbRem->SetAlign(alBottom);
    gbRem->SetHeight(150);
    gbRem->SetCaption("   Comments");
    dbmRem = Make<TRzDBMemo>(this, gbRem, "dbmRem");
    dbmRem->SetAlign(alClient);
    dbmRem->SetDataSource(ds3C);
    dbmRem->SetDataField("Rem");
    dbg3C = grid(pnlLeft, "dbg3C", ds3C);
    dbg3C->AddColumn("MaterialName", "Material Name", 180);
    dbg3C->AddColumn("DateTime", "Record Creation Time", 110)->ReadOnly = true;
    dbg3C->AddColumn("FittingFinishTime", "Fitting Finish Time", 110)->ReadOnly = true;

    // ---- right: the current fit
    pnlBase = Make<TRzPanel>(this, this, "pnlBase");
    pnlBase->SetAlign(alClient);
    pnlBase->SetCaption("DATABASE IS EMPTY");
    pnlBase->Font().SetSize(14);
    pnlBase->SetBorderOuter(bvLowered);
    pnlRight = Make<TRzPanel>(this, pnlBase, "pnlRight");
    pnlRight->SetAlign(alClient);
    pnlRight->SetBorderOuter(bvNone);
    pnlRight->SetCaption("");
    pnlRight->SetFont(Font());

    auto *pnlChart = Make<TRzPanel>(this, pnlRight, "pnlChart");
    pnlChart->SetAlign(alTop);
    pnlChart->SetHeight(430);
    pnlChart->SetBorderOuter(bvNone);
    // The BRDF chart, the residuals and the spectral DHRs side by side.
    auto *pnlSpectralChart = Make<TRzPanel>(this, pnlChart, "pnlSpectralChart");
    pnlSpectralChart->SetAlign(alRight);
    pnlSpectralChart->SetWidth(300);
    pnlSpectralChart->SetBorderOuter(bvNone);
    auto *pnlResidualsChart = Make<TRzPanel>(this, pnlChart, "pnlResidualsChart");
    pnlResidualsChart->SetAlign(alRight);
    pnlResidualsChart->SetWidth(300);
    pnlResidualsChart->SetBorderOuter(bvNone);
    dbcbLogBRDF = Make<TRzDBCheckBox>(this, pnlChart, "dbcbLogBRDF");
    dbcbLogBRDF->SetAlign(alBottom);
    dbcbLogBRDF->SetHeight(22);
    dbcbLogBRDF->SetCaption("Logarithmic BRDF Scale");
    dbcbLogBRDF->SetDataSource(ds3C);
    dbcbLogBRDF->SetDataField("LogScale");
    CreateChart(pnlChart);
    CreateSideCharts(pnlResidualsChart, pnlSpectralChart);

    auto *pnlRightButtons = Make<TRzPanel>(this, pnlRight, "pnlRightButtons");
    pnlRightButtons->SetAlign(alBottom);
    pnlRightButtons->SetHeight(40);
    pnlRightButtons->SetBorderOuter(bvNone);
    btnLoadBRDF = button(pnlRightButtons, "btnLoadBRDF", "Load Single BRDF", 6, 6, 130);
    btnLoadBRDFMatrix = button(pnlRightButtons, "btnLoadBRDFMatrix", "Load BRDF Matrix", 142, 6, 130);
    btnSaveBRDFs = button(pnlRightButtons, "btnSaveBRDFs", "Save", 278, 6, 50);
    btnEraseFitting = button(pnlRightButtons, "btnEraseFitting", "Erase Fitting Results", 334, 6, 150);
    btnLoadSDHR = button(pnlRightButtons, "btnLoadSDHR", "Load", 490, 6, 50);
    btnEraseSDHR = button(pnlRightButtons, "btnEraseSDHR", "Erase", 546, 6, 50);
    btnStopSplitting = button(pnlRightButtons, "btnStop", "Stop", 602, 6, 50);
    btnCompute = button(pnlRightButtons, "btnCompute", "Compute", 658, 6, 70);
    btnSaveTable = button(pnlRightButtons, "btnSaveTable", "Save Table", 734, 6, 80);
    spSpectral = Make<TRzStatusBar>(this, pnlRightButtons, "spSpectral");
    spSpectral->SetAlign(alRight);
    spSpectral->SetWidth(100);
    spSpectral->SetSimpleStatus(true);

    auto *gbReport = Make<TRzGroupBox>(this, pnlRight, "gbReport");
    gbReport->SetAlign(alRight);
    gbReport->SetWidth(380);
    gbReport->SetCaption("Report");
    dbmReport = Make<TRzDBMemo>(this, gbReport, "dbmReport");
    dbmReport->SetAlign(alClient);
    dbmReport->SetDataSource(ds3C);
    dbmReport->SetDataField("Report");
    dbmReport->SetReadOnly(true);
    btnSaveReport = button(gbReport, "btnSaveReport", "Save", 0, 0, 80);
    btnSaveReport->SetAlign(alBottom);

    auto *pnlAngles = Make<TRzPanel>(this, pnlRight, "pnlAngles");
    pnlAngles->SetAlign(alLeft);
    pnlAngles->SetWidth(170);
    pnlAngles->SetBorderOuter(bvNone);
    navAngles = navigator(pnlAngles, "navAngles", dsAngles);
    sbAngles = MakeStatusBar(this, pnlAngles, "sbAngles");
    dbgAngles = grid(pnlAngles, "dbgAngles", dsAngles);
    dbgAngles->AddColumn("IncidenceAngle", "Incidence Angle (\xC2\xB0)", 140);

    sbBRDF = MakeStatusBar(this, pnlRight, "sbBRDF");
    dbgBRDF = grid(pnlRight, "dbgBRDF", dsBRDF);
    dbgBRDF->AddColumn("ViewingAngle", "Viewing Angle (\xC2\xB0)", 100);
    dbgBRDF->AddColumn("mBRDF", "Measured BRDF (1/sr)", 140);
    dbgBRDF->AddColumn("fBRDF", "Fitted BRDF (1/sr)", 140)->ReadOnly = true;
}

void TFFittingMain::ConnectEvents()
{
    ds3C->OnDataChange = [this](DB::TDataSource *, DB::TField *) {
        if (!Global::BulkUpdate)
            ShowRecordState();
    };
    cds3C->AfterScroll = [this](DB::TDataSet *) {
        if (!Global::BulkUpdate)
            ShowRecordState();
    };
    auto position = [](DB::TClientDataSet *ds, TRzStatusBar *bar) {
        return [ds, bar](DB::TDataSet *) {
            Global::ShowRecordPosition(*ds, [bar](const std::string &t) { bar->SetSimpleCaption(t); });
        };
    };
    cdsAngles->AfterScroll = position(cdsAngles, sbAngles);
    cdsBRDF->AfterScroll = position(cdsBRDF, sbBRDF);
    dbg3C->OnExit = [this](TObject *) { Global::PostIfEditing(*cds3C); };
    dbmRem->OnExit = [this](TObject *) { Global::PostIfEditing(*cds3C); };
    dbgAngles->OnExit = [this](TObject *) { Global::PostIfEditing(*cds3C); };
    // The window shows the current record afresh whenever it comes up.
    OnShow = [this](TObject *) { ShowRecordState(); };
    dbcbLogBRDF->OnClick = [this](TObject *) { SetLogScale(dbcbLogBRDF->Checked()); };
    rgSort->OnClick = [this](TObject *s) { rgSortClick(s); };
    edFind->OnEnter = [this](TObject *s) { edFindEnter(s); };
    edFind->OnChange = [this](TObject *s) { edFindChange(s); };
    btnClose->OnClick = [this](TObject *s) { btnCloseClick(s); };
    btnNewFit->OnClick = [this](TObject *s) { btnNewFitClick(s); };
    btnExport->OnClick = [this](TObject *s) { btnExportClick(s); };
    btnLoadBRDF->OnClick = [this](TObject *s) { btnLoadBRDFClick(s); };
    btnEraseFitting->OnClick = [this](TObject *s) { btnEraseFittingClick(s); };
    btnSaveBRDFs->OnClick = [this](TObject *s) { btnSaveBRDFsClick(s); };
    btnSaveTable->OnClick = [this](TObject *s) { btnSaveTableClick(s); };
    btnEraseSDHR->OnClick = [this](TObject *s) { btnEraseSDHRClick(s); };
    btnSaveReport->OnClick = [this](TObject *s) { btnSaveReportClick(s); };
    btnLoadBRDFMatrix->OnClick = [this](TObject *s) { btnLoadBRDFMatrixClick(s); };
    btnSave3C->OnClick = [this](TObject *s) { btnSave3CClick(s); };
    btnLoadSDHR->OnClick = [this](TObject *s) { btnLoadSDHRClick(s); };
    btnCompute->OnClick = [this](TObject *s) { btnComputeClick(s); };
    btnStopSplitting->OnClick = [this](TObject *s) { btnStopClick(s); };
    btnDeleteMultipleRecords->OnClick = [this](TObject *s) { btnDeleteMultipleRecordsClick(s); };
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
        bool oldSkip = Global::SkipDeleteConfirm, oldAngles = FittingMain::SkipAngleDeleteConfirm;
        Global::SkipDeleteConfirm = FittingMain::SkipAngleDeleteConfirm = true;
        DeleteRecords::DeleteKind = 0;
        try {
            std::unique_ptr<TFDeleteRecords> dialog(new TFDeleteRecords(this, cds3C));
            dialog->ShowModal();
        } catch (...) {
            Global::SkipDeleteConfirm = oldSkip;
            FittingMain::SkipAngleDeleteConfirm = oldAngles;
            throw;
        }
        Global::SkipDeleteConfirm = oldSkip;
        FittingMain::SkipAngleDeleteConfirm = oldAngles;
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
        std::unique_ptr<TFDeleteRecords> dialog(new TFDeleteRecords(this, cdsSDHR));
        dialog->ShowModal();
    }
    ShowSpectralDHR();
    if (spSpectral)
        spSpectral->SetSimpleCaption("");
}

void TFFittingMain::btnNewFitClick(TObject *)
{
    Global::PostIfEditing(*cds3C);
    LoadMeasuredBRDF();
    if (FittingMain::MeasuredBRDF.Count == 0) {
        Application().ShowError("No data for measured BRDF found");
        return;
    }
    std::unique_ptr<TFFittingMonitor> monitor(new TFFittingMonitor(this));
    monitor->ShowModal();
}
