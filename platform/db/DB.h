// The dataset engine's common part: field values and definitions, fields, index
// definitions, the dataset state machine with its events, data sources and data links.
// Datasets and data sources are components: a window owns them, form loading creates them
// by class name and sets their published properties, and a data source hears through free
// notification when its dataset goes.
#pragma once

#include "platform/Classes.h"
#include "platform/rtl/SysUtils.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace DB {

class TDataSet;
class TField;
class TFieldDefs;
class TIndexDefs;
class TDataSource;
class TDataLink;

// Errors of the engine (key violations, missing values, wrong state).
class EDatabaseError : public SysUtils::Exception {
public:
    using SysUtils::Exception::Exception;
};

enum class TFieldType { ftUnknown, ftString, ftSmallint, ftInteger, ftLargeint, ftBoolean, ftFloat,
                        ftDateTime, ftMemo, ftAutoInc, ftDataSet };
enum class TFieldKind { fkData, fkCalculated };
enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields };
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

// One row of a table: a value per field of the table (calculated slots included, never stored).
struct TTableData;
using TNestedTable = std::shared_ptr<TTableData>;
// Null is distinct from zero and from the empty text.
using TFieldValue = std::variant<std::monostate, bool, long long, double, std::string, TNestedTable>;
using TRecordData = std::vector<TFieldValue>;
using TRecordPtr = std::shared_ptr<TRecordData>;

struct TTableData {
    std::vector<TRecordPtr> rows; // physical (insertion) order
    long long nextAutoInc = 1;
    // Changes with every row posted or deleted through a dataset: another dataset over the
    // same table sees from it that its ordered view and key lookups are stale.
    std::uint64_t version = 0;
};

// Deep copy of a table with all its nested tables (snapshots of the change log, storage).
TNestedTable CloneTable(const TTableData &table);

inline bool IsNullValue(const TFieldValue &v) { return std::holds_alternative<std::monostate>(v); }

// ---- definitions -----------------------------------------------------------------

class TFieldDef {
public:
    TFieldDef();
    TFieldDef(const TFieldDef &other);
    TFieldDef &operator=(const TFieldDef &other);
    ~TFieldDef();

    std::string Name;
    TFieldType DataType = TFieldType::ftUnknown;
    int Size = 0;                       // characters of a string field
    bool Required = false;
    TFieldKind Kind = TFieldKind::fkData;
    int Precision = 15;                 // significant digits of a float's text without a format
    std::string DefaultExpression;      // applied to a new row before OnNewRecord
    double MinValue = 0, MaxValue = 0;  // both 0: no range check
    std::string DisplayFormat;
    // The name the user knows the field by; not stored in files, so a table keeps the
    // labels its window gave it over a load (see TClientDataSet::LoadFromFile).
    std::string DisplayLabel;
    // What a number of the field can be beyond MinValue..MaxValue: empty for a value it
    // takes, otherwise the reason it is refused, told after what was typed. Asked with a NaN
    // (no number at all) it tells what the field takes, said after a text that is no number.
    // Kept over a load like the label.
    std::function<std::string(double)> ValueCheck;
    // A nested table's own fields and indexes.
    TFieldDefs &ChildDefs();
    const TFieldDefs &ChildDefs() const;
    TIndexDefs &ChildIndexDefs();
    const TIndexDefs &ChildIndexDefs() const;

private:
    std::unique_ptr<TFieldDefs> childDefs_;
    std::unique_ptr<TIndexDefs> childIndexDefs_;
};

class TFieldDefs {
public:
    TFieldDef &Add(const std::string &name, TFieldType type, int size = 0, bool required = false);
    int Count() const { return int(items_.size()); }
    TFieldDef &operator[](int i) { return items_.at(size_t(i)); }
    const TFieldDef &operator[](int i) const { return items_.at(size_t(i)); }
    TFieldDef *Find(const std::string &name);
    const TFieldDef *Find(const std::string &name) const;
    int IndexOf(const std::string &name) const;
    void Clear() { items_.clear(); }

private:
    std::vector<TFieldDef> items_;
};

enum TIndexOption : unsigned {
    ixPrimary = 1, ixUnique = 2, ixDescending = 4, ixCaseInsensitive = 8
};

struct TIndexDef {
    std::string Name;
    std::string Fields;   // "A;B"
    unsigned Options = 0; // TIndexOption bits
};

// An ordered list: position matters, windows choose an index by its position.
class TIndexDefs {
public:
    TIndexDef &Add(const std::string &name, const std::string &fields, unsigned options);
    int Count() const { return int(items_.size()); }
    TIndexDef &operator[](int i) { return items_.at(size_t(i)); }
    const TIndexDef &operator[](int i) const { return items_.at(size_t(i)); }
    int IndexOf(const std::string &name) const;
    void Clear() { items_.clear(); }

private:
    std::vector<TIndexDef> items_;
};

// Splits "A;B" into its names.
std::vector<std::string> SplitFieldNames(const std::string &names);

// ---- fields ----------------------------------------------------------------------

using TFieldNotifyEvent = std::function<void(TField *)>;

class TField {
public:
    TField(TDataSet *dataSet, const TFieldDef &def, int index);
    virtual ~TField() = default;
    TField(const TField &) = delete;
    TField &operator=(const TField &) = delete;

    const std::string &FieldName() const { return name_; }
    TFieldType DataType() const { return type_; }
    TFieldKind FieldKind() const { return kind_; }
    TDataSet *DataSet() const { return dataSet_; }
    int Index() const { return index_; }        // slot in the record
    int Size() const { return size_; }
    bool Calculated() const { return kind_ == TFieldKind::fkCalculated; }

    bool Required = false;
    bool ReadOnly = false;
    bool Visible = true;
    // The name the user knows the field by (the label of its column or edit); messages
    // about the field use it. Empty: the field name.
    std::string DisplayLabel;
    const std::string &DisplayName() const { return DisplayLabel.empty() ? name_ : DisplayLabel; }
    std::string DisplayFormat;
    std::string EditFormat;
    // The input mask data-bound edits take (the masked edit's syntax).
    std::string EditMask;
    std::string DefaultExpression;
    double MinValue = 0, MaxValue = 0;
    std::function<std::string(double)> ValueCheck; // see TFieldDef::ValueCheck
    int Precision = 15;
    TAlignment Alignment = TAlignment::taLeftJustify;
    TFieldNotifyEvent OnChange;
    TFieldNotifyEvent OnValidate;

    bool IsNull() const;
    void Clear();
    TFieldValue Value() const;
    void SetValue(const TFieldValue &v);

    std::string AsString() const;
    void SetAsString(const std::string &s);
    double AsFloat() const;
    void SetAsFloat(double v);
    long long AsLargeInt() const;
    void SetAsLargeInt(long long v);
    int AsInteger() const { return int(AsLargeInt()); }
    void SetAsInteger(int v) { SetAsLargeInt(v); }
    bool AsBoolean() const;
    void SetAsBoolean(bool v);
    double AsDateTime() const { return AsFloat(); }
    void SetAsDateTime(double v);

    // Text shown in browse (through DisplayFormat) and text edited (no thousands, full precision).
    std::string DisplayText() const;
    std::string Text() const;
    void SetText(const std::string &s) { SetAsString(s); }
    // Whether a typed character can belong to the field's text.
    bool IsValidChar(char c) const;
    bool CanModify() const;

protected:
    friend class TDataSet;
    const TFieldValue *Current() const;
    void Store(TFieldValue v);
    void StoreDateTime(double v);
    [[noreturn]] void ConvertError(const std::string &text) const;
    std::string FormatValue(bool display) const;
    void CheckRange(double v) const;

    TDataSet *dataSet_;
    std::string name_;
    TFieldType type_;
    TFieldKind kind_;
    int size_;
    int index_;
};

class TStringField : public TField { public: using TField::TField; };
class TMemoField : public TField { public: using TField::TField; };
class TBooleanField : public TField { public: using TField::TField; };
class TDateTimeField : public TField { public: using TField::TField; };
class TNumericField : public TField { public: using TField::TField; };
class TFloatField : public TNumericField { public: using TNumericField::TNumericField; };
class TIntegerField : public TNumericField { public: using TNumericField::TNumericField; };
class TSmallintField : public TIntegerField { public: using TIntegerField::TIntegerField; };
class TLargeintField : public TNumericField { public: using TNumericField::TNumericField; };
class TAutoIncField : public TIntegerField { public: using TIntegerField::TIntegerField; };

// The master's field that holds a nested table; its detail datasets follow the master row.
class TDataSetField : public TField {
public:
    using TField::TField;
    TDataSet *NestedDataSet() const { return nested_.empty() ? nullptr : nested_.front(); }
    const std::vector<TDataSet *> &NestedDataSets() const { return nested_; }

private:
    friend class TDataSet;
    std::vector<TDataSet *> nested_;
};

// ---- the dataset ---------------------------------------------------------------

enum class TDataEvent { deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll, deLayoutChange,
                        deUpdateRecord, deUpdateState, deCheckBrowseMode };

using TDataSetNotifyEvent = std::function<void(TDataSet *)>;

enum TLocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };

// Raised by a Before* handler to stop the operation without a message.
[[noreturn]] inline void Abort() { throw SysUtils::EAbort(); }

class TDataSet : public TComponent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
public:
    explicit TDataSet(TComponent *AOwner = nullptr);
    ~TDataSet() override;

    TFieldDefs &FieldDefs() { return fieldDefs_; }
    const TFieldDefs &FieldDefs() const { return fieldDefs_; }
    TIndexDefs &IndexDefs() { return indexDefs_; }
    const TIndexDefs &IndexDefs() const { return indexDefs_; }

    int FieldCount() const { return int(fields_.size()); }
    TField *Fields(int i) const { return fields_.at(size_t(i)).get(); }
    TField *FindField(const std::string &name) const;
    TField *FieldByName(const std::string &name) const; // raises "Field 'X' not found"

    TDataSetState State() const { return state_; }
    bool Active() const { return state_ != TDataSetState::dsInactive; }
    void Open();
    void Close();
    // While the owner loads, the wish is kept and carried out by Loaded.
    void SetActive(bool v);
    bool Modified() const { return modified_; }

    // Navigation; each first posts a pending edit.
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    int MoveBy(int distance);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const { return RecordCount() == 0; }
    virtual int RecordCount() const = 0;
    // 1-based position in the active order; -1 with no current row (empty, or a new row).
    int RecNo() const;
    void SetRecNo(int recNo);

    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode();
    void UpdateRecord();
    bool CanModify() const { return !ReadOnly; }
    bool ReadOnly = false;

    bool Locate(const std::string &fieldNames, const std::vector<TFieldValue> &values, unsigned options = 0);

    void DisableControls() { ++disableCount_; }
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    // The nested field this dataset is the detail of, or nil for a master.
    TDataSetField *DataSetField() const { return dataSetField_; }
    void SetDataSetField(TDataSetField *field);

    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit, BeforePost, AfterPost;
    TDataSetNotifyEvent BeforeCancel, AfterCancel, BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent OnNewRecord, OnCalcFields;

    // Record window of data links: which row field reads show while a grid paints (-1: current).
    // While a row is inserted the window holds it as a row of its own at InsertRow, and the
    // rows from there on sit one place further down, so the row it goes above stays in view.
    void SetDisplayRow(int windowIndex);
    // Where the row being inserted sits among the rows (RecordCount for one appended), -1
    // when no row is being inserted.
    int InsertRow() const;
    // Rows a data link's window holds: the stored rows and the one being inserted.
    int WindowRowCount() const { return RecordCount() + (InsertRow() >= 0 ? 1 : 0); }
    int CurrentIndex() const { return cursor_; } // 0-based position in the active order, -1 none

    // The record that field reads and writes go to.
    TRecordData *ActiveBuffer();
    const TRecordData *ActiveBuffer() const { return const_cast<TDataSet *>(this)->ActiveBuffer(); }

protected:
    friend class TField;
    friend class TDataSource;
    friend class TDataLink;

    // Storage of the concrete dataset; positions are in the active order.
    virtual void InternalOpen() = 0;
    virtual void InternalClose() = 0;
    virtual TRecordData *RowAt(int viewIndex) = 0;
    virtual TRecordData NewRecordBuffer() = 0;
    // Stores the edit buffer (insert: as a new row); returns its position in the active order.
    virtual int InternalPost(const TRecordData &buffer, bool inserting, int insertBefore) = 0;
    virtual void InternalDelete(int viewIndex) = 0;
    // A detail or the master is about to change: the detail asks its master to get ready.
    virtual void BeforeChangeData() {}
    virtual void AfterChangeData() {}
    virtual void DataSetFieldChanged() {}
    // A detail's change makes its master row modified and in edit state.
    static void MarkNestedChange(TDataSet *master);
    bool HasCalcFields() const;
    bool applyingDefaults_ = false;

    void Loaded() override;
    // Insert and Append: a new row before the current one, or after the last.
    void BeginInsert(bool appending);
    // Closes the detail datasets of this one's nested fields (a master that goes away).
    void CloseDetails();

    void CreateFields();
    void DestroyFields();
    void DataEvent(TDataEvent event, TField *info = nullptr);
    void SetState(TDataSetState state);
    void CalculateFields(TRecordData &buffer);
    void Resync(); // cursor and flags after the rows changed underneath
    void AfterCursorMoved();
    // Detail datasets rebind after the master's active record changed.
    virtual void NestedChanged() {}
    void NotifyNested();
    void FieldChanged(TField *field);
    void SetCursor(int pos) { cursor_ = pos; }
    int Cursor() const { return cursor_; }
    void ApplyDefaults();

    TFieldDefs fieldDefs_;
    TIndexDefs indexDefs_;
    std::vector<std::unique_ptr<TField>> fields_;
    TDataSetState state_ = TDataSetState::dsInactive;
    int cursor_ = -1;
    bool bof_ = true, eof_ = true;
    bool modified_ = false;
    TRecordData editBuffer_;
    int insertBefore_ = -1;
    TRecordData *calcBuffer_ = nullptr;
    int displayRow_ = -1;
    int disableCount_ = 0;
    bool pendingChange_ = false;
    std::vector<TDataSource *> sources_;
    TDataSetField *dataSetField_ = nullptr;
    bool streamedActive_ = false;
};

// ---- data sources and links ----------------------------------------------------

class TDataSource : public TComponent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(DB::TDataSet *DataSet READ DataSet WRITE SetDataSet)
    Q_PROPERTY(bool AutoEdit MEMBER AutoEdit)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
public:
    explicit TDataSource(TComponent *AOwner = nullptr);
    // A dataset is never meant as the owner here; the dataset is set with SetDataSet.
    explicit TDataSource(TDataSet *) = delete;
    ~TDataSource() override;

    TDataSet *DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet *dataSet);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    bool AutoEdit = true;
    TDataSetState State() const;

    // Field is nil unless one field changed.
    std::function<void(TDataSource *, TField *)> OnDataChange;
    std::function<void(TDataSource *)> OnStateChange;
    std::function<void(TDataSource *)> OnUpdateData;

    // Puts the dataset into edit state when AutoEdit allows it.
    void Edit();

protected:
    // The dataset going away leaves the source (and its links) without one.
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    friend class TDataSet;
    friend class TDataLink;
    void DataEvent(TDataEvent event, TField *info);
    void NotifyLinks(TDataEvent event, TField *info);
    TDataSet *dataSet_ = nullptr;
    bool enabled_ = true;
    TDataSetState lastState_ = TDataSetState::dsInactive;
    std::vector<TDataLink *> links_;
};

// A control's view of a data source: active and editing flags and the buffered window of
// records a grid shows (BufferCount rows around the current one).
class TDataLink {
public:
    TDataLink() = default;
    virtual ~TDataLink();
    TDataLink(const TDataLink &) = delete;
    TDataLink &operator=(const TDataLink &) = delete;

    TDataSource *DataSource() const { return source_; }
    void SetDataSource(TDataSource *source);
    TDataSet *DataSet() const { return source_ ? source_->DataSet() : nullptr; }
    bool Active() const { return active_; }
    bool Editing() const { return editing_; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v);

    int BufferCount() const { return bufferCount_; }
    void SetBufferCount(int n);
    int ActiveRecord() const; // place of the current row inside the window, from 0
    void SetActiveRecord(int i); // field reads show that buffered row until reset with -1
    int RecordCount() const;     // rows in the window
    int FirstRecord() const { return first_; }

    virtual bool Edit();  // puts the dataset into edit state; answers Editing
    void UpdateRecord();  // writes the control's pending value into the field
    bool MoveBy(int distance);

protected:
    virtual void ActiveChanged() {}
    virtual void EditingChanged() {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(int /*distance*/) { DataSetChanged(); }
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void RecordChanged(TField * /*field*/) {}
    virtual void UpdateData() {}
    virtual void CheckBrowseMode() {}

private:
    friend class TDataSource;
    void DataEvent(TDataEvent event, TField *info);
    void UpdateState();
    int UpdateWindow(); // returns the distance the window moved
    TDataSource *source_ = nullptr;
    bool active_ = false, editing_ = false, readOnly_ = false, updating_ = false;
    int bufferCount_ = 1;
    int first_ = 0;
};

// Binds one field to a control; the control reacts through the four events.
class TFieldDataLink : public TDataLink {
public:
    std::string FieldName() const { return fieldName_; }
    void SetFieldName(const std::string &name);
    TField *Field() const { return field_; }
    void *Control = nullptr;
    bool CanModify() const;
    bool Edit() override;
    void Modified() { modified_ = true; }
    bool IsModified() const { return modified_; }
    void Reset(); // redisplays the field, dropping the control's pending text

    std::function<void()> OnDataChange, OnEditingChange, OnUpdateData, OnActiveChange;

protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void LayoutChanged() override;
    void RecordChanged(TField *field) override;
    void UpdateData() override;

private:
    void UpdateField();
    std::string fieldName_;
    TField *field_ = nullptr;
    bool modified_ = false;
};

} // namespace DB
