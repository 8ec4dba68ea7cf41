// The "Show in Separate Window" viewer: any window hands it a chart to see large, with
// a logarithmic vertical axis on request, its data saved as text, its picture saved as
// a bitmap or copied. It shows a copy; nothing done here reaches the opener's chart.
// Also the equal-scale routine that gives a chart's two axes the same screen scale.
#pragma once

#include "platform/widgets/CustomForms.h"

#include <functional>
#include <string>

class TChart;
class TCustomChart;
class TRzBitBtn;
class TRzCheckBox;
class TRzPanel;
class TRzStatusBar;
class TRzStatusPane;
class TRzClockStatus;

namespace Global {

// Millimetres per screen pixel across and down; the equal scaling corrects for pixels
// that are not square. The program takes them from the screen; tests may set them.
extern double ScreenMMPerPixelX;
extern double ScreenMMPerPixelY;

// The axis ranges that give both axes the same physical scale, from the extremes of the
// data and the chart rectangle in pixels: the axis whose data spans less per millimetre
// is widened about its middle. False (ranges untouched) when there is no data, the
// rectangle is empty or one of the spans is zero.
struct TEqualScaleRanges {
    double MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
};
bool EqualScaleRanges(double MinX, double MaxX, double MinY, double MaxY, int ChartWidth, int ChartHeight,
                      double MMPerPixelX, double MMPerPixelY, TEqualScaleRanges &Ranges);

// Paints the chart once so that its rectangle is current, makes both the bottom and the
// left axis automatic, then gives them the same physical scale. A chart without points
// is left alone.
void ChartEqualScale(TCustomChart &Chart);

} // namespace Global

namespace SeparateGraph {

inline constexpr int SeriesCapacity = 20;
inline constexpr const char *WindowCaption = "VELMORA: 2D Graph";
inline constexpr const char *LogFormat = "00e-0";
inline constexpr const char *WriteErrorText = "Error writing file";

// "GraphData_" and the date-time with "/" and ":" made "-".
std::string GraphDataProposal(double Now);
// The graph data of every active series: a line with the bottom-axis title, ", " and
// the series title, one line per point with X and Y in the 23-character scientific
// form three blanks apart, then an empty line. CR LF line ends.
std::string GraphDataText(TCustomChart &Chart);
// The name a bitmap is written to: ".bmp" appended unless the name ends in it.
std::string BitmapFileName(const std::string &Chosen);

// The saves every chart window offers.
// Writes a text file; WriteErrorText in a message box when that fails.
void WriteTextFile(const std::string &FileName, const std::string &Text);
// The text save dialog in the graph data folder proposing GraphDataProposal, then the
// chart's GraphDataText under the chosen name.
void SaveGraphData(TCustomChart &Chart);
// The picture save dialog in the images folder proposing the name, then the chart as a
// bitmap under the chosen name (see BitmapFileName).
void SaveGraphBitmap(TCustomChart &Chart, const std::string &Proposal, const std::string &DefaultExt);

// Opens the chart editor on a chart; the window's "Edit Graph" button is enabled only
// when the program has set it (the editor lives in a library above this one).
inline std::function<void(TComponent *Owner, TCustomChart *Chart)> EditChart;

// A copy of the chart in a separate graph window, shown modally and freed: nothing done
// there reaches the chart itself.
void ShowChart(TComponent *Owner, TCustomChart *Chart, bool EqualScale, bool ShowLogBox);

} // namespace SeparateGraph

class TFSeparateGraph : public TForm {
public:
    explicit TFSeparateGraph(TComponent *AOwner);
    ~TFSeparateGraph() override;

    TChart *ch = nullptr;
    TRzPanel *pnlButtons = nullptr;
    TRzBitBtn *btnClose = nullptr;
    TRzBitBtn *btnSaveData = nullptr;
    TRzBitBtn *btnSaveGraph = nullptr;
    TRzBitBtn *btnEditGraph = nullptr;
    TRzBitBtn *btnCopyGraph = nullptr;
    TRzCheckBox *cbLog = nullptr;
    TRzStatusBar *StatusBar = nullptr;
    TRzStatusPane *spText = nullptr;
    TRzClockStatus *spClock = nullptr;

    // Copies the chart (titles, legend, walls, axes, palette and every series with its
    // points, legend, editor and active settings) into the window's chart. A chart with
    // more series than the window holds is refused: false, and nothing is copied.
    bool LoadChart(TCustomChart *Source, bool EqualScale, bool ShowLogBox);
    bool EqualScale() const { return equalScale_; }

    void cbLogClick(TObject *Sender);
    void FormResize(TObject *Sender);
    void btnSaveDataClick(TObject *Sender);
    void btnSaveGraphClick(TObject *Sender);
    void btnCopyGraphClick(TObject *Sender);
    void btnEditGraphClick(TObject *Sender);
    void btnCloseClick(TObject *Sender);

private:
    void CreateControls();
    std::string leftFormat_;
    bool equalScale_ = false;
    bool undoingLog_ = false;
};
