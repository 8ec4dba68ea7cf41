// The spectral interpolation window: for each cavity surface, the material's stored
// partial reflectances and the values interpolated onto the dataset's wavelengths.
#pragma once

#include "core/DatasetRecord.h"
#include "core/Interpolation3C.h"
#include "core/MaterialRecord.h"
#include "platform/HeldComponent.h"
#include "platform/widgets/CustomForms.h"

#include <functional>
#include <string>

class TChart;
class TChartEditor;
class TLineSeries;
class TRzBitBtn;
class TRzComboBox;
class TRzPanel;
class TRzStatusBar;
class TRzStatusPane;

namespace Interpolation3C {

inline constexpr const char *WindowCaption = "VELMORA: Spectral Interpolation";

// Looks a material up by name and creation date-time; false with the reason otherwise.
using TMaterialLookup =
    std::function<bool(const std::string &Name, double DateTime, MaterialRecord &Record, std::string &ErrorText)>;

// "1 wavelength" or "n wavelengths" followed by the place.
std::string CountText(int Count, const std::string &Place);

} // namespace Interpolation3C

class TFInterpolation3C : public TForm {
public:
    // Works on Global::CurrentDataset and Global::SurfaceMaterials, looking materials up
    // in the program's materials window.
    explicit TFInterpolation3C(TComponent *AOwner);
    TFInterpolation3C(TComponent *AOwner, Interpolation3C::TMaterialLookup Lookup);
    ~TFInterpolation3C() override;

    TChart *chSPR = nullptr;
    // R_d, R_qs, R_g as stored and as interpolated; the chart editor may free one, and the
    // window then shows the others.
    THeld<TLineSeries> seRdDB, seRdInt;
    THeld<TLineSeries> seRqsDB, seRqsInt;
    THeld<TLineSeries> seRgDB, seRgInt;
    TRzPanel *pnlControls = nullptr;
    TRzComboBox *comboIsf = nullptr;
    TRzBitBtn *btnEditGraph = nullptr;
    TChartEditor *ce = nullptr;
    TRzBitBtn *btnSaveData = nullptr;
    TRzBitBtn *btnCopyGraph = nullptr;
    TRzBitBtn *btnSaveGraph = nullptr;
    TRzBitBtn *btnClose = nullptr;
    TRzStatusBar *StatusBar = nullptr;
    TRzStatusPane *spDB = nullptr;
    TRzStatusPane *spInterp = nullptr;

    // False when a material could not be loaded: the chart then stays empty.
    bool MaterialLoaded() const { return loaded_; }

    // Fills the chart for surface 1 bottom, 2 cylindrical part, 3 diaphragm.
    void ShowSurface(int Surface);
    void comboIsfChange(TObject *Sender);
    void btnSaveDataClick(TObject *Sender);
    void btnSaveGraphClick(TObject *Sender);
    void btnCopyGraphClick(TObject *Sender);
    void btnEditGraphClick(TObject *Sender);
    void btnCloseClick(TObject *Sender);

private:
    void CreateControls();
    void FormCreate();
    Interpolation3C::TMaterialLookup lookup_;
    bool loaded_ = false;
};
