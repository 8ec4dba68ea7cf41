// The dock manager: zones, grabbers and the grabber's mouse.
//
// The zones share the site's client area evenly in the order the clients came, so a
// client that docks later goes below (or to the right of) those already there; a hidden
// client gives its zone back. The grabber is painted over the site's own face, where no
// client covers it, and the site's mouse on it is the manager's.
#include "platform/widgets/Controls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/WidgetsImpl.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace {

// The right and bottom edges lie outside, so a point on the border of two neighbouring zones
// belongs to one of them only, and an empty rectangle contains no point.
bool Inside(const TRect &R, TPoint P) { return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom; }

} // namespace

struct TDockTree::Impl {
    QMetaObject::Connection focusWatch;
};

TDockTree::TDockTree(TWinControl *ADockSite) : site_(ADockSite), impl_(std::make_unique<Impl>())
{
    // The grabbers show whether the focus is in their client: the site paints them
    // again when the focus comes into it or leaves it.
    impl_->focusWatch = QObject::connect(qApp, &QApplication::focusChanged, [this](QWidget *Old, QWidget *Now) {
        QWidget *host = site_->Host();
        // Qt passes null for Old or Now when the focus comes from or goes to no widget of this
        // application, hence the tests before each use.
        if ((Old && host->isAncestorOf(Old)) || (Now && host->isAncestorOf(Now)))
            site_->Invalidate();
    });
}

// The lambda captures this and was connected without a receiver object, so Qt would not drop it by
// itself: a later focus change would call into a destroyed manager.
TDockTree::~TDockTree() { QObject::disconnect(impl_->focusWatch); }

void TDockTree::SetGrabberSize(int Value)
{
    if (Value < 0 || Value == grabberSize_)
        return;
    grabberSize_ = Value;
    // The zones stay as they are, but the room left in them changes. Forcing repaints the strips
    // even when no client moves.
    ResetBounds(true);
}

bool TDockTree::GrabberOnLeft() const
{
    // A site aligned to the top or bottom sets its clients side by side with the strip at their
    // left; any other alignment stacks them with the strip above. Zones, strips, close box and
    // painting all ask here, so they agree.
    return site_->Align() == Controls::alTop || site_->Align() == Controls::alBottom;
}

std::vector<TControl *> TDockTree::VisibleClients() const
{
    std::vector<TControl *> list;
    for (TControl *c : clients_)
        if (c->Visible())
            list.push_back(c);
    return list;
}

// Worked out anew from the client's place among the visible ones, so nothing has to be kept up to
// date when one is hidden or shown. A hidden client, or one not managed here, gets an empty
// rectangle.
TRect TDockTree::ZoneRect(const TControl *Client) const
{
    const std::vector<TControl *> shown = VisibleClients();
    const auto at = std::find(shown.begin(), shown.end(), Client);
    if (at == shown.end())
        return TRect();
    TRect area = site_->GetClientRect();
    site_->AdjustClientRect(area);
    const int n = static_cast<int>(shown.size());
    const int i = static_cast<int>(at - shown.begin());
    TRect zone = area;
    if (GrabberOnLeft()) {
        zone.Left = area.Left + area.Width() * i / n;
        zone.Right = area.Left + area.Width() * (i + 1) / n;
    } else {
        // Multiplying before dividing spreads the rounding, and one zone's bottom is by the same
        // formula the next one's top, so no gap opens. A height of 100 for three clients gives 0
        // to 33, 33 to 66 and 66 to 100.
        zone.Top = area.Top + area.Height() * i / n;
        zone.Bottom = area.Top + area.Height() * (i + 1) / n;
    }
    return zone;
}

void TDockTree::AdjustDockRect(TControl *, TRect &ARect) const
{
    // The result may turn inside out when the zone is smaller than the strip; ResetBounds evens
    // that out.
    if (GrabberOnLeft())
        ARect.Left += grabberSize_;
    else
        ARect.Top += grabberSize_;
}

TRect TDockTree::GrabberRect(const TControl *Client) const
{
    TRect g = ZoneRect(Client);
    if (g.IsEmpty())
        return TRect();
    if (GrabberOnLeft())
        g.Right = std::min(g.Right, g.Left + grabberSize_);
    else
        g.Bottom = std::min(g.Bottom, g.Top + grabberSize_);
    return g;
}

TRect TDockTree::CloseBoxRect(const TControl *Client) const
{
    const TRect z = ZoneRect(Client);
    if (z.IsEmpty())
        return TRect();
    // With a strip of 12 the box is 9 pixels, set 1 pixel in from the zone's edges. A strip of 3
    // or less leaves an empty box that no click can hit.
    const int box = std::max(0, grabberSize_ - 3);
    if (GrabberOnLeft())
        return Bounds(z.Left + 1, z.Top + 1, box, box);
    return Bounds(z.Right - box - 1, z.Top + 1, box, box);
}

void TDockTree::PaintDockFrame(TCanvas &Canvas, TControl *Control, const TRect &ARect)
{
    // The plain grabber: two raised bars along the strip and a close box.
    (void)ARect;
    const TRect g = GrabberRect(Control);
    const TRect box = CloseBoxRect(Control);
    // The pen goes on from where the last line ended: up the left side and along the top in the
    // light colour, then down the right and back in the dark one.
    auto raised = [&Canvas](int x1, int y1, int x2, int y2) {
        Canvas.Pen().SetColor(clBtnHighlight);
        Canvas.MoveTo(x1, y2);
        Canvas.LineTo(x1, y1);
        Canvas.LineTo(x2, y1);
        Canvas.Pen().SetColor(clBtnShadow);
        Canvas.LineTo(x2, y2);
        Canvas.LineTo(x1 - 1, y2);
    };
    if (GrabberOnLeft()) {
        // The bars start at 3 and 6 pixels into the strip, each 2 wide, and run from below the
        // close box.
        for (int k = 0; k < 2; ++k)
            raised(g.Left + 3 + 3 * k, box.Bottom + 3, g.Left + 5 + 3 * k, g.Bottom - 3);
    } else {
        for (int k = 0; k < 2; ++k)
            raised(g.Left + 3, g.Top + 3 + 3 * k, box.Left - 3, g.Top + 5 + 3 * k);
    }
    Canvas.Brush().SetStyle(Graphics::bsSolid);
    Canvas.Brush().SetColor(clBtnFace);
    Canvas.Pen().SetColor(clBtnShadow);
    Canvas.Rectangle(box);
    Canvas.Pen().SetColor(clBtnText);
    Canvas.MoveTo(box.Left + 2, box.Top + 2);
    Canvas.LineTo(box.Right - 2, box.Bottom - 2);
    Canvas.MoveTo(box.Right - 3, box.Top + 2);
    Canvas.LineTo(box.Left + 1, box.Bottom - 2);
}

void TDockTree::PaintSite(TCanvas &Canvas)
{
    for (TControl *c : VisibleClients())
        PaintDockFrame(Canvas, c, ZoneRect(c));
}

void TDockTree::InsertControl(TControl *Control)
{
    if (std::find(clients_.begin(), clients_.end(), Control) == clients_.end())
        clients_.push_back(Control);
    // The zone alone places the client; an alignment of its own would compete with the bounds set
    // below.
    Control->SetAlign(Controls::alNone);
    ResetBounds(true);
}

void TDockTree::RemoveControl(TControl *Control)
{
    std::erase(clients_, Control);
    // A release still to come must not be matched with a client that has left.
    if (closePressed_ == Control)
        closePressed_ = nullptr;
    ResetBounds(true);
}

void TDockTree::ResetBounds(bool Force)
{
    bool moved = false;
    for (TControl *c : VisibleClients()) {
        TRect r = ZoneRect(c);
        AdjustDockRect(c, r);
        // A zone 8 high under a strip of 12 would have its top at 12 and bottom at 8; the client
        // gets height 0 instead of a negative one.
        r.Right = std::max(r.Left, r.Right);
        r.Bottom = std::max(r.Top, r.Bottom);
        if (c->BoundsRect() == r)
            continue;
        moved = true;
        c->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    }
    // The grabbers follow their zones.
    if (moved || Force)
        site_->Invalidate();
}

TControl *TDockTree::HitTest(TPoint P, Controls::TDockHit &Hit) const
{
    for (TControl *c : VisibleClients()) {
        // The close box lies inside the strip, so it has to be tested first or the strip would
        // claim its clicks.
        if (Inside(CloseBoxRect(c), P)) {
            Hit = Controls::dhClose;
            return c;
        }
        if (Inside(GrabberRect(c), P)) {
            Hit = Controls::dhGrabber;
            return c;
        }
    }
    Hit = Controls::dhNone;
    return nullptr;
}

bool TDockTree::MouseDown(Controls::TMouseButton Button, bool Double, TPoint P)
{
    Controls::TDockHit hit;
    TControl *client = HitTest(P, hit);
    if (!client || Button != Controls::mbLeft)
        return false;
    if (hit == Controls::dhClose) {
        // Only remembered here; MouseUp decides whether the client closes.
        closePressed_ = client;
        return true;
    }
    if (Double)
        client->ManualFloat();
    else
        WidgetsImpl::BeginDockDrag(client);
    return true;
}

bool TDockTree::MouseUp(Controls::TMouseButton Button, TPoint P)
{
    // Cleared on a release of any button, so a press counts for one release at most.
    TControl *pressed = std::exchange(closePressed_, nullptr);
    if (!pressed || Button != Controls::mbLeft)
        return false;
    Controls::TDockHit hit;
    // Letting go elsewhere, even on another client's close box, closes nothing.
    if (HitTest(P, hit) == pressed && hit == Controls::dhClose) {
        if (auto *form = dynamic_cast<TCustomForm *>(pressed))
            form->Close();
        else
            pressed->SetVisible(false);
    }
    return true;
}

// ============================================================ the site's side

std::unique_ptr<TDockTree> TWinControl::CreateDockManager() { return std::make_unique<TDockTree>(this); }

void TWinControl::SetDockSite(bool Value)
{
    if (dockSite_ == Value)
        return;
    dockSite_ = Value;
    UpdateDockManager();
}

void TWinControl::SetUseDockManager(bool Value)
{
    if (useDockManager_ == Value)
        return;
    useDockManager_ = Value;
    UpdateDockManager();
}

void TWinControl::UpdateDockManager()
{
    if (dockSite_ && useDockManager_) {
        if (dockManager_)
            return;
        dockManager_ = CreateDockManager();
        if (!dockManager_)
            return;
        // Clients docked before the manager existed join in their docking order, which becomes the
        // order of their zones.
        for (TControl *c : dockClients_)
            dockManager_->InsertControl(c);
    } else if (dockManager_) {
        // The clients stay docked and keep their last bounds; only the painted strips have to go.
        dockManager_.reset();
        Invalidate();
    }
}
