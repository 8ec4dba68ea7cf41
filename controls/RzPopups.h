// Popup panels: an invisible panel holding controls (a colour picker, say) that shows
// them in a borderless window dropped down under another control, waits until the window
// closes and tells whether it was closed by acceptance or cancelled.
#pragma once

#include "controls/RzPanel.h"
#include "platform/widgets/CustomForms.h"

#include <memory>

class TRzPopupPanel;

class TRzCustomPopup : public TRzCustomPanel {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TRzCustomPopup(TComponent *AOwner);
};

// The drop-down of one showing: a popup panel (it paints the drop-down's border) filling a
// borderless window of its own, in which the local loop runs until the drop-down closes.
// Escape cancels it.
class TRzPopup : public TRzCustomPopup {
    Q_GADGET
    VELMORA_CLASS
public:
    TRzPopup(TRzPopupPanel *Panel, TControl *Caller);
    ~TRzPopup() override;
    TRzPopupPanel *Panel() const { return panel_; }
    TControl *Caller() const { return caller_; }
    // The window the drop-down shows in; its bounds are the drop-down's place on the
    // screen and its modal result how it closed.
    TCustomForm *Window() const;
    // Shows the window at R (screen coordinates) and runs until it closes.
    TModalResult ShowAt(const TRect &R);
    // Ends the showing: mrOk accepted, mrCancel cancelled.
    void CloseWith(TModalResult Result);

private:
    class TPopupWindow;
    TRzPopupPanel *panel_;
    TControl *caller_;
    std::unique_ptr<TPopupWindow> window_;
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
    // Alignment (published, taRightJustify by default) tells which side of the caller the
    // drop-down lines up with.
    TNotifyEvent OnPopup, OnClose;

private:
    TRzPopup *popup_ = nullptr;
    bool accepted_ = false;
};
