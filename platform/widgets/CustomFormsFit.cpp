// Windows inside the screen: a window laid out for a larger screen opens sized down to the
// work area, with its client area scrolled where its layout cannot shrink, and never with its
// title bar off the screen. The bounds the window keeps as its own are not touched by it: it
// gets them back when it hides, so a larger screen shows it as it was left. A place or size the
// user gives it meanwhile (through the window system) becomes its own: what tells the user's
// from ours is that we never put the window there.
#include "platform/widgets/CustomForms.h"

#include "platform/widgets/WidgetsImpl.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

struct TCustomForm::ScreenFit {
    // The bounds were changed for the screen; those the window keeps as its own, and every
    // bounds we gave it since. The window system reports our moves and the user's alike, and
    // ours arrive late (each as it is carried out, one after another): a place or size that is
    // none of ours is the user's.
    bool active = false;
    TRect stored;
    std::vector<TRect> ours;
    // The least client size the layout gets (it is scrolled inside a smaller window) and
    // the size limits the window had before.
    int floorWidth = 0, floorHeight = 0;
    int minWidth = 0, minHeight = 0;
    TPoint offset;
    QPointer<QScrollBar> horizontal, vertical;
    // What the wheel turned by less than a pixel, kept for its next turn (a fine wheel sends
    // small steps).
    double wheelRestX = 0, wheelRestY = 0;
};

namespace {

constexpr int ScrollBarSize = 17;

// Which scroll bars a client area of Width x Height needs to show a layout of at least
// FloorWidth x FloorHeight (each bar takes room from the other direction).
void BarsFor(int Width, int Height, int FloorWidth, int FloorHeight, bool &Vertical, bool &Horizontal)
{
    Vertical = FloorHeight > Height;
    Horizontal = FloorWidth > Width - (Vertical ? ScrollBarSize : 0);
    Vertical = Vertical || FloorHeight > Height - (Horizontal ? ScrollBarSize : 0);
}

bool Sizeable(TFormBorderStyle Style) { return Style == Forms::bsSizeable || Style == Forms::bsSizeToolWin; }

// Controls that turn the wheel into scrolling or stepping of their own: lists, memos, tree
// views, combo boxes, spin boxes, track bars and scroll bars.
bool UsesWheel(const QWidget *Widget)
{
    return Widget->isEnabled() &&
           (qobject_cast<const QAbstractScrollArea *>(Widget) || qobject_cast<const QComboBox *>(Widget) ||
            qobject_cast<const QAbstractSpinBox *>(Widget) || qobject_cast<const QAbstractSlider *>(Widget));
}

// A window just shown that the window system has not framed yet (it frames it a moment
// later, and then moves it into place): once the frame is reported, Framed runs, once. A
// window hidden before that is left alone.
class TFrameWatch : public QObject {
public:
    TFrameWatch(QWindow *Window, std::function<void()> Framed)
        : QObject(Window), window_(Window), framed_(std::move(Framed))
    {
        Window->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *Event) override
    {
        switch (Event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Expose:
            if (window_->frameMargins().isNull())
                return false;
            break;
        case QEvent::Hide:
            framed_ = nullptr;
            break;
        default:
            return false;
        }
        window_->removeEventFilter(this);
        deleteLater();
        // The window hears of its frame before its widget does: the widget is looked at once
        // it has caught up.
        if (std::function<void()> framed = std::exchange(framed_, nullptr))
            QTimer::singleShot(0, window_, std::move(framed));
        return false;
    }

private:
    QWindow *window_;
    std::function<void()> framed_;
};

} // namespace

QMargins WidgetsImpl::WindowFrame(const QWidget *Window)
{
    // A drop-down or a window of no border style has no frame.
    if ((Window->windowFlags() & Qt::FramelessWindowHint) || Window->windowType() == Qt::Popup)
        return {};
    // Windows of one program are framed alike: the last frame reported stands for the frame
    // of a window not framed yet.
    static QMargins lastReported;
    const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
    if (const QWindow *w = Window->windowHandle())
        if (const QMargins m = w->frameMargins(); !m.isNull()) {
            if (!offscreen)
                lastReported = m;
            return m;
        }
    // The offscreen platform (the tests') frames each window it makes with two pixels all round.
    if (offscreen)
        return {2, 2, 2, 2};
    return lastReported.isNull() ? QMargins(4, 30, 4, 4) : lastReported;
}

void TCustomForm::BeginFit()
{
    if (!fit_)
        fit_ = std::make_shared<ScreenFit>();
    ScreenFit &f = *fit_;
    if (f.active)
        return;
    f.active = true;
    // The layout keeps a floor of its own from now on (AdjustClientRect).
    ForgetRoom();
    f.stored = BoundsRect();
    f.ours = {f.stored};
    f.minWidth = Constraints().MinWidth;
    f.minHeight = Constraints().MinHeight;
    // A window of fixed size is laid out for that size only; a sizeable one down to its
    // least size.
    const bool sizeable = Sizeable(BorderStyle());
    f.floorWidth = sizeable ? std::min(f.minWidth, Width()) : Width();
    f.floorHeight = sizeable ? std::min(f.minHeight, Height()) : Height();
}

void TCustomForm::FitToScreen()
{
    if (fit_ && fit_->active)
        return;
    const TRect area = Screen().MonitorWorkArea(TPoint(Left() + Width() / 2, Top() + Height() / 2));
    const QMargins frame = WidgetsImpl::WindowFrame(host_);
    const int roomWidth = std::max(1, area.Width() - frame.left() - frame.right());
    const int roomHeight = std::max(1, area.Height() - frame.top() - frame.bottom());
    if (Width() <= roomWidth && Height() <= roomHeight)
        return;
    BeginFit();
    ScreenFit &f = *fit_;
    // Room for the scroll bar that the other direction needs, where the screen has it.
    int width = std::min(Width(), roomWidth), height = std::min(Height(), roomHeight);
    if (f.floorHeight > height)
        width = std::min(roomWidth, std::max(width, f.floorWidth + ScrollBarSize));
    if (f.floorWidth > width)
        height = std::min(roomHeight, std::max(height, f.floorHeight + ScrollBarSize));
    Constraints().MinWidth = std::min(f.minWidth, width);
    Constraints().MinHeight = std::min(f.minHeight, height);
    SetBounds(Left(), Top(), width, height);
    NoteOwnBounds();
}

void TCustomForm::NoteOwnBounds()
{
    if (fit_ && fit_->active)
        fit_->ours.push_back(BoundsRect());
}

void TCustomForm::KeepOnScreen()
{
    const TRect area = Screen().MonitorWorkArea(TPoint(Left() + Width() / 2, Top() + Height() / 2));
    const QMargins frame = WidgetsImpl::WindowFrame(host_);
    // The window's place is its frame's: the title bar goes first, at the top left of the
    // area, when the window is larger than it.
    const int outerWidth = Width() + frame.left() + frame.right();
    const int outerHeight = Height() + frame.top() + frame.bottom();
    const int left = std::max(area.Left, std::min(Left(), area.Right - outerWidth));
    const int top = std::max(area.Top, std::min(Top(), area.Bottom - outerHeight));
    if (left != Left() || top != Top()) {
        BeginFit();
        SetBounds(left, top, Width(), Height());
        NoteOwnBounds();
    }
}

void TCustomForm::KeepFrameOnScreen()
{
    // A window manager frames the window only after it shows: the frame it was placed by is
    // then a guess, and it is looked at again once the real one is known.
    // (Once reported, the frame stands for that of the windows shown after it.)
    WidgetsImpl::WindowFrame(host_);
    QWindow *window = host_->windowHandle();
    if (window && window->frameMargins().isNull() && !(host_->windowFlags() & Qt::FramelessWindowHint)
        && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        QPointer<QWidget> host = host_;
        new TFrameWatch(window, [this, host] {
            if (host && TControl::FromHost(host) == this && host->isVisible())
                KeepFrameOnScreen();
        });
    }
    // Where the window system put the frame, now that it shows: moved back inside the work
    // area where it reaches out of it, the title bar first.
    QRect frame = host_->frameGeometry();
    const TRect area = Screen().MonitorWorkArea(TPoint(frame.center().x(), frame.center().y()));
    // A frame wider than the window system said before: the window gives up what it lacks.
    const int excessWidth = std::max(0, frame.width() - area.Width());
    const int excessHeight = std::max(0, frame.height() - area.Height());
    if (excessWidth > 0 || excessHeight > 0) {
        BeginFit();
        Constraints().MinWidth = std::min(Constraints().MinWidth, Width() - excessWidth);
        Constraints().MinHeight = std::min(Constraints().MinHeight, Height() - excessHeight);
        if (!Sizeable(BorderStyle()))
            host_->setFixedSize(WidgetsImpl::HostSize(Width() - excessWidth, Height() - excessHeight));
        else
            host_->setMinimumSize(std::max(0, Constraints().MinWidth), std::max(0, Constraints().MinHeight));
        SetBounds(Left(), Top(), Width() - excessWidth, Height() - excessHeight);
        NoteOwnBounds();
        frame = host_->frameGeometry();
    }
    int dx = 0, dy = 0;
    if (frame.right() + 1 > area.Right)
        dx = area.Right - (frame.right() + 1);
    if (frame.left() + dx < area.Left)
        dx = area.Left - frame.left();
    if (frame.bottom() + 1 > area.Bottom)
        dy = area.Bottom - (frame.bottom() + 1);
    if (frame.top() + dy < area.Top)
        dy = area.Top - frame.top();
    if (dx != 0 || dy != 0) {
        BeginFit();
        // From where the frame shows now: just shown, it may not yet be where it was asked to go.
        const QPoint to = host_->pos() + QPoint(dx, dy);
        SetBounds(to.x(), to.y(), Width(), Height());
        NoteOwnBounds();
    }
}

namespace {
bool FormsHoldEmbedded(const TWinControl &Control)
{
    for (int i = 0; i < Control.ControlCount(); ++i)
        if (auto *w = dynamic_cast<const TWinControl *>(Control.Controls(i)))
            if (dynamic_cast<const TCustomForm *>(w) || FormsHoldEmbedded(*w))
                return true;
    return false;
}
} // namespace

void TCustomForm::GrowToHoldEmbedded(const TCustomForm *Shown)
{
    // Only windows that hold editors laid out for a page of their own; one the screen holds
    // smaller than its layout scrolls it instead.
    if (Parent() || (!Shown && !FormsHoldEmbedded(*this)) || ScrollsClient())
        return;
    // What the window measures here is what the growing below starts from.
    const TRoomPass pass;
    const TSize least = PassLeastSize();
    const TRect area = Screen().MonitorWorkArea(TPoint(Left() + Width() / 2, Top() + Height() / 2));
    const QMargins frame = WidgetsImpl::WindowFrame(host_);
    const int width = std::max(Width(), std::min(least.cx, area.Width() - frame.left() - frame.right()));
    const int height = std::max(Height(), std::min(least.cy, area.Height() - frame.top() - frame.bottom()));
    if (width != Width() || height != Height()) {
        const bool shown = host_->isVisible();
        // A window of fixed size is held at its size by the window system.
        if (shown && !Sizeable(BorderStyle()))
            host_->setFixedSize(WidgetsImpl::HostSize(width, height));
        SetBounds(Left(), Top(), width, height);
        NoteOwnBounds();
        if (shown) {
            KeepOnScreen();
            KeepFrameOnScreen();
        }
        TRoomPass::Changed();
    }
    GrowToLeastSize();
}

void TCustomForm::UnfitFromScreen()
{
    if (!fit_ || !fit_->active)
        return;
    ScreenFit &f = *fit_;
    const TRect keep = StoredBounds();
    f.active = false;
    ForgetRoom();
    f.ours.clear();
    f.floorWidth = f.floorHeight = 0;
    f.offset = TPoint();
    Constraints().MinWidth = f.minWidth;
    Constraints().MinHeight = f.minHeight;
    SetBounds(keep.Left, keep.Top, keep.Width(), keep.Height());
    UpdateScrollBars();
}

TRect TCustomForm::StoredBounds() const
{
    if (!fit_ || !fit_->active)
        return BoundsRect();
    const ScreenFit &f = *fit_;
    const auto ours = [&f](auto same) { return std::any_of(f.ours.begin(), f.ours.end(), same); };
    TRect keep = f.stored;
    if (!ours([this](const TRect &r) { return r.Left == Left() && r.Top == Top(); }))
        keep = Bounds(Left(), Top(), keep.Width(), keep.Height());
    if (!ours([this](const TRect &r) { return r.Width() == Width() && r.Height() == Height(); }))
        keep = Bounds(keep.Left, keep.Top, Width(), Height());
    return keep;
}

bool TCustomForm::ScrollsClient() const
{
    if (!fit_ || !fit_->active)
        return false;
    TRect r = GetClientRect();
    AdjustClientRect(r);
    return r.Width() > Width() || r.Height() > Height();
}

TPoint TCustomForm::ClientScroll() const { return fit_ ? fit_->offset : TPoint(); }

TPoint TCustomForm::ChildScrollOffset() const { return ClientScroll(); }

void TCustomForm::AdjustClientRect(TRect &Rect) const
{
    TWinControl::AdjustClientRect(Rect);
    if (!fit_ || !fit_->active)
        return;
    // The layout gets the room it cannot do without; what the window lacks of it is scrolled.
    const ScreenFit &f = *fit_;
    bool vertical = false, horizontal = false;
    BarsFor(Rect.Width(), Rect.Height(), f.floorWidth, f.floorHeight, vertical, horizontal);
    const int viewWidth = Rect.Width() - (vertical ? ScrollBarSize : 0);
    const int viewHeight = Rect.Height() - (horizontal ? ScrollBarSize : 0);
    Rect.Right = Rect.Left + std::max(viewWidth, f.floorWidth);
    Rect.Bottom = Rect.Top + std::max(viewHeight, f.floorHeight);
}

void TCustomForm::Resize()
{
    TWinControl::Resize();
    UpdateScrollBars();
}

void TCustomForm::UpdateScrollBars()
{
    if (!fit_ || !host_)
        return;
    ScreenFit &f = *fit_;
    TRect layout = GetClientRect();
    AdjustClientRect(layout);
    const int width = GetClientRect().Width(), height = GetClientRect().Height();
    bool vertical = false, horizontal = false;
    if (f.active)
        BarsFor(width, height, f.floorWidth, f.floorHeight, vertical, horizontal);
    const int viewWidth = width - (vertical ? ScrollBarSize : 0);
    const int viewHeight = height - (horizontal ? ScrollBarSize : 0);
    const auto bar = [this](QPointer<QScrollBar> &b, Qt::Orientation o, bool shown, int range, int page,
                            const QRect &where) {
        if (!shown) {
            if (b)
                b->hide();
            return;
        }
        if (!b) {
            b = new QScrollBar(o, host_);
            b->setFocusPolicy(Qt::NoFocus);
            b->setSingleStep(20);
            QObject::connect(b, &QScrollBar::valueChanged, b, [this, o](int v) {
                const TPoint now = ClientScroll();
                ScrollTo(o == Qt::Horizontal ? TPoint(v, now.Y) : TPoint(now.X, v));
            });
        }
        b->setRange(0, std::max(0, range));
        b->setPageStep(std::max(1, page));
        b->setGeometry(where);
        b->show();
        b->raise();
    };
    bar(f.vertical, Qt::Vertical, vertical, layout.Height() - viewHeight, viewHeight,
        QRect(viewWidth, 0, ScrollBarSize, viewHeight));
    bar(f.horizontal, Qt::Horizontal, horizontal, layout.Width() - viewWidth, viewWidth,
        QRect(0, viewHeight, viewWidth, ScrollBarSize));
    ScrollTo(TPoint(horizontal ? std::clamp(f.offset.X, 0, layout.Width() - viewWidth) : 0,
                    vertical ? std::clamp(f.offset.Y, 0, layout.Height() - viewHeight) : 0));
}

void TCustomForm::ScrollTo(TPoint Offset)
{
    ScreenFit &f = *fit_;
    if (f.horizontal && f.horizontal->isVisible() && f.horizontal->value() != Offset.X)
        f.horizontal->setValue(Offset.X);
    if (f.vertical && f.vertical->isVisible() && f.vertical->value() != Offset.Y)
        f.vertical->setValue(Offset.Y);
    if (Offset == f.offset)
        return;
    f.offset = Offset;
    ApplyChildBounds();
    host_->update();
}

void TCustomForm::ScrollInView(TControl *Control)
{
    if (!ScrollsClient() || !Control || !Control->Host() || !ContainsControl(Control))
        return;
    const ScreenFit &f = *fit_;
    // Where the control shows in the window now, and the part of the window not under a
    // scroll bar.
    const QPoint at = Control->Host()->mapTo(host_, QPoint(0, 0));
    const int viewWidth = Width() - (f.vertical && f.vertical->isVisible() ? ScrollBarSize : 0);
    const int viewHeight = Height() - (f.horizontal && f.horizontal->isVisible() ? ScrollBarSize : 0);
    TPoint offset = f.offset;
    const auto bring = [](int &scroll, int from, int size, int view) {
        if (from + size > view)
            scroll += std::min(from + size - view, from);
        else if (from < 0)
            scroll += from;
    };
    bring(offset.X, at.x(), Control->Width(), viewWidth);
    bring(offset.Y, at.y(), Control->Height(), viewHeight);
    ScrollTo(ScrollInRange(offset));
}

TPoint TCustomForm::ScrollInRange(TPoint Offset) const
{
    const ScreenFit &f = *fit_;
    const int viewWidth = Width() - (f.vertical && f.vertical->isVisible() ? ScrollBarSize : 0);
    const int viewHeight = Height() - (f.horizontal && f.horizontal->isVisible() ? ScrollBarSize : 0);
    TRect layout = GetClientRect();
    AdjustClientRect(layout);
    return TPoint(std::clamp(Offset.X, 0, std::max(0, layout.Width() - viewWidth)),
                  std::clamp(Offset.Y, 0, std::max(0, layout.Height() - viewHeight)));
}

bool TCustomForm::WheelScroll(const QWheelEvent &Event)
{
    if (!ScrollsClient())
        return false;
    ScreenFit &f = *fit_;
    // A control under the mouse that scrolls or steps by the wheel keeps it, even with
    // nothing left to scroll: the window does not start moving under a list turned to its end.
    for (const QWidget *w = host_->childAt(Event.position().toPoint()); w && w != host_; w = w->parentWidget())
        if (UsesWheel(w))
            return true;
    // Shift turns the wheel sideways, as a horizontal wheel or a sideways tilt does.
    QPoint turned = Event.angleDelta();
    if ((Event.modifiers() & Qt::ShiftModifier) && turned.x() == 0)
        turned = QPoint(turned.y(), 0);
    // A notch (120) scrolls the lines the desktop sets, each a step of the scroll bar, or a
    // view's length where the wheel scrolls by pages.
    const auto pixels = [](double &rest, int angle, int line, int view) {
        const int lines = MouseWheelScrollLines();
        rest += angle / 120.0 * (lines > 0 ? lines * line : view);
        const int whole = static_cast<int>(rest);
        rest -= whole;
        return whole;
    };
    TPoint offset = f.offset;
    if (f.horizontal && f.horizontal->isVisible())
        offset.X -= pixels(f.wheelRestX, turned.x(), f.horizontal->singleStep(), f.horizontal->pageStep());
    if (f.vertical && f.vertical->isVisible())
        offset.Y -= pixels(f.wheelRestY, turned.y(), f.vertical->singleStep(), f.vertical->pageStep());
    ScrollTo(ScrollInRange(offset));
    return true;
}
