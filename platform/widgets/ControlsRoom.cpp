// The room a control's layout needs. An editor embedded in a page of another editor was laid
// out for a page of its own; where the page is smaller, the window grows until the page
// holds it, every control in between taking its share by its alignment and anchors.
#include "platform/widgets/Controls.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The current pass (TWinControl::TRoomPass) and its state since the last change, 0 outside
// a pass: a control's least size measured under the same number stands. Each pass and each
// change takes a number never used before.
thread_local std::uint64_t measuring = 0;
thread_local std::uint64_t lastMeasuring = 0;
// Counts each forgetting (ForgetRoom) and each measuring not kept: a control is kept only
// where the count did not move while it was measured, so that nothing it holds is kept
// less than it.
thread_local std::uint64_t unkept = 0;
thread_local bool keepsNothing = false;

// Along one direction: where a control starts and how long it is, the anchors of its two
// sides, the place it was last put at by hand and the room its parent had then.
struct TRoomSpan {
    int start, length;
    bool nearSide, farSide;
    bool known;
    int placedStart, placedLength, placedRoom;
};

// The length of its parent's client area the control needs along one direction, given the
// least length of the control itself and the inset of the client area from the parent's
// edge on the near side.
int RoomNeedAlong(const TRoomSpan &s, int least, int nearInset)
{
    const int grow = std::max(0, least - s.length);
    if (!s.known || (s.nearSide && !s.farSide))
        return s.start + s.length + grow - nearInset;
    if (s.nearSide)
        // Stretched with its parent: the margins it was placed with, and its least length
        // between them.
        return s.placedRoom - s.placedLength + std::max(least, 0);
    if (s.farSide)
        // Kept at its distance from the far edge: the room it was placed in, so that it does
        // not run into what lies before it.
        return s.placedRoom + std::max(0, least - s.placedLength);
    return s.length + grow;
}

// Where GrowToLeastSize puts a control it holds, given the control's least size: as it is,
// unless it is smaller than that and no alignment or anchors size it.
TRect GrownBounds(const TControl &c, TSize least, bool fills)
{
    const TAlign align = fills ? Controls::alClient : c.Align();
    const TAnchors an = c.Anchors();
    const bool placed = align == Controls::alNone || align == Controls::alCustom;
    const bool sizedAcross = align == Controls::alClient || align == Controls::alTop || align == Controls::alBottom
                             || (placed && an.Contains(Controls::akLeft) && an.Contains(Controls::akRight));
    const bool sizedDown = align == Controls::alClient || align == Controls::alLeft || align == Controls::alRight
                           || (placed && an.Contains(Controls::akTop) && an.Contains(Controls::akBottom));
    int left = c.Left(), top = c.Top(), width = c.Width(), height = c.Height();
    if (!sizedAcross && least.cx > width) {
        // One kept at its distance from the right edge grows to the left.
        if (placed && an.Contains(Controls::akRight))
            left -= least.cx - width;
        width = least.cx;
    }
    if (!sizedDown && least.cy > height) {
        if (placed && an.Contains(Controls::akBottom))
            top -= least.cy - height;
        height = least.cy;
    }
    return Bounds(left, top, width, height);
}

bool Grows(const TControl &c, TSize least, bool fills)
{
    const TRect grown = GrownBounds(c, least, fills);
    return grown.Width() != c.Width() || grown.Height() != c.Height();
}

} // namespace

TSize TWinControl::LeastSize() const
{
    roomShort_ = false;
    roomCommon_ = true;
    if (controls_.empty())
        return TSize(0, 0);
    TRect client = GetClientRect();
    AdjustClientRect(client);
    const int insetWidth = Width() - client.Width(), insetHeight = Height() - client.Height();
    // What the client area needs: the controls aligned to its top and bottom take their
    // heights, those aligned to its sides their widths, a client-aligned one its least size
    // in what is left; the others (placed by hand) the room their anchors need.
    int stackHeight = 0, stackWidth = 0, sidesWidth = 0, sidesHeight = 0, fillWidth = 0, fillHeight = 0;
    int placedWidth = 0, placedHeight = 0;
    bool isShort = false;
    for (const TControl *c : controls_) {
        const bool fills = FillsWithChild(c);
        if (!c->Visible() && !fills)
            continue;
        const TWinControl *held = c->AsWinControl();
        const TSize least = held ? held->PassLeastSize() : TSize(0, 0);
        // Only a control smaller than its least size may be grown.
        if (held && !isShort)
            isShort = held->roomShort_ || ((least.cx > c->Width() || least.cy > c->Height()) && Grows(*c, least, fills));
        switch (fills ? Controls::alClient : c->Align()) {
        case Controls::alTop:
        case Controls::alBottom:
            stackHeight += std::max(c->Height(), least.cy);
            stackWidth = std::max(stackWidth, least.cx);
            break;
        case Controls::alLeft:
        case Controls::alRight:
            sidesWidth += std::max(c->Width(), least.cx);
            sidesHeight = std::max(sidesHeight, least.cy);
            break;
        case Controls::alClient:
            fillWidth = std::max(fillWidth, least.cx);
            fillHeight = std::max(fillHeight, least.cy);
            break;
        default: {
            const TAnchors an = c->Anchors();
            const bool known = c->anchorsKnown_ && c->Align() == Controls::alNone;
            const TRect &o = c->anchorRect_;
            const TRoomSpan x{c->Left(), c->Width(), an.Contains(Controls::akLeft), an.Contains(Controls::akRight),
                              known, o.Left, o.Width(), c->anchorParent_.cx};
            const TRoomSpan y{c->Top(), c->Height(), an.Contains(Controls::akTop), an.Contains(Controls::akBottom),
                              known, o.Top, o.Height(), c->anchorParent_.cy};
            placedWidth = std::max(placedWidth, RoomNeedAlong(x, least.cx, client.Left));
            placedHeight = std::max(placedHeight, RoomNeedAlong(y, least.cy, client.Top));
            break;
        }
        }
    }
    roomShort_ = isShort;
    const int width = std::max({placedWidth, stackWidth, sidesWidth + fillWidth});
    const int height = std::max(placedHeight, stackHeight + std::max(sidesHeight, fillHeight));
    return TSize(width + insetWidth, height + insetHeight);
}

TWinControl::TRoomPass::TRoomPass() : outermost_(measuring == 0)
{
    if (outermost_)
        measuring = ++lastMeasuring;
}

TWinControl::TRoomPass::~TRoomPass()
{
    if (outermost_)
        measuring = 0;
}

void TWinControl::TRoomPass::Changed()
{
    if (measuring != 0)
        measuring = ++lastMeasuring;
}

void TWinControl::TRoomPass::SetKeepsNothing(bool Value) { keepsNothing = Value; }

void TControl::ForgetRoom()
{
    ++unkept;
    if (const TWinControl *self = AsWinControl())
        self->roomKept_ = false;
    // A control is kept only where all it measured was: above one not kept, nothing that
    // counted it is kept. The parent is not known to have counted this control (it may have
    // been hidden then), and is forgotten in any case.
    if (parent_)
        parent_->roomKept_ = false;
    for (const TWinControl *w = parent_ ? parent_->parent_ : nullptr; w && w->roomKept_; w = w->parent_)
        w->roomKept_ = false;
}

TSize TWinControl::PassLeastSize() const
{
    if (measuring == 0)
        return LeastSize();
    if ((roomKept_ && !keepsNothing) || roomMeasuredIn_ == measuring) {
        if (!roomKept_)
            ++unkept;
        return roomLeast_;
    }
    // A layout measured its own way is not known to need nothing.
    roomShort_ = true;
    roomCommon_ = false;
    const std::uint64_t unkeptBefore = unkept;
    const TSize least = LeastSize();
    // Noted after what it holds was measured, under the pass's state as it is now: measuring
    // may have changed it (a tab control lays out its tabs as it is first measured), and
    // then is not kept.
    roomLeast_ = least;
    roomMeasuredIn_ = measuring;
    roomKept_ = !keepsNothing && roomCommon_ && unkept == unkeptBefore;
    if (!roomKept_)
        ++unkept;
    return least;
}

void TWinControl::GrowToLeastSize()
{
    const TRoomPass pass;
    // Measured with the rest of the window, a branch where nothing is short of room is left
    // alone: each editor embedded re-measures the window, by then holding every page built.
    PassLeastSize();
    if (!roomShort_)
        return;
    for (TControl *c : std::vector<TControl *>(controls_)) {
        TWinControl *held = c->AsWinControl();
        const bool fills = FillsWithChild(c);
        if (!held || (!c->Visible() && !fills))
            continue;
        const TRect grown = GrownBounds(*c, held->PassLeastSize(), fills);
        if (grown.Width() != c->Width() || grown.Height() != c->Height()) {
            c->SetBounds(grown.Left, grown.Top, grown.Width(), grown.Height());
            // Resized, the control has laid out what it holds anew (and whatever heard of
            // it may have moved more): nothing measured before stands.
            TRoomPass::Changed();
        }
        held->GrowToLeastSize();
    }
}
