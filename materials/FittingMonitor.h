// The fitting run window: the run's settings, the swarm's progress and best solution, and
// storing the result into the fitting database when the run ends.
#pragma once

#include "appkit/FieldRanges.h"
#include "core/PSO_BRDF.h"
#include "materials/FittingMain.h"
#include "materials/WindowRun.h"
#include "platform/widgets/CustomForms.h"

#include <memory>
#include <string>

class TRzBitBtn;
class TRzRadioGroup;
class TRzSpinEdit;
class TRzComboBox;
class TRzEdit;
class TRzMemo;
class TRzStatusPane;
class TChart;
class TRzSplitter;

class TFFittingMonitor : public TForm, public PSO_BRDF::TFitObserver {
public:
    // Takes its settings from the current record of the fitting window (its owner).
    explicit TFFittingMonitor(TComponent *AOwner);
    ~TFFittingMonitor() override;

    TRzRadioGroup *rgMetric = nullptr;
    TRzSpinEdit *seRestarts = nullptr;
    TRzComboBox *cbContraction = nullptr;
    TRzSpinEdit *seStagnation = nullptr;
    TRzEdit *edObjF = nullptr;
    TRzEdit *edIter = nullptr;
    TRzEdit *edSucIter = nullptr;
    TRzEdit *edIRS = nullptr;
    TRzEdit *edFittingStartDT = nullptr;
    TRzDBEdit *dbeMaterialName = nullptr;
    TRzDBEdit *dbeDateTime = nullptr;
    TRzGroupBox *gbSettings = nullptr;
    TRzGroupBox *gbRestart = nullptr;
    TRzDBCheckBox *dbcbLogBRDF = nullptr;
    TRzClockStatus *spClock = nullptr;
    TRzMemo *mm = nullptr;
    TRzStatusPane *spProgress = nullptr;
    TRzBitBtn *btnRun = nullptr;
    TRzBitBtn *btnStop = nullptr;
    TRzBitBtn *btnClose = nullptr;
    TRzBitBtn *btnComputeDHR = nullptr;
    TRzBitBtn *btnReplace = nullptr;
    TRzBitBtn *btnCreateNew = nullptr;
    TChart *chFit = nullptr;
    TChart *chResiduals = nullptr;
    // The two charts one above the other; the bar's hot spot gives either the whole height.
    TRzSplitter *spCharts = nullptr;

    // The measured series of chFit from MeasuredBRDF; the fitted series and the residuals
    // from FittedBRDF (ClearOnly: emptied and hidden).
    void ShowMeasured();
    void ShowFitted(bool ClearOnly);
    void ShowResiduals(bool ClearOnly);

    // The swarm's values for the contraction items "1e-2" .. "1e-9".
    static long double ContractionValue(int ItemIndex);

    void btnRunClick(TObject *Sender);
    void btnStopClick(TObject *Sender);
    void btnCloseClick(TObject *Sender);
    void btnReplaceClick(TObject *Sender);
    void btnCreateNewClick(TObject *Sender);
    void btnComputeDHRClick(TObject *Sender);
    void dbcbLogBRDFClick(TObject *Sender);
    // The DHR against incidence angle of a run's best solution, for the record of that
    // name and creation time, in its window shown modally.
    static void ShowSolutionDHR(TComponent *Owner, const PSO_BRDF::TSwarmRun &Run, const std::string &Name,
                                double DateTime);
    // The BRDF axis of chFit logarithmic ("00e-0") or linear ("0.0#####").
    void SetLogScale(bool Logarithmic);
    void SetFitTitle(const std::string &Title);

    // The run of this window (its result once Run has ended) and the settings it ran with.
    const PSO_BRDF::TSwarmRun &Run() const { return *run_; }
    const PSO_BRDF::TFittingSettings &Settings() const { return settings_; }
    const FittingMain::TRunTimes &Times() const { return times_; }
    bool StopFitting = false;

    // The best-values text of a run's best particle.
    static std::string BestParticleText(const PSO_BRDF::TSwarmRun &Run);

    // Swarm observer.
    void ShowProgress(const PSO_BRDF::TSwarmRun &Run) override;
    void ShowBestParticle(const PSO_BRDF::TSwarmRun &Run) override;
    void ProcessMessages() override;
    bool StopRequested() override { return guard_.Stopping(); }

    // True from Run until the fit has returned and its result has been offered for storing.
    bool Fitting() const { return guard_.Running(); }
    // During a fit, closing acts as Stop; the window closes once the fit has returned.
    bool CloseQuery() override;

private:
    void CreateControls();
    // chFit into the upper pane of the splitter, chResiduals into the lower one.
    void CreateCharts(TWinControl *Upper, TWinControl *Lower);
    // Everything that could start a second fit, change the settings or store a result.
    std::vector<TControl *> RunDisturbers() const;
    // The fit itself and the offer of its result, while the run guard holds.
    void RunFit();
    // The run settings held to what the record can store: a text beyond it is refused by
    // the setting's label and range as the edit is left or Run is pressed, and stays there
    // for the user to mend.
    FieldRanges::TFieldRanges ranges_;
    std::unique_ptr<PSO_BRDF::TSwarmRun> run_;
    // Run, Close, the settings and the store buttons stay off from Run until the fit has
    // returned, also while Stop waits for the current iteration: the swarm pumps messages,
    // and a second fit started from inside the first would share its run state.
    WindowRun::TRun guard_{*this, StopFitting};
    PSO_BRDF::TFittingSettings settings_;
    FittingMain::TRunTimes times_;
};

extern TFFittingMonitor *FFittingMonitor;
