// The application object.
//
// The application carries the title (the caption of every message box), the dialog
// service and the exception boundary: an exception that escapes an event handler is
// shown in a message box captioned with the title and goes no further; the silent
// abort (SysUtils::EAbort) shows nothing.
#pragma once

#include "platform/Classes.h"
#include "platform/Dialogs.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>


class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    const std::string &Title() const { return title_; }
    void SetTitle(const std::string &Value) { title_ = Value; }

    // The service in use: the one installed, else the Qt one.
    TDialogService &Dialogs();
    // Installs a service (not owned) and returns the one it replaces (nullptr for the
    // default); nullptr goes back to the Qt service.
    TDialogService *InstallDialogs(TDialogService *Service);
    bool DialogsInstalled() const { return installed_ != nullptr; }

    // Message boxes captioned with the title.
    void ShowInformation(const std::string &Text);
    void ShowError(const std::string &Text);
    TModalResult AskYesNo(const std::string &Text);
    TModalResult AskYesNoCancel(const std::string &Text);

    // The exception boundary. HandleException shows the message of the exception (an
    // EAbort shows nothing); OnException, when set, takes the place of the message box.
    void HandleException(std::exception_ptr Error);
    std::function<void(std::exception_ptr)> OnException;
    // Runs an event handler inside the boundary; false when it ended with an exception.
    bool SafeCall(const std::function<void()> &Handler);
    void SafeNotify(const TNotifyEvent &Event, TObject *Sender);

    void ProcessMessages() { Dialogs().ProcessMessages(); }
    // Lets windows paint what is pending while keys and clicks wait: a window shown
    // during a long start-up is drawn, but nothing can be pressed in it yet.
    void ProcessPaintMessages();

    // The main form: closing it (TCustomForm::Close) calls Terminate, and the loop
    // also ends when it is destroyed.
    TComponent *MainForm() const { return mainForm_; }
    void SetMainForm(TComponent *Form);
    // Creates a window owned by the application; the first one becomes the main form.
    template <typename T>
    T *CreateForm()
    {
        T *form = new T(this);
        if (!mainForm_)
            SetMainForm(form);
        return form;
    }
    // Runs the message loop until Terminate is called; returns at once when Terminate
    // came first. Needs the Qt application object.
    int Run();
    void Terminate();
    bool Terminated() const { return terminated_; }

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    std::string title_;
    TDialogService *installed_ = nullptr;
    std::unique_ptr<TDialogService> qtService_;
    TComponent *mainForm_ = nullptr;
    bool terminated_ = false;
    class QEventLoop *loop_ = nullptr;
};

// The process-wide application object.
TApplication &Application();

// The text an exception shows: its message, "Unknown exception" for anything that is
// not a std::exception; empty for the silent abort.
std::string ExceptionMessage(std::exception_ptr Error);
