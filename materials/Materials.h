// The materials window and the materials database "velmoramat.dbs": one row per material
// with its model weights, lobe widths and remarks, and a nested table of spectral partial
// reflectances. The window turns a material into a MaterialRecord and back for the rest of
// the program, and exchanges materials with spectral text files and 3C files.
#pragma once

#include "core/MaterialRecord.h"
#include "platform/HeldComponent.h"
#include "platform/widgets/CustomForms.h"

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
class TRzRadioGroup;
class TRzEdit;
class TRzDBEdit;
class TRzDBMemo;
class TRzLabel;
class TRzURLLabel;
class TRzPanel;
class TRzGroupBox;
class TRzStatusBar;
class TRzBitBtn;
class TChart;
class TLineSeries;

namespace Materials {

inline constexpr const char *DatabaseFileName = "velmoramat.dbs";
inline constexpr int SpectralCapacity = 501;

// Hand-over with the main window: the opener sets MaterialSelectMode before showing the
// window; a picked material comes back by name and creation date-time (0: nothing picked).
extern bool MaterialSelectMode;
extern std::string SelectedMaterialName;
extern double SelectedMaterialDateTime;

// One line of a spectral partial-reflectance text file.
struct TSpectralRow {
    long double WL = 0, RD = 0, RS = 0, RG = 0;
    friend bool operator==(const TSpectralRow &, const TSpectralRow &) = default;
};

// The header line of the files this program writes (any first line is accepted on reading).
extern const std::string SpectralFileHeader;

// What the status bars under the materials grid and the spectral grid say when there is no
// row to show.
inline constexpr const char *NoMaterialsText = "No materials";
inline constexpr const char *NoSpectralRowsText = "No spectral reflectances for this material";

// Reads a whole spectral text file: the first line is skipped, then four numbers per row,
// read free-format with a full stop, the rest of each line skipped. Every row is checked
// (wavelength 0.0001..10000 µm, reflectances 0..1); at most 501 rows. False with the
// message to show when the file cannot be read or a row fails.
bool ReadSpectralFile(const std::string &FileName, std::vector<TSpectralRow> &Rows, std::string &ErrorText);
// Writes the header and one line per row, numbers in the general format with a full stop
// whatever the user's locale, so that ReadSpectralFile takes the file back.
bool WriteSpectralFile(const std::string &FileName, const std::vector<TSpectralRow> &Rows,
                       std::string &ErrorText);

// The name proposed for a material read from a 3C file: the file's name without its folder
// and without its last three characters.
std::string ProposedNameOf3CFile(const std::string &FileName);

// Empty when a 3C file holds the record's name and remark lines as they are; otherwise the
// refusal to show, naming the text and its character the file would write as "?".
std::string Unwritable3CText(const MaterialRecord &Record);

} // namespace Materials

class TFMaterials : public TForm {
public:
    // Opens the database from Global::DbFolder: a missing file gives a message and an empty
    // database; a file that cannot be read gives a message, asks the application to end,
    // and is never overwritten. Without the start-up's folders the database lives in
    // memory only.
    explicit TFMaterials(TComponent *AOwner);
    ~TFMaterials() override;

    DB::TClientDataSet *cdsMaterials = nullptr;
    DB::TClientDataSet *cdsSpectral = nullptr;
    DB::TDataSource *dsMaterials = nullptr;
    DB::TDataSource *dsSpectral = nullptr;

    // ---- controls
    TRzPanel *pnlLeft = nullptr;
    TRzRadioGroup *rgSortBy = nullptr;
    TRzLabel *lblFind = nullptr;
    TRzEdit *edFind = nullptr;
    TDBNavigator *navMaterials = nullptr;
    TRzDBGrid *dbgMaterials = nullptr;
    TRzGroupBox *gbRemarks = nullptr;
    TRzDBMemo *dbmRem = nullptr;
    TRzGroupBox *gbModel = nullptr;
    TRzDBEdit *dbeKD = nullptr;
    TRzDBEdit *dbeKS = nullptr;
    TRzDBEdit *dbeKG = nullptr;
    TRzDBEdit *dbeSigmaS = nullptr;
    TRzDBEdit *dbeSigmaG = nullptr;
    TRzStatusBar *sbMaterials = nullptr;
    TRzBitBtn *btnSelect = nullptr;
    TRzBitBtn *btnLoad3C = nullptr;
    TRzBitBtn *btnSave3C = nullptr;
    TRzBitBtn *btnClone = nullptr;
    TRzBitBtn *btnErase = nullptr;
    TRzBitBtn *btnClose = nullptr;
    // Covers the "Database is Empty" caption of pnlBase while there are materials.
    TRzPanel *pnlBase = nullptr;
    TRzPanel *pnlRight = nullptr;
    TChart *chR = nullptr;
    // Held, not owned: the chart frees them with itself.
    THeld<TLineSeries> seRd;
    THeld<TLineSeries> seRqs;
    THeld<TLineSeries> seRg;
    TRzURLLabel *urlShowInSeparateWindow = nullptr;
    TDBNavigator *navSpectral = nullptr;
    TRzDBGrid *dbgSpectral = nullptr;
    TRzStatusBar *sbSpectral = nullptr;
    TRzBitBtn *btnLoadSPR = nullptr;
    TRzBitBtn *btnSaveSPR = nullptr;
    TRzBitBtn *btnEraseSPR = nullptr;
    TRzBitBtn *btnModelBuilder = nullptr;
    TRzBitBtn *btnPlotDHRIA = nullptr;
    TRzBitBtn *btnPlotDHRWL = nullptr;
    TRzBitBtn *btnPlot2D = nullptr;
    TRzBitBtn *btnPlot3D = nullptr;

    // The material of that name and exact creation date-time, spectral rows in ascending
    // wavelength and weights normalised to sum 1. The window's current row and sort order
    // stay as they are. False with the text to show when the material is missing, has no
    // spectral rows, or its weights are unusable.
    bool LoadMaterialRecord(const std::string &Name, double DateTime, MaterialRecord &Rec,
                            std::string &ErrorText) const;
    // The current material, weights normalised (the table keeps its own values); a
    // material without spectral rows packs with Count 0. True without touching the record
    // when the table has no current row.
    bool PackMaterialRecord(MaterialRecord &Rec, std::string &ErrorText) const;
    // A new material from the record, created now; all or nothing: a value the table
    // refuses leaves the database as it was.
    bool InsertMaterialRecord(const MaterialRecord &Rec, std::string &ErrorText);

    // Posts pending edits, merges the change log and writes the file (when the database
    // has one and was read sound). Raises on a failed write.
    void SaveDatabase();
    const std::string &DatabaseFile() const { return databaseFile_; }
    bool DatabaseWritable() const { return writable_; }

    // Refills CurrentModel from the current material (the partial-reflectance chart shows
    // it); a pack failure is shown in a message box.
    void RefreshPartialsChart();
    const std::string &PartialsChartTitle() const { return chartTitle_; }
    // What the plot and table launchers evaluate: the current material into CurrentModel
    // and its current spectral row into CurrentWavelengthIndex. A material without
    // spectral rows is refused: slot 0 would hold whatever another window left there.
    bool PackCurrentModel(std::string &ErrorText);

    // Table and window events.
    void dsMaterialsDataChange(DB::TDataSource *Sender, DB::TField *Field);
    void cdsMaterialsAfterScroll(DB::TDataSet *DataSet);
    void dsSpectralDataChange(DB::TDataSource *Sender, DB::TField *Field);
    void cdsSpectralAfterPostOrDelete(DB::TDataSet *DataSet);
    void rgSortByClick(TObject *Sender);
    void edFindEnter(TObject *Sender);
    void edFindChange(TObject *Sender);
    void dbgMaterialsDblClick(TObject *Sender);
    void FormShow(TObject *Sender);

    // Buttons.
    void btnSelectClick(TObject *Sender);
    void btnCloseClick(TObject *Sender);
    void btnCloneClick(TObject *Sender);
    void btnLoadSPRClick(TObject *Sender);
    void btnSaveSPRClick(TObject *Sender);
    void btnLoad3CClick(TObject *Sender);
    void btnSave3CClick(TObject *Sender);
    void btnEraseClick(TObject *Sender);
    void btnEraseSPRClick(TObject *Sender);
    void urlShowInSeparateWindowClick(TObject *Sender);

    // The record-position texts of the two status bars.
    std::string MaterialsPositionText() const;
    std::string SpectralPositionText() const;

protected:
    // Pending edits are posted; one that cannot be posted is discarded only when the user
    // agrees, otherwise the window stays open on it.
    bool CloseQuery() override;
    void DoClose(TCloseAction &Action) override;

private:
    void CreateTables();
    void CreateControls();
    void CreateChart(TWinControl *Parent);
    void ConnectEvents();
    // Record position, chart and the right-hand panel after the materials table changed.
    void ShowMaterialState();
    void ShowSpectralPosition();
    void OpenDatabase(const std::string &Folder);
    std::string databaseFile_;
    bool writable_ = false;
    std::string chartTitle_;
};

extern TFMaterials *FMaterials;
