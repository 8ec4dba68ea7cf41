// The data-bound radio group: the field's text selects the item whose value equals it,
// and a choice writes that value back.
#pragma once

#include "controls/RzRadGrp.h"
#include "platform/db/DB.h"

#include <memory>
#include <string>

class TRzDBRadioGroup : public TRzCustomRadioGroup {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(std::string DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(DB::TDataSource *DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
public:
    explicit TRzDBRadioGroup(TComponent *AOwner);
    ~TRzDBRadioGroup() override;

    DB::TDataSource *DataSource() const { return link_->DataSource(); }
    void SetDataSource(DB::TDataSource *Value);
    std::string DataField() const { return link_->FieldName(); }
    void SetDataField(const std::string &Value);
    bool ReadOnly() const { return link_->ReadOnly(); }
    void SetReadOnly(bool Value);
    DB::TField *Field() const { return link_->Field(); }
    DB::TFieldDataLink &DataLink() { return *link_; }
    TStringList &Values() { return *values_; }

    // The value of item Index: its Values entry when not empty, else its caption.
    std::string GetButtonValue(int Index) const;
    // The current value (the field's text as last shown or chosen).
    const std::string &Value() const { return value_; }
    // Selects the first item whose value equals S (none when no item does) and fires OnChange.
    void SetValue(const std::string &S);
    // Fired after the value changed.
    TNotifyEvent OnChange;

    void KeyPress(char &Key) override;
    void CMExit() override;
    void Click() override;

protected:
    bool CanEdit() const override;
    void ItemsChanged() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    virtual void DataChange();
    virtual void UpdateData();
    virtual void ActiveChange();
    virtual void Change();

private:
    std::unique_ptr<DB::TFieldDataLink> link_;
    std::unique_ptr<TStringList> values_;
    std::string value_;
    bool inSetValue_ = false;
};
