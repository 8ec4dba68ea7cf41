#include "platform/Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWidget>

#include <typeinfo>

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

void TApplication::RegisterForm(TForm *Form)
{
    if (!mainForm_)
        mainForm_ = Form;
}

void TApplication::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == mainForm_)
        mainForm_ = nullptr;
}

int TApplication::Run()
{
    terminated_ = false;
    if (!mainForm_ || !QApplication::instance())
        return 0;
    QApplication::setQuitOnLastWindowClosed(false);
    if (!mainForm_->Visible())
        mainForm_->Show();
    return QApplication::exec();
}

void TApplication::Terminate()
{
    terminated_ = true;
    if (QApplication::instance())
        QApplication::quit();
}

TApplication &Application()
{
    static TApplication *application = new TApplication(); // lives until the process ends
    return *application;
}

// ---------------------------------------------------------------------------------

class TFormWidget : public QWidget {
public:
    explicit TFormWidget(TForm *form) : form_(form) {}
    void Detach() { form_ = nullptr; }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (!form_) {
            event->accept();
            return;
        }
        bool accept = false;
        Application().SafeCall([&] { accept = form_->CloseRequested(); });
        if (accept)
            event->accept();
        else
            event->ignore();
    }

private:
    TForm *form_;
};

struct TForm::Impl {
    TFormWidget *widget = nullptr;
};

TForm::TForm(TComponent *AOwner) : TComponent(AOwner), impl_(std::make_unique<Impl>())
{
    impl_->widget = new TFormWidget(this);
    impl_->widget->resize(640, 480);
}

TForm::~TForm()
{
    impl_->widget->Detach();
    delete impl_->widget;
}

std::string TForm::Caption() const { return impl_->widget->windowTitle().toStdString(); }

void TForm::SetCaption(const std::string &Value)
{
    impl_->widget->setWindowTitle(QString::fromStdString(Value));
}

void TForm::SetBounds(int Left, int Top, int Width, int Height)
{
    impl_->widget->setGeometry(Left, Top, Width, Height);
}

int TForm::Width() const { return impl_->widget->width(); }
int TForm::Height() const { return impl_->widget->height(); }

void TForm::Show() { impl_->widget->show(); }
void TForm::Hide() { impl_->widget->hide(); }
bool TForm::Visible() const { return impl_->widget->isVisible(); }

void TForm::Close()
{
    if (CloseRequested())
        impl_->widget->hide();
}

bool TForm::CloseRequested()
{
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    if (!canClose)
        return false;
    if (OnClose)
        OnClose(this);
    auto *app = dynamic_cast<TApplication *>(Owner());
    if (!app)
        app = &Application();
    if (app->MainForm() == this)
        app->Terminate();
    return true;
}

QWidget *TForm::Handle() const { return impl_->widget; }
