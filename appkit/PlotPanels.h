// Panels and status bars of the windows that show charts. The chart engine and the
// control library both name the bevel styles (bvNone, bvRaised, ...), so one file
// cannot include both; the chart windows create their panels through these routines.
#pragma once

#include "platform/graphics/Types.h"
#include "platform/widgets/Controls.h"

#include <string>

class TRzClockStatus;
class TRzPanel;
class TRzStatusBar;

namespace PlotPanels {

// A panel without a raised border, aligned to the side given, Size pixels deep.
TRzPanel *NewPanel(TComponent *Owner, TWinControl *Parent, const std::string &Name, TAlign Align, int Size);
// A status bar along the bottom of the window.
TRzStatusBar *NewStatusBar(TComponent *Owner, TWinControl *Parent, const std::string &Name);
// The clock pane at the right end of a status bar, in the program's date-time format.
TRzClockStatus *NewClock(TComponent *Owner, TRzStatusBar *Bar);
// The warning bar: red bold caption on a raised panel.
void MakeWarningBar(TRzPanel *Panel, const std::string &Caption);

TWinControl *AsControl(TRzPanel *Panel);
TWinControl *AsControl(TRzStatusBar *Bar);

} // namespace PlotPanels
