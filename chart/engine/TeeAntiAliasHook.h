// The anti-aliased chart canvas as the engine knows it: through a maker that the
// anti-alias tool sets while it is registered, so that a chart can be given that canvas
// without the tools being linked in. Empty when no such canvas is registered.
#pragma once

#include "chart/engine/TeCanvas.h"

#include <functional>
#include <memory>

namespace TeCanvas {
inline std::function<std::unique_ptr<TCanvas3D>()> AntiAliasCanvasClassHook;
} // namespace TeCanvas
