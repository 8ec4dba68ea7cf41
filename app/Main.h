// The main window: it owns the datasets database (one master row per cavity dataset with
// five nested tables), validates the current dataset and packs it into CurrentDataset for
// every calculation, inserts whole dataset records (ids files, clones) and moves the detail
// tables to and from text files. Closing it saves the database and ends the program.
//
// Everything here works without the window being shown: the visual pages bind to the
// tables and call these methods from their button handlers.
#pragma once

#include "core/DatasetRecord.h"
#include "appkit/GlobalDB.h"
#include "core/MaterialRecord.h"
#include "platform/widgets/CustomForms.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace DB {
class TClientDataSet;
class TDataSource;
class TDataSet;
class TField;
} // namespace DB

class TChart;
class TChartSeries;
class TRzBitBtn;
class TRzCheckBox;
class TRzClockStatus;
class TRzDBCheckBox;
class TRzDBEdit;
class TRzDBGrid;
class TRzDBMemo;
class TRzDBRadioGroup;
class TRzEdit;
class TRzGroupBox;
class TRzLabel;
class TRzPageControl;
class TRzPanel;
class TRzRadioGroup;
class TRzStatusBar;
class TRzStatusPane;
class TRzTabSheet;
class TRzURLLabel;
class TDBNavigator;
class TTrackBar;

namespace Main {

// Sections of PackCurrentDataset (bits of its mask).
enum : std::uint8_t {
    psGeneral = 1,
    psGeometry = 2,
    psMaterials = 4,
    psTemperatureDistribution = 8,
    psViewingConditions = 16,
    psWavelengths = 32,
    psTemperaturesAndRays = 64,
    psAll = 127,
};

inline constexpr const char *DatabaseFileName = "velmora.dbs";

// Looks a material up by name and creation date-time in the materials database; false
// with the reason in ErrorText when it is not there.
using TMaterialLookup =
    std::function<bool(const std::string &Name, double DateTime, MaterialRecord &Record, std::string &ErrorText)>;

// Texts shown when a detail table is full.
std::string TooManyViewingConditionsText();
std::string TooManyWavelengthsText();
std::string TooManyTemperaturePointsText();

// The first 255 characters of a UTF-8 text (the length of the record's strings).
std::string CutTo255(const std::string &Text);

// Why "Save in *.ids" refuses a dataset with a text the file cannot hold: the character
// and the material (or the dataset name, or the comments) that holds it.
std::string UnwritableIdsText(const DatasetRecord::TUnwritableText &Lost);

// Appends the wavelengths to a table of field "WL" in their order; one the table refuses
// (a wavelength already in) is left out. Answers how many were left out.
int AppendWavelengths(DB::TDataSet &Table, const std::vector<long double> &Wavelengths);

// h of the cavity: R / tan(Angle), 0 when the bottom is perpendicular to the axis.
long double BottomHalfHeight(long double R, long double Angle);

// "Bottom Inclination Angle must be between <bound>° and 90°", the bound rounded up to
// at most three decimals.
std::string InclinationBoundText(long double Bound);

// The series of a cavity-section chart, in the order the section drawing fills them:
// YZ "Cylinder Upper Part", "Cylinder Lower Part", "Left Border", "Right Border",
// "Detector"; XZ the same with "Bottom Upper Part" and "Bottom Lower Part" after the
// cylinder. A chart that shows a section elsewhere (targeting) is made with this.
void AddSectionSeries(TChart &Chart, bool XZ);

// The ranges of the last section drawing.
struct TSectionRange {
    long double ZMin = 0, ZMax = 0, Lower = 0, Upper = 0;
};

} // namespace Main

class TFMain : public TCustomForm {
public:
    // Opens the database "velmora.dbs" in Global::DbFolder: a missing file gives a message
    // and an empty database, a corrupted one a message and the end of the program. Without
    // a database folder (the start-up has not run) the database lives in memory only.
    explicit TFMain(TComponent *AOwner);
    ~TFMain() override;

    // The datasets database.
    DB::TClientDataSet *cdsDatasets = nullptr;
    DB::TClientDataSet *cdsTD = nullptr;
    DB::TClientDataSet *cdsWL = nullptr;
    DB::TClientDataSet *cdsNormal = nullptr;
    DB::TClientDataSet *cdsConical = nullptr;
    DB::TClientDataSet *cdsIntegrated = nullptr;
    DB::TDataSource *dsDatasets = nullptr;
    DB::TDataSource *dsTD = nullptr;
    DB::TDataSource *dsWL = nullptr;
    DB::TDataSource *dsNormal = nullptr;
    DB::TDataSource *dsConical = nullptr;
    DB::TDataSource *dsIntegrated = nullptr;

    // The viewing-condition table of a kind (0 Normal, 1 Conical, 2 Integrated).
    DB::TClientDataSet *ViewingConditionTable(int Kind) const;

    // Full path of the database file; empty when the database lives in memory only.
    const std::string &DatabaseFile() const { return databaseFile_; }
    // False after a corrupted file: nothing may then be written over it.
    bool DatabaseUsable() const { return databaseUsable_; }
    // Posts the master, merges the change log and writes the whole database.
    void SaveDatabase();

    // Checks the current master row before it is posted.
    bool ValidateDataset(std::string &ErrorText);
    // Validates the requested sections (Main::ps* bits) of the current dataset and copies
    // them into Global::CurrentDataset; the first failure is the error text.
    bool PackCurrentDataset(std::uint8_t Sections, std::string &ErrorText);
    // Inserts a whole record as a new dataset with its detail rows. A failure leaves the
    // database as it was.
    bool WriteDatasetRecord(const DatasetRecord &Record, std::string &ErrorText);

    // RA with a diaphragm, else R, as of the last geometry pack.
    long double EffectiveApertureRadius = 0;

    // The materials database lookup of the materials section.
    Main::TMaterialLookup MaterialLookup;
    // Called after a dataset was inserted from an ids file or cloned (draws the cavity).
    std::function<void()> OnDatasetInserted;

    // Button commands, each showing its own questions and messages.
    void LoadFromIds();
    void SaveInIds();
    void CloneDataset();
    void SaveViewingConditions();
    void LoadViewingConditions();
    void SaveWavelengths();
    void LoadWavelengths();
    void SaveTemperatureDistribution();
    void LoadTemperatureDistribution();
    // Inserts the fixed nodes of the geometry as temperature points (duplicates skipped).
    void AddNodes();
    // Inserts a temperature point without temperature; "Duplicate Point" when Xi exists.
    bool AddPoint(double Xi);
    // Picks a material in the materials window for one surface (1 bottom, 2 cylindrical
    // part, 3 diaphragm) or for all of them (the diaphragm only for a baffled cavity). A
    // pick that ends without a choice leaves the assignment as it was.
    void AssignMaterial(int Surface);
    void AssignMaterialToAllSurfaces();
    // Shows the materials window in selection mode; the pick comes back through
    // Materials::SelectedMaterialName and SelectedMaterialDateTime.
    std::function<void()> ShowMaterialsForSelection;

    // Posts the master when it has a name, else drops its pending edit; then closes.
    void ExitClick();

    // ---- the window ---------------------------------------------------------------

    // Left column.
    TRzEdit *edFind = nullptr;
    TRzRadioGroup *rgSortBy = nullptr;
    TRzDBGrid *grDatasets = nullptr;
    TDBNavigator *navDatasets = nullptr;
    TRzStatusPane *spDatasets = nullptr;
    TRzDBMemo *dbmRem = nullptr;
    TRzBitBtn *btnLoadIds = nullptr, *btnSaveIds = nullptr, *btnClone = nullptr, *btnErase = nullptr,
              *btnCompute = nullptr;
    // Bottom bar and status bar.
    TRzBitBtn *btnExit = nullptr, *btnAbout = nullptr, *btnResults = nullptr, *btnMaterials = nullptr,
              *btnFitting = nullptr, *btnModelBuilder = nullptr;
    TRzStatusBar *StatusBar = nullptr;
    TRzStatusPane *spCavityBounds = nullptr;
    TRzClockStatus *spClock = nullptr;
    // Pages.
    TRzLabel *lblEmpty = nullptr;
    TRzPageControl *pcMain = nullptr;
    TRzTabSheet *tsCavity = nullptr, *tsTemperatures = nullptr, *tsViewingConditions = nullptr,
                *tsWavelengths = nullptr;
    // "Cavity".
    TRzGroupBox *gbCylPart = nullptr, *gbBottom = nullptr, *gbDiaphragm = nullptr, *gbDiaphragmMaterial = nullptr;
    TRzDBEdit *dbeR = nullptr, *dbeLength = nullptr, *dbeAngle = nullptr, *dbeRA = nullptr;
    TRzLabel *lblRA = nullptr;
    TRzDBEdit *dbeMaterialCylPart = nullptr, *dbeDTCylPart = nullptr, *dbeMaterialBottom = nullptr,
              *dbeDTBottom = nullptr, *dbeMaterialDiaphragm = nullptr, *dbeDTDiaphragm = nullptr;
    TRzBitBtn *btnAssignCylPart = nullptr, *btnAssignBottom = nullptr, *btnAssignDiaphragm = nullptr;
    TRzDBCheckBox *dbcbBaffled = nullptr;
    TRzBitBtn *btnDrawCavity = nullptr, *btnAssignAll = nullptr;
    TRzPageControl *pcSection = nullptr;
    TChart *chYZ = nullptr, *chXZ = nullptr;
    TRzURLLabel *urlYZ = nullptr, *urlXZ = nullptr;
    // "Temperatures".
    TRzDBRadioGroup *rgNTD = nullptr;
    TRzPanel *pnlTRef = nullptr, *pnlTemperatures = nullptr;
    TRzDBEdit *dbeTRef = nullptr, *dbeTBg = nullptr;
    TRzPageControl *pcTemperatures = nullptr;
    TChart *chPoints = nullptr, *chTemperatures = nullptr;
    TRzURLLabel *urlPoints = nullptr, *urlTemperatures = nullptr;
    TTrackBar *tbPoint = nullptr;
    TRzEdit *edXi = nullptr, *edZ = nullptr;
    TRzBitBtn *btnAddPoint = nullptr, *btnAddNodes = nullptr;
    TRzDBGrid *grTD = nullptr;
    TDBNavigator *navTD = nullptr;
    TRzStatusPane *spTD = nullptr;
    TRzBitBtn *btnLoadTD = nullptr, *btnSaveTD = nullptr, *btnEraseT = nullptr, *btnEraseTD = nullptr;
    // "Viewing Conditions".
    TRzDBRadioGroup *rgViewIndex = nullptr;
    TRzPageControl *pcVC = nullptr, *pcVCPicture = nullptr;
    TRzDBGrid *grVC[3] = {};
    TDBNavigator *navVC[3] = {};
    TRzStatusPane *spVC[3] = {};
    TRzBitBtn *btnLoadVC = nullptr, *btnSaveVC = nullptr, *btnRegularVC = nullptr, *btnEraseVC = nullptr,
              *btnTargeting = nullptr;
    // "Wavelengths".
    TRzBitBtn *btnRegularWL = nullptr, *btnLoadWL = nullptr, *btnSaveWL = nullptr, *btnEraseWL = nullptr,
              *btnInterpolate = nullptr;
    TRzDBGrid *grWL = nullptr;
    TDBNavigator *navWL = nullptr;
    TRzStatusPane *spWL = nullptr;

    // Draws a cavity section on a chart made by Main::AddSectionSeries, with viewing
    // condition Condition (1..NVC) or none (-1). Stops silently when the dataset cannot
    // be packed.
    void DrawSectionYZ(TChart *Chart, int Condition);
    void DrawSectionXZ(TChart *Chart, int Condition);
    const Main::TSectionRange &LastSectionRange() const { return sectionRange_; }
    void DrawTemperatureCharts();
    void DrawActivePoint();
    // The slider moved: the moving point, its line and the "New Point" texts.
    void tbPointChange(TObject *Sender);
    // Shows the state of the current dataset everywhere; AfterScroll is the variant of
    // a move onto another row.
    void RefreshPages(bool AfterScroll);
    // " Cavity bounds: ..." of the status bar; empty for an empty database.
    std::string CavityBoundsText(bool AfterScroll);
    long double TMin() const { return tMin_; }
    long double TMax() const { return tMax_; }

    // Button handlers.
    void btnComputeClick(TObject *Sender);
    void btnTargetingClick(TObject *Sender);
    void btnRegularVCClick(TObject *Sender);
    void btnRegularWLClick(TObject *Sender);
    void btnInterpolateClick(TObject *Sender);
    void btnDrawCavityClick(TObject *Sender);
    void btnAddPointClick(TObject *Sender);
    void btnAddNodesClick(TObject *Sender);
    // Shows the range delete of a kind (1 datasets, 3 viewing conditions, 4 temperatures,
    // 5 temperature points, 7 wavelengths).
    void EraseRecords(int Kind);
    void btnResultsClick(TObject *Sender);
    void btnMaterialsClick(TObject *Sender);
    void btnFittingClick(TObject *Sender);
    void btnModelBuilderClick(TObject *Sender);
    void btnAboutClick(TObject *Sender);
    void rgSortByClick(TObject *Sender);
    void edFindChange(TObject *Sender);
    void rgViewIndexChange(TObject *Sender);
    void rgNTDChange(TObject *Sender);
    void dbcbBaffledEnter(TObject *Sender);
    void dbcbBaffledClick(TObject *Sender);
    void FormResize(TObject *Sender);
    // Hands a chart to the separate graph window, with both axes on one scale or not.
    void ShowInSeparateWindow(TChart *Chart, bool EqualScale);

    // Database events (public so that the visual part and tests can reach the handlers).
    void cdsDatasetsNewRecord(DB::TDataSet *DataSet);
    void cdsDatasetsBeforePost(DB::TDataSet *DataSet);
    void cdsDatasetsBeforeDelete(DB::TDataSet *DataSet);
    void cdsTDCalcFields(DB::TDataSet *DataSet);

protected:
    // Pending edits are posted; one that cannot be posted is discarded only when the user
    // agrees, otherwise the window stays open on it and the program goes on.
    bool CloseQuery() override;
    void DoClose(TCloseAction &Action) override;
    void DoShow() override;

private:
    void CreateControls();
    void CreateCharts();
    void BindEvents();
    void DrawSection(TChart *Chart, int Condition, bool XZ);
    void DrawSectionView(TChart *Chart, bool XZ);
    void ShowPositions();
    void EnableAperture();
    bool DetailsBrowsing() const;
    // The controls that edit the current dataset's own fields (the name in the grid, the
    // geometry, the remarks, the choices of the pages), where the focus moves without the
    // row being posted; and whether a control belongs to them (or shows a field of the row).
    std::vector<TWinControl *> RecordControls() const;
    bool ShowsCurrentDataset(const TWinControl *Control) const;
    // The focus has left one of the RecordControls (or, FromTabs, the tabs of a page
    // control the row's fields are on): the row is posted when it went to a control that
    // shows none of its fields.
    void LeaveDatasetFields(bool FromTabs);
    // The page tabs of the row's fields hold the focus (a tab clicked while typing the row).
    bool IsDatasetTabs(const TWinControl *Control) const;
    void CreateDatabase();
    void OpenDatabase();
    bool PackGeneral(std::string &ErrorText);
    bool PackGeometry(std::string &ErrorText);
    bool PackMaterials(std::string &ErrorText);
    bool PackViewingConditions(std::string &ErrorText);
    bool PackWavelengths(std::string &ErrorText);
    bool PackTemperatureDistribution(std::string &ErrorText);
    bool PackTemperaturesAndRays(std::string &ErrorText);
    bool InsertDetails(const DatasetRecord &Record, std::string &ErrorText);
    bool PickMaterial(std::string &Name, double &DateTime);
    // The table is on a dataset, stored or being inserted.
    bool HasDatasetRow() const;

    std::string databaseFile_;
    bool databaseUsable_ = true;
    Main::TSectionRange sectionRange_;
    long double tMin_ = 0, tMax_ = 0;
    std::string rememberedRA_;
    bool refreshing_ = false;
    // The focus is on the tabs of a page control of the row's fields.
    bool tabsFocused_ = false;
    TWinControl *chartSheets_[4] = {};
};

extern TFMain *FMain;
