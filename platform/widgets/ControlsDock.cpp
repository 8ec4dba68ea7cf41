// Docking and dragging with the mouse.
//
// A drag belongs to one control at a time and runs from BeginDrag to a release, Escape
// or EndDrag. While it runs an application-wide event filter follows the mouse in
// screen coordinates, so the drag goes on over other windows and outside every window.
// A docking drag shows a rectangle on the screen: the dock site's rectangle while the
// mouse is over a site that takes the control, the floating window's rectangle (drawn
// thicker) elsewhere. A control that floats and is no window of its own is held by a
// floating window that shows its caption and follows its visibility.
#include "platform/rtl/ScopeGuards.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/WidgetsImpl.h"

#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

TRect ScreenBounds(const TControl *C)
{
    const QPoint p = C->Host()->mapToGlobal(QPoint(0, 0));
    return Bounds(p.x(), p.y(), C->Width(), C->Height());
}

bool Contains(const TRect &R, TPoint P) { return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom; }

bool IsWithin(const TControl *C, const TControl *Ancestor)
{
    for (const TControl *p = C; p; p = p->Parent())
        if (p == Ancestor)
            return true;
    return false;
}

int Depth(const TControl *C)
{
    int d = 0;
    for (const TControl *p = C->Parent(); p; p = p->Parent())
        ++d;
    return d;
}

// The window that holds a floating control that is no window of its own.
class TFloatingDockForm : public TCustomForm {
public:
    explicit TFloatingDockForm(TControl *AClient) : TCustomForm(nullptr), client_(AClient)
    {
        SetBorderStyle(Forms::bsSizeToolWin);
    }

protected:
    // Closing the window hides the control; showing the control again brings it back.
    void DoClose(TCloseAction &Action) override
    {
        TCustomForm::DoClose(Action);
        if (Action != Forms::caNone) {
            Action = Forms::caHide;
            if (client_->Parent() == this)
                client_->Hide();
        }
    }

private:
    TControl *client_;
};

// The drag rectangle: a frame of half-tone pixels over everything, never in the mouse's way.
class TDragFrame : public QWidget {
public:
    TDragFrame()
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                               Qt::WindowDoesNotAcceptFocus)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TranslucentBackground);
    }
    void ShowAt(const TRect &R, bool Thick)
    {
        thickness_ = Thick ? 3 : 1;
        setGeometry(R.Left, R.Top, std::max(1, R.Width()), std::max(1, R.Height()));
        show();
        update();
    }
    int Thickness() const { return thickness_; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QBrush half(Qt::black, Qt::Dense4Pattern);
        const int w = width(), h = height(), t = thickness_;
        p.fillRect(0, 0, w, t, half);
        p.fillRect(0, h - t, w, t, half);
        p.fillRect(0, t, t, h - 2 * t, half);
        p.fillRect(w - t, t, t, h - 2 * t, half);
    }

private:
    int thickness_ = 1;
};

class TDragFilter;

// The drag in progress.
struct TDragRun {
    TControl *Source = nullptr;
    bool Started = false;
    TPoint StartPos;
    TPoint LastPos;
    int Threshold = Controls::DragThreshold;
    bool ForceDock = false; // a docking drag whatever the control's DragKind
    // Docking.
    std::unique_ptr<TDragDockObject> Dock;
    TWinControl *OverSite = nullptr; // the site under the mouse, accepting or not
    std::unique_ptr<TDragFrame> Frame;
    // Drag and drop.
    TControl *OverControl = nullptr;
    bool Accepted = false;
    bool OverrideCursor = false;
    int FloatWidth = 1, FloatHeight = 1;
    std::unique_ptr<TDragFilter> Filter;
};

std::unique_ptr<TDragRun> run;
QPoint lastMouse;
bool mouseSeen = false;
QPointer<QWidget> lastPressed;

class TDragFilter : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace

// What the drag needs of the controls' private state.
struct DockImpl {
    static void Start();
    static void MoveTo(TPoint P);
    static void Finish(bool Drop);
    static void MoveDockTo(TPoint P);
    static void MoveDragTo(TPoint P);
    static TWinControl *SiteAt(TPoint P);
    static void CollectSites(TControl *C, std::vector<TWinControl *> &Sites);
    static void ClearClicked(QObject *Receiver)
    {
        if (auto *w = qobject_cast<QWidget *>(Receiver))
            if (TControl *c = TControl::FromHost(w))
                c->clicked_ = false;
    }
    static TCustomForm *EnsureFloatHost(TControl *C)
    {
        if (!C->floatHost_)
            C->floatHost_ = new TFloatingDockForm(C);
        return C->floatHost_;
    }
};

// ============================================================ docking by code

bool TControl::Floating() const
{
    if (floatHost_ && parent_ == floatHost_)
        return true;
    return ShowsAsWindow() && !parent_ && !hostDockSite_;
}

bool TControl::LeaveDockSite(TWinControl *NewTarget)
{
    TWinControl *site = hostDockSite_;
    if (!site)
        return true;
    if (!site->DoUnDock(NewTarget, this))
        return false;
    std::erase(site->dockClients_, this);
    hostDockSite_ = nullptr;
    if (site->dockManager_)
        site->dockManager_->RemoveControl(this);
    site->UnDockClient(this);
    return true;
}

void TControl::ManualDock(TWinControl *NewDockSite)
{
    if (!NewDockSite || NewDockSite == hostDockSite_ || IsWithin(NewDockSite, this))
        return;
    if (!LeaveDockSite(NewDockSite))
        return;
    if (floatHost_ && parent_ == floatHost_)
        SetAlign(Controls::alNone); // the floating window's filling goes with it
    hostDockSite_ = NewDockSite;
    NewDockSite->dockClients_.push_back(this);
    {
        // A site that cannot take the client leaves it undocked.
        TOnFailure undone([this, NewDockSite] {
            std::erase(NewDockSite->dockClients_, this);
            hostDockSite_ = nullptr;
        });
        NewDockSite->DockClient(this);
    }
    if (floatHost_ && parent_ != floatHost_)
        floatHost_->Hide();
}

void TControl::ManualFloat()
{
    if (parent_ || !ShowsAsWindow())
        ManualFloat(ScreenBounds(this));
    else
        ManualFloat(BoundsRect());
}

void TControl::ManualFloat(const TRect &ScreenRect)
{
    if (!LeaveDockSite(nullptr))
        return;
    SetAlign(Controls::alNone);
    if (ShowsAsWindow()) {
        SetParent(nullptr);
        SetBoundsRect(ScreenRect);
        if (visible_)
            host_->show();
        return;
    }
    TCustomForm *host = DockImpl::EnsureFloatHost(this);
    const std::string caption = Caption();
    host->SetCaption(caption.substr(0, caption.find_first_of("\r\n")));
    host->SetBounds(ScreenRect.Left, ScreenRect.Top, host->Width(), host->Height());
    host->SetClientWidth(ScreenRect.Width());
    host->SetClientHeight(ScreenRect.Height());
    SetParent(host);
    SetBounds(0, 0, ScreenRect.Width(), ScreenRect.Height());
    SetAlign(Controls::alClient);
    host->SetVisible(visible_);
    // The window's frame goes around the rectangle: its client area is what was asked.
    const QPoint origin = host->Host()->mapToGlobal(QPoint(0, 0));
    if (origin.x() != ScreenRect.Left || origin.y() != ScreenRect.Top)
        host->SetBounds(host->Left() + ScreenRect.Left - origin.x(), host->Top() + ScreenRect.Top - origin.y(),
                        host->Width(), host->Height());
}

void TWinControl::DockClient(TControl *Client)
{
    Client->SetParent(this);
    if (dockManager_) {
        dockManager_->InsertControl(Client);
        return;
    }
    // Dropped with the mouse: the control takes the rectangle shown for it.
    if (const TDragDockObject *d = Controls::DockDragObject(); d && d->Control() == Client && d->DragTarget() == this) {
        const TRect r = d->DockRect();
        const TPoint o = ScreenToClient(TPoint(r.Left, r.Top));
        const TRect c = ClientRect();
        Client->SetBounds(std::max(o.X, c.Left), std::max(o.Y, c.Top), std::min(r.Width(), c.Width()),
                          std::min(r.Height(), c.Height()));
    }
}

void TWinControl::UnDockClient(TControl *) {}

bool TWinControl::DoUnDock(TWinControl *NewTarget, TControl *Client)
{
    bool allow = true;
    if (OnUnDock)
        OnUnDock(this, Client, NewTarget, allow);
    return allow;
}

void TWinControl::GetSiteInfo(TControl *Client, TRect &InfluenceRect, TPoint MousePos, bool &CanDock)
{
    if (OnGetSiteInfo)
        OnGetSiteInfo(this, Client, InfluenceRect, MousePos, CanDock);
}

void TWinControl::DockOver(TDragDockObject *Source, int X, int Y, TDragState State, bool &Accept)
{
    Source->SetDockRect(ScreenBounds(this));
    if (OnDockOver)
        OnDockOver(this, Source, X, Y, State, Accept);
}

void TWinControl::DockDrop(TDragDockObject *Source, int X, int Y)
{
    Source->Control()->ManualDock(this);
    if (OnDockDrop)
        OnDockDrop(this, Source, X, Y);
}

// ============================================================ drag and drop

void TControl::DragOver(TObject *Source, int X, int Y, TDragState State, bool &Accept)
{
    Accept = static_cast<bool>(OnDragOver);
    if (OnDragOver)
        OnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::DragDrop(TObject *Source, int X, int Y)
{
    if (OnDragDrop)
        OnDragDrop(this, Source, X, Y);
}

bool TControl::Dragging() const { return run && run->Source == this && run->Started; }

void TControl::BeginDrag(bool Immediate, int Threshold)
{
    // A drag that never got going (its release went elsewhere) gives way to the new one.
    if (run && !run->Started)
        DockImpl::Finish(false);
    if (run)
        return; // one drag at a time
    run = std::make_unique<TDragRun>();
    run->Source = this;
    const QPoint p = mouseSeen ? lastMouse : QCursor::pos();
    run->StartPos = run->LastPos = TPoint(p.x(), p.y());
    run->Threshold = Threshold < 0 ? Controls::DragThreshold : Threshold;
    run->Filter = std::make_unique<TDragFilter>();
    qApp->installEventFilter(run->Filter.get());
    if (Immediate)
        DockImpl::Start();
}

void TControl::EndDrag(bool Drop)
{
    if (run && run->Source == this)
        DockImpl::Finish(Drop);
}

TDragDockObject *Controls::DockDragObject() { return run && run->Started ? run->Dock.get() : nullptr; }

TRect Controls::DragRectShown()
{
    if (!run || !run->Frame || !run->Frame->isVisible())
        return TRect();
    const QRect g = run->Frame->geometry();
    return Bounds(g.x(), g.y(), g.width(), g.height());
}

// ============================================================ the drag

bool TDragFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (!run)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove: {
        const QPoint g = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        const TPoint p(g.x(), g.y());
        if (!run->Started) {
            if (!(static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton)) {
                DockImpl::Finish(false); // the button went up where we did not see it
                return false;
            }
            if (std::abs(p.X - run->StartPos.X) < run->Threshold && std::abs(p.Y - run->StartPos.Y) < run->Threshold)
                return false;
            run->LastPos = p;
            DockImpl::Start();
            return true;
        }
        DockImpl::MoveTo(p);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton)
            return false;
        if (!run->Started) {
            // A press and release without the drag distance is a plain click.
            DockImpl::Finish(false);
            return false;
        }
        const QPoint g = e->globalPosition().toPoint();
        run->LastPos = TPoint(g.x(), g.y());
        DockImpl::Finish(true);
        // The control pressed gets its release, but no click after a drag.
        DockImpl::ClearClicked(watched);
        return false;
    }
    case QEvent::KeyPress:
        if (run->Started && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            DockImpl::Finish(false);
            return true;
        }
        return false;
    default:
        return false;
    }
}

void DockImpl::Start()
{
    TControl *c = run->Source;
    run->Started = true;
    // Once the control is dragged, letting the button go is no click.
    c->clicked_ = false;
    ClearClicked(lastPressed.data());
    if (c->dragKind_ == Controls::dkDock || run->ForceDock) {
        run->Dock = std::make_unique<TDragDockObject>(c);
        const TRect b = ScreenBounds(c);
        const int w = std::max(1, b.Width()), h = std::max(1, b.Height());
        run->FloatWidth = w;
        run->FloatHeight = h;
        // The floating rectangle keeps the mouse where it held the control.
        run->Dock->SetGrabOffset(TPoint(std::clamp(run->StartPos.X - b.Left, 0, w - 1),
                                        std::clamp(run->StartPos.Y - b.Top, 0, h - 1)));
        run->Dock->SetDockRect(Bounds(run->StartPos.X - run->Dock->GrabOffset().X,
                                      run->StartPos.Y - run->Dock->GrabOffset().Y, w, h));
        run->Frame = std::make_unique<TDragFrame>();
        if (c->OnStartDock)
            c->OnStartDock(c, run->Dock.get());
    } else {
        if (c->OnStartDrag)
            c->OnStartDrag(c);
        QGuiApplication::setOverrideCursor(QCursor(static_cast<Qt::CursorShape>(Controls::QtCursorShape(crNoDrop))));
        run->OverrideCursor = true;
    }
    if (run)
        MoveTo(run->LastPos);
}

void DockImpl::MoveTo(TPoint P)
{
    run->LastPos = P;
    if (run->Dock)
        MoveDockTo(P);
    else
        MoveDragTo(P);
}

void DockImpl::CollectSites(TControl *C, std::vector<TWinControl *> &Sites)
{
    auto *w = dynamic_cast<TWinControl *>(C);
    if (!w || !w->Visible())
        return;
    if (w->DockSite())
        Sites.push_back(w);
    for (TControl *child : w->controls_)
        CollectSites(child, Sites);
}

TWinControl *DockImpl::SiteAt(TPoint P)
{
    TControl *client = run->Source;
    std::vector<TWinControl *> sites;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible())
            if (TControl *c = TControl::FromHost(top))
                CollectSites(c, sites);
    TWinControl *best = nullptr;
    for (TWinControl *site : sites) {
        if (!site->Showing() || IsWithin(site, client) || site == client->floatHost_)
            continue;
        TRect influence = ScreenBounds(site);
        bool canDock = true;
        site->GetSiteInfo(client, influence, P, canDock);
        // The innermost site under the mouse wins.
        if (canDock && Contains(influence, P) && (!best || Depth(site) > Depth(best)))
            best = site;
    }
    return best;
}

void DockImpl::MoveDockTo(TPoint P)
{
    TDragDockObject *d = run->Dock.get();
    d->SetDragPos(P);
    TWinControl *site = SiteAt(P);
    bool accept = false;
    if (site != run->OverSite && run->OverSite) {
        const TPoint o = run->OverSite->ScreenToClient(P);
        bool ignored = false;
        run->OverSite->DockOver(d, o.X, o.Y, Controls::dsDragLeave, ignored);
    }
    if (!run)
        return;
    if (site) {
        accept = true;
        const TPoint o = site->ScreenToClient(P);
        site->DockOver(d, o.X, o.Y, site == run->OverSite ? Controls::dsDragMove : Controls::dsDragEnter, accept);
        if (!run)
            return;
    }
    run->OverSite = site;
    d->SetDragTarget(accept ? site : nullptr);
    if (!accept)
        d->SetDockRect(Bounds(P.X - d->GrabOffset().X, P.Y - d->GrabOffset().Y, run->FloatWidth, run->FloatHeight));
    run->Frame->ShowAt(d->DockRect(), d->Floating());
}

void DockImpl::MoveDragTo(TPoint P)
{
    TControl *over = nullptr;
    for (QWidget *w = QApplication::widgetAt(P.X, P.Y); w && !over; w = w->parentWidget())
        over = TControl::FromHost(w);
    TControl *source = run->Source;
    if (over != run->OverControl && run->OverControl) {
        const TPoint o = run->OverControl->ScreenToClient(P);
        bool ignored = false;
        run->OverControl->DragOver(source, o.X, o.Y, Controls::dsDragLeave, ignored);
        if (!run)
            return;
    }
    bool accept = false;
    if (over) {
        const TPoint o = over->ScreenToClient(P);
        over->DragOver(source, o.X, o.Y, over == run->OverControl ? Controls::dsDragMove : Controls::dsDragEnter,
                       accept);
        if (!run)
            return;
    }
    run->OverControl = over;
    run->Accepted = accept;
    QGuiApplication::changeOverrideCursor(QCursor(
        static_cast<Qt::CursorShape>(Controls::QtCursorShape(accept ? source->dragCursor_ : crNoDrop))));
}

void DockImpl::Finish(bool Drop)
{
    // The drag ends before any handler runs, so that a handler may start the next one.
    std::unique_ptr<TDragRun> r = std::move(run);
    qApp->removeEventFilter(r->Filter.get());
    // The filter may be the caller: it goes once the event is through.
    r->Filter.release()->deleteLater();
    if (r->OverrideCursor)
        QGuiApplication::restoreOverrideCursor();
    if (r->Frame)
        r->Frame->hide();
    if (!r->Started)
        return;
    TControl *source = r->Source;
    const TPoint p = r->LastPos;
    if (r->Dock) {
        TDragDockObject *d = r->Dock.get();
        TObject *target = nullptr;
        if (Drop && r->OverSite && !d->DragTarget()) {
            // Released over a site that did not take the control: it hears the drag leave.
            const TPoint o = r->OverSite->ScreenToClient(p);
            bool ignored = false;
            r->OverSite->DockOver(d, o.X, o.Y, Controls::dsDragLeave, ignored);
        }
        if (!Drop) {
            d->SetCancelled(true);
            if (r->OverSite) {
                const TPoint o = r->OverSite->ScreenToClient(p);
                bool ignored = false;
                r->OverSite->DockOver(d, o.X, o.Y, Controls::dsDragLeave, ignored);
            }
        } else if (TWinControl *site = d->DragTarget()) {
            // Dropping keeps the drag object reachable, so that the site can place the
            // control in the rectangle shown.
            run = std::move(r);
            {
                TOnExit back([&r] { r = std::move(run); });
                const TPoint o = site->ScreenToClient(p);
                site->DockDrop(d, o.X, o.Y);
            }
            if (!r) // the control went while it docked
                return;
            if (source->HostDockSite() == site)
                target = site;
        } else {
            source->ManualFloat(d->DockRect());
            if (source->Floating())
                target = source->FloatHost() ? static_cast<TObject *>(source->FloatHost()) : source;
        }
        if (source->OnEndDock) {
            const TPoint o = source->ScreenToClient(p);
            source->OnEndDock(source, target, o.X, o.Y);
        }
        return;
    }
    TControl *target = nullptr;
    if (r->OverControl) {
        const TPoint o = r->OverControl->ScreenToClient(p);
        if (Drop && r->Accepted) {
            target = r->OverControl;
            target->DragDrop(source, o.X, o.Y);
        } else {
            bool ignored = false;
            r->OverControl->DragOver(source, o.X, o.Y, Controls::dsDragLeave, ignored);
        }
    }
    if (source->OnEndDrag) {
        const TPoint o = source->ScreenToClient(p);
        source->OnEndDrag(source, target, o.X, o.Y);
    }
}

void WidgetsImpl::NoteMouse(QPoint Global, QWidget *Pressed)
{
    lastMouse = Global;
    mouseSeen = true;
    if (Pressed)
        lastPressed = Pressed;
}

void WidgetsImpl::BeginDockDrag(TControl *C)
{
    C->BeginDrag(false);
    if (run && run->Source == C)
        run->ForceDock = true;
}

void WidgetsImpl::PressedForDrag(TControl *C)
{
    if (C->DragMode() == Controls::dmAutomatic && C->Enabled())
        C->BeginDrag(false);
}

// A control that goes ends its drag and leaves the drag's memory.
void WidgetsImpl::ControlGoneFromDrag(TControl *C)
{
    if (!run)
        return;
    if (run->Source == C) {
        qApp->removeEventFilter(run->Filter.get());
        run->Filter.release()->deleteLater();
        if (run->OverrideCursor)
            QGuiApplication::restoreOverrideCursor();
        run.reset();
        return;
    }
    if (run->OverSite == C) {
        run->OverSite = nullptr;
        if (run->Dock)
            run->Dock->SetDragTarget(nullptr);
    }
    if (run->OverControl == C)
        run->OverControl = nullptr;
}
