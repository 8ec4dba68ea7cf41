#include "platform/widgets/Controls.h"
#include "platform/ObjectBeingRead.h"
#include "platform/TypInfo.h"
#include "platform/widgets/Cursors.h"
#include "platform/graphics/QtBridge.h"

#include "platform/graphics/FastBlit.h"
#include "platform/graphics/GraphicsImpl.h"
#include "platform/graphics/SizeLimits.h"
#include "platform/widgets/ActnList.h"
#include "platform/widgets/ControlsAccessible.h"
#include "platform/Forms.h"
#include "platform/QtApplication.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/LayoutScale.h"
#include "platform/widgets/PressRefusal.h"
#include "platform/widgets/Menus.h"
#include "platform/widgets/WidgetStyle.h"
#include "platform/widgets/WidgetsImpl.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/SysUtils.h"

#include <QApplication>
#include <QPointer>
#include <QCursor>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPainter>
#include <QStyleHints>
#include <QGuiApplication>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {
// Which control each host widget stands for. Kept here rather than as a property of the
// widget: Qt looks a dynamic property's name up among all the widget's class properties at
// each setting, and each control sets it as it is made and again as it goes.
std::unordered_map<const QWidget *, TControl *> &ControlsByHost()
{
    static auto *const controls = new std::unordered_map<const QWidget *, TControl *>;
    return *controls;
}
// The control SetParent moves from one parent straight to another, while it does.
const TControl *movingControl = nullptr;
} // namespace

// ============================================================ helpers

void TSizeConstraints::Assign(TPersistent *Source)
{
    if (auto *c = dynamic_cast<TSizeConstraints *>(Source)) {
        MinWidth = c->MinWidth;
        MinHeight = c->MinHeight;
        MaxWidth = c->MaxWidth;
        MaxHeight = c->MaxHeight;
        return;
    }
    TPersistent::Assign(Source);
}

void TSizeConstraints::Apply(int &Width, int &Height) const
{
    if (MaxWidth > 0 && Width > MaxWidth)
        Width = MaxWidth;
    if (MinWidth > 0 && Width < MinWidth)
        Width = MinWidth;
    if (MaxHeight > 0 && Height > MaxHeight)
        Height = MaxHeight;
    if (MinHeight > 0 && Height < MinHeight)
        Height = MinHeight;
}

namespace {
// Qt keeps no page setting: a page is remembered here.
bool &WheelScrollsPages()
{
    static bool pages = false;
    return pages;
}
} // namespace

int MouseWheelScrollLines() { return WheelScrollsPages() ? 0 : QApplication::wheelScrollLines(); }

void SetMouseWheelScrollLines(int Lines)
{
    WheelScrollsPages() = Lines <= 0;
    if (Lines > 0)
        QApplication::setWheelScrollLines(Lines);
}

char AcceleratorOf(const std::string &Caption)
{
    for (size_t i = 0; i + 1 < Caption.size(); ++i) {
        if (Caption[i] != '&')
            continue;
        if (Caption[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(std::toupper(static_cast<unsigned char>(Caption[i + 1])));
    }
    return 0;
}

std::string StripAccelerator(const std::string &Caption)
{
    std::string out;
    for (size_t i = 0; i < Caption.size(); ++i) {
        if (Caption[i] == '&') {
            if (i + 1 < Caption.size() && Caption[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += Caption[i];
    }
    return out;
}

bool IsAccel(char Key, const std::string &Caption)
{
    char a = AcceleratorOf(Caption);
    return a != 0 && a == static_cast<char>(std::toupper(static_cast<unsigned char>(Key)));
}

QColor WidgetsImpl::ToQColor(TColor c)
{
    TColor rgb = Graphics::ColorToRGB(c);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

QFont WidgetsImpl::ToQFont(const TFont &f)
{
    // Nearly every control is made with the same font and given its parent's, the same
    // again: the last one made is handed out again while asked for the same.
    struct TLast {
        std::string Name;
        int Height = 0;
        TFontStyles Style;
        QFont Font;
    };
    thread_local std::optional<TLast> last;
    if (last && last->Height == f.Height() && last->Style == f.Style() && last->Name == f.Name())
        return last->Font;
    const QString fam = QtBridge::FontFamilyFor(f.Name());
    QFont q(fam);
    int h = f.Height();
    q.setPixelSize(std::max(1, h < 0 ? -h : (h > 0 ? h * 4 / 5 : 11)));
    q.setBold(f.HasStyle(Graphics::fsBold));
    q.setItalic(f.HasStyle(Graphics::fsItalic));
    q.setUnderline(f.HasStyle(Graphics::fsUnderline));
    q.setStrikeOut(f.HasStyle(Graphics::fsStrikeOut));
    last = TLast{f.Name(), f.Height(), f.Style(), q};
    return q;
}

TShiftState WidgetsImpl::ShiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons b)
{
    TShiftState s;
    if (m & Qt::ShiftModifier)
        s.Include(Controls::ssShift);
    if (m & Qt::AltModifier)
        s.Include(Controls::ssAlt);
    if (m & Qt::ControlModifier)
        s.Include(Controls::ssCtrl);
    if (b & Qt::LeftButton)
        s.Include(Controls::ssLeft);
    if (b & Qt::RightButton)
        s.Include(Controls::ssRight);
    if (b & Qt::MiddleButton)
        s.Include(Controls::ssMiddle);
    return s;
}

std::uint16_t Controls::VirtualKeyOf(int k)
{
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return static_cast<std::uint16_t>('A' + (k - Qt::Key_A));
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return static_cast<std::uint16_t>('0' + (k - Qt::Key_0));
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12)
        return static_cast<std::uint16_t>(VK::F1 + (k - Qt::Key_F1));
    switch (k) {
    case Qt::Key_Backspace: return VK::BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK::TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK::RETURN;
    case Qt::Key_Shift: return VK::SHIFT;
    case Qt::Key_Control: return VK::CONTROL;
    case Qt::Key_Alt: return VK::MENU;
    case Qt::Key_Escape: return VK::ESCAPE;
    case Qt::Key_Space: return VK::SPACE;
    case Qt::Key_PageUp: return VK::PRIOR;
    case Qt::Key_PageDown: return VK::NEXT;
    case Qt::Key_End: return VK::END;
    case Qt::Key_Home: return VK::HOME;
    case Qt::Key_Left: return VK::LEFT;
    case Qt::Key_Up: return VK::UP;
    case Qt::Key_Right: return VK::RIGHT;
    case Qt::Key_Down: return VK::DOWN;
    case Qt::Key_Insert: return VK::INSERT;
    case Qt::Key_Delete: return VK::DELETE_;
    case Qt::Key_Plus: return VK::ADD;
    case Qt::Key_Minus: return VK::SUBTRACT;
    default: return 0;
    }
}

int Controls::QtCursorShape(TCursor c)
{
    switch (c) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait: return Qt::WaitCursor;
    case crDrag:
    case crMultiDrag: return Qt::DragCopyCursor;
    case crNoDrop:
    case crNo: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
    }
}

namespace {
struct TCursorIdent {
    TCursor Cursor;
    const char *Ident;
};
constexpr TCursorIdent CursorIdents[] = {
    {crDefault, "crDefault"},     {crNone, "crNone"},         {crArrow, "crArrow"},
    {crCross, "crCross"},         {crIBeam, "crIBeam"},       {crSizeNESW, "crSizeNESW"},
    {crSizeNS, "crSizeNS"},       {crSizeNWSE, "crSizeNWSE"}, {crSizeWE, "crSizeWE"},
    {crUpArrow, "crUpArrow"},     {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
    {crNoDrop, "crNoDrop"},       {crHSplit, "crHSplit"},     {crVSplit, "crVSplit"},
    {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"},   {crNo, "crNo"},
    {crAppStart, "crAppStart"},   {crHelp, "crHelp"},         {crHandPoint, "crHandPoint"},
    {crSizeAll, "crSizeAll"},
};
} // namespace

bool Controls::CursorToIdent(TCursor Cursor, std::string &Ident)
{
    for (const auto &c : CursorIdents)
        if (c.Cursor == Cursor) {
            Ident = c.Ident;
            return true;
        }
    return false;
}

bool Controls::IdentToCursor(const std::string &Ident, TCursor &Cursor)
{
    for (const auto &c : CursorIdents)
        if (Classes::SameText(Ident, c.Ident)) {
            Cursor = c.Cursor;
            return true;
        }
    return false;
}

void Controls::GetCursorValues(const std::function<void(const std::string &Ident)> &Proc)
{
    for (const auto &c : CursorIdents)
        Proc(c.Ident);
}

bool Controls::CursorPicture(TCursor Cursor, TBitmap &Picture)
{
    if (TPoint hot; Cursors::Picture(Cursor, Picture, hot))
        return true;
    const QPixmap pixmap = QCursor(static_cast<Qt::CursorShape>(QtCursorShape(Cursor))).pixmap();
    if (pixmap.isNull())
        return false;
    Picture.SetSize(Forms::GetSystemMetrics(Forms::TSystemMetric::SM_CXCURSOR),
                    Forms::GetSystemMetrics(Forms::TSystemMetric::SM_CYCURSOR));
    Picture.SetPixelFormat(Graphics::pf32bit);
    QImage &image = Picture.ImageData().image;
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.drawPixmap(0, 0, pixmap);
    return true;
}

bool Controls::PressRefusedByFocus() { return TQtApplication::PressRefusedByFocus(); }

TWinControl *Controls::FocusedControl()
{
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto *wc = dynamic_cast<TWinControl *>(TControl::FromHost(w)))
            return wc;
    return nullptr;
}

// ============================================================ hosts

TPaintHost::TPaintHost(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void TPaintHost::paintEvent(QPaintEvent *e)
{
    if (!Control)
        return;
    // The control paints as far as the event exposes: its buffer is no larger. The painter
    // is clipped to the event's region already; a clip of its own on top would only hide
    // from the copies and fills below that nothing else clips it.
    QPainter p(this);
    WidgetsImpl::PaintHost(Control, p, e->rect());
}

void TPaintHost::mousePressEvent(QMouseEvent *e) { e->accept(); }
void TPaintHost::mouseReleaseEvent(QMouseEvent *e) { e->accept(); }
void TPaintHost::mouseDoubleClickEvent(QMouseEvent *e) { e->accept(); }
void TPaintHost::mouseMoveEvent(QMouseEvent *e) { e->accept(); }

struct TControl::FilterHolder {
    std::unique_ptr<TControlHostFilter> filter;
};

namespace {
// The widget whose press was refused the focus: its release is no click either.
QPointer<QWidget> refusedPressWidget;
} // namespace

bool TControlHostFilter::eventFilter(QObject *watched, QEvent *event)
{
    TControl *c = control_;
    if (!c || watched != c->host_)
        return false;
    auto *w = static_cast<QWidget *>(watched);
    // A disabled control, or one inside a disabled parent, takes no input: its handlers
    // must not run behind the state it shows.
    if (!w->isEnabled()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            return true;
        default:
            break;
        }
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        WidgetsImpl::NoteMouse(static_cast<QMouseEvent *>(event)->globalPosition().toPoint(),
                               event->type() == QEvent::MouseButtonPress ? w : nullptr);
        break;
    default:
        break;
    }
    // A press that the control being left refused the focus to (it told the user about a value
    // it cannot take) clicks nothing: the user is brought back to that value, and what the press
    // would have done (a button's command) does not tell the same refusal again. A Cancel button
    // (a window's Close) still clicks: it takes nothing typed and asks itself whether the pending
    // value is to be given up, so the window can always be closed.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (TQtApplication::PressRefusedByFocus()
            && !(TypInfo::IsPublishedProp(c, "Cancel") && TypInfo::GetOrdProp(c, "Cancel") != 0)) {
            refusedPressWidget = w;
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (refusedPressWidget == w) {
            refusedPressWidget = nullptr;
            return true;
        }
        break;
    default:
        break;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *e = static_cast<QMouseEvent *>(event);
        // While a popup window shows, Qt brings it every press, also those outside it: they
        // are the window's to handle (they close it), not a click on it.
        if (w->windowType() == Qt::Popup && !w->rect().contains(e->position().toPoint()))
            return c->HostEvent(event);
        TMouseButton b = e->button() == Qt::RightButton ? Controls::mbRight : e->button() == Qt::MiddleButton ? Controls::mbMiddle : Controls::mbLeft;
        TShiftState s = WidgetsImpl::ShiftOf(e->modifiers(), e->buttons());
        QPoint p = e->position().toPoint();
        bool dbl;
        if (event->type() == QEvent::MouseButtonDblClick) {
            // Qt sends the double click after the second press; that press was
            // already taken as the double click.
            if (pressWasDouble_) {
                pressWasDouble_ = false;
                return false;
            }
            dbl = true;
        } else {
            // The second press of a double click is the double click: DblClick, then
            // MouseDown with ssDouble, then MouseUp, and no second Click.
            int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
            int dist = QGuiApplication::styleHints()->startDragDistance();
            dbl = havePress_ && e->button() == lastButton_ && e->timestamp() >= lastPressTime_ &&
                  e->timestamp() - lastPressTime_ < static_cast<quint64>(interval) &&
                  (e->globalPosition().toPoint() - lastPressPos_).manhattanLength() <= dist;
            pressWasDouble_ = dbl;
            havePress_ = !dbl;
            lastButton_ = e->button();
            lastPressTime_ = e->timestamp();
            lastPressPos_ = e->globalPosition().toPoint();
        }
        // A press on a docked client's grabber is the dock manager's.
        if (auto *site = dynamic_cast<TWinControl *>(c);
            site && site->dockManager_ && site->dockManager_->MouseDown(b, dbl, TPoint(p.x(), p.y())))
            return true;
        if (dbl) {
            c->clicked_ = false;
            c->DblClick();
            s.Include(Controls::ssDouble);
        } else if (b == Controls::mbLeft)
            c->clicked_ = true;
        c->MouseDown(b, s, p.x(), p.y());
        if (b == Controls::mbLeft && !dbl)
            WidgetsImpl::PressedForDrag(c);
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        TMouseButton b = e->button() == Qt::RightButton ? Controls::mbRight : e->button() == Qt::MiddleButton ? Controls::mbMiddle : Controls::mbLeft;
        TShiftState s = WidgetsImpl::ShiftOf(e->modifiers(), e->buttons());
        QPoint p = e->position().toPoint();
        if (auto *site = dynamic_cast<TWinControl *>(c);
            site && site->dockManager_ && site->dockManager_->MouseUp(b, TPoint(p.x(), p.y())))
            return true;
        if (b == Controls::mbLeft && c->clicked_) {
            c->clicked_ = false;
            TRect r = c->GetClientRect();
            bool inside = p.x() >= 0 && p.y() >= 0 && p.x() < c->width_ && p.y() < c->height_;
            (void)r;
            if (inside && !c->NativeClicks() && c->controlStyle_.Contains(Controls::csClickEvents))
                c->Click();
        }
        c->MouseUp(b, s, p.x(), p.y());
        if (b == Controls::mbRight && c->popupMenu_)
            c->popupMenu_->Popup(c->ClientToScreen(Point(p.x(), p.y())).X, c->ClientToScreen(Point(p.x(), p.y())).Y);
        return false;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        QPoint p = e->position().toPoint();
        c->MouseMove(WidgetsImpl::ShiftOf(e->modifiers(), e->buttons()), p.x(), p.y());
        return false;
    }
    case QEvent::Enter: {
        c->CMMouseEnter();
        // The window's status line shows the hint of what the mouse is over, or of the
        // nearest parent that has one.
        const TControl *withHint = c;
        while (withHint && withHint->Hint().empty())
            withHint = withHint->Parent();
        OfferHint(c, withHint ? withHint->Hint() : std::string());
        return false;
    }
    case QEvent::Leave:
        c->CMMouseLeave();
        return false;
    case QEvent::Show:
    case QEvent::Hide: {
        const bool taken = c->HostEvent(event);
        // The window system's own show and hide (minimise, restore) leave Showing as it was.
        if (!event->spontaneous())
            c->CMShowingChanged();
        return taken;
    }
    case QEvent::Wheel: {
        auto *e = static_cast<QWheelEvent *>(event);
        QPoint gp = e->globalPosition().toPoint();
        if (c->DoMouseWheel(WidgetsImpl::ShiftOf(e->modifiers(), e->buttons()), e->angleDelta().y(),
                            Point(gp.x(), gp.y())))
            return true;
        // Left alone by the handlers: the control's own use of it (a window that scrolls its
        // client area scrolls it).
        return c->HostEvent(event);
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        bool done = event->type() == QEvent::KeyPress ? Key(w, static_cast<QKeyEvent *>(event))
                                                       : KeyRelease(w, static_cast<QKeyEvent *>(event));
        // A key taken here goes no further up the parents.
        if (done)
            event->accept();
        return done;
    }
    case QEvent::InputMethod: {
        // Text committed by an input method is typed text too: each character goes
        // through the key handlers as a key's would.
        auto *e = static_cast<QInputMethodEvent *>(event);
        if (Dispatching || e->commitString().isEmpty())
            return false;
        const QString typed = TypedChars(e->commitString());
        if (typed != e->commitString())
            e->setCommitString(typed, e->replacementStart(), e->replacementLength());
        return false;
    }
    case QEvent::FocusIn:
        // Focus cues are always drawn (the styles draw them only after a key moved the
        // focus), so the user sees where Enter and Space will go from the start.
        if (QWidget *window = w->window(); !window->testAttribute(Qt::WA_KeyboardFocusChange)) {
            window->setAttribute(Qt::WA_KeyboardFocusChange);
            window->update();
        }
        if (auto *wc = dynamic_cast<TWinControl *>(c)) {
            auto *top = dynamic_cast<TWinControl *>(wc->TopLevel());
            if (top && top != wc && top->activeControl_ != wc)
                top->SetActiveControl(wc);
        }
        return c->HostEvent(event);
    case QEvent::Resize:
        if (!c->parent_ && w->isWindow() && (w->width() != c->width_ || w->height() != c->height_)) {
            c->width_ = w->width();
            c->height_ = w->height();
            c->ForgetRoom();
            c->Resize();
        }
        return false;
    case QEvent::Move:
        // A window's place is that of its frame, as it is moved there. Only the window
        // system's own reports change it (the user dragging the window, a window manager
        // placing it): a move of ours set the place before it was asked for, and Qt's report
        // of it gives the client area's place, which the next move took for the frame's (the
        // window crept down by its title bar each time it showed).
        if (!c->parent_ && w->isWindow() && event->spontaneous()) {
            c->left_ = w->x();
            c->top_ = w->y();
            c->ForgetRoom();
        }
        return false;
    default:
        return c->HostEvent(event);
    }
}

bool TControlHostFilter::Key(QWidget *w, QKeyEvent *e)
{
    if (Dispatching)
        return false;
    auto *wc = dynamic_cast<TWinControl *>(control_);
    if (!wc)
        return false;
    auto *top = dynamic_cast<TWinControl *>(wc->TopLevel());
    auto *form = dynamic_cast<TCustomForm *>(top);
    std::uint16_t key = Controls::VirtualKeyOf(e->key());
    TShiftState shift = WidgetsImpl::ShiftOf(e->modifiers());
    if (e->key() == Qt::Key_Backtab)
        shift.Include(Controls::ssShift);

    if (key != 0) {
        if (form && form->KeyPreview() && form != wc) {
            form->KeyDown(key, shift);
            if (key == 0)
                return true;
        }
        wc->KeyDown(key, shift);
        if (key == 0)
            return true;
        if (top && !wc->WantsKey(key, shift) && top->CMDialogKey(key, shift))
            return true;
    }

    // Characters: accelerators first, then the KeyPress chain.
    const QString text = e->text();
    // The Delete key comes with the DEL character on X11: it is a key (handled above), not a
    // character typed, and a handler that refuses characters must not swallow it.
    if (text == QString(QChar(0x7f)))
        return Deliver(w, e);
    char ch = 0;
    if (text.size() == 1 && text.at(0).unicode() < 0x80)
        ch = static_cast<char>(text.at(0).unicode());
    bool alt = shift.Contains(Controls::ssAlt);
    if (alt && key >= '0' && key <= 'Z')
        ch = static_cast<char>(key);
    // Ctrl with a letter is the letter's control character (Ctrl+A is 1, Ctrl+V 22),
    // whatever text the key event carries.
    else if (shift.Contains(Controls::ssCtrl) && key >= 'A' && key <= 'Z')
        ch = static_cast<char>(key - 'A' + 1);
    if (ch == 0 && text.isEmpty())
        return Deliver(w, e);
    if (ch != 0 && top && (alt || (!wc->WantsChars() && std::isalnum(static_cast<unsigned char>(ch)))) &&
        top->CMDialogChar(ch))
        return true;
    if (alt && !shift.Contains(Controls::ssCtrl) && !text.isEmpty()) {
        // Alt with a letter no caption underlines types nothing: the widget gets the key
        // (its own shortcuts), not the character (an edit would take "q" for Alt+Q).
        // Ctrl+Alt stays a typing chord (AltGr on some keyboards).
        QKeyEvent bare(e->type(), e->key(), e->modifiers(), QString(), e->isAutoRepeat());
        return Deliver(w, &bare);
    }
    if (alt)
        return Deliver(w, e);
    // The characters the widget would insert: the one worked out above, or every
    // character of the event's text, whatever its code.
    const QString chars = ch != 0 ? QString(QChar(static_cast<unsigned char>(ch))) : text;
    const QString typed = TypedChars(chars);
    if (typed.isEmpty())
        return true;
    if (typed != chars) {
        // A handler changed a character: the widget gets the new ones instead.
        QKeyEvent changed(QEvent::KeyPress, e->key(), e->modifiers(), typed);
        return Deliver(w, &changed);
    }
    return Deliver(w, e);
}

char TControlHostFilter::AnsiKeyOf(char32_t c)
{
    // The key handlers see the character's byte in the program's code page; one that
    // has none is seen as the code page's stand-in, so the handlers still judge it as a
    // typed character (a number field refuses it, a text field goes into edit state).
    const int b = CodePage::AnsiByteOf(c);
    return b < 0 ? '?' : static_cast<char>(b);
}

namespace {
// The character whose key handlers run now and the byte they were handed for it.
struct TTypingChar {
    bool active = false;
    char32_t typed = 0;
    char key = 0;
};
TTypingChar CurrentTypingChar;
} // namespace

std::string Controls::TypedText(char Key)
{
    std::string out;
    if (CurrentTypingChar.active && Key == CurrentTypingChar.key)
        CodePage::AppendUtf8(out, CurrentTypingChar.typed);
    else
        out = CodePage::AnsiCharToUtf8(Key);
    return out;
}

QString TControlHostFilter::TypedChars(const QString &text)
{
    auto *wc = dynamic_cast<TWinControl *>(control_);
    if (!wc)
        return text;
    auto *form = dynamic_cast<TCustomForm *>(wc->TopLevel());
    // Every character goes through the key handlers, whatever its code: a handler
    // clears it (it is dropped), changes it (the new one is typed) or lets it pass.
    QString out;
    for (char32_t c : text.toUcs4()) {
        const char orig = AnsiKeyOf(c);
        char k = orig;
        const TTypingChar outer = CurrentTypingChar;
        TOnExit restore([outer] { CurrentTypingChar = outer; });
        CurrentTypingChar = {true, c, orig};
        if (form && form->KeyPreview() && form != wc)
            form->KeyPress(k);
        if (k != 0)
            wc->KeyPress(k);
        if (k == 0)
            continue;
        const char32_t typed = k == orig ? c : CodePage::CharOfAnsiByte(static_cast<unsigned char>(k));
        out += QString::fromUcs4(&typed, 1);
    }
    return out;
}

bool TControlHostFilter::Deliver(QWidget *w, QKeyEvent *e)
{
    // The focused control alone gets its keys: what its widget leaves unhandled does
    // not travel on to the parents as Qt would have it.
    Dispatching = true;
    static_cast<QObject *>(w)->event(e);
    Dispatching = false;
    return true;
}

bool TControlHostFilter::KeyRelease(QWidget *w, QKeyEvent *e)
{
    auto *wc = dynamic_cast<TWinControl *>(control_);
    if (!wc || Dispatching)
        return false;
    std::uint16_t key = Controls::VirtualKeyOf(e->key());
    if (key == 0)
        return Deliver(w, e);
    TShiftState shift = WidgetsImpl::ShiftOf(e->modifiers());
    auto *form = dynamic_cast<TCustomForm *>(wc->TopLevel());
    if (form && form->KeyPreview() && form != wc) {
        form->KeyUp(key, shift);
        if (key == 0)
            return true;
    }
    wc->KeyUp(key, shift);
    return key == 0 || Deliver(w, e);
}

// ============================================================ TControl

TControl::TControl(TComponent *AOwner) : TControl(AOwner, nullptr) {}

TControl::TControl(TComponent *AOwner, QWidget *AHost) : TComponent(AOwner), font_(std::make_unique<TFont>())
{
    WidgetStyle::Ensure();
    controlStyle_ = {Controls::csCaptureMouse, Controls::csClickEvents, Controls::csSetCaption, Controls::csDoubleClicks};
    if (!AHost) {
        auto *ph = new TPaintHost;
        ph->Control = this;
        AHost = ph;
    } else if (auto *ph = dynamic_cast<TPaintHost *>(AHost))
        ph->Control = this;
    host_ = AHost;
    Init();
    RecordDefaults();
}

void TControl::Init()
{
    ControlsAccessible::Install();
    ControlsByHost()[host_] = this;
    host_->setMouseTracking(true);
    filter_ = std::make_unique<FilterHolder>();
    filter_->filter = std::make_unique<TControlHostFilter>(this);
    host_->installEventFilter(filter_->filter.get());
    font_->OnChange = [this](TObject *) { FontChanged(); };
    ApplyFontToHost();
}

TControl::~TControl()
{
    WidgetsImpl::ControlGoneFromDrag(this);
    if (hostDockSite_) {
        std::erase(hostDockSite_->dockClients_, this);
        if (hostDockSite_->dockManager_)
            hostDockSite_->dockManager_->RemoveControl(this);
    }
    if (host_)
        host_->removeEventFilter(filter_->filter.get());
    if (auto *ph = dynamic_cast<TPaintHost *>(host_))
        ph->Control = nullptr;
    if (popupMenu_)
        popupMenu_->RemoveFreeNotification(this);
    if (parent_)
        parent_->RemoveControl(this);
    // The floating window goes with the control it held.
    delete floatHost_;
    if (host_) {
        ControlsByHost().erase(host_);
        delete host_;
        host_ = nullptr;
    }
}

TControl *TControl::FromHost(const QWidget *W)
{
    if (!W)
        return nullptr;
    const auto &controls = ControlsByHost();
    const auto found = controls.find(W);
    return found == controls.end() ? nullptr : found->second;
}

void TControl::SetParent(TWinControl *AParent)
{
    if (parent_ == AParent)
        return;
    for (TControl *p = AParent; p; p = p->parent_)
        if (p == this)
            throw EComponentError("Control '" + Name() + "' cannot have itself as parent");
    if (parent_ && AParent) {
        // Moved from one parent to another, the widget goes straight to its new parent:
        // taken out of the window on the way, it went through the window's whole focus
        // chain to leave it and through its own to come back (the tree mode of the chart
        // editor moves whole pages at each node).
        const TControl *const outer = std::exchange(movingControl, this);
        TOnExit moved([this, outer] {
            movingControl = outer;
            // Should the new parent not take it, it leaves the old one's widget as any other.
            if (!parent_ && host_ && host_->parentWidget())
                host_->setParent(nullptr);
        });
        parent_->RemoveControl(this);
        AParent->InsertControl(this);
        return;
    }
    if (parent_)
        parent_->RemoveControl(this);
    if (AParent)
        AParent->InsertControl(this);
}

TControl *TControl::TopLevel() const
{
    const TControl *c = this;
    while (c->parent_)
        c = c->parent_;
    return const_cast<TControl *>(c);
}

TCustomForm *TControl::ParentForm() const { return dynamic_cast<TCustomForm *>(TopLevel()); }

TComponent *TControl::GetParentComponent() const { return parent_; }

void TControl::SetParentComponent(TComponent *Value)
{
    // Only a windowed control holds controls. One read inside a label sits where the
    // label sits, which is also where it is written back, so a second save matches the first.
    for (auto *c = dynamic_cast<TControl *>(Value); c; c = c->Parent())
        if (auto *wc = dynamic_cast<TWinControl *>(c)) {
            SetParent(wc);
            return;
        }
}

int TControl::ParentClientW() const
{
    if (!parent_)
        return 0;
    TRect r = parent_->GetClientRect();
    parent_->AdjustClientRect(r);
    return r.Width();
}

int TControl::ParentClientH() const
{
    if (!parent_)
        return 0;
    TRect r = parent_->GetClientRect();
    parent_->AdjustClientRect(r);
    return r.Height();
}

void TControl::RememberAnchors()
{
    const TRect rect = BoundsRect();
    // The parent's client area measured once for both directions: this runs at every
    // placing of a control, also where nothing moved.
    TRect room;
    if (parent_) {
        room = parent_->GetClientRect();
        parent_->AdjustClientRect(room);
    }
    const TSize parentRoom(room.Width(), room.Height());
    const bool known = parent_ != nullptr;
    if (rect == anchorRect_ && parentRoom == anchorParent_ && known == anchorsKnown_)
        return;
    anchorRect_ = rect;
    anchorParent_ = parentRoom;
    anchorsKnown_ = known;
    ForgetRoom();
}

bool TControl::CanResize(int &NewWidth, int &NewHeight)
{
    bool ok = true;
    if (OnCanResize)
        OnCanResize(this, NewWidth, NewHeight, ok);
    return ok;
}

bool TControl::CanAutoSize(int &, int &) { return false; }

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // Places and sizes beyond any screen are cut, so that a position and its size always
    // add up to an integer. The program never stores one beyond them: read from a stored
    // form, it is refused by name instead of moving or sizing the control without a word.
    constexpr int Far = 1 << 24;
    if (Classes::ObjectBeingRead() == this) {
        const auto check = [](const char *Setting, int Value, int Least) {
            if (Value < Least || Value > Far)
                throw SysUtils::ERangeError(std::string(Setting) + " must be between " + std::to_string(Least) +
                                            " and " + std::to_string(Far) + " (" + std::to_string(Value) + " given)");
        };
        check("Left", ALeft, -Far);
        check("Top", ATop, -Far);
        check("Width", AWidth, 0);
        check("Height", AHeight, 0);
    }
    ALeft = std::clamp(ALeft, -Far, Far);
    ATop = std::clamp(ATop, -Far, Far);
    AWidth = std::clamp(AWidth, 0, Far);
    AHeight = std::clamp(AHeight, 0, Far);
    constraints_.Apply(AWidth, AHeight);
    // A stored least size beyond any screen asks for no more than the bound either.
    AWidth = std::min(AWidth, Far);
    AHeight = std::min(AHeight, Far);
    if ((AWidth != width_ || AHeight != height_) && !CanResize(AWidth, AHeight)) {
        AWidth = width_;
        AHeight = height_;
    }
    bool moved = ALeft != left_ || ATop != top_;
    bool sized = AWidth != width_ || AHeight != height_;
    if (!moved && !sized) {
        if (!aligningSelf_)
            RememberAnchors();
        return;
    }
    left_ = ALeft;
    top_ = ATop;
    width_ = AWidth;
    height_ = AHeight;
    ForgetRoom();
    ApplyBounds();
    if (!aligningSelf_)
        RememberAnchors();
    if (sized)
        Resize();
    if (parent_ && !aligningSelf_)
        parent_->AlignControl(this);
}

void TControl::AlignBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    bool was = aligningSelf_;
    aligningSelf_ = true;
    SetBounds(ALeft, ATop, AWidth, AHeight);
    aligningSelf_ = was;
}

void TControl::ApplyBounds()
{
    if (!host_)
        return;
    const QSize size = WidgetsImpl::HostSize(width_, height_);
    if (!parent_ && host_->isWindow()) {
        host_->move(left_, top_);
        host_->resize(size);
    } else {
        const TPoint scrolled = parent_ ? parent_->ChildScrollOffset() : TPoint();
        host_->setGeometry(QRect(QPoint(left_ - scrolled.X, top_ - scrolled.Y), size));
    }
}

void TWinControl::ApplyChildBounds()
{
    for (TControl *c : controls_)
        c->ApplyBounds();
}

void TControl::SetClientWidth(int v) { SetWidth(width_ - ClientRect().Width() + v); }
void TControl::SetClientHeight(int v) { SetHeight(height_ - ClientRect().Height() + v); }

TPoint TControl::ClientOrigin() const
{
    QPoint p = host_->mapToGlobal(QPoint(0, 0));
    TRect r = GetClientRect();
    return Point(p.x() + r.Left, p.y() + r.Top);
}

TPoint TControl::ClientToScreen(TPoint P) const
{
    TPoint o = ClientOrigin();
    return Point(P.X + o.X, P.Y + o.Y);
}

TPoint TControl::ScreenToClient(TPoint P) const
{
    TPoint o = ClientOrigin();
    return Point(P.X - o.X, P.Y - o.Y);
}

void TControl::SetAlign(TAlign Value)
{
    if (align_ == Value)
        return;
    TAlign old = align_;
    align_ = Value;
    ForgetRoom();
    // Aligned controls carry the anchors of their side.
    switch (Value) {
    case Controls::alTop: anchors_ = {Controls::akLeft, Controls::akTop, Controls::akRight}; break;
    case Controls::alBottom: anchors_ = {Controls::akLeft, Controls::akRight, Controls::akBottom}; break;
    case Controls::alLeft: anchors_ = {Controls::akLeft, Controls::akTop, Controls::akBottom}; break;
    case Controls::alRight: anchors_ = {Controls::akTop, Controls::akRight, Controls::akBottom}; break;
    case Controls::alClient: anchors_ = {Controls::akLeft, Controls::akTop, Controls::akRight, Controls::akBottom}; break;
    default:
        if (old != Controls::alNone && old != Controls::alCustom)
            anchors_ = {Controls::akLeft, Controls::akTop};
        break;
    }
    RememberAnchors();
    if (parent_)
        parent_->AlignControl(this);
}

void TControl::SetAnchors(TAnchors Value)
{
    if (anchors_ == Value)
        return;
    anchors_ = Value;
    ForgetRoom();
    RememberAnchors();
}

void TControl::SetConstraints(const TSizeConstraints &C)
{
    if (&C != &constraints_) {
        constraints_.MinWidth = C.MinWidth;
        constraints_.MinHeight = C.MinHeight;
        constraints_.MaxWidth = C.MaxWidth;
        constraints_.MaxHeight = C.MaxHeight;
    }
    SetBounds(left_, top_, width_, height_);
}

std::optional<bool> TControl::PropStored(std::string_view name) const
{
    using Classes::SameText;
    if (SameText(name, "Left") || SameText(name, "Top") || SameText(name, "Width") || SameText(name, "Height"))
        return true;
    if (SameText(name, "Caption") && PublishesText())
        return false;
    if (SameText(name, "Text") && !PublishesText())
        return false;
    if (SameText(name, "Font") && parentFont_)
        return false;
    if (SameText(name, "Color") && parentColor_)
        return false;
    if (SameText(name, "ShowHint") && parentShowHint_)
        return false;
    return TComponent::PropStored(name);
}

void TControl::SetAutoSize(bool Value)
{
    if (autoSize_ == Value)
        return;
    autoSize_ = Value;
    if (Value)
        AdjustSize();
}

void TControl::AdjustSize()
{
    if (!autoSize_ || IsLoading())
        return;
    int w = width_, h = height_;
    if (CanAutoSize(w, h))
        SetBounds(left_, top_, w, h);
}

void TControl::Loaded()
{
    TComponent::Loaded();
    if (autoSize_)
        AdjustSize();
    if (parent_)
        parent_->AlignControl(this);
}

bool TControl::Showing() const
{
    if (!visible_)
        return false;
    if (parent_)
        return parent_->Showing();
    return host_ && host_->isVisible();
}

namespace {
// The drag and dock events are bound by name in form descriptions like the plain ones.
const bool dragAndDockEventsBindable = [] {
    TypInfo::RegisterEventType<TDragOverEvent>(QMetaType::fromType<TDragOverEvent>().name());
    TypInfo::RegisterEventType<TDragDropEvent>(QMetaType::fromType<TDragDropEvent>().name());
    TypInfo::RegisterEventType<TEndDragEvent>(QMetaType::fromType<TEndDragEvent>().name());
    TypInfo::RegisterEventType<TStartDockEvent>(QMetaType::fromType<TStartDockEvent>().name());
    TypInfo::RegisterEventType<TDockOverEvent>(QMetaType::fromType<TDockOverEvent>().name());
    TypInfo::RegisterEventType<TDockDropEvent>(QMetaType::fromType<TDockDropEvent>().name());
    TypInfo::RegisterEventType<TUnDockEvent>(QMetaType::fromType<TUnDockEvent>().name());
    TypInfo::RegisterEventType<TGetSiteInfoEvent>(QMetaType::fromType<TGetSiteInfoEvent>().name());
    return true;
}();
} // namespace

void TControl::Show()
{
    // A window shows itself only; one embedded in a page does not switch the page.
    if (parent_ && !ShowsAsWindow())
        parent_->ShowControl(this);
    SetVisible(true);
}

void TWinControl::ShowControl(TControl *)
{
    if (Parent())
        Parent()->ShowControl(this);
}

void TControl::SetVisible(bool Value)
{
    if (visible_ == Value)
        return;
    visible_ = Value;
    ForgetRoom();
    CMVisibleChanged();
    if (parent_)
        parent_->AlignControl(this);
    if (hostDockSite_)
        hostDockSite_->DockNotification(this, Controls::dnVisibleChanged);
    // A floating control's window comes and goes with it.
    if (floatHost_ && parent_ == floatHost_)
        floatHost_->SetVisible(Value);
}

void TControl::CMVisibleChanged()
{
    if (parent_ || ShowsAsWindow())
        host_->setVisible(visible_);
}

void TControl::SetEnabled(bool Value)
{
    if (enabled_ == Value)
        return;
    enabled_ = Value;
    CMEnabledChanged();
}

void TControl::CMEnabledChanged()
{
    host_->setEnabled(enabled_);
    Invalidate();
}

void TControl::SetColor(TColor Value)
{
    if (color_ == Value)
        return;
    color_ = Value;
    parentColor_ = false;
    CMColorChanged();
}

void TControl::CMColorChanged()
{
    ApplyColorToHost();
    Invalidate();
}

void TControl::SetParentColor(bool Value)
{
    if (parentColor_ == Value)
        return;
    parentColor_ = Value;
    if (Value && parent_)
        CMParentColorChanged();
}

void TControl::CMParentColorChanged()
{
    if (!parentColor_ || !parent_)
        return;
    if (color_ != parent_->color_) {
        color_ = parent_->color_;
        CMColorChanged();
    }
}

void TControl::SetParentFont(bool Value)
{
    if (parentFont_ == Value)
        return;
    parentFont_ = Value;
    if (Value && parent_)
        CMParentFontChanged();
}

void TControl::FontChanged()
{
    if (!settingParentFont_)
        parentFont_ = false;
    CMFontChanged();
}

void TControl::CMFontChanged()
{
    ApplyFontToHost();
    if (autoSize_)
        AdjustSize();
    Invalidate();
}

void TControl::CMParentFontChanged()
{
    if (!parentFont_ || !parent_)
        return;
    settingParentFont_ = true;
    font_->Assign(*parent_->font_);
    settingParentFont_ = false;
}

void TControl::SetText(const std::string &Value)
{
    if (GetText() == Value)
        return;
    SetTextBuf(Value);
    // A caption may take room of its own (a group's).
    ForgetRoom();
    CMTextChanged();
    if (hostDockSite_) {
        hostDockSite_->DockNotification(this, Controls::dnCaptionChanged);
        if (hostDockSite_->dockManager_)
            hostDockSite_->Invalidate(); // the grabber shows the caption
    }
    if (floatHost_ && parent_ == floatHost_)
        floatHost_->SetCaption(Value.substr(0, Value.find_first_of("\r\n")));
}

void TControl::CMTextChanged()
{
    if (autoSize_)
        AdjustSize();
    Invalidate();
}

void TControl::SetHint(const std::string &Value)
{
    if (hint_ == Value)
        return;
    hint_ = Value;
    ApplyToolTip();
    CMHintChanged();
}

bool TControl::ShowHint() const
{
    if (parentShowHint_ && parent_)
        return parent_->ShowHint();
    return showHint_;
}

void TControl::SetShowHint(bool Value)
{
    parentShowHint_ = false;
    if (showHint_ == Value) {
        ApplyToolTip();
        return;
    }
    showHint_ = Value;
    CMShowHintChanged();
}

void TControl::SetParentShowHint(bool Value)
{
    if (parentShowHint_ == Value)
        return;
    parentShowHint_ = Value;
    CMShowHintChanged();
}

void TControl::CMShowHintChanged() { ApplyToolTip(); }

void TControl::ApplyToolTip()
{
    // The short part of a hint stands before "|".
    std::string shortHint = hint_.substr(0, hint_.find('|'));
    const QString tip = ShowHint() ? QStr(shortHint) : QString();
    // Set again unchanged at each placing of the control and of each parent above it.
    if (host_->toolTip() != tip)
        host_->setToolTip(tip);
}

void TControl::SetCursor(TCursor Value)
{
    if (cursor_ == Value)
        return;
    cursor_ = Value;
    ApplyCursor();
}

void TControl::ApplyCursor()
{
    shownCursor_ = cursor_;
    if (cursor_ == crDefault)
        host_->unsetCursor();
    else if (!Cursors::ApplyTo(*host_, cursor_))
        host_->setCursor(QCursor(static_cast<Qt::CursorShape>(Controls::QtCursorShape(cursor_))));
}

void TControl::ShowCursorOver(TCursor Value)
{
    if (Value == shownCursor_)
        return;
    const TCursor own = cursor_;
    cursor_ = Value;
    ApplyCursor();
    cursor_ = own;
}

void TControl::SetPopupMenu(TPopupMenu *Value)
{
    if (popupMenu_ == Value)
        return;
    if (popupMenu_)
        popupMenu_->RemoveFreeNotification(this);
    popupMenu_ = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TControl::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == popupMenu_)
        popupMenu_ = nullptr;
}

void TControl::Invalidate()
{
    // What changes the look of a control may change the room it takes (a frame, a
    // caption's font, its tabs).
    ForgetRoom();
    if (host_)
        host_->update();
}

void TControl::Update()
{
    if (host_ && host_->isVisible())
        host_->repaint();
}

void TControl::Repaint()
{
    ForgetRoom();
    if (host_)
        host_->repaint();
}

// The part of a face that painting can show: from the widget's origin to the far edge of
// what its parents leave of it, cut to the shared size bound. A control of any size (a
// size read from a file) paints into no more than that.
QSize WidgetsImpl::PaintExtent(const QWidget *w, int Width, int Height)
{
    QRect shown(0, 0, std::max(0, Width), std::max(0, Height));
    QPoint offset(0, 0);
    for (const QWidget *child = w; child && !child->isWindow() && child->parentWidget();
         child = child->parentWidget()) {
        offset += child->pos();
        shown &= QRect(-offset, child->parentWidget()->size());
    }
    if (shown.isEmpty())
        return QSize();
    const SizeLimits::TExtent e = SizeLimits::Clamped(std::int64_t(shown.right()) + 1, std::int64_t(shown.bottom()) + 1);
    return QSize(e.Width, e.Height);
}

QSize WidgetsImpl::ExposedExtent(const QWidget *w, int Width, int Height, const QRect &Exposed)
{
    if (Exposed.isEmpty())
        return QSize();
    return PaintExtent(w, Width, Height).boundedTo(QSize(Exposed.right() + 1, Exposed.bottom() + 1));
}

QRect WidgetsImpl::StyleFace(const QWidget *w, const QRect &Exposed)
{
    // Far more than any edge, bevel or rounded corner a style draws.
    constexpr int Margin = 512;
    return w->rect() & Exposed.adjusted(-Margin, -Margin, Margin, Margin);
}

QSize WidgetsImpl::HostSize(int Width, int Height)
{
    const SizeLimits::TExtent e = SizeLimits::Clamped(Width, Height);
    return QSize(e.Width, e.Height);
}

void TControl::PaintParentBackground(TCanvas &Canvas) const
{
    if (!parent_ || !parent_->host_ || !host_ || width_ <= 0 || height_ <= 0)
        return;
    QWidget *back = parent_->host_;
    const QPoint at = back->mapFromGlobal(host_->mapToGlobal(QPoint(0, 0)));
    // No further than the canvas reaches: a paint's canvas holds only what the paint exposes.
    const TSize reach = Canvas.DeviceSize();
    const QSize extent = WidgetsImpl::PaintExtent(host_, width_, height_).boundedTo(QSize(reach.cx, reach.cy));
    if (extent.isEmpty())
        return;
    QImage face = GraphicsImpl::NewImage(extent.width(), extent.height(), QImage::Format_RGB32);
    const TColor c = Graphics::ColorToRGB(parent_->Color());
    face.fill(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    // Only the parent itself: its children (this control among them) stay out.
    back->render(&face, QPoint(), QRegion(QRect(at, extent)), QWidget::DrawWindowBackground);
    GraphicsImpl::PaintOn(Canvas, false, [&](QPainter &P) { P.drawImage(0, 0, face); });
}

QImage TControl::RenderImage()
{
    if (!host_)
        return QImage();
    if (host_->size() != WidgetsImpl::HostSize(width_, height_))
        host_->resize(WidgetsImpl::HostSize(width_, height_));
    return host_->grab().toImage();
}

void TControl::PaintTo(TCanvas &Canvas, int X, int Y)
{
    if (!host_ || width_ <= 0 || height_ <= 0)
        return;
    if (host_->size() != WidgetsImpl::HostSize(width_, height_))
        host_->resize(WidgetsImpl::HostSize(width_, height_));
    GraphicsImpl::PaintOn(Canvas, false, [&](QPainter &P) {
        const QPaintDevice *device = P.device();
        const QRect shown = QRect(-X, -Y, device->width(), device->height()) & host_->rect();
        if (shown.isEmpty())
            return;
        host_->render(&P, QPoint(X, Y) + shown.topLeft(), QRegion(shown),
                      QWidget::DrawWindowBackground | QWidget::DrawChildren);
    });
}

void TControl::BringToFront()
{
    if (!parent_)
        return;
    auto &v = parent_->controls_;
    v.erase(std::find(v.begin(), v.end(), this));
    v.push_back(this);
    parent_->UpdateZOrder();
}

void TControl::SendToBack()
{
    if (!parent_)
        return;
    auto &v = parent_->controls_;
    v.erase(std::find(v.begin(), v.end(), this));
    v.insert(v.begin(), this);
    parent_->UpdateZOrder();
}

void TControl::Click()
{
    if (!OnClick && actionLink_ && actionLink_->Execute())
        return;
    if (OnClick)
        OnClick(this);
}

TBasicAction *TControl::Action() const { return actionLink_ ? actionLink_->Action() : nullptr; }

void TControl::SetAction(TBasicAction *Value)
{
    if (Action() == Value)
        return;
    if (!Value) {
        actionLink_.reset();
        return;
    }
    if (!actionLink_)
        actionLink_ = CreateActionLink();
    actionLink_->SetAction(Value);
    ActionChange(Value, Value->IsLoading());
}

std::unique_ptr<TControlActionLink> TControl::CreateActionLink() { return std::make_unique<TControlActionLink>(this); }

void TControl::ActionChange(TBasicAction *Sender, bool CheckDefaults)
{
    auto *a = dynamic_cast<TCustomAction *>(Sender);
    if (!a)
        return;
    if (!CheckDefaults || Caption().empty())
        SetCaption(a->Caption());
    if (!CheckDefaults || Enabled())
        SetEnabled(a->Enabled());
    if (!CheckDefaults || Hint().empty())
        SetHint(a->Hint());
    if (!CheckDefaults || Visible())
        SetVisible(a->Visible());
}

bool TControl::ExecuteAction(TBasicAction *) { return false; }

namespace {
// Whether the scaling under way scales fonts too: ScaleBy does, LayoutScale::ScaleLayoutBy
// does not.
bool controlsScalingFonts = true;
} // namespace

bool LayoutScale::ScalingFonts() { return controlsScalingFonts; }

void LayoutScale::ScaleLayoutBy(TControl &Control, int M, int D)
{
    struct TKeepFonts {
        bool was = controlsScalingFonts;
        TKeepFonts() { controlsScalingFonts = false; }
        ~TKeepFonts() { controlsScalingFonts = was; }
        TKeepFonts(const TKeepFonts &) = delete;
        TKeepFonts &operator=(const TKeepFonts &) = delete;
    } keep;
    Control.ScaleBy(M, D);
}

namespace {
// The bounds every control of the tree being scaled had before the scaling began: a
// control's size change moves its anchored children at once, and a child scaled from the
// place it was moved to would be moved twice.
std::map<const TControl *, TRect> *controlsBoundsBeforeScale = nullptr;

void ControlsTakeBounds(TControl &Control, std::map<const TControl *, TRect> &Bounds)
{
    Bounds[&Control] = Control.BoundsRect();
    if (auto *w = dynamic_cast<TWinControl *>(&Control))
        for (int i = 0; i < w->ControlCount(); ++i)
            ControlsTakeBounds(*w->Controls(i), Bounds);
}

// Lays out the control's children again from their anchors, and theirs below them.
void ControlsReapplyAnchors(TControl &Control)
{
    auto *w = dynamic_cast<TWinControl *>(&Control);
    if (!w)
        return;
    w->Realign();
    for (int i = 0; i < w->ControlCount(); ++i)
        ControlsReapplyAnchors(*w->Controls(i));
}
} // namespace

void TControl::ScaleBy(int M, int D)
{
    if (D == 0 || M == D)
        return;
    std::map<const TControl *, TRect> before;
    ControlsTakeBounds(*this, before);
    const auto outer = controlsBoundsBeforeScale;
    controlsBoundsBeforeScale = &before;
    const TOnExit restore([outer] { controlsBoundsBeforeScale = outer; });
    ScaleTree(M, D, BoundsRect());
    // The anchored controls now go where their scaled anchors put them in the size their
    // parents really have: a window embedded in a sheet keeps the sheet's size, a window
    // of its own may be cut by its constraints, and either way a control anchored to the
    // right or bottom edge stays at its scaled distance from that edge.
    ControlsReapplyAnchors(*this);
}

void TControl::ScaleTree(int M, int D, const TRect &Was)
{
    // The children's bounds are those they had before the scaling began (an ancestor's
    // or this control's change of size has moved anchored ones since); each child then
    // gets its scaled bounds outright.
    std::vector<std::pair<TControl *, TRect>> children;
    auto *self = dynamic_cast<TWinControl *>(this);
    if (self)
        for (int i = 0; i < self->ControlCount(); ++i) {
            TControl *c = self->Controls(i);
            const auto was = controlsBoundsBeforeScale ? controlsBoundsBeforeScale->find(c)
                                                       : std::map<const TControl *, TRect>::iterator{};
            children.emplace_back(c, controlsBoundsBeforeScale && was != controlsBoundsBeforeScale->end()
                                         ? was->second
                                         : c->BoundsRect());
        }
    // A window's font is its own even when it would follow a parent it does not have.
    if ((!parentFont_ || !parent_) && controlsScalingFonts)
        font_->SetSize(Graphics::MulDiv(font_->Size(), M, D));
    const int width = Graphics::MulDiv(Was.Width(), M, D), height = Graphics::MulDiv(Was.Height(), M, D);
    SetBounds(Graphics::MulDiv(Was.Left, M, D), Graphics::MulDiv(Was.Top, M, D), width, height);
    // The client area this control would have at its scaled size, which its alignment in
    // a sheet or its constraints may have denied it.
    TSize clientScaled;
    if (self) {
        TRect client = self->GetClientRect();
        self->AdjustClientRect(client);
        clientScaled = TSize(client.Width() + width - Width(), client.Height() + height - Height());
    }
    for (const auto &[child, bounds] : children) {
        child->ScaleTree(M, D, bounds);
        // The child's scaled place belongs to this control's scaled client size, not to
        // the size it has right now (which its alignment in a sheet, its constraints or
        // its tabs may have made other than scaled): so its anchors keep their scaled
        // distances to the edges when ScaleBy applies them to the real size.
        if (child->anchorsKnown_ && child->Align() == Controls::alNone) {
            child->anchorRect_ = child->BoundsRect();
            child->anchorParent_ = clientScaled;
            child->ForgetRoom();
        }
    }
    // Last, so that a control that lays out its children here has the last word.
    ChangeScale(M, D);
}

void TControl::Resize()
{
    if (OnResize)
        OnResize(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y)
{
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    bool handled = false;
    if (OnMouseWheel)
        OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
    if (!handled) {
        if (WheelDelta < 0)
            handled = DoMouseWheelDown(Shift, MousePos);
        else if (WheelDelta > 0)
            handled = DoMouseWheelUp(Shift, MousePos);
    }
    return handled;
}

bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    bool handled = false;
    if (OnMouseWheelDown)
        OnMouseWheelDown(this, Shift, MousePos, handled);
    return handled;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    bool handled = false;
    if (OnMouseWheelUp)
        OnMouseWheelUp(this, Shift, MousePos, handled);
    return handled;
}

void TControl::CMMouseEnter()
{
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TControl::CMMouseLeave()
{
    if (OnMouseLeave)
        OnMouseLeave(this);
}

bool TControl::CMDialogChar(char) { return false; }
bool TControl::CMDialogKey(std::uint16_t, TShiftState) { return false; }

TCanvas &TControl::Canvas()
{
    if (paint_ && !paint_->Ready)
        return PaintCanvas();
    // Before the first paint the canvas only measures (a paint fills and draws its whole
    // buffer again, so nothing drawn outside a paint is shown): a pixel is enough, rather
    // than a bitmap of the control's size made and whitened for every control created.
    if (!paintBuffer_)
        paintBuffer_ = std::make_unique<TBitmap>(1, 1, Graphics::pf32bit);
    return paintBuffer_->Canvas();
}

TCanvas &TControl::PaintCanvas()
{
    // The buffer of an earlier paint serves again when it holds what this one exposes and
    // no more than the face shows: paints of parts of a control (a tab, a button, a line of
    // a list) then draw into one buffer instead of each making and whitening its own.
    const int w = paint_->Width, h = paint_->Height;
    const bool resting = restingBuffer_.cx > 0 && restingBuffer_.cy > 0;
    const int hadW = resting ? restingBuffer_.cx : paintBuffer_ ? paintBuffer_->Width() : 0;
    const int hadH = resting ? restingBuffer_.cy : paintBuffer_ ? paintBuffer_->Height() : 0;
    restingBuffer_ = TSize();
    if (!paintBuffer_ || hadW < w || hadH < h || hadW > paint_->ShownWidth || hadH > paint_->ShownHeight)
        paintBuffer_ = std::make_unique<TBitmap>(std::min(std::max(w, hadW), paint_->ShownWidth),
                                                 std::min(std::max(h, hadH), paint_->ShownHeight), Graphics::pf32bit);
    else if (resting)
        paintBuffer_->SetSize(hadW, hadH);
    paint_->Ready = true;
    TCanvas &c = paintBuffer_->Canvas();
    // The background is the control's colour, or its parent's where the control is
    // a graphic control that shows through.
    c.Brush().SetStyle(Graphics::bsSolid);
    c.Brush().SetColor(paint_->Back);
    // The buffer is no larger than the control: where nothing clips or moves the canvas the
    // fill is every pixel of it, written straight into its picture.
    QImage &picture = paintBuffer_->ImageData().image;
    if (!c.HasClip() && c.GetMapMode() == GDI::MM_TEXT && c.WindowOrg() == TPoint(0, 0) &&
        c.ViewportOrg() == TPoint(0, 0) && picture.format() == QImage::Format_RGB32 && picture.isDetached())
        picture.fill(GraphicsImpl::ToQRgb(paint_->Back) | 0xff000000u);
    else
        c.FillRect(Rect(0, 0, width_, height_));
    c.Font().Assign(*font_);
    c.Pen().SetColor(clBlack);
    c.Pen().SetStyle(Graphics::psSolid);
    c.Pen().SetWidth(1);
    return c;
}

void TControl::PaintHost(QPainter &P, const QRect &Exposed)
{
    // Only as far as the paint exposes, never the whole face of a control of any size.
    const QSize shown = WidgetsImpl::PaintExtent(host_, width_, height_);
    const QSize extent = WidgetsImpl::ExposedExtent(host_, width_, height_, Exposed);
    if (extent.isEmpty())
        return;
    // The buffer is made (or taken again) when Paint first asks for the canvas: a control
    // that draws nothing on its face (a page of a page control, a plain windowed control)
    // has its colour filled in on the screen and no bitmap of its size made at all.
    TPaintState state{extent.width(), extent.height(), shown.width(), shown.height(), color_, false};
    const TRestore<TPaintState *> painting(paint_, &state);
    Paint();
    // A dock site's grabbers lie over its face.
    if (auto *site = dynamic_cast<TWinControl *>(this); site && site->dockManager_)
        site->dockManager_->PaintSite(Canvas());
    // The paint's clip is the widget less the opaque children over it: the buffer is
    // copied a rectangle of it at a time, which Qt copies directly.
    if (state.Ready) {
        FastBlit::DrawImage(P, QPoint(0, 0), paintBuffer_->ImageData().image);
        // Between paints the buffer keeps its canvas but not its pixels, which the next paint
        // fills again whole: every control of a window holding a picture of its size made
        // most of the memory of a window of many (the chart editor's pages, 40 MB), each
        // page of it faulted in by the system on its first touch.
        restingBuffer_ = TSize{paintBuffer_->Width(), paintBuffer_->Height()};
        paintBuffer_->SetSize(1, 1);
    } else
        FastBlit::FillRect(P, QRect(QPoint(0, 0), extent), QColor::fromRgb(GraphicsImpl::ToQRgb(state.Back)));
}

void WidgetsImpl::PaintFaceAndOver(TControl *c, QWidget *w, const QRect &Exposed,
                                   const std::function<void(QPainter &)> &Face)
{
    const QSize extent = ExposedExtent(w, w->width(), w->height(), Exposed);
    if (extent.isEmpty())
        return;
    const int width = extent.width(), height = extent.height();
    // The face goes into a bitmap of our own, so the control draws over it with the
    // device-context rules and pictures of the control show both.
    TBitmap face(width, height, Graphics::pf32bit);
    QImage &image = face.ImageData().image;
    image.fill(w->palette().color(w->backgroundRole()));
    {
        QPainter p(&image);
        Face(p);
    }
    TCanvas &canvas = face.Canvas();
    canvas.Font().Assign(*c->font_);
    c->PaintOver(canvas);
    QPainter p(w);
    FastBlit::DrawImage(p, QPoint(0, 0), face.ImageData().image);
}

void TControl::ApplyColorToHost() {}

void TControl::ApplyFontToHost()
{
    if (!PaintsItself() && host_)
        host_->setFont(WidgetsImpl::ToQFont(*font_));
}

// ============================================================ TWinControl

TWinControl::TWinControl(TComponent *AOwner) : TWinControl(AOwner, nullptr) {}

TWinControl::TWinControl(TComponent *AOwner, QWidget *AHost) : TControl(AOwner, AHost)
{
    controlStyle_.Include(Controls::csAcceptsControls);
    RecordDefaults();
}

TWinControl::~TWinControl()
{
    dockManager_.reset();
    for (TControl *c : dockClients_)
        c->hostDockSite_ = nullptr;
    dockClients_.clear();
    destroyingChildren_ = true;
    if (host_)
        host_->removeEventFilter(filter_->filter.get());
    // The children go with this control: none of them reports anything on its way out.
    Destroying();
    for (TControl *c : controls_)
        c->Destroying();
    while (!controls_.empty()) {
        TControl *c = controls_.back();
        delete c;
    }
    // Leave the parent while still a windowed control, so that the tab order and the
    // window's focused control forget this one.
    if (Parent())
        Parent()->RemoveControl(this);
}

TControl *TWinControl::Controls(int Index) const
{
    if (Index < 0 || Index >= ControlCount())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return controls_[static_cast<size_t>(Index)];
}

void TWinControl::InsertControl(TControl *AControl)
{
    AControl->parent_ = this;
    controls_.push_back(AControl);
    ForgetRoom();
    if (auto *wc = dynamic_cast<TWinControl *>(AControl))
        tabList_.push_back(wc);
    AControl->host_->setParent(host_);
    AControl->ApplyBounds();
    AControl->host_->setVisible(AControl->visible_);
    StackInserted(AControl);
    if (AControl->parentColor_)
        AControl->CMParentColorChanged();
    if (AControl->parentFont_)
        AControl->CMParentFontChanged();
    if (AControl->parentShowHint_)
        AControl->CMShowHintChanged();
    AControl->RememberAnchors();
    AlignControl(AControl);
}

void TWinControl::RemoveControl(TControl *AControl)
{
    auto it = std::find(controls_.begin(), controls_.end(), AControl);
    if (it == controls_.end())
        return;
    controls_.erase(it);
    ForgetRoom();
    if (auto *wc = dynamic_cast<TWinControl *>(AControl)) {
        tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), wc), tabList_.end());
        // A window forgets a focused control that leaves it.
        for (TWinControl *p = this; p; p = p->Parent())
            if (p->activeControl_ && (p->activeControl_ == wc || wc->ContainsControl(p->activeControl_)))
                p->activeControl_ = nullptr;
    }
    AControl->parent_ = nullptr;
    if (!destroyingChildren_) {
        if (QWidget *h = AControl->host_) {
            // A control being freed takes its widget along, which leaves the window's focus
            // chain as it is deleted: only hidden where it stands, it costs nothing more,
            // where taking it out of the window went through the window's whole focus chain
            // (an editor freeing the previews of a page). One holding the focus is taken out
            // as any other, for the focus to go as it always went.
            QWidget *focus = QApplication::focusWidget();
            const bool holdsFocus = focus == h || h->isAncestorOf(focus);
            if (AControl->ComponentState().Contains(Classes::csDestroying) && !AControl->floatHost_
                && h->parentWidget() == host_ && !holdsFocus)
                h->hide();
            else if (!(AControl == movingControl && !AControl->floatHost_ && h->parentWidget() == host_ && !holdsFocus))
                h->setParent(nullptr);
        }
        Realign();
    }
}

bool TWinControl::ContainsControl(const TControl *AControl) const
{
    for (const TControl *c = AControl; c; c = c->Parent())
        if (c == this)
            return true;
    return false;
}

TControl *TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled) const
{
    auto hit = [&](TControl *c) {
        return c->Visible() && (AllowDisabled || c->Enabled()) && Pos.X >= c->Left() && Pos.Y >= c->Top() &&
               Pos.X < c->Left() + c->Width() && Pos.Y < c->Top() + c->Height();
    };
    // Windowed controls stack above the graphic ones.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
        if (dynamic_cast<TWinControl *>(*it) && hit(*it))
            return *it;
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
        if (!dynamic_cast<TWinControl *>(*it) && hit(*it))
            return *it;
    return nullptr;
}

namespace {
// Whether the widgets of the controls already lie on top of the parent's children as the
// stacking below leaves them: the graphic ones, then the windowed ones, each in the order
// of the list, every one made where the parent is. Raising each again would then only ask
// for repaints of what did not move, and most controls join a parent at the top of their
// kind.
bool StackedInOrder(const QWidget &Parent, const std::vector<TControl *> &Children)
{
    const QObjectList &stack = Parent.children();
    if (static_cast<std::size_t>(stack.size()) < Children.size())
        return false;
    const bool made = Parent.testAttribute(Qt::WA_WState_Created);
    auto at = stack.end() - static_cast<qsizetype>(Children.size());
    for (const bool windowed : {false, true})
        for (const TControl *c : Children)
            if ((c->AsWinControl() != nullptr) == windowed) {
                const QWidget *h = c->Host();
                if (*at++ != h || h->isWindow() || (made && !h->testAttribute(Qt::WA_WState_Created)))
                    return false;
            }
    return true;
}
} // namespace

void TWinControl::StackInserted(TControl *AControl)
{
    // A widget given its parent lies on top of it: put it where the stacking puts it (a
    // graphic control under the first windowed one), and the others are restacked only where
    // they do not already stand so. Restacking every control for each one inserted made
    // reading a form cost the square of its controls.
    if (!AControl->AsWinControl())
        for (const TControl *c : controls_)
            if (c != AControl && c->AsWinControl()) {
                AControl->host_->stackUnder(c->host_);
                break;
            }
    UpdateZOrder();
}

void TWinControl::UpdateZOrder()
{
    if (StackedInOrder(*host_, controls_))
        return;
    for (TControl *c : controls_)
        if (!dynamic_cast<TWinControl *>(c))
            c->host_->raise();
    for (TControl *c : controls_)
        if (dynamic_cast<TWinControl *>(c))
            c->host_->raise();
}

// ---- focus

void TWinControl::SetTabStop(bool Value)
{
    if (tabStop_ == Value)
        return;
    tabStop_ = Value;
    if (!PaintsItself())
        return;
    host_->setFocusPolicy(Value ? Qt::StrongFocus : Qt::NoFocus);
}

int TWinControl::TabOrder() const
{
    if (!Parent())
        return -1;
    const auto &l = Parent()->tabList_;
    auto it = std::find(l.begin(), l.end(), this);
    return it == l.end() ? -1 : static_cast<int>(it - l.begin());
}

void TWinControl::SetTabOrder(int Value)
{
    if (!Parent())
        return;
    auto &l = Parent()->tabList_;
    auto it = std::find(l.begin(), l.end(), this);
    if (it == l.end())
        return;
    l.erase(it);
    if (Value < 0 || Value > static_cast<int>(l.size()))
        Value = static_cast<int>(l.size());
    l.insert(l.begin() + Value, this);
}

bool TWinControl::CanFocus() const
{
    for (const TControl *c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return true;
}

bool TWinControl::Focused() const
{
    auto *top = dynamic_cast<TWinControl *>(TopLevel());
    return top && top->activeControl_ == this;
}

void TWinControl::SetFocus()
{
    auto *top = dynamic_cast<TWinControl *>(TopLevel());
    if (top && top != this) {
        top->SetActiveControl(this);
        // An exit handler of the control that had the focus kept it (or sent it on).
        if (top->activeControl_ != this)
            return;
    }
    if (host_)
        host_->setFocus(Qt::OtherFocusReason);
}

namespace {
// A window's focus change while the controls it leaves are told: an exit handler that
// moves the focus (back to its own control, say) redirects this change instead of
// starting a second one inside it.
struct TFocusChange {
    const TWinControl *Window;
    TWinControl *Requested;
    TFocusChange *Outer;
};
TFocusChange *focusChanges = nullptr;
} // namespace

void TWinControl::SetActiveControl(TWinControl *Control)
{
    for (TFocusChange *f = focusChanges; f; f = f->Outer)
        if (f->Window == this) {
            f->Requested = Control;
            return;
        }
    if (activeControl_ == Control)
        return;
    TWinControl *old = activeControl_;
    activeControl_ = Control;
    // The controls between the two and their first common parent are the ones the focus
    // leaves and enters: a grid whose in-place editor takes the focus is not left, a group
    // whose button takes it is entered, and each is told once, innermost first on leaving
    // and outermost first on entering.
    auto holds = [](const TWinControl *outer, const TWinControl *inner) {
        for (const TWinControl *c = inner; c; c = c->Parent())
            if (c == outer)
                return true;
        return false;
    };
    TFocusChange change{this, Control, focusChanges};
    // Nothing was entered: the focus stays with the old control or goes on from it.
    auto redirected = [this, old, &change] {
        activeControl_ = old;
        if (change.Requested != old)
            SetActiveControl(change.Requested);
        else if (old && old->host_ && !old->host_->hasFocus())
            old->host_->setFocus(Qt::OtherFocusReason);
    };
    {
        // An exit handler that fails after taking the focus back keeps it too.
        const TOnFailure failed([&change, Control, &redirected] {
            if (change.Requested != Control)
                redirected();
        });
        const TRestore<TFocusChange *> current(focusChanges, &change);
        for (TWinControl *c = old; c && c != this && !holds(c, Control); c = c->Parent()) {
            c->CMExit();
            if (change.Requested != Control)
                break;
        }
    }
    if (change.Requested != Control) {
        redirected();
        return;
    }
    if (Control) {
        std::vector<TWinControl *> entered;
        for (TWinControl *c = Control; c && c != this && !holds(c, old); c = c->Parent())
            entered.push_back(c);
        for (auto it = entered.rbegin(); it != entered.rend(); ++it)
            (*it)->CMEnter();
        if (Control->host_ && !Control->host_->hasFocus())
            Control->host_->setFocus(Qt::OtherFocusReason);
    }
}

void TWinControl::GetTabOrderList(std::vector<TWinControl *> &List) const
{
    for (TWinControl *c : tabList_) {
        List.push_back(c);
        c->GetTabOrderList(List);
    }
}

TWinControl *TWinControl::FindNextControl(TWinControl *CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) const
{
    std::vector<TWinControl *> list;
    GetTabOrderList(list);
    int n = static_cast<int>(list.size());
    if (n == 0)
        return nullptr;
    auto it = std::find(list.begin(), list.end(), CurControl);
    int start = it == list.end() ? (GoForward ? n - 1 : 0) : static_cast<int>(it - list.begin());
    int i = start;
    do {
        if (GoForward) {
            if (++i == n)
                i = 0;
        } else {
            if (i == 0)
                i = n;
            --i;
        }
        TWinControl *c = list[static_cast<size_t>(i)];
        if (c != CurControl && c->CanFocus() && (!CheckTabStop || c->TabStop()) &&
            (!CheckParent || c->Parent() == this))
            return c;
    } while (i != start);
    return nullptr;
}

bool TWinControl::SelectNext(TWinControl *CurControl, bool GoForward, bool CheckTabStop)
{
    TWinControl *next = FindNextControl(CurControl, GoForward, CheckTabStop, false);
    if (!next)
        return false;
    next->SetFocus();
    return true;
}

void TWinControl::CMEnter() { DoEnter(); }
void TWinControl::CMExit() { DoExit(); }

void TWinControl::DoEnter()
{
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit)
        OnExit(this);
}

bool TWinControl::CMDialogChar(char Key)
{
    for (TControl *c : std::vector<TControl *>(controls_))
        if (c->Visible() && c->Enabled() && c->CMDialogChar(Key))
            return true;
    return false;
}

bool TWinControl::CMDialogKey(std::uint16_t Key, TShiftState Shift)
{
    for (TControl *c : std::vector<TControl *>(controls_))
        if (c->Visible() && c->CMDialogKey(Key, Shift))
            return true;
    return false;
}

void TWinControl::CMColorChanged()
{
    TControl::CMColorChanged();
    for (TControl *c : std::vector<TControl *>(controls_))
        c->CMParentColorChanged();
}

void TWinControl::CMParentColorChanged() { TControl::CMParentColorChanged(); }

void TWinControl::CMFontChanged()
{
    TControl::CMFontChanged();
    for (TControl *c : std::vector<TControl *>(controls_))
        c->CMParentFontChanged();
}

void TWinControl::CMParentFontChanged() { TControl::CMParentFontChanged(); }

void TWinControl::CMShowHintChanged()
{
    TControl::CMShowHintChanged();
    for (TControl *c : controls_)
        if (c->ParentShowHint())
            c->CMShowHintChanged();
}

void TWinControl::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(std::uint16_t &Key, TShiftState Shift)
{
    if (OnKeyUp)
        OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char &Key)
{
    if (OnKeyPress)
        OnKeyPress(this, Key);
}

bool TWinControl::WantsKey(std::uint16_t Key, TShiftState) const
{
    // Arrows and the like belong to the control; Tab, Enter and Escape to the window.
    return Key != VK::TAB && Key != VK::RETURN && Key != VK::ESCAPE;
}

// ---- alignment engine

void TWinControl::AdjustClientRect(TRect &) const {}

void TWinControl::DisableAlign() { ++alignLevel_; }

void TWinControl::EnableAlign()
{
    if (alignLevel_ > 0 && --alignLevel_ == 0 && realignPending_) {
        realignPending_ = false;
        Realign();
    }
}

void TWinControl::Realign() { AlignControl(nullptr); }

void TWinControl::AlignControl(TControl *AControl)
{
    if (destroyingChildren_ || aligning_)
        return;
    // Laid out anew, as after a change of its client area.
    ForgetRoom();
    if (alignLevel_ > 0 || IsLoading()) {
        realignPending_ = true;
        return;
    }
    {
        TFlagGuard aligning(aligning_);
        TRect r = GetClientRect();
        AdjustClientRect(r);
        AlignControls(AControl, r);
        if (dockManager_)
            dockManager_->ResetBounds(false);
    }
    if (AutoSize())
        AdjustSize();
}

void TWinControl::CustomAlignPosition(TControl *, int &, int &, int &, int &, TRect &) {}

void TWinControl::AlignControls(TControl *AControl, TRect &Rect)
{
    const TRect full = Rect;
    auto placeList = [&](TAlign a) {
        std::vector<TControl *> list;
        for (TControl *c : controls_)
            if (c->Align() == a && c->Visible() && !PlacesChildItself(c))
                list.push_back(c);
        auto key = [a](const TControl *c) {
            switch (a) {
            case Controls::alTop: return c->Top();
            case Controls::alBottom: return -(c->Top() + c->Height());
            case Controls::alLeft: return c->Left();
            case Controls::alRight: return -(c->Left() + c->Width());
            default: return 0;
            }
        };
        // The control being moved goes before the others at the same place.
        std::stable_sort(list.begin(), list.end(), [&](const TControl *x, const TControl *y) {
            int kx = key(x), ky = key(y);
            if (kx != ky)
                return kx < ky;
            return x == AControl && y != AControl;
        });
        for (TControl *c : list) {
            int w = c->Width(), h = c->Height();
            switch (a) {
            case Controls::alTop:
                c->AlignBounds(Rect.Left, Rect.Top, Rect.Width(), h);
                Rect.Top += c->Height();
                break;
            case Controls::alBottom:
                c->AlignBounds(Rect.Left, Rect.Bottom - h, Rect.Width(), h);
                Rect.Bottom -= c->Height();
                break;
            case Controls::alLeft:
                c->AlignBounds(Rect.Left, Rect.Top, w, Rect.Height());
                Rect.Left += c->Width();
                break;
            case Controls::alRight:
                c->AlignBounds(Rect.Right - w, Rect.Top, w, Rect.Height());
                Rect.Right -= c->Width();
                break;
            case Controls::alClient:
                c->AlignBounds(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
                break;
            case Controls::alCustom: {
                int l = c->Left(), t = c->Top();
                CustomAlignPosition(c, l, t, w, h, Rect);
                c->AlignBounds(l, t, w, h);
                break;
            }
            default: break;
            }
        }
    };
    for (TAlign a : {Controls::alTop, Controls::alBottom, Controls::alLeft, Controls::alRight, Controls::alClient, Controls::alCustom})
        placeList(a);

    // Unaligned controls follow their anchors as the client area changes size.
    const int pw = full.Width(), ph = full.Height();
    for (TControl *c : std::vector<TControl *>(controls_)) {
        if (c->Align() != Controls::alNone || !c->anchorsKnown_ || c == AControl || PlacesChildItself(c))
            continue;
        const TRect &o = c->anchorRect_;
        const TSize &op = c->anchorParent_;
        int l = o.Left, w = o.Width(), t = o.Top, h = o.Height();
        TAnchors an = c->Anchors();
        int dx = pw - op.cx, dy = ph - op.cy;
        if (an.Contains(Controls::akRight)) {
            if (an.Contains(Controls::akLeft))
                w += dx;
            else
                l += dx;
        } else if (!an.Contains(Controls::akLeft) && op.cx > 0)
            l = Graphics::MulDiv(o.Left + o.Width() / 2, pw, op.cx) - o.Width() / 2;
        if (an.Contains(Controls::akBottom)) {
            if (an.Contains(Controls::akTop))
                h += dy;
            else
                t += dy;
        } else if (!an.Contains(Controls::akTop) && op.cy > 0)
            t = Graphics::MulDiv(o.Top + o.Height() / 2, ph, op.cy) - o.Height() / 2;
        c->AlignBounds(l, t, std::max(0, w), std::max(0, h));
    }
}

bool TWinControl::CanAutoSize(int &NewWidth, int &NewHeight)
{
    TRect r = GetClientRect();
    AdjustClientRect(r);
    int right = 0, bottom = 0;
    bool any = false;
    for (TControl *c : controls_) {
        if (!c->Visible() || c->Align() != Controls::alNone)
            continue;
        any = true;
        right = std::max(right, c->Left() + c->Width() - r.Left);
        bottom = std::max(bottom, c->Top() + c->Height() - r.Top);
    }
    if (!any)
        return false;
    NewWidth = Width() - r.Width() + right;
    NewHeight = Height() - r.Height() + bottom;
    return true;
}

void TWinControl::Resize()
{
    Realign();
    TControl::Resize();
}

// ============================================================ custom and graphic controls

TCustomControl::TCustomControl(TComponent *AOwner) : TWinControl(AOwner, nullptr) { RecordDefaults(); }

// A control that draws itself shows where the focus is, so it is drawn again as the focus
// comes and goes.
void TCustomControl::CMEnter()
{
    TWinControl::CMEnter();
    Invalidate();
}

void TCustomControl::CMExit()
{
    TWinControl::CMExit();
    Invalidate();
}

void TCustomControl::Paint()
{
    if (OnPaint)
        OnPaint(this);
}

TGraphicControl::TGraphicControl(TComponent *AOwner) : TControl(AOwner, nullptr)
{
    SetParentColor(true);
    host_->setFocusPolicy(Qt::NoFocus);
    RecordDefaults();
}

// ============================================================ TTimer

struct TTimer::Impl {
    QTimer timer;
};

TTimer::TTimer(TComponent *AOwner) : TComponent(AOwner), impl_(std::make_unique<Impl>())
{
    // A tick comes from the event loop, so the handler's exception ends here, in the
    // application's boundary, and never unwinds through Qt's signal machinery.
    QObject::connect(&impl_->timer, &QTimer::timeout, [this] { Application().SafeCall([this] { Timer(); }); });
    RecordDefaults();
}

TTimer::~TTimer() { impl_->timer.stop(); }

void TTimer::SetEnabled(bool Value)
{
    if (enabled_ == Value)
        return;
    enabled_ = Value;
    UpdateTimer();
}

void TTimer::SetInterval(int Value)
{
    if (interval_ == Value)
        return;
    interval_ = Value;
    UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent Handler)
{
    OnTimer = std::move(Handler);
    UpdateTimer();
}

void TTimer::Loaded()
{
    TComponent::Loaded();
    UpdateTimer();
}

bool TTimer::Running() const { return impl_->timer.isActive(); }

void TTimer::UpdateTimer()
{
    impl_->timer.stop();
    if (enabled_ && interval_ > 0 && OnTimer && !IsLoading())
        impl_->timer.start(interval_);
}

void TTimer::Timer()
{
    if (OnTimer)
        OnTimer(this);
}
