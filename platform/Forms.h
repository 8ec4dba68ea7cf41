// The application object and the window class of the program's long-lived windows.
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

class QWidget;
class TForm;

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

    // The main form: closing it ends the message loop.
    TForm *MainForm() const { return mainForm_; }
    // Creates a form owned by the application; the first one becomes the main form.
    template <typename T>
    T *CreateForm()
    {
        T *form = new T(this);
        RegisterForm(form);
        return form;
    }
    // Runs the message loop until the main form closes or Terminate is called; returns
    // the exit code of the loop. Needs the Qt application object.
    int Run();
    void Terminate();
    bool Terminated() const { return terminated_; }

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    void RegisterForm(TForm *Form);

    std::string title_;
    TDialogService *installed_ = nullptr;
    std::unique_ptr<TDialogService> qtService_;
    TForm *mainForm_ = nullptr;
    bool terminated_ = false;
};

// The process-wide application object.
TApplication &Application();

// The text an exception shows: its message, "Unknown exception" for anything that is
// not a std::exception; empty for the silent abort.
std::string ExceptionMessage(std::exception_ptr Error);

// A top-level window of the program. The Qt widget is created with the form and freed
// with it; its own closing (by the user or Close) hides it and calls OnClose.
class TForm : public TComponent {
public:
    explicit TForm(TComponent *AOwner);
    ~TForm() override;

    std::string Caption() const;
    void SetCaption(const std::string &Value);
    void SetBounds(int Left, int Top, int Width, int Height);
    int Width() const;
    int Height() const;

    void Show();
    void Hide();
    bool Visible() const;
    // Closes the window: OnCloseQuery may refuse, then OnClose runs and the window hides.
    void Close();

    std::function<void(TObject *Sender, bool &CanClose)> OnCloseQuery;
    TNotifyEvent OnClose;

    QWidget *Handle() const;

private:
    friend class TFormWidget;
    bool CloseRequested();

    struct Impl;
    std::unique_ptr<Impl> impl_;
};
