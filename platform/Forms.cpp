#include "platform/Forms.h"

#include <QApplication>
#include <QEventLoop>


TDialogService::~TDialogService() = default;

// ---------------------------------------------------------------------------------

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication()
{
    // The forms go before the services they might still call.
    DestroyComponents();
}

TDialogService &TApplication::Dialogs()
{
    if (installed_)
        return *installed_;
    if (!qtService_)
        qtService_ = std::make_unique<TQtDialogService>();
    return *qtService_;
}

TDialogService *TApplication::InstallDialogs(TDialogService *Service)
{
    TDialogService *previous = installed_;
    installed_ = Service;
    return previous;
}

void TApplication::ShowInformation(const std::string &Text)
{
    Dialogs().MessageBox(Text, title_, TMsgButtons::mbOK, TMsgDlgType::mtInformation);
}

void TApplication::ShowError(const std::string &Text)
{
    Dialogs().MessageBox(Text, title_, TMsgButtons::mbOK, TMsgDlgType::mtError);
}

TModalResult TApplication::AskYesNo(const std::string &Text)
{
    return Dialogs().MessageBox(Text, title_, TMsgButtons::mbYesNo, TMsgDlgType::mtConfirmation);
}

TModalResult TApplication::AskYesNoCancel(const std::string &Text)
{
    return Dialogs().MessageBox(Text, title_, TMsgButtons::mbYesNoCancel, TMsgDlgType::mtConfirmation);
}

std::string ExceptionMessage(std::exception_ptr Error)
{
    if (!Error)
        return std::string();
    try {
        std::rethrow_exception(Error);
    } catch (const SysUtils::EAbort &) {
        return std::string();
    } catch (const std::exception &e) {
        return e.what();
    } catch (...) {
        return "Unknown exception";
    }
}

void TApplication::HandleException(std::exception_ptr Error)
{
    if (!Error)
        return;
    try {
        std::rethrow_exception(Error);
    } catch (const SysUtils::EAbort &) {
        return;
    } catch (...) {
    }
    if (OnException) {
        // A failing handler must not take the process down either.
        try {
            OnException(Error);
        } catch (...) {
        }
        return;
    }
    try {
        ShowError(ExceptionMessage(Error));
    } catch (...) {
        // Nothing more can be shown; the loop goes on.
    }
}

bool TApplication::SafeCall(const std::function<void()> &Handler)
{
    if (!Handler)
        return true;
    try {
        Handler();
        return true;
    } catch (...) {
        HandleException(std::current_exception());
        return false;
    }
}

void TApplication::SafeNotify(const TNotifyEvent &Event, TObject *Sender)
{
    if (Event)
        SafeCall([&] { Event(Sender); });
}

void TApplication::SetMainForm(TComponent *Form)
{
    if (mainForm_ == Form)
        return;
    if (mainForm_)
        mainForm_->RemoveFreeNotification(this);
    mainForm_ = Form;
    if (mainForm_)
        mainForm_->FreeNotification(this);
}

void TApplication::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == mainForm_) {
        mainForm_ = nullptr;
        if (!IsDestroying())
            Terminate();
    }
}

void TApplication::ProcessPaintMessages()
{
    if (QApplication::instance())
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int TApplication::Run()
{
    if (terminated_ || !QApplication::instance())
        return 0;
    // Only the main form ends the loop, not the last window to close.
    QApplication::setQuitOnLastWindowClosed(false);
    // A loop of our own: ending it leaves no quit state behind in Qt that would make
    // every later event loop (a modal window's) return at once.
    QEventLoop loop;
    loop_ = &loop;
    const int code = loop.exec();
    loop_ = nullptr;
    return code;
}

void TApplication::Terminate()
{
    terminated_ = true;
    if (loop_)
        loop_->exit(0);
}

TApplication &Application()
{
    static TApplication *application = new TApplication(); // lives until the process ends
    return *application;
}

// ---------------------------------------------------------------------------------
