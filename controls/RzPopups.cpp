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

// The borderless window of one showing: it sees every key first, so that Escape cancels
// whichever control of the drop-down has the focus.
class TRzPopup::TPopupWindow : public TCustomForm {
public:
    TPopupWindow() : TCustomForm(nullptr)
    {
        SetBorderStyle(Forms::bsNone);
        SetKeyPreview(true);
        // A press on any other window, a blocked one too, reaches the watch and cancels.
        SetDropDown(true);
    }
    void KeyDown(std::uint16_t &Key, TShiftState Shift) override
    {
        if (Key == VK::ESCAPE) {
            Key = 0;
            SetModalResult(Dialogs::mrCancel);
            return;
        }
        TCustomForm::KeyDown(Key, Shift);
    }
    bool CMDialogKey(std::uint16_t Key, TShiftState Shift) override
    {
        if (Key == VK::ESCAPE) {
            SetModalResult(Dialogs::mrCancel);
            return true;
        }
        return TCustomForm::CMDialogKey(Key, Shift);
    }
};

TRzPopup::TRzPopup(TRzPopupPanel *Panel, TControl *Caller)
    : TRzCustomPopup(Panel), panel_(Panel), caller_(Caller), window_(std::make_unique<TPopupWindow>())
{
    // The drop-down wears the panel's border and takes its colour, font and hints.
    SetBorderOuter(Panel->BorderOuter());
    SetFlatColor(Panel->FlatColor());
    SetColor(Panel->Color());
    SetFont(Panel->Font());
    SetHint(Panel->Hint());
    SetShowHint(Panel->ShowHint());
    window_->SetColor(Panel->Color());
    window_->SetFont(Panel->Font());
    SetAlign(Controls::alClient);
    SetParent(window_.get());
    SetVisible(true);
}

TRzPopup::~TRzPopup()
{
    // The window goes after the drop-down has left it.
    SetParent(nullptr);
    window_.reset();
}

TCustomForm *TRzPopup::Window() const { return window_.get(); }

TModalResult TRzPopup::ShowAt(const TRect &R)
{
    window_->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    return window_->ShowModal();
}

void TRzPopup::CloseWith(TModalResult Result) { window_->SetModalResult(Result); }

TRzPopupPanel::TRzPopupPanel(TComponent *AOwner) : TRzCustomPopup(AOwner)
{
    SetBounds(0, 0, 100, 100);
    SetColor(clBtnFace);
    SetParentColor(false);
    SetAutoSize(true);
    SetAlignment(Controls::taRightJustify);
    RecordDefaults();
}

TRzPopupPanel::~TRzPopupPanel() { ClosePopup(); }

void TRzPopupPanel::ClosePopup()
{
    if (!popup_)
        return;
    accepted_ = true;
    popup_->CloseWith(Dialogs::mrOk);
}

bool TRzPopupPanel::Popup(TControl *Caller, int X, int Y)
{
    if (popup_ || !Caller)
        return false;
    TCustomForm *form = Caller->ParentForm();
    TWinControl *active = form ? form->ActiveControl() : nullptr;
    if (OnPopup)
        OnPopup(this);
    auto owned = std::make_unique<TRzPopup>(this, Caller);
    TRzPopup *shown = owned.get();
    // The panel's controls move onto the drop-down for the showing and come back after it.
    std::vector<TControl *> children;
    for (int i = 0; i < ControlCount(); ++i)
        children.push_back(Controls(i));
    const int w = Width(), h = Height();
    const TPoint a = Caller->ClientToScreen(TPoint(0, 0));
    const int right = a.X + Caller->Width(), bottom = a.Y + Caller->Height();
    int left = a.X, top = bottom;
    if (X == -1 && Y == -1) {
        if (Alignment() == Controls::taRightJustify)
            left = right - w;
        else if (Alignment() == Controls::taCenter)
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
                    shown->CloseWith(Dialogs::mrCancel);
                    return;
                }
                if (previous)
                    previous(Sender, Key, Shift);
            };
            shown->Window()->SetActiveControl(receiver);
        }
        TOnExit keys([receiver, &previous] {
            if (receiver)
                receiver->OnKeyDown = previous;
        });
        // A press anywhere else cancels, and goes no further; so does a switch to another
        // application.
        const auto cancel = [shown] { shown->CloseWith(Dialogs::mrCancel); };
        TOutsidePressWatch outside(shown->Window(), cancel, cancel);
        shown->ShowAt(TRect(left, top, left + w, top + h));
    }
    owned.reset();
    if (OnClose)
        OnClose(this);
    if (active && active->CanFocus())
        active->SetFocus();
    return accepted_;
}
