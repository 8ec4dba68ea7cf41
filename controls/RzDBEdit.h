// Data-bound edit and memo: the framed edit and memo bound to one field of a dataset
// through a field data link. Typing puts the dataset into edit state, leaving the control
// writes the text into the field (a text the field refuses keeps the focus), Escape shows
// the field's value again.
#pragma once

#include "controls/RzEdit.h"
#include "platform/db/DB.h"

#include <memory>
#include <string>

// Alignment of a field as the controls use it.
TAlignment ControlAlignmentOf(DB::TAlignment A);

class TRzDBEdit : public TRzCustomEdit {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(std::string DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(DB::TDataSource *DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
public:
    explicit TRzDBEdit(TComponent *AOwner);
    ~TRzDBEdit() override;

    DB::TDataSource *DataSource() const { return link_->DataSource(); }
    void SetDataSource(DB::TDataSource *Value);
    std::string DataField() const { return link_->FieldName(); }
    void SetDataField(const std::string &Value);
    // The data link's read-only flag (not the edit window's state, which follows editing).
    bool ReadOnly() const { return link_->ReadOnly(); }
    void SetReadOnly(bool Value);
    bool IsReadOnly() const override { return link_->ReadOnly(); }
    DB::TField *Field() const { return link_->Field(); }
    DB::TFieldDataLink &DataLink() { return *link_; }
    // Shows the field's value again, dropping what was typed.
    void Reset();

    void KeyDown(std::uint16_t &Key, TShiftState Shift) override;
    void KeyPress(char &Key) override;
    void CMEnter() override;
    void CMExit() override;

protected:
    void Change() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void Loaded() override;
    virtual void ActiveChange();
    virtual void DataChange();
    virtual void EditingChange();
    virtual void UpdateData();
    void SetFocused(bool Value);
    void ResetMaxLength();

private:
    std::unique_ptr<DB::TFieldDataLink> link_;
    bool focused_ = false;
    bool showing_ = false;
    TAlignment fieldAlignment_ = Controls::taLeftJustify;
};

class TRzDBMemo : public TRzMemo {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(std::string DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(DB::TDataSource *DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
public:
    explicit TRzDBMemo(TComponent *AOwner);
    ~TRzDBMemo() override;

    DB::TDataSource *DataSource() const { return link_->DataSource(); }
    void SetDataSource(DB::TDataSource *Value);
    std::string DataField() const { return link_->FieldName(); }
    void SetDataField(const std::string &Value);
    // The link's read-only flag; a change recolours the memo at once.
    bool ReadOnly() const { return link_->ReadOnly(); }
    void SetReadOnly(bool Value);
    bool IsReadOnly() const override { return link_->ReadOnly(); }
    DB::TField *Field() const { return link_->Field(); }
    DB::TFieldDataLink &DataLink() { return *link_; }
    void Reset();

    void KeyDown(std::uint16_t &Key, TShiftState Shift) override;
    void KeyPress(char &Key) override;
    void CMExit() override;

protected:
    void Change() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    virtual void DataChange();
    virtual void EditingChange();
    virtual void UpdateData();
    bool HostEvent(QEvent *Event) override;

private:
    std::unique_ptr<DB::TFieldDataLink> link_;
    bool showing_ = false;
    // A long text costs much to lay out: a memo that is not showing takes the field's
    // text only when it is shown.
    bool stale_ = false;
};
