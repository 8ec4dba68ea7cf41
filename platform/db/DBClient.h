// The in-memory client dataset: rows held whole in memory, ordered by the active index,
// nested tables as fields of their master row, a change log merged at save points, and the
// whole table loaded from and saved to one database file.
#pragma once

#include "platform/db/DB.h"

namespace DB {

class TClientDataSet : public TDataSet {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(std::string FileName MEMBER FileName)
    Q_PROPERTY(std::string IndexName READ IndexName WRITE SetIndexName)
    Q_PROPERTY(bool LogChanges READ LogChanges WRITE SetLogChanges)
public:
    explicit TClientDataSet(TComponent *AOwner = nullptr);
    ~TClientDataSet() override;

    std::string FileName;

    // A new empty table with the fields and indexes of FieldDefs and IndexDefs, opened.
    void CreateDataSet();
    void EmptyDataSet();
    // Both raise on failure; a failed load leaves the dataset as it was.
    void LoadFromFile(const std::string &fileName = {});
    void SaveToFile(const std::string &fileName = {}) const;

    int RecordCount() const override;

    // Change log. Every post and delete of this table or of its nested tables is a change.
    bool LogChanges() const;
    void SetLogChanges(bool v);
    int ChangeCount() const;
    void MergeChangeLog();
    void CancelUpdates(); // back to the data as of the last merge

    // Active index by name ("" = insertion order); the current row stays current. While the
    // owner loads, the name is only kept: the index definitions may come later.
    const std::string &IndexName() const { return indexName_; }
    void SetIndexName(const std::string &name);
    // Exact search on the active index's leading fields (doubles compared exactly).
    bool FindKey(const std::vector<TFieldValue> &key);
    // Moves to the first row whose key is at or after the given (possibly partial) key in the
    // active order; to the last row when there is none.
    void FindNearest(const std::vector<TFieldValue> &key);

    // The whole table as it stands (storage, benchmarks). Only a master owns one.
    TNestedTable Data() const { return table_; }
    // Replaces the content (definitions stay); used by storage.
    void ReplaceData(TFieldDefs defs, TIndexDefs indexes, TNestedTable data);

protected:
    void InternalOpen() override;
    void InternalClose() override;
    TRecordData *RowAt(int viewIndex) override { return view_[size_t(viewIndex)]; }
    TRecordData NewRecordBuffer() override;
    int InternalPost(const TRecordData &buffer, bool inserting, int insertBefore) override;
    void InternalDelete(int viewIndex) override;
    void BeforeChangeData() override;
    void AfterChangeData() override;
    void DataSetFieldChanged() override;
    void NestedChanged() override;

private:
    struct KeyPart {
        int slot;
        bool caseInsensitive;
    };
    TClientDataSet *Master() const;
    TClientDataSet *Root();
    const TClientDataSet *Root() const;
    void NoteChange();
    void BuildView();
    void SyncDefsUp();
    void TakeDefsFromMaster();
    int CompareRows(const TRecordData &a, const TRecordData &b) const;
    int CompareKey(const TRecordData &row, const std::vector<TFieldValue> &key, bool partial) const;
    void CheckUnique(const TRecordData &buffer, const TRecordData *self);
    void MoveTo(int pos);
    // Ordered lookups kept in step with the rows, so that a post, a delete and a key search
    // cost a logarithmic number of comparisons instead of a pass over the table.
    struct TKeyCache;
    bool Synced() const;
    void NoteOwnChange();
    bool KeyHasNaN(const TRecordData &row) const;
    void EnsureLabels();
    size_t PhysicalIndex(const TRecordData *row);
    void EnsureUniques();
    void UniqueErase(const TRecordData *row);
    void UniqueInsert(const TRecordData *row);
    int ViewIndexOf(const TRecordData *row) const;
    int SearchKey(const std::vector<TFieldValue> &key, bool partial) const;

    TNestedTable table_;
    std::vector<TRecordData *> view_;
    std::string indexName_;
    std::vector<KeyPart> key_;
    bool descending_ = false;
    bool logChanges_ = true;
    int changeCount_ = 0;
    TNestedTable original_; // data as of the last merge, kept from the first change on
    std::unique_ptr<TKeyCache> cache_;
};

// Makes TClientDataSet and TDataSource known to the class registry, so that form loading can
// create them by class name. Runs once at start-up by itself; calling it again does nothing.
void RegisterDBClasses();

} // namespace DB
