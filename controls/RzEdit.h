// Framed edits and memos: the class library's edit and memo with background colours
// that follow the control's state (disabled, focused, read-only), the control's own
// frame settings with hot tracking, and Enter acting as Tab.
//
// TRzFramed<Base> carries that convention once for every framed control (edits, memos,
// combo boxes, the data grid): the colour the user gives Color is remembered as the
// normal colour, and the control recolours itself on every change of state.
#pragma once

#include "controls/RzCommon.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/rtl/ScopeGuards.h"

#include <functional>
#include <string>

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

    bool FrameVisible() const { return frameVisible_; }
    void SetFrameVisible(bool Value)
    {
        if (frameVisible_ == Value)
            return;
        frameVisible_ = Value;
        InvalidateFrame();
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
        if (Value == RzCommon::fpCustomFraming)
            InvalidateFrame();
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
    virtual void InvalidateFrame() { Base::Invalidate(); }
    virtual bool IsReadOnly() const { return false; }
    // Called when a key is refused; beeps unless switched off.
    virtual void InvalidKeyBeep()
    {
        ++invalidKeyCount_;
        if (BeepOnInvalidKey && OnInvalidKey)
            OnInvalidKey(this);
    }
    // How many keys were refused (a beep each when BeepOnInvalidKey).
    int InvalidKeyCount() const { return invalidKeyCount_; }
    // The sound of a refused key; none unless the application installs one.
    TNotifyEvent OnInvalidKey;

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
        if (TabOnEnter && Key == '\r') {
            Key = 0;
            if (auto *top = dynamic_cast<TWinControl *>(Base::TopLevel()))
                top->SelectNext(this, true, true);
            return;
        }
        Base::KeyPress(Key);
    }

protected:
    void Loaded() override
    {
        Base::Loaded();
        UpdateColors();
        UpdateMouseState(false, false);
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
};

// The single-line framed edit; the base of the spin, data-bound and colour edits.
class TRzCustomEdit : public TRzFramed<TCustomEdit> {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TColor DisabledColor READ DisabledColor WRITE SetDisabledColor)
    Q_PROPERTY(TColor FocusColor READ FocusColor WRITE SetFocusColor)
    Q_PROPERTY(TColor ReadOnlyColor READ ReadOnlyColor WRITE SetReadOnlyColor)
    Q_PROPERTY(bool ReadOnlyColorOnFocus READ ReadOnlyColorOnFocus WRITE SetReadOnlyColorOnFocus)
    Q_PROPERTY(TColor FrameColor READ FrameColor WRITE SetFrameColor)
    Q_PROPERTY(TColor FrameHotColor READ FrameHotColor WRITE SetFrameHotColor)
    Q_PROPERTY(bool FrameHotTrack READ FrameHotTrack WRITE SetFrameHotTrack)
    Q_PROPERTY(RzCommon::TFrameStyleEx FrameHotStyle READ FrameHotStyle WRITE SetFrameHotStyle)
    Q_PROPERTY(RzSides::TSides FrameSides READ PublishedFrameSides WRITE SetPublishedFrameSides)
    Q_PROPERTY(RzCommon::TFrameStyleEx FrameStyle READ FrameStyle WRITE SetFrameStyle)
    Q_PROPERTY(bool FrameVisible READ FrameVisible WRITE SetFrameVisible)
    Q_PROPERTY(RzCommon::TFramingPreference FramingPreference READ FramingPreference WRITE SetFramingPreference)
    Q_PROPERTY(bool TabOnEnter MEMBER TabOnEnter)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
public:
    explicit TRzCustomEdit(TComponent *AOwner);

    // The edit window's read-only state; a change recolours the control.
    bool ReadOnly() const { return TCustomEdit::ReadOnly(); }
    void SetReadOnly(bool Value);
    bool IsReadOnly() const override { return TCustomEdit::ReadOnly(); }

protected:
    virtual void ReadOnlyChanged() { UpdateColors(); }
};

class TRzEdit : public TRzCustomEdit {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TRzEdit(TComponent *AOwner) : TRzCustomEdit(AOwner) {}
};

// The framed multi-line memo.
class TRzMemo : public TRzFramed<TMemo> {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TColor DisabledColor READ DisabledColor WRITE SetDisabledColor)
    Q_PROPERTY(TColor FocusColor READ FocusColor WRITE SetFocusColor)
    Q_PROPERTY(TColor ReadOnlyColor READ ReadOnlyColor WRITE SetReadOnlyColor)
    Q_PROPERTY(bool ReadOnlyColorOnFocus READ ReadOnlyColorOnFocus WRITE SetReadOnlyColorOnFocus)
    Q_PROPERTY(TColor FrameColor READ FrameColor WRITE SetFrameColor)
    Q_PROPERTY(TColor FrameHotColor READ FrameHotColor WRITE SetFrameHotColor)
    Q_PROPERTY(bool FrameHotTrack READ FrameHotTrack WRITE SetFrameHotTrack)
    Q_PROPERTY(RzCommon::TFrameStyleEx FrameHotStyle READ FrameHotStyle WRITE SetFrameHotStyle)
    Q_PROPERTY(RzSides::TSides FrameSides READ PublishedFrameSides WRITE SetPublishedFrameSides)
    Q_PROPERTY(RzCommon::TFrameStyleEx FrameStyle READ FrameStyle WRITE SetFrameStyle)
    Q_PROPERTY(bool FrameVisible READ FrameVisible WRITE SetFrameVisible)
    Q_PROPERTY(RzCommon::TFramingPreference FramingPreference READ FramingPreference WRITE SetFramingPreference)
    Q_PROPERTY(bool TabOnEnter MEMBER TabOnEnter)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
public:
    explicit TRzMemo(TComponent *AOwner);
    bool ReadOnly() const { return TMemo::ReadOnly(); }
    void SetReadOnly(bool Value);
    bool IsReadOnly() const override { return TMemo::ReadOnly(); }
};

// An edit that shows a colour instead of text; the user picks it from a colour picker.
class TRzColorEdit : public TRzCustomEdit {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TColor CustomColor MEMBER CustomColor)
    Q_PROPERTY(TColor SelectedColor READ SelectedColor WRITE SetSelectedColor)
    Q_PROPERTY(bool ShowCustomColor MEMBER ShowCustomColor)
    Q_PROPERTY(bool ShowNoColor MEMBER ShowNoColor)
    Q_PROPERTY(bool ShowSystemColors MEMBER ShowSystemColors)
public:
    explicit TRzColorEdit(TComponent *AOwner);
    TColor SelectedColor() const { return selectedColor_; }
    // Shows the colour; code writes fire no OnChange.
    void SetSelectedColor(TColor Value);
    // The user picked a colour: it is shown and OnChange fires.
    void PickColor(TColor Value);
    TColor CustomColor = clWhite;
    bool ShowCustomColor = false;
    bool ShowNoColor = false;
    bool ShowSystemColors = false;
    // The sixteen custom colours of the picker.
    TColor CustomColors[16] = {};
    // Asked for a colour when the user opens the picker; false keeps the colour.
    std::function<bool(TRzColorEdit *Sender, TColor &Color)> OnPickColor;

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Change() override;

private:
    TColor selectedColor_ = clNone;
    bool showing_ = false;
};
