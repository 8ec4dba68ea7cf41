#include "platform/db/DBStorage.h"

#include "platform/rtl/SysUtils.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <functional>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace DBStorage {

using namespace DB;

namespace {

const char *kFormatName = "VELMORA client dataset";

struct TypeName {
    TFieldType type;
    const char *name;
};
const TypeName kTypeNames[] = {
    {TFieldType::ftString, "string"},   {TFieldType::ftSmallint, "smallint"}, {TFieldType::ftInteger, "integer"},
    {TFieldType::ftLargeint, "largeint"}, {TFieldType::ftBoolean, "boolean"}, {TFieldType::ftFloat, "float"},
    {TFieldType::ftDateTime, "datetime"}, {TFieldType::ftMemo, "memo"},       {TFieldType::ftAutoInc, "autoinc"},
    {TFieldType::ftDataSet, "dataset"},
};

const char *TypeToName(TFieldType t)
{
    for (const TypeName &n : kTypeNames)
        if (n.type == t)
            return n.name;
    throw EDatabaseError("Field of an unknown type cannot be stored");
}

bool NameToType(const std::string &s, TFieldType &t)
{
    for (const TypeName &n : kTypeNames)
        if (s == n.name) {
            t = n.type;
            return true;
        }
    return false;
}

bool Stored(const TFieldDef &d) { return d.Kind == TFieldKind::fkData && d.DataType != TFieldType::ftDataSet; }

std::string BaseName(const std::string &path)
{
    size_t p = path.find_last_of('/');
    return p == std::string::npos ? path : path.substr(p + 1);
}

std::string DirName(const std::string &path)
{
    size_t p = path.find_last_of('/');
    if (p == std::string::npos)
        return ".";
    return p == 0 ? "/" : path.substr(0, p);
}

// One table of the file: the master is 0, nested tables follow depth first.
struct TableInfo {
    int id = 0;
    int parent = -1;
    std::string parentField;
    const TFieldDefs *defs = nullptr;
    const TIndexDefs *indexes = nullptr;
    std::vector<std::pair<int, int>> nested; // field slot, child table id
};

void CollectTables(std::vector<TableInfo> &out, const TFieldDefs &defs, const TIndexDefs &indexes, int parent,
                   const std::string &parentField)
{
    int id = int(out.size());
    out.push_back(TableInfo{id, parent, parentField, &defs, &indexes, {}});
    for (int i = 0; i < defs.Count(); ++i)
        if (defs[i].DataType == TFieldType::ftDataSet && defs[i].Kind == TFieldKind::fkData) {
            int child = int(out.size());
            out[size_t(id)].nested.emplace_back(i, child);
            CollectTables(out, defs[i].ChildDefs(), defs[i].ChildIndexDefs(), id, defs[i].Name);
        }
}

class Db {
public:
    ~Db() { Close(); }
    void Close()
    {
        for (auto &[sql, st] : stmts_)
            sqlite3_finalize(st);
        stmts_.clear();
        if (db_)
            sqlite3_close(db_);
        db_ = nullptr;
    }
    sqlite3 *db_ = nullptr;
    std::map<std::string, sqlite3_stmt *> stmts_;
};

// ---- reading -----------------------------------------------------------------------

[[noreturn]] void Corrupted(const std::string &file, const std::string &why)
{
    throw EDataFileCorrupted("File \"" + BaseName(file) + "\" is corrupted (" + why + ")");
}

struct Reader {
    std::string file;
    sqlite3 *db;

    sqlite3_stmt *Prepare(const std::string &sql)
    {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            Corrupted(file, sqlite3_errmsg(db));
        return st;
    }
    // Steps a statement; false at the end; a read error is corruption.
    bool Step(sqlite3_stmt *st)
    {
        int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        std::string msg = sqlite3_errmsg(db);
        sqlite3_finalize(st);
        Corrupted(file, msg);
    }
    std::string Text(sqlite3_stmt *st, int col)
    {
        if (sqlite3_column_type(st, col) != SQLITE_TEXT) {
            sqlite3_finalize(st);
            Corrupted(file, "a text column holds no text");
        }
        return reinterpret_cast<const char *>(sqlite3_column_text(st, col));
    }
    long long Int(sqlite3_stmt *st, int col)
    {
        if (sqlite3_column_type(st, col) != SQLITE_INTEGER) {
            sqlite3_finalize(st);
            Corrupted(file, "a number column holds no whole number");
        }
        return sqlite3_column_int64(st, col);
    }
    double Real(sqlite3_stmt *st, int col)
    {
        int t = sqlite3_column_type(st, col);
        if (t != SQLITE_FLOAT && t != SQLITE_INTEGER) {
            sqlite3_finalize(st);
            Corrupted(file, "a number column holds no number");
        }
        return sqlite3_column_double(st, col);
    }
};

TFieldValue ReadValue(Reader &r, sqlite3_stmt *st, int col, const TFieldDef &d)
{
    int t = sqlite3_column_type(st, col);
    if (t == SQLITE_NULL)
        return TFieldValue{};
    switch (d.DataType) {
    case TFieldType::ftString:
    case TFieldType::ftMemo:
        if (t == SQLITE_TEXT)
            return std::string(reinterpret_cast<const char *>(sqlite3_column_text(st, col)),
                               size_t(sqlite3_column_bytes(st, col)));
        break;
    case TFieldType::ftBoolean:
        if (t == SQLITE_INTEGER) {
            long long v = sqlite3_column_int64(st, col);
            if (v == 0 || v == 1)
                return v == 1;
        }
        break;
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftAutoInc:
        if (t == SQLITE_INTEGER) {
            long long v = sqlite3_column_int64(st, col);
            if (d.DataType == TFieldType::ftSmallint && (v < -32768 || v > 32767))
                break;
            if ((d.DataType == TFieldType::ftInteger || d.DataType == TFieldType::ftAutoInc)
                && (v < -2147483648LL || v > 2147483647LL))
                break;
            return v;
        }
        break;
    case TFieldType::ftFloat:
        if (t == SQLITE_FLOAT)
            return sqlite3_column_double(st, col);
        // Values SQLite cannot hold as REAL (NaN) are kept as their 8 bytes.
        if (t == SQLITE_BLOB && sqlite3_column_bytes(st, col) == 8) {
            double v;
            std::memcpy(&v, sqlite3_column_blob(st, col), 8);
            return v;
        }
        break;
    case TFieldType::ftDateTime:
        if (t == SQLITE_FLOAT) {
            const double v = sqlite3_column_double(st, col);
            if (SysUtils::IsValidDateTime(v))
                return v;
            sqlite3_finalize(st);
            Corrupted(r.file, "field " + d.Name + " holds a date-time outside the calendar");
        }
        break;
    default:
        break;
    }
    sqlite3_finalize(st);
    Corrupted(r.file, "field " + d.Name + " holds a value of the wrong kind");
}

void SetNextAutoInc(TTableData &t, const TFieldDefs &defs)
{
    long long maxv = 0;
    for (int i = 0; i < defs.Count(); ++i) {
        for (const TRecordPtr &row : t.rows) {
            const TFieldValue &v = (*row)[size_t(i)];
            if (defs[i].DataType == TFieldType::ftAutoInc)
                if (auto *n = std::get_if<long long>(&v))
                    maxv = std::max(maxv, *n);
            if (defs[i].DataType == TFieldType::ftDataSet)
                if (auto *n = std::get_if<TNestedTable>(&v); n && *n)
                    SetNextAutoInc(**n, defs[i].ChildDefs());
        }
    }
    t.nextAutoInc = maxv + 1;
}

} // namespace

TStoredTable ReadFile(const std::string &fileName)
{
    struct stat sb;
    if (::stat(fileName.c_str(), &sb) != 0)
        throw SysUtils::EInOutError("File \"" + BaseName(fileName) + "\" not found");
    if (!S_ISREG(sb.st_mode))
        Corrupted(fileName, "not a regular file");
    if (sb.st_size == 0)
        Corrupted(fileName, "empty file");
    {
        // Only a real SQLite file is handed to SQLite at all.
        char head[16] = {};
        std::ifstream in(fileName, std::ios::binary);
        if (!in.read(head, 16) || std::memcmp(head, "SQLite format 3\0", 16) != 0)
            Corrupted(fileName, "not a database file");
    }
    Db holder;
    if (sqlite3_open_v2(fileName.c_str(), &holder.db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        Corrupted(fileName, holder.db_ ? sqlite3_errmsg(holder.db_) : "cannot be opened");
    Reader r{fileName, holder.db_};

    // Kind and version of the file.
    std::map<std::string, std::string> meta;
    {
        sqlite3_stmt *st = r.Prepare("SELECT key, value FROM velmora_file");
        while (r.Step(st))
            meta[r.Text(st, 0)] = r.Text(st, 1);
        sqlite3_finalize(st);
    }
    if (meta["format"] != kFormatName)
        Corrupted(fileName, "not a VELMORA database");
    long long version = 0;
    {
        const std::string &v = meta["version"];
        char *end = nullptr;
        version = std::strtoll(v.c_str(), &end, 10);
        if (v.empty() || *end != '\0' || version < 1)
            Corrupted(fileName, "bad format version");
    }
    if (version > kFormatVersion)
        throw EDataFileTooNew("File \"" + BaseName(fileName) + "\" was written by a newer version of VELMORA (data format "
                              + std::to_string(version) + "; this version reads format "
                              + std::to_string(kFormatVersion) + ") and cannot be read");

    // Table tree.
    struct RawTable {
        long long parent = -1;
        std::string parentField;
        TFieldDefs defs;
        TIndexDefs indexes;
    };
    std::map<long long, RawTable> raw;
    {
        sqlite3_stmt *st = r.Prepare("SELECT tbl, parent_tbl, parent_field FROM tables ORDER BY tbl");
        while (r.Step(st)) {
            long long id = r.Int(st, 0);
            RawTable t;
            if (sqlite3_column_type(st, 1) != SQLITE_NULL) {
                t.parent = r.Int(st, 1);
                t.parentField = r.Text(st, 2);
            }
            raw[id] = std::move(t);
        }
        sqlite3_finalize(st);
    }
    if (raw.empty() || raw.begin()->first != 0 || raw.begin()->second.parent != -1)
        Corrupted(fileName, "no master table");
    {
        sqlite3_stmt *st = r.Prepare("SELECT tbl, pos, name, type, size, required, kind, precision, default_expr, "
                                     "min_value, max_value, display_format FROM fields ORDER BY tbl, pos");
        while (r.Step(st)) {
            long long id = r.Int(st, 0);
            long long pos = r.Int(st, 1);
            auto it = raw.find(id);
            if (it == raw.end() || pos != it->second.defs.Count()) {
                sqlite3_finalize(st);
                Corrupted(fileName, "field list out of order");
            }
            TFieldType type;
            std::string name = r.Text(st, 2);
            if (name.empty() || !NameToType(r.Text(st, 3), type) || it->second.defs.IndexOf(name) >= 0) {
                sqlite3_finalize(st);
                Corrupted(fileName, "bad field definition");
            }
            TFieldDef &d = it->second.defs.Add(name, type, int(r.Int(st, 4)), r.Int(st, 5) != 0);
            long long kind = r.Int(st, 6);
            if (kind != 0 && kind != 1) {
                sqlite3_finalize(st);
                Corrupted(fileName, "bad field kind");
            }
            d.Kind = kind ? TFieldKind::fkCalculated : TFieldKind::fkData;
            d.Precision = int(r.Int(st, 7));
            d.DefaultExpression = r.Text(st, 8);
            d.MinValue = r.Real(st, 9);
            d.MaxValue = r.Real(st, 10);
            d.DisplayFormat = r.Text(st, 11);
        }
        sqlite3_finalize(st);
    }
    {
        sqlite3_stmt *st = r.Prepare("SELECT tbl, pos, name, fields, options FROM indexes ORDER BY tbl, pos");
        while (r.Step(st)) {
            auto it = raw.find(r.Int(st, 0));
            if (it == raw.end() || r.Int(st, 1) != it->second.indexes.Count()) {
                sqlite3_finalize(st);
                Corrupted(fileName, "index list out of order");
            }
            std::string name = r.Text(st, 2), fields = r.Text(st, 3);
            long long opts = r.Int(st, 4);
            bool ok = !name.empty() && it->second.indexes.IndexOf(name) < 0 && opts >= 0 && opts < 16;
            for (const std::string &f : SplitFieldNames(fields))
                ok = ok && it->second.defs.IndexOf(f) >= 0;
            if (!ok || SplitFieldNames(fields).empty()) {
                sqlite3_finalize(st);
                Corrupted(fileName, "bad index definition");
            }
            it->second.indexes.Add(name, fields, unsigned(opts));
        }
        sqlite3_finalize(st);
    }
    // Every nested field has exactly one table, every table but the master hangs under one.
    // The children are indexed once, so the assembly is linear in the number of tables,
    // and the nesting is bounded, so neither this nor anything that later walks the
    // field definitions can run out of stack.
    std::map<std::pair<long long, std::string>, long long> childOf;
    for (auto &[cid, ct] : raw)
        if (ct.parent >= 0 && !childOf.emplace(std::make_pair(ct.parent, ct.parentField), cid).second)
            Corrupted(fileName, "nested table stored twice");
    std::set<long long> used{0};
    std::vector<long long> order; // file ids, depth first
    std::function<void(long long, TFieldDefs &, TIndexDefs &, int)> assemble;
    TStoredTable result;
    std::vector<TableInfo> tables;
    assemble = [&](long long id, TFieldDefs &defs, TIndexDefs &indexes, int depth) {
        if (depth > kMaxNesting)
            Corrupted(fileName, "nested tables deeper than " + std::to_string(kMaxNesting) + " levels");
        order.push_back(id);
        RawTable &t = raw[id];
        defs = t.defs;
        indexes = t.indexes;
        for (int i = 0; i < defs.Count(); ++i) {
            if (defs[i].DataType != TFieldType::ftDataSet)
                continue;
            if (defs[i].Kind != TFieldKind::fkData)
                Corrupted(fileName, "calculated nested table");
            auto c = childOf.find(std::make_pair(id, defs[i].Name));
            if (c == childOf.end() || !used.insert(c->second).second)
                Corrupted(fileName, "nested table missing");
            assemble(c->second, defs[i].ChildDefs(), defs[i].ChildIndexDefs(), depth + 1);
        }
    };
    assemble(0, result.FieldDefs, result.IndexDefs, 0);
    if (used.size() != raw.size())
        Corrupted(fileName, "stray table");
    CollectTables(tables, result.FieldDefs, result.IndexDefs, -1, {});
    // Table ids of the file follow the same depth-first order; map them by position.
    std::map<long long, int> idToInfo;
    for (size_t i = 0; i < order.size(); ++i)
        idToInfo[order[i]] = int(i);

    // Rows, parents before children.
    std::vector<std::unordered_map<long long, TRecordData *>> byRid(tables.size());
    result.Data = std::make_shared<TTableData>();
    std::vector<long long> fileIds(tables.size());
    for (auto &[fileId, infoIndex] : idToInfo)
        fileIds[size_t(infoIndex)] = fileId;
    for (size_t ti = 0; ti < tables.size(); ++ti) {
        const TableInfo &info = tables[ti];
        const TFieldDefs &defs = *info.defs;
        std::vector<int> keySlots;
        std::string sql = "SELECT rid, parent";
        for (int i = 0; i < defs.Count(); ++i)
            if (Stored(defs[i])) {
                keySlots.push_back(i);
                sql += ", c" + std::to_string(i);
            }
        sql += " FROM t" + std::to_string(fileIds[ti]) + " ORDER BY rid";
        sqlite3_stmt *st = r.Prepare(sql);
        int nestedSlot = -1;
        if (info.parent >= 0)
            for (auto &[slot, child] : tables[size_t(info.parent)].nested)
                if (child == int(ti))
                    nestedSlot = slot;
        while (r.Step(st)) {
            long long rid = r.Int(st, 0);
            auto row = std::make_shared<TRecordData>(size_t(defs.Count()));
            for (size_t k = 0; k < keySlots.size(); ++k)
                (*row)[size_t(keySlots[k])] = ReadValue(r, st, int(k) + 2, defs[keySlots[k]]);
            for (auto &[slot, child] : info.nested)
                (*row)[size_t(slot)] = std::make_shared<TTableData>();
            TTableData *target = result.Data.get();
            if (info.parent >= 0) {
                if (sqlite3_column_type(st, 1) != SQLITE_INTEGER) {
                    sqlite3_finalize(st);
                    Corrupted(fileName, "nested row without master");
                }
                auto &parents = byRid[size_t(info.parent)];
                auto p = parents.find(sqlite3_column_int64(st, 1));
                if (p == parents.end()) {
                    sqlite3_finalize(st);
                    Corrupted(fileName, "nested row without master");
                }
                target = std::get<TNestedTable>((*p->second)[size_t(nestedSlot)]).get();
            }
            if (!byRid[ti].emplace(rid, row.get()).second) {
                sqlite3_finalize(st);
                Corrupted(fileName, "duplicate row");
            }
            target->rows.push_back(std::move(row));
        }
        sqlite3_finalize(st);
    }
    SetNextAutoInc(*result.Data, result.FieldDefs);
    return result;
}

// ---- writing -----------------------------------------------------------------------

namespace {

struct Writer {
    std::string file;
    sqlite3 *db = nullptr;

    void Exec(const std::string &sql)
    {
        char *err = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::string msg = err ? err : "unknown error";
            sqlite3_free(err);
            Fail(msg);
        }
    }
    [[noreturn]] void Fail(const std::string &why)
    {
        throw SysUtils::EInOutError("Cannot save file \"" + BaseName(file) + "\": " + why);
    }
    sqlite3_stmt *Prepare(const std::string &sql)
    {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            Fail(sqlite3_errmsg(db));
        return st;
    }
    void Done(sqlite3_stmt *st)
    {
        int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE) {
            std::string msg = sqlite3_errmsg(db);
            sqlite3_reset(st);
            Fail(msg);
        }
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
};

void BindValue(Writer &w, sqlite3_stmt *st, int col, const TFieldValue &v)
{
    int rc = SQLITE_OK;
    if (IsNullValue(v))
        rc = sqlite3_bind_null(st, col);
    else if (auto *b = std::get_if<bool>(&v))
        rc = sqlite3_bind_int64(st, col, *b ? 1 : 0);
    else if (auto *i = std::get_if<long long>(&v))
        rc = sqlite3_bind_int64(st, col, *i);
    else if (auto *d = std::get_if<double>(&v)) {
        if (std::isnan(*d))
            rc = sqlite3_bind_blob(st, col, d, 8, SQLITE_TRANSIENT);
        else
            rc = sqlite3_bind_double(st, col, *d);
    } else if (auto *s = std::get_if<std::string>(&v))
        rc = sqlite3_bind_text(st, col, s->data(), int(s->size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        w.Fail(sqlite3_errmsg(w.db));
}

struct RowWriter {
    Writer &w;
    const std::vector<TableInfo> &tables;
    std::vector<sqlite3_stmt *> inserts;
    std::vector<std::vector<int>> keySlots;
    std::vector<long long> nextRid;

    void Write(int ti, const TTableData &data, long long parentRid)
    {
        const TableInfo &info = tables[size_t(ti)];
        sqlite3_stmt *st = inserts[size_t(ti)];
        for (const TRecordPtr &row : data.rows) {
            long long rid = ++nextRid[size_t(ti)];
            sqlite3_bind_int64(st, 1, rid);
            if (parentRid > 0)
                sqlite3_bind_int64(st, 2, parentRid);
            else
                sqlite3_bind_null(st, 2);
            const std::vector<int> &sl = keySlots[size_t(ti)];
            for (size_t k = 0; k < sl.size(); ++k) {
                const TFieldValue &v = size_t(sl[k]) < row->size() ? (*row)[size_t(sl[k])] : TFieldValue{};
                BindValue(w, st, int(k) + 3, v);
            }
            w.Done(st);
            for (auto &[slot, child] : info.nested)
                if (size_t(slot) < row->size())
                    if (auto *t = std::get_if<TNestedTable>(&(*row)[size_t(slot)]); t && *t)
                        Write(child, **t, rid);
        }
    }
};

void SyncPath(const std::string &path, bool directory)
{
    int fd = ::open(path.c_str(), directory ? O_RDONLY | O_DIRECTORY : O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

void WriteFile(const std::string &fileName, const TFieldDefs &defs, const TIndexDefs &indexes, const TTableData &data,
               const TWriteHooks *hooks)
{
    if (fileName.empty())
        throw SysUtils::EInOutError("Cannot save a database without a file name");
    auto stage = [&](const char *name) {
        if (hooks && hooks->OnStage)
            hooks->OnStage(name);
    };
    const std::string temp = fileName + ".saving-" + std::to_string(::getpid());
    std::remove(temp.c_str());
    Writer w{fileName};
    Db holder;
    try {
        if (sqlite3_open_v2(temp.c_str(), &holder.db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            w.Fail(holder.db_ ? sqlite3_errmsg(holder.db_) : "cannot create the file");
        w.db = holder.db_;
        // The new file is published only by the rename after it is complete and flushed,
        // so the journal would add nothing.
        w.Exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
        w.Exec("BEGIN");
        std::vector<TableInfo> tables;
        CollectTables(tables, defs, indexes, -1, {});
        w.Exec("CREATE TABLE velmora_file(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
               "CREATE TABLE tables(tbl INTEGER PRIMARY KEY, parent_tbl INTEGER, parent_field TEXT);"
               "CREATE TABLE fields(tbl INTEGER, pos INTEGER, name TEXT, type TEXT, size INTEGER, required INTEGER,"
               " kind INTEGER, precision INTEGER, default_expr TEXT, min_value REAL, max_value REAL,"
               " display_format TEXT, PRIMARY KEY(tbl, pos));"
               "CREATE TABLE indexes(tbl INTEGER, pos INTEGER, name TEXT, fields TEXT, options INTEGER,"
               " PRIMARY KEY(tbl, pos));");
        {
            sqlite3_stmt *st = w.Prepare("INSERT INTO velmora_file VALUES(?, ?)");
            holder.stmts_["meta"] = st;
            sqlite3_bind_text(st, 1, "format", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 2, kFormatName, -1, SQLITE_STATIC);
            w.Done(st);
            std::string v = std::to_string(kFormatVersion);
            sqlite3_bind_text(st, 1, "version", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 2, v.c_str(), -1, SQLITE_TRANSIENT);
            w.Done(st);
        }
        sqlite3_stmt *tst = holder.stmts_["tables"] = w.Prepare("INSERT INTO tables VALUES(?, ?, ?)");
        sqlite3_stmt *fst = holder.stmts_["fields"] =
            w.Prepare("INSERT INTO fields VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        sqlite3_stmt *ist = holder.stmts_["indexes"] = w.Prepare("INSERT INTO indexes VALUES(?, ?, ?, ?, ?)");
        RowWriter rows{w, tables, {}, {}, std::vector<long long>(tables.size(), 0)};
        for (const TableInfo &t : tables) {
            sqlite3_bind_int64(tst, 1, t.id);
            if (t.parent >= 0) {
                sqlite3_bind_int64(tst, 2, t.parent);
                sqlite3_bind_text(tst, 3, t.parentField.c_str(), -1, SQLITE_TRANSIENT);
            }
            w.Done(tst);
            std::string create = "CREATE TABLE t" + std::to_string(t.id) + "(rid INTEGER PRIMARY KEY, parent INTEGER";
            std::string insert = "INSERT INTO t" + std::to_string(t.id) + " VALUES(?, ?";
            std::vector<int> sl;
            for (int i = 0; i < t.defs->Count(); ++i) {
                const TFieldDef &d = (*t.defs)[i];
                sqlite3_bind_int64(fst, 1, t.id);
                sqlite3_bind_int64(fst, 2, i);
                sqlite3_bind_text(fst, 3, d.Name.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(fst, 4, TypeToName(d.DataType), -1, SQLITE_STATIC);
                sqlite3_bind_int64(fst, 5, d.Size);
                sqlite3_bind_int64(fst, 6, d.Required ? 1 : 0);
                sqlite3_bind_int64(fst, 7, d.Kind == TFieldKind::fkCalculated ? 1 : 0);
                sqlite3_bind_int64(fst, 8, d.Precision);
                sqlite3_bind_text(fst, 9, d.DefaultExpression.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_double(fst, 10, d.MinValue);
                sqlite3_bind_double(fst, 11, d.MaxValue);
                sqlite3_bind_text(fst, 12, d.DisplayFormat.c_str(), -1, SQLITE_TRANSIENT);
                w.Done(fst);
                if (Stored(d)) {
                    // No declared type: SQLite keeps each value exactly as bound.
                    create += ", c" + std::to_string(i);
                    insert += ", ?";
                    sl.push_back(i);
                }
            }
            for (int i = 0; i < t.indexes->Count(); ++i) {
                const TIndexDef &x = (*t.indexes)[i];
                sqlite3_bind_int64(ist, 1, t.id);
                sqlite3_bind_int64(ist, 2, i);
                sqlite3_bind_text(ist, 3, x.Name.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(ist, 4, x.Fields.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int64(ist, 5, x.Options);
                w.Done(ist);
            }
            w.Exec(create + ")");
            rows.inserts.push_back(holder.stmts_["t" + std::to_string(t.id)] = w.Prepare(insert + ")"));
            rows.keySlots.push_back(std::move(sl));
        }
        stage("schema");
        rows.Write(0, data, 0);
        stage("rows");
        w.Exec("COMMIT");
        stage("commit");
        holder.Close();
        SyncPath(temp, false);
        stage("rename");
        if (std::rename(temp.c_str(), fileName.c_str()) != 0)
            w.Fail(std::strerror(errno));
        SyncPath(DirName(fileName), true);
    } catch (...) {
        holder.Close();
        std::remove(temp.c_str());
        throw;
    }
}

} // namespace DBStorage
