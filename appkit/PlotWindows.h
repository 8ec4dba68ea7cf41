// The chart, series and button makers of the windows that plot.
#pragma once

#include "platform/graphics/Types.h"
#include "platform/widgets/Controls.h"

#include <string>

class TChart;
class TChartSeries;
class TCustomAxisPanel;
class TLineSeries;
class TRzBitBtn;

namespace PlotWindows {

// A white 2D chart filling its parent, with its axis titles.
TChart *NewChart(TComponent *Owner, TWinControl *Parent, const char *Name, const std::string &BottomTitle,
                 const std::string &LeftTitle);
// A line series with circle pointers.
TLineSeries *NewSeries(TChart *Chart, const char *Name, const std::string &Title, TColor Color, int PointerSize = 3);
// The series of the chart by that name, or none: a window finds its series by name when it
// plots, so that a series freed or replaced by another kind since is skipped or followed.
TChartSeries *SeriesNamed(const TCustomAxisPanel &Chart, const std::string &Name);
// A button of the bottom panel with its hint, anchored to the right.
TRzBitBtn *NewButton(TComponent *Owner, TWinControl *Parent, const char *Name, const std::string &Caption,
                     const std::string &Hint, int Left, int Width);

} // namespace PlotWindows
