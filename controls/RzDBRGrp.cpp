/*
 * Keeps value_, the checked button and a dataset field in step. From the field, DataChange passes
 * the text to SetValue, which checks the matching button under flags that stop Click from treating
 * it as the user's choice. From the user, Click stores the chosen item's value and tells the link
 * it was modified, and UpdateData later writes value_ to the field. CMExit forces that write when
 * the focus leaves.
 */
#include "controls/RzDBRGrp.h"

#include "controls/RzDBCommon.h"
#include "platform/rtl/ScopeGuards.h"

TRzDBRadioGroup::TRzDBRadioGroup(TComponent *AOwner)
    : TRzCustomRadioGroup(AOwner), link_(std::make_unique<DB::TFieldDataLink>()), values_(std::make_unique<TStringList>())
{
    RzDBCommon::BindFieldLink(*link_, this, [this] { DataChange(); }, [this] { UpdateData(); }, {},
                              [this] { ActiveChange(); });
    values_->OnChange = [this](TObject *) { DataChange(); };
    SetEnabled(false);
    RecordDefaults();
}

TRzDBRadioGroup::~TRzDBRadioGroup()
{
    // The handler captures this object, so it is removed before the members it reaches are
    // destroyed.
    values_->OnChange = nullptr;
    RzDBCommon::UnbindFieldLink(*link_);
}

void TRzDBRadioGroup::SetDataSource(DB::TDataSource *Value)
{
    if (!RzDBCommon::SetLinkDataSource(*link_, this, Value))
        return;
    ActiveChange();
}

void TRzDBRadioGroup::SetDataField(const std::string &Value) { link_->SetFieldName(Value); }

void TRzDBRadioGroup::SetReadOnly(bool Value)
{
    TRzCustomRadioGroup::SetReadOnly(Value);
    link_->SetReadOnly(Value);
}

void TRzDBRadioGroup::Notification(TComponent *AComponent, TOperation Operation)
{
    TRzCustomRadioGroup::Notification(AComponent, Operation);
    if (RzDBCommon::ForgetFreedSource(*link_, AComponent, Operation)) {
        ActiveChange();
    }
}

std::string TRzDBRadioGroup::GetButtonValue(int Index) const
{
    // With Values "Y" and an empty second entry, and captions "Yes" and "No", the items have the
    // values "Y" and "No".
    if (Index >= 0 && Index < values_->Count() && !values_->Get(Index).empty())
        return values_->Get(Index);
    auto *self = const_cast<TRzDBRadioGroup *>(this);
    if (Index >= 0 && Index < self->Items().Count())
        return self->Items().Get(Index);
    return "";
}

void TRzDBRadioGroup::SetValue(const std::string &S)
{
    if (S == value_)
        return;
    {
        // The guard resets the flag even if checking a button throws. While the flag is set, Click
        // returns at once.
        TOnExit set([this] { inSetValue_ = false; });
        inSetValue_ = true;
        // Stays -1 when no item matches, which unchecks every button in the loop below.
        int index = -1;
        for (int i = 0; i < Items().Count(); ++i)
            if (GetButtonValue(i) == S) {
                index = i;
                break;
            }
        {
            // The field chooses the item: no veto and no click of the user's.
            TOnExit updated([this] { updating_ = false; });
            updating_ = true;
            for (int i = 0; i < ButtonCount(); ++i)
                Button(i)->SetChecked(i == index);
        }
        itemIndex_ = index;
    }
    // Stored after the buttons are set and the flags cleared, so an OnChange handler sees the
    // finished state.
    value_ = S;
    Change();
}

void TRzDBRadioGroup::Change()
{
    if (OnChange)
        OnChange(this);
}

void TRzDBRadioGroup::DataChange()
{
    if (DB::TField *f = link_->Field())
        SetValue(f->Text());
    else
        SetValue("");
}

void TRzDBRadioGroup::UpdateData()
{
    if (DB::TField *f = link_->Field())
        f->SetText(value_);
}

void TRzDBRadioGroup::ActiveChange() { SetEnabled(link_->DataSource() != nullptr && link_->Active()); }

// This test has an effect: it asks the link to start editing. The inherited check comes first, so
// a group that refuses edits does not start one.
bool TRzDBRadioGroup::CanEdit() const { return TRzCustomRadioGroup::CanEdit() && link_->Edit(); }

void TRzDBRadioGroup::ItemsChanged()
{
    TRzCustomRadioGroup::ItemsChanged();
    // Must be a copy, since value_ is overwritten before SetValue reads it. OnChange fires even
    // though the value ends up the same.
    const std::string v = value_;
    value_.assign(1, '\x01'); // forces the items to be chosen again from the value
    SetValue(v);
}

void TRzDBRadioGroup::Click()
{
    if (inSetValue_)
        return;
    TRzCustomRadioGroup::Click();
    if (ItemIndex() >= 0) {
        inSetValue_ = true;
        value_ = GetButtonValue(ItemIndex());
        inSetValue_ = false;
        Change();
    }
    if (link_->Editing())
        link_->Modified();
}

void TRzDBRadioGroup::KeyPress(char &Key)
{
    TRzCustomRadioGroup::KeyPress(Key);
    if (Key == '\b' || Key == ' ')
        link_->Edit();
    else if (Key == 27)
        link_->Reset();
}

void TRzDBRadioGroup::CMExit()
{
    {
        // If UpdateRecord throws, the focus returns to the chosen button, or the first when none
        // is chosen. The exception then carries on and the inherited exit is skipped.
        TOnFailure undo([&] {
            if (ButtonCount() > 0) {
                TWinControl *b = GetButton(ItemIndex() >= 0 ? ItemIndex() : 0);
                if (b->CanFocus())
                    b->SetFocus();
            }
        });
        link_->UpdateRecord();
    }
    TRzCustomRadioGroup::CMExit();
}
