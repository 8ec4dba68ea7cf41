#include "controls/RzRadGrp.h"

#include <algorithm>

// ============================================================ TRzItemGroup

TRzItemGroup::TRzItemGroup(TComponent *AOwner) : TRzGroupBox(AOwner), items_(std::make_unique<TStringList>())
{
    items_->OnChange = [this](TObject *) {
        if (!IsLoading())
            ItemsChanged();
    };
}

TRzItemGroup::~TRzItemGroup() { items_->OnChange = nullptr; }

TWinControl *TRzItemGroup::GetButton(int Index) const
{
    SysUtils::CheckIndex(Index, 0, static_cast<long long>(buttons_.size()) - 1);
    return buttons_[static_cast<size_t>(Index)];
}

void TRzItemGroup::SetColumns(int Value)
{
    Value = std::clamp(Value, 1, 16);
    if (columns_ == Value)
        return;
    columns_ = Value;
    ArrangeButtons();
    Invalidate();
}

void TRzItemGroup::SetItemHeight(int Value)
{
    if (itemHeight_ == Value)
        return;
    itemHeight_ = std::max(1, Value);
    ArrangeButtons();
}

void TRzItemGroup::UpdateButtons()
{
    const int n = items_->Count();
    while (static_cast<int>(buttons_.size()) < n) {
        TWinControl *b = CreateButton();
        b->SetParent(this);
        b->SetEnabled(Enabled());
        buttons_.push_back(b);
    }
    while (static_cast<int>(buttons_.size()) > n) {
        delete buttons_.back();
        buttons_.pop_back();
    }
    updating_ = true;
    for (int i = 0; i < n; ++i)
        buttons_[static_cast<size_t>(i)]->SetCaption(items_->Get(i));
    updating_ = false;
    ArrangeButtons();
    Invalidate();
}

void TRzItemGroup::ArrangeButtons()
{
    const int v = static_cast<int>(buttons_.size());
    if (v == 0)
        return;
    const int rows = (v + columns_ - 1) / columns_;
    const TRect area = ClientRect();
    TRect inner = area;
    AdjustClientRect(inner);
    const int colWidth = std::max(1, (inner.Width() - 4) / columns_);
    const int spacing = rows > 0 ? std::max(0, (inner.Height() - rows * itemHeight_) / (rows + 1)) : 0;
    for (int i = 0; i < v; ++i) {
        const int col = i / rows, row = i % rows;
        const int x = inner.Left + 4 + col * colWidth;
        const int y = inner.Top + spacing + row * (itemHeight_ + spacing);
        buttons_[static_cast<size_t>(i)]->SetBounds(x, y, std::max(1, colWidth - 4), itemHeight_);
    }
}

void TRzItemGroup::Resize()
{
    TRzGroupBox::Resize();
    ArrangeButtons();
}

void TRzItemGroup::CMEnabledChanged()
{
    TRzGroupBox::CMEnabledChanged();
    for (TWinControl *b : buttons_)
        b->SetEnabled(Enabled());
}

// ============================================================ TRzRadioGroup

TRzRadioGroup::TRzRadioGroup(TComponent *AOwner) : TRzItemGroup(AOwner) {}
TRzRadioGroup::~TRzRadioGroup() = default;

TWinControl *TRzRadioGroup::CreateButton()
{
    auto *b = new TRzRadioButton(this);
    b->OnClick = [this, b](TObject *) {
        if (updating_ || !b->Checked())
            return;
        const auto it = std::find(buttons_.begin(), buttons_.end(), b);
        if (it != buttons_.end())
            ItemClicked(static_cast<int>(it - buttons_.begin()));
    };
    return b;
}

bool TRzRadioGroup::CanChange(int NewIndex)
{
    bool allow = true;
    if (OnChanging)
        OnChanging(this, NewIndex, allow);
    return allow;
}

void TRzRadioGroup::ItemClicked(int Index)
{
    if (Index == itemIndex_)
        return;
    if (CanEdit() && CanChange(Index)) {
        itemIndex_ = Index;
        Click();
        return;
    }
    // Refused: the old selection comes back.
    updating_ = true;
    if (itemIndex_ < 0)
        Button(Index)->SetChecked(false);
    else
        Button(itemIndex_)->SetChecked(true);
    updating_ = false;
}

void TRzRadioGroup::SetItemIndex(int Value)
{
    if (IsLoading()) {
        itemIndex_ = Value;
        return;
    }
    Value = std::clamp(Value, -1, ButtonCount() - 1);
    if (Value == itemIndex_)
        return;
    if (!CanChange(Value))
        return;
    updating_ = true;
    if (itemIndex_ >= 0)
        Button(itemIndex_)->SetChecked(false);
    itemIndex_ = Value;
    if (Value >= 0)
        Button(Value)->SetChecked(true);
    updating_ = false;
    Click();
}

void TRzRadioGroup::UpdateButtons()
{
    TRzItemGroup::UpdateButtons();
    updating_ = true;
    for (int i = 0; i < ButtonCount(); ++i)
        Button(i)->SetChecked(i == itemIndex_);
    updating_ = false;
}

void TRzRadioGroup::ItemsChanged()
{
    if (itemIndex_ >= Items().Count())
        itemIndex_ = Items().Count() - 1;
    TRzItemGroup::ItemsChanged();
}

// ============================================================ TRzCheckGroup

TRzCheckGroup::TRzCheckGroup(TComponent *AOwner) : TRzItemGroup(AOwner) {}
TRzCheckGroup::~TRzCheckGroup() = default;

TWinControl *TRzCheckGroup::CreateButton()
{
    auto *b = new TRzCheckBox(this);
    b->SetAllowGrayed(allowGrayed_);
    b->OnClick = [this, b](TObject *) {
        if (updating_)
            return;
        const auto it = std::find(buttons_.begin(), buttons_.end(), b);
        if (it != buttons_.end())
            Change(static_cast<int>(it - buttons_.begin()), b->State());
    };
    return b;
}

void TRzCheckGroup::Change(int Index, TCheckBoxState NewState)
{
    if (OnChange)
        OnChange(this, Index, NewState);
}

bool TRzCheckGroup::ItemChecked(int Index) const { return static_cast<TRzCheckBox *>(GetButton(Index))->Checked(); }
void TRzCheckGroup::SetItemChecked(int Index, bool Value) { Button(Index)->SetChecked(Value); }
bool TRzCheckGroup::ItemEnabled(int Index) const { return GetButton(Index)->Enabled(); }
void TRzCheckGroup::SetItemEnabled(int Index, bool Value) { Button(Index)->SetEnabled(Value); }
TCheckBoxState TRzCheckGroup::ItemState(int Index) const { return static_cast<TRzCheckBox *>(GetButton(Index))->State(); }
void TRzCheckGroup::SetItemState(int Index, TCheckBoxState Value) { Button(Index)->SetState(Value); }

void TRzCheckGroup::SetAllowGrayed(bool Value)
{
    allowGrayed_ = Value;
    for (int i = 0; i < ButtonCount(); ++i)
        Button(i)->SetAllowGrayed(Value);
}
