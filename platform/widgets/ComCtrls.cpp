#include "platform/widgets/ComCtrls.h"

#include "platform/widgets/StdCtrls.h"
#include "platform/widgets/WidgetsImpl.h"

#include <QSlider>
#include <QTabBar>

#include <algorithm>

// ============================================================ TTabSheet

TTabSheet::TTabSheet(TComponent *AOwner) : TWinControl(AOwner) { SetVisibleState(false); }

TTabSheet::~TTabSheet()
{
    if (pageControl_)
        pageControl_->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl *Value)
{
    if (pageControl_ == Value)
        return;
    if (pageControl_)
        pageControl_->RemovePage(this);
    SetParent(Value);
    if (Value)
        Value->InsertPage(this);
}

int TTabSheet::PageIndex() const
{
    if (!pageControl_)
        return -1;
    auto &p = pageControl_->pages_;
    return static_cast<int>(std::find(p.begin(), p.end(), this) - p.begin());
}

void TTabSheet::SetTabVisible(bool Value)
{
    if (tabVisible_ == Value)
        return;
    tabVisible_ = Value;
    if (pageControl_)
        pageControl_->UpdateTabs();
}

void TTabSheet::SetTextBuf(const std::string &Value)
{
    text_ = Value;
    if (pageControl_)
        pageControl_->UpdateTabs();
}

// ============================================================ TPageControl

struct TPageControl::Impl {
    QTabBar *bar = nullptr;
    std::vector<TTabSheet *> shown; // sheet of each tab of the bar
};

TPageControl::TPageControl(TComponent *AOwner) : TWinControl(AOwner), impl_(std::make_unique<Impl>())
{
    SetTabStop(true);
    SetBounds(0, 0, 289, 193);
    impl_->bar = new QTabBar(host_);
    impl_->bar->setDrawBase(false);
    impl_->bar->setExpanding(false);
    QObject::connect(impl_->bar, &QTabBar::currentChanged, host_, [this](int i) {
        if (updating_ || i < 0 || i >= static_cast<int>(impl_->shown.size()))
            return;
        TTabSheet *page = impl_->shown[static_cast<size_t>(i)];
        if (page == active_)
            return;
        if (!CanChange()) {
            UpdateTabs();
            return;
        }
        SetActivePage(page);
        Change();
    });
    UpdateTabs();
}

TPageControl::~TPageControl()
{
    for (TTabSheet *p : pages_)
        p->pageControl_ = nullptr;
    pages_.clear();
    active_ = nullptr;
}

TTabSheet *TPageControl::Pages(int Index) const
{
    if (Index < 0 || Index >= PageCount())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return pages_[static_cast<size_t>(Index)];
}

void TPageControl::InsertPage(TTabSheet *Page)
{
    pages_.push_back(Page);
    Page->pageControl_ = this;
    Page->SetVisible(false);
    UpdateTabs();
    Realign();
}

void TPageControl::RemovePage(TTabSheet *Page)
{
    auto it = std::find(pages_.begin(), pages_.end(), Page);
    if (it == pages_.end())
        return;
    pages_.erase(it);
    Page->pageControl_ = nullptr;
    if (active_ == Page)
        active_ = nullptr;
    UpdateTabs();
}

int TPageControl::ActivePageIndex() const { return active_ ? active_->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int Index)
{
    SetActivePage(Index >= 0 && Index < PageCount() ? pages_[static_cast<size_t>(Index)] : nullptr);
}

void TPageControl::SetActivePage(TTabSheet *Page)
{
    if (Page && Page->pageControl_ != this)
        return;
    if (active_ == Page)
        return;
    TTabSheet *old = active_;
    active_ = Page;
    if (Page)
        Page->SetVisible(true);
    if (old)
        old->SetVisible(false);
    Realign();
    UpdateTabs();
}

void TPageControl::HideAllTabs()
{
    for (TTabSheet *p : pages_)
        p->tabVisible_ = false;
    UpdateTabs();
}

void TPageControl::UpdateTabs()
{
    updating_ = true;
    QTabBar *bar = impl_->bar;
    while (bar->count() > 0)
        bar->removeTab(0);
    impl_->shown.clear();
    for (TTabSheet *p : pages_)
        if (p->tabVisible_) {
            bar->addTab(QStr(StripAccelerator(p->Caption())));
            impl_->shown.push_back(p);
        }
    auto it = std::find(impl_->shown.begin(), impl_->shown.end(), active_);
    bar->setCurrentIndex(it == impl_->shown.end() ? -1 : static_cast<int>(it - impl_->shown.begin()));
    bar->setVisible(!impl_->shown.empty());
    bar->setGeometry(2, 0, std::max(0, Width() - 4), bar->sizeHint().height());
    updating_ = false;
    Realign();
}

int TPageControl::TabHeight() const { return impl_->shown.empty() ? 0 : impl_->bar->sizeHint().height(); }

void TPageControl::AdjustClientRect(TRect &Rect) const
{
    // The sheets sit inside the frame, below the tabs.
    Rect = ::Rect(Rect.Left + 4, Rect.Top + TabHeight() + 4, Rect.Right - 4, Rect.Bottom - 4);
}

void TPageControl::AlignControls(TControl *AControl, TRect &Rect)
{
    // Other children first; the sheets then fill the page area whatever their anchors say.
    TRect pageArea = Rect;
    TWinControl::AlignControls(AControl, Rect);
    for (TTabSheet *p : pages_)
        p->AlignBounds(pageArea.Left, pageArea.Top, pageArea.Width(), pageArea.Height());
    if (impl_ && impl_->bar)
        impl_->bar->setGeometry(2, 0, std::max(0, Width() - 4), impl_->bar->sizeHint().height());
}

bool TPageControl::CanChange()
{
    bool allow = true;
    if (OnChanging)
        OnChanging(this, allow);
    return allow;
}

void TPageControl::Change()
{
    if (OnChange && !IsLoading())
        OnChange(this);
}

// ============================================================ TTrackBar

#define SLIDER static_cast<QSlider *>(host_)

TTrackBar::TTrackBar(TComponent *AOwner) : TWinControl(AOwner, new QSlider(Qt::Horizontal))
{
    SetTabStop(true);
    SetBounds(0, 0, 150, 45);
    SLIDER->setRange(0, 10);
    SLIDER->setTickPosition(QSlider::TicksBelow);
    SLIDER->setTickInterval(1);
    SLIDER->setPageStep(2);
    QObject::connect(SLIDER, &QSlider::valueChanged, host_, [this](int) { Changed(); });
}

int TTrackBar::Min() const { return SLIDER->minimum(); }
void TTrackBar::SetMin(int Value) { SLIDER->setMinimum(Value); }
int TTrackBar::Max() const { return SLIDER->maximum(); }
void TTrackBar::SetMax(int Value) { SLIDER->setMaximum(Value); }
int TTrackBar::Position() const { return SLIDER->value(); }
void TTrackBar::SetPosition(int Value) { SLIDER->setValue(Value); }
int TTrackBar::LineSize() const { return SLIDER->singleStep(); }
void TTrackBar::SetLineSize(int Value) { SLIDER->setSingleStep(Value); }
int TTrackBar::PageSize() const { return SLIDER->pageStep(); }
void TTrackBar::SetPageSize(int Value) { SLIDER->setPageStep(Value); }
int TTrackBar::Frequency() const { return SLIDER->tickInterval(); }
void TTrackBar::SetFrequency(int Value) { SLIDER->setTickInterval(Value); }
void TTrackBar::SetOrientation(TTrackBarOrientation Value)
{
    SLIDER->setOrientation(Value == trHorizontal ? Qt::Horizontal : Qt::Vertical);
}

void TTrackBar::Changed()
{
    if (OnChange && !IsLoading())
        OnChange(this);
}

// ============================================================ TUpDown

TUpDown::TUpDown(TComponent *AOwner) : TCustomControl(AOwner)
{
    SetTabStop(true);
    SetBounds(0, 0, 17, 25);
}

void TUpDown::SetPosition(int Value)
{
    position_ = std::clamp(Value, std::min(Min, Max), std::max(Min, Max));
    ShowInAssociate();
    Invalidate();
}

void TUpDown::SetAssociate(TWinControl *Value)
{
    if (associate_)
        associate_->RemoveFreeNotification(this);
    associate_ = Value;
    if (Value) {
        Value->FreeNotification(this);
        ShowInAssociate();
    }
}

void TUpDown::Notification(TComponent *AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == associate_)
        associate_ = nullptr;
}

void TUpDown::ShowInAssociate()
{
    if (associate_)
        associate_->SetText(std::to_string(position_));
}

void TUpDown::Step(TUDBtnType Button)
{
    bool allow = true;
    if (OnChanging)
        OnChanging(this, allow);
    if (!allow)
        return;
    int lo = std::min(Min, Max), hi = std::max(Min, Max);
    int next = position_ + (Button == btNext ? Increment : -Increment);
    if (next > hi)
        next = Wrap ? lo : hi;
    else if (next < lo)
        next = Wrap ? hi : lo;
    SetPosition(next);
    if (OnClick)
        OnClick(this, Button);
}

void TUpDown::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft)
        Step(Y < Height() / 2 ? btNext : btPrev);
}

void TUpDown::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    if (Key == VK::UP)
        Step(btNext);
    else if (Key == VK::DOWN)
        Step(btPrev);
}

void TUpDown::Paint()
{
    TCanvas &c = Canvas();
    int h = Height() / 2;
    for (int half = 0; half < 2; ++half) {
        TRect r = Rect(0, half * h, Width(), half ? Height() : h);
        c.Brush().SetColor(clBtnFace);
        c.FillRect(r);
        c.Pen().SetColor(clBtnShadow);
        c.Brush().SetStyle(bsClear);
        c.Rectangle(r);
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(Enabled() ? clBtnText : clGrayText);
        c.Pen().SetColor(Enabled() ? clBtnText : clGrayText);
        int cx = Width() / 2, cy = (r.Top + r.Bottom) / 2;
        TPoint tri[3] = {Point(cx - 3, cy + (half ? -1 : 1)), Point(cx + 3, cy + (half ? -1 : 1)),
                         Point(cx, cy + (half ? 2 : -2))};
        c.Polygon(tri, 3);
    }
}

// ============================================================ TImageList

TImageList::TImageList(TComponent *AOwner) : TComponent(AOwner) {}
TImageList::~TImageList() = default;

int TImageList::AddMasked(const TBitmap &Image, TColor MaskColor)
{
    auto copy = std::make_unique<TBitmap>(Width, Height, pf32bit);
    copy->Canvas().StretchDraw(Rect(0, 0, Width, Height), const_cast<TBitmap *>(&Image));
    images_.push_back(Entry{std::move(copy), MaskColor});
    return Count() - 1;
}

void TImageList::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    images_.erase(images_.begin() + Index);
}

void TImageList::Clear() { images_.clear(); }

void TImageList::Draw(TCanvas &Canvas, int X, int Y, int Index, bool Enabled) const
{
    if (Index < 0 || Index >= Count())
        return;
    const Entry &e = images_[static_cast<size_t>(Index)];
    TBitmap &b = *e.image;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            TColor p = b.Canvas().GetPixel(x, y);
            if (e.mask != clNone && p == Graphics::ColorToRGB(e.mask))
                continue;
            if (!Enabled) {
                int g = (GetRValue(p) * 30 + GetGValue(p) * 59 + GetBValue(p) * 11) / 100;
                p = RGB(g, g, g);
            }
            Canvas.SetPixel(X + x, Y + y, p);
        }
}

void TImageList::GetBitmap(int Index, TBitmap &Image) const
{
    if (Index < 0 || Index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    Image.Assign(*images_[static_cast<size_t>(Index)].image);
}
