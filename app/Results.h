// The results window: the results database "velmorares.dbs" with one record per
// successful Monte Carlo run (its text report and one nested row per wavelength
// and viewing condition), the results and report text files, finding and sorting.
#pragma once

#include "appkit/Global.h"
#include "core/Compute.h"
#include "core/DatasetRecord.h"
#include "platform/rtl/SysUtils.h"
#include "platform/widgets/CustomForms.h"

#include <cstdint>
#include <string>

namespace DB {
class TClientDataSet;
class TDataSource;
class TDataSet;
class TField;
} // namespace DB

class TRzPanel;
class TRzGroupBox;
class TRzLabel;
class TRzEdit;
class TRzRadioGroup;
class TRzDBGrid;
class TRzDBMemo;
class TRzStatusBar;
class TRzStatusPane;
class TRzClockStatus;
class TRzPageControl;
class TRzTabSheet;
class TRzBitBtn;
class TRzCheckBox;
class TDBNavigator;

namespace Results {

inline constexpr const char *DatabaseFileName = "velmorares.dbs";
inline const std::string BannerText = std::string("VELMORA Version ") + Global::ProgramVersion;
inline constexpr const char *SaveErrorText = "Error saving results in database";
// What the right part of the window reads while it shows no run.
inline constexpr const char *EmptyPanelText = "DATABASE IS EMPTY";
inline constexpr const char *UnreadablePanelText = "DATABASE COULD NOT BE READ";
// Shown when the database file exists but cannot be read; the file is then left alone.
std::string CorruptedText();
std::string NotFoundText();
// Why a run may not start while the database is unavailable.
std::string RunsRefusedText();

// What a finished run hands over to be stored.
struct TRunData {
    const DatasetRecord *Dataset = nullptr;         // the packed dataset of the run
    const Compute::TResultTables *Tables = nullptr; // [v][w] results of the run
    SysUtils::TDateTime Start = 0;
    SysUtils::TDateTime Finish = 0;
    std::uint32_t NRays = 0;
    std::string Comments; // the dataset's comments (its Rem field)
};

// The run report: lines separated by a lone carriage return, as kept in the database.
std::string RunReport(const TRunData &run, const SysUtils::TFormatSettings &fs = SysUtils::TFormatSettings());

// Texts of the status panes for the current run.
struct TRunInfo {
    std::string VC, nwl, ntd, nv, NRays;
    // Columns of the result rows: param1..param4 are titled by the kind's labels and
    // shown up to ParamCount; EEN and RTN are shown for a nonisothermal run only.
    int ParamCount = 0;
    std::string ParamLabels[5];
    bool Nonisothermal = false;
};
TRunInfo RunInfoTexts(int viewIndex, int nwl, int ntd, int nv, double nRays,
                      const SysUtils::TFormatSettings &fs = SysUtils::TFormatSettings());

// Turns line ends of any kind into the lone carriage return of a database memo,
// and back into CR LF for a file.
std::string ToMemoLines(const std::string &text);
std::string ToFileLines(const std::string &memoText);

} // namespace Results

class TFResults : public TForm {
public:
    // Loads DbFolder + "velmorares.dbs". Before start-up has set the folders there is no
    // database file to use, and the window keeps an empty table without asking.
    explicit TFResults(TComponent *AOwner);
    // Loads the given file (empty: no file).
    TFResults(TComponent *AOwner, const std::string &FileName);
    ~TFResults() override;

    DB::TClientDataSet *cdsResults = nullptr;
    DB::TClientDataSet *cdsSEERT = nullptr;
    DB::TDataSource *dsResults = nullptr;
    DB::TDataSource *dsSEERT = nullptr;

    // ---- the window's controls
    // Left: finding, sorting, the runs, their comments and the navigator.
    TRzPanel *pnlLeft = nullptr;
    TRzLabel *lblFind = nullptr;
    TRzEdit *edFind = nullptr;
    TRzRadioGroup *rgSort = nullptr;
    TRzDBGrid *grdResults = nullptr;
    TRzStatusBar *sbResults = nullptr;
    TRzGroupBox *gbComments = nullptr;
    TRzDBMemo *dbmResults = nullptr;
    TDBNavigator *navResults = nullptr;
    TRzBitBtn *btnErase = nullptr;
    TRzBitBtn *btnClose = nullptr;
    // Right: the run's rows and its report; the panel behind reads "DATABASE IS EMPTY".
    TRzPanel *pnlRight = nullptr;
    TRzPageControl *pcRight = nullptr;
    TRzTabSheet *tsResults = nullptr;
    TRzDBGrid *grdSEERT = nullptr;
    TRzStatusBar *sbSEERT = nullptr;
    TDBNavigator *navSEERT = nullptr;
    TRzBitBtn *btnSave = nullptr;
    TRzBitBtn *btnAgainstWL = nullptr;
    TRzBitBtn *btnAgainstVC = nullptr;
    TRzTabSheet *tsReport = nullptr;
    TRzDBMemo *dbmReport = nullptr;
    TRzCheckBox *cbReadOnly = nullptr;
    TRzBitBtn *btnSaveReport = nullptr;
    // Bottom: the run information and the clock.
    TRzStatusBar *StatusBar = nullptr;
    TRzStatusPane *spVC = nullptr;
    TRzStatusPane *spnwl = nullptr;
    TRzStatusPane *spntd = nullptr;
    TRzStatusPane *spnv = nullptr;
    TRzStatusPane *spNRays = nullptr;
    TRzClockStatus *spClock = nullptr;

    const std::string &FileName() const { return fileName_; }
    // False when the database file could not be loaded: nothing can be stored or saved,
    // and a Monte Carlo run must not start.
    bool DatabaseAvailable() const { return available_; }

    // Appends the run: the record, its report and its result rows. On failure the error
    // text is set, the result is false and nothing of the run stays in the table.
    bool AddRunRecord(const Results::TRunData &Run, std::string &ErrorText);

    // Posts a pending edit, merges the change log and writes the file (the folder is
    // created when missing). Nothing happens while the database is unavailable or has
    // no file; a failed write raises and leaves the previous file.
    void SaveDatabase();

    // The results of the current run as a text file; raises EInOutError
    // "Cannot save file <name>" when the file cannot be created.
    void WriteResultsFile(const std::string &FileName,
                          const SysUtils::TFormatSettings &fs = SysUtils::TFormatSettings());
    // The report of the current run with CR LF line ends.
    void WriteReportFile(const std::string &FileName);
    // Proposed names of the two save dialogs.
    std::string ResultsFileProposal() const;
    std::string ReportFileProposal() const;
    // The Save buttons: ask for a name, then write (a failure is shown in a message box).
    void btnSaveClick();
    void btnSaveReportClick();

    // Sort choice: 0 dataset name, 1 modelling start time (newest first). Larger values
    // are clamped to the last choice as the radio group does.
    int SortIndex() const { return sortIndex_; }
    void rgSortClick(int ItemIndex);
    // Entering the find box selects the name order; typing moves to the nearest name.
    void edFindEnter();
    void edFindChange(const std::string &Text);

    // Status texts of the current run (all empty with no current record), shown in the
    // panes; the row grid's parameter and nonisothermal columns follow the run, and the
    // pages are shown only while there are runs.
    Results::TRunInfo UpdateRunInfo();
    Results::TRunInfo RunInfo() const;

    // The comments memo: entering it edits the current run, leaving it posts.
    void dbmResultsEnter();
    void dbmResultsExit();
    // The report memo is read-only while "Read Only" is checked (again after every move
    // to another run); only then does entering it leave the run alone.
    bool ReportReadOnly() const { return reportReadOnly_; }
    void cbReadOnlyClick(bool Checked);
    void dbmReportEnter();
    void dbmReportExit();

    // Erase: the range-delete dialog on the runs.
    void btnEraseClick(TObject *Sender);
    // The plots of the current run against wavelength and viewing condition.
    void btnAgainstWLClick(TObject *Sender);
    void btnAgainstVCClick(TObject *Sender);
    void btnCloseClick(TObject *Sender);
    void FormShow(TObject *Sender);

protected:
    // A comment or report typed and not yet posted is posted; one that cannot be posted
    // is discarded only when the user agrees, otherwise the window stays open on it.
    bool CloseQuery() override;
    void DoClose(TCloseAction &Action) override;
    void DoShow() override;
    void ChangeScale(int M, int D) override;

private:
    // The run's panes in the status bar share the room the clock leaves them, down to a
    // little less than they were laid out in (a laptop's screen).
    void FitStatusPanes();
    int layoutScale_ = 100; // percent: the layout grows for a wider font
    void CreateTables();
    void CreateControls();
    void ConnectControls();
    void ApplyReadOnly();
    void ShowRunPosition();
    void ShowRowPosition();
    void cdsResultsAfterScroll();
    void dsResultsDataChange();
    void OpenDatabase();
    void cdsResultsBeforeDelete(DB::TDataSet *DataSet);
    void cdsResultsAfterDelete(DB::TDataSet *DataSet);

    std::string fileName_;
    bool available_ = false;
    int sortIndex_ = 1;
    int restoreSortIndex_ = -1;
    bool skipSortSwitch_ = false;
    bool reportReadOnly_ = true;
};

extern TFResults *FResults;
