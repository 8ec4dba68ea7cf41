// Check boxes and radio buttons of the control library: a small state glyph next to the
// caption, drawn in the library's hot-track look, the classic look or from a custom strip.
#pragma once

#include "controls/RzButton.h"
#include "controls/RzCommon.h"
#include "platform/widgets/StdCtrls.h"

#include <memory>

using TStateChangeEvent = std::function<void(TObject *Sender, int Index, TCheckBoxState NewState)>;

namespace RzRadChk {
// Whether a glyph image list has images to draw (a size and at least one image).
bool HoldsGlyphImages(const TImageList *List);
// The glyph size custom glyphs give: the list's image size, else a cell of a strip of
// Count cells (at least one pixel wide), else 13 x 13 (also when Use is false).
TSize CustomGlyphSize(bool Use, const TImageList *List, const TBitmap &Strip, int Count);
// Moves Client's link and free notification from the list in Field to Value and stores
// it; false when Value is already there.
bool ChangeGlyphImages(TComponent *Client, TChangeLink &Link, TImageList *&Field, TImageList *Value);
} // namespace RzRadChk

class TRzCustomGlyphButton : public TRzCustomButton, public IRzFrameClient {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(Controls::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_PROPERTY(TColor FillColor READ FillColor WRITE SetFillColor)
    Q_PROPERTY(TColor FocusColor READ FocusColor WRITE SetFocusColor)
    Q_PROPERTY(TRzFrameController *FrameController READ FrameController WRITE SetFrameController)
    Q_PROPERTY(int FrameControllerNotifications READ PublishedFrameControllerNotifications WRITE SetPublishedFrameControllerNotifications)
    Q_PROPERTY(TColor FrameColor READ FrameColor WRITE SetFrameColor)
    Q_PROPERTY(TColor DisabledColor READ DisabledColor WRITE SetDisabledColor)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(TColor ReadOnlyColor READ ReadOnlyColor WRITE SetReadOnlyColor)
    Q_PROPERTY(TImageList *CustomGlyphImages READ CustomGlyphImages WRITE SetCustomGlyphImages)
    Q_PROPERTY(bool UseCustomGlyphs READ UseCustomGlyphs WRITE SetUseCustomGlyphs)
    Q_PROPERTY(bool ReadOnlyColorOnFocus READ ReadOnlyColorOnFocus WRITE SetReadOnlyColorOnFocus)
    Q_PROPERTY(RzCommon::TRzButtonHotTrackStyle HotTrackStyle READ HotTrackStyle WRITE SetHotTrackStyle)
    Q_PROPERTY(TColor TransparentColor READ TransparentColor WRITE SetTransparentColor)
    Q_PROPERTY(TColor WinMaskColor READ WinMaskColor WRITE SetWinMaskColor)
    Q_PROPERTY(bool TabOnEnter MEMBER TabOnEnter)
public:
    explicit TRzCustomGlyphButton(TComponent *AOwner);
    ~TRzCustomGlyphButton() override;
    // taRightJustify: the glyph at the left and the caption at its right.
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment Value);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool Value) override;
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool Value);
    TColor FillColor() const { return fillColor_; }
    void SetFillColor(TColor Value) { Store(fillColor_, Value); }
    TColor FocusColor() const { return focusColor_; }
    void SetFocusColor(TColor Value) { Store(focusColor_, Value); }
    TColor FrameColor() const { return frameColor_; }
    void SetFrameColor(TColor Value) { Store(frameColor_, Value); }
    TColor DisabledColor() const { return disabledColor_; }
    void SetDisabledColor(TColor Value) { Store(disabledColor_, Value); }
    // The user cannot change the state (code still can).
    bool ReadOnly() const { return readOnly_; }
    virtual void SetReadOnly(bool Value) { Store(readOnly_, Value); }
    TColor ReadOnlyColor() const { return readOnlyColor_; }
    void SetReadOnlyColor(TColor Value) { Store(readOnlyColor_, Value); }
    bool ReadOnlyColorOnFocus() const { return readOnlyColorOnFocus_; }
    void SetReadOnlyColorOnFocus(bool Value) { Store(readOnlyColorOnFocus_, Value); }
    RzCommon::TRzButtonHotTrackStyle HotTrackStyle() const { return hotTrackStyle_; }
    void SetHotTrackStyle(RzCommon::TRzButtonHotTrackStyle Value) { Store(hotTrackStyle_, Value); }
    TColor TransparentColor() const { return transparentColor_; }
    void SetTransparentColor(TColor Value) { Store(transparentColor_, Value); }
    TColor WinMaskColor() const { return winMaskColor_; }
    void SetWinMaskColor(TColor Value) { Store(winMaskColor_, Value); }
    // A strip of equal glyph cells; the glyph size follows it.
    TBitmap &CustomGlyphs() { return *customGlyphs_; }
    void SetCustomGlyphs(const TBitmap &Value);
    // Glyph images of a list instead of the strip: a list with sized images wins.
    TImageList *CustomGlyphImages() const { return customGlyphImages_; }
    void SetCustomGlyphImages(TImageList *Value);
    bool UseCustomGlyphs() const { return useCustomGlyphs_; }
    // Follows the glyph sources on its own; setting it (even unchanged) re-reads the glyph
    // size: the list's image size, a strip cell, or 13 x 13 without custom glyphs.
    void SetUseCustomGlyphs(bool Value);
    int GlyphWidth() const { return glyphWidth_; }
    int GlyphHeight() const { return glyphHeight_; }
    // Cells in a custom strip: 6 for radio buttons, 9 for check boxes.
    int GlyphCount() const { return glyphCount_; }
    TRzFrameController *FrameController() const { return frameLink_.Get(); }
    void SetFrameController(TRzFrameController *Value) { frameLink_.Set(Value); }
    TRzFrameControllerNotifications FrameControllerNotifications() const { return frameLink_.Notifications; }
    void SetFrameControllerNotifications(TRzFrameControllerNotifications Value) { frameLink_.Notifications = Value; }
    int PublishedFrameControllerNotifications() const { return frameLink_.PublishedNotifications(); }
    void SetPublishedFrameControllerNotifications(int Value) { frameLink_.SetPublishedNotifications(Value); }
    void ApplyFrameController() override;
    // The check state of the concrete control (none in the base).
    virtual bool Checked() const { return false; }
    virtual void SetChecked(bool) {}
    // The check state an action supplies is the action's to store.
    std::optional<bool> PropStored(std::string_view name) const override;
    // No click while an action link writes the check state.
    void Click() override;
    // Fits the bounds to the glyph and the caption (with AutoSize); a glyph at the right
    // keeps the right edge.
    void AdjustBounds();
    // The glyph's rectangle in the control.
    TRect GlyphRect() const;
    // The colour behind the glyph and the caption.
    TColor BackgroundColor() const;
    // The drawing state of the glyph: disabled, pressed, hot or normal.
    int GlyphDrawState() const;
    // Enter moves the focus on as Tab would, for forms filled in from the keyboard.
    bool TabOnEnter = false;
    void KeyPress(char &Key) override;
    void SetTransparent(bool Value) override;
    // How often the picture behind the glyph and caption was taken again: only when it
    // may have changed (erased, resized, recoloured, enabled, new glyphs), not when the
    // button itself repaints after a click, a key or the mouse passing over its glyph.
    int BackgroundCaptures() const { return backgroundCaptures_; }

protected:
    // Asks for the next paint to draw over the kept background, as the button's own
    // changes of state do.
    void PaintOverBackground();
    // Click and focus changes paint over the kept background.
    void RefreshAfterClick() override { PaintOverBackground(); }
    void RepaintButton() override { PaintOverBackground(); }
    TRect ContentRect() const override { return GlyphRect(); }
    void InvalidateContent() override;
    void Resize() override;
    void CMEnabledChanged() override;
    void CMColorChanged() override;
    void CMParentColorChanged() override;
    // Draws the state glyph into Bitmap (glyph size), TransparentColor where nothing shows.
    virtual void SelectGlyph(TBitmap &Bitmap) = 0;
    virtual void SmoothGlyphEdges(TBitmap &) {}
    void ExtractGlyph(int Index, TBitmap &Bitmap);
    std::unique_ptr<TControlActionLink> CreateActionLink() override;
    // Also the action's check state, unless the button is already checked.
    void ActionChange(TBasicAction *Sender, bool CheckDefaults) override;
    // With custom glyphs, draws the cell or image for the state (indices into the image
    // list; Cells are the strip's normal, pressed and disabled cells); false without them.
    // A hot image needs hot tracking and a list of more than HotAbove images.
    bool DrawCustomGlyph(TBitmap &Bitmap, int Normal, int Hot, int Pressed, int Disabled, int HotAbove,
                         int StripNormal, int StripPressed, int StripDisabled);
    void Paint() override;
    void CMTextChanged() override;
    void CMFontChanged() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    // A caption taller than one line of the font wraps; then the size fits it.
    void Loaded() override;
    // Reads the old "Flat" as HotTrack.
    void DefineProperties(TFiler *Filer) override;
    bool GlyphAtRight() const { return alignment_ == Controls::taLeftJustify; }
    int glyphCount_ = 2;

private:
    void GlyphSourceChanged();
    TAlignment alignment_ = Controls::taRightJustify;
    bool autoSize_ = true;
    bool wordWrap_ = false;
    TColor fillColor_ = clWindow, focusColor_ = clWindow, frameColor_ = clBtnShadow, disabledColor_ = clBtnFace;
    bool readOnly_ = false;
    TColor readOnlyColor_ = clInfoBk;
    bool readOnlyColorOnFocus_ = false;
    RzCommon::TRzButtonHotTrackStyle hotTrackStyle_ = RzCommon::htsInterior;
    TColor transparentColor_ = RzCommon::TransparentGlyphColor;
    TColor winMaskColor_ = 0x00FF00;
    bool UsesImageList() const;
    bool DrawsCustomGlyphs() const;
    std::unique_ptr<TBitmap> customGlyphs_;
    TImageList *customGlyphImages_ = nullptr;
    TChangeLink imagesLink_;
    bool useCustomGlyphs_ = false;
    int glyphWidth_ = 13, glyphHeight_ = 13;
    bool adjusting_ = false;
    // The control's background as it was last erased; the face is composed over a copy.
    std::unique_ptr<TBitmap> background_;
    bool backgroundStale_ = true;
    bool keepBackground_ = false;
    int backgroundCaptures_ = 0;
    TRzFrameControllerLink frameLink_{this};
    friend class TRzCheckedActionLink;
    bool clicksDisabled_ = false;
};

// Ties a glyph button's check state to its action's while the two agree; a state written
// by the link fires no click.
class TRzCheckedActionLink : public TControlActionLink {
public:
    explicit TRzCheckedActionLink(TRzCustomGlyphButton *Client);
    TRzCustomGlyphButton *Client() const { return client_; }
    bool IsCheckedLinked() const override;
    void SetChecked(bool Value) override;

private:
    TRzCustomGlyphButton *client_;
};

class TRzCustomCheckBox : public TRzCustomGlyphButton {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(StdCtrls::TCheckBoxState State READ State WRITE SetState)
    Q_PROPERTY(bool AllowGrayed READ AllowGrayed WRITE SetAllowGrayed)
public:
    explicit TRzCustomCheckBox(TComponent *AOwner);
    TCheckBoxState State() const { return state_; }
    // A change paints and fires OnClick.
    void SetState(TCheckBoxState Value);
    bool Checked() const override { return state_ == StdCtrls::cbChecked; }
    void SetChecked(bool Value) override { SetState(Value ? StdCtrls::cbChecked : StdCtrls::cbUnchecked); }
    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool Value) { allowGrayed_ = Value; }
    // The next state of a click: unchecked -> grayed (with AllowGrayed) -> checked -> unchecked.
    TCheckBoxState NextState() const;
    // A click by the user: moves to the next state (not from the mouse of a read-only box).
    void PerformClick() override;
    // The state is written whatever its value.
    std::optional<bool> PropStored(std::string_view name) const override;

protected:
    void SelectGlyph(TBitmap &Bitmap) override;
    void KeyDown(std::uint16_t &Key, TShiftState Shift) override;
    void KeyUp(std::uint16_t &Key, TShiftState Shift) override;
    void CMExit() override;
    bool CMDialogChar(char Key) override;

private:
    TCheckBoxState state_ = StdCtrls::cbUnchecked;
    bool allowGrayed_ = false;
    bool keyToggle_ = false;
};

class TRzCheckBox : public TRzCustomCheckBox {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TRzCheckBox(TComponent *AOwner);
};

// Checking one radio button unchecks every other radio button of the same parent.
class TRzRadioButton : public TRzCustomGlyphButton {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
public:
    explicit TRzRadioButton(TComponent *AOwner);
    bool Checked() const override { return checked_; }
    void SetChecked(bool Value) override;
    // Read-only is shared by the radio buttons of one parent.
    void SetReadOnly(bool Value) override;
    void PerformClick() override;

protected:
    void SelectGlyph(TBitmap &Bitmap) override;
    void SmoothGlyphEdges(TBitmap &Bitmap) override;
    void CMEnter() override;
    bool CMDialogChar(char Key) override;
    // Down without shift keys clicks the focused button and is taken.
    bool CMDialogKey(std::uint16_t Key, TShiftState Shift) override;
    // Down without shift keys goes to the window as a dialog key.
    bool WantsKey(std::uint16_t Key, TShiftState Shift) const override;

private:
    bool checked_ = false;
};
