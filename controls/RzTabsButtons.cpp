// The close and menu buttons at the far end of the tab band and the close cross on the
// active tab.
#include "controls/RzTabs.h"

#include "platform/widgets/Menus.h"

#include <algorithm>
#include <cctype>
#include <utility>

using namespace RzTabs;

// ---------------------------------------------------------------- placing

void TRzCustomTabControl::PlaceCloseButton()
{
    // The button is created on first need, and nothing happens while the control is loading. Once
    // it exists the method keeps going even with the option off, because the code below is what
    // hides it again.
    if (IsLoading() || (!showCloseButton_ && !closeButton_))
        return;
    if (!closeButton_) {
        closeButton_ = new TRzTabControlCloseButton(this, this);
        closeButton_->SetParent(this);
        closeButton_->OnClose = [this](TObject *) { CloseActiveTabIfAllowed(); };
    }
    // A band without tabs shows no close button. The early return below leaves a hidden button
    // with its old bounds and colour, and both are set afresh the next time it is shown.
    const bool shown = showCloseButton_ && tabs_.Count() > 0;
    closeButton_->SetVisible(shown);
    if (!shown)
        return;
    closeButton_->SetFrameColor(RzCommon::ShiftLuminance(flatColor_, flatColorAdjustment_));
    const int w = ScrollButtonWidth(), h = ScrollButtonHeight();
    // Offset 0 claims the outermost place on the band; the menu button has to move aside for it.
    const TPoint at = BandButtonOrigin(w, h, 0);
    const bool leftRight = tabOrientation_ == toLeft || tabOrientation_ == toRight;
    // On a left or right band the button is turned with the band, so width and height change
    // places: 16 by 20 becomes 20 by 16.
    closeButton_->SetBounds(at.X, at.Y, leftRight ? h : w, leftRight ? w : h);
}

// Works like PlaceCloseButton, but has no handler to attach because the menu button acts through
// its own Clicked.
void TRzCustomTabControl::PlaceMenuButton()
{
    if (IsLoading() || (!showMenuButton_ && !menuButton_))
        return;
    if (!menuButton_) {
        menuButton_ = new TRzTabMenuButton(this, this);
        menuButton_->SetParent(this);
    }
    const bool shown = showMenuButton_ && tabs_.Count() > 0;
    menuButton_->SetVisible(shown);
    if (!shown)
        return;
    menuButton_->SetFrameColor(RzCommon::ShiftLuminance(flatColor_, flatColorAdjustment_));
    const int w = ScrollButtonWidth(), h = ScrollButtonHeight();
    // With the close button on, the menu button is shifted by that button's width plus a gap of 2,
    // so a width of 16 gives an offset of 18. With it off, the menu button takes the end place
    // itself. The option is tested rather than the other button's visibility, so the order of the
    // two placing calls does not matter.
    const int c = showCloseButton_ ? w + 2 : 0;
    const TPoint at = BandButtonOrigin(w, h, c);
    const bool leftRight = tabOrientation_ == toLeft || tabOrientation_ == toRight;
    menuButton_->SetBounds(at.X, at.Y, leftRight ? h : w, leftRight ? w : h);
}

// Returns the cross's rectangle in the tab control's coordinates, or an empty one when there is no
// cross to show. That is the case when the option is off, when no valid tab is active, or when the
// text does not run along the band: horizontal text needs a top or bottom band, other text a left
// or right one.
TRect TRzCustomTabControl::ActiveCloseRect() const
{
    const bool tb = tabOrientation_ == toTop || tabOrientation_ == toBottom;
    const bool horz = textOrientation_ == RzCommon::orHorizontal;
    if (!showCloseButtonOnActiveTab_ || tabIndex_ < 0 || tabIndex_ >= tabs_.Count() || (horz != tb))
        return TRect(0, 0, 0, 0);
    const TRect r = TabClientRect(tabIndex_);
    const bool standard = tabSequence_ == tsStandard;
    bool large;
    int x = 0, y = 0;
    if (!tb) {
        const int d = r.Width();
        large = d > 14;
        // Centres the cross over the tab's thickness. A width of 20 gives Left + 3 for the 15 wide
        // cross; a width of 14 gives Left + 2 for the 10 wide one. The test d < 15 must stay the
        // opposite of d > 14 above, or offset and size stop matching.
        x = r.Left + d / 2 - (d < 15 ? 5 : 7);
    } else {
        const int d = r.Height();
        large = d > 12;
        // The same for the height: 20 gives Top + 4 for the 13 high cross, and 12 gives Top + 2
        // for the 9 high one.
        y = r.Top + d / 2 - 6 + (d < 13 ? 2 : 0);
    }
    const int w = large ? 15 : 10, h = large ? 13 : 9;
    // Along the band the cross sits flush with one end of the tab, and a tab sequence other than
    // tsStandard moves it to the opposite end. Left and right bands use opposite ends for the same
    // sequence.
    if (tb)
        x = standard ? r.Right - w : r.Left;
    else if (tabOrientation_ == toLeft)
        y = standard ? r.Top : r.Bottom - h;
    else
        y = standard ? r.Bottom - h : r.Top;
    return Bounds(x, y, w, h);
}

void TRzCustomTabControl::PlaceActiveCloseButton()
{
    if (IsLoading() || (!showCloseButtonOnActiveTab_ && !activeCloseButton_))
        return;
    if (!activeCloseButton_) {
        activeCloseButton_ = new TRzActiveTabCloseButton(this, this);
        activeCloseButton_->SetParent(this);
        activeCloseButton_->OnClose = [this](TObject *) { CloseActiveTabIfAllowed(); };
    }
    const TRect r = ActiveCloseRect();
    // The width test comes first, so TabInView is asked only about a valid tab index; an empty
    // rectangle covers the case of no active tab.
    const bool shown = r.Width() > 0 && TabInView(tabIndex_);
    activeCloseButton_->SetVisible(shown);
    if (shown) {
        activeCloseButton_->SetFrameColor(RzCommon::ShiftLuminance(flatColor_, flatColorAdjustment_));
        activeCloseButton_->SetBoundsRect(r);
    }
}

// ---------------------------------------------------------------- band buttons

TRzTabBandButton::TRzTabBandButton(TComponent *AOwner, TRzCustomTabControl *TabControl)
    : TCustomControl(AOwner), tabControl_(TabControl)
{
}

void TRzTabBandButton::SetFrameColor(TColor Value)
{
    if (frameColor_ != Value) {
        frameColor_ = Value;
        Invalidate();
    }
}

void TRzTabBandButton::PaintFace(TCanvas &C)
{
    RzTabs::PaintBandButtonFace(C, TRect(0, 0, Width(), Height()), *tabControl_, true,
                                RzCommon::LighterShade(frameColor_, 30), mouseOver_, pressInside_);
}

void TRzTabBandButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    // pressed_ lasts until the button is released, while pressInside_ follows whether the pointer
    // is still over the button. Dragging off therefore lifts the face, and dragging back presses
    // it again.
    pressed_ = pressInside_ = true;
    Invalidate();
}

void TRzTabBandButton::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    if (!pressed_)
        return;
    const bool inside = X >= 0 && Y >= 0 && X < Width() && Y < Height();
    // Repaints only when the pointer crosses the edge, not on every move.
    if (inside != pressInside_) {
        pressInside_ = inside;
        Invalidate();
    }
}

void TRzTabBandButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (!pressed_)
        return;
    pressed_ = false;
    const bool inside = pressInside_ && X >= 0 && Y >= 0 && X < Width() && Y < Height();
    // The press state is cleared before Clicked runs, so a handler that opens a menu or closes a
    // tab finds the button already released.
    pressInside_ = false;
    Invalidate();
    if (inside)
        Clicked();
}

void TRzTabBandButton::CMMouseEnter()
{
    TCustomControl::CMMouseEnter();
    mouseOver_ = true;
    Invalidate();
}

void TRzTabBandButton::CMMouseLeave()
{
    TCustomControl::CMMouseLeave();
    // The press state is left alone here, so a drag that leaves and comes back can still end in a
    // click.
    mouseOver_ = false;
    Invalidate();
}

void TRzTabControlCloseButton::Paint()
{
    PaintFace(Canvas());
    RzCommon::PaintCloseGlyph(Canvas(), TRect(0, 0, Width(), Height()), 0, true);
}

void TRzTabControlCloseButton::Clicked()
{
    if (OnClose)
        OnClose(this);
}

// The menu gets no owner, which leaves menu_ as the only one to delete it.
TRzTabMenuButton::TRzTabMenuButton(TComponent *AOwner, TRzCustomTabControl *TabControl)
    : TRzTabBandButton(AOwner, TabControl), menu_(std::make_unique<TPopupMenu>(nullptr))
{
}

// Defined here, where Menus.h is included, because unique_ptr needs the complete TPopupMenu to
// delete it.
TRzTabMenuButton::~TRzTabMenuButton() = default;

void TRzTabMenuButton::Paint()
{
    PaintFace(Canvas());
    // The arrow points toward the card.
    int dir = 1;
    switch (tabControl_->TabOrientation()) {
    case toTop:
        dir = 1;
        break;
    case toLeft:
        dir = 3;
        break;
    case toBottom:
        dir = 0;
        break;
    case toRight:
        dir = 2;
        break;
    }
    RzCommon::PaintSpinArrow(Canvas(), TRect(0, 0, Width(), Height()), 0, true, dir);
}

// Rebuilds the menu from the current tabs. Each caption travels with its tab index, since hidden
// tabs and sorting make menu positions differ from tab indices: Beta (0), a hidden tab (1) and
// alpha (2) sort to alpha with 2, then Beta with 0.
void TRzTabMenuButton::BuildMenu()
{
    TMenuItem *root = menu_->Items();
    root->Clear();
    std::vector<std::pair<std::string, int>> tabs;
    const TRzTabDataList &list = tabControl_->Tabs();
    for (int i = 0; i < list.Count(); ++i)
        if (list.Items(i)->Visible)
            tabs.emplace_back(list.Items(i)->Caption, i);
    if (tabControl_->SortTabMenu())
        std::stable_sort(tabs.begin(), tabs.end(), [](const auto &a, const auto &b) {
            return std::lexicographical_compare(a.first.begin(), a.first.end(), b.first.begin(), b.first.end(),
                                                [](unsigned char x, unsigned char y) {
                                                    return std::tolower(x) < std::tolower(y);
                                                });
        });
    for (const auto &[caption, index] : tabs) {
        const TRzTabData *t = list.Items(index);
        auto *item = new TMenuItem(nullptr);
        item->Caption = caption;
        // Disabled tabs stay listed but cannot be chosen, whereas hidden ones were left out above.
        item->Enabled = t->Enabled;
        item->Checked = index == tabControl_->TabIndex();
        item->SetTag(index);
        TRzCustomTabControl *tc = tabControl_;
        // A plain copy: clang 14 cannot capture a structured binding in a lambda.
        const int tabIndex = index;
        // The handler keeps copies of the control pointer and the index, not references to loop
        // variables that are gone by the time the item is clicked.
        item->OnClick = [tc, tabIndex](TObject *) { tc->SetTabIndex(tabIndex); };
        root->Add(item);
    }
}

void TRzTabMenuButton::Clicked()
{
    // Building on every click keeps the captions, check mark and captured indices in step with the
    // tabs.
    BuildMenu();
    const bool standard = tabControl_->TabSequence() == tsStandard;
    TPoint p;
    // Picks the corner of the button, in its own coordinates, on the side facing the card. For top
    // and bottom bands the tab sequence decides between the right and left corner.
    switch (tabControl_->TabOrientation()) {
    case toTop:
        p = standard ? TPoint(Width() - 1, Height()) : TPoint(0, Height());
        break;
    case toBottom:
        p = standard ? TPoint(Width(), 0) : TPoint(0, 0);
        break;
    case toLeft:
        p = TPoint(Width(), 0);
        break;
    case toRight:
        p = TPoint(0, 0);
        break;
    }
    // Popup is given screen coordinates, so the corner is converted first.
    const TPoint s = ClientToScreen(p);
    menu_->Popup(s.X, s.Y);
}

// ---------------------------------------------------------------- active-tab close cross

TRzActiveTabCloseButton::TRzActiveTabCloseButton(TComponent *AOwner, TRzCustomTabControl *TabControl)
    : TGraphicControl(AOwner), tabControl_(TabControl)
{
}

void TRzActiveTabCloseButton::Paint()
{
    const TRect r(0, 0, Width(), Height());
    // Without the pointer over it only a bare cross is drawn in the frame colour; hovering adds
    // the button face and switches the cross to the highlight bar colour.
    if (mouseOver_) {
        RzTabs::PaintBandButtonFace(Canvas(), r, *tabControl_, true, frameColor_, true, pressInside_);
        RzCommon::PaintCrossGlyph(Canvas(), r, tabControl_->TabColors().HighlightBar());
    } else {
        RzCommon::PaintCrossGlyph(Canvas(), r, frameColor_);
    }
}

void TRzActiveTabCloseButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != Controls::mbLeft)
        return;
    pressed_ = pressInside_ = true;
    Invalidate();
}

void TRzActiveTabCloseButton::MouseMove(TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseMove(Shift, X, Y);
    if (pressed_)
        pressInside_ = X >= 0 && Y >= 0 && X < Width() && Y < Height();
}

void TRzActiveTabCloseButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    // Releasing another button during a left press leaves that press in force.
    if (!pressed_ || Button != Controls::mbLeft)
        return;
    pressed_ = false;
    // A click counts only if both the last tracked move and the release point lie within the
    // button; at a width of 15, X may run from 0 to 14.
    const bool inside = pressInside_ && X >= 0 && Y >= 0 && X < Width() && Y < Height();
    pressInside_ = false;
    if (inside && OnClose)
        OnClose(this);
    Invalidate();
}

void TRzActiveTabCloseButton::CMMouseEnter()
{
    TGraphicControl::CMMouseEnter();
    mouseOver_ = true;
    Invalidate();
}

void TRzActiveTabCloseButton::CMMouseLeave()
{
    TGraphicControl::CMMouseLeave();
    mouseOver_ = false;
    Invalidate();
}
