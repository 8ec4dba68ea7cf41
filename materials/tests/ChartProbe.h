// Reads of the windows' charts for the window tests: their series, titles and legends, and
// where a point is drawn, computed from the axes' ranges and pixel extents.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>

#include <string>
#include <utility>
#include <vector>

class TChart;
class TLineSeries;

namespace ChartProbe {

using TPoints = std::vector<std::pair<double, double>>;

TPoints Points(const TLineSeries &Series);
// The points of the chart's series of that index, whatever its class.
TPoints SeriesPointsOf(TChart &Chart, int Index);
std::string Title(const TLineSeries &Series);
int Color(const TLineSeries &Series);
// Every line of the chart's title joined by blanks.
std::string ChartTitle(const TChart &Chart);
std::string BottomAxisTitle(const TChart &Chart);
std::string LeftAxisTitle(const TChart &Chart);
std::string BottomAxisFormat(const TChart &Chart);
std::string LeftAxisFormat(const TChart &Chart);

// The legend's title lines joined by blanks, and the number of its entries.
std::string LegendTitle(TChart &Chart);
int LegendItemCount(TChart &Chart);

// Where the point Index of the chart's series SeriesIndex is drawn, in the coordinates of
// the window's client area (the chart must have been painted, so that its axes are placed).
QPoint PointInWindow(TChart &Chart, int SeriesIndex, int Index);
// Where the value (X on the bottom axis, Y on the left axis) is drawn, in the same coordinates.
QPoint ValueInWindow(TChart &Chart, double X, double Y);
// The rectangle inside the chart's axes, in the coordinates of the window's client area.
QRect PlotRectInWindow(TChart &Chart);
// How many series the chart has, and whether the one of that index is shown.
int SeriesCount(TChart &Chart);
bool SeriesShown(TChart &Chart, int SeriesIndex);
// The colour the chart's series of that index is drawn in.
QColor SeriesColour(TChart &Chart, int SeriesIndex);

// Whether the left axis's title, as drawn, stands clear of the axis's value labels: the
// chart is drawn with its title in pure red, and the title's red pixels must lie left of
// every dark pixel of the labels, with a blank column between them, and inside the chart.
// Why tells the columns found when they do not.
bool LeftTitleClearOfLabels(TChart &Chart, std::string &Why);

} // namespace ChartProbe
