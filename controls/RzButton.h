// Push buttons of the control library: the framed button and the button with a glyph.
#pragma once

#include "controls/RzCommon.h"
#include "platform/graphics/Graphics.h"
#include "platform/widgets/Buttons.h"

namespace RzButton {
Q_NAMESPACE
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
Q_ENUM_NS(TButtonLayout)
} // namespace RzButton
using RzButton::TButtonLayout;

class TRzButton : public TButton {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool HotTrack MEMBER HotTrack)
    Q_PROPERTY(RzCommon::TRzVisualStyle VisualStyle MEMBER VisualStyle)
public:
    explicit TRzButton(TComponent *AOwner) : TButton(AOwner) {}
    bool HotTrack = false;
    TRzVisualStyle VisualStyle = RzCommon::vsWinXP;
};

// The stock kinds give a caption, a modal result and the default or cancel role.
class TRzBitBtn : public TBitBtn {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool HotTrack MEMBER HotTrack)
    Q_PROPERTY(RzCommon::TRzVisualStyle VisualStyle MEMBER VisualStyle)
    Q_PROPERTY(RzButton::TButtonLayout Layout MEMBER Layout)
    Q_PROPERTY(int NumGlyphs MEMBER NumGlyphs)
public:
    explicit TRzBitBtn(TComponent *AOwner) : TBitBtn(AOwner) {}
    bool HotTrack = false;
    TRzVisualStyle VisualStyle = RzCommon::vsWinXP;
    TButtonLayout Layout = RzButton::blGlyphLeft;
    int NumGlyphs = 2;
};
