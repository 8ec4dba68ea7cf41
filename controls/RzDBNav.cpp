/*
 * Creates nine child buttons, lays them side by side and turns each click into one call on the
 * linked dataset. The data link forwards changes of activity, state and position to EnableButtons,
 * which works out every button afresh instead of tracking what changed. A click runs BtnClick:
 * BeforeAction, the dataset call, for Insert and Edit a move of the focus to the form's grid, then
 * EnableButtons and OnClick. Sizes pass through SetBounds, which rounds them before PlaceButtons
 * divides the width. The numeric value of a TNavigateBtn indexes the buttons and the hints alike,
 * so the enum and those tables must keep one order.
 */
#include "controls/RzDBNav.h"

#include "controls/RzDBCommon.h"
#include "controls/RzCommon.h"
#include "controls/RzDBGrid.h"

#include "platform/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/widgets/CustomForms.h"

#include <algorithm>

namespace {
const char *const DefaultHints[9] = {"First", "Prior", "Next", "Last", "Insert", "Delete", "Edit", "Post", "Cancel"};
constexpr int MinButtonWidth = 20, MinButtonHeight = 18;

// The glyph of each button, drawn into the button's rectangle.
void DrawGlyph(TCanvas &c, TNavigateBtn b, const TRect &r, TColor col)
{
    // Glyphs use fixed pixel offsets from the centre, so they do not grow with the button. A 26 by
    // 25 rectangle at the origin gives cx = 13 and cy = 12.
    const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    c.Pen().SetColor(col);
    c.Brush().SetColor(col);
    // dir gives the way the tip points. For x = 13, dir -1 puts the upright edge at 16 and the tip
    // at 12, while dir 1 puts them at 11 and 15.
    auto tri = [&](int dir, int x) {
        const TPoint p[3] = {{x + (dir < 0 ? 3 : -2), cy - 4}, {x + (dir < 0 ? 3 : -2), cy + 4},
                             {x + (dir < 0 ? -1 : 2), cy}};
        c.Polygon(p, 3);
    };
    switch (b) {
    case RzDBNav::nbFirst: c.FillRect(TRect(cx - 4, cy - 4, cx - 2, cy + 5)); tri(-1, cx); break;
    case RzDBNav::nbPrior: tri(-1, cx); break;
    case RzDBNav::nbNext: tri(1, cx); break;
    case RzDBNav::nbLast: tri(1, cx - 1); c.FillRect(TRect(cx + 3, cy - 4, cx + 5, cy + 5)); break;
    case RzDBNav::nbInsert: c.FillRect(TRect(cx - 4, cy, cx + 5, cy + 1)); c.FillRect(TRect(cx, cy - 4, cx + 1, cy + 5)); break;
    case RzDBNav::nbDelete: c.FillRect(TRect(cx - 4, cy, cx + 5, cy + 1)); break;
    case RzDBNav::nbEdit: c.FillRect(TRect(cx - 3, cy + 3, cx + 4, cy + 4)); c.MoveTo(cx - 2, cy + 2); c.LineTo(cx + 3, cy - 4); break;
    case RzDBNav::nbPost: c.MoveTo(cx - 4, cy); c.LineTo(cx - 1, cy + 3); c.LineTo(cx + 5, cy - 4); break;
    case RzDBNav::nbCancel: c.MoveTo(cx - 3, cy - 3); c.LineTo(cx + 4, cy + 4); c.MoveTo(cx + 3, cy - 3); c.LineTo(cx - 4, cy + 4); break;
    }
}

// The visible, enabled grid of the form that shows this dataset, if any.
TCustomDBGrid *GridShowing(TWinControl *parent, const DB::TDataSet *ds)
{
    // Searches depth first in child order, so the first match wins when several grids show the
    // dataset.
    for (int i = 0; i < parent->ControlCount(); ++i) {
        auto *w = dynamic_cast<TWinControl *>(parent->Controls(i));
        // Skipping a hidden or disabled container skips all it holds, so a grid inside a hidden
        // panel is not found.
        if (!w || !w->Visible() || !w->Enabled())
            continue;
        if (auto *g = dynamic_cast<TCustomDBGrid *>(w); g && g->DataSet() == ds)
            return g;
        if (auto *g = GridShowing(w, ds))
            return g;
    }
    return nullptr;
}

class TNavButton : public TRzRapidFireButton {
public:
    // The test for RepeatClicks relies on the four moving buttons having the lowest enum values, 0
    // to 3.
    TNavButton(TComponent *AOwner, TNavigateBtn index) : TRzRapidFireButton(AOwner), Index(index)
    {
        Flat = true;
        // Only the moving buttons repeat: a held Delete must not delete record after record.
        RepeatClicks = index <= RzDBNav::nbLast;
    }
    TNavigateBtn Index;

protected:
    void Paint() override
    {
        TRzRapidFireButton::Paint();
        DrawGlyph(Canvas(), Index, ClientRect(), Enabled() ? clBtnText : clGrayText);
    }
};
} // namespace

// Holds a plain pointer back to the navigator, which owns the link and so outlives it.
class TDBNavigator::TNavDataLink : public DB::TDataLink {
public:
    explicit TNavDataLink(TDBNavigator *n) : nav_(n) {}

protected:
    void ActiveChanged() override { nav_->EnableButtons(); }
    void EditingChanged() override { nav_->EnableButtons(); }
    void DataSetChanged() override { nav_->EnableButtons(); }
    // The distance scrolled is not needed, because EnableButtons asks the dataset for Bof and Eof
    // again.
    void DataSetScrolled(int) override { nav_->EnableButtons(); }

private:
    TDBNavigator *nav_;
};

TDBNavigator::TDBNavigator(TComponent *AOwner) : TCustomControl(AOwner), link_(std::make_unique<TNavDataLink>(this))
{
    // csOpaque fits because Paint fills the whole client rectangle itself.
    SetControlStyle(ControlStyle() - TControlStyle{Controls::csAcceptsControls, Controls::csSetCaption} + TControlStyle{Controls::csOpaque});
    for (int i = 0; i < 9; ++i) {
        // The navigator is passed as owner and parent, and buttons_ keeps plain pointers that must
        // not be deleted separately.
        auto *b = new TNavButton(this, static_cast<TNavigateBtn>(i));
        b->SetEnabled(false);
        b->SetParent(this);
        // focused_ is set before the action, so arrow keys carry on from the button last clicked.
        b->OnClick = [this, i](TObject *) {
            focused_ = i;
            BtnClick(static_cast<TNavigateBtn>(i));
        };
        buttons_[i] = b;
    }
    ApplyHints();
    // Comes after the loop because the layout needs all nine buttons. With no alignment, 241 / 9
    // gives 26 and the width becomes 234.
    SetBounds(0, 0, 241, 25);
    RecordDefaults();
}

TDBNavigator::~TDBNavigator()
{
    // Done in the destructor's body, while link_ still exists.
    RzDBCommon::ReleaseLinkDataSource(*link_, this);
}

DB::TDataSource *TDBNavigator::DataSource() const { return link_->DataSource(); }

void TDBNavigator::SetDataSource(DB::TDataSource *Value)
{
    if (!RzDBCommon::SetLinkDataSource(*link_, this, Value))
        return;
    EnableButtons();
}

void TDBNavigator::Notification(TComponent *AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    if (RzDBCommon::ForgetFreedSource(*link_, AComponent, Operation)) {
        EnableButtons();
    }
}

void TDBNavigator::SetVisibleButtons(TButtonSet Value)
{
    visible_ = Value;
    // Passing the present bounds again makes AdjustSize round for the new count. Going from nine
    // buttons at 234 pixels to four gives 234 / 4 = 58 each and a width of 232.
    SetBounds(Left(), Top(), Width(), Height());
    Invalidate();
}

void TDBNavigator::SetHints(const std::vector<std::string> &Hints)
{
    hints_ = Hints;
    ApplyHints();
}

void TDBNavigator::ApplyHints()
{
    for (int i = 0; i < 9; ++i) {
        // The list may be shorter than nine, and entries past the ninth are ignored.
        const bool custom = i < static_cast<int>(hints_.size()) && !hints_[static_cast<size_t>(i)].empty();
        buttons_[i]->SetHint(custom ? hints_[static_cast<size_t>(i)] : DefaultHints[i]);
    }
}

void TDBNavigator::AdjustSize(int &W, int &H)
{
    int n = 0;
    for (int i = 0; i < 9; ++i)
        if (visible_.Contains(static_cast<TNavigateBtn>(i)))
            ++n;
    // Counts at least one, so that hiding every button does not divide by zero.
    n = std::max(n, 1);
    W = std::max(W, n * MinButtonWidth);
    H = std::max(H, MinButtonHeight);
    const int w = W / n;
    // An aligned strip must keep the width its parent gives it, so only an unaligned one is cut to
    // a multiple of the button width. PlaceButtons spreads what is left over.
    if (Align() == Controls::alNone)
        W = n * w;
}

void TDBNavigator::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    if (!sizing_) {
        AdjustSize(AWidth, AHeight);
    }
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    PlaceButtons();
}

void TDBNavigator::PlaceButtons()
{
    // The constructor fills the array in order, so an empty last slot means it is not finished,
    // and placing waits for a later SetBounds.
    if (!buttons_[8])
        return;
    int n = 0;
    for (int i = 0; i < 9; ++i)
        if (visible_.Contains(static_cast<TNavigateBtn>(i)))
            ++n;
    n = std::max(n, 1);
    const int w = Width() / n;
    // One width for each visible button, so next moves on only for those and hidden buttons use up
    // no entry.
    const std::vector<int> widths = RzCommon::SpreadButtonWidths(Width(), n);
    std::size_t next = 0;
    int x = 0;
    for (int i = 0; i < 9; ++i) {
        TRzRapidFireButton *b = buttons_[i];
        if (!visible_.Contains(static_cast<TNavigateBtn>(i))) {
            b->SetVisible(false);
            // Hidden buttons are also parked one pixel beyond the right edge.
            b->SetBounds(Width() + 1, 0, w, Height());
            continue;
        }
        const int bw = widths[next++];
        b->SetVisible(true);
        b->SetBounds(x, 0, bw, Height());
        x += bw;
    }
}

void TDBNavigator::EnableButtons()
{
    DB::TDataSet *ds = link_->DataSet();
    // Each flag below includes active, and active includes a non-null ds, so short-circuiting
    // guards every use of the pointer.
    const bool active = Enabled() && link_->Active() && ds && ds->Active();
    const bool editing = active && (ds->State() == DB::TDataSetState::dsEdit || ds->State() == DB::TDataSetState::dsInsert);
    const bool canModify = active && ds->CanModify() && !link_->ReadOnly();
    // On the first of five rows, with Bof true and Eof false, First and Prior are off while Next
    // and Last are on. An empty dataset turns off all four.
    const bool up = active && !ds->Bof() && !ds->IsEmpty();
    const bool down = active && !ds->Eof() && !ds->IsEmpty();
    buttons_[RzDBNav::nbFirst]->SetEnabled(up);
    buttons_[RzDBNav::nbPrior]->SetEnabled(up);
    buttons_[RzDBNav::nbNext]->SetEnabled(down);
    buttons_[RzDBNav::nbLast]->SetEnabled(down);
    // Insert stays enabled for an empty dataset and during an edit, whereas Delete and Edit need
    // an existing row and no edit in progress.
    buttons_[RzDBNav::nbInsert]->SetEnabled(canModify);
    buttons_[RzDBNav::nbDelete]->SetEnabled(canModify && !ds->IsEmpty() && !editing);
    buttons_[RzDBNav::nbEdit]->SetEnabled(canModify && !editing && !ds->IsEmpty());
    buttons_[RzDBNav::nbPost]->SetEnabled(canModify && editing);
    buttons_[RzDBNav::nbCancel]->SetEnabled(canModify && editing);
}

void TDBNavigator::BtnClick(TNavigateBtn Index)
{
    DB::TDataSet *ds = link_->DataSet();
    // With no active dataset, BeforeAction and the action are skipped, but OnClick still fires at
    // the end.
    if (ds && ds->Active()) {
        if (BeforeAction)
            BeforeAction(this, Index);
        switch (Index) {
        case RzDBNav::nbFirst: ds->First(); break;
        case RzDBNav::nbPrior: ds->Prior(); break;
        case RzDBNav::nbNext: ds->Next(); break;
        case RzDBNav::nbLast: ds->Last(); break;
        case RzDBNav::nbInsert: ds->Insert(); break;
        case RzDBNav::nbDelete:
            // With ConfirmDelete off the dialog is never opened. Otherwise any answer but OK
            // leaves the record alone.
            if (!ConfirmDelete ||
                Application().Dialogs().MessageBox("Delete record?", "Confirm", TMsgButtons::mbOKCancel,
                                                   TMsgDlgType::mtConfirmation) == Dialogs::mrOk)
                ds->Delete();
            break;
        case RzDBNav::nbEdit: ds->Edit(); break;
        case RzDBNav::nbPost: ds->Post(); break;
        case RzDBNav::nbCancel: ds->Cancel(); break;
        }
        // The buttons take no focus, so without this the keys typed next would go on editing
        // whatever had it, often another table's record, instead of the row just opened.
        if ((Index == RzDBNav::nbInsert || Index == RzDBNav::nbEdit) && ds->State() != DB::TDataSetState::dsBrowse)
            FocusGridOf(ds, Index == RzDBNav::nbInsert);
    }
    // An exception from the dataset call skips these last steps, so OnClick is not fired for an
    // action that failed.
    EnableButtons();
    if (OnClick)
        OnClick(this, Index);
}

void TDBNavigator::FocusGridOf(DB::TDataSet *ds, bool FirstColumn)
{
    TWinControl *form = ParentForm();
    if (!form)
        return;
    TWinControl *focused = Controls::FocusedControl();
    TCustomDBGrid *grid = GridShowing(form, ds);
    if (!grid || !grid->CanFocus())
        return;
    // Focus on a control inside the grid counts as being there already, and calling SetFocus would
    // take it away from that control.
    if (!(focused && (focused == grid || grid->ContainsControl(focused))))
        grid->SetFocus();
    // A new row is filled from its first cell, wherever the previous row was left.
    if (FirstColumn)
        grid->SetSelectedIndex(0);
}

void TDBNavigator::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    // Looks for the next visible button and does not wrap round. With only First and Last visible,
    // a step right from 0 passes 1 and 2 and stops at 3; another step changes nothing.
    auto step = [this](int dir) {
        for (int i = focused_ + dir; i >= 0 && i < 9; i += dir)
            if (visible_.Contains(static_cast<TNavigateBtn>(i))) {
                focused_ = i;
                Invalidate();
                return;
            }
    };
    switch (Key) {
    // Setting Key to 0 marks it as used, even when there was no button to move to.
    case VK::LEFT: step(-1); Key = 0; break;
    case VK::RIGHT: step(1); Key = 0; break;
    case VK::SPACE:
        // Click takes the same path as the mouse, through the button's OnClick to BtnClick. A
        // disabled button swallows the key without acting.
        if (buttons_[focused_]->Enabled())
            buttons_[focused_]->Click();
        Key = 0;
        break;
    default: break;
    }
}

void TDBNavigator::CMEnabledChanged()
{
    TCustomControl::CMEnabledChanged();
    // During loading the properties may be only partly set, so Loaded does this once at the end.
    if (!IsLoading())
        EnableButtons();
}

void TDBNavigator::Loaded()
{
    TCustomControl::Loaded();
    // Repeats the rounding and placing now that the loaded alignment and size are known together.
    SetBounds(Left(), Top(), Width(), Height());
    ApplyHints();
    EnableButtons();
}

void TDBNavigator::Paint()
{
    TCanvas &c = Canvas();
    c.Brush().SetColor(Color());
    c.FillRect(ClientRect());
    TCustomControl::Paint();
}
