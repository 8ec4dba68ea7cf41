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

// What a data-bound control paints when it is drawn as a copy of itself (a grid of
// replicated controls draws one control once for each record): its look and the
// field's text, with no window of its own. The owner sets Bounds, Alignment and
// Caption and draws it into the canvas it is given.
class TRzPaintEdit : public TComponent {
public:
    explicit TRzPaintEdit(TComponent *AOwner) : TComponent(AOwner) {}
    TRect Bounds;
    TAlignment Alignment = Controls::taLeftJustify;
    std::string Caption;
    virtual void DrawSelf(TCanvas &Canvas);

protected:
    // Background and own frame of the owner, shared by the painted copies.
    void PaintBackgroundAndFrame(TCanvas &Canvas, TControl &Owner, bool FrameVisible, TFrameStyle Style,
                                 TColor FrameColor, TSides Sides);
};

// The data-bound memo's copy: its text wrapped in the memo's area.
class TRzPaintMemo : public TRzPaintEdit {
public:
    using TRzPaintEdit::TRzPaintEdit;
    void DrawSelf(TCanvas &Canvas) override;
};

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
    // Draws the edit as a copy of itself into Canvas: its frame and the field's display
    // text (every character hidden by the password character), at its place.
    void PaintCopy(TCanvas &Canvas);
    // The text a copy shows.
    virtual std::string PaintCopyText() const;
    TRzPaintEdit &PaintControl() const { return *paint_; }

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
    TRzPaintEdit *paint_ = new TRzPaintEdit(this);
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
    // Shows a memo field's text in full; without it a copy names the field instead.
    bool AutoDisplay = true;
    // Draws the memo as a copy of itself into Canvas: its frame and the field's text
    // wrapped in its area.
    void PaintCopy(TCanvas &Canvas);
    std::string PaintCopyText() const;
    TRzPaintMemo &PaintControl() const { return *paint_; }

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
    TRzPaintMemo *paint_ = new TRzPaintMemo(this);
    bool showing_ = false;
    // A long text costs much to lay out: a memo that is not showing takes the field's
    // text only when it is shown.
    bool stale_ = false;
};
