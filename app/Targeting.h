// The targeting window: where the rays of one viewing condition enter the cavity and
// where they first hit its walls, drawn over the cavity's two axial sections. Every
// drawing of a chart traces fresh rays.
#pragma once

#include "core/DatasetRecord.h"
#include "platform/widgets/CustomForms.h"

#include <functional>
#include <memory>
#include <string>

class TChart;
class TCustomChart;
class TRzBitBtn;
class TRzComboBox;
class TRzPageControl;
class TRzTabSheet;
class TRzSpinEdit;
class TRzLabel;
class TRzPanel;
class TRzStatusBar;
class TRzStatusPane;
class MT19937;

namespace MCRT {
class TTracer;
} // namespace MCRT

namespace Targeting {

inline constexpr const char *WindowCaption = "VELMORA: Targeting";
inline constexpr const char *InvalidRaysText = "Invalid value for Number of Rays Traced";
inline constexpr const char *RaysRangeText = "Number of Rays Traced must be from 1 to 1,000,000";
inline constexpr const char *InvalidVCText = "Invalid value for Viewing Conditions #";
inline constexpr const char *WarningText = "OUT OF CAVITY APERTURE";
inline constexpr int MaxRayCount = 1000000;

// The number of rays drawn per chart.
extern int TargetingRayCount;

// The subtitle of both charts for condition v of the dataset: its parameters in fixed
// text of precision 9 with 4 decimals.
std::string ConditionText(const DatasetRecord &Dataset, int v);

enum class TSection { YZ, XZ };

} // namespace Targeting

class TFTargeting : public TForm {
public:
    // Works on Global::CurrentDataset, packed by the main window, with the program's
    // random generator.
    explicit TFTargeting(TComponent *AOwner);
    TFTargeting(TComponent *AOwner, const DatasetRecord &Dataset, MT19937 &Generator);
    ~TFTargeting() override;

    TRzPageControl *pc = nullptr;
    TRzTabSheet *tsYZ = nullptr;
    TRzTabSheet *tsXZ = nullptr;
    TChart *chYZ = nullptr;
    TChart *chXZ = nullptr;
    TRzPanel *pnlControls = nullptr;
    TRzLabel *lblVC = nullptr;
    TRzSpinEdit *ediVC = nullptr;
    TRzLabel *lblNR = nullptr;
    TRzComboBox *edNR = nullptr;
    TRzBitBtn *btnCopyGraph = nullptr;
    TRzBitBtn *btnClose = nullptr;
    // The warning line under the controls, hidden while rays can be drawn; its caption
    // blinks in red.
    TRzStatusBar *sbWarning = nullptr;
    TRzStatusPane *spWarning = nullptr;
    TRzStatusBar *StatusBar = nullptr;
    TRzStatusPane *spVC = nullptr;
    TRzStatusPane *spnv = nullptr;

    // How a section and condition v are drawn on a chart: the main window's section
    // drawing (which packs the dataset again and fixes the axis ranges).
    std::function<void(TChart &Chart, int v, Targeting::TSection Section)> DrawSection;
    // Whether the last drawing of a chart ran into a ray it could not trace.
    bool WarningShown() const;

    // The viewing condition shown (1-based).
    int CurrentVCIndex() const { return vcIndex_; }

    void Redraw();
    void FormShow(TObject *Sender);
    void ediVCChange(TObject *Sender);
    void edNRChange(TObject *Sender);
    // The number of rays typed is left (or Enter pressed): a text refused while it was
    // typed is told now.
    void edNRDone();
    bool RaysTextTakes() const;
    void chAfterDraw(TChart &Chart, Targeting::TSection Section);
    void btnCopyGraphClick(TObject *Sender);
    void btnCloseClick(TObject *Sender);

private:
    void CreateControls();
    void FormCreate();
    const DatasetRecord &dataset_;
    std::unique_ptr<MCRT::TTracer> tracer_;
    int vcIndex_ = 1;
    bool redrawing_ = false;
    bool raysPending_ = false; // a number of rays typed that is not one yet
};
