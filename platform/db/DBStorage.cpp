#include "platform/db/DBStorage.h"

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/ScopeGuards.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <functional>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <limits>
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

// An SQL identifier for any name: double-quoted, an inner quote doubled. Names of tables and
// fields are data, also those read from a file, and never become SQL any other way.
std::string Quoted(const std::string &name)
{
    std::string q = "\"";
    for (char c : name) {
        q += c;
        if (c == '"')
            q += '"';
    }
    return q + "\"";
}

std::string LowerAscii(std::string s)
{
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

// The tables of the engine's own definitions, by layout version.
struct MetaTables {
    const char *tables, *fields, *indexes;
};
MetaTables MetaTablesOf(long long version)
{
    if (version == 1)
        return {"tables", "fields", "indexes"};
    return {"velmora_tables", "velmora_fields", "velmora_indexes"};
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
    throw EDataFileCorrupted(BaseName(file), why);
}

// What went wrong reading the file, in the user's words rather than the library's.
std::string ReadFailure(sqlite3 *db)
{
    if (!db)
        return "the file cannot be opened";
    switch (sqlite3_errcode(db) & 0xFF) {
    case SQLITE_CORRUPT:
        return "the file is damaged: part of it is not the database it was written as";
    case SQLITE_NOTADB:
        return "not a database file";
    case SQLITE_CANTOPEN:
        return "the file cannot be opened";
    case SQLITE_IOERR:
    case SQLITE_FULL:
        return "the file cannot be read to its end";
    case SQLITE_NOMEM:
        return "there is not enough memory to read the file";
    default:
        // A statement the file's tables cannot answer: they are not those the program writes.
        return "the file does not hold the tables the program writes";
    }
}

struct Reader {
    std::string file;
    sqlite3 *db;

    sqlite3_stmt *Prepare(const std::string &sql)
    {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &st, nullptr) != SQLITE_OK)
            Corrupted(file, ReadFailure(db));
        return st;
    }
    // Steps a statement; false at the end; a read error is corruption. A value beyond the
    // connection's length limit stops the step before it is read.
    bool Step(sqlite3_stmt *st, const std::string &where = "a table")
    {
        int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        std::string msg = rc == SQLITE_TOOBIG ? where + " holds a value of more than " + std::to_string(kMaxValueBytes) + " bytes"
                                              : ReadFailure(db);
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
    // The name of a table or column: text without a zero byte, not empty.
    std::string Name(sqlite3_stmt *st, int col)
    {
        std::string s = Text(st, col);
        if (s.empty() || int(s.size()) != sqlite3_column_bytes(st, col)) {
            sqlite3_finalize(st);
            Corrupted(file, "bad name");
        }
        return s;
    }
    long long Int(sqlite3_stmt *st, int col)
    {
        if (sqlite3_column_type(st, col) != SQLITE_INTEGER) {
            sqlite3_finalize(st);
            Corrupted(file, "a number column holds no whole number");
        }
        return sqlite3_column_int64(st, col);
    }
    // A whole number that the program keeps in an int, within its range.
    int IntIn(sqlite3_stmt *st, int col, int lowest, const char *what)
    {
        const long long v = Int(st, col);
        if (v < lowest || v > std::numeric_limits<int>::max()) {
            sqlite3_finalize(st);
            Corrupted(file, std::string(what) + " " + std::to_string(v) + " out of range");
        }
        return int(v);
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
        // Values SQLite cannot hold as REAL (NaN, -0) are kept as their 8 bytes.
        if (t == SQLITE_BLOB && sqlite3_column_bytes(st, col) == 8) {
            double v;
            std::memcpy(&v, sqlite3_column_blob(st, col), 8);
            return v;
        }
        break;
    case TFieldType::ftDateTime:
        if (t == SQLITE_FLOAT || (t == SQLITE_BLOB && sqlite3_column_bytes(st, col) == 8)) {
            double v;
            if (t == SQLITE_FLOAT)
                v = sqlite3_column_double(st, col);
            else
                std::memcpy(&v, sqlite3_column_blob(st, col), 8);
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
    // Only the counting and the nested fields are visited: a table of half a million
    // rows is walked once, not once per field.
    std::vector<int> counted, nested;
    for (int i = 0; i < defs.Count(); ++i) {
        if (defs[i].DataType == TFieldType::ftAutoInc)
            counted.push_back(i);
        if (defs[i].DataType == TFieldType::ftDataSet)
            nested.push_back(i);
    }
    long long maxv = 0;
    if (!counted.empty() || !nested.empty())
        for (const TRecordPtr &row : t.rows) {
            for (int i : counted)
                if (auto *n = std::get_if<long long>(&(*row)[size_t(i)]))
                    maxv = std::max(maxv, *n);
            for (int i : nested)
                if (auto *n = std::get_if<TNestedTable>(&(*row)[size_t(i)]); n && *n)
                    SetNextAutoInc(**n, defs[i].ChildDefs());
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
    // Opened as immutable: SQLite then looks for no journal or write-ahead log beside the file
    // and makes none (a file marked for a log left its "-wal" and "-shm" behind, which the
    // next read of a file of that name took up), so a read depends on the file's bytes alone.
    // The program's own files are written whole and renamed, never left with a log.
    std::string uri = "file:";
    for (unsigned char c : fileName) {
        if (std::isalnum(c) || std::strchr("/-._~", c))
            uri += char(c);
        else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        }
    }
    uri += "?immutable=1";
    Db holder;
    if (sqlite3_open_v2(uri.c_str(), &holder.db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr)
        != SQLITE_OK)
        Corrupted(fileName, ReadFailure(holder.db_));
    // Views and triggers of a foreign file run nothing with side effects.
    sqlite3_db_config(holder.db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, static_cast<int *>(nullptr));
    sqlite3_db_config(holder.db_, SQLITE_DBCONFIG_DEFENSIVE, 1, static_cast<int *>(nullptr));
    // A double-quoted name is a name, never a text.
    sqlite3_db_config(holder.db_, SQLITE_DBCONFIG_DQS_DML, 0, static_cast<int *>(nullptr));
    sqlite3_db_config(holder.db_, SQLITE_DBCONFIG_DQS_DDL, 0, static_cast<int *>(nullptr));
    // A value longer than any the program stores is refused by SQLite before it is read.
    sqlite3_limit(holder.db_, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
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
        // Digits only; a number too long for any version this program knows is a newer one,
        // told as it is stored.
        const std::string &v = meta["version"];
        const std::size_t lead = std::min(v.find_first_not_of('0'), v.size());
        if (v.empty() || v.find_first_not_of("0123456789") != std::string::npos || lead == v.size())
            Corrupted(fileName, "bad format version");
        version = v.size() - lead > 9 ? std::numeric_limits<long long>::max() : std::stoll(v.substr(lead));
        if (version > kFormatVersion)
            throw EDataFileTooNew("File \"" + BaseName(fileName) + "\" was written by a newer version of VELMORA (data format "
                                  + v + "; this version reads format " + std::to_string(kFormatVersion)
                                  + ") and cannot be read");
    }

    // Table tree.
    const MetaTables metaTables = MetaTablesOf(version);
    struct RawTable {
        long long parent = -1;
        std::string parentField;
        TFieldDefs defs;
        TIndexDefs indexes;
        // Where the rows are: the table, its key and link columns.
        std::string name, key, link;
    };
    std::map<long long, RawTable> raw;
    {
        sqlite3_stmt *st = r.Prepare(std::string("SELECT tbl, parent_tbl, parent_field")
                                     + (version == 1 ? "" : ", name, key_column, link_column") + " FROM "
                                     + metaTables.tables + " ORDER BY tbl");
        while (r.Step(st)) {
            long long id = r.Int(st, 0);
            RawTable t;
            if (sqlite3_column_type(st, 1) != SQLITE_NULL) {
                t.parent = r.Int(st, 1);
                t.parentField = r.Text(st, 2);
            }
            if (version == 1) {
                t.name = "t" + std::to_string(id);
                t.key = "rid";
                t.link = "parent";
            } else {
                t.name = r.Name(st, 3);
                t.key = r.Name(st, 4);
                if (t.parent >= 0)
                    t.link = r.Name(st, 5);
            }
            raw[id] = std::move(t);
        }
        sqlite3_finalize(st);
    }
    if (raw.empty() || raw.begin()->first != 0 || raw.begin()->second.parent != -1)
        Corrupted(fileName, "no master table");
    {
        sqlite3_stmt *st = r.Prepare("SELECT tbl, pos, name, type, size, required, kind, precision, default_expr, "
                                     "min_value, max_value, display_format FROM " + std::string(metaTables.fields)
                                     + " ORDER BY tbl, pos");
        while (r.Step(st)) {
            long long id = r.Int(st, 0);
            long long pos = r.Int(st, 1);
            auto it = raw.find(id);
            if (it == raw.end() || pos != it->second.defs.Count()) {
                sqlite3_finalize(st);
                Corrupted(fileName, "field list out of order");
            }
            TFieldType type;
            std::string name = r.Name(st, 2);
            if (!NameToType(r.Text(st, 3), type) || it->second.defs.IndexOf(name) >= 0) {
                sqlite3_finalize(st);
                Corrupted(fileName, "bad field definition");
            }
            const int size = r.IntIn(st, 4, 0, "field size");
            TFieldDef &d = it->second.defs.Add(name, type, size, r.Int(st, 5) != 0);
            long long kind = r.Int(st, 6);
            if (kind != 0 && kind != 1) {
                sqlite3_finalize(st);
                Corrupted(fileName, "bad field kind");
            }
            d.Kind = kind ? TFieldKind::fkCalculated : TFieldKind::fkData;
            d.Precision = r.IntIn(st, 7, 0, "field precision");
            d.DefaultExpression = r.Text(st, 8);
            d.MinValue = r.Real(st, 9);
            d.MaxValue = r.Real(st, 10);
            d.DisplayFormat = r.Text(st, 11);
        }
        sqlite3_finalize(st);
    }
    {
        sqlite3_stmt *st = r.Prepare("SELECT tbl, pos, name, fields, options FROM " + std::string(metaTables.indexes)
                                     + " ORDER BY tbl, pos");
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
                Corrupted(fileName, "nested table " + defs[i].Name + " missing");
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

    // The rows are counted before any is read: SQLite counts them from its pages.
    {
        long long rows = 0;
        for (const auto &[id, t] : raw) {
            sqlite3_stmt *st = r.Prepare("SELECT count(*) FROM " + Quoted(t.name));
            rows += r.Step(st) ? sqlite3_column_int64(st, 0) : 0;
            sqlite3_finalize(st);
            if (rows > kMaxRows)
                Corrupted(fileName, "more than " + std::to_string(kMaxRows) + " rows");
        }
    }

    // Rows, parents before children.
    std::vector<std::unordered_map<long long, TRecordData *>> byRid(tables.size());
    result.Data = std::make_shared<TTableData>();
    std::vector<long long> fileIds(tables.size());
    for (auto &[fileId, infoIndex] : idToInfo)
        fileIds[size_t(infoIndex)] = fileId;
    for (size_t ti = 0; ti < tables.size(); ++ti) {
        const TableInfo &info = tables[ti];
        const TFieldDefs &defs = *info.defs;
        const RawTable &where = raw[fileIds[ti]];
        std::vector<int> keySlots;
        // A name SQLite does not find as a column would be read as a text literal (its
        // double-quoted string rule), so a missing column is looked for first and told as
        // such, not as a value of the wrong kind.
        std::set<std::string> columns;
        {
            sqlite3_stmt *cols = r.Prepare("SELECT * FROM " + Quoted(where.name) + " LIMIT 0");
            for (int c = 0; c < sqlite3_column_count(cols); ++c)
                if (const char *n = sqlite3_column_name(cols, c))
                    columns.insert(n);
            sqlite3_finalize(cols);
        }
        auto need = [&](const std::string &column) {
            if (!columns.count(column))
                Corrupted(fileName, "column " + column + " of table " + where.name + " is missing");
        };
        need(where.key);
        if (!where.link.empty())
            need(where.link);
        for (int i = 0; i < defs.Count(); ++i)
            if (Stored(defs[i]))
                need(version == 1 ? "c" + std::to_string(i) : defs[i].Name);
        std::string sql = "SELECT " + Quoted(where.key) + ", " + (where.link.empty() ? "NULL" : Quoted(where.link));
        for (int i = 0; i < defs.Count(); ++i)
            if (Stored(defs[i])) {
                keySlots.push_back(i);
                sql += ", " + Quoted(version == 1 ? "c" + std::to_string(i) : defs[i].Name);
            }
        sql += " FROM " + Quoted(where.name) + " ORDER BY " + Quoted(where.key);
        sqlite3_stmt *st = r.Prepare(sql);
        int nestedSlot = -1;
        if (info.parent >= 0)
            for (auto &[slot, child] : tables[size_t(info.parent)].nested)
                if (child == int(ti))
                    nestedSlot = slot;
        bool hasRow = false;
        long long lastRid = 0;
        const std::string rowsOf = "table " + where.name;
        while (r.Step(st, rowsOf)) {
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
            // Rows come in key order, so a repeated key is the previous one; only tables
            // with nested rows of their own need to be found by key later.
            if (hasRow && rid <= lastRid) {
                sqlite3_finalize(st);
                Corrupted(fileName, "duplicate row");
            }
            hasRow = true;
            lastRid = rid;
            if (!info.nested.empty())
                byRid[ti].emplace(rid, row.get());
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
        if (sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &st, nullptr) != SQLITE_OK)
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
        // A REAL column would turn -0 into 0, and SQLite has no NaN.
        if (std::isnan(*d) || (*d == 0 && std::signbit(*d)))
            rc = sqlite3_bind_blob(st, col, d, 8, SQLITE_TRANSIENT);
        else
            rc = sqlite3_bind_double(st, col, *d);
    } else if (auto *s = std::get_if<std::string>(&v)) {
        if (s->size() > std::size_t(kMaxValueBytes))
            w.Fail("a text of more than " + std::to_string(kMaxValueBytes) + " bytes, more than a database file can hold");
        rc = sqlite3_bind_text(st, col, s->data(), int(s->size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK)
        w.Fail(sqlite3_errmsg(w.db));
}

// The rows of a table and of every table nested in it, counted up to a little past `bound`.
long long RowCount(const std::vector<TableInfo> &tables, int ti, const TTableData &data, long long bound)
{
    long long n = 0;
    for (const TRecordPtr &row : data.rows) {
        if (++n > bound)
            return n;
        for (auto &[slot, child] : tables[size_t(ti)].nested)
            if (size_t(slot) < row->size())
                if (auto *t = std::get_if<TNestedTable>(&(*row)[size_t(slot)]); t && *t)
                    if ((n += RowCount(tables, child, **t, bound - n)) > bound)
                        return n;
    }
    return n;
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
            // The master's rows have no link to a row above.
            const int first = info.parent >= 0 ? 3 : 2;
            sqlite3_bind_int64(st, 1, rid);
            if (info.parent >= 0)
                sqlite3_bind_int64(st, 2, parentRid);
            const std::vector<int> &sl = keySlots[size_t(ti)];
            for (size_t k = 0; k < sl.size(); ++k) {
                const TFieldValue &v = size_t(sl[k]) < row->size() ? (*row)[size_t(sl[k])] : TFieldValue{};
                BindValue(w, st, int(k) + first, v);
            }
            w.Done(st);
            for (auto &[slot, child] : info.nested)
                if (size_t(slot) < row->size())
                    if (auto *t = std::get_if<TNestedTable>(&(*row)[size_t(slot)]); t && *t)
                        Write(child, **t, rid);
        }
    }
};

// Names unique in one SQLite name space, compared as SQLite compares them (ignoring the case
// of ASCII letters): a clash gets a number appended.
class NameSpace {
public:
    void Reserve(const std::string &name) { used_.insert(LowerAscii(name)); }
    std::string Take(const std::string &base)
    {
        std::string name = base;
        for (int n = 2; !used_.insert(LowerAscii(name)).second; ++n)
            name = base + "_" + std::to_string(n);
        return name;
    }

private:
    std::set<std::string> used_;
};

// Tables, views and indexes share one name space, where SQLite keeps the names that start
// with "sqlite_" for itself.
std::string TakeSchemaName(NameSpace &space, const std::string &base)
{
    return space.Take(LowerAscii(base).rfind("sqlite_", 0) == 0 ? "_" + base : base);
}

// The SQLite names of one table of the file.
struct SqlNames {
    std::string table, key, link, view;
};

std::vector<SqlNames> NameTables(const std::vector<TableInfo> &tables, const std::string &masterName,
                                 NameSpace &schema)
{
    std::vector<SqlNames> out(tables.size());
    // Table names first, so that views and indexes never take a table's own name.
    for (size_t i = 0; i < tables.size(); ++i)
        out[i].table = TakeSchemaName(schema, i == 0 ? masterName : tables[i].parentField);
    for (size_t i = 0; i < tables.size(); ++i) {
        NameSpace columns;
        for (int f = 0; f < tables[i].defs->Count(); ++f)
            columns.Reserve((*tables[i].defs)[f].Name);
        out[i].key = columns.Take("id");
        if (tables[i].parent >= 0)
            out[i].link = columns.Take(out[size_t(tables[i].parent)].table + "_id");
        out[i].view = TakeSchemaName(schema, out[i].table + "_view");
    }
    return out;
}

const char *SqlType(TFieldType t)
{
    switch (t) {
    case TFieldType::ftString:
    case TFieldType::ftMemo:
        return "TEXT";
    case TFieldType::ftFloat:
    case TFieldType::ftDateTime:
        return "REAL";
    default:
        return "INTEGER";
    }
}

// A column as the table's view shows it. A date-time counts days from 1899-12-30, its
// fraction the time of day also before that day (-1.25 is 1899-12-29 06:00); a float kept as
// 8 bytes shows as 0 (-0) or null (NaN).
std::string ViewColumn(const TFieldDef &d)
{
    const std::string c = Quoted(d.Name);
    if (d.DataType == TFieldType::ftDateTime)
        return "CASE typeof(" + c + ") WHEN 'real' THEN strftime('%Y-%m-%dT%H:%M:%f', CASE WHEN " + c + " >= 0 THEN "
               + c + " ELSE 2 * CAST(" + c + " AS INTEGER) - " + c + " END + 2415018.5) WHEN 'blob' THEN "
               + "'1899-12-30T00:00:00.000' END AS " + c;
    if (d.DataType == TFieldType::ftFloat)
        return "CASE typeof(" + c + ") WHEN 'blob' THEN CASE WHEN " + c + " = X'0000000000000080' THEN 0.0 END ELSE "
               + c + " END AS " + c;
    return c;
}

// The index as SQLite can keep it: the engine's uniqueness holds among the rows of one
// master row under its own comparison of texts, numbers and nulls, which SQLite's UNIQUE
// would not match, so the index only speeds up look-ups and sorts; the engine's options
// stay in the definitions. An index over a field that is no column (calculated) is left out.
std::string IndexColumns(const TIndexDef &x, const TFieldDefs &defs, const SqlNames &names)
{
    std::string cols = names.link.empty() ? "" : Quoted(names.link);
    for (const std::string &f : SplitFieldNames(x.Fields)) {
        const int i = defs.IndexOf(f);
        if (i < 0 || !Stored(defs[i]))
            return {};
        if (!cols.empty())
            cols += ", ";
        cols += Quoted(defs[i].Name);
        if ((x.Options & ixCaseInsensitive) && std::string(SqlType(defs[i].DataType)) == "TEXT")
            cols += " COLLATE NOCASE";
        if (x.Options & ixDescending)
            cols += " DESC";
    }
    return cols;
}

void SyncPath(const std::string &path, bool directory)
{
    int fd = ::open(path.c_str(), directory ? O_RDONLY | O_DIRECTORY : O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

void WriteFile(const std::string &fileName, const std::string &tableName, const TFieldDefs &defs,
               const TIndexDefs &indexes, const TTableData &data, const TWriteHooks *hooks)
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
    {
        TOnFailure undo([&] {
            holder.Close();
            std::remove(temp.c_str());
        });
        std::vector<TableInfo> tables;
        CollectTables(tables, defs, indexes, -1, {});
        // What the reader refuses is never written: the old file stays as it was and the user is
        // told why, instead of finding a saved file that no longer opens.
        if (RowCount(tables, 0, data, kMaxRows) > kMaxRows)
            w.Fail("more than " + std::to_string(kMaxRows) + " rows, more than a database file can hold");
        auto usable = [](const std::string &name) { return !name.empty() && name.find('\0') == std::string::npos; };
        if (!usable(tableName))
            w.Fail("the table has no name");
        for (const TableInfo &t : tables)
            for (int i = 0; i < t.defs->Count(); ++i)
                if (!usable((*t.defs)[i].Name))
                    w.Fail("a field has no name");
        const MetaTables meta = MetaTablesOf(kFormatVersion);
        NameSpace schema;
        for (const char *reserved : {"velmora_file", meta.tables, meta.fields, meta.indexes})
            schema.Reserve(reserved);
        const std::vector<SqlNames> names = NameTables(tables, tableName, schema);

        if (sqlite3_open_v2(temp.c_str(), &holder.db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            w.Fail(holder.db_ ? sqlite3_errmsg(holder.db_) : "cannot create the file");
        w.db = holder.db_;
        // The new file is published only by the rename after it is complete and flushed,
        // so the journal would add nothing.
        w.Exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
        w.Exec("BEGIN");
        w.Exec(std::string("CREATE TABLE velmora_file(key TEXT PRIMARY KEY, value TEXT NOT NULL);")
               + "CREATE TABLE " + meta.tables
               + "(tbl INTEGER PRIMARY KEY, parent_tbl INTEGER, parent_field TEXT, name TEXT NOT NULL,"
                 " key_column TEXT NOT NULL, link_column TEXT);"
               + "CREATE TABLE " + meta.fields
               + "(tbl INTEGER, pos INTEGER, name TEXT, type TEXT, size INTEGER, required INTEGER,"
                 " kind INTEGER, precision INTEGER, default_expr TEXT, min_value REAL, max_value REAL,"
                 " display_format TEXT, PRIMARY KEY(tbl, pos));"
               + "CREATE TABLE " + meta.indexes
               + "(tbl INTEGER, pos INTEGER, name TEXT, fields TEXT, options INTEGER, PRIMARY KEY(tbl, pos));");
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
        sqlite3_stmt *tst = holder.stmts_["tables"] =
            w.Prepare(std::string("INSERT INTO ") + meta.tables + " VALUES(?, ?, ?, ?, ?, ?)");
        sqlite3_stmt *fst = holder.stmts_["fields"] =
            w.Prepare(std::string("INSERT INTO ") + meta.fields + " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        sqlite3_stmt *ist = holder.stmts_["indexes"] =
            w.Prepare(std::string("INSERT INTO ") + meta.indexes + " VALUES(?, ?, ?, ?, ?)");
        RowWriter rows{w, tables, {}, {}, std::vector<long long>(tables.size(), 0)};
        // Built once the rows are in, which is faster than keeping them up to date row by row.
        std::vector<std::string> sqlIndexes;
        for (const TableInfo &t : tables) {
            const SqlNames &n = names[size_t(t.id)];
            sqlite3_bind_int64(tst, 1, t.id);
            if (t.parent >= 0) {
                sqlite3_bind_int64(tst, 2, t.parent);
                sqlite3_bind_text(tst, 3, t.parentField.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(tst, 6, n.link.c_str(), -1, SQLITE_TRANSIENT);
            }
            sqlite3_bind_text(tst, 4, n.table.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(tst, 5, n.key.c_str(), -1, SQLITE_TRANSIENT);
            w.Done(tst);
            std::string create = "CREATE TABLE " + Quoted(n.table) + "(" + Quoted(n.key) + " INTEGER PRIMARY KEY";
            std::string insert = "INSERT INTO " + Quoted(n.table) + " VALUES(?";
            std::string view = "CREATE VIEW " + Quoted(n.view) + " AS SELECT " + Quoted(n.key);
            if (t.parent >= 0) {
                const SqlNames &p = names[size_t(t.parent)];
                create += ", " + Quoted(n.link) + " INTEGER NOT NULL REFERENCES " + Quoted(p.table) + "("
                          + Quoted(p.key) + ")";
                insert += ", ?";
                view += ", " + Quoted(n.link);
            }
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
                    create += ", " + Quoted(d.Name) + " " + SqlType(d.DataType);
                    insert += ", ?";
                    view += ", " + ViewColumn(d);
                    sl.push_back(i);
                }
            }
            w.Exec(create + ")");
            w.Exec(view + " FROM " + Quoted(n.table));
            for (int i = 0; i < t.indexes->Count(); ++i) {
                const TIndexDef &x = (*t.indexes)[i];
                sqlite3_bind_int64(ist, 1, t.id);
                sqlite3_bind_int64(ist, 2, i);
                sqlite3_bind_text(ist, 3, x.Name.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(ist, 4, x.Fields.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int64(ist, 5, x.Options);
                w.Done(ist);
                const std::string cols = IndexColumns(x, *t.defs, n);
                if (!cols.empty() && usable(x.Name))
                    sqlIndexes.push_back("CREATE INDEX " + Quoted(TakeSchemaName(schema, x.Name)) + " ON "
                                         + Quoted(n.table) + "(" + cols + ")");
            }
            rows.inserts.push_back(holder.stmts_["t" + std::to_string(t.id)] = w.Prepare(insert + ")"));
            rows.keySlots.push_back(std::move(sl));
        }
        stage("schema");
        rows.Write(0, data, 0);
        for (const std::string &sql : sqlIndexes)
            w.Exec(sql);
        stage("rows");
        w.Exec("COMMIT");
        stage("commit");
        holder.Close();
        SyncPath(temp, false);
        stage("rename");
        if (std::rename(temp.c_str(), fileName.c_str()) != 0)
            w.Fail(std::strerror(errno));
        SyncPath(DirName(fileName), true);
    }
}

std::string TableNameOf(const std::string &componentName)
{
    if (componentName.size() > 3 && componentName.compare(0, 3, "cds") == 0)
        return componentName.substr(3);
    return componentName.empty() ? "Master" : componentName;
}

} // namespace DBStorage
