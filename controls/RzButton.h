// Push buttons of the control library: the framed button and the button with a glyph.
#pragma once

#include "controls/RzCommon.h"
#include "platform/graphics/Graphics.h"
#include "platform/widgets/Buttons.h"

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class TRzButton : public TButton {
public:
    explicit TRzButton(TComponent *AOwner) : TButton(AOwner) {}
    bool HotTrack = false;
    TRzVisualStyle VisualStyle = vsWinXP;
};

// The stock kinds give a caption, a modal result and the default or cancel role.
class TRzBitBtn : public TBitBtn {
public:
    explicit TRzBitBtn(TComponent *AOwner) : TBitBtn(AOwner) {}
    bool HotTrack = false;
    TRzVisualStyle VisualStyle = vsWinXP;
    TButtonLayout Layout = blGlyphLeft;
    int NumGlyphs = 2;
};
