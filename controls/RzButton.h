// Buttons of the control library: the painted button base with its text styles and hot
// tracking, the framed push button and the button with a glyph.
#pragma once

#include "controls/RzCommon.h"
#include "platform/graphics/Graphics.h"
#include "platform/widgets/ActnList.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/Controls.h"

#include <memory>
#include <optional>
#include <string_view>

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
    Q_PROPERTY(bool ThemeAware READ ThemeAware WRITE SetThemeAware)
    Q_PROPERTY(TBasicAction *Action READ Action WRITE SetAction)
public:
    explicit TRzCustomButton(TComponent *AOwner);
    ~TRzCustomButton() override;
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
    bool ThemeAware() const { return themeAware_; }
    void SetThemeAware(bool Value) { Store(themeAware_, Value); }
    // The desktop's visual style is used: asked for and active.
    virtual bool UseThemes() const;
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
    // What hot tracking changes: entering or leaving repaints only this, without erasing.
    virtual TRect ContentRect() const { return ClientRect(); }
    // Asks for ContentRect to be painted again over what is there.
    virtual void InvalidateContent();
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
    bool themeAware_ = true;
};

namespace RzButton {
Q_NAMESPACE
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
Q_ENUM_NS(TButtonLayout)
} // namespace RzButton
using RzButton::TButtonLayout;


// The painted push button: Enter clicks the active button (the focused one, or the
// default one while no button has the focus), Escape the cancel button; a button with a
// group index latches down and releases the other buttons of its group on the same
// parent. Three looks: hot-track, classic and the desktop's visual style.
class TRzButton : public TRzCustomButton {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(Controls::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool Default READ Default WRITE SetDefault)
    Q_PROPERTY(bool Cancel READ Cancel WRITE SetCancel)
    Q_PROPERTY(int ModalResult READ ModalResultValue WRITE SetModalResult)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(bool Down READ Down WRITE SetDown)
    Q_PROPERTY(bool AllowAllUp READ AllowAllUp WRITE SetAllowAllUp)
    Q_PROPERTY(TColor FrameColor READ FrameColor WRITE SetFrameColor)
    Q_PROPERTY(bool ShowDownPattern READ ShowDownPattern WRITE SetShowDownPattern)
    Q_PROPERTY(bool ShowFocusRect READ ShowFocusRect WRITE SetShowFocusRect)
    Q_PROPERTY(bool DropDownOnEnter MEMBER DropDownOnEnter)
    Q_PROPERTY(RzCommon::TRzVisualStyle VisualStyle MEMBER VisualStyle)
public:
    explicit TRzButton(TComponent *AOwner);
    ~TRzButton() override;
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment Value) { Store(alignment_, Value); }
    bool Default() const { return default_; }
    // Every button of the window works out again which one Enter clicks.
    void SetDefault(bool Value);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool Value) { cancel_ = Value; }
    TModalResult ModalResult() const { return modalResult_; }
    int ModalResultValue() const { return static_cast<int>(modalResult_); }
    void SetModalResult(TModalResult Value) { modalResult_ = Value; }
    void SetModalResult(int Value) { modalResult_ = static_cast<TModalResult>(Value); }
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int Value);
    bool Down() const { return down_; }
    // Only a button of a group latches; a latched button stays down unless AllowAllUp.
    void SetDown(bool Value);
    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool Value);
    TColor FrameColor() const { return frameColor_; }
    void SetFrameColor(TColor Value) { Store(frameColor_, Value); }
    bool ShowDownPattern() const { return showDownPattern_; }
    void SetShowDownPattern(bool Value) { Store(showDownPattern_, Value); }
    bool ShowFocusRect() const { return showFocusRect_; }
    void SetShowFocusRect(bool Value) { Store(showFocusRect_, Value); }
    // Kept for stored forms; no effect on these buttons.
    bool DropDownOnEnter = true;
    RzCommon::TRzVisualStyle VisualStyle = RzCommon::vsWinXP;
    // The transparent corners follow the hot-track look.
    void SetHotTrack(bool Value) override;

    // Whether Enter clicks this button now: it has the focus, or it is the default one and
    // the focus is on no button.
    bool Active() const;
    // Toggles a grouped button, then clicks.
    void PerformClick() override;
    // The window takes the modal result (also 0), then OnClick.
    void Click() override;
    bool CMDialogKey(std::uint16_t Key, TShiftState Shift) override;
    bool CMDialogChar(char Key) override;
    // The text area of the face.
    virtual TRect FaceContentRect() const;
    // The 8 x 8 check pattern of a latched button's face.
    void BuildDownPattern(TBitmap &Bitmap) const;

protected:
    void Paint() override;
    void RefreshAfterClick() override { Invalidate(); }
    virtual void DrawButtonCaption(TCanvas &C);
    void KeyDown(std::uint16_t &Key, TShiftState Shift) override;
    void KeyUp(std::uint16_t &Key, TShiftState Shift) override;
    void CMEnter() override;
    void CMExit() override;
    void DefineProperties(TFiler *Filer) override;
    bool Pressed() const { return down_ || showDown_; }
    bool clicking_ = false;

private:
    void PaintHotTrackLook(TCanvas &C, TRect &R);
    void PaintClassicLook(TCanvas &C, TRect &R);
    // A button of the group went down: this one comes up, and takes its AllowAllUp.
    void GroupChanged(TRzButton *Sender);
    void NotifyGroup();
    // Every button of the window repaints its default look.
    void FocusChanged();
    TAlignment alignment_ = Controls::taCenter;
    bool default_ = false, cancel_ = false;
    TModalResult modalResult_ = Dialogs::mrNone;
    int groupIndex_ = 0;
    bool down_ = false, allowAllUp_ = false;
    TColor frameColor_ = cl3DDkShadow;
    bool showDownPattern_ = true, showFocusRect_ = true;
    bool keyToggle_ = false;
};

// A push button with a glyph: a strip of up to four cells (up, disabled, pressed,
// latched) or an image of an image list, beside, above or below the caption. The stock
// kinds give a caption, a glyph, a modal result and the default or cancel role.
namespace RzSpnEdt {
struct TStoredGlyph;
} // namespace RzSpnEdt

class TRzBitBtn : public TRzButton {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(Buttons::TBitBtnKind Kind READ Kind WRITE SetKind)
    Q_PROPERTY(RzButton::TButtonLayout Layout READ Layout WRITE SetLayout)
    Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)
    Q_PROPERTY(int Margin READ Margin WRITE SetMargin)
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
    Q_PROPERTY(TImageList *Images READ Images WRITE SetImages)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(int DisabledIndex READ DisabledIndex WRITE SetDisabledIndex)
public:
    explicit TRzBitBtn(TComponent *AOwner);
    ~TRzBitBtn() override;
    // A stock kind stays only while the default and cancel roles, the modal result and
    // the glyph are still the kind's own.
    TBitBtnKind Kind();
    void SetKind(TBitBtnKind Value);
    TBitmap &Glyph() { return *glyph_; }
    // Copies the strip; the number of cells follows a strip of square cells.
    void SetGlyph(const TBitmap &Value);
    // Takes the strip after it was changed in place.
    void GlyphChanged();
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int Value);
    TButtonLayout Layout() const { return layout_; }
    void SetLayout(TButtonLayout Value) { Store(layout_, Value); }
    int Margin() const { return margin_; }
    // -1 centres glyph and caption together; smaller values are ignored.
    void SetMargin(int Value);
    int Spacing() const { return spacing_; }
    void SetSpacing(int Value) { Store(spacing_, Value); }
    TImageList *Images() const { return images_; }
    void SetImages(TImageList *Value);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int Value) { Store(imageIndex_, Value); }
    int DisabledIndex() const { return disabledIndex_; }
    void SetDisabledIndex(int Value) { Store(disabledIndex_, Value); }

    // Scaling the button by M/D scales the glyph's margin and spacing.
    void ChangeScale(int M, int D) override;
    TSize GlyphSize() const;
    TRect FaceContentRect() const override;
    // Where the glyph goes.
    TRect LayoutGlyphAndText() const;
    // The cell of the strip drawn now: 3 latched, 2 pressed, 1 disabled, else 0.
    int GlyphCell() const;
    // A stock kind stores neither its roles, modal result and glyph nor its own caption.
    std::optional<bool> PropStored(std::string_view name) const override;

protected:
    void DrawButtonCaption(TCanvas &C) override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    std::unique_ptr<TControlActionLink> CreateActionLink() override;
    // The glyph strip of a custom button is stored as "Glyph.Data", a bitmap file.
    void DefineProperties(TFiler *Filer) override;
    // Also the action's image, unless the button has one of its own.
    void ActionChange(TBasicAction *Sender, bool CheckDefaults) override;

private:
    bool UsesImageList() const { return images_ && imageIndex_ != -1; }
    // The kind as Kind would answer it, without storing the answer.
    TBitBtnKind CurrentKind() const;
    int CaptionHeight() const;
    void DrawImageListGlyph(TCanvas &C, const TRect &R);
    void DrawGlyph(TCanvas &C, const TRect &R);
    TBitBtnKind kind_ = Buttons::bkCustom;
    std::unique_ptr<TBitmap> glyph_;
    int numGlyphs_ = 1;
    TButtonLayout layout_ = RzButton::blGlyphLeft;
    int margin_ = 2, spacing_ = 4;
    TImageList *images_ = nullptr;
    std::unique_ptr<TChangeLink> imagesLink_;
    int imageIndex_ = -1, disabledIndex_ = -1;
    bool modifiedGlyph_ = false;
    std::unique_ptr<RzSpnEdt::TStoredGlyph> storedGlyph_;
};
