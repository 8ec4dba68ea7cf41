// The data-bound check box: the field's value shows as checked, unchecked or grayed
// through lists of accepted texts, and a click writes the state back.
#pragma once

#include "controls/RzRadChk.h"
#include "platform/db/DB.h"

#include <memory>
#include <string>

class TRzDBCheckBox : public TRzCustomCheckBox {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(std::string DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(DB::TDataSource *DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(bool NullAsUnchecked READ NullAsUnchecked WRITE SetNullAsUnchecked)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(std::string ValueChecked READ ValueChecked WRITE SetValueChecked)
    Q_PROPERTY(std::string ValueUnchecked READ ValueUnchecked WRITE SetValueUnchecked)
public:
    explicit TRzDBCheckBox(TComponent *AOwner);
    ~TRzDBCheckBox() override;

    DB::TDataSource *DataSource() const { return link_->DataSource(); }
    void SetDataSource(DB::TDataSource *Value);
    std::string DataField() const { return link_->FieldName(); }
    void SetDataField(const std::string &Value);
    bool ReadOnly() const { return link_->ReadOnly(); }
    void SetReadOnly(bool Value) override;
    DB::TField *Field() const { return link_->Field(); }
    DB::TFieldDataLink &DataLink() { return *link_; }

    // ';'-separated texts meaning checked and unchecked (letter case ignored).
    const std::string &ValueChecked() const { return valueChecked_; }
    void SetValueChecked(const std::string &Value);
    const std::string &ValueUnchecked() const { return valueUnchecked_; }
    void SetValueUnchecked(const std::string &Value);
    bool NullAsUnchecked() const { return nullAsUnchecked_; }
    void SetNullAsUnchecked(bool Value);

    // The state the field's value asks for.
    TCheckBoxState GetFieldState() const;
    // A click by the user: only when the dataset can be edited.
    void PerformClick() override;

    void KeyPress(char &Key) override;
    void CMExit() override;
    // A change of state from outside the field: refused (the field's state comes back)
    // unless the dataset can be edited; then the record is marked modified.
    void Click() override;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;
    virtual void DataChange();
    virtual void UpdateData();

private:
    std::unique_ptr<DB::TFieldDataLink> link_;
    std::string valueChecked_ = "True";
    std::string valueUnchecked_ = "False";
    bool nullAsUnchecked_ = true;
    bool showing_ = false;
};

namespace RzDBChk {
// Whether Text equals one of the ';'-separated parts of List (trimmed, letter case ignored).
bool MatchesValueList(const std::string &Text, const std::string &List);
// The first part of a ';'-separated list, trimmed.
std::string FirstValue(const std::string &List);
} // namespace RzDBChk
