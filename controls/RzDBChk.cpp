/*
 * Ties a check box to a dataset field through a data link. A change in the field arrives at
 * DataChange, which turns the value into a state by way of GetFieldState. A user's click passes
 * through Click, which needs edit state and marks the link modified; UpdateData writes the state
 * back to the field. The flag showing_ separates the two directions, so that showing a field's
 * value does not count as an edit.
 */
#include "controls/RzDBChk.h"

#include "controls/RzDBCommon.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <cctype>

namespace RzDBChk {

namespace {
std::vector<std::string> Parts(const std::string &List)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // The bound includes List.size(), so "Y; Yes;" gives "Y", "Yes" and "", and an empty list
    // gives one empty part. FirstValue relies on there being at least one.
    while (start <= List.size()) {
        const size_t end = List.find(';', start);
        parts.push_back(SysUtils::Trim(List.substr(start, end == std::string::npos ? std::string::npos : end - start)));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return parts;
}
bool SameTextNoCase(const std::string &a, const std::string &b)
{
    // The sizes are compared first because std::equal does not know where b ends.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
} // namespace

bool MatchesValueList(const std::string &Text, const std::string &List)
{
    for (const std::string &p : Parts(List))
        if (SameTextNoCase(Text, p))
            return true;
    return false;
}

std::string FirstValue(const std::string &List) { return Parts(List).front(); }

} // namespace RzDBChk

TRzDBCheckBox::TRzDBCheckBox(TComponent *AOwner) : TRzCustomCheckBox(AOwner), link_(std::make_unique<DB::TFieldDataLink>())
{
    RzDBCommon::BindFieldLink(*link_, this, [this] { DataChange(); }, [this] { UpdateData(); });
    SetState(StdCtrls::cbUnchecked);
    RecordDefaults();
}

TRzDBCheckBox::~TRzDBCheckBox()
{
    RzDBCommon::UnbindFieldLink(*link_);
}

void TRzDBCheckBox::SetDataSource(DB::TDataSource *Value)
{
    RzDBCommon::SetLinkDataSource(*link_, this, Value);
}

void TRzDBCheckBox::SetDataField(const std::string &Value) { link_->SetFieldName(Value); }

void TRzDBCheckBox::SetReadOnly(bool Value)
{
    TRzCustomCheckBox::SetReadOnly(Value);
    link_->SetReadOnly(Value);
}

void TRzDBCheckBox::Notification(TComponent *AComponent, TOperation Operation)
{
    TRzCustomCheckBox::Notification(AComponent, Operation);
    RzDBCommon::ForgetFreedSource(*link_, AComponent, Operation);
}

void TRzDBCheckBox::SetValueChecked(const std::string &Value)
{
    valueChecked_ = Value;
    DataChange();
}

void TRzDBCheckBox::SetValueUnchecked(const std::string &Value)
{
    valueUnchecked_ = Value;
    DataChange();
}

void TRzDBCheckBox::SetNullAsUnchecked(bool Value)
{
    nullAsUnchecked_ = Value;
    Invalidate();
}

TCheckBoxState TRzDBCheckBox::GetFieldState() const
{
    const DB::TField *f = link_->Field();
    if (!f)
        return StdCtrls::cbUnchecked;
    // Null is tested ahead of the type, so that a null Boolean field is not read as False.
    if (f->IsNull())
        return nullAsUnchecked_ ? StdCtrls::cbUnchecked : StdCtrls::cbGrayed;
    if (f->DataType() == DB::TFieldType::ftBoolean)
        return f->AsBoolean() ? StdCtrls::cbChecked : StdCtrls::cbUnchecked;
    const std::string t = f->Text();
    // With the lists "Y;Yes" and "N;No", "yes" is checked, "no" unchecked and "Maybe" grayed; a
    // text in both lists counts as checked.
    if (RzDBChk::MatchesValueList(t, valueChecked_))
        return StdCtrls::cbChecked;
    if (RzDBChk::MatchesValueList(t, valueUnchecked_))
        return StdCtrls::cbUnchecked;
    return StdCtrls::cbGrayed;
}

void TRzDBCheckBox::DataChange()
{
    // The state follows the field; OnClick fires on a change as a click does.
    const bool was = showing_;
    showing_ = true;
    {
        // The earlier value is put back rather than false, so a nested call leaves the flag set
        // for the outer one.
        TOnExit restored([&] { showing_ = was; });
        SetState(GetFieldState());
    }
}

void TRzDBCheckBox::Click()
{
    if (!showing_) {
        if (!link_->Edit()) {
            // The flag keeps a Click raised by SetState from asking for edit state again.
            showing_ = true;
            SetState(GetFieldState());
            showing_ = false;
            return;
        }
        link_->Modified();
    }
    TRzCustomCheckBox::Click();
}

void TRzDBCheckBox::UpdateData()
{
    DB::TField *f = link_->Field();
    if (!f)
        return;
    // Grayed is stored as null; a text field gets the first part of its list, so "Y;Yes" writes
    // "Y".
    if (State() == StdCtrls::cbGrayed)
        f->Clear();
    else if (f->DataType() == DB::TFieldType::ftBoolean)
        f->SetAsBoolean(Checked());
    else
        f->SetText(RzDBChk::FirstValue(Checked() ? valueChecked_ : valueUnchecked_));
}

void TRzDBCheckBox::PerformClick()
{
    // Edit state is sought before the toggle, so a refused click does not reach the base class.
    if (!link_->Edit())
        return;
    TRzCustomCheckBox::PerformClick();
}

void TRzDBCheckBox::KeyPress(char &Key)
{
    TRzCustomCheckBox::KeyPress(Key);
    if (Key == '\b' || Key == ' ')
        link_->Edit();
    else if (Key == 27)
        link_->Reset();
}

void TRzDBCheckBox::CMExit()
{
    {
        TOnFailure undo([&] {
            if (CanFocus())
                SetFocus();
        });
        // If this throws, the focus comes back and the base class's exit is skipped.
        link_->UpdateRecord();
    }
    TRzCustomCheckBox::CMExit();
}
