// Bounds on the stored settings that size an allocation or a loop when a chart is drawn or
// recalculated. A stored chart may hold any number; these keep memory and time within
// reason, and a value outside its bounds is refused with a message naming the setting, so
// that loading such a chart reports it instead of exhausting the machine.
//
// The reviewed list: each setting, what it sizes, and its range (the editors offer less).
#pragma once

namespace TeeLimits {

// Histogram function: NumBins, one output point and one counter per bin.
constexpr int MaxHistogramBins = 10000;
// Curve fitting and smoothing functions: Factor, output points per source point.
constexpr int MaxFunctionFactor = 100;
// Function NumPoints: points a function of X computes.
constexpr int MaxFunctionPoints = 1000000;
// Contour series: NumLevels, each traced over every grid cell.
constexpr int MaxContourLevels = 1000;
// Palette series (surface, contour, colour grid, polar grid...): PaletteSteps, one palette
// entry per step.
constexpr int MaxPaletteSteps = 10000;
// 3D grid series: NumXValues and NumZValues, the sample grid's cells.
constexpr int MaxGridValues = 2000;
// Bezier series: NumBezierPoints, points of each drawn curve.
constexpr int MaxBezierPoints = 100000;
// Blur filter: Steps, passes over every pixel.
constexpr int MaxBlurSteps = 100;
// Axis: MinorTickCount, ticks drawn between every two labels.
constexpr int MaxMinorTicks = 1000;
// Zoom: AnimatedSteps, a repaint of the whole chart each (the editor offers up to 100).
constexpr int MaxZoomSteps = 100;
// Series animation tool: Steps, a repaint of the whole chart each (the editor offers up to
// 1000); 0 is kept and animates nothing.
constexpr int MaxAnimationSteps = 10000;
// Tile filter: NumCols and NumRows, a stretched copy of the picture each.
constexpr int MaxTiles = 1000;
// Gallery panel: NumRows and NumCols, the grid its preview charts are placed on (a page
// holds a few dozen kinds; 0 leaves the charts unplaced).
constexpr int MaxGalleryGrid = 1000;
// Walls: Size, a thickness in pixels added to the chart's sides (0 or less draws a plane);
// none is thicker than the widest surface.
constexpr int MaxWallSize = 32767;
// Walls: StartPosition and EndPosition, percent of the wall's length; the editor offers
// 0..100, a program may reach past either end, but not so far that the wall's ends
// leave the coordinates a surface can hold.
constexpr int MaxWallPercent = 1000;

// Gauges: TotalAngle, the degrees the scale covers, labelled and ticked along its way (the
// editors offer 0..360).
constexpr double MaxGaugeTotalAngle = 360;
// Circular gauge: RotationAngle, the turn of the whole scale; the editor offers 0..360,
// wrapping, and a program may turn the other way as far.
constexpr double MaxGaugeRotationAngle = 360;

// Value when it lies in Min..Max; else raises ChartException "<Setting> must be between
// <Min> and <Max> (<Value> given)".
int InRange(const char *Setting, int Value, int Min, int Max);
// The same for a real number; a value that is no number is refused too.
double InRange(const char *Setting, double Value, double Min, double Max);

} // namespace TeeLimits
