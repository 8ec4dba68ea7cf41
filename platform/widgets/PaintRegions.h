// Painting only the parts of a control that changed, for controls whose picture mostly
// stays put when they are resized.
#pragma once

#include "platform/graphics/Types.h"

class TControl;

namespace PaintRegions {
// Asks for Rect (client coordinates) to be painted again at the next paint.
void InvalidateRect(TControl &Control, const TRect &Rect);
// With Value, a resize keeps the picture where it is and paints only the part it
// uncovers; the control itself invalidates whatever else moved.
void SetStaticContents(TControl &Control, bool Value);
bool StaticContents(const TControl &Control);
} // namespace PaintRegions
