#include "materials/FittingMonitor.h"

#include "app/Global.h"
#include "app/GlobalDB.h"
#include "app/GlobalInit.h"
#include "app/Main.h"
#include "controls/RzButton.h"
#include "controls/RzCmboBx.h"
#include "controls/RzEdit.h"
#include "controls/RzLabel.h"
#include "controls/RzPanel.h"
#include "controls/RzRadGrp.h"
#include "controls/RzSpnEdt.h"
#include "core/Global.h"
#include "core/MT19937.h"
#include "materials/Compare.h"
#include "materials/WindowParts.h"
#include "platform/Forms.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>

TFFittingMonitor *FFittingMonitor = nullptr;

using WindowParts::Make;

namespace {

std::string Num(long double v) { return SysUtils::FloatToStr(v); }

} // namespace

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
    btnStop->SetEnabled(false);
    ShowMeasured();
    if (FFittingMain && !FFittingMain->cds3C->IsEmpty()) {
        DB::TDataSet &m = *FFittingMain->cds3C;
        const bool fitted = !m.FieldByName("ObjF")->IsNull();
        rgMetric->SetItemIndex(fitted && !m.FieldByName("Metric")->IsNull() ? m.FieldByName("Metric")->AsInteger()
                                                                            : 1);
        seRestarts->SetValue(m.FieldByName("NRestarts")->AsInteger());
        seStagnation->SetValue(m.FieldByName("StagnationLength")->AsFloat());
        const std::string stored = Num(m.FieldByName("LimitingSwarmContraction")->AsFloat());
        cbContraction->SetItemIndex(-1);
        for (int i = 0; i < 8; ++i)
            if (Num((long double)double(ContractionValue(i))) == stored)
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
    SetBorderStyle(bsSizeable);
    SetPosition(poScreenCenter);
    SetClientWidth(900);
    SetClientHeight(900);
    auto label = [this](TWinControl *parent, const std::string &caption, int left, int top) {
        auto *l = new TRzLabel(this);
        l->SetParent(parent);
        l->SetBounds(left, top + 3, 170, 17);
        l->SetCaption(caption);
    };
    auto edit = [&](TWinControl *parent, const char *name, const std::string &caption, int top) {
        label(parent, caption, 10, top);
        auto *e = Make<TRzEdit>(this, parent, name);
        e->SetBounds(180, top, 200, 23);
        e->SetReadOnly(true);
        return e;
    };
    auto button = [this](TWinControl *parent, const char *name, const std::string &caption, int left, int top) {
        auto *b = Make<TRzBitBtn>(this, parent, name);
        b->SetBounds(left, top, 140, 27);
        b->SetCaption(caption);
        return b;
    };
    auto *gbSettings = Make<TRzGroupBox>(this, this, "gbSettings");
    gbSettings->SetBounds(6, 6, 400, 190);
    gbSettings->SetCaption("Settings");
    rgMetric = Make<TRzRadioGroup>(this, gbSettings, "rgMetric");
    rgMetric->SetBounds(10, 20, 380, 44);
    rgMetric->SetCaption("Metric");
    rgMetric->SetColumns(2);
    rgMetric->Items().Add("C (Rel.)");
    rgMetric->Items().Add("L2");
    rgMetric->SetItemIndex(1);
    label(gbSettings, "Number of Restarts: ", 10, 72);
    seRestarts = Make<TRzSpinEdit>(this, gbSettings, "seRestarts");
    seRestarts->SetBounds(180, 72, 100, 23);
    seRestarts->SetMin(1);
    seRestarts->SetMax(100);
    seRestarts->SetValue(20);
    label(gbSettings, "Swarm Contraction: ", 10, 102);
    cbContraction = Make<TRzComboBox>(this, gbSettings, "cbContraction");
    cbContraction->SetBounds(180, 102, 100, 23);
    for (int i = 2; i <= 9; ++i)
        cbContraction->Items().Add("1e-" + std::to_string(i));
    cbContraction->SetItemIndex(2);
    label(gbSettings, "Stagnation Length: ", 10, 132);
    seStagnation = Make<TRzSpinEdit>(this, gbSettings, "seStagnation");
    seStagnation->SetBounds(180, 132, 100, 23);
    seStagnation->SetDecimals(4);
    seStagnation->Increment = 0.01L;
    seStagnation->SetMin(0);
    seStagnation->SetMax(1);
    seStagnation->SetValue(0.25L);

    auto *gbCurrent = Make<TRzGroupBox>(this, this, "gbCurrent");
    gbCurrent->SetBounds(6, 200, 400, 180);
    gbCurrent->SetCaption("Current Values");
    edObjF = edit(gbCurrent, "edObjF", "Objective Function:", 20);
    edIter = edit(gbCurrent, "edIter", "Iteration #: ", 50);
    edSucIter = edit(gbCurrent, "edSucIter", "Successful Iterations: ", 80);
    edIRS = edit(gbCurrent, "edIRS", "Restart #: ", 110);
    edFittingStartDT = edit(gbCurrent, "edFittingStartDT", "Time of Fitting Start: ", 140);

    auto *gbBest = Make<TRzGroupBox>(this, this, "gbBest");
    gbBest->SetBounds(412, 6, 480, 374);
    gbBest->SetCaption("Best Values");
    mm = Make<TRzMemo>(this, gbBest, "mm");
    mm->SetAlign(alClient);
    mm->SetReadOnly(true);

    btnRun = button(this, "btnRun", "Run", 6, 400);
    btnStop = button(this, "btnStop", "Stop", 152, 400);
    btnCreateNew = button(this, "btnCreateNew", "Create New Record", 298, 400);
    btnReplace = button(this, "btnReplace", "Replace", 444, 400);
    btnComputeDHR = button(this, "btnComputeDHR", "Compute DHR", 590, 400);
    btnComputeDHR->SetEnabled(false);
    btnClose = button(this, "btnClose", "Close", 736, 400);
    spProgress = Make<TRzStatusBar>(this, this, "spProgress");
    spProgress->SetAlign(alBottom);
    spProgress->SetHeight(20);
    spProgress->SetSimpleStatus(true);
    auto *pnlCharts = Make<TRzPanel>(this, this, "pnlCharts");
    pnlCharts->SetAlign(alBottom);
    pnlCharts->SetHeight(440);
    pnlCharts->SetBorderOuter(bvNone);
    CreateCharts(pnlCharts);

    btnRun->OnClick = [this](TObject *s) { btnRunClick(s); };
    btnStop->OnClick = [this](TObject *s) { btnStopClick(s); };
    btnClose->OnClick = [this](TObject *s) { btnCloseClick(s); };
    btnReplace->OnClick = [this](TObject *s) { btnReplaceClick(s); };
    btnCreateNew->OnClick = [this](TObject *s) { btnCreateNewClick(s); };
}

void TFFittingMonitor::SetRunning(bool Running)
{
    for (TRzBitBtn *b : {btnRun, btnClose, btnCreateNew, btnReplace})
        b->SetEnabled(!Running);
    rgMetric->SetEnabled(!Running);
    seRestarts->SetEnabled(!Running);
    cbContraction->SetEnabled(!Running);
    seStagnation->SetEnabled(!Running);
    btnStop->SetEnabled(Running);
}

void TFFittingMonitor::btnRunClick(TObject *)
{
    if (!FFittingMain)
        return;
    // Without a chosen contraction the run keeps the one it had.
    settings_ = Global::FittingSettings;
    settings_.Metric = rgMetric->ItemIndex() == 0 ? PSO_BRDF::mtRelMax : PSO_BRDF::mtL2;
    SetRunning(true);
    mm->Lines().Clear();
    FFittingMain->LoadMeasuredBRDF();
    if (cbContraction->ItemIndex() >= 0)
        settings_.LimitingSwarmContraction = ContractionValue(cbContraction->ItemIndex());
    settings_.NRestarts = uint8_t(std::clamp<long long>(seRestarts->GetIntegerValue(), 1, 100));
    settings_.StagnationLength = seStagnation->Value();
    Global::FittingSettings = settings_;
    times_.StartTime = Application().Dialogs().Now();
    edFittingStartDT->SetText(Global::FormatDateTimeGlobal(times_.StartTime));
    spProgress->SetSimpleCaption("Fitting in progress...");
    StopFitting = false;
    try {
        PSO_BRDF::RunSwarm(settings_, FittingMain::MeasuredBRDF, *run_, Global::Generator(), this);
    } catch (const std::exception &e) {
        Application().ShowError(e.what());
    }
    times_.FinishTime = Application().Dialogs().Now();
    times_.DurationText = Global::ElapsedTimeText(times_.StartTime, times_.FinishTime);
    mm->Lines().Add("");
    mm->Lines().Add("Fitting Duration: " + times_.DurationText);
    const bool stopped = StopFitting || run_->Stopped;
    spProgress->SetSimpleCaption(stopped ? "Interrupted." : "Completed.");
    SetRunning(false);
    // A run that found nothing has nothing to offer for storing.
    if (!run_->HasResult) {
        btnCreateNew->SetEnabled(false);
        btnReplace->SetEnabled(false);
    } else if (!FFittingMain->cds3C->FieldByName("ObjF")->IsNull()) {
        std::unique_ptr<TFCompare> compare(new TFCompare(this, *this));
        compare->ShowModal();
    } else if (Application().AskYesNo(std::string("Fitting is") + (stopped ? " interrupted" : " completed")
                                      + "\rSave results in database?")
               == mrYes) {
        FFittingMain->StoreFitResult(false, *run_, settings_, times_);
        Close();
    }
    FFittingMain->BuildFitReport();
}

void TFFittingMonitor::btnStopClick(TObject *)
{
    StopFitting = true;
    btnRun->SetEnabled(true);
    btnStop->SetEnabled(false);
}

void TFFittingMonitor::btnCloseClick(TObject *)
{
    if (FFittingMain)
        Global::PostIfEditing(*FFittingMain->cds3C);
    Close();
}

void TFFittingMonitor::btnReplaceClick(TObject *)
{
    if (FFittingMain && Application().AskYesNo("Existing results will be overwritten\rContinue?") == mrYes) {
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
    std::string t = "Objective Function = " + Num(Run.BestObjective) + "\r\n";
    t += "K_d = " + Num(kd) + "\r\n";
    if (kd > 0)
        t += "R_d = " + Num(p[piRd]) + "\r\nDHR_d = " + Num(kd * p[piRd]) + "\r\n\r\n";
    t += "K_qs = " + Num(kqs) + "\r\n";
    if (kqs > 0)
        t += "R_qs = " + Num(p[piRqs]) + "\r\nSigma_qs = " + Num(p[piSigmaQs]) + "\r\n\r\n";
    t += "K_g = " + Num(kg);
    if (kg > 0)
        t += "\r\nR_g = " + Num(p[piRg]) + "\r\nSigma_g = " + Num(p[piSigmaG]);
    return t;
}

void TFFittingMonitor::ShowProgress(const PSO_BRDF::TSwarmRun &Run)
{
    edObjF->SetText(Num(Run.SwarmBest));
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
