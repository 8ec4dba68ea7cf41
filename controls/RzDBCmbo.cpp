#include "controls/RzDBCmbo.h"

#include "controls/RzDBCommon.h"
#include "platform/rtl/ScopeGuards.h"

TRzDBComboBox::TRzDBComboBox(TComponent *AOwner) : TRzComboBox(AOwner), link_(std::make_unique<DB::TFieldDataLink>())
{
    RzDBCommon::BindFieldLink(*link_, this, [this] { DataChange(); }, [this] { UpdateData(); });
    Values().OnChange = [this](TObject *) {
        TFlagGuard forced(forceSetValue_);
        DataChange();
    };
    RecordDefaults();
}

TRzDBComboBox::~TRzDBComboBox()
{
    RzDBCommon::UnbindFieldLink(*link_);
}

void TRzDBComboBox::SetDataSource(DB::TDataSource *Value)
{
    RzDBCommon::SetLinkDataSource(*link_, this, Value);
}

void TRzDBComboBox::SetDataField(const std::string &Value) { link_->SetFieldName(Value); }

void TRzDBComboBox::SetReadOnly(bool Value)
{
    TRzComboBox::SetReadOnly(Value);
    link_->SetReadOnly(Value);
}

void TRzDBComboBox::Notification(TComponent *AComponent, TOperation Operation)
{
    TRzComboBox::Notification(AComponent, Operation);
    RzDBCommon::ForgetFreedSource(*link_, AComponent, Operation);
}

std::string TRzDBComboBox::GetComboText() const
{
    if (Style() == StdCtrls::csDropDown || Style() == StdCtrls::csSimple)
        return Text();
    const int i = ItemIndex();
    auto *self = const_cast<TRzDBComboBox *>(this);
    return i >= 0 ? self->Items().Get(i) : std::string();
}

void TRzDBComboBox::SetComboText(const std::string &S)
{
    if (S == GetComboText())
        return;
    if (Style() != StdCtrls::csDropDown && Style() != StdCtrls::csSimple) {
        SetItemIndex(S.empty() ? -1 : Items().IndexOf(S));
        return;
    }
    SetText(S);
}

std::string TRzDBComboBox::GetValue() const
{
    auto *self = const_cast<TRzDBComboBox *>(this);
    const int i = ShownIndex();
    if (i >= 0 && i < self->Values().Count())
        return self->Values().Get(i);
    return Text();
}

void TRzDBComboBox::SetValue(const std::string &V)
{
    TRzComboBox::SetValue(V);
    if (link_->Editing() && !inDataChange_)
        link_->Modified();
}

void TRzDBComboBox::DataChange()
{
    if (DB::TField *f = link_->Field()) {
        TFlagGuard changing(inDataChange_);
        const std::string t = f->Text();
        SetValue(t);
        if (ItemIndex() < 0)
            SetComboText(t);
    } else {
        inDataChange_ = true;
        SetComboText("");
        SetValue("");
        inDataChange_ = false;
    }
}

void TRzDBComboBox::UpdateData()
{
    if (DB::TField *f = link_->Field())
        f->SetText(GetValue());
}

void TRzDBComboBox::UserChose()
{
    if (ItemIndex() >= 0)
        currentValue_ = ValueAt(ItemIndex());
    if (link_->Editing())
        link_->Modified();
}

void TRzDBComboBox::Change()
{
    if (inSetValue_ || forceSetValue_ || inDataChange_)
        return;
    // A choice needs edit state; without it the field's value comes back.
    if (!link_->Edit()) {
        DataChange();
        return;
    }
    TRzCustomComboBox::Change();
    UserChose();
}

void TRzDBComboBox::Click()
{
    if (inSetValue_ || inDataChange_)
        return;
    TRzCustomComboBox::Click();
    UserChose();
}

void TRzDBComboBox::DropDown()
{
    // A choice from the list needs edit state: it is entered as the list opens, so that
    // entering it cannot bring the field's old value back over the choice.
    link_->Edit();
    TRzComboBox::DropDown();
}

void TRzDBComboBox::CloseUp()
{
    TRzComboBox::CloseUp();
    if (!link_->Editing())
        DataChange();
}

bool TRzDBComboBox::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    if (!link_->Edit())
        return false;
    return TRzComboBox::DoMouseWheelDown(Shift, MousePos);
}

bool TRzDBComboBox::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    if (!link_->Edit())
        return false;
    return TRzComboBox::DoMouseWheelUp(Shift, MousePos);
}

void TRzDBComboBox::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
    if (!Shift.Contains(Controls::ssAlt) &&
        (Key == VK::BACK || Key == VK::ESCAPE || Key == VK::UP || Key == VK::DOWN || Key == VK::DELETE_ || Key >= 32)) {
        if (!link_->Edit() && (Key == VK::UP || Key == VK::DOWN || Key == VK::PRIOR || Key == VK::NEXT)) {
            Key = 0;
            return;
        }
    }
    TRzComboBox::KeyDown(Key, Shift);
    if (Style() == StdCtrls::csDropDownList && Key == VK::ESCAPE) {
        link_->Reset();
        Key = 0;
    }
}

void TRzDBComboBox::KeyPress(char &Key)
{
    const unsigned char k = static_cast<unsigned char>(Key);
    if (Key == 27) {
        link_->Reset();
        Key = 0;
        return;
    }
    if (Values().Count() == 0 && k >= 32 && link_->Field() && !link_->Field()->IsValidChar(Key)) {
        InvalidKeyBeep();
        Key = 0;
        return;
    }
    if ((Key == '\b' || Key == 22 || Key == 24 || k >= 32) && !link_->Edit()) {
        Key = 0;
        return;
    }
    TRzComboBox::KeyPress(Key);
}

void TRzDBComboBox::CMExit()
{
    {
        // A value the field refuses keeps the focus here for the user to mend.
        TOnFailure refocus([this] {
            if (CanFocus())
                SetFocus();
        });
        link_->UpdateRecord();
    }
    TRzComboBox::CMExit();
}
