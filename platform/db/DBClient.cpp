#include "platform/db/DBClient.h"

#include "platform/db/DBStorage.h"

#include <algorithm>
#include <cctype>

namespace DB {

namespace {

std::string LowerText(const std::string &s)
{
    std::string r = s;
    for (char &c : r)
        c = char(std::tolower((unsigned char)c));
    return r;
}

bool AsNumber(const TFieldValue &v, long double &out)
{
    if (auto *d = std::get_if<double>(&v)) {
        out = *d;
        return true;
    }
    if (auto *i = std::get_if<long long>(&v)) {
        out = (long double)*i;
        return true;
    }
    if (auto *b = std::get_if<bool>(&v)) {
        out = *b ? 1 : 0;
        return true;
    }
    return false;
}

// Nulls sort first; numbers of any kind compare by value (long double holds every double and
// every 64-bit integer exactly, so equality is exact).
int CompareValues(const TFieldValue &a, const TFieldValue &b, bool caseInsensitive, bool prefix = false)
{
    bool na = IsNullValue(a), nb = IsNullValue(b);
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    long double x, y;
    if (AsNumber(a, x) && AsNumber(b, y))
        return x < y ? -1 : (x > y ? 1 : 0);
    auto *sa = std::get_if<std::string>(&a);
    auto *sb = std::get_if<std::string>(&b);
    if (sa && sb) {
        std::string l = caseInsensitive ? LowerText(*sa) : *sa;
        std::string r = caseInsensitive ? LowerText(*sb) : *sb;
        if (prefix && l.size() > r.size())
            l.resize(r.size());
        int c = l.compare(r);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    int ia = int(a.index()), ib = int(b.index());
    return ia < ib ? -1 : (ia > ib ? 1 : 0);
}

std::string FileBaseName(const std::string &path)
{
    const size_t p = path.find_last_of('/');
    return p == std::string::npos ? path : path.substr(p + 1);
}

// The first field of `expected` (as "Name" or "Master.Name") that `found` lacks or holds with
// another type or kind; empty when all are there.
std::string MissingField(const TFieldDefs &expected, const TFieldDefs &found)
{
    for (int i = 0; i < expected.Count(); ++i) {
        const TFieldDef &e = expected[i];
        const TFieldDef *f = found.Find(e.Name);
        if (!f || f->DataType != e.DataType || f->Kind != e.Kind)
            return e.Name;
        if (e.DataType == TFieldType::ftDataSet) {
            std::string inner = MissingField(e.ChildDefs(), f->ChildDefs());
            if (!inner.empty())
                return e.Name + "." + inner;
        }
    }
    return {};
}

} // namespace

TClientDataSet::TClientDataSet(TComponent *AOwner) : TDataSet(AOwner) { RecordDefaults(); }

TClientDataSet::~TClientDataSet()
{
    // Details read their rows through this dataset: they close while it can still answer.
    CloseDetails();
}

void RegisterDBClasses()
{
    static const bool done = [] {
        Classes::RegisterClass("TClientDataSet", &TClientDataSet::staticMetaObject,
                               [](TComponent *owner) -> TPersistent * { return new TClientDataSet(owner); });
        Classes::RegisterClass("TDataSource", &TDataSource::staticMetaObject,
                               [](TComponent *owner) -> TPersistent * { return new TDataSource(owner); });
        return true;
    }();
    (void)done;
}

namespace {
const bool registered = (RegisterDBClasses(), true);
}

TClientDataSet *TClientDataSet::Master() const
{
    return dataSetField_ ? dynamic_cast<TClientDataSet *>(dataSetField_->DataSet()) : nullptr;
}

TClientDataSet *TClientDataSet::Root()
{
    TClientDataSet *ds = this;
    while (TClientDataSet *m = ds->Master())
        ds = m;
    return ds;
}

const TClientDataSet *TClientDataSet::Root() const { return const_cast<TClientDataSet *>(this)->Root(); }

void TClientDataSet::CreateDataSet()
{
    if (Master()) {
        Open();
        return;
    }
    Close();
    table_ = std::make_shared<TTableData>();
    original_.reset();
    changeCount_ = 0;
    Open();
}

void TClientDataSet::InternalOpen()
{
    if (Master()) {
        TClientDataSet *m = Master();
        table_.reset();
        if (TRecordData *buf = m->ActiveBuffer()) {
            TFieldValue &slot = (*buf)[size_t(dataSetField_->Index())];
            if (IsNullValue(slot))
                slot = std::make_shared<TTableData>();
            table_ = std::get<TNestedTable>(slot);
        }
    } else if (!table_)
        table_ = std::make_shared<TTableData>();
    // Resolve the active index against the fields that now exist.
    std::string name = indexName_;
    indexName_.clear();
    key_.clear();
    descending_ = false;
    if (!name.empty() && indexDefs_.IndexOf(name) >= 0) {
        const TIndexDef &d = indexDefs_[indexDefs_.IndexOf(name)];
        for (const std::string &f : SplitFieldNames(d.Fields))
            key_.push_back(KeyPart{FieldByName(f)->Index(), (d.Options & ixCaseInsensitive) != 0});
        descending_ = (d.Options & ixDescending) != 0;
        indexName_ = d.Name;
    }
    BuildView();
}

void TClientDataSet::InternalClose()
{
    view_.clear();
    if (Master())
        table_.reset();
}

int TClientDataSet::RecordCount() const { return Active() ? int(view_.size()) : 0; }

int TClientDataSet::CompareRows(const TRecordData &a, const TRecordData &b) const
{
    for (const KeyPart &k : key_) {
        int c = CompareValues(a[size_t(k.slot)], b[size_t(k.slot)], k.caseInsensitive);
        if (c)
            return descending_ ? -c : c;
    }
    return 0;
}

void TClientDataSet::BuildView()
{
    view_.clear();
    if (!table_)
        return;
    view_.reserve(table_->rows.size());
    for (const TRecordPtr &r : table_->rows)
        view_.push_back(r.get());
    if (!key_.empty())
        std::stable_sort(view_.begin(), view_.end(),
                         [this](const TRecordData *a, const TRecordData *b) { return CompareRows(*a, *b) < 0; });
}

TRecordData TClientDataSet::NewRecordBuffer()
{
    TRecordData r(fields_.size());
    for (const auto &f : fields_)
        if (f->DataType() == TFieldType::ftDataSet)
            r[size_t(f->Index())] = std::make_shared<TTableData>();
    return r;
}

void TClientDataSet::CheckUnique(const TRecordData &buffer, const TRecordData *self) const
{
    for (int i = 0; i < indexDefs_.Count(); ++i) {
        const TIndexDef &d = indexDefs_[i];
        if (!(d.Options & ixUnique))
            continue;
        std::vector<int> keySlots;
        for (const std::string &f : SplitFieldNames(d.Fields))
            keySlots.push_back(FieldByName(f)->Index());
        bool ci = (d.Options & ixCaseInsensitive) != 0;
        for (const TRecordPtr &r : table_->rows) {
            if (r.get() == self)
                continue;
            bool same = true;
            for (int s : keySlots)
                if (CompareValues((*r)[size_t(s)], buffer[size_t(s)], ci) != 0) {
                    same = false;
                    break;
                }
            if (same)
                throw EDatabaseError("Key violation");
        }
    }
}

void TClientDataSet::NoteChange()
{
    TClientDataSet *root = Root();
    if (!root->logChanges_)
        return;
    if (!root->original_ && root->table_)
        root->original_ = CloneTable(*root->table_);
    ++root->changeCount_;
}

int TClientDataSet::InternalPost(const TRecordData &buffer, bool inserting, int insertBefore)
{
    if (!table_)
        throw EDatabaseError("Cannot modify a nested table without a master record");
    TRecordData *self = inserting ? nullptr : view_[size_t(Cursor())];
    CheckUnique(buffer, self);
    NoteChange();
    TRecordData *row = self;
    if (inserting) {
        auto fresh = std::make_shared<TRecordData>(buffer);
        for (const auto &f : fields_)
            if (f->DataType() == TFieldType::ftAutoInc && IsNullValue((*fresh)[size_t(f->Index())]))
                (*fresh)[size_t(f->Index())] = table_->nextAutoInc++;
        auto at = table_->rows.end();
        if (insertBefore >= 0 && insertBefore < int(view_.size())) {
            TRecordData *before = view_[size_t(insertBefore)];
            at = std::find_if(table_->rows.begin(), table_->rows.end(),
                              [before](const TRecordPtr &p) { return p.get() == before; });
        }
        row = fresh.get();
        table_->rows.insert(at, std::move(fresh));
    } else
        *row = buffer;
    BuildView();
    return int(std::find(view_.begin(), view_.end(), row) - view_.begin());
}

void TClientDataSet::InternalDelete(int viewIndex)
{
    NoteChange();
    TRecordData *row = view_[size_t(viewIndex)];
    auto &rows = table_->rows;
    rows.erase(std::remove_if(rows.begin(), rows.end(), [row](const TRecordPtr &p) { return p.get() == row; }),
               rows.end());
    BuildView();
}

void TClientDataSet::BeforeChangeData()
{
    TClientDataSet *m = Master();
    if (!dataSetField_)
        return;
    if (!m || !m->Active())
        throw EDatabaseError("Cannot modify a nested table without an open master");
    // A nested row belongs to a stored master row: a new master row is posted first.
    if (m->State() == TDataSetState::dsInsert)
        m->Post();
    if (m->RecordCount() == 0)
        throw EDatabaseError("Cannot modify a nested table without a master record");
    if (!table_)
        NestedChanged();
    if (!table_)
        throw EDatabaseError("Cannot modify a nested table without a master record");
}

void TClientDataSet::AfterChangeData() { MarkNestedChange(Master()); }

void TClientDataSet::SyncDefsUp()
{
    TClientDataSet *m = Master();
    if (!m)
        return;
    if (TFieldDef *d = m->FieldDefs().Find(dataSetField_->FieldName())) {
        d->ChildDefs() = fieldDefs_;
        d->ChildIndexDefs() = indexDefs_;
        m->SyncDefsUp();
    }
}

void TClientDataSet::TakeDefsFromMaster()
{
    TClientDataSet *m = Master();
    if (!m)
        return;
    const TFieldDef *d = m->FieldDefs().Find(dataSetField_->FieldName());
    if (d && d->ChildDefs().Count() > 0) {
        fieldDefs_ = d->ChildDefs();
        indexDefs_ = d->ChildIndexDefs();
    }
}

void TClientDataSet::DataSetFieldChanged()
{
    TClientDataSet *m = Master();
    if (!m)
        return;
    const TFieldDef *d = m->FieldDefs().Find(dataSetField_->FieldName());
    if (d && d->ChildDefs().Count() == 0 && fieldDefs_.Count() > 0)
        SyncDefsUp();
    if (m->Active())
        NestedChanged();
}

void TClientDataSet::NestedChanged()
{
    TClientDataSet *m = Master();
    if (!m || !m->Active()) {
        Close();
        return;
    }
    if (!Active()) {
        TakeDefsFromMaster();
        Open();
        return;
    }
    TNestedTable t;
    if (TRecordData *buf = m->ActiveBuffer()) {
        TFieldValue &slot = (*buf)[size_t(dataSetField_->Index())];
        if (IsNullValue(slot))
            slot = std::make_shared<TTableData>();
        t = std::get<TNestedTable>(slot);
    }
    if (t == table_) {
        if (t && view_.size() != t->rows.size()) {
            BuildView();
            int n = RecordCount();
            cursor_ = std::min(cursor_, n - 1);
            if (cursor_ < 0 && n > 0)
                cursor_ = 0;
            DataEvent(TDataEvent::deDataSetChange);
        }
        return;
    }
    if (State() == TDataSetState::dsEdit || State() == TDataSetState::dsInsert) {
        editBuffer_.clear();
        modified_ = false;
        SetState(TDataSetState::dsBrowse);
    }
    table_ = t;
    BuildView();
    int n = RecordCount();
    cursor_ = n > 0 ? 0 : -1;
    bof_ = true;
    eof_ = n == 0;
    DataEvent(TDataEvent::deDataSetChange);
    NotifyNested();
    if (AfterScroll)
        AfterScroll(this);
}

void TClientDataSet::EmptyDataSet()
{
    if (!Active())
        throw EDatabaseError("Cannot perform this operation on a closed dataset");
    Cancel();
    if (dataSetField_)
        BeforeChangeData();
    const bool hadRows = table_ && !table_->rows.empty();
    if (hadRows) {
        NoteChange();
        table_->rows.clear();
    }
    BuildView();
    cursor_ = -1;
    bof_ = eof_ = true;
    DataEvent(TDataEvent::deDataSetChange);
    // Emptying a detail changes the master row, as a delete of each row would.
    if (hadRows)
        AfterChangeData();
    NotifyNested();
}

bool TClientDataSet::LogChanges() const { return Root()->logChanges_; }
void TClientDataSet::SetLogChanges(bool v) { Root()->logChanges_ = v; }
int TClientDataSet::ChangeCount() const { return Root()->changeCount_; }

void TClientDataSet::MergeChangeLog()
{
    TClientDataSet *root = Root();
    root->original_.reset();
    root->changeCount_ = 0;
}

void TClientDataSet::CancelUpdates()
{
    TClientDataSet *root = Root();
    if (!root->original_)
        return;
    root->Cancel();
    root->table_ = root->original_;
    root->original_.reset();
    root->changeCount_ = 0;
    if (!root->Active())
        return;
    root->BuildView();
    int n = root->RecordCount();
    root->cursor_ = n == 0 ? -1 : std::clamp(root->cursor_, 0, n - 1);
    root->bof_ = root->eof_ = n == 0;
    root->DataEvent(TDataEvent::deDataSetChange);
    root->NotifyNested();
}

void TClientDataSet::SetIndexName(const std::string &name)
{
    if (IsLoading() && !Active()) {
        indexName_ = name;
        return;
    }
    if (!name.empty() && indexDefs_.IndexOf(name) < 0)
        throw EDatabaseError("Index '" + name + "' not found");
    if (!Active()) {
        indexName_ = name;
        return;
    }
    CheckBrowseMode();
    TRecordData *current = Cursor() >= 0 ? view_[size_t(Cursor())] : nullptr;
    key_.clear();
    descending_ = false;
    indexName_.clear();
    if (!name.empty()) {
        const TIndexDef &d = indexDefs_[indexDefs_.IndexOf(name)];
        std::vector<KeyPart> key;
        for (const std::string &f : SplitFieldNames(d.Fields))
            key.push_back(KeyPart{FieldByName(f)->Index(), (d.Options & ixCaseInsensitive) != 0});
        key_ = std::move(key);
        descending_ = (d.Options & ixDescending) != 0;
        indexName_ = d.Name;
    }
    BuildView();
    if (current)
        cursor_ = int(std::find(view_.begin(), view_.end(), current) - view_.begin());
    DataEvent(TDataEvent::deDataSetChange);
}

int TClientDataSet::CompareKey(const TRecordData &row, const std::vector<TFieldValue> &key, bool partial) const
{
    for (size_t k = 0; k < key.size(); ++k) {
        const KeyPart &p = key_[k];
        int c = CompareValues(row[size_t(p.slot)], key[k], partial || p.caseInsensitive, partial && k + 1 == key.size());
        if (c)
            return descending_ ? -c : c;
    }
    return 0;
}

void TClientDataSet::MoveTo(int pos)
{
    if (BeforeScroll)
        BeforeScroll(this);
    cursor_ = pos;
    bof_ = eof_ = false;
    AfterCursorMoved();
}

bool TClientDataSet::FindKey(const std::vector<TFieldValue> &key)
{
    CheckBrowseMode();
    if (key_.empty())
        throw EDatabaseError("No index currently active");
    if (key.empty() || key.size() > key_.size())
        throw EDatabaseError("Key has more values than the index has fields");
    for (size_t i = 0; i < view_.size(); ++i)
        if (CompareKey(*view_[i], key, false) == 0) {
            MoveTo(int(i));
            return true;
        }
    return false;
}

void TClientDataSet::FindNearest(const std::vector<TFieldValue> &key)
{
    CheckBrowseMode();
    if (key_.empty())
        throw EDatabaseError("No index currently active");
    if (key.empty() || key.size() > key_.size())
        throw EDatabaseError("Key has more values than the index has fields");
    if (view_.empty())
        return;
    for (size_t i = 0; i < view_.size(); ++i)
        if (CompareKey(*view_[i], key, true) >= 0) {
            MoveTo(int(i));
            return;
        }
    MoveTo(int(view_.size()) - 1);
}

void TClientDataSet::ReplaceData(TFieldDefs defs, TIndexDefs indexes, TNestedTable data)
{
    Close();
    fieldDefs_ = std::move(defs);
    indexDefs_ = std::move(indexes);
    table_ = data ? std::move(data) : std::make_shared<TTableData>();
    original_.reset();
    changeCount_ = 0;
    if (!indexName_.empty() && indexDefs_.IndexOf(indexName_) < 0)
        indexName_.clear();
    Open();
}

void TClientDataSet::LoadFromFile(const std::string &fileName)
{
    if (Master())
        throw EDatabaseError("A nested table is loaded with its master");
    const std::string &name = fileName.empty() ? FileName : fileName;
    DBStorage::TStoredTable stored = DBStorage::ReadFile(name);
    // A table whose fields are already laid out takes only a file that holds them: another
    // database of the program loaded in its place would fail later, field by field.
    if (fieldDefs_.Count() > 0) {
        std::string missing = MissingField(fieldDefs_, stored.FieldDefs);
        if (!missing.empty())
            throw DBStorage::EDataFileCorrupted("File \"" + FileBaseName(name)
                                                + "\" is corrupted (it holds no field " + missing + ")");
    }
    ReplaceData(std::move(stored.FieldDefs), std::move(stored.IndexDefs), std::move(stored.Data));
}

void TClientDataSet::SaveToFile(const std::string &fileName) const
{
    if (Master())
        throw EDatabaseError("A nested table is saved with its master");
    DBStorage::WriteFile(fileName.empty() ? FileName : fileName, fieldDefs_, indexDefs_,
                         table_ ? *table_ : TTableData{});
}

} // namespace DB
