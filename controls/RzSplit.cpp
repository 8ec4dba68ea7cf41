/*
 * Lays out two panes with a movable bar between them and lets the user drag the bar or click a hot
 * spot on it to close one pane. The single number position_ drives the layout: SetPosition limits
 * it, asks OnChanging, derives the percentage and calls AlignPanes, which turns it into the bounds
 * of both panes and barRect_. Mouse, cursor and painting code work from barRect_ and hotSpotRect_,
 * so both must be current before input or drawing. Resizing feeds a percentage, a fixed pane size
 * or a remembered position back through SetPosition. While the form is loading, values are only
 * stored, and Loaded lays everything out once they are in.
 */
#include "controls/RzSplit.h"

#include "platform/rtl/ScopeGuards.h"
#include "platform/graphics/Graphics.h"
#include "platform/widgets/CustomForms.h"

#include <algorithm>
#include <climits>
#include <cmath>

using namespace RzSplit;

namespace {

// Rounding to the nearest integer with halves to even, as the percentages are kept.
int RoundEven(double V) { return static_cast<int>(std::nearbyint(V)); }

// The bar as it is dragged: a half-tone strip over the panes; shown and hidden again by
// drawing it twice at the same place.
class TSizingBar : public TCustomControl {
public:
    using TCustomControl::TCustomControl;

protected:
    // Pixels with an odd x + y are black, which gives a one-pixel checkerboard: (0, 0) is white,
    // (1, 0) and (0, 1) are black.
    void Paint() override
    {
        TCanvas &c = Canvas();
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x)
                c.SetPixel(x, y, ((x + y) & 1) ? clBlack : clWhite);
    }
};

// Splitters that are finishing their loading: alignment waits for all of them.
int finishingLoad = 0;

} // namespace

// ============================================================ panes

TRzSplitterPane::TRzSplitterPane(TComponent *AOwner) : TRzCustomPanel(AOwner)
{
    SetBorderOuter(RzCommon::fsNone);
    SetTabStop(false);
    SetControlStyle(ControlStyle() + TControlStyle{Controls::csAcceptsControls});
    RecordDefaults();
}

// A pane shown or hidden changes the room of the other one, so the splitter lays out both again.
void TRzSplitterPane::CMVisibleChanged()
{
    TRzCustomPanel::CMVisibleChanged();
    if (TRzSplitter *s = Splitter())
        s->AlignPanes();
}

void TRzSplitterPane::CMEnter()
{
    TRzCustomPanel::CMEnter();
    Invalidate();
}

void TRzSplitterPane::CMExit()
{
    TRzCustomPanel::CMExit();
    Invalidate();
}

// Null when the pane sits on something other than a splitter; callers test for it.
TRzSplitter *TRzSplitterPane::Splitter() const { return dynamic_cast<TRzSplitter *>(Parent()); }

// The pane covers the splitter, so mouse input is passed up with the pane's own offset added. A
// press at X = 5 in a pane whose Left is 102 reaches the splitter as 107. A pane that is a dock
// site keeps its mouse input to itself.
void TRzSplitterPane::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TRzCustomPanel::MouseDown(Button, Shift, X, Y);
    if (TRzSplitter *s = Splitter(); s && !DockSite())
        s->MouseDown(Button, Shift, X + Left(), Y + Top());
}

void TRzSplitterPane::MouseMove(TShiftState Shift, int X, int Y)
{
    TRzCustomPanel::MouseMove(Shift, X, Y);
    if (TRzSplitter *s = Splitter(); s && !DockSite())
        s->MouseMove(Shift, X + Left(), Y + Top());
}

void TRzSplitterPane::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TRzCustomPanel::MouseUp(Button, Shift, X, Y);
    if (TRzSplitter *s = Splitter(); s && !DockSite())
        s->MouseUp(Button, Shift, X + Left(), Y + Top());
}

// Copies through the setters, so the pane behind this object takes on each value as if it had been
// set singly. Sources of another type go to the base class.
void TRzPaneData::Assign(TPersistent *Source)
{
    if (auto *d = dynamic_cast<TRzPaneData *>(Source)) {
        SetBorderColor(d->BorderColor());
        SetBorderInner(d->BorderInner());
        SetBorderOuter(d->BorderOuter());
        SetBorderWidth(d->BorderWidth());
        SetColor(d->Color());
        SetFlatColor(d->FlatColor());
        SetFlatColorAdjustment(d->FlatColorAdjustment());
        SetDockSite(d->DockSite());
        SetShowDockClientCaptions(d->ShowDockClientCaptions());
        SetVisible(d->Visible());
        return;
    }
    TPersistent::Assign(Source);
}

// ============================================================ splitter

TRzSplitter::TRzSplitter(TComponent *AOwner) : TRzCustomPanel(AOwner)
{
    SetControlStyle(ControlStyle() + TControlStyle{Controls::csCaptureMouse, Controls::csOpaque});
    SetBorderOuter(RzCommon::fsNone);
    // The panes do not exist yet here; Resize and AlignPanes return early on the null pointer.
    SetBounds(0, 0, 200, 100);
    // The splitter is both owner and parent of the panes.
    upperLeft_ = new TRzSplitterPane(this);
    upperLeft_->SetParent(this);
    lowerRight_ = new TRzSplitterPane(this);
    lowerRight_->SetParent(this);
    upperLeftData_ = std::make_unique<TRzPaneData>(upperLeft_);
    lowerRightData_ = std::make_unique<TRzPaneData>(lowerRight_);
    PassDockEventsOn(upperLeft_, &TRzSplitter::OnULGetSiteInfo, &TRzSplitter::OnULDockOver,
                     &TRzSplitter::OnULDockDrop, &TRzSplitter::OnULUnDock);
    PassDockEventsOn(lowerRight_, &TRzSplitter::OnLRGetSiteInfo, &TRzSplitter::OnLRDockOver,
                     &TRzSplitter::OnLRDockDrop, &TRzSplitter::OnLRUnDock);
    sizingBar_ = new TSizingBar(this);
    sizingBar_->SetVisible(false);
    sizingBar_->SetParent(this);
    // Both panes and their data objects must exist by now, as the layout sets the bounds of both.
    AlignPanes();
    RecordDefaults();
}

TRzSplitter::~TRzSplitter() = default;

void TRzSplitter::PassDockEventsOn(TRzSplitterPane *Pane, TGetSiteInfoEvent TRzSplitter::*SiteInfo,
                                   TDockOverEvent TRzSplitter::*Over, TDockDropEvent TRzSplitter::*Drop,
                                   TUnDockEvent TRzSplitter::*UnDock)
{
    // The member is looked up when the event fires, so a handler assigned to the splitter later
    // still gets called. It receives the splitter as sender instead of the pane, and without a
    // handler the by-reference arguments keep their values.
    Pane->OnGetSiteInfo = [this, SiteInfo](TObject *, TControl *Client, TRect &Influence, TPoint Mouse, bool &Can) {
        if (this->*SiteInfo)
            (this->*SiteInfo)(this, Client, Influence, Mouse, Can);
    };
    Pane->OnDockOver = [this, Over](TObject *, TDragDockObject *Source, int X, int Y, TDragState State, bool &Accept) {
        if (this->*Over)
            (this->*Over)(this, Source, X, Y, State, Accept);
    };
    Pane->OnDockDrop = [this, Drop](TObject *, TDragDockObject *Source, int X, int Y) {
        if (this->*Drop)
            (this->*Drop)(this, Source, X, Y);
    };
    Pane->OnUnDock = [this, UnDock](TObject *, TControl *Client, TWinControl *NewTarget, bool &Allow) {
        if (this->*UnDock)
            (this->*UnDock)(this, Client, NewTarget, Allow);
    };
}

void TRzSplitter::SetTransparent(bool Value)
{
    TRzCustomPanel::SetTransparent(Value);
    for (TRzSplitterPane *pane : {upperLeft_, lowerRight_})
        if (pane)
            pane->SetTransparent(Value);
}

void TRzSplitter::SetParentColor(bool Value)
{
    TRzCustomPanel::SetParentColor(Value);
    for (TRzSplitterPane *pane : {upperLeft_, lowerRight_})
        if (pane)
            pane->SetParentColor(Value);
}

// Only a change of size moves the client rectangle from which the panes are laid out.
void TRzSplitter::BorderChanged(TRzBorderChange Change)
{
    TRzCustomPanel::BorderChanged(Change);
    if (Change == TRzBorderChange::Size)
        AlignPanes();
}

// Copies the contents; the splitter keeps its own data object, and null is ignored.
void TRzSplitter::SetUpperLeftData(TRzPaneData *Value)
{
    if (Value)
        upperLeftData_->Assign(Value);
}

void TRzSplitter::SetLowerRightData(TRzPaneData *Value)
{
    if (Value)
        lowerRightData_->Assign(Value);
}

// The length along which the bar moves: side by side panes share the width, stacked ones the
// height. The border is included.
int TRzSplitter::Size() const { return orientation_ == RzCommon::orHorizontal ? Width() : Height(); }

// Adds up the needs along the bar's travel and takes the larger one across it. A hidden pane needs
// nothing, but the bar width is counted even then.
TSize TRzSplitter::LeastSize() const
{
    TSize first(0, 0), second(0, 0);
    if (upperLeft_ && upperLeft_->Visible())
        first = upperLeft_->LeastSize();
    if (lowerRight_ && lowerRight_->Visible())
        second = lowerRight_->LeastSize();
    const TRect client = SplitterClientRect();
    const int insetWidth = Width() - client.Width(), insetHeight = Height() - client.Height();
    const bool stacked = orientation_ == RzCommon::orVertical;
    const int needFirst = stacked ? first.cy : first.cx, needSecond = stacked ? second.cy : second.cx;
    // Kept at a percentage, the bar gives each pane its share of the size: the least size is
    // the first at which both shares hold what their panes need.
    int along = needFirst + barWidth_ + needSecond;
    // Example: panes needing 50 each, a bar of 4 and 25 per cent start at 104, where the first
    // pane would get only 26. The search goes on to 200, where 0.25 * 198 = 49.5 rounds to 50 and
    // 146 is left for the second. The limit ends the search for percentages such as 0 that can
    // leave a pane without its share at every size.
    if (usePercent_ && fixedPane_ == fpUpperLeft)
        for (int limit = along + 100000; along < limit; ++along) {
            const int pos = RoundEven(percent_ / 100.0 * (along - barWidth_ / 2));
            if (pos >= needFirst && along - pos - barWidth_ >= needSecond)
                break;
        }
    if (stacked)
        return TSize(std::max(first.cx, second.cx) + insetWidth, along + insetHeight);
    return TSize(along + insetWidth, std::max(first.cy, second.cy) + insetHeight);
}

TRect TRzSplitter::SplitterClientRect() const
{
    // A splitter that is a dock site gives its panes the whole of itself.
    const TRect all(0, 0, Width(), Height());
    return DockSite() ? all : AdjustRectForBorder(all, true);
}

int TRzSplitter::FrameThickness() const
{
    int t = BorderWidth();
    const int per = FrameStyleWidth(BorderOuter(), BevelWidth()) + FrameStyleWidth(BorderInner(), BevelWidth());
    if (BorderSides().Contains(RzCommon::sdLeft))
        t += per;
    if (BorderSides().Contains(RzCommon::sdTop))
        t += per;
    return t;
}

// With a pane hidden there is no bar to limit, and the value passes unchanged. Otherwise, with
// size 200, a bar of 4, no border and no margins, positions run from 0 to 196. INT_MAX may be
// passed to mean "as far as possible": nothing is added to it, so it cannot overflow.
void TRzSplitter::ClampPosition(int &Pos) const
{
    if (!upperLeft_->Visible() || !lowerRight_->Visible())
        return;
    // A pane closed by the hot spot may go past the margins if hotSpotIgnoreMargins_ is set. This
    // is why hotSpotClosed_ has to be set before SetPosition is called to close.
    const bool open = !(hotSpotClosed_ && hotSpotIgnoreMargins_);
    const int lo = open ? marginMin_ : 0, hm = open ? marginMax_ : 0;
    // The lower margin is applied first, so the upper limit wins when the two conflict: marginMin_
    // 120 and marginMax_ 100 in a size of 200 with a bar of 4 give 96.
    Pos = std::max(Pos, lo);
    // The position never goes below 0, however small the splitter.
    Pos = std::max(0, std::min(Pos, Size() - hm - barWidth_ - 2 * FrameThickness()));
}

// Keeps the place that was asked for, so that Resize can return to it after the splitter was too
// small. With the lower or right pane fixed it is measured from the far end: position 150 of 200
// is kept as 50.
void TRzSplitter::RememberPosition(int Pos)
{
    rememberedPosition_ = fixedPane_ == fpLowerRight ? Size() - Pos : Pos;
}

// Same measure as RememberPosition, but taken after each applied SetPosition, so it follows the
// limited position while rememberedPosition_ keeps the wanted one.
void TRzSplitter::UpdateFixedSize() { fixedSize_ = fixedPane_ == fpLowerRight ? Size() - position_ : position_; }

// The way to move the bar once loading is over. Dragging, the hot spot, percentages and resizing
// all come through here, so limits, events and derived values stay in step.
void TRzSplitter::SetPosition(int Value)
{
    // The size and margins may not have been read yet, so the value is stored without limits or
    // events.
    if (IsLoading()) {
        position_ = Value;
        return;
    }
    // During a resize an unchanged position still has to go on, because the limits and the pane
    // bounds depend on the new size.
    if (Value == position_ && !resizing_)
        return;
    ClampPosition(Value);
    bool allow = true;
    if (OnChanging)
        OnChanging(this, Value, allow);
    if (!allow)
        return;
    // Compared after limiting: asking for 500 while the bar already rests at its limit of 196
    // fires the events but does not mark the design as modified.
    const bool changed = Value != position_;
    position_ = Value;
    const int half = Size() - barWidth_ / 2;
    // A splitter no wider than half its bar has no room to share: 0 per cent.
    percent_ = half == 0 ? 0 : RoundEven(static_cast<double>(position_) / half * 100);
    // The panes are in place before OnChange runs, so a handler sees the new layout.
    AlignPanes();
    UpdateFixedSize();
    if (OnChange)
        OnChange(this);
    // Settling positions at the end of loading is no edit, so the designer is not told then.
    if (changed && finishingLoad == 0)
        RzCommon::NotifyDesignerModified(this);
}

void TRzSplitter::MovePosition(int Value)
{
    const int old = position_;
    SetPosition(Value);
    // A move that was refused or limited back to the old place leaves the remembered position
    // alone.
    if (position_ != old)
        RememberPosition(position_);
}

// position_ stays, so with both panes shown the upper or left one keeps its size and the other
// gives up or gains the difference.
void TRzSplitter::SetSplitterWidth(int Value)
{
    Value = std::clamp(Value, 0, 65535);
    if (Value == barWidth_)
        return;
    barWidth_ = Value;
    AlignPanes();
    Invalidate();
}

void TRzSplitter::SetOrientation(TOrientation Value)
{
    if (orientation_ == Value)
        return;
    orientation_ = Value;
    // The percentage now measures the other side: a 200 by 100 splitter with a bar of 4 at 50 per
    // cent goes from position 99 to 49 when it is turned to stacked panes. The pixel margins are
    // derived from percentages too and are worked out again.
    if (usePercent_ && !IsLoading()) {
        const int s = Size() - barWidth_ / 2;
        SetPosition(RoundEven(percent_ / 100.0 * s));
        SetPercentMin(percentMin_);
        SetPercentMax(percentMax_);
    } else {
        AlignPanes();
    }
    Invalidate();
}

// Percentages measure the upper or left pane, so fixing the other one turns them off. The
// remembered position and fixed size are measured from the end that fixedPane_ names, so both are
// taken again after it changes.
void TRzSplitter::SetFixedPane(TFixedPane Value)
{
    fixedPane_ = Value;
    if (Value == fpLowerRight)
        usePercent_ = false;
    RememberPosition(position_);
    UpdateFixedSize();
}

// The margin being set gives way to the other one: with size 200 and marginMax_ 150, asking for 80
// gives 50. While loading, the size and the other margin may still be to come, so the check is
// left out.
void TRzSplitter::SetMarginMin(int Value)
{
    marginMin_ = std::max(0, Value);
    if (!IsLoading() && marginMin_ + marginMax_ > Size())
        marginMin_ = std::max(0, Size() - marginMax_);
}

void TRzSplitter::SetMarginMax(int Value)
{
    marginMax_ = std::max(0, Value);
    if (!IsLoading() && marginMin_ + marginMax_ > Size())
        marginMax_ = std::max(0, Size() - marginMin_);
}

// Turns percentage mode on, except while loading, when the value is only stored. With size 200 and
// a bar of 4, 25 per cent of 198 is 49.5, which rounds to position 50; SetPosition then derives 25
// again from it.
void TRzSplitter::SetPercent(int Value)
{
    percent_ = Value;
    if (IsLoading())
        return;
    usePercent_ = true;
    SetPosition(RoundEven(Value / 100.0 * (Size() - barWidth_ / 2)));
}

// The percentage is always stored, but becomes a pixel margin only in percentage mode: 10 per cent
// of 198 gives 20.
void TRzSplitter::SetPercentMin(int Value)
{
    percentMin_ = std::max(0, Value);
    if (!IsLoading() && usePercent_)
        SetMarginMin(RoundEven(percentMin_ / 100.0 * (Size() - barWidth_ / 2)));
}

void TRzSplitter::SetPercentMax(int Value)
{
    percentMax_ = std::min(100, Value);
    if (!IsLoading() && usePercent_) {
        const int s = Size() - barWidth_ / 2;
        // The percentage counts from the start and the margin from the end: 90 per cent of 198 is
        // 178, which leaves a margin of 20.
        SetMarginMax(s - RoundEven(percentMax_ / 100.0 * s));
    }
}

void TRzSplitter::SetUsePercent(bool Value)
{
    usePercent_ = Value;
    if (Value) {
        // A percentage always measures the upper or left pane, also as read from a form.
        fixedPane_ = fpUpperLeft;
        // The setters turn percentages into pixel margins only while usePercent_ is on, so the
        // stored values are passed through them again.
        SetPercentMin(percentMin_);
        SetPercentMax(percentMax_);
    }
}

void TRzSplitter::SetSplitterStyle(TSplitterStyle Value)
{
    splitterStyle_ = Value;
    // Groove and bump are drawn as two strips of 3 pixels each, which need a bar of 6.
    if (Value != ssStandard && barWidth_ < 6)
        SetSplitterWidth(6);
    Invalidate();
}

void TRzSplitter::SetHotSpotVisible(bool Value)
{
    hotSpotVisible_ = Value;
    if (Value && barWidth_ < 7)
        SetSplitterWidth(7);
    Invalidate();
}

void TRzSplitter::SetHotSpotSizePercent(int Value)
{
    hotSpotSizePercent_ = std::clamp(Value, 0, 100);
    UpdateHotSpotRect();
    Invalidate();
}

// Clears the state only; the bar stays where it is.
void TRzSplitter::ResetHotSpotState() { hotSpotClosed_ = hotSpotClosedToMin_ = hotSpotClosedToMax_ = false; }

void TRzSplitter::ShowControl(TControl *AControl)
{
    if (AControl && (AControl == upperLeft_ || AControl == lowerRight_) && !IsLoading() && !AControl->Visible()) {
        // The focus may sit in the other pane, which gives up room: it rests on the
        // splitter itself until the user moves it.
        if (TCustomForm *form = ParentForm())
            if (form->ActiveControl() && ContainsControl(form->ActiveControl()) && CanFocus())
                form->SetActiveControl(this);
        AControl->SetVisible(true);
    }
    // The splitter itself may sit on a page that is not shown.
    TRzCustomPanel::ShowControl(AControl);
}

// Places panes and bar from position_ alone. In a width of 200 with position 98 and a bar of 4,
// the left pane takes 0 to 98, the bar 98 to 102 and the right pane the remaining 98 pixels. If
// one pane is hidden, the other takes the whole room.
void TRzSplitter::AlignPanes()
{
    if (IsLoading() || !upperLeft_ || !lowerRight_)
        return;
    const TRect c = SplitterClientRect();
    const int x0 = c.Left, y0 = c.Top, W = std::max(0, c.Width()), H = std::max(0, c.Height());
    const int P = position_, S = barWidth_;
    const bool ul = upperLeft_->Visible(), lr = lowerRight_->Visible();
    // Setting the bounds one after another would otherwise start an alignment in between; the
    // guard turns it on again however the method is left.
    DisableAlign();
    const TOnExit enable([this] { EnableAlign(); });
    if (orientation_ == RzCommon::orVertical) {
        if (!lr)
            upperLeft_->SetBounds(x0, y0, W, H);
        else
            upperLeft_->SetBounds(x0, y0, W, ul ? P : 0);
        // Without both panes the bar has no thickness, so no mouse position falls on it and
        // DrawBar paints nothing.
        barRect_ = ul && lr ? Bounds(x0, y0 + P, W, S) : Bounds(x0, y0, W, 0);
        if (!ul)
            lowerRight_->SetBounds(x0, y0, W, H);
        else
            lowerRight_->SetBounds(x0, y0 + P + S, W, lr ? std::max(0, H - P - S) : 0);
    } else {
        if (!lr)
            upperLeft_->SetBounds(x0, y0, W, H);
        else
            upperLeft_->SetBounds(x0, y0, ul ? P : 0, H);
        barRect_ = ul && lr ? Bounds(x0 + P, y0, S, H) : Bounds(x0, y0, 0, H);
        if (!ul)
            lowerRight_->SetBounds(x0, y0, W, H);
        else
            lowerRight_->SetBounds(x0 + P + S, y0, lr ? std::max(0, W - P - S) : 0, H);
    }
    // The hot spot is derived from barRect_, so this must come after the bar is placed.
    UpdateHotSpotRect();
    // Splitters lying directly on a pane are laid out again as well, and through them those on
    // their own panes.
    for (TRzSplitterPane *pane : {upperLeft_, lowerRight_})
        for (int i = 0; i < pane->ControlCount(); ++i)
            if (auto *inner = dynamic_cast<TRzSplitter *>(pane->Controls(i)))
                inner->AlignPanes();
    Invalidate();
}

// Centres the hot spot along the bar and gives it the bar's full thickness. A bar from 0 to 200 at
// 50 per cent gives a half length of 50 around 100, so the spot runs from 50 to 150.
void TRzSplitter::UpdateHotSpotRect()
{
    if (orientation_ == RzCommon::orVertical) {
        const int d = barRect_.Width();
        const int b = RoundEven(hotSpotSizePercent_ / 100.0 * d) / 2;
        const int c = barRect_.Left + d / 2;
        hotSpotRect_ = TRect(c - b, barRect_.Top, c + b, barRect_.Bottom);
    } else {
        const int d = barRect_.Height();
        const int b = RoundEven(hotSpotSizePercent_ / 100.0 * d) / 2;
        const int c = barRect_.Top + d / 2;
        hotSpotRect_ = TRect(barRect_.Left, c - b, barRect_.Right, c + b);
    }
}

// The counter is shared by all splitters, so one of them finishing its loading holds back this
// alignment in the others too.
void TRzSplitter::AlignControls(TControl *AControl, TRect &Rect)
{
    if (finishingLoad > 0 || IsLoading())
        return;
    TRzCustomPanel::AlignControls(AControl, Rect);
}

// Works out the position for the new size by one of three rules: keep the percentage, keep the
// upper or left size, or keep the lower or right size. A pane closed by the hot spot is kept at
// its end in the first two.
void TRzSplitter::Resize()
{
    TRzCustomPanel::Resize();
    if (IsLoading() || IsDestroying() || !upperLeft_)
        return;
    // Makes SetPosition go through even when the position comes out the same.
    const TFlagGuard resizing(resizing_);
    const int s = Size() - barWidth_ / 2;
    if (fixedPane_ == fpUpperLeft && usePercent_) {
        // The margins come first, because SetPosition limits against them.
        SetMarginMin(RoundEven(percentMin_ / 100.0 * s));
        SetMarginMax(s - RoundEven(percentMax_ / 100.0 * s));
        SetPosition(hotSpotClosedToMin_ ? 0 : hotSpotClosedToMax_ ? s : RoundEven(percent_ / 100.0 * s));
    } else if (fixedPane_ == fpUpperLeft) {
        SetPosition(hotSpotClosedToMin_ ? 0 : hotSpotClosedToMax_ ? INT_MAX : position_);
        // Returns to the wanted place once there is room. With 150 remembered and a bar of 4,
        // shrinking to 100 pushes the bar to 96, and growing back to 200 restores 150.
        if (!hotSpotClosed_ && position_ < rememberedPosition_)
            SetPosition(rememberedPosition_);
    } else {
        // Keeps the far pane's size: position 150 of 200 leaves fixedSize_ at 50, so growing to
        // 300 moves the bar to 250.
        SetPosition(Size() - fixedSize_);
        if (!hotSpotClosed_ && position_ < Size() - rememberedPosition_)
            SetPosition(Size() - rememberedPosition_);
        // The place to reopen at moves with the far end, so the lower or right pane gets its
        // remembered size back.
        if (hotSpotClosed_)
            hotSpotPosition_ = Size() - rememberedPosition_;
    }
    // Needed even after SetPosition, which returns without laying out the panes if OnChanging
    // refuses.
    AlignPanes();
}

void TRzSplitter::ChangeScale(int M, int D)
{
    TRzCustomPanel::ChangeScale(M, D);
    if (usePercent_ && fixedPane_ == fpUpperLeft)
        Resize();
}

// ---------------------------------------------------------------- streaming

void TRzSplitter::DefineProperties(TFiler *Filer)
{
    TRzCustomPanel::DefineProperties(Filer);
    // Values are held to a quarter of the int range, so widths and sums worked out from two of
    // them cannot overflow.
    auto readInt = [](TReader &R) {
        return static_cast<int>(std::clamp<std::int64_t>(R.ReadInteger(), INT_MIN / 4, INT_MAX / 4));
    };
    Filer->DefineProperty(
        "BarSize",
        [this, readInt](TReader &R) {
            R.ReadListBegin();
            int v[4] = {0, 0, 0, 0};
            // A short list leaves the rest at 0, and surplus numbers are read and dropped so that
            // the reader arrives at the end of the list.
            for (int &x : v)
                if (!R.EndOfList())
                    x = readInt(R);
            while (!R.EndOfList())
                R.ReadInteger();
            R.ReadListEnd();
            barRect_ = TRect(v[0], v[1], v[2], v[3]);
            UpdateHotSpotRect();
        },
        [this](TWriter &W) {
            W.WriteListBegin();
            for (int x : {barRect_.Left, barRect_.Top, barRect_.Right, barRect_.Bottom})
                W.WriteInteger(x);
            W.WriteListEnd();
        },
        true);
    Filer->DefineProperty(
        "HotSpotClosed", [this](TReader &R) { hotSpotClosed_ = R.ReadBoolean(); },
        [this](TWriter &W) { W.WriteBoolean(hotSpotClosed_); }, hotSpotClosed_);
    // Written whenever the hot spot is closed, whichever end it closed to, so a closed state is
    // stored complete.
    Filer->DefineProperty(
        "HotSpotClosedToMin", [this](TReader &R) { hotSpotClosedToMin_ = R.ReadBoolean(); },
        [this](TWriter &W) { W.WriteBoolean(hotSpotClosedToMin_); }, hotSpotClosed_);
    Filer->DefineProperty(
        "HotSpotClosedToMax", [this](TReader &R) { hotSpotClosedToMax_ = R.ReadBoolean(); },
        [this](TWriter &W) { W.WriteBoolean(hotSpotClosedToMax_); }, hotSpotClosed_);
    Filer->DefineProperty(
        "HotSpotPosition", [this, readInt](TReader &R) { hotSpotPosition_ = readInt(R); },
        [this](TWriter &W) { W.WriteInteger(hotSpotPosition_); }, hotSpotClosed_);
    // The controls on each pane belong to the form and are written with it; the panes
    // keep their names so that loading puts them back.
    auto names = [](std::vector<std::string> &Into) {
        // Only collects the names, since the controls may not have been read yet; Loaded finds
        // them. The list is referred to, not copied, so it has to be a member that outlives the
        // reading.
        return [&Into](TReader &R) {
            Into.clear();
            R.ReadListBegin();
            while (!R.EndOfList())
                Into.push_back(R.ReadIdent());
            R.ReadListEnd();
        };
    };
    auto writeNames = [](TRzSplitterPane *Pane) {
        return [Pane](TWriter &W) {
            W.WriteListBegin();
            // Controls without a name are left out, as loading could not find them again.
            for (int i = 0; i < Pane->ControlCount(); ++i)
                if (!Pane->Controls(i)->Name().empty())
                    W.WriteIdent(Pane->Controls(i)->Name());
            W.WriteListEnd();
        };
    };
    Filer->DefineProperty("UpperLeftControls", names(upperLeftNames_), writeNames(upperLeft_), true);
    Filer->DefineProperty("LowerRightControls", names(lowerRightNames_), writeNames(lowerRight_), true);
    // Older forms keep these; they are read and dropped.
    for (const char *old : {"PositionMin", "PositionMax"})
        Filer->DefineProperty(old, TRzOldPropReader::ReadOldIntegerProp, nullptr, false);
}

// The base call comes first because it ends the loading state, during which AlignPanes does
// nothing. The position was stored raw until now, so the values measured from it are taken here,
// with the size known.
void TRzSplitter::Loaded()
{
    ++finishingLoad;
    const TOnExit lowered([] { --finishingLoad; });
    TRzCustomPanel::Loaded();
    RememberPosition(position_);
    UpdateFixedSize();
    AlignPanes();
    TComponent *owner = Owner();
    for (auto [pane, names] : {std::pair{upperLeft_, &upperLeftNames_}, std::pair{lowerRight_, &lowerRightNames_}}) {
        // A name that the owner does not know, or that belongs to something other than a control,
        // is skipped.
        for (const std::string &name : *names)
            if (auto *c = owner ? dynamic_cast<TControl *>(owner->FindComponent(name)) : nullptr)
                c->SetParent(pane);
        names->clear();
    }
}

// ---------------------------------------------------------------- dragging

bool TRzSplitter::OnBar(int X, int Y) const
{
    // Right and bottom edges are outside: a bar from 98 to 102 is hit at 98 to 101, and 102
    // belongs to the next pane. An empty bar is not hit at all.
    return X >= barRect_.Left && X < barRect_.Right && Y >= barRect_.Top && Y < barRect_.Bottom;
}

bool TRzSplitter::OnHotSpot(int X, int Y) const
{
    return hotSpotVisible_ && X >= hotSpotRect_.Left && X < hotSpotRect_.Right && Y >= hotSpotRect_.Top &&
           Y < hotSpotRect_.Bottom;
}

// Works as a toggle: a call with the place where the strip already stands hides it, another place
// shows it there. sizingBarAt_ is -1 while it is hidden. With real-time dragging the panes move
// themselves and no strip is used.
void TRzSplitter::DrawSizingBar(int Pos)
{
    if (realTimeDrag_)
        return;
    if (sizingBarAt_ == Pos) {
        sizingBarAt_ = -1;
        sizingBar_->SetVisible(false);
        return;
    }
    sizingBarAt_ = Pos;
    const int t = FrameThickness();
    if (orientation_ == RzCommon::orVertical)
        sizingBar_->SetBounds(t, t + Pos, barRect_.Width(), barRect_.Height());
    else
        sizingBar_->SetBounds(t + Pos, t, barRect_.Width(), barRect_.Height());
    // The panes are siblings of the strip and would cover it.
    sizingBar_->BringToFront();
    sizingBar_->SetVisible(true);
}

// Starts a drag, a hot spot press or both; which one it was is settled by MouseMove and MouseUp. A
// locked bar answers only on its hot spot.
void TRzSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TRzCustomPanel::MouseDown(Button, Shift, X, Y);
    if (Button != Controls::mbLeft || !OnBar(X, Y) || (lockBar_ && !OnHotSpot(X, Y)))
        return;
    // With the focus here, Escape reaches KeyDown and can cancel the drag.
    if (!realTimeDrag_ && CanFocus())
        SetFocus();
    sliding_ = true;
    hotSpotPress_ = OnHotSpot(X, Y);
    // Measured from the middle of the splitter, as in MouseMove, where the middle cancels out and
    // the distance moved remains. Pressed at 100 with the bar at 98 and moved to 130, the bar goes
    // to 128.
    centerOffset_ = orientation_ == RzCommon::orVertical ? Y - Height() / 2 : X - Width() / 2;
    origPos_ = position_;
    DrawSizingBar(position_);
    lastPos_ = position_;
}

void TRzSplitter::MouseMove(TShiftState Shift, int X, int Y)
{
    TRzCustomPanel::MouseMove(Shift, X, Y);
    const TPoint was = mouse_;
    mouse_ = TPoint(X, Y);
    UpdateCursor(X, Y);
    if (hotSpotVisible_ && OnHotSpot(X, Y) != hotSpotHot_) {
        hotSpotHot_ = !hotSpotHot_;
        Invalidate();
    } else if (hotSpotHot_ && hotSpotDirection_ == hsdBoth && HotSpotHalf(was) != HotSpotHalf(mouse_)) {
        // The highlighted half follows the mouse across the divider.
        Invalidate();
    }
    // A press on the hot spot of a locked bar may still become a click, but not a drag.
    if (!sliding_ || (hotSpotPress_ && lockBar_))
        return;
    int p = (orientation_ == RzCommon::orVertical ? Y - Height() / 2 : X - Width() / 2) + origPos_ - centerOffset_;
    ClampPosition(p);
    bool allow = true;
    if (OnChanging)
        OnChanging(this, p, allow);
    if (!allow)
        return;
    if (p != lastPos_) {
        // The first real movement makes this a drag: the press no longer counts as a click, and a
        // closed pane counts as open again.
        hotSpotClosed_ = hotSpotClosedToMin_ = hotSpotClosedToMax_ = hotSpotPress_ = false;
        // The first call hides the strip at its old place, the second shows it at the new one.
        DrawSizingBar(lastPos_);
        DrawSizingBar(p);
        if (realTimeDrag_) {
            SetPosition(p);
            RememberPosition(p);
        }
    }
    lastPos_ = p;
}

// Ends the drag. Without real-time dragging the position is applied only here; a hot spot press
// that did not move then opens or closes a pane.
void TRzSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TRzCustomPanel::MouseUp(Button, Shift, X, Y);
    if (!((Button == Controls::mbLeft && sliding_) || hotSpotPress_))
        return;
    sliding_ = false;
    if (!realTimeDrag_) {
        DrawSizingBar(lastPos_);
        SetPosition(lastPos_);
        RememberPosition(lastPos_);
    }
    if (hotSpotPress_) {
        hotSpotPress_ = false;
        if (OnHotSpot(X, Y)) {
            if (hotSpotClosed_) {
                hotSpotClosed_ = hotSpotClosedToMin_ = hotSpotClosedToMax_ = false;
                // Reopens at the place saved on closing; SetPosition still limits it, so the
                // result rather than the request is remembered.
                SetPosition(hotSpotPosition_);
                RememberPosition(position_);
            } else {
                // Set before SetPosition, whose limits depend on it; the old position is likewise
                // saved before it is overwritten.
                hotSpotClosed_ = true;
                hotSpotPosition_ = position_;
                const TPoint c((hotSpotRect_.Left + hotSpotRect_.Right) / 2, (hotSpotRect_.Top + hotSpotRect_.Bottom) / 2);
                // With both directions, a click on the left or top half closes toward the minimum,
                // and one on the other half toward the maximum.
                const bool firstHalf = orientation_ == RzCommon::orVertical ? X < c.X : Y < c.Y;
                if (hotSpotDirection_ == hsdMin || (hotSpotDirection_ == hsdBoth && firstHalf)) {
                    hotSpotClosedToMin_ = true;
                    SetPosition(0);
                } else {
                    hotSpotClosedToMax_ = true;
                    // ClampPosition brings this down to the last place the bar can take.
                    SetPosition(INT_MAX);
                }
            }
            if (OnHotSpotClick)
                OnHotSpotClick(this);
        }
    }
    EndSizing();
}

// Hides a strip that is still showing, so ending a drag leaves none behind whatever way it ended.
void TRzSplitter::EndSizing()
{
    if (sizingBarAt_ != -1) {
        sizingBarAt_ = -1;
        sizingBar_->SetVisible(false);
    }
    Invalidate();
}

// Escape ends a drag. With the strip in use position_ has not changed yet, so dropping the strip
// is enough to undo it. Clearing Key marks the key as used.
void TRzSplitter::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
    TRzCustomPanel::KeyDown(Key, Shift);
    if (Key != VK::ESCAPE || !sliding_)
        return;
    sliding_ = hotSpotPress_ = false;
    if (!realTimeDrag_) {
        DrawSizingBar(lastPos_);
        RememberPosition(position_);
    }
    EndSizing();
    Key = 0;
}

// True for the left or top half along the bar's length; the middle itself counts as the second
// half.
bool TRzSplitter::HotSpotHalf(TPoint M) const
{
    const TPoint c((hotSpotRect_.Left + hotSpotRect_.Right) / 2, (hotSpotRect_.Top + hotSpotRect_.Bottom) / 2);
    return orientation_ == RzCommon::orVertical ? M.X < c.X : M.Y < c.Y;
}

// The cursor shows what a press there does; the published Cursor stays as it was set, and
// shows off the bar.
void TRzSplitter::UpdateCursor(int X, int Y)
{
    if (!OnBar(X, Y) || lockBar_) {
        ShowCursorOver(Cursor());
        return;
    }
    if (OnHotSpot(X, Y))
        ShowCursorOver(crArrow);
    else
        ShowCursorOver(orientation_ == RzCommon::orVertical ? crVSplit : crHSplit);
}

// No further MouseMove arrives once the mouse is outside, so the highlight has to be taken off
// here.
void TRzSplitter::CMMouseLeave()
{
    ShowCursorOver(Cursor());
    TRzCustomPanel::CMMouseLeave();
    if (hotSpotHot_) {
        hotSpotHot_ = false;
        Invalidate();
    }
}

// ---------------------------------------------------------------- painting

void TRzSplitter::Paint()
{
    TRzCustomPanel::Paint();
    DrawBar(Canvas());
}

void TRzSplitter::DrawBar(TCanvas &C)
{
    const TRect b = barRect_;
    if (b.Width() <= 0 || b.Height() <= 0)
        return;
    if (splitterStyle_ == ssGroove || splitterStyle_ == ssBump) {
        C.Pen().SetStyle(Graphics::psClear);
        C.Brush().SetStyle(Graphics::bsSolid);
        C.Brush().SetColor(Color());
        // With a clear pen the rectangle is filled one pixel short at the right and bottom, which
        // the + 1 makes up for.
        C.Rectangle(b.Left, b.Top, b.Right + 1, b.Bottom + 1);
        C.Pen().SetStyle(Graphics::psSolid);
        const RzCommon::TFrameStyleEx style = splitterStyle_ == ssGroove ? RzCommon::fsStatus : RzCommon::fsPopup;
        if (orientation_ == RzCommon::orVertical) {
            // Two strips of 3 pixels meet at the middle: a bar from 97 to 103 is split at 100 and
            // exactly filled.
            const int m = (b.Top + b.Bottom) / 2;
            RzCommon::PaintFrameStyle(C, TRect(b.Left, m - 3, b.Right, m), style);
            RzCommon::PaintFrameStyle(C, TRect(b.Left, m, b.Right, m + 3), style);
        } else {
            const int m = (b.Left + b.Right) / 2;
            RzCommon::PaintFrameStyle(C, TRect(m - 3, b.Top, m, b.Bottom), style);
            RzCommon::PaintFrameStyle(C, TRect(m, b.Top, m + 3, b.Bottom), style);
        }
    } else if (splitterStyle_ == ssGroupBar && VisualStyle() != RzCommon::vsClassic) {
        TColor start = GradientColorStart(), stop = GradientColorStop();
        // The start and stop colours that were set count only for the custom style; other styles
        // replace them with their own pair.
        if (GradientColorStyle() != RzCommon::gcsCustom)
            RzCommon::GroupBarGradientColors(GradientColorStyle(), start, stop);
        RzCommon::PaintGroupBarBackground(C, b, VisualStyle(), start, stop, gradientPath_ == RzCommon::gpBottomToTop,
                                          GradientColorStyle());
    } else {
        C.Brush().SetStyle(Graphics::bsSolid);
        C.Brush().SetColor(Color());
        C.FillRect(b);
    }
    if (hotSpotVisible_)
        DrawHotSpot(C, hotSpotHot_, mouse_);
}

void TRzSplitter::DrawHotSpot(TCanvas &C, bool Highlighted, TPoint M)
{
    const TRect h = hotSpotRect_;
    // The frame alone would fill a spot this small.
    if (h.Width() <= 2 || h.Height() <= 2)
        return;
    const bool stacked = orientation_ == RzCommon::orVertical;
    const TPoint c((h.Left + h.Right) / 2, (h.Top + h.Bottom) / 2);
    const TRect r = RzCommon::PaintSides(C, h, hotSpotFrameColor_, hotSpotFrameColor_, RzCommon::SidesAll);
    C.Brush().SetStyle(Graphics::bsSolid);
    if (hotSpotDirection_ == hsdBoth) {
        C.Brush().SetColor(hotSpotClosed_ ? hotSpotHighlight_ : hotSpotColor_);
        C.FillRect(r);
        if (Highlighted && !hotSpotClosed_) {
            TRect half = r;
            // Moves one edge of the inner rectangle to the centre, which leaves the half under the
            // mouse: 51 to 149 with the mouse at 70 becomes 51 to 100.
            if (stacked)
                (M.X < c.X ? half.Right : half.Left) = c.X;
            else
                (M.Y < c.Y ? half.Bottom : half.Top) = c.Y;
            C.Brush().SetColor(hotSpotHighlight_);
            C.FillRect(half);
        }
        // The divider shows that the halves do different things; once closed, a click anywhere on
        // the spot reopens.
        if (!hotSpotClosed_) {
            C.Pen().SetColor(hotSpotFrameColor_);
            if (stacked) {
                C.MoveTo(c.X, h.Top);
                C.LineTo(c.X, h.Bottom);
            } else {
                C.MoveTo(h.Left, c.Y);
                C.LineTo(h.Right, c.Y);
            }
        }
    } else {
        C.Brush().SetColor(Highlighted ? hotSpotHighlight_ : hotSpotColor_);
        C.FillRect(r);
    }
    // Arrows point where a click moves the bar: 0 toward the minimum, 1 toward the maximum.
    int first = 0, second = 0;
    // Closing turns the arrows round, since the next click goes back. For both directions, the
    // open spot points outward at each end, while one closed to the minimum points both arrows to
    // the maximum.
    switch (hotSpotDirection_) {
    case hsdMin:
        first = second = hotSpotClosed_ ? 1 : 0;
        break;
    case hsdMax:
        first = second = hotSpotClosed_ ? 0 : 1;
        break;
    case hsdBoth:
        if (!hotSpotClosed_)
            first = 0, second = 1;
        else
            first = second = hotSpotClosedToMin_ ? 1 : 0;
        break;
    }
    C.Pen().SetColor(hotSpotDotColor_);
    C.Brush().SetColor(hotSpotDotColor_);
    // A triangle 5 pixels long on the bar and 3 across, with its tip one pixel from the centre.
    auto arrow = [&](int x, int y, int toMax) {
        std::vector<TPoint> p;
        if (stacked)
            p = toMax ? std::vector<TPoint>{{x - 2, y - 1}, {x, y + 1}, {x + 2, y - 1}}
                      : std::vector<TPoint>{{x - 2, y + 1}, {x, y - 1}, {x + 2, y + 1}};
        else
            p = toMax ? std::vector<TPoint>{{x - 1, y - 2}, {x + 1, y}, {x - 1, y + 2}}
                      : std::vector<TPoint>{{x + 1, y - 2}, {x - 1, y}, {x + 1, y + 2}};
        C.Polygon(p);
    };
    if (stacked) {
        arrow(h.Left + 8, c.Y, first);
        arrow(h.Right - 8, c.Y, second);
    } else {
        arrow(c.X, h.Top + 8, first);
        arrow(c.X, h.Bottom - 8, second);
    }
    const int length = stacked ? h.Width() : h.Height();
    // Dots stand every 3 pixels from 15 on, clear of the arrows: a length of 100 gives 23 dots, at
    // 15 to 81. The division rounds toward zero, so lengths 30 and 31 still get one dot and 29
    // gets none.
    for (int i = 0; i <= (length - 32) / 3; ++i) {
        const int along = 15 + 3 * i;
        const int pos = (stacked ? h.Left : h.Top) + along;
        // Leaves a gap around the divider line, which is drawn in just this state.
        if (hotSpotDirection_ == hsdBoth && !hotSpotClosed_ && std::abs(pos - (stacked ? c.X : c.Y)) <= 3)
            continue;
        if (stacked)
            C.SetPixel(pos, c.Y, hotSpotDotColor_);
        else
            C.SetPixel(c.X, pos, hotSpotDotColor_);
    }
}
