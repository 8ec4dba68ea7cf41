// The model builder: a three-component reflectance model typed in by hand and drawn in
// the plane of incidence as it changes, and a measured spectral directional-hemispherical
// reflectance split into the three components in the proportions of that model.
#pragma once

#include "appkit/FieldRanges.h"
#include "core/Global.h"
#include "core/MaterialRecord.h"
#include "materials/WindowRun.h"
#include "platform/HeldComponent.h"
#include "platform/widgets/CustomForms.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace DHR_WGMD {
class CubatureWorkStore;
}

namespace DB {
class TClientDataSet;
class TDataSource;
} // namespace DB

class TChart;
class TDBNavigator;
class TRzDBGrid;
class TRzStatusBar;
class TRzURLLabel;
class TLineSeries;
class TRzBitBtn;
class TRzCheckBox;
class TRzEdit;
class TRzLabel;
class TRzPageControl;
class TRzProgressBar;
class TRzRadioGroup;
class TRzSpinEdit;
class TRzClockStatus;
class TRzStatusPane;
class TRzTabSheet;

namespace Plot2D {
class TInPlaneGraph;
}

namespace ModelBuilder {

inline constexpr const char *WindowCaption = "VELMORA: 3C BRDF Model Builder";
inline constexpr int MaxSpectralRows = 501;
// The wavelengths (µm) a spectral row takes.
inline constexpr double MinWavelength = 1e-6, MaxWavelength = 1e6;

// Set while the window writes into its own edits or fills its splitting table.
extern bool ModelBuilderUpdating;
// Set by Stop; seen at the start of the next wavelength.
extern bool StopSplitting;

// One row of the splitting table; Computed is false until a run has filled the results.
struct TSplitRow {
    long double WL = 0, SDHR = 0;
    long double SDHR_D = 0, SDHR_S = 0, SDHR_G = 0, RD = 0, RS = 0, RG = 0;
    bool Computed = false;
};

// The weights divided by their sum; false with the text to show when the sum is 0.
bool NormaliseWeights(long double &Kd, long double &Kqs, long double &Kg, std::string &ErrorText);

// The typed model: weights (already normalised), widths and the monochromatic slot.
struct TModelInput {
    long double Kd = 0.3L, Rd = 0.1L, Kqs = 0.0005L, Rqs = 0.015L, SigmaQs = 0.01L, Kg = 0.6995L, Rg = 0.02L,
                SigmaG = 0.1L;
};
// "3C Model" created at Now: slot 0 from the input, slots 1..n from the rows in ascending
// wavelength (results not yet computed count as 0). More rows than the record holds fail.
bool PackModel(const TModelInput &Input, const std::vector<TSplitRow> &Rows, double Now, MaterialRecord &Rec,
               std::string &ErrorText);

// How a unit of DHR at IA0 divides among the components of the model's slot 0.
struct TShares {
    long double D = 0, Qs = 0, G = 0;
};
// Store: the cubature's work store (one per thread; null for the process-wide one). When its
// stop query asks to stop, both end at once, false with Stopped set and no text.
bool SplittingShares(const MaterialRecord &Model, long double IA0, TShares &Shares, std::string &ErrorText,
                     DHR_WGMD::CubatureWorkStore *Store = nullptr, bool *Stopped = nullptr);
// The component DHRs of one measured value and the partial reflectances that reproduce
// them; false with the text to show (the row is then left as it was).
bool SplitRow(const MaterialRecord &Model, const TShares &Shares, long double IA0, TSplitRow &Row,
              std::string &ErrorText, Global::SolveWarnings &Warnings, DHR_WGMD::CubatureWorkStore *Store = nullptr);

// A spectral DHR text file: IA0 on line 1, then (wavelength, DHR) pairs, free-format.
// False with the text to show; Truncated tells that pairs beyond MaxSpectralRows were left.
bool ReadSpectralDHRFile(const std::string &FileName, long double &IA0, std::vector<TSplitRow> &Rows,
                         bool &Truncated, std::string &ErrorText);
// Rows in file order into a table keyed by wavelength: duplicates are rejected and
// counted, the rest kept in ascending wavelength. A DHR outside 0..1, or a wavelength
// outside MinWavelength..MaxWavelength, fails.
bool MergeRows(const std::vector<TSplitRow> &FileRows, std::vector<TSplitRow> &Table, int &Rejected,
               std::string &ErrorText);
std::string RejectedText(int Rejected);
// The Save Table text, CR LF.
std::string SplitSaveText(const std::string &IA0Text, const std::vector<TSplitRow> &Rows);

} // namespace ModelBuilder

class TFModelBuilder : public TForm {
public:
    explicit TFModelBuilder(TComponent *AOwner);
    ~TFModelBuilder() override;

    TRzPageControl *pcMain = nullptr;
    TRzTabSheet *tsModel = nullptr;
    TRzTabSheet *tsSplitting = nullptr;
    TRzSpinEdit *edKD = nullptr, *edRD = nullptr, *edKS = nullptr, *edRS = nullptr, *edSigmaS = nullptr;
    TRzSpinEdit *edKG = nullptr, *edRG = nullptr, *edSigmaG = nullptr;
    TRzSpinEdit *edAngRes = nullptr, *edIA = nullptr, *edNIA = nullptr, *edIAMin = nullptr, *edIAMax = nullptr;
    TRzRadioGroup *rgPlotFor = nullptr;
    TRzPageControl *pcPlotFor = nullptr;
    TRzTabSheet *tsPlotVariable = nullptr, *tsPlotMultiple = nullptr;
    TRzCheckBox *cbInteractive = nullptr;
    TRzBitBtn *btnRefresh = nullptr;
    TRzStatusPane *spNVA = nullptr;
    TRzStatusPane *spNIA = nullptr;
    TRzStatusPane *spState = nullptr;
    TRzClockStatus *spClock = nullptr;
    Plot2D::TInPlaneGraph *Graph = nullptr;

    TRzEdit *edIA0 = nullptr;
    TRzBitBtn *btnCompute = nullptr, *btnStop = nullptr, *btnLoad = nullptr, *btnSaveTable = nullptr,
              *btnErase = nullptr;
    TRzProgressBar *pbSplitting = nullptr;
    TChart *chSDHR = nullptr;
    TChart *chPartial = nullptr;

    TRzBitBtn *btnPlot2D = nullptr, *btnPlot3D = nullptr, *btnPlotDHRIA = nullptr, *btnPlotDHRWL = nullptr,
              *btnSave3C = nullptr, *btnExport = nullptr, *btnClose = nullptr;

    // The splitting table (ascending wavelength), its grid, navigator and position.
    DB::TClientDataSet *cdsSDHR = nullptr;
    DB::TDataSource *dsSDHR = nullptr;
    TRzDBGrid *dbsgSDHR = nullptr;
    TDBNavigator *navSDHR = nullptr;
    TRzStatusBar *sbSDHR = nullptr;
    TRzURLLabel *urlSDHR = nullptr, *urlPartial = nullptr;
    // The rows of the table, and the table filled with rows (results only where computed).
    std::vector<ModelBuilder::TSplitRow> Rows();
    void SetRows(const std::vector<ModelBuilder::TSplitRow> &Rows);
    // The current row of the splitting table (0-based; -1 when empty).
    int CurrentRow() const;

    // Builds the window's model into Rec (weights normalised in their edits first, except
    // while the user is typing one of them).
    bool PackModel(MaterialRecord &Rec, std::string &ErrorText);
    // Shows the normalised weights in their edits (as the user leaves a weight or presses Enter).
    void ShowNormalisedWeights();

    void DrawVariable();
    void DrawMultiple();
    void ParamChange(TObject *Sender);
    void PlotForClick(TObject *Sender);
    void btnRefreshClick(TObject *Sender);
    void btnLoadClick(TObject *Sender);
    void btnComputeClick(TObject *Sender);
    void btnSaveTableClick(TObject *Sender);
    void btnEraseClick(TObject *Sender);
    void btnPlotClick(TObject *Sender);
    void btnPlotDHRWLClick(TObject *Sender);
    void btnSave3CClick(TObject *Sender);
    void btnExportClick(TObject *Sender);
    void RefreshSplittingCharts();
    bool Running() const { return run_.Running(); }
    bool CloseQuery() override;
    // How a run computes one row (ModelBuilder::SplitRow); a test counts the rows a run
    // computes, or stops a row's integration after so many of its evaluations.
    using TRowSplitter = std::function<bool(const MaterialRecord &, const ModelBuilder::TShares &, long double,
                                            ModelBuilder::TSplitRow &, std::string &, Global::SolveWarnings &,
                                            DHR_WGMD::CubatureWorkStore *)>;
    TRowSplitter RowSplitter = [](const MaterialRecord &Model, const ModelBuilder::TShares &Shares, long double IA0,
                                  ModelBuilder::TSplitRow &Row, std::string &ErrorText,
                                  Global::SolveWarnings &Warnings, DHR_WGMD::CubatureWorkStore *Store) {
        return ModelBuilder::SplitRow(Model, Shares, IA0, Row, ErrorText, Warnings, Store);
    };

private:
    void CreateControls();
    void CreateSplittingTab();
    void CreateSplittingTable(TWinControl *Parent);
    TRzURLLabel *SeparateLink(TWinControl *Parent, const char *Name);
    void ShowSplittingPosition();
    // Everything that could change a splitting's model, its table or its angle.
    std::vector<TControl *> RunDisturbers() const;
    WindowRun::TRun run_;
    FieldRanges::TFieldRanges ranges_;
    std::unique_ptr<Plot2D::TInPlaneGraph> graph_;
    // Held, not owned: the charts free them with themselves.
    std::vector<THeld<TLineSeries>> sdhrSeries_, partialSeries_;
};

extern TFModelBuilder *FModelBuilder;
