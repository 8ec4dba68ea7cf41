#include "controls/RzTabs.h"

#include "platform/graphics/Graphics.h"

#include <algorithm>

// ============================================================ TRzTabSheet

TRzTabSheet::TRzTabSheet(TComponent *AOwner) : TCustomControl(AOwner)
{
    SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls});
    SetAlign(Controls::alClient);
    SetVisible(false);
}

TRzTabSheet::~TRzTabSheet()
{
    if (pageControl_)
        pageControl_->RemovePage(this);
}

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
    Value = std::clamp(Value, 0, static_cast<int>(p.size()) - 1);
    p.erase(std::find(p.begin(), p.end(), this));
    p.insert(p.begin() + Value, this);
    pageControl_->TabsChanged();
}

void TRzTabSheet::SetTabVisible(bool Value)
{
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

int TRzTabSheet::TabIndexOfSheet() const
{
    if (!tabVisible_ || !pageControl_)
        return -1;
    int n = 0;
    for (TRzTabSheet *s : pageControl_->pages_) {
        if (s == this)
            return n;
        if (s->tabVisible_)
            ++n;
    }
    return -1;
}

void TRzTabSheet::CMTextChanged()
{
    TCustomControl::CMTextChanged();
    if (pageControl_)
        pageControl_->TabsChanged();
}

void TRzTabSheet::Paint()
{
    TCanvas &c = Canvas();
    c.Brush().SetColor(Color());
    c.FillRect(ClientRect());
    TCustomControl::Paint();
}

// ============================================================ TRzPageControl

TRzPageControl::TRzPageControl(TComponent *AOwner) : TCustomControl(AOwner)
{
    SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls});
    SetTabStop(true);
    SetBounds(0, 0, 289, 193);
}

TRzPageControl::~TRzPageControl()
{
    destroying_ = true;
    for (TRzTabSheet *s : pages_)
        s->pageControl_ = nullptr;
    pages_.clear();
    activePage_ = nullptr;
}

TRzTabSheet *TRzPageControl::Pages(int Index) const
{
    SysUtils::CheckIndex(Index, 0, PageCount() - 1);
    return pages_[static_cast<size_t>(Index)];
}

void TRzPageControl::AddPage(TRzTabSheet *Sheet)
{
    Sheet->pageControl_ = this;
    pages_.push_back(Sheet);
    Sheet->SetVisible(false);
    if (!activePage_ && !IsLoading())
        SetActivePage(Sheet);
    TabsChanged();
}

void TRzPageControl::RemovePage(TRzTabSheet *Sheet)
{
    if (destroying_)
        return;
    if (activePage_ == Sheet)
        SetActivePage(nullptr);
    pages_.erase(std::remove(pages_.begin(), pages_.end(), Sheet), pages_.end());
    Sheet->pageControl_ = nullptr;
    TabsChanged();
}

void TRzPageControl::TabsChanged()
{
    Realign();
    Invalidate();
}

void TRzPageControl::SetTabHeight(int Value)
{
    Value = std::max(0, Value);
    if (tabHeight_ == Value)
        return;
    tabHeight_ = Value;
    TabsChanged();
}

bool TRzPageControl::AnyTabVisible() const
{
    return std::any_of(pages_.begin(), pages_.end(), [](TRzTabSheet *s) { return s->tabVisible_; });
}

std::vector<TRzTabSheet *> TRzPageControl::VisibleTabs() const
{
    std::vector<TRzTabSheet *> v;
    for (TRzTabSheet *s : pages_)
        if (s->tabVisible_)
            v.push_back(s);
    return v;
}

void TRzPageControl::SetActivePage(TRzTabSheet *Sheet)
{
    if (Sheet && Sheet->pageControl_ != this)
        return;
    if (Sheet == activePage_)
        return;
    TRzTabSheet *old = activePage_;
    activePage_ = Sheet;
    if (Sheet) {
        Sheet->SetVisible(true);
        Sheet->BringToFront();
    }
    if (old)
        old->SetVisible(false);
    Invalidate();
    if (OnChange && !IsLoading())
        OnChange(this);
}

int TRzPageControl::GetActivePageIndex() const { return activePage_ ? activePage_->PageIndex() : -1; }

void TRzPageControl::SetActivePageIndex(int Index)
{
    if (Index < 0 || Index >= PageCount())
        SetActivePage(nullptr);
    else
        SetActivePage(pages_[static_cast<size_t>(Index)]);
}

void TRzPageControl::HideAllTabs()
{
    for (TRzTabSheet *s : pages_)
        s->SetTabVisible(false);
}

void TRzPageControl::ShowAllTabs()
{
    for (TRzTabSheet *s : pages_)
        s->SetTabVisible(true);
}

int TRzPageControl::TabIndex() const { return activePage_ ? activePage_->TabIndexOfSheet() : -1; }

void TRzPageControl::AdjustClientRect(TRect &Rect) const
{
    TCustomControl::AdjustClientRect(Rect);
    if (AnyTabVisible())
        Rect.Top += tabHeight_;
    Rect = TRect(Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1);
}

TRect TRzPageControl::TabRect(int Index) const
{
    const auto tabs = VisibleTabs();
    if (Index < 0 || Index >= static_cast<int>(tabs.size()))
        return TRect();
    TBitmap bmp(1, 1);
    bmp.Canvas().Font().Assign(Font());
    int x = 2;
    for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
        const int w = bmp.Canvas().TextWidth(RzCommon::StripAccelerators(tabs[static_cast<size_t>(i)]->Caption())) + 16;
        if (i == Index)
            return TRect(x, 0, x + w, tabHeight_);
        x += w;
    }
    return TRect();
}

int TRzPageControl::TabAtPos(TPoint P) const
{
    const int n = static_cast<int>(VisibleTabs().size());
    for (int i = 0; i < n; ++i) {
        const TRect r = TabRect(i);
        if (P.X >= r.Left && P.X < r.Right && P.Y >= r.Top && P.Y < r.Bottom)
            return i;
    }
    return -1;
}

void TRzPageControl::SelectTab(int Index)
{
    const auto tabs = VisibleTabs();
    if (Index < 0 || Index >= static_cast<int>(tabs.size()) || tabs[static_cast<size_t>(Index)] == activePage_)
        return;
    if (!tabs[static_cast<size_t>(Index)]->tabEnabled_)
        return;
    bool allow = true;
    if (OnChanging)
        OnChanging(this, Index, allow);
    if (allow)
        SetActivePage(tabs[static_cast<size_t>(Index)]);
}

void TRzPageControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft)
        SelectTab(TabAtPos(Point(X, Y)));
}

void TRzPageControl::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    const int n = static_cast<int>(VisibleTabs().size());
    if (n == 0)
        return;
    if (Key == VK::TAB && Shift.Contains(ssCtrl)) {
        const int i = TabIndex();
        SelectTab(Shift.Contains(ssShift) ? (i <= 0 ? n - 1 : i - 1) : (i + 1) % n);
        Key = 0;
    }
}

void TRzPageControl::Loaded()
{
    TCustomControl::Loaded();
    TRzTabSheet *page = activePage_;
    activePage_ = nullptr;
    for (TRzTabSheet *s : pages_)
        s->SetVisible(false);
    if (!page && !pages_.empty())
        page = pages_.front();
    if (page) {
        activePage_ = page;
        page->SetVisible(true);
    }
    TabsChanged();
}

void TRzPageControl::Paint()
{
    TCanvas &c = Canvas();
    const TRect r = ClientRect();
    c.Brush().SetStyle(Graphics::bsSolid);
    c.Brush().SetColor(Color());
    c.FillRect(r);
    const int top = AnyTabVisible() ? tabHeight_ : 0;
    c.Pen().SetColor(clBtnShadow);
    c.Brush().SetStyle(Graphics::bsClear);
    c.Rectangle(r.Left, top, r.Right, r.Bottom);
    const auto tabs = VisibleTabs();
    c.Font().Assign(Font());
    for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
        TRect tr = TabRect(i);
        const bool active = tabs[static_cast<size_t>(i)] == activePage_;
        c.Brush().SetStyle(Graphics::bsSolid);
        c.Brush().SetColor(active ? tabs[static_cast<size_t>(i)]->Color() : Color());
        c.Pen().SetColor(clBtnShadow);
        c.Rectangle(tr.Left, tr.Top + (active ? 0 : 2), tr.Right, tr.Bottom + (active ? 1 : 0));
        c.Brush().SetStyle(Graphics::bsClear);
        c.Font().SetColor(tabs[static_cast<size_t>(i)]->tabEnabled_ ? Font().Color() : clGrayText);
        c.DrawText(RzCommon::StripAccelerators(tabs[static_cast<size_t>(i)]->Caption()), tr,
                   GDI::DT_CENTER | GDI::DT_VCENTER | GDI::DT_SINGLELINE);
        if (active && Focused()) {
            c.Brush().SetStyle(Graphics::bsSolid);
            c.DrawFocusRect(TRect(tr.Left + 3, tr.Top + 3, tr.Right - 3, tr.Bottom - 2));
        }
    }
    c.Brush().SetStyle(Graphics::bsSolid);
    TCustomControl::Paint();
}
