// The data-bound combo box: the field's text selects the item whose value matches, and a
// choice writes the selected item's value back into the field.
#pragma once

#include "controls/RzCmboBx.h"
#include "controls/RzDBEdit.h"
#include "platform/db/DB.h"

#include <memory>

// The data-bound combo box's copy (see TRzPaintEdit): frame, drop button and the
// field's text.
class TRzPaintComboBox : public TRzPaintEdit {
public:
    using TRzPaintEdit::TRzPaintEdit;
    void DrawSelf(TCanvas &Canvas) override;
};

class TRzDBComboBox : public TRzComboBox {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(std::string DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(DB::TDataSource *DataSource READ DataSource WRITE SetDataSource)
public:
    explicit TRzDBComboBox(TComponent *AOwner);
    ~TRzDBComboBox() override;

    DB::TDataSource *DataSource() const { return link_->DataSource(); }
    void SetDataSource(DB::TDataSource *Value);
    std::string DataField() const { return link_->FieldName(); }
    void SetDataField(const std::string &Value);
    bool ReadOnly() const { return link_->ReadOnly(); }
    void SetReadOnly(bool Value) override;
    DB::TField *Field() const { return link_->Field(); }
    DB::TFieldDataLink &DataLink() { return *link_; }

    // The selected item's Values entry (even an empty one), else the text.
    std::string GetValue() const override;
    void SetValue(const std::string &V) override;
    // Text of the combo as the field shows it: the edit text, or the selected item of a list.
    std::string GetComboText() const;
    void SetComboText(const std::string &S);
    // Draws the combo as a copy of itself into Canvas: frame, drop button and the
    // field's edit text.
    void PaintCopy(TCanvas &Canvas);
    TRzPaintComboBox &PaintControl() const { return *paint_; }

    void KeyDown(std::uint16_t &Key, TShiftState Shift) override;
    void KeyPress(char &Key) override;
    void CMExit() override;
    // Opening the list puts the dataset into edit state; closing it without edit state
    // shows the field again.
    void DropDown() override;
    void CloseUp() override;

protected:
    void Change() override;
    void Click() override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    virtual void DataChange();
    virtual void UpdateData();
    void UserChose();

private:
    std::unique_ptr<DB::TFieldDataLink> link_;
    TRzPaintComboBox *paint_ = new TRzPaintComboBox(this);
    bool inDataChange_ = false;
};
