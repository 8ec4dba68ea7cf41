/*
 * Builds a row of nine buttons, lays out the visible ones over the control's width and turns mouse
 * and keyboard input into button clicks. A press first tells the navigator, which moves its focus
 * mark, and then starts a timer that repeats the click; each click ends in the virtual BtnClick,
 * which refreshes the enabled states before calling the event. The navigator also registers as a
 * listener of one panel and drops its pointer when that panel is removed. Each size change goes
 * through one layout routine, with a flag that keeps the resize handler from running it again.
 */
#include "chart/editor/TeeNavigator.h"

#include "controls/RzClock.h"
#include "controls/RzCommon.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>

namespace TeeNavigator {
// The order must follow TTeeNavigateBtn, since a button's index picks both its component name,
// such as "ButtonFirst", and its default hint.
const std::array<const char *, 9> ButtonNames{"First", "Prior", "Next", "Last", "Insert",
                                              "Delete", "Edit", "Post", "Cancel"};
} // namespace TeeNavigator

// ---------------------------------------------------------------- button

namespace {
// A navigator's buttons are written with it: a stream that holds one must be readable.
const bool navButtonRegistered = [] {
    Classes::RegisterClass<TTeeNavButton>();
    return true;
}();
} // namespace

TTeeNavButton::TTeeNavButton(TComponent *AOwner) : TSpeedButton(AOwner) { Flat = true; }

TTeeNavButton::~TTeeNavButton() = default;

bool TTeeNavButton::Repeating() const { return repeat_ && repeat_->Running(); }

// Also reached for buttons that were never pressed, when the timer does not exist yet.
void TTeeNavButton::StopRepeat()
{
    held_ = false;
    if (repeat_)
        repeat_->Stop();
}

void TTeeNavButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TSpeedButton::MouseDown(Button, Shift, X, Y);
    if (Button != Controls::mbLeft || !Enabled())
        return;
    // The navigator moves its focus mark before the repeat timer starts.
    if (auto *nav = dynamic_cast<TCustomTeeNavigator *>(Parent()))
        nav->ButtonPressed(this);
    if (!repeat_) {
        repeat_ = std::make_unique<TRzRepeatTimer>();
        repeat_->OnTick = [this] {
            // The timer starts at 400 ms and each tick sets 100 ms, so a button held for 650 ms
            // clicks at about 400, 500 and 600 ms.
            repeat_->SetInterval(100);
            if (held_ && Enabled())
                Click();
            else
                StopRepeat();
        };
    }
    held_ = true;
    repeat_->Start(400);
}

// A button disabled while held (the last row reached) gets no release.
void TTeeNavButton::CMEnabledChanged()
{
    TSpeedButton::CMEnabledChanged();
    if (!Enabled())
        StopRepeat();
}

void TTeeNavButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The repeat ends before the base class handles the release, so the timer adds no click after
    // it.
    StopRepeat();
    TSpeedButton::MouseUp(Button, Shift, X, Y);
}

// The glyphs are drawn rather than loaded: dark when enabled, grey when not, moved
// one pixel while the button is down.
void TTeeNavButton::Paint()
{
    TSpeedButton::Paint();
    TCanvas &c = Canvas();
    const TColor ink = Enabled() ? TColor(clBlack) : TColor(clGrayText);
    c.Pen().SetColor(ink);
    c.Pen().SetStyle(Graphics::psSolid);
    c.Brush().SetStyle(Graphics::bsSolid);
    c.Brush().SetColor(ink);
    // On a 20 by 18 button the centre is (10, 9), or (11, 10) while held; the glyphs are placed
    // relative to it.
    const int cx = Width() / 2 + (held_ ? 1 : 0);
    const int cy = Height() / 2 + (held_ ? 1 : 0);
    // A triangle with its tip at x and its upright side at x + 4, 8 pixels high; the next lambda
    // mirrors it.
    auto left = [&](int x) {
        const TPoint p[3] = {TPoint(x, cy), TPoint(x + 4, cy - 4), TPoint(x + 4, cy + 4)};
        c.Polygon(p, 3);
    };
    auto right = [&](int x) {
        const TPoint p[3] = {TPoint(x + 4, cy), TPoint(x, cy - 4), TPoint(x, cy + 4)};
        c.Polygon(p, 3);
    };
    switch (Index) {
    case TeeNavigator::nbFirst:
        // With cx = 10 the bar covers 6 to 8 and the triangle 9 to 13, which leaves a one pixel
        // gap between them.
        c.FillRect(Rect(cx - 4, cy - 4, cx - 2, cy + 5));
        left(cx - 1);
        break;
    case TeeNavigator::nbPrior: left(cx - 2); break;
    case TeeNavigator::nbNext: right(cx - 2); break;
    case TeeNavigator::nbLast:
        right(cx - 3);
        c.FillRect(Rect(cx + 2, cy - 4, cx + 4, cy + 5));
        break;
    case TeeNavigator::nbInsert:
        c.FillRect(Rect(cx - 4, cy - 1, cx + 5, cy + 1));
        c.FillRect(Rect(cx - 1, cy - 4, cx + 1, cy + 5));
        break;
    case TeeNavigator::nbDelete: c.FillRect(Rect(cx - 4, cy - 1, cx + 5, cy + 1)); break;
    case TeeNavigator::nbEdit:
        // Two parallel strokes, one pixel apart, make the slanted line thicker.
        c.MoveTo(cx - 4, cy + 4);
        c.LineTo(cx + 4, cy - 4);
        c.MoveTo(cx - 3, cy + 4);
        c.LineTo(cx + 5, cy - 4);
        break;
    case TeeNavigator::nbPost:
        c.MoveTo(cx - 4, cy);
        c.LineTo(cx - 1, cy + 3);
        c.LineTo(cx + 5, cy - 3);
        break;
    case TeeNavigator::nbCancel:
        c.MoveTo(cx - 4, cy - 4);
        c.LineTo(cx + 5, cy + 5);
        c.MoveTo(cx + 4, cy - 4);
        c.LineTo(cx - 5, cy + 5);
        break;
    default: break;
    }
    auto *nav = dynamic_cast<TCustomTeeNavigator *>(Parent());
    // The navigator holds the keyboard focus, not the button, so the button asks its parent
    // whether to draw the focus rectangle.
    if (nav && nav->Focused() && nav->FocusedButton() == Index) {
        TRect r = Rect(3, 3, Width() - 3, Height() - 3);
        if (held_)
            r = Rect(4, 4, Width() - 2, Height() - 2);
        c.DrawFocusRect(r);
    }
}

// ---------------------------------------------------------------- navigator

TCustomTeeNavigator::TCustomTeeNavigator(TComponent *AOwner) : TCustomControl(AOwner)
{
    // The buttons must exist first, because both the hints and the layout go through all nine
    // pointers. Called from a constructor, this runs this class's CreateButtons even when a
    // descendant overrides it.
    CreateButtons();
    ApplyHints();
    SetBounds(Left(), Top(), 241, 25);
}

TCustomTeeNavigator::~TCustomTeeNavigator()
{
    // Without this the panel would keep a pointer to a destroyed listener.
    if (panel_) {
        panel_->RemoveListener(this);
        panel_->RemoveFreeNotification(this);
    }
}

void TCustomTeeNavigator::CreateButtons()
{
    for (int i = 0; i < 9; ++i) {
        auto *b = new TTeeNavButton(this);
        b->Index = i;
        b->SetName(std::string("Button") + TeeNavigator::ButtonNames[std::size_t(i)]);
        // Buttons start disabled; EnableButtons does nothing in this class, so a descendant has to
        // enable them.
        b->SetEnabled(false);
        b->SetBounds(i * MinBtnWidth, 0, MinBtnWidth, MinBtnHeight);
        b->OnClick = [this, i](TObject *) { BtnClick(i); };
        b->SetParent(this);
        buttons_[std::size_t(i)] = b;
    }
    // A new navigator shows only the four moving buttons.
    for (int i = TeeNavigator::nbInsert; i <= TeeNavigator::nbCancel; ++i)
        buttons_[std::size_t(i)]->SetVisible(false);
}

void TCustomTeeNavigator::SetHints(const std::vector<std::string> &Value)
{
    hints_ = Value;
    ApplyHints();
}

void TCustomTeeNavigator::ApplyHints()
{
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        // Hints match by position: with {"", "Back"} the first button keeps "First", the second
        // shows "Back" and the rest keep their names.
        const bool custom = i < hints_.size() && !hints_[i].empty();
        buttons_[i]->SetHint(custom ? hints_[i] : TeeNavigator::ButtonNames[i]);
    }
}

void TCustomTeeNavigator::SetPanel(TCustomTeePanel *Value)
{
    if (panel_ == Value)
        return;
    if (panel_) {
        panel_->RemoveListener(this);
        panel_->RemoveFreeNotification(this);
    }
    panel_ = Value;
    if (panel_) {
        TeeProcs::AddToListOnce(panel_->Listeners, this);
        // The free notification is what brings the panel's removal to Notification, where the
        // pointer is cleared.
        panel_->FreeNotification(this);
    }
    EnableButtons();
}

void TCustomTeeNavigator::Notification(TComponent *AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == panel_) {
        // Cleared before EnableButtons, so an override already sees that there is no panel.
        panel_ = nullptr;
        EnableButtons();
    }
}

void TCustomTeeNavigator::BtnClick(int Index)
{
    // The states are refreshed before the event runs; a button that this disables while held also
    // stops repeating.
    EnableButtons();
    if (OnButtonClicked)
        OnButtonClicked(this, Index);
}

void TCustomTeeNavigator::ButtonPressed(TTeeNavButton *Button)
{
    const int old = focused_;
    focused_ = Button->Index;
    if (TabStop() && CanFocus() && !Focused())
        SetFocus();
    // Both buttons are repainted, the old one to lose the focus rectangle and the new one to gain
    // it.
    buttons_[std::size_t(old)]->Invalidate();
    Button->Invalidate();
}

// Raises W and H to the smallest size that fits, then places the buttons; the caller must apply
// the returned size. Unaligned, the width is also cut to a multiple of the button width: 241 with
// four visible buttons gives w = 60 and W = 240. An aligned control keeps its full width, which is
// spread over the buttons.
void TCustomTeeNavigator::ComputeLayout(int &W, int &H)
{
    int n = 0;
    for (auto *b : buttons_)
        n += b->Visible() ? 1 : 0;
    // Keeps the division below valid when no button is visible.
    n = std::max(n, 1);
    W = std::max(W, n * MinBtnWidth);
    H = std::max(H, MinBtnHeight);
    const int w = W / n;
    if (Align() == Controls::alNone)
        W = n * w;
    const std::vector<int> widths = RzCommon::SpreadButtonWidths(W, n);
    std::size_t next = 0;
    int x = 0;
    for (auto *b : buttons_) {
        if (!b->Visible()) {
            // Hidden buttons are parked just past the right edge and take no entry from widths.
            b->SetBounds(W + 1, 0, w, H);
            continue;
        }
        const int bw = widths[next++];
        b->SetBounds(x, 0, bw, H);
        x += bw;
    }
}

void TCustomTeeNavigator::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    ComputeLayout(AWidth, AHeight);
    // The flag tells Resize that the layout is already done for this change.
    TFlagGuard laying(laying_);
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

// Repeats the layout at the present size, which matters once the number of visible buttons has
// changed.
void TCustomTeeNavigator::AdjustSize() { SetBounds(Left(), Top(), Width(), Height()); }

void TCustomTeeNavigator::Resize()
{
    TCustomControl::Resize();
    if (laying_)
        return;
    // Reached when the size changes other than through SetBounds above; the bounds are set again
    // only if the layout asks for another size.
    int w = Width(), h = Height();
    ComputeLayout(w, h);
    if (w != Width() || h != Height()) {
        TFlagGuard laying(laying_);
        TCustomControl::SetBounds(Left(), Top(), w, h);
    }
}

void TCustomTeeNavigator::Loaded()
{
    TCustomControl::Loaded();
    // Loading may have changed the size or which buttons are visible, so layout, hints and states
    // are all redone here.
    AdjustSize();
    ApplyHints();
    EnableButtons();
}

void TCustomTeeNavigator::CMEnabledChanged()
{
    TCustomControl::CMEnabledChanged();
    // While loading this is skipped, as Loaded refreshes the states at the end.
    if (!ComponentState().Contains(Classes::csLoading))
        EnableButtons();
}

bool TCustomTeeNavigator::WantsKey(std::uint16_t Key, TShiftState Shift) const
{
    // Claims the arrow keys for KeyDown, which moves the focus mark with them.
    return Key == VK::LEFT || Key == VK::RIGHT || TCustomControl::WantsKey(Key, Shift);
}

void TCustomTeeNavigator::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    const int old = focused_;
    switch (Key) {
    case VK::SPACE:
        if (buttons_[std::size_t(focused_)]->Enabled())
            buttons_[std::size_t(focused_)]->Click();
        // Space is used up even when the focused button is disabled and nothing was clicked.
        Key = 0;
        return;
    case VK::LEFT:
        // Hidden buttons are skipped but disabled ones are not. The search does not wrap: if no
        // visible button lies further that way, the mark stays put.
        for (int i = focused_ - 1; i >= 0; --i)
            if (buttons_[std::size_t(i)]->Visible()) {
                focused_ = i;
                break;
            }
        break;
    case VK::RIGHT:
        for (int i = focused_ + 1; i < 9; ++i)
            if (buttons_[std::size_t(i)]->Visible()) {
                focused_ = i;
                break;
            }
        break;
    default: return;
    }
    Key = 0;
    if (old != focused_) {
        buttons_[std::size_t(old)]->Invalidate();
        buttons_[std::size_t(focused_)]->Invalidate();
    }
}

void TCustomTeeNavigator::Paint()
{
    TCanvas &c = Canvas();
    c.Brush().SetStyle(Graphics::bsSolid);
    c.Brush().SetColor(Color());
    c.FillRect(ClientRect());
}
