// The border control: a window-less control that only draws a frame (outer border,
// border width and inner border) on chosen sides; whatever lies behind it shows through.
#pragma once

#include "controls/RzCommon.h"
#include "controls/RzFraming.h"
#include "controls/RzPanel.h"
#include "platform/widgets/CommonDialogs.h"
#include "platform/widgets/Controls.h"

#include <memory>
#include <string>

class TRzBorder : public TGraphicControl, public TRzBorderProperties {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(RzCommon::TFrameStyleEx BorderOuter READ BorderOuter WRITE SetBorderOuter)
    Q_PROPERTY(RzCommon::TFrameStyleEx BorderInner READ BorderInner WRITE SetBorderInner)
    Q_PROPERTY(TColor BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(RzSides::TSides BorderSides READ PublishedBorderSides WRITE SetPublishedBorderSides)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)
    Q_PROPERTY(TColor BorderHighlight READ BorderHighlight WRITE SetBorderHighlight)
    Q_PROPERTY(TColor BorderShadow READ BorderShadow WRITE SetBorderShadow)
    Q_PROPERTY(TColor FlatColor READ FlatColor WRITE SetFlatColor)
    Q_PROPERTY(int FlatColorAdjustment READ FlatColorAdjustment WRITE SetFlatColorAdjustment)
    Q_PROPERTY(TRzFrameController *FrameController READ FrameController WRITE SetFrameController)
    Q_PROPERTY(int FrameControllerNotifications READ PublishedFrameControllerNotifications WRITE SetPublishedFrameControllerNotifications)
public:
    explicit TRzBorder(TComponent *AOwner);
    TNotifyEvent OnMouseEnter, OnMouseLeave;
    // The inside of the borders; empty when the borders leave nothing.
    TRect GetClientRect() const override;
    // How many times a border change repainted the control at once.
    int Repaints() const { return repaints_; }

protected:
    void Paint() override;
    void CMMouseEnter() override;
    void CMMouseLeave() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    // Border changes repaint at once; the flat colour waits for the next paint.
    void BorderChanged(TRzBorderChange Change) override;

private:
    int repaints_ = 0;
};

// A grid of 40 standard colours, optionally 30 system colours below it, and rows for no
// colour, a default colour and a custom colour chosen in the colour dialog. The user
// picks with the mouse or the arrow keys; a hovered cell shows its colour's name.
class TRzColorPicker : public TRzCustomPanel {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TColor SelectedColor READ SelectedColor WRITE SetSelectedColor)
    Q_PROPERTY(TColor DefaultColor READ DefaultColor WRITE SetDefaultColor)
    Q_PROPERTY(TColor CustomColor READ CustomColor WRITE SetCustomColor)
    Q_PROPERTY(bool ShowNoColor READ ShowNoColor WRITE SetShowNoColor)
    Q_PROPERTY(bool ShowDefaultColor READ ShowDefaultColor WRITE SetShowDefaultColor)
    Q_PROPERTY(bool ShowCustomColor READ ShowCustomColor WRITE SetShowCustomColor)
    Q_PROPERTY(bool ShowSystemColors READ ShowSystemColors WRITE SetShowSystemColors)
    Q_PROPERTY(bool ShowColorHints MEMBER ShowColorHints)
    Q_PROPERTY(std::string NoColorCaption READ NoColorCaption WRITE SetNoColorCaption)
    Q_PROPERTY(std::string DefaultColorCaption READ DefaultColorCaption WRITE SetDefaultColorCaption)
    Q_PROPERTY(std::string CustomColorCaption READ CustomColorCaption WRITE SetCustomColorCaption)
    Q_PROPERTY(TColor ButtonColor READ ButtonColor WRITE SetButtonColor)
    Q_PROPERTY(TColor ButtonFontColor READ ButtonFontColor WRITE SetButtonFontColor)
    Q_PROPERTY(TRzCustomColors *CustomColors READ CustomColors WRITE SetCustomColors)
    Q_PROPERTY(ColorDialogSet::TColorDialogOptions ColorDlgOptions MEMBER ColorDlgOptions)
public:
    // Indexes besides the cells 0..69.
    static constexpr int NoColorIndex = -1, CustomSwatchIndex = -2, CustomButtonIndex = -3, DefaultIndex = -4,
                         GapIndex = -5, NoHotIndex = -6;

    explicit TRzColorPicker(TComponent *AOwner);
    ~TRzColorPicker() override;

    TColor SelectedColor() const;
    void SetSelectedColor(TColor Value);
    int SelectedIndex() const { return selected_; }
    virtual void SetSelectedIndex(int Index);
    int HotIndex() const { return hot_; }
    virtual void SetHotIndex(int Index);
    TColor DefaultColor() const { return defaultColor_; }
    void SetDefaultColor(TColor Value);
    TColor CustomColor() const { return customColor_; }
    void SetCustomColor(TColor Value);
    bool ShowNoColor() const { return showNoColor_; }
    void SetShowNoColor(bool Value) { SetRow(showNoColor_, Value); }
    bool ShowDefaultColor() const { return showDefaultColor_; }
    void SetShowDefaultColor(bool Value) { SetRow(showDefaultColor_, Value); }
    bool ShowCustomColor() const { return showCustomColor_; }
    void SetShowCustomColor(bool Value) { SetRow(showCustomColor_, Value); }
    bool ShowSystemColors() const { return showSystemColors_; }
    void SetShowSystemColors(bool Value) { SetRow(showSystemColors_, Value); }
    bool ShowColorHints = true;
    const std::string &NoColorCaption() const { return noColorCaption_; }
    void SetNoColorCaption(const std::string &Value) { Store(noColorCaption_, Value); }
    const std::string &DefaultColorCaption() const { return defaultColorCaption_; }
    void SetDefaultColorCaption(const std::string &Value) { Store(defaultColorCaption_, Value); }
    const std::string &CustomColorCaption() const { return customColorCaption_; }
    void SetCustomColorCaption(const std::string &Value) { Store(customColorCaption_, Value); }
    TColor ButtonColor() const { return buttonColor_; }
    void SetButtonColor(TColor Value) { Store(buttonColor_, Value); }
    TColor ButtonFontColor() const { return buttonFontColor_; }
    void SetButtonFontColor(TColor Value) { Store(buttonFontColor_, Value); }
    // Where the colour dialog's custom row comes from and goes back to; nullptr: the
    // dialog shows its own.
    TRzCustomColors *CustomColors() const { return customColors_; }
    void SetCustomColors(TRzCustomColors *Value);
    ColorDialogSet::TColorDialogOptions ColorDlgOptions = ColorDialogSet::cdFullOpen;
    // Set by a hosting popup: a click then does not take the focus.
    bool PopupMode = false;

    // The colour and the name of cell 0..69.
    static TColor CellColor(int Index);
    static std::string CellName(int Index);
    // The index under a point of the control.
    int IndexAt(int X, int Y) const;
    // The rectangle of cell 0..69 in the control.
    TRect CellRect(int Index) const;
    // The hint shown now (empty while none shows) and where it shows, on the screen.
    const std::string &HintText() const { return hintText_; }
    TPoint HintPos() const { return hintPos_; }
    // Asks the colour dialog (through the dialog service) for the custom colour.
    virtual void ShowColorDialog();

    TNotifyEvent OnChange;

    void KeyDown(std::uint16_t &Key, TShiftState Shift) override;
    void KeyPress(char &Key) override;
    bool WantsKey(std::uint16_t Key, TShiftState Shift) const override;
    void CMMouseLeave() override;
    void CMEnter() override;
    void CMExit() override;

protected:
    virtual void Change();
    void Paint() override;
    bool CanAutoSize(int &NewWidth, int &NewHeight) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    void SetRow(bool &Field, bool Value);
    int ButtonHeight() const;
    // The grid's layout in the control: rows above, cell size, the custom row.
    struct Layout;
    Layout Measure() const;
    void ShowHint(int Index);
    void HideHint();
    TColor defaultColor_ = clHighlight;
    TColor customColor_ = clWhite;
    bool showNoColor_ = false, showDefaultColor_ = false, showCustomColor_ = false, showSystemColors_ = false;
    std::string noColorCaption_, defaultColorCaption_, customColorCaption_;
    TColor buttonColor_ = clBtnFace, buttonFontColor_ = clWindowText;
    int selected_ = NoColorIndex;
    int hot_ = NoHotIndex;
    bool dragging_ = false;
    std::string hintText_;
    TPoint hintPos_{-1, -1};
    std::unique_ptr<THintWindow> hint_;
    TRzCustomColors *customColors_ = nullptr;
};
