/*
 * Keeps a table's rows in memory and shows them through a view, a list of raw row pointers in
 * physical order or sorted by the active index. A post or delete changes the shared table, the
 * view and the cached lookups together. The cache remembers which table and version it was built
 * from, so a change made by another dataset over the same table leads to a rebuild before
 * positions are used again. A detail dataset has no table of its own: it binds to the nested table
 * in its master's current row, and the change log is kept by the topmost master. Row pointers are
 * valid only while the table owns the rows, so replacing or clearing the table has to be followed
 * by BuildView.
 */
#include "platform/db/DBClient.h"

#include "platform/db/DBStorage.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <unordered_map>

namespace DB {

namespace {

// Byte order of the (lower-cased) texts, as std::string compares them; a prefix search
// compares only as much of the first text as the second has.
int CompareText(const std::string &a, const std::string &b, bool caseInsensitive, bool prefix)
{
    // With prefix set, "Smithson" against "Smith" is cut to five bytes and compares equal, while
    // "Smi" against "Smith" is not cut and still sorts before it.
    size_t la = a.size();
    const size_t lb = b.size();
    if (prefix && la > lb)
        la = lb;
    const size_t n = std::min(la, lb);
    for (size_t i = 0; i < n; ++i) {
        // The bytes go through unsigned char because tolower is undefined for negative values, and
        // because bytes above 127 then sort after ASCII on every platform.
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (caseInsensitive) {
            x = static_cast<unsigned char>(std::tolower(x));
            y = static_cast<unsigned char>(std::tolower(y));
        }
        if (x != y)
            return x < y ? -1 : 1;
    }
    return la < lb ? -1 : (la > lb ? 1 : 0);
}

// Booleans count as 0 and 1. For null, text and nested tables the answer is false and out stays
// unset, so callers must test the result before reading it.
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
    // Two nulls compare equal, so in a unique index two rows whose keys are both null collide.
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    long double x, y;
    if (AsNumber(a, x) && AsNumber(b, y))
        return x < y ? -1 : (x > y ? 1 : 0);
    auto *sa = std::get_if<std::string>(&a);
    auto *sb = std::get_if<std::string>(&b);
    if (sa && sb)
        return CompareText(*sa, *sb, caseInsensitive, prefix);
    // Values of unlike kinds are ordered by their place in the variant, so any number comes before
    // any text. Two nested tables have the same place and compare equal whatever they hold.
    int ia = int(a.index()), ib = int(b.index());
    return ia < ib ? -1 : (ia > ib ? 1 : 0);
}

// A NaN compares equal to every number, so rows holding one in a key have no place in an
// ordered structure: where one shows up, the lookups fall back to a pass over the rows.
bool IsNaNValue(const TFieldValue &v)
{
    const double *d = std::get_if<double>(&v);
    return d && std::isnan(*d);
}

bool HasNaNAt(const TRecordData &row, const std::vector<int> &keySlots)
{
    for (int s : keySlots)
        if (IsNaNValue(row[size_t(s)]))
            return true;
    return false;
}

// Orders row pointers by the contents of their key slots, not by address. A row's key must
// therefore not change while its pointer is in a set that uses this order.
struct UniqueKeyLess {
    std::vector<int> keySlots;
    bool caseInsensitive = false;
    bool operator()(const TRecordData *a, const TRecordData *b) const
    {
        for (int s : keySlots)
            if (int c = CompareValues((*a)[size_t(s)], (*b)[size_t(s)], caseInsensitive))
                return c < 0;
        return false;
    }
};

// Lookup for one unique index definition. The set allows duplicates because rows already in the
// table are entered without a check; only new posts are tested against it.
struct UniqueIndex {
    std::string fields; // the definition it was built from
    unsigned options = 0;
    std::vector<int> keySlots;
    bool caseInsensitive = false;
    bool linear = false; // a key with a NaN is stored: rows are searched one by one
    std::multiset<const TRecordData *, UniqueKeyLess> rows;
};

// Spacing of the order labels given to rows appended at the end; inserts between two rows
// take the middle of the gap until none is left.
constexpr std::uint64_t kLabelGap = std::uint64_t(1) << 20;

// Only the forward slash separates: "data/main.tbl" gives "main.tbl", and a path without a slash
// comes back whole.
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

// Calculated values are never stored, so a file written by another tool may lack a calculated
// field the table defines: such a field is added to the stored layout (and a null slot to each
// row, in nested tables as well), so that the table keeps computing it.
void AddMissingCalculated(const TFieldDefs &expected, TFieldDefs &found, const std::vector<TTableData *> &tables)
{
    for (int i = 0; i < expected.Count(); ++i) {
        const TFieldDef &e = expected[i];
        // Looked up afresh in each round, since adding a field can move the stored definitions and
        // leave an earlier pointer dangling.
        TFieldDef *f = found.Find(e.Name);
        if (!f && e.Kind == TFieldKind::fkCalculated && e.DataType != TFieldType::ftDataSet) {
            found.Add(e.Name, e.DataType, e.Size, e.Required) = e;
            // The definition went to the end of the layout, so the null goes to the end of each
            // row as well. Slot numbers and values stay in step only if both happen for every
            // table of this level.
            for (TTableData *t : tables)
                for (TRecordPtr &row : t->rows)
                    row->emplace_back();
            continue;
        }
        if (f && e.DataType == TFieldType::ftDataSet && f->DataType == TFieldType::ftDataSet
            && f->Kind == TFieldKind::fkData) {
            const int slot = found.IndexOf(e.Name);
            std::vector<TTableData *> nested;
            // One nested definition describes the tables in all the rows, so they are collected
            // first and extended together. Null slots and empty pointers have nothing to extend.
            for (TTableData *t : tables)
                for (const TRecordPtr &row : t->rows)
                    if (const auto *n = std::get_if<TNestedTable>(&(*row)[size_t(slot)]); n && *n)
                        nested.push_back(n->get());
            AddMissingCalculated(e.ChildDefs(), f->ChildDefs(), nested);
        }
    }
}

} // namespace

// What the view and the lookups were built from, and the lookups themselves.
struct TClientDataSet::TKeyCache {
    // Compared by address and version only, never used to reach the rows.
    const TTableData *table = nullptr;
    std::uint64_t version = 0;
    bool viewHasNaN = false; // a row with a NaN in the active key: the view is re-sorted whole
    // Labels rising along the physical order: (key, label) orders the rows exactly as a stable
    // sort of the physical order by key does.
    bool labelsValid = false;
    // Highest label given so far. It is not lowered when the last row is deleted, so appended rows
    // still get rising labels.
    std::uint64_t lastLabel = 0;
    std::unordered_map<const TRecordData *, std::uint64_t> labels;
    bool uniquesValid = false;
    std::vector<UniqueIndex> uniques;

    // Takes over the table's present version, which makes the view count as current; the caller
    // has to fill the view from that same table right away. Labels and unique lookups are built
    // later, when first needed.
    void Reset(const TTableData *t)
    {
        table = t;
        version = t ? t->version : 0;
        viewHasNaN = false;
        labelsValid = false;
        lastLabel = 0;
        labels.clear();
        uniquesValid = false;
        uniques.clear();
    }
};

TClientDataSet::TClientDataSet(TComponent *AOwner) : TDataSet(AOwner), cache_(std::make_unique<TKeyCache>())
{
    RecordDefaults();
}

// The closing has to be done here and not in the base destructor, where virtual calls such as
// RowAt no longer reach this class.
TClientDataSet::~TClientDataSet()
{
    // Details read their rows through this dataset: they close while it can still answer.
    CloseDetails();
}

// The static local runs the registration once, however often this is called.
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
// Runs the registration during static initialization, so the class names are known before a form
// is loaded.
const bool registered = (RegisterDBClasses(), true);
}

// Null for a dataset that is no detail, and also when the master is of another dataset class.
// Callers that must tell the two apart look at dataSetField_ as well.
TClientDataSet *TClientDataSet::Master() const
{
    return dataSetField_ ? dynamic_cast<TClientDataSet *>(dataSetField_->DataSet()) : nullptr;
}

// Climbs from detail to master until there is none above; a master returns itself. The change
// log's snapshot, counter and switch are used on this dataset only.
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
    // A detail's rows belong to its master's row, so there is no table to create and it is merely
    // opened.
    if (Master()) {
        Open();
        return;
    }
    // Closing comes before the table is replaced because the view still points into the old rows.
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
        // The detail shares the table object in the master's row instead of copying it, so what it
        // posts is in the master's data at once. A null slot first gets an empty table, so both
        // sides hold the same object. Without a current master row table_ stays null and the
        // detail shows no rows.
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
    // Cleared until the index is resolved. A name without a definition is dropped silently, and
    // the rows then appear in physical order.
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

// A master keeps its table, so closing and reopening it brings back the same rows. A detail lets
// go of its table, which is fetched from the master's row again on opening.
void TClientDataSet::InternalClose()
{
    view_.clear();
    cache_->Reset(nullptr);
    if (Master())
        table_.reset();
}

int TClientDataSet::RecordCount() const { return Active() ? int(view_.size()) : 0; }

// Without an active index every pair of rows is equal. Descending turns the whole result round, so
// nulls then come last; rows with equal keys are left to their physical order in both directions.
int TClientDataSet::CompareRows(const TRecordData &a, const TRecordData &b) const
{
    for (const KeyPart &k : key_) {
        int c = CompareValues(a[size_t(k.slot)], b[size_t(k.slot)], k.caseInsensitive);
        if (c)
            return descending_ ? -c : c;
    }
    return 0;
}

// Rebuilds the view from the table's rows and resets the cache. Needed whenever the table is
// replaced or was changed elsewhere; positions taken before the call may no longer be right, but
// pointers to rows still in the table are.
void TClientDataSet::BuildView()
{
    view_.clear();
    cache_->Reset(table_.get());
    if (!table_)
        return;
    view_.reserve(table_->rows.size());
    for (const TRecordPtr &r : table_->rows)
        view_.push_back(r.get());
    if (!key_.empty()) {
        for (const TRecordData *r : view_)
            if (KeyHasNaN(*r)) {
                cache_->viewHasNaN = true;
                break;
            }
        const auto less = [this](const TRecordData *a, const TRecordData *b) { return CompareRows(*a, *b) < 0; };
        // Tables are mostly stored in their index order already; a check is one
        // comparison a row where sorting them is many.
        if (cache_->viewHasNaN || !std::is_sorted(view_.begin(), view_.end(), less))
            std::stable_sort(view_.begin(), view_.end(), less);
    }
}

bool TClientDataSet::Synced() const
{
    return table_ && cache_->table == table_.get() && cache_->version == table_->version
           && view_.size() == table_->rows.size();
}

// Raises the table's version and takes it over in the cache, so this dataset stays in step while
// others over the table see a difference. To be called only when the view was current before the
// change and the caller brings it up to date itself, otherwise a stale view would pass as synced.
void TClientDataSet::NoteOwnChange()
{
    ++table_->version;
    cache_->version = table_->version;
}

bool TClientDataSet::KeyHasNaN(const TRecordData &row) const
{
    for (const KeyPart &k : key_)
        if (IsNaNValue(row[size_t(k.slot)]))
            return true;
    return false;
}

// Numbers the rows 1048576, 2097152, 3145728 and so on along the physical order. The first label
// is not zero, which leaves a gap for rows inserted before the first one.
void TClientDataSet::EnsureLabels()
{
    TKeyCache &c = *cache_;
    if (c.labelsValid)
        return;
    c.labels.clear();
    c.labels.reserve(table_->rows.size());
    std::uint64_t label = 0;
    for (const TRecordPtr &r : table_->rows)
        c.labels[r.get()] = label += kLabelGap;
    c.lastLabel = label;
    c.labelsValid = true;
}

// Finds a row's physical position by a binary search over the labels, which rise along the table's
// rows. If the labels do not lead to the row it is searched by address; the result is the number
// of rows when it is not in the table.
size_t TClientDataSet::PhysicalIndex(const TRecordData *row)
{
    EnsureLabels();
    const auto &rows = table_->rows;
    const auto &labels = cache_->labels;
    auto found = labels.find(row);
    if (found != labels.end()) {
        const std::uint64_t label = found->second;
        auto at = std::lower_bound(rows.begin(), rows.end(), label, [&labels](const TRecordPtr &r, std::uint64_t l) {
            auto it = labels.find(r.get());
            return it != labels.end() && it->second < l;
        });
        if (at != rows.end() && at->get() == row)
            return size_t(at - rows.begin());
    }
    return size_t(std::find_if(rows.begin(), rows.end(), [row](const TRecordPtr &p) { return p.get() == row; })
                  - rows.begin());
}

// Searches by address in a single pass and gives the view's size, not -1, for a row that is not in
// it.
int TClientDataSet::ViewIndexOf(const TRecordData *row) const
{
    return int(std::find(view_.begin(), view_.end(), row) - view_.begin());
}

// Builds a lookup for each unique index definition, or keeps the present ones while their
// definitions still match. It does not look at the table's version, so a stale view must have been
// rebuilt first, which also discards the lookups.
void TClientDataSet::EnsureUniques()
{
    TKeyCache &c = *cache_;
    if (c.uniquesValid) {
        // Index definitions can change while the table is open: rebuild when they did.
        size_t j = 0;
        bool same = true;
        for (int i = 0; i < indexDefs_.Count() && same; ++i) {
            const TIndexDef &d = indexDefs_[i];
            if (!(d.Options & ixUnique))
                continue;
            same = j < c.uniques.size() && c.uniques[j].fields == d.Fields && c.uniques[j].options == d.Options;
            ++j;
        }
        // The count is compared too, because a unique index removed from the end of the list would
        // otherwise go unnoticed.
        if (same && j == c.uniques.size())
            return;
    }
    // Marked invalid before the rebuild, so that an exception over an unknown field name does not
    // leave a half-built list that passes as complete.
    c.uniquesValid = false;
    c.uniques.clear();
    for (int i = 0; i < indexDefs_.Count(); ++i) {
        const TIndexDef &d = indexDefs_[i];
        if (!(d.Options & ixUnique))
            continue;
        UniqueIndex u;
        u.fields = d.Fields;
        u.options = d.Options;
        for (const std::string &f : SplitFieldNames(d.Fields))
            u.keySlots.push_back(FieldByName(f)->Index());
        u.caseInsensitive = (d.Options & ixCaseInsensitive) != 0;
        u.rows = std::multiset<const TRecordData *, UniqueKeyLess>(UniqueKeyLess{u.keySlots, u.caseInsensitive});
        for (const TRecordPtr &r : table_->rows)
            if (HasNaNAt(*r, u.keySlots)) {
                u.linear = true;
                break;
            }
        if (!u.linear)
            for (const TRecordPtr &r : table_->rows)
                u.rows.insert(u.rows.end(), r.get());
        c.uniques.push_back(std::move(u));
    }
    c.uniquesValid = true;
}

// Must run while the row still has its old values, since the set finds it by its key. Several rows
// may share that key, so the address picks the right one.
void TClientDataSet::UniqueErase(const TRecordData *row)
{
    for (UniqueIndex &u : cache_->uniques) {
        if (u.linear)
            continue;
        auto [lo, hi] = u.rows.equal_range(row);
        for (auto it = lo; it != hi; ++it)
            if (*it == row) {
                u.rows.erase(it);
                break;
            }
    }
}

void TClientDataSet::UniqueInsert(const TRecordData *row)
{
    for (UniqueIndex &u : cache_->uniques) {
        if (u.linear)
            continue;
        // One NaN in a key turns the whole index to searching row by row, and it stays so until
        // the lookups are rebuilt, even if that row is deleted.
        if (HasNaNAt(*row, u.keySlots)) {
            u.linear = true;
            u.rows.clear();
        } else
            u.rows.insert(row);
    }
}

// All slots start as null except nested tables, which each get an empty table of their own for the
// details of the new row to bind to.
TRecordData TClientDataSet::NewRecordBuffer()
{
    TRecordData r(fields_.size());
    for (const auto &f : fields_)
        if (f->DataType() == TFieldType::ftDataSet)
            r[size_t(f->Index())] = std::make_shared<TTableData>();
    return r;
}

// Throws if a row other than self has the same key in any unique index. Self is the row being
// edited, which may keep its own key; it is null for an insert.
void TClientDataSet::CheckUnique(const TRecordData &buffer, const TRecordData *self)
{
    EnsureUniques();
    for (const UniqueIndex &u : cache_->uniques) {
        if (!u.linear && !HasNaNAt(buffer, u.keySlots)) {
            auto [lo, hi] = u.rows.equal_range(&buffer);
            for (auto it = lo; it != hi; ++it)
                if (*it != self)
                    throw EDatabaseError("Key violation");
            continue;
        }
        for (const TRecordPtr &r : table_->rows) {
            if (r.get() == self)
                continue;
            bool same = true;
            for (int s : u.keySlots)
                if (CompareValues((*r)[size_t(s)], buffer[size_t(s)], u.caseInsensitive) != 0) {
                    same = false;
                    break;
                }
            if (same)
                throw EDatabaseError("Key violation");
        }
    }
}

// Has to be called before the data changes: the first logged change copies the root's whole table
// with its nested tables, and that copy is what CancelUpdates returns to. Later changes only raise
// the counter.
void TClientDataSet::NoteChange()
{
    TClientDataSet *root = Root();
    if (!root->logChanges_)
        return;
    if (!root->original_ && root->table_)
        root->original_ = CloneTable(*root->table_);
    ++root->changeCount_;
}

// Works in a fixed order: find the rows concerned, refresh a stale view, check the keys, note the
// change, store the row, then mend the view. Where possible only the one row is placed, and the
// view is sorted whole just when a NaN is in the active key.
int TClientDataSet::InternalPost(const TRecordData &buffer, bool inserting, int insertBefore)
{
    if (!table_)
        throw EDatabaseError("Cannot modify a nested table without a master record");
    // Both rows are held by address, taken from the view as it was when the positions were given;
    // the rebuild below may shift the positions.
    TRecordData *self = inserting ? nullptr : view_[size_t(Cursor())];
    const bool atEnd = !inserting || insertBefore < 0 || insertBefore >= int(view_.size());
    TRecordData *before = atEnd ? nullptr : view_[size_t(insertBefore)];
    // Rows changed under this dataset by another one over the same table: look at them afresh.
    const bool synced = Synced();
    if (!synced)
        BuildView();
    // Comes before anything is altered, so a refused row leaves the table, the change log and the
    // auto-increment counter as they were.
    CheckUnique(buffer, self);
    NoteChange();
    const bool ordered = !key_.empty();
    const bool resort = ordered && (cache_->viewHasNaN || KeyHasNaN(buffer));
    TRecordData *row = self;
    bool moves = false;
    size_t phys = 0;
    if (inserting) {
        // An auto-increment field is numbered only when it is null; a value given by the caller is
        // kept and does not move the counter.
        auto fresh = std::make_shared<TRecordData>(buffer);
        for (const auto &f : fields_)
            if (f->DataType() == TFieldType::ftAutoInc && IsNullValue((*fresh)[size_t(f->Index())]))
                (*fresh)[size_t(f->Index())] = table_->nextAutoInc++;
        auto &rows = table_->rows;
        // Without an index the view is the physical order, so the position serves directly, but
        // only if the view was not stale when it was given. Otherwise the row to insert before is
        // looked up.
        phys = !before ? rows.size() : (!ordered && synced ? size_t(insertBefore) : PhysicalIndex(before));
        row = fresh.get();
        TKeyCache &c = *cache_;
        if (c.labelsValid) {
            if (phys == rows.size())
                c.labels[row] = c.lastLabel += kLabelGap;
            else {
                // Between labels 1048576 and 2097152 the new row gets 1572864. Inserting again and
                // again before the same row halves the gap each time, so 20 rows fit before it is
                // used up.
                const std::uint64_t lo = phys == 0 ? 0 : c.labels[rows[phys - 1].get()];
                const std::uint64_t hi = c.labels[rows[phys].get()];
                if (hi - lo > 1)
                    c.labels[row] = lo + (hi - lo) / 2;
                else
                    c.labelsValid = false; // no gap left: numbered afresh when next needed
            }
        }
        // Growing the list moves the shared pointers but not the rows, so row and the addresses in
        // the view and the lookups stay valid.
        rows.insert(rows.begin() + std::ptrdiff_t(phys), std::move(fresh));
        UniqueInsert(row);
    } else {
        // Must be decided before the old values are overwritten, as it compares the old key with
        // the new one.
        moves = ordered && CompareRows(*row, buffer) != 0;
        // The row leaves the unique lookups under its old key and enters them under its new one.
        // It is overwritten in place, so its address, its label and its entry in the view remain
        // good.
        UniqueErase(row);
        *row = buffer;
        UniqueInsert(row);
    }
    NoteOwnChange();
    if (resort) {
        BuildView();
        return ViewIndexOf(row);
    }
    auto keyLess = [this](const TRecordData *a, const TRecordData *b) { return CompareRows(*a, *b) < 0; };
    auto keyLabelLess = [this](const TRecordData *a, const TRecordData *b) {
        if (int c = CompareRows(*a, *b))
            return c < 0;
        return cache_->labels.at(a) < cache_->labels.at(b);
    };
    // With keys 10, 20, 20, 30 an appended 20 lands at position 3, after its equals. A row
    // inserted before another one is placed by its key first, and the label only settles its place
    // among equal keys.
    size_t at;
    if (inserting) {
        if (!ordered)
            at = phys;
        else if (!before) // last in the physical order: after every row of an equal key
            at = size_t(std::upper_bound(view_.begin(), view_.end(), row, keyLess) - view_.begin());
        else {
            // The insert may have used up the last gap and left the new row without a label;
            // numbering afresh covers it, as it is already in the table.
            EnsureLabels();
            at = size_t(std::lower_bound(view_.begin(), view_.end(), row, keyLabelLess) - view_.begin());
        }
        view_.insert(view_.begin() + std::ptrdiff_t(at), row);
        return int(at);
    }
    const int current = synced ? Cursor() : ViewIndexOf(row);
    if (!moves)
        return current;
    // The row is taken out before the search because its key has changed, and with it in its old
    // place the view would not be sorted.
    view_.erase(view_.begin() + current);
    EnsureLabels();
    at = size_t(std::lower_bound(view_.begin(), view_.end(), row, keyLabelLess) - view_.begin());
    view_.insert(view_.begin() + std::ptrdiff_t(at), row);
    return int(at);
}

// The row is found by address if the view was stale, and it leaves the unique lookups and the
// labels while it still exists, since the unique lookups read its key.
void TClientDataSet::InternalDelete(int viewIndex)
{
    NoteChange();
    TRecordData *row = view_[size_t(viewIndex)];
    if (!Synced()) {
        BuildView();
        viewIndex = ViewIndexOf(row);
    }
    auto &rows = table_->rows;
    const size_t phys = key_.empty() ? size_t(viewIndex) : PhysicalIndex(row);
    UniqueErase(row);
    if (cache_->labelsValid)
        cache_->labels.erase(row);
    view_.erase(view_.begin() + viewIndex);
    rows.erase(rows.begin() + std::ptrdiff_t(phys)); // the row itself goes here
    NoteOwnChange();
    // With a NaN in the active key a sort is not defined by the rows alone: sort afresh, as
    // every change does there.
    if (cache_->viewHasNaN)
        BuildView();
}

// Prepares a detail for a change and throws if there is no open master with a row to hold it. If
// posting a new master row fails, that exception also stops the detail's change. A dataset that is
// no detail returns at once.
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

// Copies the definitions into the master's nested field and goes on up to the root, because each
// level holds its own copy and SaveToFile writes the root's.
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
    // A master without definitions for the nested table leaves the detail's own in place.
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
    // Definitions flow up only when the master has none for this field; otherwise the detail takes
    // the master's when NestedChanged opens it.
    if (d && d->ChildDefs().Count() == 0 && fieldDefs_.Count() > 0)
        SyncDefsUp();
    if (m->Active())
        NestedChanged();
}

// Follows the master: closes with it, opens with it, and otherwise binds to the nested table of
// the master's present row. A different table starts at its first row and is passed on to this
// dataset's own details.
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
    // Same table as before: only a change made elsewhere calls for a refresh, and the position is
    // kept as far as possible. With the cursor at 4 and three rows left it goes to 2, and with no
    // rows to -1.
    if (t == table_) {
        if (t && !Synced()) {
            BuildView();
            int n = RecordCount();
            cursor_ = std::min(cursor_, n - 1);
            if (cursor_ < 0 && n > 0)
                cursor_ = 0;
            DataEvent(TDataEvent::deDataSetChange);
        }
        return;
    }
    // The pending row belonged to the previous master row, so it is dropped without being posted;
    // storing it now would put it into the wrong table.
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
        // The log's copy must be taken while the rows are still there. Emptying counts as one
        // change however many rows go, and the auto-increment counter is not reset.
        NoteChange();
        table_->rows.clear();
        ++table_->version;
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

// The log is shared by a master and all its details, so these give the same answer, and have the
// same effect, at any level.
bool TClientDataSet::LogChanges() const { return Root()->logChanges_; }
void TClientDataSet::SetLogChanges(bool v) { Root()->logChanges_ = v; }
int TClientDataSet::ChangeCount() const { return Root()->changeCount_; }

// Makes the present data the new starting point: the next logged change takes a fresh copy, and
// CancelUpdates can no longer go back beyond this call.
void TClientDataSet::MergeChangeLog()
{
    TClientDataSet *root = Root();
    root->original_.reset();
    root->changeCount_ = 0;
}

// Goes back to the copy taken before the first logged change, for the root and all its details,
// even when called on a detail. Without such a copy it does nothing.
void TClientDataSet::CancelUpdates()
{
    TClientDataSet *root = Root();
    if (!root->original_)
        return;
    root->Cancel();
    // The copy itself becomes the table, without being copied again, so the log must let go of it
    // or later edits would alter the snapshot as well.
    root->table_ = root->original_;
    root->original_.reset();
    root->changeCount_ = 0;
    if (!root->Active())
        return;
    root->BuildView();
    int n = root->RecordCount();
    // A cursor at 7 with five rows goes to 4. The empty case is kept apart because clamp needs an
    // upper bound not below the lower one.
    root->cursor_ = n == 0 ? -1 : std::clamp(root->cursor_, 0, n - 1);
    root->bof_ = root->eof_ = n == 0;
    root->DataEvent(TDataEvent::deDataSetChange);
    // The snapshot has nested tables of its own, so open details still point to the discarded ones
    // and have to bind anew.
    root->NotifyNested();
}

void TClientDataSet::SetIndexName(const std::string &name)
{
    // While the form loads, the index definitions may not be there yet, so the name is taken
    // unchecked and InternalOpen resolves it.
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
    // The current row is remembered by address, since the new order gives it another position. An
    // empty name goes back to the physical order.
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

// Only as many index fields as there are values take part. In a partial search all parts ignore
// case and only the last one matches as a prefix, so "smith" and "J" find a row with "Smith" and
// "John".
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

// The position must be a valid row. A BeforeScroll handler that throws leaves the cursor where it
// was.
void TClientDataSet::MoveTo(int pos)
{
    if (BeforeScroll)
        BeforeScroll(this);
    cursor_ = pos;
    bof_ = eof_ = false;
    AfterCursorMoved();
}

// First position in the active order whose key is at or after `key`, or -1 when the rows can
// only be searched one by one. Valid while the view is sorted by a total order that agrees with
// the comparison of the search: no NaN on either side and, for a partial key (compared without
// case), no text in a part that the index itself orders by case.
int TClientDataSet::SearchKey(const std::vector<TFieldValue> &key, bool partial) const
{
    if (!Synced() || cache_->viewHasNaN)
        return -1;
    for (size_t k = 0; k < key.size(); ++k) {
        if (IsNaNValue(key[k]))
            return -1;
        // An index that respects case puts "B" before "a", while a search that ignores case
        // expects the opposite, so halving the view could miss the row.
        if (partial && !key_[k].caseInsensitive && std::holds_alternative<std::string>(key[k]))
            return -1;
    }
    auto at = std::lower_bound(view_.begin(), view_.end(), &key,
                               [this, partial](const TRecordData *row, const std::vector<TFieldValue> *k) {
                                   return CompareKey(*row, *k, partial) < 0;
                               });
    // When every row lies before the key this is the size of the view, which is no valid row;
    // callers check for it.
    return int(at - view_.begin());
}

// Moves to the first row whose leading index fields equal the given values; with no match the
// cursor stays and no scroll event is raised.
bool TClientDataSet::FindKey(const std::vector<TFieldValue> &key)
{
    CheckBrowseMode();
    if (key_.empty())
        throw EDatabaseError("No index currently active");
    if (key.empty() || key.size() > key_.size())
        throw EDatabaseError("Key has more values than the index has fields");
    const int at = SearchKey(key, false);
    if (at >= 0) {
        // The search gives the first row at or after the key, which need not match. With keys 10,
        // 20, 20, 40 a search for 20 gives position 1, while 30 gives position 3, where 40 differs
        // and the answer is false.
        if (at < int(view_.size()) && CompareKey(*view_[size_t(at)], key, false) == 0) {
            MoveTo(at);
            return true;
        }
        return false;
    }
    for (size_t i = 0; i < view_.size(); ++i)
        if (CompareKey(*view_[i], key, false) == 0) {
            MoveTo(int(i));
            return true;
        }
    return false;
}

// Moves to the first row at or after the key, or to the last row when all lie before it. Among
// "Adams", "Smith" and "Young", "sm" leads to "Smith" and "z" to "Young". An empty view is left
// alone.
void TClientDataSet::FindNearest(const std::vector<TFieldValue> &key)
{
    CheckBrowseMode();
    if (key_.empty())
        throw EDatabaseError("No index currently active");
    if (key.empty() || key.size() > key_.size())
        throw EDatabaseError("Key has more values than the index has fields");
    if (view_.empty())
        return;
    const int at = SearchKey(key, true);
    if (at >= 0) {
        MoveTo(std::min(at, int(view_.size()) - 1));
        return;
    }
    for (size_t i = 0; i < view_.size(); ++i)
        if (CompareKey(*view_[i], key, true) >= 0) {
            MoveTo(int(i));
            return;
        }
    MoveTo(int(view_.size()) - 1);
}

namespace {

// The labels are the window's words, not the file's: a table read from a file keeps
// those of the fields it had, nested tables' fields included.
void KeepDisplayLabels(const TFieldDefs &from, TFieldDefs &to)
{
    for (int i = 0; i < to.Count(); ++i) {
        const TFieldDef *old = from.Find(to[i].Name);
        if (!old)
            continue;
        // Only gaps are filled, so a label or check that the new definitions already carry wins
        // over the old one.
        if (to[i].DisplayLabel.empty())
            to[i].DisplayLabel = old->DisplayLabel;
        if (!to[i].ValueCheck)
            to[i].ValueCheck = old->ValueCheck;
        if (old->DataType == TFieldType::ftDataSet && to[i].DataType == TFieldType::ftDataSet)
            KeepDisplayLabels(old->ChildDefs(), to[i].ChildDefs());
    }
}

} // namespace

// Puts new definitions and rows in place of the old ones and opens the dataset. The labels are
// carried over first, while the old definitions still exist. An active index that the new
// definitions lack is given up, and the change log starts empty.
void TClientDataSet::ReplaceData(TFieldDefs defs, TIndexDefs indexes, TNestedTable data)
{
    KeepDisplayLabels(fieldDefs_, defs);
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
    // The file is read and checked before ReplaceData touches anything, so a file that cannot be
    // read or does not fit leaves the present data as it is.
    DBStorage::TStoredTable stored = DBStorage::ReadFile(name);
    // A table whose fields are already laid out takes only a file that holds them: another
    // database of the program loaded in its place would fail later, field by field.
    if (fieldDefs_.Count() > 0) {
        // Must come before the check for missing fields, which would otherwise refuse a file just
        // because it lacks a calculated field.
        if (stored.Data)
            AddMissingCalculated(fieldDefs_, stored.FieldDefs, {stored.Data.get()});
        std::string missing = MissingField(fieldDefs_, stored.FieldDefs);
        if (!missing.empty())
            throw DBStorage::EDataFileCorrupted(FileBaseName(name), "it holds no field " + missing);
    }
    ReplaceData(std::move(stored.FieldDefs), std::move(stored.IndexDefs), std::move(stored.Data));
}

void TClientDataSet::SaveToFile(const std::string &fileName) const
{
    if (Master())
        throw EDatabaseError("A nested table is saved with its master");
    // Writes the stored rows only, so an edit that has not been posted is not in the file. A
    // dataset that never had a table is saved as an empty one.
    DBStorage::WriteFile(fileName.empty() ? FileName : fileName, DBStorage::TableNameOf(Name()), fieldDefs_, indexDefs_,
                         table_ ? *table_ : TTableData{});
}

} // namespace DB
