// Directional-hemispherical reflectance of the current model and of its three components
// against the incidence angle, at one wavelength slot. The row computation is shared with
// the table against wavelength.
#pragma once

#include "appkit/FieldRanges.h"
#include "core/MaterialRecord.h"
#include "materials/WindowRun.h"
#include "platform/HeldComponent.h"
#include "platform/widgets/CustomForms.h"

#include <functional>
#include <string>
#include <vector>

class TChart;
class TCustomChart;
class TLineSeries;
class TRzBitBtn;
class TRzComboBox;
class TRzLabel;
class TRzSpinEdit;
class TRzClockStatus;
class TRzStatusPane;
class TWinControl;
class TDBNavigator;
class TRzDBGrid;
class TRzStatusBar;
namespace DB {
class TClientDataSet;
class TDataSource;
} // namespace DB

namespace DHR_WGMD {
class CubatureWorkStore;
}

namespace DHRIA {

inline constexpr const char *WindowCaption = "VELMORA: Dependence of DHR on Incidence Angle";

// Set by Stop; seen before the next angle.
extern bool StopDHRIA;

// One table row: X is the incidence angle (°) here and the wavelength (µm) against
// wavelength.
struct TDHRRow {
    long double X = 0, DHR = 0, D = 0, S = 0, G = 0;
};

// The angles of a run: N >= 2 evenly from Min to Max, N = 1 the midpoint; each clamped to
// [0, 89.999999999] since the lobe cubature has no value at grazing incidence.
std::vector<long double> IncidenceAngles(long double Min, long double Max, int N);

// DHR_d = K_d R_d, DHR_qs and DHR_g by the lobe cubature at slot Slot. SkipZeroWeights
// leaves a lobe of weight 0 unintegrated (0). A cubature error gives false and the text
// to show; Row.X is left to the caller.
// Store: the cubature's work store (one per thread); null for the process-wide one.
bool ComputeRow(const MaterialRecord &Model, int Slot, long double ThetaDeg, long double RelErr,
                bool SkipZeroWeights, TDHRRow &Row, std::string &ErrorText,
                DHR_WGMD::CubatureWorkStore *Store = nullptr);
// How a table computes one row: ComputeRow, or a stand-in (a row held or failing on cue).
using TRowComputer = std::function<bool(const MaterialRecord &, int, long double, long double, bool, TDHRRow &,
                                        std::string &, DHR_WGMD::CubatureWorkStore *)>;
// A row of a table computed on a worker, with what its cubature said.
struct TComputedRow {
    TDHRRow Row;
    bool Ok = false;
    std::string ErrorText;
};
// The rows at the given slots and angles (pairs of equal length, or one angle for all)
// computed side by side on a pool of `Threads` workers (0: every core), each with a work
// store of its own, by Compute. Every row that is ready, and every one before it, goes to
// Deliver in order on the calling thread; Poll runs there before every row is delivered
// and after every row delivered but the last. Either returning false ends the run; a row
// whose cubature failed is delivered and ends it too.
void ComputeRows(const MaterialRecord &Model, const std::vector<int> &Slots, const std::vector<long double> &Angles,
                 long double RelErr, bool SkipZeroWeights, int Threads,
                 const std::function<bool(size_t, const TComputedRow &)> &Deliver, const std::function<bool()> &Poll,
                 const TRowComputer &Compute = ComputeRow);

// The Save text: header and one line per row, CR LF.
std::string SaveText(const std::vector<TDHRRow> &Rows);
// The proposed file name before sanitising.
std::string ProposedName(const MaterialRecord &Model, int Slot);
// The requested relative errors offered, the default being the third.
extern const char *const PrecisionItems[5];

// The parts of both DHR windows.
// Run, Stop and Save along the top of a block at the panel's right of the settings, Show in
// Separate Window and Close below; Stop and Save start disabled.
void NewRunButtons(TComponent *Owner, TWinControl *Panel, TRzBitBtn *&Run, TRzBitBtn *&Stop, TRzBitBtn *&Save,
                   TRzBitBtn *&ShowSeparate, TRzBitBtn *&Close);
// The series of the total and of the three components.
void NewDHRSeries(TChart *Chart, THeld<TLineSeries> &DHR, THeld<TLineSeries> &D, THeld<TLineSeries> &S,
                  THeld<TLineSeries> &G);
// A computed row drawn at its X.
void AddRowPoints(const TDHRRow &Row, TLineSeries *DHR, TLineSeries *D, TLineSeries *S, TLineSeries *G);

// The table of a window's rows, kept in ascending X (`cdsDHR`), with its grid, its
// navigator (first, prior, next, last) and its record position under the grid.
struct TDHRTable {
    const char *XField = nullptr;
    DB::TClientDataSet *Data = nullptr;
    DB::TDataSource *Source = nullptr;
    TDBNavigator *Navigator = nullptr;
    TRzDBGrid *Grid = nullptr;
    TRzStatusBar *Position = nullptr;

    void Clear() const;
    // Appends and posts the row.
    void Add(const TDHRRow &Row) const;
    bool Empty() const;
    // The rows in ascending X, read with the table's controls held still.
    std::vector<TDHRRow> Rows() const;
    // What a run turns off.
    std::vector<TControl *> Controls() const;
};
// The table on the left of Parent; XField holds the angle or the wavelength.
TDHRTable NewDHRTable(TComponent *Owner, TWinControl *Parent, const char *XField, const char *XFormat);
// The chart copied into the separate graph window, shown modally.
void ShowInSeparateWindow(TComponent *Owner, TCustomChart *Chart);

} // namespace DHRIA

class TFDHRIA : public TForm {
public:
    // Tabulates CurrentModel at CurrentWavelengthIndex.
    explicit TFDHRIA(TComponent *AOwner);
    ~TFDHRIA() override;

    TRzSpinEdit *edMin = nullptr;
    TRzSpinEdit *edMax = nullptr;
    TRzSpinEdit *edNumber = nullptr;
    TRzComboBox *cbPrecision = nullptr;
    TRzBitBtn *btnRun = nullptr;
    TRzBitBtn *btnStop = nullptr;
    TRzBitBtn *btnSave = nullptr;
    TRzBitBtn *btnShowSeparate = nullptr;
    TRzBitBtn *btnClose = nullptr;
    TRzStatusPane *spWavelength = nullptr;
    TRzStatusPane *spState = nullptr;
    TRzClockStatus *spClock = nullptr;
    TChart *chDHR = nullptr;
    // Held, not owned: the chart frees them with itself.
    THeld<TLineSeries> seDHR, seD, seS, seG;

    DHRIA::TDHRTable Table;
    // The table of the last run, ascending angle.
    std::vector<DHRIA::TDHRRow> Rows() const { return Table.Rows(); }
    // Computes each row on a worker.
    DHRIA::TRowComputer RowComputer = DHRIA::ComputeRow;

    void btnRunClick(TObject *Sender);
    void btnStopClick(TObject *Sender);
    void btnSaveClick(TObject *Sender);
    void btnShowSeparateClick(TObject *Sender);
    bool Running() const { return run_.Running(); }
    bool CloseQuery() override;

private:
    void CreateControls();
    // False when a cubature error ended the run.
    bool RunAngles(const std::vector<long double> &Angles, long double RelErr);
    MaterialRecord model_;
    int slot_ = 0;
    WindowRun::TRun run_;
    FieldRanges::TFieldRanges ranges_;
};

extern TFDHRIA *FDHRIA;
