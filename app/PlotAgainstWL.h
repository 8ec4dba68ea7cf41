// The results of one stored Monte Carlo run plotted against wavelength for a chosen
// viewing condition. The window copies the run's rows once, when it is created, and
// redraws from that copy whenever the chosen condition changes. Also the copy of a run
// that the plot against viewing condition shares.
#pragma once

#include "appkit/FieldRanges.h"
#include "platform/graphics/Types.h"
#include "platform/HeldComponent.h"
#include "platform/widgets/CustomForms.h"

#include <array>
#include <string>
#include <vector>

class TChart;
class TChartEditor;
class TCustomChart;
class TLineSeries;
class TRzBitBtn;
class TRzPageControl;
class TRzTabSheet;
class TRzSpinEdit;
class TRzLabel;
class TRzPanel;
class TRzStatusBar;
class TRzStatusPane;
class TFResults;

namespace DB {
class TDataSet;
} // namespace DB

namespace PlotAgainstWL {

// One run as the plot windows keep it, in double precision. Indices are 1-based as in
// the result tables: WL(i), i = 1..nwl; Param(k, j), k = 1..4, j = 1..nv; values by
// condition j and wavelength i.
struct TRunPlotData {
    std::string DatasetName;
    double DateTime = 0;
    int nwl = 0, ntd = 0, ViewIndex = 0, nv = 0;

    double WL(int i) const { return wls_[i]; }
    double Param(int k, int j) const { return params_[k][j]; }
    double EEI(int j, int i) const { return eei_[Cell(j, i)]; }
    double EEN(int j, int i) const { return een_[Cell(j, i)]; }
    double RTN(int j, int i) const { return rtn_[Cell(j, i)]; }
    bool Nonisothermal() const { return ntd > 0; }
    // nwl and nv in range and every row read.
    bool Valid() const { return valid_; }

private:
    friend bool ReadRun(DB::TDataSet &, DB::TDataSet &, TRunPlotData &, std::string &);
    int Cell(int j, int i) const { return (j - 1) * nwl + (i - 1); }
    std::vector<double> wls_;
    std::array<std::vector<double>, 5> params_;
    std::vector<double> eei_, een_, rtn_;
    bool valid_ = false;
};

// Reads the current run of the results table and its nested rows (in the rows' primary
// order: wavelength by wavelength, condition by condition within one). The rows are
// counted first: a run whose rows are not nwl x nv, or whose counts lie outside the
// tables' capacity, is refused with a text and leaves Data empty.
bool ReadRun(DB::TDataSet &Runs, DB::TDataSet &Rows, TRunPlotData &Data, std::string &ErrorText);

inline constexpr const char *WindowCaption = "VELMORA: Dependences on Wavelength";
// Titles of the vertical axes of both run plots: what the numbers are, and in what unit.
inline constexpr const char *EmissivityTitle = "Effective Emissivity";
inline constexpr const char *RadianceTemperatureTitle = "Radiance Temperature (K)";

// The Save Data text of a chart's active series: a header of the bottom-axis title,
// the separator and the label of the series, then "X:10:4" + 17 blanks + "Y:10:d"
// lines (d = 8 on the emissivity page, 4 on the temperature page), an empty line
// between blocks. The viewing-condition window widens the labels. CR LF line ends.
enum class TLabelStyle { Wavelength, ViewingCondition };
std::string SaveDataText(TCustomChart &Chart, bool EmissivityPage, TLabelStyle Style);

// Shared by both plot windows.
// "Name; mm/dd/yyyy hh:nn:ss", the title of both charts.
std::string RunTitle(const TRunPlotData &Data);

} // namespace PlotAgainstWL


// What both plot windows of a stored run share: the emissivity and radiance temperature
// pages, the buttons along the bottom, the status bar and the window's copy of the run.
// Each window adds its own choice of what to plot and draws from the copy.
class TRunPlotForm : public TForm {
public:
    TRzPageControl *pc = nullptr;
    TRzTabSheet *tsEE = nullptr;
    TRzTabSheet *tsRT = nullptr;
    TChart *chEE = nullptr;
    TChart *chRT = nullptr;
    // The series the window draws into; the chart editor may free one (by deleting it or
    // changing its kind), and the window then draws without it.
    THeld<TLineSeries> seIsothermal;
    THeld<TLineSeries> seNonisothermal; // empty for an isothermal run
    THeld<TLineSeries> seRT;
    TRzPanel *pnlControls = nullptr;
    TRzBitBtn *btnClose = nullptr;
    TRzBitBtn *btnEditGraph = nullptr;
    TChartEditor *ce = nullptr;
    TRzBitBtn *btnSaveData = nullptr;
    TRzBitBtn *btnSaveGraph = nullptr;
    TRzBitBtn *btnCopyGraph = nullptr;
    TRzStatusBar *StatusBar = nullptr;
    TRzStatusPane *spKind = nullptr;
    TRzStatusPane *spCount = nullptr;

    const PlotAgainstWL::TRunPlotData &Data() const { return data_; }
    // The chart of the active page.
    TChart *ActiveChart() const;

    void btnSaveDataClick(TObject *Sender);
    void btnSaveGraphClick(TObject *Sender);
    void btnCopyGraphClick(TObject *Sender);
    void btnEditGraphClick(TObject *Sender);
    void btnCloseClick(TObject *Sender);

    // The base of the proposed file names.
    virtual std::string BaseName() const = 0;

protected:
    // How a window names its saved files: "(WL)" or "(VC)" after "_EE"/"_RT", the text
    // folders of the two pages and the labels of the saved data.
    struct TSaveNaming {
        const char *Tag;
        const std::string *EEFolder;
        const std::string *RTFolder;
        PlotAgainstWL::TLabelStyle Style;
    };

    TRunPlotForm(TComponent *AOwner, const TSaveNaming &Naming);

    // The program's results window's runs and their rows; an exception when it is closed.
    static DB::TDataSet &ProgramRuns();
    static DB::TDataSet &ProgramRows();

    // Caption, size, the status bar and the empty bottom panel; the window's own controls
    // go on the panel before the buttons come.
    void CreateFrame(const char *Caption, int MinWidth);
    // The five buttons at the given left edges, then the pages with their charts.
    void CreateButtonsAndPages(int ButtonWidth, const std::array<int, 5> &Lefts, const std::string &BottomTitle);
    // Copies the run and sets up the pages for it; false with the text when it was refused.
    bool LoadRun(DB::TDataSet &Runs, DB::TDataSet &Rows, std::string &ErrorText);
    // Empties every series; answers whether there is a run to draw.
    bool ClearPlots();
    // Puts a typed value back into the spin edit's range; answers whether it already was
    // (else the change fires again with the value in range).
    static bool InRange(TRzSpinEdit *Spin);

    PlotAgainstWL::TRunPlotData data_;
    // The spin edit that picks what is drawn, held to the run's numbers: a number the run
    // has not is refused, where the edit put the nearest one in without a word.
    FieldRanges::TFieldRanges ranges_;

private:
    TSaveNaming naming_;
};

class TFPlotAgainstWL : public TRunPlotForm {
public:
    // The current run of the program's results window.
    explicit TFPlotAgainstWL(TComponent *AOwner);
    // The current run of the given results table and its nested rows.
    TFPlotAgainstWL(TComponent *AOwner, DB::TDataSet &Runs, DB::TDataSet &Rows);
    ~TFPlotAgainstWL() override;

    TRzLabel *lblVC = nullptr;
    TRzSpinEdit *seVC = nullptr;

    void PlotResults();
    void seVCChange(TObject *Sender);

    // The base of the proposed file names: the dataset name and "; VC # " + condition.
    std::string BaseName() const override;

private:
    void CreateControls();
    void FormCreate(DB::TDataSet &Runs, DB::TDataSet &Rows);
};
