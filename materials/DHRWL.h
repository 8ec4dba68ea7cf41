// Directional-hemispherical reflectance of the current model and of its three components
// at one incidence angle, for every wavelength slot of the model.
#pragma once

#include "appkit/FieldRanges.h"
#include "materials/DHRIA.h"

namespace DHRWL {

inline constexpr const char *WindowCaption = "VELMORA: Dependence of DHR on Wavelength";

// The incidence angle (°) the window proposes when it opens.
extern long double DHRWLIncidenceAngle;
// Set by Stop; seen at the start of the next slot.
extern bool StopDHRWL;

// The slots a run computes: 1..Count, or the monochromatic slot 0 alone.
std::vector<int> Slots(const MaterialRecord &Model);
// The Save text: header and one line per row (X = wavelength; 0 reads "N/A   "), CR LF.
std::string SaveText(const std::vector<DHRIA::TDHRRow> &Rows);
std::string ProposedName(const MaterialRecord &Model, long double ThetaDeg);

} // namespace DHRWL

class TFDHRWL : public TForm {
public:
    // Tabulates CurrentModel at the angle DHRWLIncidenceAngle proposes.
    explicit TFDHRWL(TComponent *AOwner);
    ~TFDHRWL() override;

    TRzSpinEdit *edIA = nullptr;
    TRzComboBox *cbRelErr = nullptr;
    TRzBitBtn *btnRun = nullptr;
    TRzBitBtn *btnStop = nullptr;
    TRzBitBtn *btnSave = nullptr;
    TRzBitBtn *btnShowSeparate = nullptr;
    TRzBitBtn *btnClose = nullptr;
    TRzStatusPane *spState = nullptr;
    TRzStatusPane *spCount = nullptr;
    TRzClockStatus *spClock = nullptr;
    TChart *chDHR = nullptr;
    // Held, not owned: the chart frees them with itself.
    THeld<TLineSeries> seDHR, seD, seS, seG;

    DHRIA::TDHRTable Table;
    // The table of the last run, ascending wavelength.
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
    bool RunSlots(long double RelErr);
    MaterialRecord model_;
    long double theta_ = 0;
    WindowRun::TRun run_;
    FieldRanges::TFieldRanges ranges_;
};

extern TFDHRWL *FDHRWL;
