// The small pictures of series and tool kinds that lists show beside their names (the
// series list, the series page's header, the tools gallery and page). Each kind's picture
// is registered under its class name and drawn from the kind itself.
#pragma once

#include "chart/engine/Chart.h"
#include "platform/graphics/Graphics.h"

namespace TeeKindPictures {

constexpr int PictureSize = 16;

// Registers a picture for every series kind of the gallery and every tool kind that has
// none yet; kinds registered later get theirs at the next call.
void Register();

// A series kind drawn as a tiny chart of its gallery preview.
bool DrawSeriesKind(const TTeeClassRef &SeriesClass, TBitmap &Picture);
// A tool kind as a badge: the colour of its group (series, axis, other) and the first
// letter of its name.
bool DrawToolKind(const TTeeClassRef &ToolClass, TBitmap &Picture);

} // namespace TeeKindPictures
