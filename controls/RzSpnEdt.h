// The spin edit (a framed edit holding one number, stepped by buttons, keys and the
// wheel), the spinner (an integer between two arrow buttons) and the repeat button
// whose click repeats while it is held down.
#pragma once

#include "controls/RzEdit.h"

#include <functional>
#include <memory>

enum TSpinButtonType { sbUp, sbDown };
enum TSpinDirection { sdUpDown, sdLeftRight };

using TSpinChangingEvent = std::function<void(TObject *Sender, long double NewValue, bool &AllowChange)>;
using TSpinButtonEvent = std::function<void(TObject *Sender, TSpinButtonType Button)>;

// A speed button whose OnClick fires at the press and then repeats while it is held:
// first after InitialDelay milliseconds, then every Delay milliseconds.
class TRzRapidFireButton : public TGraphicControl {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int Delay MEMBER Delay)
    Q_PROPERTY(bool Flat MEMBER Flat)
    Q_PROPERTY(int InitialDelay MEMBER InitialDelay)
    Q_PROPERTY(bool RepeatClicks MEMBER RepeatClicks)
public:
    explicit TRzRapidFireButton(TComponent *AOwner);
    ~TRzRapidFireButton() override;
    int InitialDelay = 400;
    int Delay = 100;
    // False: one click per press, no repeating.
    bool RepeatClicks = true;
    bool Flat = false;
    // Whether the button is held down now.
    bool Down() const { return down_; }
    // One tick of the repeat timer (the timer calls it; tests may too).
    void RepeatTick();
    // The repeat timer's interval now; 0 while it is stopped.
    int RepeatInterval() const;

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Paint() override;

private:
    bool down_ = false;
    std::unique_ptr<TTimer> timer_;
};

class TRzSpinEdit : public TRzCustomEdit {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool AllowBlank MEMBER AllowBlank)
    Q_PROPERTY(bool AllowKeyEdit MEMBER AllowKeyEdit)
    Q_PROPERTY(long double BlankValue MEMBER BlankValue)
    Q_PROPERTY(bool CheckRange READ CheckRange WRITE SetCheckRange)
    Q_PROPERTY(int Decimals READ Decimals WRITE SetDecimals)
    Q_PROPERTY(long double Increment MEMBER Increment)
    Q_PROPERTY(bool IntegersOnly READ IntegersOnly WRITE SetIntegersOnly)
    Q_PROPERTY(long double Max READ Max WRITE SetMax)
    Q_PROPERTY(long double Min READ Min WRITE SetMin)
    Q_PROPERTY(long double PageSize MEMBER PageSize)
    Q_PROPERTY(long double Value READ Value WRITE SetValue)
public:
    explicit TRzSpinEdit(TComponent *AOwner);
    ~TRzSpinEdit() override;

    // Read: the text as a number, as typed (outside the range too, so that the window can
    // tell the user); an empty text reads BlankValue (AllowBlank) or Min, a text that does
    // not convert reads Min. Reading never changes the text. Write: clamped, written in
    // fixed notation with Decimals digits.
    virtual long double Value() const;
    virtual void SetValue(long double X);
    long double Min() const { return min_; }
    virtual void SetMin(long double X);
    long double Max() const { return max_; }
    virtual void SetMax(long double X);
    // Value rounded to the nearest integer, halves to even.
    virtual long long GetIntegerValue() const;
    virtual void SetIntegerValue(long long N) { SetValue(static_cast<long double>(N)); }
    // Min if below, Max if above, when Min differs from Max or CheckRange is set.
    long double ClampValue(long double X) const;

    bool CheckRange() const { return checkRange_; }
    void SetCheckRange(bool Value);
    int Decimals() const { return decimals_; }
    void SetDecimals(int Value);
    bool IntegersOnly() const { return integersOnly_; }
    void SetIntegersOnly(bool Value);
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

    TRzRapidFireButton *UpButton() const { return up_; }
    TRzRapidFireButton *DownButton() const { return down_; }

    TSpinChangingEvent OnChanging;
    TSpinButtonEvent OnButtonClick;

    void KeyDown(std::uint16_t &Key, TShiftState Shift) override;
    void KeyPress(char &Key) override;
    void CMExit() override;

protected:
    virtual bool Changing(long double NewValue);
    virtual void ButtonClick(TSpinButtonType Button);
    void Change() override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
    void Resize() override;
    void ReadOnlyChanged() override;
    void PositionButtons();

private:
    std::string FormatValue(long double V) const;
    long double min_ = 0, max_ = 100;
    bool checkRange_ = false;
    int decimals_ = 0;
    bool integersOnly_ = true;
    bool filtering_ = false;
    std::string lastText_;
    TRzRapidFireButton *up_ = nullptr;
    TRzRapidFireButton *down_ = nullptr;
};

// An integer between a left and a right arrow button.
class TRzSpinner : public TCustomControl {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int Increment MEMBER Increment)
    Q_PROPERTY(int Max READ Max WRITE SetMax)
    Q_PROPERTY(int Min READ Min WRITE SetMin)
    Q_PROPERTY(int PageSize MEMBER PageSize)
    Q_PROPERTY(int Value READ Value WRITE SetValue)
public:
    explicit TRzSpinner(TComponent *AOwner);
    int Value() const { return value_; }
    // Stores the value (kept inside Min..Max) and fires OnChange.
    void SetValue(int Value);
    int Min() const { return min_; }
    void SetMin(int Value);
    int Max() const { return max_; }
    void SetMax(int Value);
    int Increment = 1;
    int PageSize = 10;
    TNotifyEvent OnChange;
    void KeyDown(std::uint16_t &Key, TShiftState Shift) override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    int value_ = 0, min_ = 0, max_ = 100;
};
