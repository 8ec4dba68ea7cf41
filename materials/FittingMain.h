// The fitting window and the fitting database "velmorafit.dbs": one record per reflectance
// fit of a material with its measured in-plane BRDF at up to six incidence angles, the
// fitted three-component model with the run's settings, a measured spectral DHR with its
// splitting, comments and a generated report.
#pragma once

#include "core/MaterialRecord.h"
#include "core/PSO_BRDF.h"
#include "materials/WindowRun.h"
#include "platform/widgets/CustomForms.h"

#include <functional>
#include <string>
#include <vector>

namespace DB {
class TClientDataSet;
class TDataSource;
class TDataSet;
class TField;
} // namespace DB

class TRzDBGrid;
class TDBNavigator;
class TRzDBMemo;
class TRzPanel;
class TRzStatusBar;
class TRzStatusPane;
class TRzBitBtn;
class TRzRadioGroup;
class TRzEdit;
class TChart;
class TRzCheckBox;
class TRzClockStatus;
class TRzDBCheckBox;
class TRzDBEdit;
class TRzGroupBox;
class TRzPageControl;
class TRzProgressBar;
class TRzTabSheet;
class TRzURLLabel;

namespace FittingMain {

inline constexpr const char *DatabaseFileName = "velmorafit.dbs";
inline constexpr int MaxSpectralRows = 501;

// Set while the program deletes incidence angles itself: no question per angle.
extern bool SkipAngleDeleteConfirm;

// The arrays the fitting windows hand to the swarm and draw from. Static storage: each
// holds six angles of 1801 points.
extern PSO_BRDF::BRDFSet MeasuredBRDF;
extern PSO_BRDF::BRDFSet FittedBRDF;

// What a run leaves for the record besides its result.
struct TRunTimes {
    double RunStartTime = 0;
    double RunFinishTime = 0;
    std::string RunDurationText;
};

// The incidence angle of a spectral DHR in degrees, as its file and the splitting take it:
// beyond it the lobe integrals no longer converge.
inline constexpr double MinIA0 = 0, MaxIA0 = 85;
// The refusal of an angle outside that range, the text as it was typed or stored first.
std::string IA0RangeText(const std::string &Shown);

// "C (Rel.)" for 0, "L2" for 1.
std::string MetricName(int Metric);

// The lines of the report of one fit (already read from the tables).
std::string FitRowLine(long double viewing, long double measured, long double fitted);

// A BRDF file of one incidence angle: the angle, then pairs of viewing angle and BRDF,
// free format. False with the message to show when the file cannot be read, holds a
// word that is no number, holds no number or ends in half a pair.
bool ReadBRDFFile(const std::string &FileName, long double &Angle,
                  std::vector<std::pair<long double, long double>> &Pairs, std::string &ErrorText);

// A BRDF matrix file: the count of incidence angles on the first line, the angles, then
// rows of a viewing angle and one BRDF per incidence angle.
struct TBRDFMatrix {
    std::vector<long double> Angles;             // at most six
    std::vector<std::vector<long double>> Rows;  // each of Angles.size() + 1 numbers
    std::vector<std::string> Notices;            // what was left out, to be shown first
};
// False with the message to show for a word that is no number, a short row or fewer
// than three rows; a failed read hands back no angles and rows, only the notices.
bool ReadBRDFMatrixFile(const std::string &FileName, TBRDFMatrix &Matrix, std::string &ErrorText);

} // namespace FittingMain

class TFFittingMain : public TForm {
public:
    // Opens the database from Global::DbFolder: a missing file gives a message and an empty
    // database; a file that cannot be read gives a message and asks the application to end
    // (the file is never overwritten). Without the start-up's folders the database lives
    // in memory only.
    explicit TFFittingMain(TComponent *AOwner);
    ~TFFittingMain() override;

    DB::TClientDataSet *cds3C = nullptr;
    DB::TClientDataSet *cdsAngles = nullptr;
    DB::TClientDataSet *cdsBRDF = nullptr;
    DB::TClientDataSet *cdsSDHR = nullptr;
    DB::TDataSource *ds3C = nullptr;
    DB::TDataSource *dsAngles = nullptr;
    DB::TDataSource *dsBRDF = nullptr;
    DB::TDataSource *dsSDHR = nullptr;

    // ---- controls
    TRzPanel *pnlLeft = nullptr;
    TRzRadioGroup *rgSort = nullptr;
    TRzEdit *edFind = nullptr;
    TRzDBGrid *dbg3C = nullptr;
    TDBNavigator *nav3C = nullptr;
    TRzStatusBar *sb3C = nullptr;
    TRzDBMemo *dbmRem = nullptr;
    TRzBitBtn *btnDeleteMultipleRecords = nullptr;
    TRzBitBtn *btnNewFit = nullptr;
    TRzBitBtn *btnExport = nullptr;
    TRzBitBtn *btnSave3C = nullptr;
    TRzBitBtn *btnClose = nullptr;
    TRzPanel *pnlBase = nullptr;  // shows "DATABASE IS EMPTY" when pnlRight is hidden
    TRzPanel *pnlRight = nullptr;
    TChart *chBRDFs = nullptr;
    TChart *chResiduals = nullptr;
    TChart *chSDHR = nullptr;
    TRzDBCheckBox *dbcbLogBRDF = nullptr;
    TRzDBGrid *dbgAngles = nullptr;
    TDBNavigator *navAngles = nullptr;
    TRzDBGrid *dbgBRDF = nullptr;
    TRzBitBtn *btnLoadBRDF = nullptr;
    TRzBitBtn *btnLoadBRDFMatrix = nullptr;
    TRzBitBtn *btnSaveBRDFs = nullptr;
    TRzBitBtn *btnSaveTable = nullptr;
    TRzBitBtn *btnEraseSDHR = nullptr;
    TRzBitBtn *btnSave = nullptr; // the report's Save
    TRzBitBtn *btnEraseFitting = nullptr;
    TRzDBMemo *dbmReport = nullptr;
    TRzStatusBar *sbAngles = nullptr;
    TRzStatusBar *sbBRDF = nullptr;
    TRzBitBtn *btnLoadSDHR = nullptr;
    TRzBitBtn *btnCompute = nullptr;
    TRzBitBtn *btnStopSplitting = nullptr;
    TRzStatusPane *spSpectral = nullptr;
    TRzProgressBar *pbSDHR = nullptr;

    // The three pages of the current fit and the inner chart pages.
    TRzPageControl *pcFit = nullptr;
    TRzTabSheet *tsFitting = nullptr, *tsSplitting = nullptr, *tsReport = nullptr;
    TRzPageControl *pcBRDFCharts = nullptr, *pcSpectralCharts = nullptr;
    TRzTabSheet *tsBRDFs = nullptr, *tsResiduals = nullptr, *tsSDHR = nullptr, *tsR = nullptr;
    TChart *chR = nullptr;
    TRzURLLabel *urlChBRDFs = nullptr, *urlResiduals = nullptr, *urlSDHR = nullptr, *urlR = nullptr;
    TDBNavigator *navBRDF = nullptr;
    TRzDBEdit *edIA0 = nullptr;
    TRzDBGrid *dbsgSDHR = nullptr;
    TDBNavigator *navSDHR = nullptr;
    TRzStatusBar *sbSDHR = nullptr;
    TRzCheckBox *cbReadOnly = nullptr;
    TRzGroupBox *gbFitted = nullptr, *gbSettings = nullptr;
    TRzEdit *edMetric = nullptr;
    TRzBitBtn *btnPlot2D = nullptr, *btnPlot3D = nullptr, *btnDHRIA = nullptr, *btnDHRWL = nullptr;
    TRzStatusBar *sbMain = nullptr;
    TRzClockStatus *spClock = nullptr;

    // Posts pending edits, merges the change log and writes the file (when the database
    // has one and was read sound). Raises on a failed write.
    void SaveDatabase();
    const std::string &DatabaseFile() const { return databaseFile_; }

    // The measured BRDF of the current record into MeasuredBRDF (at most 6 angles of
    // 1801 points); the fitted one into FittedBRDF (empty without a stored fit).
    void LoadMeasuredBRDF();
    void LoadFittedBRDF();

    // Stores the best solution of a finished run, as a new record (asking for its name)
    // or into the current one. A run without a result stores nothing. True when stored.
    bool StoreFitResult(bool AsNewRecord, const PSO_BRDF::TSwarmRun &Run,
                        const PSO_BRDF::TFittingSettings &Settings, const FittingMain::TRunTimes &Times);
    // Rebuilds the Report field of the current record.
    void BuildFitReport();
    void AppendSplittingReport();

    // The current fit as a material record; true without filling when there is no record.
    bool PackFitMaterial(bool WithSpectra, MaterialRecord &Rec, std::string &ErrorText);

    // Data files and exports.
    void btnLoadBRDFClick(TObject *Sender);
    void btnLoadBRDFMatrixClick(TObject *Sender);
    void btnSaveBRDFsClick(TObject *Sender);
    void btnSave3CClick(TObject *Sender);
    void btnSaveTableClick(TObject *Sender);
    void btnSaveClick(TObject *Sender);
    void btnExportClick(TObject *Sender);
    void btnEraseFittingClick(TObject *Sender);
    void btnEraseSDHRClick(TObject *Sender);
    void btnDeleteMultipleRecordsClick(TObject *Sender);
    void btnNewFitClick(TObject *Sender);
    void btnCloseClick(TObject *Sender);
    void rgSortClick(TObject *Sender);
    void edFindEnter(TObject *Sender);
    void edFindChange(TObject *Sender);

    // Spectral DHR: loading, and splitting it into the model's three components.
    void btnLoadSDHRClick(TObject *Sender);
    void btnComputeClick(TObject *Sender);
    void btnStopClick(TObject *Sender);
    bool SplittingRunning() const { return run_.Running(); }
    // A running splitting is stopped first and the window closes when it has ended; pending
    // edits are posted, and one that cannot be posted is discarded only when the user agrees.
    bool CloseQuery() override;

    // The current fit handed to the plots and tables.
    void btnPlot2DClick(TObject *Sender);
    void btnPlot3DClick(TObject *Sender);
    void btnDHRIAClick(TObject *Sender);
    void btnDHRWLClick(TObject *Sender);
    // A chart of the window copied into a separate graph window.
    void ShowChartSeparately(TChart *Chart, bool WithLogBox);

    // Charts.
    void ShowMeasuredBRDFs();
    void ShowFittedBRDFs();
    void ShowResiduals();
    void ShowSpectralDHR();
    // The BRDF axis logarithmic ("00e-0") or linear ("0.0#####"), automatic either way.
    void SetLogScale(bool Logarithmic);

    // Table events: a new record's creation time; a record deleted with all its rows
    // (the right-hand panel follows); an angle deleted with its BRDF rows after a question
    // (clearing the fit, Metric included); a BRDF row deleted after a question when a fit is
    // stored (clearing the fit).
    void cds3CNewRecord(DB::TDataSet *DataSet);
    void cds3CBeforeDelete(DB::TDataSet *DataSet);
    void cds3CAfterDelete(DB::TDataSet *DataSet);
    void cdsAnglesBeforeDelete(DB::TDataSet *DataSet);
    void cdsAnglesAfterDelete(DB::TDataSet *DataSet);
    void cdsBRDFBeforeDelete(DB::TDataSet *DataSet);
    void cdsSDHRBeforeDelete(DB::TDataSet *DataSet);
    void cdsBRDFAfterDelete(DB::TDataSet *DataSet);
    void cdsSDHRAfterPost(DB::TDataSet *DataSet);

    // Refresh: a change or scroll of the record redraws everything (not while BulkUpdate
    // is set); the other tables show their positions.
    void ds3CDataChange(DB::TDataSource *Sender, DB::TField *Field);
    void cds3CAfterScroll(DB::TDataSet *DataSet);
    void dsAnglesDataChange(DB::TDataSource *Sender, DB::TField *Field);
    void dsBRDFDataChange(DB::TDataSource *Sender, DB::TField *Field);
    void dsSDHRDataChange(DB::TDataSource *Sender, DB::TField *Field);
    void cdsAnglesAfterScroll(DB::TDataSet *DataSet);
    void cdsBRDFAfterScroll(DB::TDataSet *DataSet);
    void cdsSDHRAfterScroll(DB::TDataSet *DataSet);
    // Leaving the record grid, the comments, the IA0 edit, the angle grid or the spectral
    // grid posts the pending edits.
    void dbg3CExit(TObject *Sender);
    void dbmRemExit(TObject *Sender);
    void RzDBEdit5Exit(TObject *Sender);
    void dbgAnglesExit(TObject *Sender);
    void dbsgSDHRExit(TObject *Sender);
    void RzDBEdit11Exit(TObject *Sender);
    // "Show in Separate Window" of each chart, and the logarithmic BRDF box.
    void urlChBRDFsClick(TObject *Sender);
    void urlResidualsClick(TObject *Sender);
    void urlSDHRClick(TObject *Sender);
    void urlRClick(TObject *Sender);
    void dbcbLogBRDFClick(TObject *Sender);
    // Load, Save Table, Erase and Compute of the splitting page.
    void EnableSplittingButtons(bool Enable);

    // The state shown after the current record changed: position, the right-hand panel
    // and the charts.
    void ShowRecordState();
    std::string PositionText() const;

protected:
    void DoClose(TCloseAction &Action) override;
    void ChangeScale(int M, int D) override;

private:
    // A size the layout gives in pixels at the design font, in the pixels the window is laid
    // out in now (it grows with a wider font).
    int Scaled(int Design) const;
    // The pages give up room where the window is smaller than it was laid out (a laptop's
    // screen): the charts and the BRDF table first, the parameters never.
    void FitFittingPage();
    void FitSplittingPage();
    int layoutScale_ = 100; // percent
    void CreateTables();
    void CreateControls();
    void CreateChart(TWinControl *Parent);
    void CreateSideCharts(TWinControl *ResidualsParent, TWinControl *SpectralParent, TWinControl *PartialParent);
    void CreateFittingPage();
    void CreateSplittingPage();
    void CreateReportPage();
    void ConnectEvents();
    // Everything that could move the record or change the rows a splitting writes into.
    std::vector<TControl *> RunDisturbers() const;
    // The fit packed for a plot, with spectra when there are spectral rows; false after its
    // error was shown.
    bool PackForPlot();
    // Whether the current spectral row holds all three partial reflectances of a splitting
    // (pending edits of the table posted first).
    bool SpectralRowSplit();
    WindowRun::TRun run_;
    void OpenDatabase(const std::string &Folder);
    void ClearFitFields(bool WithMetric);
    void ShowPosition(DB::TClientDataSet &Table, TRzStatusBar *Bar);
    std::string databaseFile_;
    bool writable_ = false;
};

extern TFFittingMain *FFittingMain;
