// The bidirectional reflectance of a model in the plane of incidence against the viewing
// angle: one curve for an incidence angle the user moves, or up to six curves at once.
// The curve computations and the pair of charts are shared with the model builder.
#pragma once

#include "appkit/FieldRanges.h"
#include "core/MaterialRecord.h"
#include "platform/HeldComponent.h"
#include "platform/widgets/CustomForms.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TChart;
class TChartEditor;
class TLineSeries;
class TRzBitBtn;
class TRzCheckBox;
class TRzLabel;
class TRzPageControl;
class TRzSpinEdit;
class TRzClockStatus;
class TRzStatusPane;
class TRzTabSheet;

namespace Plot2D {

inline constexpr const char *WindowCaption = "VELMORA: 2D (in-plane) BRDF";
inline constexpr int MaxViewingAngles = 18001;
inline constexpr int MaxIncidenceAngles = 6;

// round(180 / Res) + 1 (halves to even) evenly spaced angles from -90 to 90; Res is kept
// inside 0.01 .. 10 so the count never leaves 19 .. 18001.
std::vector<long double> ViewingAngles(long double Res);
// "n viewing angle" / "n incidence angle" with "s" from 2 on.
std::string CountText(long long N, const std::string &Noun);
// The incidence angles of the multiple curves; false with the text to show.
bool IncidenceAngles(long double Min, long double Max, int N, std::vector<long double> &IA, std::string &ErrorText);
// The model's BRDF (1/sr) at slot Slot for incidence ThetaI and viewing angle ThetaR, both
// in degrees in the plane of incidence (negative viewing angles on the incident side).
long double PointValue(const MaterialRecord &Model, int Slot, long double ThetaI, long double ThetaR);
std::vector<long double> Curve(const MaterialRecord &Model, int Slot, long double ThetaI,
                               const std::vector<long double> &VA);
// "Wavelength = <w:10:4> µm" for a model with spectral points, else empty.
std::string WavelengthText(const MaterialRecord &Model, int Slot);
// "<name>_<date-time>_2D_<wl:7:4> um_" before the tail of either Save Data name.
std::string NameBase(const MaterialRecord &Model, int Slot);
// The Save Data texts of the two tabs, CR LF.
std::string VariableDataText(long double ThetaV, const std::vector<long double> &VA,
                             const std::vector<long double> &Values);
std::string MultipleDataText(const std::vector<long double> &IA, const std::vector<long double> &VA,
                             const std::vector<std::vector<long double>> &Values);

// The two in-plane charts on a page control and the data behind them.
class TInPlaneGraph {
public:
    // LinearFormat is the left axis's label format while linear.
    TInPlaneGraph(TComponent *Owner, TWinControl *Parent, const std::string &LinearFormat);

    TRzPageControl *pcCurves = nullptr;
    TRzTabSheet *tsVariable = nullptr;
    TRzTabSheet *tsMultiple = nullptr;
    TChart *ch2DVariable = nullptr;
    TChart *ch2DMultiple = nullptr;
    // The chart editor may free a series; the graph then draws without it.
    THeld<TLineSeries> seVariable;
    std::array<THeld<TLineSeries>, MaxIncidenceAngles> seMultiple;
    TRzCheckBox *cbLogVariable = nullptr;
    TRzCheckBox *cbLogMultiple = nullptr;
    TRzBitBtn *btnSeparateVariable = nullptr;
    TRzBitBtn *btnSeparateMultiple = nullptr;

    // Told the status texts as they change.
    std::function<void(const std::string &)> OnViewingCount;
    std::function<void(const std::string &)> OnIncidenceCount;

    void SetTitles(const std::string &Title, const std::string &SubTitle);
    void DrawVariable(const MaterialRecord &Model, int Slot, long double Res, long double ThetaV);
    // False (nothing drawn) with the text to show when the incidence angles are wrong.
    bool DrawMultiple(const MaterialRecord &Model, int Slot, long double Res, long double Min, long double Max,
                      int N, std::string &ErrorText);
    void SetLogarithmic(TChart *Chart, bool Log);
    TChart *ActiveChart() const;

    const std::vector<long double> &VA() const { return va_; }
    const std::vector<long double> &IA() const { return ia_; }
    const std::vector<long double> &VariableValues() const { return variable_; }
    const std::vector<std::vector<long double>> &MultipleValues() const { return multiple_; }
    long double ThetaV() const { return thetaV_; }

private:
    void Grid(long double Res);
    std::string linearFormat_;
    std::vector<long double> va_, ia_, variable_;
    std::vector<std::vector<long double>> multiple_;
    long double thetaV_ = 0;
};

} // namespace Plot2D

class TFPlot2D : public TForm {
public:
    // Plots CurrentModel at CurrentWavelengthIndex.
    explicit TFPlot2D(TComponent *AOwner);
    ~TFPlot2D() override;

    TRzPageControl *pcOuter = nullptr;
    TRzTabSheet *tsGraphs = nullptr;
    TRzTabSheet *tsCoordinates = nullptr;
    TRzLabel *lblAngRes = nullptr;
    TRzSpinEdit *edAngRes = nullptr;
    TRzSpinEdit *edIA = nullptr;
    TRzSpinEdit *edNIA = nullptr;
    TRzSpinEdit *edIAMin = nullptr;
    TRzSpinEdit *edIAMax = nullptr;
    TRzBitBtn *btnPlot = nullptr;
    TRzBitBtn *btnEditGraph = nullptr;
    TRzBitBtn *btnSaveData = nullptr;
    TRzBitBtn *btnSaveGraph = nullptr;
    TRzBitBtn *btnCopyGraph = nullptr;
    TRzBitBtn *btnClose = nullptr;
    TChartEditor *ce = nullptr;
    TRzStatusPane *spWavelength = nullptr;
    TRzStatusPane *spNVA = nullptr;
    TRzStatusPane *spNIA = nullptr;
    TRzClockStatus *spClock = nullptr;
    Plot2D::TInPlaneGraph *Graph = nullptr;

    void edAngResChange(TObject *Sender);
    void edIAChange(TObject *Sender);
    void edNIAChange(TObject *Sender);
    void btnPlotClick(TObject *Sender);
    void btnSaveDataClick(TObject *Sender);
    void btnSaveGraphClick(TObject *Sender);
    void btnEditGraphClick(TObject *Sender);
    void pcOuterChange(TObject *Sender);
    // The proposed name of Save Data and Save Graph for the active tab.
    std::string ProposedName() const;

private:
    void CreateControls();
    // Draws the variable curve at the edit's angle and names that angle under the wavelength.
    void DrawVariableCurve();
    MaterialRecord model_;
    int slot_ = 0;
    bool bulkUpdate_ = false;
    FieldRanges::TFieldRanges ranges_;
    std::unique_ptr<Plot2D::TInPlaneGraph> graph_;
};

extern TFPlot2D *FPlot2D;
