// The chart editor every plot window holds: titled "Edit Graph", only series titles may
// change in its series list, and the pages a plot has no use for are hidden.
#pragma once

#include "chart/editor/TeeEdit.h"

namespace PlotEditing {

// A chart editor named "ce" owned by the window.
TChartEditor *NewChartEditor(TComponent *Owner);
// Gives the separate graph window, which sits below the editor's library, its editor.
void Register();

} // namespace PlotEditing
