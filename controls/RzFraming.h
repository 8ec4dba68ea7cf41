// What the bordered controls (panels, border controls) share: shrinking a rectangle by
// their border styles and taking a frame controller's settings into their border fields.
#pragma once

#include "controls/RzCommon.h"

class TControl;

// The border fields a frame controller writes.
struct TRzBorderFields {
    RzCommon::TFrameStyleEx &Outer;
    RzCommon::TSides &Sides;
    TColor &FlatColor;
    int &FlatColorAdjustment;
    TColor &Highlight;
    TColor &Shadow;
};

// The width a border style takes on each side it is drawn on.
int FrameStyleWidth(RzCommon::TFrameStyleEx Style, int BevelWidth);

// R shrunk, on each of Sides, by the width of the outer and then of the inner style.
TRect ShrinkByBorderStyles(TRect R, RzCommon::TFrameStyleEx Outer, RzCommon::TFrameStyleEx Inner,
                           RzCommon::TSides Sides, int BevelWidth);

// The controller's frame style, sides, frame colour and colour, as the control accepts
// them; nothing while the controller's frame is hidden. The light and dark edges follow
// the colour.
void ApplyBorderFrameController(TControl &Control, const TRzFrameControllerLink &Link, const TRzBorderFields &F);
