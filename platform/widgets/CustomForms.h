// The window class of the control tree: a top-level windowed control with a caption,
// border styles, minimum size, centring, close handling and modal showing.
#pragma once

#include "platform/widgets/Controls.h"

#include <functional>
#include <memory>

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
                 poMainFormCenter, poOwnerFormCenter };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TCloseEvent = std::function<void(TObject *Sender, TCloseAction &Action)>;
using TCloseQueryEvent = std::function<void(TObject *Sender, bool &CanClose)>;

class EInvalidOperation : public SysUtils::Exception {
public:
    using Exception::Exception;
};

class TCustomForm : public TWinControl {
public:
    explicit TCustomForm(TComponent *AOwner);
    ~TCustomForm() override;

    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle Value);
    TPosition Position() const { return position_; }
    void SetPosition(TPosition Value) { position_ = Value; }
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool Value) { keyPreview_ = Value; }

    // Shows the window and runs its own message loop until ModalResult is set (by a
    // button with a ModalResult, by Close, or by code) and the window may close.
    // Modal results are those of the message boxes: 0 none, 1 OK, 2 Cancel, ...
    virtual int ShowModal();
    bool Modal() const { return inModal_; }
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int Value);
    // Asks OnCloseQuery, then OnClose decides: hide (the default), free, minimise or stay.
    void Close();
    // Frees the window once the event being handled has finished.
    void Release();
    virtual bool CloseQuery();

    void SetActiveControl(TWinControl *Control) override;
    bool CMDialogKey(std::uint16_t Key, TShiftState Shift) override;

    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnPaint;

    // The screen rectangle the window centres itself on.
    static TRect ScreenRect();

protected:
    bool ShowsAsWindow() const override { return true; }
    void CMVisibleChanged() override;
    void SetTextBuf(const std::string &Value) override;
    bool HostEvent(QEvent *e) override;
    void Paint() override;
    bool PaintsItself() const override { return true; }
    virtual void DoClose(TCloseAction &Action);
    virtual void DoShow();
    virtual void DoHide();

private:
    void ApplyWindowFlags();
    void PlaceOnShow();
    bool CloseModal();
    TFormBorderStyle borderStyle_ = bsSizeable;
    TPosition position_ = poDesigned;
    bool keyPreview_ = false;
    int modalResult_ = 0; // none
    bool inModal_ = false;
    bool closing_ = false;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
