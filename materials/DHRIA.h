// Directional-hemispherical reflectance of the current model and of its three components
// against the incidence angle, at one wavelength slot. The row computation is shared with
// the table against wavelength.
#pragma once

#include "core/MaterialRecord.h"
#include "platform/widgets/CustomForms.h"

#include <string>
#include <vector>

class TChart;
class TLineSeries;
class TRzBitBtn;
class TRzComboBox;
class TRzLabel;
class TRzSpinEdit;
class TRzStatusPane;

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
bool ComputeRow(const MaterialRecord &Model, int Slot, long double ThetaDeg, long double RelErr,
                bool SkipZeroWeights, TDHRRow &Row, std::string &ErrorText);

// The Save text: header and one line per row, CR LF.
std::string SaveText(const std::vector<TDHRRow> &Rows);
// The proposed file name before sanitising.
std::string ProposedName(const MaterialRecord &Model, int Slot);
// The requested relative errors offered, the default being the third.
extern const char *const PrecisionItems[5];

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
    TChart *chDHR = nullptr;
    TLineSeries *seDHR = nullptr, *seD = nullptr, *seS = nullptr, *seG = nullptr;

    // The table of the last run, ascending angle.
    const std::vector<DHRIA::TDHRRow> &Rows() const { return rows_; }

    void btnRunClick(TObject *Sender);
    void btnStopClick(TObject *Sender);
    void btnSaveClick(TObject *Sender);
    void btnShowSeparateClick(TObject *Sender);

private:
    void CreateControls();
    std::vector<DHRIA::TDHRRow> rows_;
    MaterialRecord model_;
    int slot_ = 0;
};

extern TFDHRIA *FDHRIA;
