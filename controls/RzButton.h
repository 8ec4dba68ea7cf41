// Buttons of the control library: the painted button base with its text styles and hot
// tracking, the framed push button and the button with a glyph.
#pragma once

#include "controls/RzCommon.h"
#include "platform/graphics/Graphics.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Controls.h"

// The base of the buttons that paint themselves: the pressed look follows the left mouse
// button while it is held inside, a click comes from a release inside, and the caption
// is drawn with the text styles.
class TRzCustomButton : public TCustomControl {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(RzCommon::TAlignmentVertical AlignmentVertical READ AlignmentVertical WRITE SetAlignmentVertical)
    Q_PROPERTY(bool HotTrack READ HotTrack WRITE SetHotTrack)
    Q_PROPERTY(TColor HighlightColor READ HighlightColor WRITE SetHighlightColor)
    Q_PROPERTY(TColor HotTrackColor READ HotTrackColor WRITE SetHotTrackColor)
    Q_PROPERTY(RzCommon::TRzHotTrackColorType HotTrackColorType READ HotTrackColorType WRITE SetHotTrackColorType)
    Q_PROPERTY(bool LightTextStyle READ LightTextStyle WRITE SetLightTextStyle)
    Q_PROPERTY(RzCommon::TTextStyle TextStyle READ TextStyle WRITE SetTextStyle)
    Q_PROPERTY(TColor TextHighlightColor READ TextHighlightColor WRITE SetTextHighlightColor)
    Q_PROPERTY(TColor TextShadowColor READ TextShadowColor WRITE SetTextShadowColor)
    Q_PROPERTY(int TextShadowDepth READ TextShadowDepth WRITE SetTextShadowDepth)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
public:
    explicit TRzCustomButton(TComponent *AOwner);
    RzCommon::TAlignmentVertical AlignmentVertical() const { return alignmentVertical_; }
    void SetAlignmentVertical(RzCommon::TAlignmentVertical Value) { Store(alignmentVertical_, Value); }
    bool HotTrack() const { return hotTrack_; }
    virtual void SetHotTrack(bool Value) { Store(hotTrack_, Value); }
    TColor HighlightColor() const { return highlightColor_; }
    void SetHighlightColor(TColor Value) { Store(highlightColor_, Value); }
    TColor HotTrackColor() const { return hotTrackColor_; }
    void SetHotTrackColor(TColor Value) { Store(hotTrackColor_, Value); }
    RzCommon::TRzHotTrackColorType HotTrackColorType() const { return hotTrackColorType_; }
    void SetHotTrackColorType(RzCommon::TRzHotTrackColorType Value) { Store(hotTrackColorType_, Value); }
    bool LightTextStyle() const { return lightTextStyle_; }
    void SetLightTextStyle(bool Value) { Store(lightTextStyle_, Value); }
    RzCommon::TTextStyle TextStyle() const { return textStyle_; }
    void SetTextStyle(RzCommon::TTextStyle Value) { Store(textStyle_, Value); }
    TColor TextHighlightColor() const { return textHighlightColor_; }
    void SetTextHighlightColor(TColor Value) { Store(textHighlightColor_, Value); }
    TColor TextShadowColor() const { return textShadowColor_; }
    void SetTextShadowColor(TColor Value) { Store(textShadowColor_, Value); }
    int TextShadowDepth() const { return textShadowDepth_; }
    void SetTextShadowDepth(int Value) { Store(textShadowDepth_, Value); }
    bool Transparent() const { return transparent_; }
    virtual void SetTransparent(bool Value);
    TNotifyEvent OnMouseEnter, OnMouseLeave;
    // A click of the button (the mouse released inside, or its key).
    virtual void PerformClick() = 0;
    bool MouseOverButton() const { return mouseOver_; }
    bool ShowDownVersion() const { return showDown_; }
    // The hot colours of the hot-track look: S along the top, E along the bottom.
    void HotColors(TColor &S, TColor &E) const;

protected:
    template <typename T>
    void Store(T &Field, const T &Value)
    {
        if (!(Field == Value)) {
            Field = Value;
            Invalidate();
        }
    }
    // Clicks come from PerformClick, not from every release of the mouse.
    bool NativeClicks() const override { return true; }
    virtual void RefreshAfterClick() {}
    virtual void RepaintButton() { Invalidate(); }
    // Draws the caption into Rect, placed vertically by AlignmentVertical, with the text
    // style's copies.
    virtual void DrawCaption(TCanvas &C, TRect Rect, unsigned Flags);
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void CMMouseEnter() override;
    void CMMouseLeave() override;
    void CMEnabledChanged() override;
    void CMTextChanged() override;
    void CMEnter() override;
    void CMExit() override;
    bool dragging_ = false, mouseOver_ = false, showDown_ = false;
    // Set from a mouse press to its release.
    bool mouseDownFlag_ = false;

private:
    RzCommon::TAlignmentVertical alignmentVertical_ = RzCommon::avCenter;
    bool hotTrack_ = false;
    TColor highlightColor_ = clHighlight;
    TColor hotTrackColor_ = 0x149BF0;
    RzCommon::TRzHotTrackColorType hotTrackColorType_ = RzCommon::htctActual;
    bool lightTextStyle_ = false;
    RzCommon::TTextStyle textStyle_ = RzCommon::tsNormal;
    TColor textHighlightColor_ = clBtnHighlight, textShadowColor_ = clBtnShadow;
    int textShadowDepth_ = 2;
    bool transparent_ = false;
};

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
    explicit TRzButton(TComponent *AOwner) : TButton(AOwner) { RecordDefaults(); }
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
    explicit TRzBitBtn(TComponent *AOwner) : TBitBtn(AOwner) { RecordDefaults(); }
    bool HotTrack = false;
    TRzVisualStyle VisualStyle = RzCommon::vsWinXP;
    TButtonLayout Layout = RzButton::blGlyphLeft;
    int NumGlyphs = 2;
};
