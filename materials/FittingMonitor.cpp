#include "materials/FittingMonitor.h"

#include "appkit/ComputationSettings.h"
#include "appkit/FieldRanges.h"
#include "appkit/Global.h"
#include "appkit/GlobalDB.h"
#include "appkit/GlobalInit.h"
#include "appkit/GlobalDB.h"
#include "controls/RzButton.h"
#include "core/ThreadPool.h"
#include "controls/RzCmboBx.h"
#include "controls/RzDBChk.h"
#include "controls/RzDBEdit.h"
#include "controls/RzEdit.h"
#include "controls/RzLabel.h"
#include "controls/RzPanel.h"
#include "controls/RzRadGrp.h"
#include "controls/RzSplit.h"
#include "controls/RzSpnEdt.h"
#include "controls/RzStatus.h"
#include "core/Global.h"
#include "core/MT19937.h"
#include "materials/Compare.h"
#include "appkit/WindowParts.h"
#include "materials/DHRIA.h"
#include "platform/Forms.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/SysUtils.h"
#include "platform/widgets/OwnedModal.h"

#include <cmath>
#include <memory>
#include <string>

TFFittingMonitor *FFittingMonitor = nullptr;

using WindowParts::Make;

long double TFFittingMonitor::ContractionValue(int ItemIndex)
{
    return std::pow(10.0L, -(ItemIndex + 2));
}

TFFittingMonitor::TFFittingMonitor(TComponent *AOwner)
    : TForm(AOwner), run_(std::make_unique<PSO_BRDF::TSwarmRun>()), settings_(Global::FittingSettings)
{
    SetName("FFittingMonitor");
    SetCaption("VELMORA: BRDF Fitting Monitor");
    CreateControls();
    FFittingMonitor = this;
    // The angles and counts are in place before the first evaluation.
    FittingMain::FittedBRDF = FittingMain::MeasuredBRDF;
    btnCreateNew->SetEnabled(false);
    btnReplace->SetEnabled(false);
    // Stop is on exactly while a fit runs.
    guard_.SetStopButton(btnStop);
    ShowMeasured();
    if (FFittingMain && !FFittingMain->cds3C->IsEmpty()) {
        DB::TDataSet &m = *FFittingMain->cds3C;
        const bool fitted = !m.FieldByName("ObjF")->IsNull();
        rgMetric->SetItemIndex(fitted && !m.FieldByName("Metric")->IsNull() ? m.FieldByName("Metric")->AsInteger()
                                                                            : 1);
        seRestarts->SetValue(m.FieldByName("NRestarts")->AsInteger());
        SetLogScale(m.FieldByName("LogScale")->AsBoolean());
        seStagnation->SetValue(m.FieldByName("StagnationLength")->AsFloat());
        const std::string stored = SysUtils::FloatToStr(m.FieldByName("LimitingSwarmContraction")->AsFloat());
        cbContraction->SetItemIndex(-1);
        for (int i = 0; i < 8; ++i)
            if (SysUtils::FloatToStr((long double)double(ContractionValue(i))) == stored)
                cbContraction->SetItemIndex(i);
    }
    ShowFitted(true);
    ShowResiduals(true);
}

TFFittingMonitor::~TFFittingMonitor()
{
    if (FFittingMonitor == this)
        FFittingMonitor = nullptr;
}

void TFFittingMonitor::CreateControls()
{
    SetBorderStyle(Forms::bsSizeable);
    // The user cannot shrink the window below the size that shows its controls (its charts
    // give up their height first: the window must still fit a laptop's screen).
    KeepLeastSize();
    SetPosition(Forms::poScreenCenter);
    SetKeepsPlace(true); // where the user last left it, once moved
    // The run's settings, current values and best values side by side in one band, so that
    // the charts below keep the height of the window: on a laptop's 768 pixels each chart
    // still shows a readable scale.
    SetClientWidth(1200);
    SetClientHeight(900);
    auto label = [this](TWinControl *parent, const std::string &caption, int left, int top, int width = 170) {
        auto *l = new TRzLabel(this);
        l->SetParent(parent);
        l->SetBounds(left, top + 3, width, 17);
        l->SetCaption(caption);
    };
    auto edit = [&](TWinControl *parent, const char *name, const std::string &caption, int top) {
        label(parent, caption, 10, top);
        auto *e = Make<TRzEdit>(this, parent, name);
        e->SetBounds(180, top, 140, 23);
        e->SetReadOnly(true);
        return e;
    };
    auto button = [this](TWinControl *parent, const char *name, const std::string &caption, int left, int top) {
        auto *b = Make<TRzBitBtn>(this, parent, name);
        b->SetBounds(left, top, 150, 27);
        b->SetCaption(caption);
        return b;
    };
    auto panel = [this](const char *name, TAlign align, int size) {
        auto *p = Make<TRzPanel>(this, this, name);
        p->SetAlign(align);
        p->SetHeight(size);
        p->SetBorderOuter(RzCommon::fsNone);
        return p;
    };

    // ---- status bar along the bottom: progress and clock
    auto *pnlStatus = panel("pnlStatus", Controls::alBottom, 20);
    pnlStatus->SetTop(100000);
    spClock = Make<TRzClockStatus>(this, pnlStatus, "spClock");
    spClock->SetAlign(Controls::alRight);
    spClock->SetWidth(150);
    spClock->SetFormat(Global::DateTimeFormat);
    spProgress = Make<TRzStatusPane>(this, pnlStatus, "spProgress");
    spProgress->SetAlign(Controls::alClient);

    // ---- the record fitted and when the run started
    auto *pnlTop = panel("pnlTop", Controls::alTop, 34);
    DB::TDataSource *record = FFittingMain ? FFittingMain->ds3C : nullptr;
    auto field = [&](const char *name, const char *fieldName, const std::string &caption, int left, int labelWidth,
                     int width) {
        label(pnlTop, caption, left, 6, labelWidth);
        auto *e = Make<TRzDBEdit>(this, pnlTop, name);
        e->SetBounds(left + labelWidth, 6, width, 23);
        e->SetDataSource(record);
        e->SetDataField(fieldName);
        e->SetReadOnly(true);
        return e;
    };
    dbeMaterialName = field("dbeMaterialName", "MaterialName", "Material Name: ", 6, 100, 230);
    dbeDateTime = field("dbeDateTime", "DateTime", "Time of Record Creation: ", 344, 160, 130);
    label(pnlTop, "Time of Fitting Start: ", 646, 6, 140);
    edFittingStartDT = Make<TRzEdit>(this, pnlTop, "edFittingStartDT");
    edFittingStartDT->SetBounds(786, 6, 130, 23);
    edFittingStartDT->SetReadOnly(true);

    auto *pnlUpper = panel("pnlUpper", Controls::alTop, 204);
    gbSettings = Make<TRzGroupBox>(this, pnlUpper, "gbSettings");
    gbSettings->SetBounds(6, 4, 400, 196);
    gbSettings->SetCaption("Settings");
    rgMetric = Make<TRzRadioGroup>(this, gbSettings, "rgMetric");
    rgMetric->SetItemHotTrack(true);
    rgMetric->SetTransparent(true);
    rgMetric->SetBounds(10, 20, 380, 44);
    rgMetric->SetCaption("Metric");
    rgMetric->SetColumns(2);
    rgMetric->Items().Add(FittingMain::MetricName(0));
    rgMetric->Items().Add(FittingMain::MetricName(1));
    rgMetric->SetItemIndex(1);
    label(gbSettings, "Number of Restarts: ", 10, 72);
    seRestarts = Make<TRzSpinEdit>(this, gbSettings, "seRestarts");
    seRestarts->SetBounds(180, 72, 100, 23);
    seRestarts->AllowKeyEdit = true;
    // What the record stores: 1 to 100 restarts.
    seRestarts->SetMin(1);
    seRestarts->SetMax(100);
    seRestarts->SetValue(20);
    gbRestart = Make<TRzGroupBox>(this, gbSettings, "gbRestart");
    gbRestart->SetBounds(10, 102, 380, 86);
    gbRestart->SetCaption("Restart Criteria");
    label(gbRestart, "Swarm Contraction: ", 10, 22);
    cbContraction = Make<TRzComboBox>(this, gbRestart, "cbContraction");
    cbContraction->SetBounds(170, 22, 100, 23);
    // A list to pick from: a typed value would not be read.
    cbContraction->SetStyle(StdCtrls::csDropDownList);
    for (int i = 2; i <= 9; ++i)
        cbContraction->Items().Add("1e-" + std::to_string(i));
    cbContraction->SetItemIndex(2);
    label(gbRestart, "Stagnation Length: ", 10, 52);
    seStagnation = Make<TRzSpinEdit>(this, gbRestart, "seStagnation");
    seStagnation->SetBounds(170, 52, 100, 23);
    seStagnation->AllowKeyEdit = true;
    seStagnation->SetIntegersOnly(false);
    seStagnation->SetDecimals(4);
    seStagnation->Increment = 0.01L;
    seStagnation->SetMin(0);
    seStagnation->SetMax(1);
    seStagnation->SetValue(0.25L);
    // Leaving a setting refuses what the run could not use, by the field's label and range,
    // and keeps the focus on it, before the edit would put its nearest bound in without a word.
    ranges_.Keep(*seRestarts, "Number of Restarts");
    // The record stores a stagnation length from 0.05 to 1 (a restart that may not stagnate
    // at all ends at once).
    ranges_.Keep(*seStagnation, FieldRanges::TRange{"Stagnation Length", 0.05L, 1, false});

    auto *gbCurrent = Make<TRzGroupBox>(this, pnlUpper, "gbCurrent");
    gbCurrent->SetBounds(412, 4, 330, 196);
    gbCurrent->SetCaption("Current Values");
    edObjF = edit(gbCurrent, "edObjF", "Objective Function:", 20);
    edIter = edit(gbCurrent, "edIter", "Iteration #: ", 50);
    edSucIter = edit(gbCurrent, "edSucIter", "Successful Iterations: ", 80);
    edIRS = edit(gbCurrent, "edIRS", "Restart #: ", 110);

    auto *gbBest = Make<TRzGroupBox>(this, pnlUpper, "gbBest");
    gbBest->SetBounds(748, 4, 446, 196);
    gbBest->SetAnchors({Controls::akLeft, Controls::akTop, Controls::akRight, Controls::akBottom});
    gbBest->SetCaption("Best Values");
    mm = Make<TRzMemo>(this, gbBest, "mm");
    mm->SetAlign(Controls::alClient);
    mm->SetReadOnly(true);

    auto *pnlButtons = panel("pnlButtons", Controls::alTop, 40);
    // Top-aligned panels stack by their tops: the record, the run's values, the buttons.
    pnlTop->SetTop(0);
    pnlUpper->SetTop(1000);
    pnlButtons->SetTop(2000);
    btnRun = button(pnlButtons, "btnRun", "Run", 6, 6);
    btnStop = button(pnlButtons, "btnStop", "Stop", 162, 6);
    btnCreateNew = button(pnlButtons, "btnCreateNew", "Create New Record", 318, 6);
    btnReplace = button(pnlButtons, "btnReplace", "Replace", 474, 6);
    btnComputeDHR = button(pnlButtons, "btnComputeDHR", "Compute DHR", 630, 6);
    btnComputeDHR->SetEnabled(false);
    btnClose = button(pnlButtons, "btnClose", "Close", 842, 6);
    btnClose->SetCancel(true); // Escape closes the window as the button does

    // The measured and fitted BRDF above the residuals, each pane with its strip below the
    // chart; the upper pane keeps 55 per cent of the height as the window is resized.
    spCharts = Make<TRzSplitter>(this, this, "spCharts");
    spCharts->SetAlign(Controls::alClient);
    spCharts->SetOrientation(RzCommon::orVertical);
    spCharts->SetSplitterWidth(7);
    spCharts->SetHotSpotVisible(true);
    spCharts->SetHotSpotDirection(RzSplit::hsdBoth);
    spCharts->SetPosition(323);
    spCharts->SetPercent(55);
    spCharts->SetUsePercent(true);
    auto strip = [this](TWinControl *pane, const char *name) {
        auto *p = Make<TRzPanel>(this, pane, name);
        p->SetAlign(Controls::alBottom);
        p->SetHeight(22);
        p->SetBorderOuter(RzCommon::fsNone);
        return p;
    };
    auto *pnlFitStrip = strip(spCharts->UpperLeft(), "pnlFitStrip");
    dbcbLogBRDF = Make<TRzDBCheckBox>(this, pnlFitStrip, "dbcbLogBRDF");
    dbcbLogBRDF->SetHotTrack(true);
    dbcbLogBRDF->SetTransparent(true);
    dbcbLogBRDF->SetBounds(6, 2, 220, 19);
    dbcbLogBRDF->SetCaption("Logarithmic BRDF Scale");
    dbcbLogBRDF->SetDataSource(record);
    dbcbLogBRDF->SetDataField("LogScale");
    // The residuals' strip keeps the two charts' plots the same height above their strips.
    strip(spCharts->LowerRight(), "pnlResidualsStrip");
    CreateCharts(spCharts->UpperLeft(), spCharts->LowerRight());

    btnRun->OnClick = [this](TObject *s) { btnRunClick(s); };
    btnStop->OnClick = [this](TObject *s) { btnStopClick(s); };
    btnClose->OnClick = [this](TObject *s) { btnCloseClick(s); };
    btnReplace->OnClick = [this](TObject *s) { btnReplaceClick(s); };
    btnCreateNew->OnClick = [this](TObject *s) { btnCreateNewClick(s); };
    btnComputeDHR->OnClick = [this](TObject *s) { btnComputeDHRClick(s); };
    dbcbLogBRDF->OnClick = [this](TObject *s) { dbcbLogBRDFClick(s); };
}

void TFFittingMonitor::dbcbLogBRDFClick(TObject *) { SetLogScale(dbcbLogBRDF->Checked()); }

std::vector<TControl *> TFFittingMonitor::RunDisturbers() const
{
    return {btnRun, btnClose, btnCreateNew, btnReplace, btnComputeDHR, rgMetric, seRestarts, cbContraction,
            seStagnation};
}

// Every way of closing (Close, the close box, Escape) keeps what was changed in the record
// here (the log-scale box), as the Close button always did.
bool TFFittingMonitor::CloseQuery()
{
    return guard_.MayClose() && TForm::CloseQuery()
           && (!FFittingMain || Global::SettleEditsOnClose({{FFittingMain->cds3C}}));
}

void TFFittingMonitor::btnRunClick(TObject *)
{
    if (!FFittingMain || guard_.Running())
        return;
    // A setting still being typed is held to its range as leaving it would.
    if (!ranges_.Check())
        return;
    // Without a chosen contraction the run keeps the one it had.
    settings_ = Global::FittingSettings;
    settings_.Metric = rgMetric->ItemIndex() == 0 ? PSO_BRDF::mtRelMax : PSO_BRDF::mtL2;
    {
        // From here until the result has been offered, only Stop acts.
        const auto running = guard_.Begin(RunDisturbers());
        RunFit();
    }
    // The fit has returned: the window offers a new run and the result again.
    for (TControl *c : RunDisturbers())
        c->SetEnabled(true);
    // A run that found nothing has nothing to offer for storing or tabulating.
    if (!run_->HasResult)
        for (TControl *c : std::initializer_list<TControl *>{btnCreateNew, btnReplace, btnComputeDHR})
            c->SetEnabled(false);
}

void TFFittingMonitor::RunFit()
{
    mm->Lines().Clear();
    FFittingMain->LoadMeasuredBRDF();
    if (cbContraction->ItemIndex() >= 0)
        settings_.LimitingSwarmContraction = ContractionValue(cbContraction->ItemIndex());
    settings_.NRestarts = uint8_t(seRestarts->Value());
    settings_.StagnationLength = seStagnation->Value();
    Global::FittingSettings = settings_;
    DB::TDataSet &m = *FFittingMain->cds3C;
    SetFitTitle(m.IsEmpty() ? std::string()
                            : m.FieldByName("MaterialName")->AsString() + "; "
                                  + SysUtils::FormatDateTime("dd/mm/yyyy hh:nn:ss",
                                                             m.FieldByName("DateTime")->AsDateTime()));
    times_.RunStartTime = Application().Dialogs().Now();
    edFittingStartDT->SetText(Global::FormatDateTimeGlobal(times_.RunStartTime));
    spProgress->SetCaption("Fitting in progress...");
    try {
        // The workers only compute model values; this window's thread hears the run.
        ThreadPool::TPool pool(Global::ComputationThreads());
        PSO_BRDF::RunSwarm(settings_, FittingMain::MeasuredBRDF, *run_, Global::Generator(), this, &pool);
    } catch (const std::exception &e) {
        Application().ShowError(e.what());
    }
    times_.RunFinishTime = Application().Dialogs().Now();
    times_.RunDurationText = Global::ElapsedTimeText(times_.RunStartTime, times_.RunFinishTime);
    mm->Lines().Add("");
    mm->Lines().Add("Fitting Duration: " + times_.RunDurationText);
    const bool stopped = guard_.Stopping() || run_->Stopped;
    spProgress->SetCaption(stopped ? "Interrupted." : "Completed.");
    btnStop->SetEnabled(false);
    if (run_->HasResult) {
        if (!FFittingMain->cds3C->FieldByName("ObjF")->IsNull()) {
            Forms::ShowOwnedModal<TFCompare>(this, *this);
        } else if (Application().AskYesNo(std::string("Fitting is") + (stopped ? " interrupted" : " completed")
                                          + "\rSave results in database?")
                   == Dialogs::mrYes) {
            FFittingMain->StoreFitResult(false, *run_, settings_, times_);
            Close();
        }
    }
    FFittingMain->BuildFitReport();
}

void TFFittingMonitor::btnComputeDHRClick(TObject *)
{
    if (!run_->HasResult || !FFittingMain || FFittingMain->cds3C->IsEmpty())
        return;
    DB::TDataSet &m = *FFittingMain->cds3C;
    ShowSolutionDHR(this, *run_, m.FieldByName("MaterialName")->AsString(), m.FieldByName("DateTime")->AsDateTime());
}

void TFFittingMonitor::ShowSolutionDHR(TComponent *Owner, const PSO_BRDF::TSwarmRun &Run, const std::string &Name,
                                       double DateTime)
{
    using namespace PSO_BRDF;
    const TParams &p = Run.BestParams();
    MaterialRecord model;
    model.Name = Name;
    model.DateTime = DateTime;
    Global::NormaliseWeights(model.Kd, model.Kqs, model.Kg, p[piKd], p[piKqs], p[piKg]);
    model.Count = 0;
    model.Wavelength[0] = 0;
    model.Rd[0] = p[piRd];
    model.Rqs[0] = p[piRqs];
    model.Rg[0] = p[piRg];
    model.SigmaQs = p[piSigmaQs];
    model.SigmaG = p[piSigmaG];
    Global::CurrentModel = model;
    Global::CurrentWavelengthIndex = 0;
    Forms::ShowOwnedModal<TFDHRIA>(Owner);
}

void TFFittingMonitor::btnStopClick(TObject *)
{
    // Run stays off: the swarm ends after its current iteration, and the fit's end turns the
    // window's controls back on.
    StopFitting = true;
    btnStop->SetEnabled(false);
}

void TFFittingMonitor::btnCloseClick(TObject *) { Close(); }

void TFFittingMonitor::btnReplaceClick(TObject *)
{
    if (FFittingMain && Application().AskYesNo("Existing results will be overwritten\rContinue?") == Dialogs::mrYes) {
        FFittingMain->StoreFitResult(false, *run_, settings_, times_);
        FFittingMain->BuildFitReport();
    }
    Close();
}

void TFFittingMonitor::btnCreateNewClick(TObject *)
{
    if (FFittingMain && FFittingMain->StoreFitResult(true, *run_, settings_, times_))
        FFittingMain->BuildFitReport();
    Close();
}

std::string TFFittingMonitor::BestParticleText(const PSO_BRDF::TSwarmRun &Run)
{
    using namespace PSO_BRDF;
    const TParams &p = Run.BestParams();
    long double kd = 0, kqs = 0, kg = 0;
    Global::NormaliseWeights(kd, kqs, kg, p[piKd], p[piKqs], p[piKg]);
    std::string t = "Objective Function = " + SysUtils::FloatToStr(Run.BestObjective) + "\r\n";
    t += "K_d = " + SysUtils::FloatToStr(kd) + "\r\n";
    if (kd > 0)
        t += "R_d = " + SysUtils::FloatToStr(p[piRd]) + "\r\nDHR_d = " + SysUtils::FloatToStr(kd * p[piRd]) + "\r\n\r\n";
    t += "K_qs = " + SysUtils::FloatToStr(kqs) + "\r\n";
    if (kqs > 0)
        t += "R_qs = " + SysUtils::FloatToStr(p[piRqs]) + "\r\nSigma_qs = " + SysUtils::FloatToStr(p[piSigmaQs]) + "\r\n\r\n";
    t += "K_g = " + SysUtils::FloatToStr(kg);
    if (kg > 0)
        t += "\r\nR_g = " + SysUtils::FloatToStr(p[piRg]) + "\r\nSigma_g = " + SysUtils::FloatToStr(p[piSigmaG]);
    return t;
}

void TFFittingMonitor::ShowProgress(const PSO_BRDF::TSwarmRun &Run)
{
    edObjF->SetText(SysUtils::FloatToStr(Run.SwarmBest));
    edIter->SetText(std::to_string(Run.IterationCount));
    edSucIter->SetText(std::to_string(Run.SuccessfulIterations));
    edIRS->SetText(std::to_string(Run.Restart));
    Application().Dialogs().ProcessMessages();
}

void TFFittingMonitor::ShowBestParticle(const PSO_BRDF::TSwarmRun &Run)
{
    mm->SetText(BestParticleText(Run));
    FittingMain::FittedBRDF = Run.BestFittedBRDF;
    ShowFitted(false);
    ShowResiduals(false);
    Application().Dialogs().ProcessMessages();
}

void TFFittingMonitor::ProcessMessages() { Application().Dialogs().ProcessMessages(); }
