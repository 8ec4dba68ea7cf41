// Popup panels: an invisible panel holding controls (a colour picker, say) that shows
// them in a borderless window dropped down under another control, waits until the window
// closes and tells whether it was closed by acceptance or cancelled.
#pragma once

#include "controls/RzPanel.h"
#include "platform/widgets/CustomForms.h"

class TRzPopupPanel;

class TRzCustomPopup : public TRzCustomPanel {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TRzCustomPopup(TComponent *AOwner);
};

// The window of one showing: Escape cancels it.
class TRzPopup : public TCustomForm {
    Q_GADGET
    VELMORA_CLASS
public:
    TRzPopup(TRzPopupPanel *Panel, TControl *Caller);
    bool CMDialogKey(std::uint16_t Key, TShiftState Shift) override;
    // Sees every key first: Escape cancels whichever control has the focus.
    void KeyDown(std::uint16_t &Key, TShiftState Shift) override;
    TRzPopupPanel *Panel() const { return panel_; }

private:
    TRzPopupPanel *panel_;
};

class TRzPopupPanel : public TRzCustomPopup {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TRzPopupPanel(TComponent *AOwner);
    ~TRzPopupPanel() override;
    // Shows the panel's controls under Caller (or at X, Y from its top-left corner) until
    // the window closes: true when ClosePopup closed it, false when it was cancelled, and
    // false at once while a popup is already showing.
    bool Popup(TControl *Caller, int X = -1, int Y = -1);
    // Closes the showing popup as accepted.
    void ClosePopup();
    bool IsPopupShowing() const { return popup_ != nullptr; }
    TRzPopup *CurrentPopup() const { return popup_; }
    // Which side of the caller the drop-down lines up with.
    TAlignment PopupAlignment = Controls::taRightJustify;
    TNotifyEvent OnPopup, OnClose;

private:
    TRzPopup *popup_ = nullptr;
    bool accepted_ = false;
};
