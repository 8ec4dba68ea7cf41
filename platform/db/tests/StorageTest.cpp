// Database files: bit-exact round trips, interrupted saves and bad files.
#include "platform/db/DBStorage.h"
#include "platform/db/DBFormat.h"
#include "platform/db/tests/DbFixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

using namespace DB;
namespace fs = std::filesystem;

namespace {

struct TempDir {
    fs::path path;
    TempDir()
    {
        path = fs::temp_directory_path() / ("velmora-db-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string File(const char *name) const { return (path / name).string(); }
};

std::string Bytes(const std::string &file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Exec(const std::string &file, const char *sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every kind of value, including those a text form would not keep.
const double kDoubles[] = {0.1 + 0.2,
                           -0.0,
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::max(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(),
                           1e-300,
                           DBFormat::EncodeDateTime(2013, 1, 2, 10, 20, 30, 0) + 1.0 / 3e9};

// Date-times of the same awkward kinds, inside the calendar (its first and last moments).
const double kDates[] = {0.1 + 0.2,
                         -0.0,
                         std::numeric_limits<double>::denorm_min(),
                         -693593.0 - (1.0 - 1.0 / 3e9),
                         2958465.0 + (1.0 - 1.0 / 3e9),
                         1.0 / 3,
                         1e-300,
                         DBFormat::EncodeDateTime(2013, 1, 2, 10, 20, 30, 0) + 1.0 / 3e9};
static_assert(std::size(kDates) == std::size(kDoubles));

TEST(Storage, RoundTripKeepsEveryTypeBitExactWithDefinitions)
{
    TempDir dir;
    std::string file = dir.File("velmora.dbs");
    {
        FitDb db;
        int i = 0;
        for (double d : kDoubles) {
            db.master.Append();
            db.master.FieldByName("MaterialName")->SetAsString("Stoff \xC3\xA4 #" + std::to_string(i));
            db.master.FieldByName("DateTime")->SetAsDateTime(kDates[i]);
            db.master.FieldByName("ObjF")->SetAsFloat(d);
            db.master.FieldByName("NRays")->SetAsLargeInt(i == 0 ? std::numeric_limits<long long>::min()
                                                                  : std::numeric_limits<long long>::max() - i);
            db.master.FieldByName("ViewIndex")->SetAsInteger(i % 2 ? -32768 : 32767);
            db.master.FieldByName("LogScale")->SetAsBoolean(i % 2);
            db.master.FieldByName("Rem")->SetAsString(i == 1 ? std::string() : "line 1\rline 2");
            if (i == 2)
                db.master.FieldByName("ObjF")->Clear();
            db.master.Post();
            ++i;
        }
        db.master.First();
        db.AddAngle(15);
        db.AddBrdf(-3, 0.1 + 0.7);
        db.master.SaveToFile(file);
    }
    FitDb back;
    back.master.LoadFromFile(file);
    ASSERT_EQ(back.master.RecordCount(), int(std::size(kDoubles)));
    int i = 0;
    for (back.master.First(); !back.master.Eof(); back.master.Next(), ++i) {
        SCOPED_TRACE(i);
        TClientDataSet &m = back.master;
        EXPECT_EQ(m.FieldByName("MaterialName")->AsString(), "Stoff \xC3\xA4 #" + std::to_string(i));
        EXPECT_TRUE(SameBits(m.FieldByName("DateTime")->AsDateTime(), kDates[i]));
        if (i == 2)
            EXPECT_TRUE(m.FieldByName("ObjF")->IsNull());
        else
            EXPECT_TRUE(SameBits(m.FieldByName("ObjF")->AsFloat(), kDoubles[i]));
        EXPECT_EQ(m.FieldByName("NRays")->AsLargeInt(), i == 0 ? std::numeric_limits<long long>::min()
                                                                : std::numeric_limits<long long>::max() - i);
        EXPECT_EQ(m.FieldByName("ViewIndex")->AsInteger(), i % 2 ? -32768 : 32767);
        EXPECT_EQ(m.FieldByName("LogScale")->AsBoolean(), bool(i % 2));
        EXPECT_FALSE(m.FieldByName("Rem")->IsNull()) << "an empty text is not a null";
        EXPECT_EQ(m.FieldByName("Rem")->AsString(), i == 1 ? "" : "line 1\rline 2");
        EXPECT_EQ(m.FieldByName("Angles")->DataType(), TFieldType::ftDataSet);
    }
    back.master.First();
    ASSERT_EQ(back.angles.RecordCount(), 1);
    EXPECT_EQ(back.angles.FieldByName("Twice")->AsFloat(), 30) << "calculated fields work after a load";
    ASSERT_EQ(back.brdf.RecordCount(), 1);
    EXPECT_TRUE(SameBits(back.brdf.FieldByName("mBRDF")->AsFloat(), 0.1 + 0.7));
    // Definitions travel with the data.
    const TFieldDef &nr = *back.master.FieldDefs().Find("NRestarts");
    EXPECT_EQ(nr.DefaultExpression, "20");
    EXPECT_EQ(nr.MaxValue, 100);
    EXPECT_TRUE(back.master.FieldDefs().Find("MaterialName")->Required);
    EXPECT_EQ(back.master.FieldDefs().Find("MaterialName")->Size, 100);
    ASSERT_EQ(back.master.IndexDefs().Count(), 2);
    EXPECT_EQ(back.master.IndexDefs()[1].Name, "ByTime");
    EXPECT_EQ(back.master.IndexDefs()[1].Options, unsigned(ixDescending));
    EXPECT_EQ(back.angles.IndexDefs()[0].Fields, "IncidenceAngle");
    EXPECT_EQ(back.master.ChangeCount(), 0);
}

TEST(Storage, LoadedFileStartsCleanAndKeepsCallersFields)
{
    TempDir dir;
    std::string file = dir.File("velmoramat.dbs");
    FitDb db;
    TField *name = db.master.FieldByName("MaterialName");
    db.AddRecord("A", 1);
    db.master.SaveToFile(file);
    db.AddRecord("B", 2);
    db.master.LoadFromFile(file);
    EXPECT_EQ(db.master.FieldByName("MaterialName"), name) << "a reload of the same table keeps field objects";
    EXPECT_EQ(db.master.RecordCount(), 1);
    EXPECT_EQ(name->AsString(), "A");
    db.master.Append(); // defaults still apply after a load
    EXPECT_EQ(db.master.FieldByName("NRestarts")->AsInteger(), 20);
    db.master.Cancel();
}

TEST(Storage, InterruptedSaveLeavesThePreviousFileReadable)
{
    TempDir dir;
    std::string file = dir.File("velmorafit.dbs");
    FitDb db;
    db.AddRecord("Old", 1);
    db.master.SaveToFile(file);
    const std::string before = Bytes(file);
    db.AddRecord("New", 2);
    for (const char *stage : {"schema", "rows", "commit", "rename"}) {
        SCOPED_TRACE(stage);
        DBStorage::TWriteHooks hooks;
        hooks.OnStage = [stage](const std::string &s) {
            if (s == stage)
                throw SysUtils::EInOutError("disk full");
        };
        EXPECT_THROW(DBStorage::WriteFile(file, "Master", db.master.FieldDefs(), db.master.IndexDefs(), *db.master.Data(),
                                          &hooks),
                     SysUtils::EInOutError);
        EXPECT_EQ(Bytes(file), before);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator{}), 1)
            << "no half-written file is left behind";
    }
    FitDb back;
    back.master.LoadFromFile(file);
    EXPECT_EQ(back.master.RecordCount(), 1);
    EXPECT_EQ(back.master.FieldByName("MaterialName")->AsString(), "Old");
}

// The four databases share one file form; a table laid out by its window takes only a file
// that holds its fields.
TEST(Storage, ATableRefusesAFileOfAnotherLayout)
{
    TempDir dir;
    std::string fit = dir.File("velmorafit.dbs");
    {
        FitDb db;
        db.AddRecord("A", 1);
        db.AddAngle(10);
        db.master.SaveToFile(fit);
    }
    const std::string before = Bytes(fit);
    struct Case {
        const char *name;
        std::function<void(TClientDataSet &)> define;
        bool ok;
    } cases[] = {
        {"datasets table", [](TClientDataSet &d) {
             d.FieldDefs().Add("DatasetName", TFieldType::ftString, 100, true);
             d.FieldDefs().Add("TD", TFieldType::ftDataSet);
         }, false},
        {"same name, other type", [](TClientDataSet &d) {
             d.FieldDefs().Add("MaterialName", TFieldType::ftMemo);
         }, false},
        {"nested field missing", [](TClientDataSet &d) {
             d.FieldDefs().Add("MaterialName", TFieldType::ftString, 100, true);
             d.FieldDefs().Add("Angles", TFieldType::ftDataSet).ChildDefs().Add("Wavelength", TFieldType::ftFloat);
         }, false},
        {"a part of the fields", [](TClientDataSet &d) {
             d.FieldDefs().Add("materialname", TFieldType::ftString, 100, true);
             d.FieldDefs().Add("Angles", TFieldType::ftDataSet).ChildDefs().Add("IncidenceAngle", TFieldType::ftFloat);
         }, true},
        {"no layout yet", [](TClientDataSet &) {}, true},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        TClientDataSet ds;
        c.define(ds);
        if (c.ok) {
            ds.LoadFromFile(fit);
            EXPECT_EQ(ds.RecordCount(), 1);
            EXPECT_EQ(ds.FieldByName("MaterialName")->AsString(), "A");
            continue;
        }
        ds.CreateDataSet();
        EXPECT_THROW(ds.LoadFromFile(fit), DBStorage::EDataFileCorrupted);
        EXPECT_TRUE(ds.Active());
        EXPECT_EQ(ds.FieldCount(), ds.FieldDefs().Count()) << "the table keeps its own layout";
        EXPECT_EQ(ds.FindField("NRays"), nullptr);
    }
    EXPECT_EQ(Bytes(fit), before);
}

TEST(Storage, AutoIncrementGoesOnAfterALoadWithoutReusingNumbers)
{
    TempDir dir;
    std::string file = dir.File("velmora.dbs");
    auto note = [](FitDb &db, const char *text) {
        db.notes.Append();
        db.notes.FieldByName("Text")->SetAsString(text);
        db.notes.Post();
        return db.notes.FieldByName("inc")->AsInteger();
    };
    {
        FitDb db;
        db.AddRecord("A", 1);
        for (const char *t : {"x", "y", "z"})
            note(db, t);
        db.notes.First();
        db.notes.Delete(); // number 1 goes; 2 and 3 stay
        db.master.Post();
        db.AddRecord("B", 2);
        db.master.SaveToFile(file);
    }
    FitDb back;
    back.master.LoadFromFile(file);
    ASSERT_TRUE(back.master.Locate("MaterialName", {std::string("A")}));
    EXPECT_EQ(note(back, "w"), 4);
    ASSERT_TRUE(back.master.Locate("MaterialName", {std::string("B")}));
    EXPECT_EQ(note(back, "v"), 1) << "each nested table numbers its own rows";
}

TEST(Storage, SaveIntoAMissingFolderFailsWithoutTouchingAnything)
{
    TempDir dir;
    FitDb db;
    EXPECT_THROW(db.master.SaveToFile(dir.File("no-such-folder/velmora.dbs")), SysUtils::EInOutError);
    EXPECT_THROW(db.master.LoadFromFile(dir.File("missing.dbs")), SysUtils::EInOutError);
}

TEST(Storage, BadFilesAreReportedAsCorruptedAndNeverModified)
{
    TempDir dir;
    std::string good = dir.File("good.dbs");
    {
        FitDb db;
        for (int i = 0; i < 300; ++i)
            db.AddRecord("Material number " + std::to_string(i), i);
        db.master.SaveToFile(good);
    }
    const std::string goodBytes = Bytes(good);
    struct Case {
        const char *name;
        std::function<void(const std::string &)> make;
        bool tooNew;
    } cases[] = {
        {"text", [](const std::string &f) { std::ofstream(f, std::ios::binary) << "DatasetName;Length\r\nA;1\r\n"; },
         false},
        {"zero length", [](const std::string &f) { std::ofstream(f, std::ios::binary); }, false},
        {"other schema", [](const std::string &f) { Exec(f, "CREATE TABLE people(name TEXT); INSERT INTO people VALUES('x');"); },
         false},
        {"truncated",
         [&](const std::string &f) { std::ofstream(f, std::ios::binary) << goodBytes.substr(0, goodBytes.size() / 2); },
         false},
        {"wrong value kind",
         [&](const std::string &f) {
             std::ofstream(f, std::ios::binary) << goodBytes;
             Exec(f, "UPDATE Master SET DateTime = 'not a date' WHERE id = 3;");
         },
         false},
        {"date-time beyond the calendar",
         [&](const std::string &f) {
             std::ofstream(f, std::ios::binary) << goodBytes;
             Exec(f, "UPDATE Master SET DateTime = 1e300 WHERE id = 3;");
         },
         false},
        {"date-time before the first year",
         [&](const std::string &f) {
             std::ofstream(f, std::ios::binary) << goodBytes;
             Exec(f, "UPDATE Master SET DateTime = -700000.0 WHERE id = 3;");
         },
         false},
        {"orphan nested row",
         [&](const std::string &f) {
             std::ofstream(f, std::ios::binary) << goodBytes;
             Exec(f, "INSERT INTO Angles(id, Master_id, IncidenceAngle) VALUES(1, 99999, 1.0);");
         },
         false},
        {"table name that is SQL",
         [&](const std::string &f) {
             std::ofstream(f, std::ios::binary) << goodBytes;
             Exec(f, "UPDATE velmora_tables SET name = 'Master\" WHERE 0; DROP TABLE velmora_file; --' WHERE tbl = 0;");
         },
         false},
        {"column name that is SQL",
         [&](const std::string &f) {
             std::ofstream(f, std::ios::binary) << goodBytes;
             Exec(f, "UPDATE velmora_fields SET name = 'Rem\") FROM velmora_file; --' WHERE name = 'Rem';");
         },
         false},
        {"key column name with a zero byte",
         [&](const std::string &f) {
             std::ofstream(f, std::ios::binary) << goodBytes;
             Exec(f, "UPDATE velmora_tables SET key_column = 'id' || char(0) || 'x' WHERE tbl = 0;");
         },
         false},
        {"newer version",
         [&](const std::string &f) {
             std::ofstream(f, std::ios::binary) << goodBytes;
             Exec(f, ("UPDATE velmora_file SET value = '" + std::to_string(DBStorage::kFormatVersion + 1)
                      + "' WHERE key = 'version';").c_str());
         },
         true},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = dir.File("velmora.dbs");
        fs::remove(file);
        c.make(file);
        const std::string before = Bytes(file);
        FitDb db;
        db.AddRecord("Kept", 5);
        if (c.tooNew)
            EXPECT_THROW(db.master.LoadFromFile(file), DBStorage::EDataFileTooNew);
        else
            EXPECT_THROW(db.master.LoadFromFile(file), DBStorage::EDataFileCorrupted);
        EXPECT_EQ(Bytes(file), before);
        EXPECT_EQ(db.master.RecordCount(), 1) << "a failed load leaves the table as it was";
        EXPECT_EQ(db.master.FieldByName("MaterialName")->AsString(), "Kept");
    }
}

// A file whose tables form one chain: each table's only field is the next table, the last
// one holds a number. Written straight into SQLite, as no program of ours would make it.
// The tables of rows are left out of a chain too deep to be read (and too slow to make).
void WriteChainFile(const std::string &file, int levels)
{
    const bool withRows = levels <= DBStorage::kMaxNesting;
    std::string sql = "BEGIN;"
                      "CREATE TABLE velmora_file(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                      "INSERT INTO velmora_file VALUES('format', 'VELMORA client dataset'), ('version', '1');"
                      "CREATE TABLE tables(tbl INTEGER PRIMARY KEY, parent_tbl INTEGER, parent_field TEXT);"
                      "CREATE TABLE fields(tbl INTEGER, pos INTEGER, name TEXT, type TEXT, size INTEGER,"
                      " required INTEGER, kind INTEGER, precision INTEGER, default_expr TEXT, min_value REAL,"
                      " max_value REAL, display_format TEXT, PRIMARY KEY(tbl, pos));"
                      "CREATE TABLE indexes(tbl INTEGER, pos INTEGER, name TEXT, fields TEXT, options INTEGER,"
                      " PRIMARY KEY(tbl, pos));";
    for (int t = 0; t <= levels; ++t) {
        const std::string id = std::to_string(t);
        sql += t == 0 ? "INSERT INTO tables VALUES(0, NULL, NULL);"
                      : "INSERT INTO tables VALUES(" + id + ", " + std::to_string(t - 1) + ", 'Next');";
        sql += "INSERT INTO fields VALUES(" + id + ", 0, " + (t < levels ? "'Next', 'dataset'" : "'X', 'float'")
               + ", 0, 0, 0, 15, '', 0, 0, '');";
        if (withRows)
            sql += "CREATE TABLE t" + id + "(rid INTEGER PRIMARY KEY, parent INTEGER"
                   + (t < levels ? std::string(")") : std::string(", c0)")) + ";";
    }
    sql += "COMMIT;";
    Exec(file, sql.c_str());
}

TEST(Storage, NestingIsBoundedAndAChainOfTablesIsRefused)
{
    TempDir dir;
    const std::string deepest = dir.File("deepest.dbs");
    WriteChainFile(deepest, DBStorage::kMaxNesting);
    DBStorage::TStoredTable t = DBStorage::ReadFile(deepest);
    const TFieldDefs *defs = &t.FieldDefs;
    for (int level = 0; level < DBStorage::kMaxNesting; ++level) {
        ASSERT_EQ(defs->Count(), 1);
        defs = &(*defs)[0].ChildDefs();
    }
    EXPECT_EQ((*defs)[0].Name, "X");

    const std::string deeper = dir.File("deeper.dbs");
    WriteChainFile(deeper, DBStorage::kMaxNesting + 1);
    EXPECT_THROW(DBStorage::ReadFile(deeper), DBStorage::EDataFileCorrupted);

    // A chain of fifty thousand tables once ran the loader out of stack.
    const std::string chain = dir.File("chain.dbs");
    WriteChainFile(chain, 50000);
    FitDb db;
    db.AddRecord("Kept", 5);
    try {
        db.master.LoadFromFile(chain);
        ADD_FAILURE() << "the chain was loaded";
    } catch (const DBStorage::EDataFileCorrupted &e) {
        EXPECT_NE(std::string(e.what()).find("chain.dbs"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("nested tables deeper than"), std::string::npos) << e.what();
    }
    EXPECT_EQ(db.master.RecordCount(), 1);
}

} // namespace
