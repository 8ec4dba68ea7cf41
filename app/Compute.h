// The Monte Carlo run window: the user picks the number of rays and starts the run of
// the dataset packed into CurrentDataset; the window shows the progress, stores the run
// in the results database, saves the results, datasets and materials databases and may
// show the results window. It owns the result tables every run writes.
#pragma once

#include "core/Compute.h"
#include "core/DatasetRecord.h"
#include "core/MCRT.h"
#include "platform/widgets/CustomForms.h"

#include <functional>
#include <memory>
#include <cstdint>
#include <optional>
#include <string>

class TRzDBComboBox;
class TRzCheckBox;
class TRzMemo;
class TRzLabel;
class TRzProgressStatus;
class TRzStatusPane;
class TRzClockStatus;
class TRzStatusBar;
class TRzBitBtn;
class TFResults;

namespace DB {
class TDataSource;
class TDataSet;
class TFieldDef;
} // namespace DB

namespace Compute {

// [viewing condition 1..201][wavelength 1..501], overwritten cell by cell by each run;
// cells a run does not reach keep older values.
extern TResultTables ResultTables;
extern TResultTable &EEIso;
extern TResultTable &EENoniso;
extern TResultTable &RTNoniso;

inline constexpr const char *WindowCaption = "VELMORA: Monte Carlo Modeling";
// The elapsed pane's format: the run's duration as Global::ElapsedTimeText writes it.
inline constexpr const char *ElapsedFormat = "\"Elapsed: \"hh:nn:ss";

// Texts of the three status panes for a packed dataset: "3 wavelengths",
// "5 temperature points" or "Isothermal cavity", "3 Normal viewing conditions".
std::string WavelengthsPaneText(const DatasetRecord &Dataset);
std::string TemperaturePaneText(const DatasetRecord &Dataset);
std::string ViewingConditionsPaneText(const DatasetRecord &Dataset);

// The number of rays of the datasets table as the window's box shows it: named "Number of
// Rays", and a text that is no count told what a run takes (a count itself is checked by
// the run, with its own message).
void DescribeRaysField(DB::TFieldDef &Def);

// What the window works with besides the global records. The program's links are
// those of the long-lived windows; a caller may give its own.
struct TRunLinks {
    // The datasets table: its current row gives the number of rays and the comments.
    DB::TDataSource *Datasets = nullptr;
    // Where a finished run is stored.
    TFResults *Results = nullptr;
    // Shows the results window modally (the "Show Results after Completion" choice).
    std::function<void()> ShowResults;
    // Save the datasets and the materials databases after a stored run.
    std::function<void()> SaveDatasets;
    std::function<void()> SaveMaterials;
    // False: a run is traced and shown but neither stored nor saved (a benchmark's run).
    bool StoreRuns = true;
    // Seconds on a steady clock, by which the window paces its message pumps and the
    // redrawing of its progress; empty for the system's steady clock.
    std::function<double()> Clock;
    // Told as each viewing condition and wavelength starts and ends (a benchmark
    // prints every cell as it is done). Not owned.
    TRunObserver *Cells = nullptr;
    // The run's seed; empty: the next word of the program's generator, so that every run
    // traces its own streams.
    std::optional<uint32_t> Seed;
    // Worker threads; empty: the thread count of the settings store.
    std::optional<int> Threads;
};

// The run lets pending messages through and redraws its bars and texts at most this
// often, and at least this often while it traces (the workers trace in between), so
// that drawing costs little and Stop is answered within a tenth of a second.
inline constexpr double PumpInterval = 0.05;
TRunLinks ProgramLinks();

} // namespace Compute

class TFCompute : public TForm {
public:
    // Works with the program's main, results and materials windows.
    explicit TFCompute(TComponent *AOwner);
    TFCompute(TComponent *AOwner, Compute::TRunLinks Links);
    ~TFCompute() override;

    TRzDBComboBox *dbcbNRays = nullptr;
    TRzCheckBox *cbAutoClose = nullptr;
    TRzMemo *mProgress = nullptr;
    TRzLabel *lblVC = nullptr;
    TRzLabel *lblWL = nullptr;
    TRzProgressStatus *pbPercentage = nullptr;
    TRzProgressStatus *pbVC = nullptr;
    TRzProgressStatus *pbWL = nullptr;
    TRzStatusBar *StatusBar = nullptr;
    TRzStatusPane *spnwl = nullptr;
    TRzStatusPane *spnt = nullptr;
    TRzStatusPane *spnv = nullptr;
    // The time of day, and the time the current (or last) run has taken so far.
    TRzClockStatus *spClock = nullptr;
    TRzClockStatus *spElapsed = nullptr;
    TRzBitBtn *btnRun = nullptr;
    TRzBitBtn *btnStop = nullptr;
    TRzBitBtn *btnClose = nullptr;

    void FormCreate(TObject *Sender);
    // Runs the packed dataset inside the handler, letting pending messages through at
    // the run's pump points. A second press while a run is active does nothing.
    void btnRunClick(TObject *Sender);
    void btnStopClick(TObject *Sender);
    // During a run: stops it, and the window closes when the run has ended.
    void btnCloseClick(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);

    bool Running() const { return running_; }
    // How the last run ended; empty before the first run and when a run was refused.
    std::optional<Compute::TRunEnd> LastRunEnd() const { return lastEnd_; }
    const MCRT::TTracer &Tracer() const { return *tracer_; }

    // A window closed during a run stops the run first and closes after it. A number of
    // rays typed and not yet posted is posted into the dataset; one that cannot be posted
    // is discarded only when the user agrees, otherwise the window stays open on it.
    bool CloseQuery() override;

private:
    class TObserver;
    void CreateControls();
    void PostDatasets();
    DB::TDataSet *DatasetsTable() const;
    void AddLine(const std::string &Line);
    void ClearProgress();
    bool StoreRun(std::string &ErrorText);
    void SaveDatabases();

    Compute::TRunLinks links_;
    std::unique_ptr<MCRT::TTracer> tracer_;
    bool running_ = false;
    bool closeAfterRun_ = false;
    // The last run's start and, once it has ended, its end; the elapsed pane shows the
    // difference, or the time since the start while the run goes on.
    std::optional<SysUtils::TDateTime> runStart_, runEnd_;
    std::optional<Compute::TRunEnd> lastEnd_;
};

// The open run window, if any.
extern TFCompute *FCompute;
