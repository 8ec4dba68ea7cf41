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
// Panel: PrintResolution, the percent the printed chart's size is shrunk by; 100 leaves no
// size (the print preview offers -100..0).
constexpr int MaxPrintResolution = 99;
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

// Transparency of any part (a series, a shape, a shadow, a gradient, a tool's brush): a
// percent, 0 opaque to 100 unseen, all that every editor offers; an editor shows any stored
// value, so looking at a chart in it never changes one.
constexpr int MaxTransparency = 100;
// Pie series: GradientBright, the darkening (negative) or lightening of a slice's colour at
// the start of its gradient, a colour channel's full range either way (what its editor
// offers).
constexpr int MaxGradientBright = 255;

// Series: Depth, in pixels, -1 for the chart's own depth of a series (the series page offers
// up to 1200).
constexpr int MaxSeriesDepth = 1200;
// Bar series: DepthPercent, the bar's depth in percent of the series' (the editor offers
// 1..100; 0 keeps the whole depth).
constexpr int MaxBarDepthPercent = 100;
// Legend: VertSpacing, pixels added to every item's height (the editor offers -10..100).
constexpr int MinLegendVertSpacing = -10;
constexpr int MaxLegendVertSpacing = 100;
// Legend: TopPos, a percent of the free room the legend is moved by (the editor offers
// -100..100).
constexpr int MaxTopPos = 100;
// Callouts of marks and annotations: Length (marks, the editor offers -1000..1000),
// Distance and ArrowHeadSize (the annotation editor offers -32000..32000 and
// -10000..10000, the marks editor less), pixels.
constexpr int MaxCalloutLength = 1000;
constexpr int MaxCalloutDistance = 32000;
constexpr int MaxArrowHeadSize = 10000;
// Circled series: CustomXRadius and CustomYRadius, pixels, 0 for a radius that fits the
// chart (the editor offers 0..2000).
constexpr int MaxCustomRadius = 2000;
// Pointers (series symbols, gauge hands and ticks): HorizSize and VertSize, pixels from the
// middle to the edge, as large as a surface's longest side (the pointer editor offers up
// to 1000; a picture pointer takes its picture's size).
constexpr int MaxPointerSize = 32767;
// Where a title or the legend stands by a custom position (Left, Top): pixels either way
// far beyond any surface, yet far enough within the integers that the sizes added to them
// when they are drawn stay numbers. A part dragged anywhere on the largest chart stays
// within them.
constexpr int MaxPosition = 1 << 24;

// Shadows: HorizSize and VertSize, pixels the shadow stands off its shape either way (a
// negative size moves the shape instead); blurred, a shadow is a picture of its shape
// grown by its size. The shadow editor offers -1000..1000.
constexpr int MaxShadowSize = 1000;

// Tools: their sizes and places in pixels (an annotation's width and height, a frame's size
// and passe-partout, the palette legend's bounds, the page buttons' width), far beyond any
// surface yet far enough within the integers that what is added to them when they are
// drawn stays a number.
constexpr int MaxToolPixels = 1000000;

// Gauges: TotalAngle, the degrees the scale covers, labelled and ticked along its way (the
// editors offer 0..360).
constexpr double MaxGaugeTotalAngle = 360;
// Circular gauge: RotationAngle, the turn of the whole scale; the editor offers 0..360,
// wrapping, and a program may turn the other way as far.
constexpr double MaxGaugeRotationAngle = 360;

// An angle in whole degrees as it is drawn: its turn, 0..359, whatever the sign or size.
inline int Turn(int Degrees) { return ((Degrees % 360) + 360) % 360; }

// Value when it lies in Min..Max; else raises ChartException "<Setting> must be between
// <Min> and <Max> (<Value> given)".
int InRange(const char *Setting, int Value, int Min, int Max);
// The same for a real number; a value that is no number is refused too.
double InRange(const char *Setting, double Value, double Min, double Max);

// A setting whose setter raises a value below Min to Min (a program asking for fewer bins,
// a shorter period or a smaller tolerance gets the least there is). The program never
// stores such a value, so one read from a stored chart (Loading) is refused as InRange
// refuses it, naming the setting, where raising it would change the chart without a word.
// Above Max it is refused either way.
int Raised(const char *Setting, int Value, int Min, int Max, bool Loading);
// The same for a real number without an upper bound; a value that is no number is refused
// either way ("<Setting> must be at least <Min> (<Value> given)").
double Raised(const char *Setting, double Value, double Min, bool Loading);
// The other way round: a program asking for more than Max gets Max, while a stored chart
// holding more is refused by name ("<Setting> must be at most <Max> (<Value> given)").
int Lowered(const char *Setting, int Value, int Max, bool Loading);
// A setting whose setter brings any value within Min..Max: read from a stored chart
// (Loading), a value outside is refused as InRange refuses it, for the same reason.
int Brought(const char *Setting, int Value, int Min, int Max, bool Loading);

} // namespace TeeLimits
