// The page control and its tab sheets: the tabs are the pages whose tabs are visible, and
// selecting a tab shows its page and hides the one shown before.
#include "controls/RzTabs.h"

#include "platform/rtl/ScopeGuards.h"
#include "platform/Forms.h"
#include "platform/widgets/CustomForms.h"

#include <algorithm>
#include <cstdio>

using namespace RzTabs;

namespace {
// Walks up the parents. The container counts as inside itself, and a null control is inside
// nothing.
bool Inside(const TControl *C, const TWinControl *Container)
{
    for (const TControl *p = C; p; p = p->Parent())
        if (p == Container)
            return true;
    return false;
}
} // namespace

// ============================================================ TRzTabSheet

TRzTabSheet::TRzTabSheet(TComponent *AOwner) : TCustomControl(AOwner)
{
    SetControlStyle(ControlStyle() + TControlStyle{Controls::csAcceptsControls, Controls::csOpaque});
    SetAlign(Controls::alClient);
    // Calls the TControl version by name, since SetVisible of this class throws.
    TControl::SetVisible(false);
    RecordDefaults();
}

TRzTabSheet::~TRzTabSheet()
{
    // During the destruction of the page control pageControl_ is already null, so the list is not
    // touched then.
    if (pageControl_)
        pageControl_->RemovePage(this);
}

// Setting the parent is what makes a sheet a page. It leaves the old page control first, then
// changes parent, then joins the new one; a parent of another kind or null just makes it leave.
void TRzTabSheet::SetParent(TWinControl *AParent)
{
    auto *pc = dynamic_cast<TRzPageControl *>(AParent);
    if (pageControl_ && pageControl_ != pc)
        pageControl_->RemovePage(this);
    TCustomControl::SetParent(AParent);
    if (pc && pageControl_ != pc)
        pc->AddPage(this);
}

void TRzTabSheet::SetPageControl(TRzPageControl *Value) { SetParent(Value); }

// The position among all pages, hidden tabs included, or -1 without a page control.
// TabIndexOfSheet gives the position among the visible tabs.
int TRzTabSheet::PageIndex() const
{
    if (!pageControl_)
        return -1;
    const auto &p = pageControl_->pages_;
    return static_cast<int>(std::find(p.begin(), p.end(), this) - p.begin());
}

void TRzTabSheet::SetPageIndex(int Value)
{
    if (!pageControl_)
        return;
    auto &p = pageControl_->pages_;
    const int high = static_cast<int>(p.size()) - 1;
    // Too high a value gets a message that names the range; a negative one is left to CheckIndex
    // below.
    if (Value > high) {
        char msg[128];
        std::snprintf(msg, sizeof msg, "%d is an invalid PageIndex value. PageIndex must be between 0 and %d", Value,
                      high);
        throw ERzTabControlError(msg);
    }
    SysUtils::CheckIndex(Value, 0, high);
    const int old = PageIndex();
    // The page is taken out before it is put in, so Value is its final position. Moving A to 2 in
    // A, B, C, D gives B, C, A, D.
    p.erase(p.begin() + old);
    p.insert(p.begin() + Value, this);
    // The tabs are rebuilt before the order change is reported, so a handler sees the new order.
    pageControl_->TabsChanged();
    pageControl_->DoTabOrderChange(old, Value);
}

void TRzTabSheet::SetTabVisible(bool Value)
{
    // TabsChanged rebuilds the whole tab list, so setting the same value again is worth catching.
    // The setters below do the same.
    if (tabVisible_ == Value)
        return;
    tabVisible_ = Value;
    if (pageControl_)
        pageControl_->TabsChanged();
}

void TRzTabSheet::SetTabEnabled(bool Value)
{
    if (tabEnabled_ == Value)
        return;
    tabEnabled_ = Value;
    if (pageControl_)
        pageControl_->TabsChanged();
}

void TRzTabSheet::SetImageIndex(int Value)
{
    if (imageIndex_ == Value)
        return;
    imageIndex_ = Value;
    if (pageControl_)
        pageControl_->TabsChanged();
}

void TRzTabSheet::SetDisabledIndex(int Value)
{
    if (disabledIndex_ == Value)
        return;
    disabledIndex_ = Value;
    if (pageControl_)
        pageControl_->TabsChanged();
}

int TRzTabSheet::TabIndexOfSheet() const
{
    if (!tabVisible_ || !pageControl_)
        return -1;
    // Counts the visible tabs before this one. With pages A, B, C and the tab of B hidden, C has
    // tab index 1 and B has -1.
    int n = 0;
    for (TRzTabSheet *s : pageControl_->pages_) {
        if (s == this)
            return n;
        if (s->tabVisible_)
            ++n;
    }
    return -1;
}

void TRzTabSheet::AssignTo(TPersistent *Dest)
{
    // TabsChanged fills a tab's data through here. A property that should show on the tab has to
    // be copied here, and its setter has to call TabsChanged.
    if (auto *t = dynamic_cast<TRzTabData *>(Dest)) {
        t->Caption = Caption();
        t->Color = Color();
        t->Enabled = tabEnabled_;
        t->Visible = tabVisible_;
        t->Hint = Hint();
        t->ImageIndex = imageIndex_;
        t->DisabledIndex = disabledIndex_;
        return;
    }
    TCustomControl::AssignTo(Dest);
}

void TRzTabSheet::CMTextChanged()
{
    TCustomControl::CMTextChanged();
    // The tab holds a copy of the caption, which would go stale without a rebuild.
    if (pageControl_)
        pageControl_->TabsChanged();
}

void TRzTabSheet::CMHintChanged()
{
    TCustomControl::CMHintChanged();
    if (pageControl_)
        pageControl_->TabsChanged();
}

// A colour handed down by TRzPageControl::CMColorChanged arrives here too. It equals the control's
// own colour then, so coloured tabs stay off.
void TRzTabSheet::CMColorChanged()
{
    TCustomControl::CMColorChanged();
    if (!pageControl_)
        return;
    // A page of its own colour turns on the coloured tabs, so its tab shows the colour.
    if (!pageControl_->UseColoredTabs() && Color() != pageControl_->Color() && !pageControl_->IsLoading())
        pageControl_->SetUseColoredTabs(true);
    pageControl_->TabsChanged();
}

// Page visibility follows the active page. ChangeActivePage and the loading code get round this by
// calling TControl::SetVisible directly.
void TRzTabSheet::SetVisible(bool)
{
    throw ERzTabControlError("You cannot change the Visible property of a page");
}

void TRzTabSheet::CMShowingChanged()
{
    TCustomControl::CMShowingChanged();
    // A page comes and goes with page switches and with its window.
    const TNotifyEvent &handler = Showing() ? OnShow : OnHide;
    if (!handler)
        return;
    // What showed or hid the page is done; a failing handler is reported and does not undo it.
    Application().SafeNotify(handler, this);
}

std::optional<bool> TRzTabSheet::PropStored(std::string_view name) const
{
    // A page is aligned to the page area, so its bounds follow from the page control and need not
    // be stored.
    if (name == "Left" || name == "Top" || name == "Width" || name == "Height")
        return false;
    return TCustomControl::PropStored(name);
}

void TRzTabSheet::Paint()
{
    TCanvas &c = Canvas();
    const TRect r(0, 0, Width(), Height());
    // A handler that sets this has painted the background itself. The sheet declares itself
    // opaque, so otherwise the whole area must be filled here.
    bool handled = false;
    if (OnPaintBackground)
        OnPaintBackground(this, c, r, handled);
    if (!handled) {
        c.Brush().SetStyle(Graphics::bsSolid);
        c.Brush().SetColor(Color());
        c.FillRect(r);
    }
    TCustomControl::Paint();
}

// ============================================================ TRzPageControl

TRzPageControl::TRzPageControl(TComponent *AOwner) : TRzCustomTabControl(AOwner)
{
    SetControlStyle(ControlStyle() + TControlStyle{Controls::csOpaque});
    SetBounds(Left(), Top(), Width(), 150);
    RecordDefaults();
}

TRzPageControl::~TRzPageControl()
{
    // Set first so that RemovePage returns at once. The back pointers are then cleared, so sheets
    // destroyed later do not call into a page control that is already gone.
    destroying_ = true;
    for (TRzTabSheet *s : pages_)
        s->pageControl_ = nullptr;
    pages_.clear();
    activePage_ = nullptr;
}

TRzTabSheet *TRzPageControl::GetPage(int Index) const
{
    SysUtils::CheckIndex(Index, 0, GetPageCount() - 1);
    return pages_[static_cast<std::size_t>(Index)];
}

void TRzPageControl::AddPage(TRzTabSheet *Sheet)
{
    // Set before TabsChanged, because TabIndexOfSheet gives -1 for a sheet without a page control.
    Sheet->pageControl_ = this;
    pages_.push_back(Sheet);
    Sheet->TControl::SetVisible(false);
    TabsChanged();
    // A page control made in code shows its first page from the start.
    if (!activePage_ && !IsLoading())
        SetActivePage(Sheet);
}

void TRzPageControl::RemovePage(TRzTabSheet *Sheet)
{
    if (destroying_)
        return;
    // The active page is given up while it is still in the list. No other page takes its place
    // here; a caller that wants a successor selects one, as UnDockClient and CloseActiveTab do.
    if (activePage_ == Sheet)
        SetActivePage(nullptr);
    pages_.erase(std::remove(pages_.begin(), pages_.end(), Sheet), pages_.end());
    Sheet->pageControl_ = nullptr;
    if (activePageDefault_ == Sheet)
        activePageDefault_ = nullptr;
    TabsChanged();
}

void TRzPageControl::TabsChanged()
{
    // The page list is the source and the tabs are a copy made anew, so changes made directly to a
    // tab's data are lost at the next rebuild.
    Tabs().Clear();
    for (TRzTabSheet *s : pages_)
        if (s->tabVisible_) {
            auto t = std::make_unique<TRzTabData>();
            t->Assign(s);
            Tabs().Add(std::move(t));
        }
    // The active page keeps its tab selected where the tab now stands; its page did not
    // change, so nobody is told.
    if (activePage_)
        SetTabIndexQuietly(activePage_->TabIndexOfSheet());
    TRzCustomTabControl::TabsChanged();
}

// The reverse of TabIndexOfSheet. A hidden tab's sheet reports -1, which never equals the
// non-negative index searched for.
TRzTabSheet *TRzPageControl::PageOfTab(int TabIndex) const
{
    if (TabIndex < 0)
        return nullptr;
    for (TRzTabSheet *s : pages_)
        if (s->TabIndexOfSheet() == TabIndex)
            return s;
    return nullptr;
}

void TRzPageControl::SetActivePage(TRzTabSheet *Sheet)
{
    if (Sheet && Sheet->pageControl_ != this)
        return;
    // While loading, the page is just remembered; Loaded makes the switch once all pages are
    // there.
    if (IsLoading()) {
        activePage_ = Sheet;
        return;
    }
    const int i = Sheet ? Sheet->TabIndexOfSheet() : -1;
    // A page with a tab is switched through the tab index, and DoChanging finds the page from it.
    // A page without a tab, or none at all, has no index to go by, so the switch and its event are
    // done here.
    if (i < 0 && Sheet != activePage_) {
        ChangeActivePage(Sheet);
        DoPageChange();
    }
    SetTabIndex(i);
}

void TRzPageControl::SetActivePageDefault(TRzTabSheet *Sheet)
{
    if (activePageDefault_ == Sheet)
        return;
    // The free notification moves from the old page to the new one, so Notification can clear the
    // field when the page is destroyed.
    if (activePageDefault_)
        activePageDefault_->RemoveFreeNotification(this);
    activePageDefault_ = Sheet;
    if (Sheet)
        Sheet->FreeNotification(this);
}

void TRzPageControl::Notification(TComponent *AComponent, TOperation Operation)
{
    TRzCustomTabControl::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == activePageDefault_)
        activePageDefault_ = nullptr;
}

int TRzPageControl::GetActivePageIndex() const { return activePage_ ? activePage_->PageIndex() : -1; }

void TRzPageControl::SetActivePageIndex(int Index)
{
    // An index out of range is ignored, while GetPage has it checked. So -1 does not deselect the
    // active page.
    if (Index < 0 || Index >= GetPageCount())
        return;
    SetActivePage(GetPage(Index));
}

// Every page gets the page area, those not shown too: the room counts what each holds.
bool TRzPageControl::FillsWithChild(const TControl *Child) const
{
    return std::find(pages_.begin(), pages_.end(), Child) != pages_.end() && Child->Parent() == this;
}

// The page is switched here, once the change is allowed and before DoChange reports it. A refused
// change leaves the old page active.
void TRzPageControl::DoChanging(int NewIndex, bool &AllowChange)
{
    if (!finishingLoad_)
        TRzCustomTabControl::DoChanging(NewIndex, AllowChange);
    if (AllowChange)
        ChangeActivePage(PageOfTab(NewIndex));
}

void TRzPageControl::DoChange()
{
    // Loaded changes the selection several times to reach its final state; those steps raise no
    // events.
    if (!finishingLoad_)
        TRzCustomTabControl::DoChange();
}

void TRzPageControl::DoPageChange()
{
    if (!finishingLoad_)
        TRzCustomTabControl::DoPageChange();
}

void TRzPageControl::ChangeActivePage(TRzTabSheet *Sheet)
{
    if (Sheet == activePage_)
        return;
    TRzTabSheet *old = activePage_;
    TWinControl *focused = Controls::FocusedControl();
    // Found out before the old page is hidden, because hiding it can take the focus away from its
    // controls.
    const bool focusInOld = old && focused && Inside(focused, old);
    // The new page is shown before the old one is hidden, so the page area is not bare in between.
    // Its OnShow can therefore run while activePage_ still names the old page.
    if (Sheet) {
        Sheet->BringToFront();
        Sheet->TControl::SetVisible(true);
    }
    activePage_ = Sheet;
    if (old)
        old->TControl::SetVisible(false);
    // Focus follows to the first suitable control on the new page. If there is none, the page
    // control takes it, so it does not stay on a hidden control.
    if (focusInOld) {
        if (Sheet && Sheet->CanFocus() && Sheet->SelectNext(nullptr, true, true))
            return;
        if (CanFocus())
            SetFocus();
    }
}

void TRzPageControl::HideAllTabs()
{
    // Goes through a copy, since a handler set off by the change may reorder the pages and would
    // upset a loop over pages_ itself.
    for (TRzTabSheet *s : std::vector<TRzTabSheet *>(pages_))
        s->SetTabVisible(false);
}

void TRzPageControl::ShowAllTabs()
{
    for (TRzTabSheet *s : std::vector<TRzTabSheet *>(pages_))
        s->SetTabVisible(true);
}

TRzTabSheet *TRzPageControl::FindNextPage(TRzTabSheet *Current, bool Forward, bool OnlyVisibleTabs) const
{
    const int n = GetPageCount();
    if (n == 0)
        return nullptr;
    auto it = std::find(pages_.begin(), pages_.end(), Current);
    // For an unknown page the start is chosen so that the first step lands on the first page going
    // forward and on the last going back.
    int start = it == pages_.end() ? (Forward ? n - 1 : 0) : static_cast<int>(it - pages_.begin());
    int i = start;
    // Steps before testing, so Current comes last. It is returned itself when no other page
    // qualifies, which is why SelectNextPage compares the result.
    do {
        i = Forward ? (i + 1) % n : (i == 0 ? n - 1 : i - 1);
        TRzTabSheet *s = pages_[static_cast<std::size_t>(i)];
        if (!OnlyVisibleTabs || s->tabVisible_)
            return s;
    } while (i != start);
    return nullptr;
}

void TRzPageControl::SelectNextPage(bool Forward)
{
    TRzTabSheet *s = FindNextPage(activePage_, Forward, true);
    if (s && s != activePage_)
        SetActivePage(s);
}

bool TRzPageControl::CMDialogKey(std::uint16_t Key, TShiftState Shift)
{
    if (TRzCustomTabControl::CMDialogKey(Key, Shift))
        return true;
    if (Key == VK::TAB && Shift.Contains(Controls::ssCtrl)) {
        TWinControl *focused = Controls::FocusedControl();
        // Ctrl+Tab counts only while the focus is within this control; with Shift it goes
        // backwards. The key is used up even if there is no other page to go to.
        if (focused && Inside(focused, this)) {
            SelectNextPage(!Shift.Contains(Controls::ssShift));
            return true;
        }
    }
    return false;
}

void TRzPageControl::CMColorChanged()
{
    // Without coloured tabs the pages share the control's colour, so a change is passed on to
    // them.
    if (!UseColoredTabs())
        for (TRzTabSheet *s : pages_)
            if (s->Color() != Color())
                s->SetColor(Color());
    TRzCustomTabControl::CMColorChanged();
}

void TRzPageControl::SetUseColoredTabs(bool Value)
{
    if (Value == UseColoredTabs())
        return;
    TRzCustomTabControl::SetUseColoredTabs(Value);
    // CMColorChanged acts when coloured tabs are off, so it is called after the base class has
    // stored the new value.
    if (!Value && Parent())
        CMColorChanged();
}

bool TRzPageControl::DoPaintCardBackground(TCanvas &C, int Row, const TRect &R)
{
    if (TRzCustomTabControl::DoPaintCardBackground(C, Row, R))
        return true;
    // Row 0 is the card in front, which belongs to the active page and takes its colour. False
    // leaves the background to the caller.
    if (Row == 0 && TabIndex() >= 0 && activePage_) {
        C.Brush().SetStyle(Graphics::bsSolid);
        C.Brush().SetColor(activePage_->Color());
        C.FillRect(R);
        return true;
    }
    return false;
}

void TRzPageControl::CloseActiveTab()
{
    if (!activePage_)
        return;
    // Read before the deletion, as the sheet's destructor goes through RemovePage and resets the
    // selection. Closing tab 2 selects tab 1; closing tab 0 selects the tab that moves up to 0.
    const int index = TabIndex();
    delete activePage_;
    SetTabIndex(index > 0 ? index - 1 : index);
}

// Target is a position among the pages, so pages with hidden tabs count too.
void TRzPageControl::MoveActiveTab(int Target)
{
    if (activePage_)
        activePage_->SetPageIndex(Target);
}

void TRzPageControl::Loaded()
{
    const TFlagGuard finishing(finishingLoad_);
    // Kept aside because resetting the tab index below can also change activePage_ by way of
    // DoChanging.
    TRzTabSheet *const streamed = activePage_;
    TRzCustomTabControl::Loaded();
    SetTabIndex(-1);
    activePage_ = streamed;
    TRzTabSheet *page = activePage_;
    // A default page takes precedence over the one stored as active.
    if (activePageDefault_ && activePageDefault_ != activePage_) {
        if (activePage_)
            activePage_->TControl::SetVisible(false);
        page = activePageDefault_;
    }
    for (TRzTabSheet *s : pages_)
        if (s != page)
            s->TControl::SetVisible(false);
    // With no active page TabsChanged leaves the tab index alone, and ChangeActivePage does not
    // stop early because the page is the same. The final call therefore really shows the page.
    activePage_ = nullptr;
    TabsChanged();
    SetActivePage(page);
}

void TRzPageControl::CMEnter()
{
    TRzCustomTabControl::CMEnter();
    // With its tab hidden the page itself takes the focus: the control is then a frame.
    if (activePage_ && !activePage_->tabVisible_)
        for (int i = 0; i < activePage_->ControlCount(); ++i)
            if (auto *w = dynamic_cast<TWinControl *>(activePage_->Controls(i)); w && w->CanFocus()) {
                w->SetFocus();
                break;
            }
}

// ---------------------------------------------------------------- docking

TRzTabSheet *TRzPageControl::PageOfDockClient(const TControl *Client) const
{
    // Both the dock site and the parent must match, so a control simply placed on a page does not
    // count as docked.
    if (!Client || Client->HostDockSite() != this)
        return nullptr;
    for (TRzTabSheet *page : pages_)
        if (Client->Parent() == page)
            return page;
    return nullptr;
}

void TRzPageControl::ShowControl(TControl *AControl)
{
    if (auto *sheet = dynamic_cast<TRzTabSheet *>(AControl); sheet && sheet->PageControl() == this)
        SetActivePage(sheet);
    TRzCustomTabControl::ShowControl(AControl);
}

// Gives the client a page of its own, whose caption comes from a form and whose tab is shown just
// when the client is visible.
void TRzPageControl::DockClient(TControl *Client)
{
    auto *sheet = new TRzTabSheet(this);
    // A page that cannot take its client goes again.
    TOnFailure freed([sheet] { delete sheet; });
    if (dynamic_cast<TCustomForm *>(Client))
        sheet->SetCaption(Client->Caption());
    sheet->SetPageControl(this);
    Client->SetParent(sheet);
    sheet->SetTabVisible(Client->Visible());
    if (Client->Visible())
        SetActivePage(sheet);
    Client->SetAlign(Controls::alClient);
}

void TRzPageControl::UnDockClient(TControl *Client)
{
    TRzTabSheet *page = nullptr;
    // Goes by the parent alone and not by HostDockSite as PageOfDockClient does, so the page is
    // found whatever the dock site is by now.
    for (TRzTabSheet *p : pages_)
        if (Client->Parent() == p)
            page = p;
    Client->SetAlign(Controls::alNone);
    if (!page || IsDestroying())
        return;
    // The client leaves its page before the page goes, or it would go with it.
    Client->SetParent(nullptr);
    // The next visible page is selected before this one is deleted, because RemovePage would leave
    // the control without an active page.
    if (activePage_ == page)
        if (TRzTabSheet *next = FindNextPage(page, true, true); next && next != page)
            SetActivePage(next);
    delete page;
}

void TRzPageControl::DockNotification(TControl *Client, Controls::TDockNotification What)
{
    TRzTabSheet *page = PageOfDockClient(Client);
    if (!page)
        return;
    if (What == Controls::dnCaptionChanged) {
        // The tab shows the first line of the client's caption.
        const std::string caption = Client->Caption();
        page->SetCaption(caption.substr(0, caption.find_first_of("\r\n")));
    } else
        page->SetTabVisible(Client->Visible());
}

void TRzPageControl::GetSiteInfo(TControl *Client, TRect &InfluenceRect, TPoint MousePos, bool &CanDock)
{
    // A control that already has a page here is not docked a second time.
    CanDock = PageOfDockClient(Client) == nullptr;
    // The base class gets CanDock by reference after it was set, so it can still change the
    // answer.
    TRzCustomTabControl::GetSiteInfo(Client, InfluenceRect, MousePos, CanDock);
}

TControl *TRzPageControl::DockClientOfTab(int Tab) const
{
    TRzTabSheet *page = PageOfTab(Tab);
    if (!page || page->ControlCount() == 0)
        return nullptr;
    // DockClient makes the client the first child of its page, so looking at that one is enough.
    TControl *client = page->Controls(0);
    return client->HostDockSite() == this ? client : nullptr;
}

void TRzPageControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Looked up before the base class handles the press, which may change the selection and with
    // it the tabs' positions. Off the tabs the index is -1, which gives no client.
    TControl *client = Button == Controls::mbLeft ? DockClientOfTab(TabAtPoint(X, Y)) : nullptr;
    // A double click on the tab of a page that hosts a docked control undocks it.
    if (client && Shift.Contains(Controls::ssDouble) && DblClickUndocks) {
        client->ManualFloat();
        return;
    }
    TRzCustomTabControl::MouseDown(Button, Shift, X, Y);
    // A press on such a tab drags the docked control out once the mouse moves.
    if (client && !Shift.Contains(Controls::ssDouble) && client->HostDockSite() == this)
        client->BeginDrag(false);
}
