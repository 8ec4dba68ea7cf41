// The spin edit (a framed edit holding one number, stepped by buttons, keys and the
// wheel), its pair of spin buttons, the window-less control button they are made of,
// the spinner (an integer between a minus and a plus button) and the repeat button
// whose click repeats while it is held down.
#pragma once

#include "controls/RzClock.h"
#include "controls/RzEdit.h"
#include "platform/widgets/Buttons.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace RzSpnEdt {
Q_NAMESPACE
enum TSpinButtonType { sbUp, sbDown };
Q_ENUM_NS(TSpinButtonType)
enum TSpinDirection { sdUpDown, sdLeftRight };
Q_ENUM_NS(TSpinDirection)
enum TRzControlButtonStyle { cbsNone, cbsLeft, cbsUp, cbsRight, cbsDown, cbsDropDown };
Q_ENUM_NS(TRzControlButtonStyle)
// The scroll-bar arrow a repeat button shows.
enum TRzScrollStyle { scsNone, scsLeft, scsUp, scsRight, scsDown };
Q_ENUM_NS(TRzScrollStyle)
} // namespace RzSpnEdt
using RzSpnEdt::TRzControlButtonStyle;
using RzSpnEdt::TSpinButtonType;
using RzSpnEdt::TSpinDirection;

namespace RzSpnEdt {
// What a glyph was read from in a form description, and its picture then: written back
// byte for byte while the glyph still shows that picture.
struct TStoredGlyph {
    std::vector<std::uint8_t> Bytes;
    std::string Picture;
};
// Defines the glyph property Name ("Glyph.Data"): a 4-byte little-endian length, then
// the bitmap file. A record that does not read whole leaves the glyph as it was.
void DefineGlyph(TFiler *Filer, const std::string &Name, bool Stored, const std::function<TBitmap &()> &Glyph,
                 const std::function<void(const TBitmap &)> &SetGlyph, TStoredGlyph &Kept);
} // namespace RzSpnEdt

using TSpinChangingEvent = std::function<void(TObject *Sender, long double NewValue, bool &AllowChange)>;
using TSpinButtonEvent = std::function<void(TObject *Sender, TSpinButtonType Button)>;
using TRzSpinnerEvent = std::function<void(TObject *Sender, int NewValue, bool &AllowChange)>;
using TRzSpinnerIncDecEvent = std::function<void(TObject *Sender, int Amount)>;

// A window-less button placed inside other controls: a glyph button, an arrow button or
// a drop-down button. With RepeatClicks its click repeats while it is held, first after
// InitialDelay and then every Delay milliseconds; releasing it over itself clicks once more.
class TRzControlButton : public TGraphicControl {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
    Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)
    Q_PROPERTY(bool RepeatClicks MEMBER RepeatClicks)
    Q_PROPERTY(int InitialDelay MEMBER InitialDelay)
    Q_PROPERTY(int Delay MEMBER Delay)
    Q_PROPERTY(RzSpnEdt::TRzControlButtonStyle Style READ Style WRITE SetStyle)
public:
    explicit TRzControlButton(TComponent *AOwner);
    ~TRzControlButton() override;

    bool Flat() const { return flat_; }
    void SetFlat(bool Value);
    // A strip of up to four cells: up, disabled, down; shown only by the cbsNone style.
    TBitmap &Glyph() { return *glyph_; }
    void SetGlyph(const TBitmap *Value);
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int Value);
    TRzControlButtonStyle Style() const { return style_; }
    void SetStyle(TRzControlButtonStyle Value);
    bool RepeatClicks = false;
    int InitialDelay = 400;
    int Delay = 100;

    // Drawn pressed (the left button went down on it and is not yet released).
    bool Down() const { return down_; }
    bool MouseOverButton() const { return mouseOver_; }
    // The repeat timer's period now; 0 while it is not running.
    int RepeatInterval() const { return timer_ && timer_->Running() ? timer_->Interval() : 0; }

    void CMMouseEnter() override;
    void CMMouseLeave() override;

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Paint() override;
    virtual void DrawButtonFace(TRect &R);
    virtual void DrawArrowButton(TRect &R);
    virtual void DrawDropDownButton(TRect &R);
    virtual void DrawGlyph(const TRect &R);
    TSize GlyphSize() const;
    void DefineProperties(TFiler *Filer) override;

private:
    RzSpnEdt::TStoredGlyph storedGlyph_;
    void RepeatStep();
    void GlyphChanged();
    // The face of a classic button: its border, then the inside filled; R becomes the inside.
    void DrawClassicFace(TRect &R);
    bool flat_ = false;
    std::unique_ptr<TBitmap> glyph_;
    int numGlyphs_ = 1;
    TRzControlButtonStyle style_ = RzSpnEdt::cbsNone;
    bool down_ = false;
    bool dragging_ = false;
    bool mouseOver_ = false;
    std::unique_ptr<TRzRepeatTimer> timer_;
};

// Two control buttons, up/right and down/left, one above the other or side by side; each
// click and each auto-repeat click is reported as an up/right or down/left click.
class TRzSpinButtons : public TCustomControl {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(RzSpnEdt::TSpinDirection Direction READ Direction WRITE SetDirection)
    Q_PROPERTY(RzCommon::TOrientation Orientation READ Orientation WRITE SetOrientation)
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
    Q_PROPERTY(int Delay READ Delay WRITE SetDelay)
    Q_PROPERTY(int InitialDelay READ InitialDelay WRITE SetInitialDelay)
    Q_PROPERTY(int NumGlyphsUpRight READ NumGlyphsUpRight WRITE SetNumGlyphsUpRight)
    Q_PROPERTY(int NumGlyphsDownLeft READ NumGlyphsDownLeft WRITE SetNumGlyphsDownLeft)
public:
    explicit TRzSpinButtons(TComponent *AOwner);
    ~TRzSpinButtons() override;

    TSpinDirection Direction() const { return direction_; }
    void SetDirection(TSpinDirection Value);
    TOrientation Orientation() const { return orientation_; }
    void SetOrientation(TOrientation Value);
    bool Flat() const { return flat_; }
    void SetFlat(bool Value);
    int Delay() const { return upRight_->Delay; }
    void SetDelay(int Value);
    int InitialDelay() const { return upRight_->InitialDelay; }
    void SetInitialDelay(int Value);
    void SetButtonsEnabled(bool Value);
    void SetButtonsColor(TColor Value);
    // A custom glyph; nullptr or an empty bitmap returns the button to its arrow.
    void SetGlyphUpRight(const TBitmap *Value);
    void SetGlyphDownLeft(const TBitmap *Value);
    bool CustomUpRightGlyph() const { return customUpRight_; }
    bool CustomDownLeftGlyph() const { return customDownLeft_; }
    int NumGlyphsUpRight() const { return upRight_->NumGlyphs(); }
    void SetNumGlyphsUpRight(int Value) { upRight_->SetNumGlyphs(Value); }
    int NumGlyphsDownLeft() const { return downLeft_->NumGlyphs(); }
    void SetNumGlyphsDownLeft(int Value) { downLeft_->SetNumGlyphs(Value); }
    // The control focused when a button is pressed.
    TWinControl *FocusControl = nullptr;
    TRzControlButton *UpRightButton() const { return upRight_; }
    TRzControlButton *DownLeftButton() const { return downLeft_; }
    TNotifyEvent OnUpRightClick, OnDownLeftClick;

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void KeyDown(std::uint16_t &Key, TShiftState Shift) override;
    bool WantsKey(std::uint16_t Key, TShiftState Shift) const override;

protected:
    virtual void UpRightClick();
    virtual void DownLeftClick();
    void FitButtons(int Width, int Height);
    void Loaded() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void DefineProperties(TFiler *Filer) override;

private:
    RzSpnEdt::TStoredGlyph storedUpRight_, storedDownLeft_;
    TRzControlButton *CreateButton();
    void ButtonMouseDown(TMouseButton Button);
    void RestoreArrows();
    TRzControlButton *upRight_ = nullptr;
    TRzControlButton *downLeft_ = nullptr;
    TSpinDirection direction_ = RzSpnEdt::sdUpDown;
    TOrientation orientation_ = RzCommon::orVertical;
    bool flat_ = false;
    bool customUpRight_ = false, customDownLeft_ = false;
};

// A speed button that repeats its click while it is held: the release clicks as any
// speed button's does, and while the button stays pushed (pressed, the pointer over it)
// the timer clicks first after InitialDelay milliseconds, then every Delay milliseconds.
class TRzRapidFireButton : public TSpeedButton {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int Delay MEMBER Delay)
    Q_PROPERTY(int InitialDelay MEMBER InitialDelay)
    Q_PROPERTY(bool RepeatClicks MEMBER RepeatClicks)
    Q_PROPERTY(RzSpnEdt::TRzScrollStyle ScrollStyle READ ScrollStyle WRITE SetScrollStyle)
public:
    explicit TRzRapidFireButton(TComponent *AOwner);
    // A scroll-bar arrow in place of the caption; scsNone: none.
    RzSpnEdt::TRzScrollStyle ScrollStyle() const { return scrollStyle_; }
    void SetScrollStyle(RzSpnEdt::TRzScrollStyle Value);
    ~TRzRapidFireButton() override;
    int InitialDelay = 400;
    int Delay = 100;
    // False: one click per press, no repeating.
    bool RepeatClicks = true;
    // Whether the button is drawn pushed in now: held with the pointer over it.
    bool IsPushed() const { return Pushed(); }
    // One tick of the repeat timer (the timer calls it; tests may too).
    void RepeatTick();
    // The repeat timer's interval now; 0 while it is stopped.
    int RepeatInterval() const;

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Paint() override;

private:
    RzSpnEdt::TRzScrollStyle scrollStyle_ = RzSpnEdt::scsNone;
    std::unique_ptr<TRzRepeatTimer> timer_;
};

class TRzSpinEdit : public TRzCustomEdit {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool AllowBlank MEMBER AllowBlank)
    Q_PROPERTY(bool AllowKeyEdit MEMBER AllowKeyEdit)
    Q_PROPERTY(long double BlankValue MEMBER BlankValue)
    Q_PROPERTY(int ButtonWidth READ ButtonWidth WRITE SetButtonWidth)
    Q_PROPERTY(bool CheckRange READ CheckRange WRITE SetCheckRange)
    Q_PROPERTY(int Decimals READ Decimals WRITE SetDecimals)
    Q_PROPERTY(RzSpnEdt::TSpinDirection Direction READ Direction WRITE SetDirection)
    Q_PROPERTY(bool FlatButtons READ FlatButtons WRITE SetFlatButtons)
    Q_PROPERTY(long double Increment MEMBER Increment)
    Q_PROPERTY(bool IntegersOnly READ IntegersOnly WRITE SetIntegersOnly)
    Q_PROPERTY(long double Max READ Max WRITE SetMax)
    Q_PROPERTY(long double Min READ Min WRITE SetMin)
    Q_PROPERTY(RzCommon::TOrientation Orientation READ Orientation WRITE SetOrientation)
    Q_PROPERTY(long double PageSize MEMBER PageSize)
    Q_PROPERTY(long double Value READ Value WRITE SetValue)
    Q_PROPERTY(TColor FlatButtonColor MEMBER FlatButtonColor)
    Q_PROPERTY(int ButtonUpNumGlyphs READ ButtonUpNumGlyphs WRITE SetButtonUpNumGlyphs)
    Q_PROPERTY(int ButtonDownNumGlyphs READ ButtonDownNumGlyphs WRITE SetButtonDownNumGlyphs)
public:
    explicit TRzSpinEdit(TComponent *AOwner);
    ~TRzSpinEdit() override;

    // Read: the text as a number, as typed (outside the range too, so that the window can
    // tell the user); a text that does not convert reads Min. An empty text reads
    // BlankValue with AllowBlank; otherwise Min is written into it and read back.
    // Write: clamped, written in fixed notation with Decimals digits.
    virtual long double Value();
    virtual void SetValue(long double X);
    long double Min() const { return min_; }
    virtual void SetMin(long double X);
    long double Max() const { return max_; }
    virtual void SetMax(long double X);
    // Value rounded to the nearest integer, halves to even.
    virtual long long GetIntegerValue();
    virtual void SetIntegerValue(long long N) { SetValue(static_cast<long double>(N)); }
    // Min if below, Max if above, when Min differs from Max or CheckRange is set.
    long double ClampValue(long double X) const;

    bool CheckRange() const { return checkRange_; }
    void SetCheckRange(bool Value);
    int Decimals() const { return decimals_; }
    void SetDecimals(int Value);
    bool IntegersOnly() const { return integersOnly_; }
    void SetIntegersOnly(bool Value);
    int ButtonWidth() const { return buttonWidth_; }
    void SetButtonWidth(int Value);
    TSpinDirection Direction() const { return buttons_->Direction(); }
    void SetDirection(TSpinDirection Value) { buttons_->SetDirection(Value); }
    TOrientation Orientation() const { return buttons_->Orientation(); }
    void SetOrientation(TOrientation Value);
    bool FlatButtons() const { return flatButtons_; }
    void SetFlatButtons(bool Value) override;
    // Custom glyphs of the buttons (forwarded to the spin buttons); an empty bitmap or
    // nullptr brings the arrow back.
    TBitmap &ButtonUpGlyph() const { return buttons_->UpRightButton()->Glyph(); }
    void SetButtonUpGlyph(const TBitmap *Value) { buttons_->SetGlyphUpRight(Value); }
    TBitmap &ButtonDownGlyph() const { return buttons_->DownLeftButton()->Glyph(); }
    void SetButtonDownGlyph(const TBitmap *Value) { buttons_->SetGlyphDownLeft(Value); }
    int ButtonUpNumGlyphs() const { return buttons_->NumGlyphsUpRight(); }
    void SetButtonUpNumGlyphs(int Value) { buttons_->SetNumGlyphsUpRight(Value); }
    int ButtonDownNumGlyphs() const { return buttons_->NumGlyphsDownLeft(); }
    void SetButtonDownNumGlyphs(int Value) { buttons_->SetNumGlyphsDownLeft(Value); }
    TColor FlatButtonColor = clBtnFace;
    long double Increment = 1;
    long double PageSize = 10;
    bool AllowBlank = false;
    long double BlankValue = 0;
    bool AllowKeyEdit = false;

    // Steps; a step on a read-only edit only beeps, a vetoed step changes nothing.
    virtual void StepUp() { IncrementValue(Increment); }
    virtual void StepDown() { DecrementValue(Increment); }
    virtual void IncrementValue(long double Amount);
    virtual void DecrementValue(long double Amount);
    // Whether a typed character is accepted now (caret, selection and text considered).
    virtual bool IsValidChar(char Key) const;

    TRzSpinButtons *Buttons() const { return buttons_; }
    // The up/right button for sbUp, the down/left one for sbDown.
    TRzControlButton *GetSpinButton(TSpinButtonType Button) const;
    TRzControlButton *UpButton() const { return buttons_->UpRightButton(); }
    TRzControlButton *DownButton() const { return buttons_->DownLeftButton(); }
    // The client rectangle less the buttons' column (the whole of it while read-only).
    TRect EditAreaRect() const;

    TSpinChangingEvent OnChanging;
    TSpinButtonEvent OnButtonClick;

    void KeyDown(std::uint16_t &Key, TShiftState Shift) override;
    void KeyPress(char &Key) override;
    void CMEnter() override;
    void CMExit() override;
    void CMColorChanged() override;
    void CMEnabledChanged() override;
    void UpdateMouseState(bool IsMouse, bool Value) override;

protected:
    virtual bool Changing(long double NewValue);
    virtual void ButtonClick(TSpinButtonType Button);
    void Change() override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
    void Resize() override;
    void Loaded() override;
    void ReadOnlyChanged() override;
    void DefineProperties(TFiler *Filer) override;
    RzSpnEdt::TStoredGlyph storedUp_, storedDown_;
    void PositionButtons();
    void UpdateEditMargins();

private:
    std::string FormatValue(long double V) const;
    long double min_ = 0, max_ = 100;
    bool checkRange_ = false;
    int decimals_ = 0;
    bool integersOnly_ = true;
    int buttonWidth_ = 17;
    bool flatButtons_ = false;
    bool filtering_ = false;
    std::string lastText_;
    TRzSpinButtons *buttons_ = nullptr;
};

// An integer between a minus button at the left and a plus button at the right; clicks,
// auto-repeat, keys and the wheel step it inside Min..Max (no bounds when both are 0 and
// CheckRange is off), and OnChanging may veto each change.
class TRzSpinner : public TCustomControl, public IRzFrameClient {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TImageList *Images READ Images WRITE SetImages)
    Q_PROPERTY(int ImageIndexMinus READ ImageIndexMinus WRITE SetImageIndexMinus)
    Q_PROPERTY(int ImageIndexPlus READ ImageIndexPlus WRITE SetImageIndexPlus)
    Q_PROPERTY(TRzFrameController *FrameController READ FrameController WRITE SetFrameController)
    Q_PROPERTY(int FrameControllerNotifications READ PublishedFrameControllerNotifications WRITE SetPublishedFrameControllerNotifications)
    Q_PROPERTY(TColor ButtonColor READ ButtonColor WRITE SetButtonColor)
    Q_PROPERTY(int ButtonWidth READ ButtonWidth WRITE SetButtonWidth)
    Q_PROPERTY(bool CheckRange READ CheckRange WRITE SetCheckRange)
    Q_PROPERTY(TColor FrameColor READ FrameColor WRITE SetFrameColor)
    Q_PROPERTY(std::string HexValuePrefix READ HexValuePrefix WRITE SetHexValuePrefix)
    Q_PROPERTY(int Increment MEMBER Increment)
    Q_PROPERTY(int Max READ Max WRITE SetMax)
    Q_PROPERTY(int Min READ Min WRITE SetMin)
    Q_PROPERTY(int PageSize MEMBER PageSize)
    Q_PROPERTY(bool ShowFocusRect READ ShowFocusRect WRITE SetShowFocusRect)
    Q_PROPERTY(bool ShowHexValue READ ShowHexValue WRITE SetShowHexValue)
    Q_PROPERTY(bool TabOnEnter MEMBER TabOnEnter)
    Q_PROPERTY(bool ThemeAware READ ThemeAware WRITE SetThemeAware)
    Q_PROPERTY(int Value READ Value WRITE SetValue)
public:
    enum THotArea { haNone, haMinus, haPlus };

    explicit TRzSpinner(TComponent *AOwner);
    ~TRzSpinner() override;
    int Value() const { return value_; }
    // Kept inside Min..Max; a different value is stored when OnChanging allows it, then OnChange.
    void SetValue(int Value);
    int Min() const { return min_; }
    void SetMin(int Value);
    int Max() const { return max_; }
    void SetMax(int Value);
    bool CheckRange() const { return checkRange_; }
    void SetCheckRange(bool Value);
    int CheckValue(int V) const;
    TColor ButtonColor() const { return buttonColor_; }
    void SetButtonColor(TColor Value) { Store(buttonColor_, Value); }
    int ButtonWidth() const { return buttonWidth_; }
    void SetButtonWidth(int Value) { Store(buttonWidth_, Value); }
    TColor FrameColor() const { return frameColor_; }
    void SetFrameColor(TColor Value) { Store(frameColor_, Value); }
    bool ShowFocusRect() const { return showFocusRect_; }
    void SetShowFocusRect(bool Value) { Store(showFocusRect_, Value); }
    bool ShowHexValue() const { return showHexValue_; }
    void SetShowHexValue(bool Value) { Store(showHexValue_, Value); }
    const std::string &HexValuePrefix() const { return hexValuePrefix_; }
    void SetHexValuePrefix(const std::string &Value) { Store(hexValuePrefix_, Value); }
    bool ThemeAware() const { return themeAware_; }
    void SetThemeAware(bool Value) { Store(themeAware_, Value); }
    // Images of the two buttons (-1: the arrow); a list with larger images widens the
    // buttons and heightens the control to fit them.
    TImageList *Images() const { return images_; }
    void SetImages(TImageList *Value);
    int ImageIndexMinus() const { return imageIndexMinus_; }
    void SetImageIndexMinus(int Value) { Store(imageIndexMinus_, Value); }
    int ImageIndexPlus() const { return imageIndexPlus_; }
    void SetImageIndexPlus(int Value) { Store(imageIndexPlus_, Value); }
    // The glyphs of earlier versions: both are one bitmap that painting never uses.
    TBitmap &GlyphMinus() const { return *oldGlyph_; }
    TBitmap &GlyphPlus() const { return *oldGlyph_; }
    // Shared frame settings: frame colour, flat button colour (the buttons' face), colour
    // and parent colour, taken while the controller's frame is shown.
    TRzFrameController *FrameController() const { return frameLink_.Get(); }
    void SetFrameController(TRzFrameController *Value) { frameLink_.Set(Value); }
    int PublishedFrameControllerNotifications() const { return int(frameLink_.Notifications.Bits()); }
    void SetPublishedFrameControllerNotifications(int Value)
    {
        frameLink_.Notifications = TRzFrameControllerNotifications::FromBits(std::uint64_t(Value) & 0xFFFFu);
    }
    void ApplyFrameController() override;
    int Increment = 1;
    int PageSize = 10;
    bool TabOnEnter = false;
    int InitialDelay = 400;
    int Delay = 100;
    // The text shown between the buttons.
    std::string DisplayText() const;
    // The button under a client point.
    THotArea AreaAt(int X, int Y) const;
    bool MinusBtnDown() const { return minusDown_; }
    bool PlusBtnDown() const { return plusDown_; }
    THotArea HotArea() const { return hot_; }
    int RepeatInterval() const { return timer_ && timer_->Running() ? timer_->Interval() : 0; }

    virtual void IncrementValue(int Amount);
    virtual void DecrementValue(int Amount);

    TNotifyEvent OnChange;
    TRzSpinnerEvent OnChanging;
    TRzSpinnerIncDecEvent OnIncrement, OnDecrement;

    void KeyDown(std::uint16_t &Key, TShiftState Shift) override;
    void KeyPress(char &Key) override;
    bool WantsKey(std::uint16_t Key, TShiftState Shift) const override;
    void CMMouseLeave() override;
    void CMEnabledChanged() override;
    void CMEnter() override;
    void CMExit() override;

protected:
    virtual void Change();
    virtual bool Changing(int NewValue);
    void Paint() override;
    virtual void DrawOutline();
    virtual void DrawValue();
    virtual void DrawButton(THotArea Which, bool Down, TRect R);
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
    // Glyph counts and the flat look of earlier versions of the library, read and dropped.
    void DefineProperties(TFiler *Filer) override;
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    void FitToImages();
    TImageList *images_ = nullptr;
    std::unique_ptr<TChangeLink> imagesLink_;
    int imageIndexMinus_ = -1, imageIndexPlus_ = -1;
    std::unique_ptr<TBitmap> oldGlyph_;
    TRzFrameControllerLink frameLink_{this};
    template <typename T>
    void Store(T &Field, const T &Value)
    {
        if (!(Field == Value)) {
            Field = Value;
            Invalidate();
        }
    }
    void RepeatStep();
    void StepAt(THotArea Area);
    int value_ = 0, min_ = 0, max_ = 100;
    bool checkRange_ = false;
    TColor buttonColor_ = clBtnFace;
    int buttonWidth_ = 18;
    TColor frameColor_ = clBtnShadow;
    bool showFocusRect_ = true;
    bool showHexValue_ = false;
    std::string hexValuePrefix_ = "$";
    bool themeAware_ = true;
    bool minusDown_ = false, plusDown_ = false;
    THotArea pressed_ = haNone;
    THotArea hot_ = haNone;
    TPoint lastMouse_{-1, -1};
    std::unique_ptr<TRzRepeatTimer> timer_;
};
