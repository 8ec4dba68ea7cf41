#include "controls/RzPopups.h"

#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <memory>
#include <vector>

TRzCustomPopup::TRzCustomPopup(TComponent *AOwner) : TRzCustomPanel(AOwner)
{
    SetVisible(false);
    SetBorderWidth(2);
    SetBorderOuter(RzCommon::fsPopup);
    SetFlatColorAdjustment(0);
}

TRzPopup::TRzPopup(TRzPopupPanel *Panel, TControl *Caller) : TCustomForm(nullptr), panel_(Panel)
{
    SetBorderStyle(Forms::bsNone);
    SetColor(Panel->Color());
    SetFont(Panel->Font());
    SetKeyPreview(true);
    (void)Caller;
}

void TRzPopup::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
    if (Key == VK::ESCAPE) {
        Key = 0;
        SetModalResult(Dialogs::mrCancel);
        return;
    }
    TCustomForm::KeyDown(Key, Shift);
}

bool TRzPopup::CMDialogKey(std::uint16_t Key, TShiftState Shift)
{
    if (Key == VK::ESCAPE) {
        SetModalResult(Dialogs::mrCancel);
        return true;
    }
    return TCustomForm::CMDialogKey(Key, Shift);
}

TRzPopupPanel::TRzPopupPanel(TComponent *AOwner) : TRzCustomPopup(AOwner)
{
    SetBounds(0, 0, 100, 100);
    SetColor(clBtnFace);
    SetParentColor(false);
    SetAutoSize(true);
    RecordDefaults();
}

TRzPopupPanel::~TRzPopupPanel() { ClosePopup(); }

void TRzPopupPanel::ClosePopup()
{
    if (!popup_)
        return;
    accepted_ = true;
    popup_->SetModalResult(Dialogs::mrOk);
}

bool TRzPopupPanel::Popup(TControl *Caller, int X, int Y)
{
    if (popup_ || !Caller)
        return false;
    TCustomForm *form = Caller->ParentForm();
    TWinControl *active = form ? form->ActiveControl() : nullptr;
    if (OnPopup)
        OnPopup(this);
    auto window = std::make_unique<TRzPopup>(this, Caller);
    // The panel's controls move onto the window for the showing and come back after it.
    std::vector<TControl *> children;
    for (int i = 0; i < ControlCount(); ++i)
        children.push_back(Controls(i));
    const int w = Width(), h = Height();
    const TPoint a = Caller->ClientToScreen(TPoint(0, 0));
    const int right = a.X + Caller->Width(), bottom = a.Y + Caller->Height();
    int left = a.X, top = bottom;
    if (X == -1 && Y == -1) {
        if (PopupAlignment == Controls::taRightJustify)
            left = right - w;
        else if (PopupAlignment == Controls::taCenter)
            left = (a.X + right - w) / 2;
    } else {
        left = a.X + X;
        top = a.Y + Y;
    }
    // Inside the work area of the monitor it opens on: past the bottom it opens above
    // the caller.
    const TRect work = Screen().MonitorWorkArea(TPoint(left, top));
    if (left + w > work.Right)
        left = work.Right - w;
    if (top + h > work.Bottom)
        top = a.Y - h;
    left = std::max(left, work.Left);
    top = std::max(top, work.Top);
    window->SetBounds(left, top, w, h);
    TRzPopup *shown = window.get();
    {
        TOnExit restored([&] {
            for (TControl *c : children)
                c->SetParent(this);
            popup_ = nullptr;
        });
        for (TControl *c : children)
            c->SetParent(shown);
        popup_ = shown;
        accepted_ = false;
        // The first enabled windowed child takes the keys; Escape there cancels.
        TWinControl *receiver = nullptr;
        for (TControl *c : children)
            if (auto *wc = dynamic_cast<TWinControl *>(c); wc && wc->Enabled() && wc->Visible()) {
                receiver = wc;
                break;
            }
        TKeyEvent previous;
        if (receiver) {
            previous = receiver->OnKeyDown;
            receiver->OnKeyDown = [shown, previous](TObject *Sender, std::uint16_t &Key, TShiftState Shift) {
                if (Key == VK::ESCAPE) {
                    Key = 0;
                    shown->SetModalResult(Dialogs::mrCancel);
                    return;
                }
                if (previous)
                    previous(Sender, Key, Shift);
            };
            shown->SetActiveControl(receiver);
        }
        TOnExit keys([receiver, &previous] {
            if (receiver)
                receiver->OnKeyDown = previous;
        });
        // A press anywhere else cancels, and goes no further.
        TOutsidePressWatch outside(shown, [shown] { shown->SetModalResult(Dialogs::mrCancel); });
        shown->ShowModal();
    }
    if (OnClose)
        OnClose(this);
    if (active && active->CanFocus())
        active->SetFocus();
    return accepted_;
}
