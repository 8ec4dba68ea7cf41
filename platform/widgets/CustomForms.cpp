#include "platform/widgets/CustomForms.h"

#include "platform/Forms.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/widgets/ActnList.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/CheckLst.h"
#include "platform/widgets/CommonDialogs.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/Grids.h"
#include "platform/widgets/LayoutScale.h"
#include "platform/widgets/Menus.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/widgets/WidgetsImpl.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QWindow>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>


struct TCustomForm::Impl {
    QEventLoop *loop = nullptr;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

TCustomForm::TCustomForm(TComponent *AOwner) : TWinControl(AOwner), impl_(std::make_unique<Impl>())
{
    host_->setWindowFlag(Qt::Window, true);
    host_->setVisible(false);
    // A window is hidden until it is shown.
    SetVisibleState(false);
    SetBounds(0, 0, 320, 240);
    RecordDefaults();
}

namespace {

// A control and everything it holds, owned by whoever, hear that they are going.
void MarkDestroying(TControl *Control)
{
    Control->Destroying();
    if (auto *w = dynamic_cast<TWinControl *>(Control))
        for (int i = 0; i < w->ControlCount(); ++i)
            MarkDestroying(w->Controls(i));
}

} // namespace

TCustomForm::~TCustomForm()
{
    // The form's own part is gone by now: the handlers it gave its controls would run on
    // what is left of it. Every control still here is marked as going before any of them
    // is freed, so that none reports a change (items cleared, pages freed, focus lost) to
    // its handler on the way out.
    MarkDestroying(this);
    *impl_->alive = false;
    if (impl_->loop)
        impl_->loop->exit();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value)
{
    if (borderStyle_ == Value)
        return;
    borderStyle_ = Value;
    if (host_->isVisible())
        ApplyWindowFlags();
}

void TCustomForm::SetDropDown(bool Value)
{
    if (dropDown_ == Value)
        return;
    dropDown_ = Value;
    // The press that closes it is not passed on to what lies under it.
    host_->setAttribute(Qt::WA_NoMouseReplay, Value);
    if (host_->isVisible())
        ApplyWindowFlags();
}

void TCustomForm::ApplyWindowFlags()
{
    bool shown = host_->isVisible();
    // A form placed inside another control (an editor page in a tab sheet) is a plain
    // child widget: no window frame, and it follows its parent's layout.
    if (Parent()) {
        if (host_->isWindow())
            host_->setWindowFlags(Qt::Widget);
        if (shown)
            host_->show();
        return;
    }
    Qt::WindowFlags f = Qt::Window;
    // A popup window: Qt hands it every press, also those on windows a modal window blocks,
    // which would otherwise never be seen.
    if (dropDown_)
        f = Qt::Popup | Qt::FramelessWindowHint;
    else switch (borderStyle_) {
    case Forms::bsNone: f |= Qt::FramelessWindowHint; break;
    case Forms::bsDialog: f |= Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint; break;
    case Forms::bsToolWindow:
    case Forms::bsSizeToolWin: f |= Qt::Tool; break;
    default: break;
    }
    host_->setWindowFlags(f);
    // Fixed borders keep the size; sizeable ones take the constraints.
    if (borderStyle_ == Forms::bsSizeable || borderStyle_ == Forms::bsSizeToolWin) {
        host_->setMinimumSize(std::max(0, Constraints().MinWidth), std::max(0, Constraints().MinHeight));
        host_->setMaximumSize(Constraints().MaxWidth > 0 ? Constraints().MaxWidth : QWIDGETSIZE_MAX,
                              Constraints().MaxHeight > 0 ? Constraints().MaxHeight : QWIDGETSIZE_MAX);
    } else
        host_->setFixedSize(WidgetsImpl::HostSize(Width(), Height()));
    if (shown)
        host_->show();
}

TRect TCustomForm::ScreenRect() { return Screen().WorkAreaRect(); }

void TCustomForm::ChangeScale(int M, int D)
{
    TWinControl::ChangeScale(M, D);
    Constraints().MinWidth = Graphics::MulDiv(Constraints().MinWidth, M, D);
    Constraints().MinHeight = Graphics::MulDiv(Constraints().MinHeight, M, D);
    leastExtra_ = TSize(Graphics::MulDiv(leastExtra_.cx, M, D), Graphics::MulDiv(leastExtra_.cy, M, D));
}

void TCustomForm::KeepLeastSize(TSize Extra)
{
    keepsLeast_ = true;
    leastExtra_ = Extra;
    ApplyLeastSize();
}

void TCustomForm::ApplyLeastSize()
{
    if (!keepsLeast_)
        return;
    // Measured again as the window shows: a page that was never shown has its controls
    // placed only by then, and the font fit has grown the layout.
    const TSize least = LeastSize();
    TSizeConstraints &limits = Constraints();
    const int width = std::max(limits.MinWidth, least.cx + leastExtra_.cx);
    const int height = std::max(limits.MinHeight, least.cy + leastExtra_.cy);
    if (width == limits.MinWidth && height == limits.MinHeight)
        return;
    limits.MinWidth = width;
    limits.MinHeight = height;
    SetConstraints(limits);
}

namespace {
// Where a form lies on the screen. A window of its own lies at its place; a form embedded
// in another (an editor's page) has its place within its parent, which says nothing of
// where it is on the screen.
TRect FormsScreenRect(const TCustomForm &Form)
{
    if (!Form.Parent())
        return Rect(Form.Left(), Form.Top(), Form.Left() + Form.Width(), Form.Top() + Form.Height());
    const QPoint origin = Form.Host()->mapToGlobal(QPoint(0, 0));
    return Rect(origin.x(), origin.y(), origin.x() + Form.Width(), origin.y() + Form.Height());
}
} // namespace

void TCustomForm::PlaceOnShow()
{
    if (RestorePlace())
        return;
    switch (position_) {
    case Forms::poOwnerFormCenter:
    case Forms::poMainFormCenter: {
        // On the form that owns the window (or the main window) when it shows, else as on
        // the screen.
        TComponent *over = position_ == Forms::poOwnerFormCenter ? Owner() : Application().MainForm();
        if (auto *form = dynamic_cast<TCustomForm *>(over); form && form != this && form->Showing()) {
            const TRect on = FormsScreenRect(*form);
            SetBounds(on.Left + (on.Width() - Width()) / 2, on.Top + (on.Height() - Height()) / 2, Width(), Height());
            break;
        }
        [[fallthrough]];
    }
    case Forms::poScreenCenter:
    case Forms::poDesktopCenter: {
        TRect s = ScreenRect();
        SetBounds(s.Left + (s.Width() - Width()) / 2, s.Top + (s.Height() - Height()) / 2, Width(), Height());
        break;
    }
    default: break;
    }
}

int LayoutScale::FontLayoutScale(const TCustomForm &Form)
{
    static const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const int em = std::abs(Form.Font().Height());
    if (em == 0)
        return 100;
    TBitmap scratch(1, 1);
    scratch.Canvas().Font().Assign(Form.Font());
    const double actual = double(scratch.Canvas().TextWidth(letters)) / double(letters.size());
    const double design = DesignCharWidthPerEm * em;
    // Rounded up to the next hundredth: a caption that just fits at the design width must
    // fit after the scaling too.
    return std::max(100, int(std::ceil(100.0 * actual / design - 1e-9)));
}

namespace {
// The mark of a fitted window lives on its host widget, so it goes with the window.
constexpr const char *FormsLayoutFittedMark = "velmoraLayoutFitted";

void FormsMarkLayoutFitted(TWinControl &Parent)
{
    for (int i = 0; i < Parent.ControlCount(); ++i)
        if (auto *w = dynamic_cast<TWinControl *>(Parent.Controls(i))) {
            if (dynamic_cast<TCustomForm *>(w))
                w->Host()->setProperty(FormsLayoutFittedMark, true);
            FormsMarkLayoutFitted(*w);
        }
}
} // namespace

namespace {
bool formsFitWindows = false;
} // namespace

void LayoutScale::SetFitsWindows(bool Value) { formsFitWindows = Value; }

bool LayoutScale::FitsWindows() { return formsFitWindows; }

void LayoutScale::FitLayoutToFont(TCustomForm &Form)
{
    if (LayoutFitted(Form))
        return;
    Form.Host()->setProperty(FormsLayoutFittedMark, true);
    FormsMarkLayoutFitted(Form);
    // A window of its own keeps its place on the screen: only what is inside it is layout.
    const int left = Form.Left(), top = Form.Top();
    ScaleLayoutBy(Form, FontLayoutScale(Form), 100);
    if (!Form.Parent()) {
        Form.SetBounds(left, top, Form.Width(), Form.Height());
        return;
    }
    // A window embedded in another (an editor on a tab sheet) grows no further than the
    // room it has there: its anchored controls then keep to its edges inside the sheet.
    if (Form.Align() == Controls::alNone) {
        TWinControl &parent = *Form.Parent();
        const TRect room = parent.ClientRect();
        const int width = std::min(Form.Width(), room.Right - Form.Left());
        const int height = std::min(Form.Height(), room.Bottom - Form.Top());
        if (width > 0 && height > 0)
            Form.SetBounds(Form.Left(), Form.Top(), width, height);
    }
}

bool TCustomForm::WaitsForHostFit() const
{
    const auto *top = dynamic_cast<const TCustomForm *>(TopLevel());
    return top && top != this && !top->Visible() && !LayoutScale::LayoutFitted(*top);
}

int LayoutScale::SizeBeforeFit(const TCustomForm &Form, int Size)
{
    return LayoutFitted(Form) ? Graphics::MulDiv(Size, 100, FontLayoutScale(Form)) : Size;
}

bool LayoutScale::LayoutFitted(const TCustomForm &Form)
{
    return Form.Host()->property(FormsLayoutFittedMark).toBool();
}

void TCustomForm::CMVisibleChanged()
{
    if (Visible()) {
        if (LayoutScale::FitsWindows() && !WaitsForHostFit())
            LayoutScale::FitLayoutToFont(*this);
        // Before it is placed, a window grows to hold the editors embedded in it already.
        if (!Parent()) {
            GrowToHoldEmbedded();
            ApplyLeastSize();
        }
        const bool inside = !Parent() && TScreen::KeepsWindowsInside();
        if (inside)
            FitToScreen();
        ApplyWindowFlags();
        if (!Parent())
            PlaceOnShow();
        if (inside) {
            // The place its Position gives it is ours, not the user's.
            NoteOwnBounds();
            KeepOnScreen();
        }
        host_->move(Left(), Top());
        host_->resize(WidgetsImpl::HostSize(Width(), Height()));
        UpdateScrollBars();
        host_->show();
        if (inside)
            KeepFrameOnScreen();
        NotePlaceShown();
        DoShow();
        // An editor embedded in a shown window, as its handler of the showing left it: the
        // window makes room for it (one not shown yet does so as it shows).
        if (auto *top = dynamic_cast<TCustomForm *>(TopLevel()); top && top != this && top->Visible())
            top->GrowToHoldEmbedded(this);
        TWinControl *first = ActiveControl();
        if (!first || !first->CanFocus())
            first = FindNextControl(nullptr, true, true, false);
        // A control chosen before the window was shown gets the keyboard focus now too; the
        // windowing system would otherwise pick its own first widget.
        if (first && ActiveControl() != first)
            SetActiveControl(first);
        else if (first)
            first->SetFocus();
    } else {
        host_->hide();
        UnfitFromScreen();
        KeepPlaceOnHide();
        DoHide();
    }
}

void TCustomForm::DoShow()
{
    if (OnShow)
        OnShow(this);
}

void TCustomForm::DoHide()
{
    if (OnHide)
        OnHide(this);
}

void TCustomForm::SetTextBuf(const std::string &Value)
{
    text_ = Value;
    host_->setWindowTitle(QStr(Value));
}

void TCustomForm::Paint()
{
    if (OnPaint)
        OnPaint(this);
}

void TCustomForm::SetActiveControl(TWinControl *Control)
{
    if (Control && (Control == this || !ContainsControl(Control)))
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    TWinControl::SetActiveControl(Control);
    // The keyboard's way through a scrolled window shows where it is.
    if (Control)
        ScrollInView(Control);
}

bool TCustomForm::CMDialogKey(std::uint16_t Key, TShiftState Shift)
{
    if (Key == VK::TAB && !Shift.Contains(Controls::ssCtrl) && !Shift.Contains(Controls::ssAlt)) {
        SelectNext(ActiveControl(), !Shift.Contains(Controls::ssShift), true);
        return true;
    }
    return TWinControl::CMDialogKey(Key, Shift);
}

TModalResult TCustomForm::ShowModal()
{
    if (Visible() || inModal_)
        throw EInvalidOperation("Cannot make a visible window modal");
    auto alive = impl_->alive;
    QEventLoop loop;
    modalResult_ = Dialogs::mrNone;
    inModal_ = true;
    impl_->loop = &loop;
    // However the modal show ends (closed, or a handler of the showing or the closing
    // failed) the window is left hidden and no longer modal: a window left modal with no
    // loop of its own would block every other window and could never be closed. It is
    // hidden while still modal, so that the windowing system lets go of it.
    const TOnExit leave([this, alive] {
        if (!*alive)
            return;
        impl_->loop = nullptr;
        inModal_ = false;
        if (Visible())
            Hide();
        host_->setWindowModality(Qt::NonModal);
    });
    // A drop-down needs no modality: as a popup it already takes all input, and a modal
    // window would keep the presses that close it from reaching it.
    if (!dropDown_)
        host_->setWindowModality(Qt::ApplicationModal);
    Show();
    if (!*alive)
        return Dialogs::mrCancel; // freed while it was being shown: no loop to wait in
    // The window that takes all input goes in front of the one that opened it.
    if (*alive && host_->isVisible()) {
        // (The offscreen platform of the tests stacks nothing and says so for every raise.)
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            host_->raise();
        host_->activateWindow();
    }
    for (;;) {
        if (modalResult_ == Dialogs::mrNone)
            loop.exec();
        if (!*alive)
            return Dialogs::mrCancel;
        if (modalResult_ == Dialogs::mrNone)
            continue;
        if (CloseModal())
            break;
        modalResult_ = Dialogs::mrNone;
    }
    return modalResult_;
}

bool TCustomForm::CloseModal()
{
    if (!CloseQuery())
        return false;
    TCloseAction action = Forms::caHide;
    DoClose(action);
    if (action == Forms::caNone)
        return false;
    Hide();
    if (action == Forms::caFree)
        Release();
    return true;
}

void TCustomForm::SetModalResult(TModalResult Value)
{
    modalResult_ = Value;
    if (inModal_ && Value != Dialogs::mrNone && impl_->loop)
        impl_->loop->exit();
}

bool TCustomForm::CloseQuery()
{
    bool can = true;
    if (OnCloseQuery)
        OnCloseQuery(this, can);
    return can;
}

void TCustomForm::DoClose(TCloseAction &Action)
{
    if (OnClose)
        OnClose(this, Action);
}

void TCustomForm::Close()
{
    if (inModal_) {
        SetModalResult(Dialogs::mrCancel);
        return;
    }
    if (closing_ || !CloseQuery())
        return;
    closing_ = true;
    TCloseAction action = Forms::caHide;
    DoClose(action);
    closing_ = false;
    if (action == Forms::caNone)
        return;
    EndApplicationIfMain();
    switch (action) {
    case Forms::caHide: Hide(); break;
    case Forms::caMinimize: host_->showMinimized(); break;
    case Forms::caFree:
        Hide();
        Release();
        break;
    default: break;
    }
}

void TCustomForm::EndApplicationIfMain()
{
    // The application that owns the window, else the process-wide one, when this is
    // its main form.
    auto *app = dynamic_cast<TApplication *>(Owner());
    if (!app)
        app = &Application();
    if (app->MainForm() == this)
        app->Terminate();
}

void TCustomForm::Loaded()
{
    TWinControl::Loaded();
    const int screen = Screen().PixelsPerInch();
    if (scaled_ && pixelsPerInch_ > 0 && pixelsPerInch_ != screen) {
        ScaleBy(screen, pixelsPerInch_);
        pixelsPerInch_ = screen;
    }
}

std::optional<bool> TCustomForm::PropStored(std::string_view name) const
{
    if (Classes::SameText(name, "ClientWidth") || Classes::SameText(name, "ClientHeight"))
        return false;
    return TWinControl::PropStored(name);
}

// ---------------------------------------------------------------------------------

TForm::TForm(TComponent *AOwner) : TCustomForm(AOwner)
{
    Controls::RegisterStandardClasses();
    RecordDefaults();
}

void TCustomForm::Release()
{
    auto alive = impl_->alive;
    QTimer::singleShot(0, [this, alive] {
        if (*alive)
            delete this;
    });
}

bool TCustomForm::HostEvent(QEvent *e)
{
    if (e->type() == QEvent::Close) {
        // The window's own close box goes the way of Close.
        e->ignore();
        Close();
        return true;
    }
    if (e->type() == QEvent::Wheel)
        return WheelScroll(*static_cast<QWheelEvent *>(e));
    if (dropDown_ && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)) {
        // While the popup shows, Qt brings it every press, in its own coordinates.
        const QPoint at = static_cast<QMouseEvent *>(e)->position().toPoint();
        if (!host_->rect().contains(at)) {
            e->accept();
            Close();
            return true;
        }
    }
    return false;
}

void Controls::RegisterStandardClasses()
{
    static const bool done = [] {
        Classes::RegisterClass<TForm>();
        Classes::RegisterClass<TEdit>();
        Classes::RegisterClass<TMemo>();
        Classes::RegisterClass<TRichEdit>();
        Classes::RegisterClass<TComboBox>();
        Classes::RegisterClass<TListBox>();
        Classes::RegisterClass<TCheckListBox>();
        Classes::RegisterClass<TStringGrid>();
        Classes::RegisterClass<TCheckBox>();
        Classes::RegisterClass<TRadioButton>();
        Classes::RegisterClass<TButton>();
        Classes::RegisterClass<TLabel>();
        Classes::RegisterClass<TGroupBox>();
        Classes::RegisterClass<TScrollBar>();
        Classes::RegisterClass<TTimer>();
        Classes::RegisterClass<TPanel>();
        Classes::RegisterClass<TImage>();
        Classes::RegisterClass<TBitBtn>();
        Classes::RegisterClass<TSpeedButton>();
        Classes::RegisterClass<TMenuItem>();
        Classes::RegisterClass<TPopupMenu>();
        Classes::RegisterClass<TTabSheet>();
        Classes::RegisterClass<TPageControl>();
        Classes::RegisterClass<TTrackBar>();
        Classes::RegisterClass<TUpDown>();
        Classes::RegisterClass<TImageList>();
        Classes::RegisterClass<TAction>();
        Classes::RegisterClass<TActionList>();
        Classes::RegisterClass<TTreeView>();
        Classes::RegisterClass<TOpenDialog>();
        Classes::RegisterClass<TSaveDialog>();
        Classes::RegisterClass<TColorDialog>();
        Classes::RegisterClass<TFontDialog>();
        Classes::RegisterClass<TPrinterSetupDialog>();
        return true;
    }();
    (void)done;
}

bool TCustomForm::Maximized() const { return host_ && host_->isMaximized(); }

void TCustomForm::BeginSizeFromCorner()
{
    if (!host_)
        return;
    if (QWindow *w = host_->windowHandle())
        w->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
}
