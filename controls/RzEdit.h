// Framed edits and memos: the class library's edit and memo with background colours
// that follow the control's state (disabled, focused, read-only), the control's own
// frame settings with hot tracking, and Enter acting as Tab.
//
// TRzFramed<Base> carries that convention once for every framed control (edits, memos,
// combo boxes, the data grid): the colour the user gives Color is remembered as the
// normal colour, and the control recolours itself on every change of state.
#pragma once

#include "controls/RzCommon.h"
#include "platform/Forms.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CommonDialogs.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/graphics/Regions.h"
#include "platform/rtl/ScopeGuards.h"

#include <functional>
#include <string>

// The band along the edges of a framed control that the control paints itself, as the
// system's controls paint their non-client area: a child over the whole control that
// shows, and takes the mouse, only in the band. Its right part may be wider, for a
// drop button.
class TRzNonClientBand : public TCustomControl {
public:
    explicit TRzNonClientBand(TWinControl *AOwner);
    // Width pixels on each side, RightExtra more at the right.
    void Fit(int Width, int RightExtra);
    int BandWidth() const { return width_; }
    int RightExtra() const { return rightExtra_; }
    std::function<void(TCanvas &Canvas)> OnPaintBand;
    std::function<void(TMouseButton Button, bool Pressed, int X, int Y)> OnBandMouse;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    int width_ = -1, rightExtra_ = -1;
    TRect fitted_;
};

template <typename Base>
class TRzFramed : public Base {
public:
    explicit TRzFramed(TComponent *AOwner) : Base(AOwner)
    {
        normalColor_ = Base::Color();
    }

    TColor DisabledColor() const { return disabledColor_; }
    void SetDisabledColor(TColor Value)
    {
        disabledColor_ = Value;
        if (!Base::Enabled())
            UpdateColors();
    }
    TColor FocusColor() const { return focusColor_; }
    void SetFocusColor(TColor Value)
    {
        focusColor_ = Value;
        if (inControl_)
            UpdateColors();
    }
    TColor ReadOnlyColor() const { return readOnlyColor_; }
    void SetReadOnlyColor(TColor Value)
    {
        readOnlyColor_ = Value;
        if (IsReadOnly())
            UpdateColors();
    }
    bool ReadOnlyColorOnFocus() const { return readOnlyColorOnFocus_; }
    void SetReadOnlyColorOnFocus(bool Value)
    {
        readOnlyColorOnFocus_ = Value;
        UpdateColors();
    }
    // The colour the user gave Color; shown when no special state applies.
    TColor NormalColor() const { return normalColor_; }
    // While Color shows a state's colour (disabled, read-only, focused) it is not the
    // user's: written, it would come back as the normal colour.
    std::optional<bool> PropStored(std::string_view name) const override
    {
        if (Classes::SameText(name, "Color") && Base::Color() != normalColor_)
            return false;
        // What an attached controller sets is the controller's to store.
        if (frameLink_.Get())
            if (const auto connection = RzCommon::FrameControllerConnectionOf(name))
                if (FrameControllerNotifications.Contains(*connection))
                    return false;
        return Base::PropStored(name);
    }

    // Shared frame settings; the controller sets the accepted properties by name.
    TRzFrameController *FrameController() const { return frameLink_.Get(); }
    void SetFrameController(TRzFrameController *Value) { frameLink_.Set(Value); }
    int PublishedFrameControllerNotifications() const { return int(FrameControllerNotifications.Bits()); }
    void SetPublishedFrameControllerNotifications(int Value)
    {
        FrameControllerNotifications = TRzFrameControllerNotifications::FromBits(std::uint64_t(Value) & 0xFFFFu);
    }

    bool FrameVisible() const { return frameVisible_; }
    void SetFrameVisible(bool Value)
    {
        if (frameVisible_ == Value)
            return;
        frameVisible_ = Value;
        UpdateBand();
    }
    TFrameStyle FrameStyle() const { return frameStyle_; }
    void SetFrameStyle(TFrameStyle Value) { SetFrameValue(frameStyle_, Value); }
    TColor FrameColor() const { return frameColor_; }
    void SetFrameColor(TColor Value) { SetFrameValue(frameColor_, Value); }
    TFrameStyle FrameHotStyle() const { return frameHotStyle_; }
    void SetFrameHotStyle(TFrameStyle Value) { SetFrameValue(frameHotStyle_, Value); }
    TColor FrameHotColor() const { return frameHotColor_; }
    void SetFrameHotColor(TColor Value) { SetFrameValue(frameHotColor_, Value); }
    TSides FrameSides() const { return frameSides_; }
    void SetFrameSides(TSides Value) { SetFrameValue(frameSides_, Value); }
    RzSides::TSides PublishedFrameSides() const { return RzSides::Published(frameSides_); }
    void SetPublishedFrameSides(RzSides::TSides Value) { SetFrameSides(RzSides::FromPublished(Value)); }
    bool FrameHotTrack() const { return frameHotTrack_; }
    // Switching hot tracking on also shows the frame on all four sides.
    void SetFrameHotTrack(bool Value)
    {
        if (frameHotTrack_ == Value)
            return;
        frameHotTrack_ = Value;
        if (Value) {
            SetFrameVisible(true);
            if (!Base::IsLoading())
                frameSides_ = AllSides;
        }
        InvalidateFrame();
        Base::Invalidate();
    }
    TFramingPreference FramingPreference() const { return framingPreference_; }
    void SetFramingPreference(TFramingPreference Value)
    {
        if (framingPreference_ == Value)
            return;
        framingPreference_ = Value;
        UpdateBand();
    }
    TRzFrameControllerNotifications FrameControllerNotifications = AllFrameControllerNotifications;
    bool TabOnEnter = false;
    bool BeepOnInvalidKey = true;

    // Visual styles draw the border themselves when the control prefers them.
    bool UsesThemedFrame() const { return framingPreference_ == RzCommon::fpXPThemes && RzCommon::ThemesEnabled(); }
    // The frame shows its hot look while focused or under the mouse.
    bool FrameHot() const { return frameHotTrack_ && (inControl_ || overControl_); }
    bool OverControl() const { return overControl_; }
    bool InControl() const { return inControl_; }

    // The background the control's state asks for.
    TColor StateColor() const
    {
        if (!Base::Enabled())
            return disabledColor_;
        if (inControl_)
            return IsReadOnly() && readOnlyColorOnFocus_ ? readOnlyColor_ : focusColor_;
        if (IsReadOnly())
            return readOnlyColor_;
        return normalColor_;
    }
    virtual void UpdateColors()
    {
        if (Base::IsLoading())
            return;
        TOnExit updated([this] { updatingColor_ = false; });
        updatingColor_ = true;
        Base::SetColor(StateColor());
    }
    virtual void UpdateMouseState(bool IsMouse, bool Value)
    {
        if (IsMouse)
            overControl_ = Value;
        else
            inControl_ = Value;
        if (frameHotTrack_)
            InvalidateFrame();
        UpdateColors();
    }
    virtual void InvalidateFrame()
    {
        if (band_)
            band_->Invalidate();
        else
            Base::Invalidate();
    }
    // The band the control paints itself around its client area; nullptr while none shows.
    TRzNonClientBand *NonClientBand() const { return band_ && band_->Visible() ? band_ : nullptr; }
    // The own frame, drawn over the whole control (the band clips it to the edges).
    virtual void PaintNonClient(TCanvas &Canvas)
    {
        if (!frameVisible_ || UsesThemedFrame())
            return;
        const bool hot = FrameHot();
        RzCommon::PaintEditFrame(Canvas, Base::Width(), Base::Height(), false, frameSides_,
                                 hot ? frameHotColor_ : frameColor_, Base::Color(), hot ? frameHotStyle_ : frameStyle_);
    }
    virtual bool IsReadOnly() const { return false; }
    // The old "FrameFlat" property of stored forms: hot tracking with the status look.
    void ReadOldFrameFlat(bool Value)
    {
        SetFrameHotTrack(Value);
        if (Value) {
            frameStyle_ = RzCommon::fsStatus;
            frameHotStyle_ = RzCommon::fsLowered;
        }
    }
    // The old "FrameFocusStyle" property: the hot style by name.
    void ReadOldFrameFocusStyle(const std::string &Ident)
    {
        if (const auto style = RzCommon::FrameStyleNamed(Ident))
            frameHotStyle_ = *style;
    }
    // Called when a key is refused; rings the system bell through the application's
    // dialog service unless switched off.
    virtual void InvalidKeyBeep()
    {
        ++invalidKeyCount_;
        if (BeepOnInvalidKey)
            Application().Dialogs().Beep();
    }
    // How many keys were refused (a beep each when BeepOnInvalidKey).
    int InvalidKeyCount() const { return invalidKeyCount_; }

    void CMColorChanged() override
    {
        Base::CMColorChanged();
        if (!updatingColor_) {
            if (focusColor_ == normalColor_)
                focusColor_ = Base::Color();
            normalColor_ = Base::Color();
        }
        if (frameVisible_ && !UsesThemedFrame())
            InvalidateFrame();
    }
    void CMParentColorChanged() override
    {
        Base::CMParentColorChanged();
        if (Base::ParentColor()) {
            if (focusColor_ == normalColor_)
                focusColor_ = Base::Color();
            normalColor_ = Base::Color();
        }
    }
    void CMEnabledChanged() override
    {
        Base::CMEnabledChanged();
        UpdateColors();
    }
    void CMEnter() override
    {
        UpdateMouseState(false, true);
        Base::CMEnter();
    }
    void CMExit() override
    {
        Base::CMExit();
        UpdateMouseState(false, false);
    }
    void CMMouseEnter() override
    {
        Base::CMMouseEnter();
        UpdateMouseState(true, true);
    }
    void CMMouseLeave() override
    {
        Base::CMMouseLeave();
        UpdateMouseState(true, false);
    }
    void KeyPress(char &Key) override
    {
        if (TabOnEnter && RzCommon::MoveFocusOnEnter(this, Key))
            return;
        Base::KeyPress(Key);
    }

protected:
    void Loaded() override
    {
        Base::Loaded();
        UpdateColors();
        UpdateMouseState(false, false);
        UpdateBand();
    }
    void Notification(TComponent *AComponent, TOperation Operation) override
    {
        Base::Notification(AComponent, Operation);
        if (Operation == TOperation::opRemove)
            frameLink_.Removed(AComponent);
    }
    // Frame properties of earlier versions of the library, read and never written.
    void DefineProperties(TFiler *Filer) override
    {
        Base::DefineProperties(Filer);
        RzCommon::DefineOldFrameProperties(
            Filer, [this](bool Value) { ReadOldFrameFlat(Value); },
            [this](const std::string &Ident) { ReadOldFrameFocusStyle(Ident); });
    }
    void Resize() override
    {
        Base::Resize();
        UpdateBand();
    }
    // Controls that paint their frame in the band (edits, memos, combo boxes) switch it on.
    void UseNonClientBand()
    {
        usesBand_ = true;
        UpdateBand();
    }
    // Pixels more at the right of the band (a drop button's column).
    virtual int BandRightExtra() const { return 0; }
    // The band's width on each side: the edit's 3D border.
    virtual int BandWidth() const { return 2; }
    // A press or release in the band.
    virtual void BandMouse(TMouseButton, bool, int, int) {}
    // Shows, fits or hides the band after a change of the frame, the size or the drop button.
    void UpdateBand()
    {
        const bool wanted = usesBand_ && ((frameVisible_ && !UsesThemedFrame()) || BandRightExtra() > 0 || BandWidth() > 2);
        if (!wanted) {
            if (band_)
                band_->SetVisible(false);
            return;
        }
        if (!band_) {
            band_ = new TRzNonClientBand(this);
            band_->OnPaintBand = [this](TCanvas &C) { PaintNonClient(C); };
            band_->OnBandMouse = [this](TMouseButton B, bool P, int X, int Y) { BandMouse(B, P, X, Y); };
        }
        band_->SetVisible(true);
        band_->BringToFront();
        band_->Fit(BandWidth(), BandRightExtra());
        band_->Invalidate();
    }
    template <typename T>
    void SetFrameValue(T &field, const T &Value)
    {
        if (field == Value)
            return;
        field = Value;
        InvalidateFrame();
    }
    bool updatingColor_ = false;

private:
    TColor normalColor_ = clWindow;
    TColor disabledColor_ = clBtnFace;
    TColor focusColor_ = clWindow;
    TColor readOnlyColor_ = clInfoBk;
    bool readOnlyColorOnFocus_ = false;
    bool frameVisible_ = false;
    TFrameStyle frameStyle_ = RzCommon::fsFlat;
    TColor frameColor_ = clBtnShadow;
    TFrameStyle frameHotStyle_ = RzCommon::fsFlatBold;
    TColor frameHotColor_ = clBtnShadow;
    TSides frameSides_ = AllSides;
    bool frameHotTrack_ = false;
    TFramingPreference framingPreference_ = RzCommon::fpXPThemes;
    bool inControl_ = false;
    bool overControl_ = false;
    int invalidKeyCount_ = 0;
    bool usesBand_ = false;
    TRzNonClientBand *band_ = nullptr;
    TRzFrameControllerLink frameLink_{this};
};

namespace RzEdit {
// The width of a drop button's column.
constexpr int DropButtonWidth = 17;
// A drop button in B: raised (a box while Down) unless Flat; flat, a bevel (swapped
// while Down) or tinted frame in FlatButtonColor while Hot, else only Face; then the
// arrow.
void PaintDropButton(TCanvas &Canvas, TRect B, bool Flat, bool Hot, bool Down, TColor FlatButtonColor, TColor Face,
                     bool Enabled);
} // namespace RzEdit

// The published settings every framed edit, memo and combo box shares, in their stream order.
#define VELMORA_FRAMED_EDIT_PROPERTIES \
    Q_PROPERTY(TColor DisabledColor READ DisabledColor WRITE SetDisabledColor) \
    Q_PROPERTY(TColor FocusColor READ FocusColor WRITE SetFocusColor) \
    Q_PROPERTY(TColor ReadOnlyColor READ ReadOnlyColor WRITE SetReadOnlyColor) \
    Q_PROPERTY(bool ReadOnlyColorOnFocus READ ReadOnlyColorOnFocus WRITE SetReadOnlyColorOnFocus) \
    Q_PROPERTY(TColor FrameColor READ FrameColor WRITE SetFrameColor) \
    Q_PROPERTY(TColor FrameHotColor READ FrameHotColor WRITE SetFrameHotColor) \
    Q_PROPERTY(bool FrameHotTrack READ FrameHotTrack WRITE SetFrameHotTrack) \
    Q_PROPERTY(RzCommon::TFrameStyleEx FrameHotStyle READ FrameHotStyle WRITE SetFrameHotStyle) \
    Q_PROPERTY(RzSides::TSides FrameSides READ PublishedFrameSides WRITE SetPublishedFrameSides) \
    Q_PROPERTY(RzCommon::TFrameStyleEx FrameStyle READ FrameStyle WRITE SetFrameStyle) \
    Q_PROPERTY(bool FrameVisible READ FrameVisible WRITE SetFrameVisible) \
    Q_PROPERTY(RzCommon::TFramingPreference FramingPreference READ FramingPreference WRITE SetFramingPreference) \
    Q_PROPERTY(bool TabOnEnter MEMBER TabOnEnter) \
    Q_PROPERTY(TRzFrameController *FrameController READ FrameController WRITE SetFrameController) \
    Q_PROPERTY(int FrameControllerNotifications READ PublishedFrameControllerNotifications WRITE SetPublishedFrameControllerNotifications) \
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)

// The single-line framed edit; the base of the spin, data-bound and colour edits.
class TRzCustomEdit : public TRzFramed<TCustomEdit> {
    Q_GADGET
    VELMORA_CLASS
    VELMORA_FRAMED_EDIT_PROPERTIES
    Q_PROPERTY(std::string TextHint READ TextHint WRITE SetTextHint)
    Q_PROPERTY(bool TextHintVisibleOnFocus READ TextHintVisibleOnFocus WRITE SetTextHintVisibleOnFocus)
public:
    explicit TRzCustomEdit(TComponent *AOwner);

    // The edit window's read-only state; a change recolours the control.
    bool ReadOnly() const { return TCustomEdit::ReadOnly(); }
    void SetReadOnly(bool Value);
    bool IsReadOnly() const override { return TCustomEdit::ReadOnly(); }

    // The cue text shown while the edit is empty; hidden while focused unless asked for.
    const std::string &TextHint() const { return textHint_; }
    void SetTextHint(const std::string &Value);
    bool TextHintVisibleOnFocus() const { return textHintVisibleOnFocus_; }
    void SetTextHintVisibleOnFocus(bool Value);

    // ---- the drop button at the right edge, in the band
    bool DropButtonVisible() const { return dropButtonVisible_; }
    virtual void SetDropButtonVisible(bool Value);
    bool ShowDropButton() const { return showDropButton_; }
    bool FlatButtons() const { return flatButtons_; }
    virtual void SetFlatButtons(bool Value);
    TColor FlatButtonColor = clBtnFace;
    // Drawn pressed while the drop-down runs.
    bool DropButtonDown() const { return buttonDown_; }
    bool DroppedDown() const { return droppedDown_; }
    // The button's place in the control's coordinates (empty without a button).
    TRect DropButtonRect() const;
    // Runs the drop-down sequence: button pressed, DropDown, CloseUp, button released.
    void PerformDropDown();
    TNotifyEvent OnDropDown, OnCloseUp;
    // Asked for the message when the text does not fill the mask; an empty answer
    // keeps the masked edit's own message.
    std::function<void(TObject *Sender, std::string &Message)> OnGetErrorText;

    void KeyDown(std::uint16_t &Key, TShiftState Shift) override;
    void CMEnter() override;
    void CMExit() override;
    void UpdateMouseState(bool IsMouse, bool Value) override;

protected:
    void ValidateError() override;
    virtual void ReadOnlyChanged();
    virtual void ApplyTextHint();
    virtual void DropDown();
    virtual void CloseUp();
    void SetDropButtonShown(bool Value);
    void HideDropButton();
    void RestoreDropButton();
    void PaintNonClient(TCanvas &Canvas) override;
    // Paints the drop button in B.
    virtual void DrawFrameAndButton(TCanvas &Canvas, TRect B);
    int BandRightExtra() const override;
    void BandMouse(TMouseButton Button, bool Pressed, int X, int Y) override;

private:
    std::string textHint_;
    bool textHintVisibleOnFocus_ = false;
    bool dropButtonVisible_ = false;
    bool showDropButton_ = false;
    bool flatButtons_ = false;
    bool buttonDown_ = false;
    bool droppedDown_ = false;
};

class TRzEdit : public TRzCustomEdit {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TRzEdit(TComponent *AOwner) : TRzCustomEdit(AOwner) { RecordDefaults(); }
};

// The caret's line and column, 1-based, with an event after each move; a clipboard-state
// event; the wheel scrolling whole lines. What the framed memo and the rich edit share.
template <typename Base>
class TRzFramedMemo : public TRzFramed<Base> {
public:
    using TLineColChangeEvent = std::function<void(TObject *Sender, int Line, int Column)>;
    using TClipboardChangeEvent = std::function<void(TObject *Sender, bool HasSelection, bool HasText)>;

    explicit TRzFramedMemo(TComponent *AOwner) : TRzFramed<Base>(AOwner) {}

    bool ReadOnly() const { return Base::ReadOnly(); }
    // A change of ReadOnly shows at once in the read-only colour.
    void SetReadOnly(bool Value)
    {
        if (Value == Base::ReadOnly())
            return;
        Base::SetReadOnly(Value);
        this->UpdateColors();
    }
    bool IsReadOnly() const override { return Base::ReadOnly(); }

    virtual int GetLine() const { return Base::CaretPos().Y + 1; }
    virtual int GetColumn() const { return Base::CaretPos().X + 1; }
    // Puts the caret at column C of its line; a column past the line's end (or before
    // its start) leaves it where it was and reports nothing.
    virtual void SetColumn(int C)
    {
        const int start = Base::LineIndex(GetLine() - 1);
        if (start < 0 || C < 1 || C > Base::LineLength(start) + 1)
            return;
        MoveCaret(start + C - 1);
    }
    // Puts the caret at the start of line L and scrolls it to the top; a line the text
    // does not have changes nothing.
    virtual void SetLine(int L)
    {
        const int start = Base::LineIndex(L - 1);
        if (start < 0)
            return;
        MoveCaret(start, [this, L] { Base::LineScroll(L - Base::FirstVisibleLine() - 1); });
    }
    int Line() const { return GetLine(); }
    int Column() const { return GetColumn(); }
    TLineColChangeEvent OnLineColChange;
    TClipboardChangeEvent OnClipboardChange;

protected:
    virtual void LineColChange()
    {
        if (OnLineColChange)
            OnLineColChange(this, GetLine(), GetColumn());
        ClipboardChange();
    }
    virtual void ClipboardChange()
    {
        if (OnClipboardChange)
            OnClipboardChange(this, Base::SelLength() != 0, !Application().Dialogs().ClipboardText().empty());
    }
    void CaretMoved() override
    {
        Base::CaretMoved();
        if (!movingCaret_ && !Base::IsLoading())
            LineColChange();
    }
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override
    {
        Base::MouseUp(Button, Shift, X, Y);
        ClipboardChange();
    }
    void Loaded() override
    {
        TRzFramed<Base>::Loaded();
        LineColChange();
    }
    // Whole lines per notch (the desktop's setting), or pages; a handler of OnMouseWheel
    // takes the wheel instead.
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override
    {
        if (Base::OnMouseWheel)
            return Base::DoMouseWheel(Shift, WheelDelta, MousePos);
        int n = WheelDelta / 120;
        const int lines = ::MouseWheelScrollLines();
        const bool page = lines <= 0;
        if (!page)
            n *= lines;
        const bool down = n <= 0;
        for (int i = 0, count = n < 0 ? -n : n; i < count; ++i)
            if (!Base::ScrollStep(down, page))
                break;
        return true;
    }

private:
    template <typename After = void (*)()>
    void MoveCaret(int Position, After after = [] {})
    {
        {
            TOnExit done([this] { movingCaret_ = false; });
            movingCaret_ = true;
            Base::SetSel(Position, 0);
        }
        after();
        LineColChange();
    }
    bool movingCaret_ = false;
};

// The framed multi-line memo.
class TRzMemo : public TRzFramedMemo<TMemo> {
    Q_GADGET
    VELMORA_CLASS
    VELMORA_FRAMED_EDIT_PROPERTIES
public:
    explicit TRzMemo(TComponent *AOwner);
};

// The framed rich edit: a disabled one keeps its text colours.
class TRzRichEdit : public TRzFramedMemo<TRichEdit> {
    Q_GADGET
    VELMORA_CLASS
    VELMORA_FRAMED_EDIT_PROPERTIES
public:
    explicit TRzRichEdit(TComponent *AOwner);
    // Line L, then column C when the line exists.
    virtual void SetLineColumn(int L, int C);

protected:
    void SelectionChange() override;
};

// An edit that shows a colour instead of text; the user picks it from a colour picker
// that drops down below it.
class TRzColorEdit : public TRzCustomEdit {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TColor CustomColor MEMBER CustomColor)
    Q_PROPERTY(TColor DefaultColor MEMBER DefaultColor)
    Q_PROPERTY(TColor SelectedColor READ SelectedColor WRITE SetSelectedColor)
    Q_PROPERTY(bool ShowCustomColor MEMBER ShowCustomColor)
    Q_PROPERTY(bool ShowDefaultColor MEMBER ShowDefaultColor)
    Q_PROPERTY(bool ShowNoColor MEMBER ShowNoColor)
    Q_PROPERTY(bool ShowSystemColors MEMBER ShowSystemColors)
    Q_PROPERTY(bool ShowColorHints MEMBER ShowColorHints)
    Q_PROPERTY(std::string NoColorCaption MEMBER NoColorCaption)
    Q_PROPERTY(std::string DefaultColorCaption MEMBER DefaultColorCaption)
    Q_PROPERTY(std::string CustomColorCaption MEMBER CustomColorCaption)
    Q_PROPERTY(TColor PopupButtonColor MEMBER PopupButtonColor)
    Q_PROPERTY(TColor PopupButtonFontColor MEMBER PopupButtonFontColor)
    Q_PROPERTY(TRzCustomColors *CustomColors READ CustomColors WRITE SetCustomColors)
    Q_PROPERTY(ColorDialogSet::TColorDialogOptions ColorDlgOptions MEMBER ColorDlgOptions)
public:
    explicit TRzColorEdit(TComponent *AOwner);
    TColor SelectedColor() const { return selectedColor_; }
    // Shows the colour; code writes fire no OnChange.
    void SetSelectedColor(TColor Value);
    // The user picked a colour: it is shown and OnChange fires, even for the same colour.
    void PickColor(TColor Value);
    TColor CustomColor = clWhite;
    TColor DefaultColor = clHighlight;
    bool ShowCustomColor = false;
    bool ShowDefaultColor = false;
    bool ShowNoColor = false;
    bool ShowSystemColors = false;
    bool ShowColorHints = true;
    std::string NoColorCaption, DefaultColorCaption, CustomColorCaption;
    TColor PopupButtonColor = clBtnFace;
    TColor PopupButtonFontColor = clWindowText;
    // Handed to the picker for its colour dialog's custom row.
    TRzCustomColors *CustomColors() const { return customColors_; }
    void SetCustomColors(TRzCustomColors *Value);
    ColorDialogSet::TColorDialogOptions ColorDlgOptions = ColorDialogSet::cdFullOpen;
    // Asked instead of the drop-down picker when assigned: the colour chosen, false to
    // keep the colour.
    std::function<bool(TRzColorEdit *Sender, TColor &Color)> OnPickColor;
    // The picker while it drops down, nullptr otherwise.
    class TRzColorPicker *Picker = nullptr;

    void KeyDown(std::uint16_t &Key, TShiftState Shift) override;
    void KeyPress(char &Key) override;

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Change() override;
    void DropDown() override;
    // Drops a colour picker down under the edit; true with the colour chosen in it.
    virtual bool ShowPicker(TColor &Color);
    void PaintNonClient(TCanvas &Canvas) override;
    int BandWidth() const override { return 1 << 14; } // the swatch covers the whole control
    // A press anywhere on the control opens the picker.
    void BandMouse(TMouseButton Button, bool Pressed, int X, int Y) override;
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    TColor selectedColor_ = clNone;
    TRzCustomColors *customColors_ = nullptr;
};
