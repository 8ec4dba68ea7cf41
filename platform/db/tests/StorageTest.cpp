// Database files: bit-exact round trips, interrupted saves and bad files.
#include "platform/db/DBStorage.h"
#include "platform/db/DBFormat.h"
#include "platform/db/tests/DbFixture.h"
#include "platform/db/tests/SqlQuery.h"

#include "platform/tests/SourceFiles.h"
#include "platform/tests/ScratchFiles.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

using namespace DB;
namespace fs = std::filesystem;

namespace {

// Saves small databases into a scratch folder, changes the files through raw bytes or SQL, and
// checks what a load, a plain SQLite query or a second save makes of them. TempDir owns the folder
// for the length of a test, Bytes takes a snapshot of a file, Exec edits it through SQLite and
// Query reads it back. The tests of bad files share one path: save a good file, write a changed
// copy of it, load that into a table which already holds a row, then compare the error text or
// type and the row that was there before. The snapshot has to be taken after the change and before
// the load, or the comparison says nothing about the load.
struct TempDir {
    fs::path path;
    TempDir()
    {
        path = ScratchFiles::TestFolder("velmora-db");
        // Whatever the folder still holds goes first, since several tests count the files in it
        // and expect exactly one.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    // Only joins the path; nothing is created, so the name may also stand for a file that is meant
    // to be missing.
    std::string File(const char *name) const { return (path / name).string(); }
};

// Binary mode keeps line ends and zero bytes as they are on disk. A file that cannot be opened
// gives an empty string, the same as a file of zero length.
std::string Bytes(const std::string &file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Creates the file if it does not exist, which the "other schema" case relies on. The ASSERT
// macros need a function that returns void, and they leave this function only: the calling test
// goes on after a failure here.
void Exec(const std::string &file, const char *sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Compares the eight bytes, because == would take -0.0 for 0.0 and would find a NaN different from
// itself.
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
// The round trip walks kDoubles and uses the same index for kDates, so a shorter kDates would be
// read past its end.
static_assert(std::size(kDates) == std::size(kDoubles));

// Writes one row for each entry of kDoubles, loads the file into a second FitDb and compares row
// by row. The values are worked out again from the row number on both sides, so the two loops must
// use the same formulas.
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
            // Row 0 takes the smallest 64-bit number and row i the largest minus i, so row 3 holds
            // 9223372036854775804. A double cannot tell such neighbours apart, so a detour through
            // one would show.
            db.master.FieldByName("NRays")->SetAsLargeInt(i == 0 ? std::numeric_limits<long long>::min()
                                                                  : std::numeric_limits<long long>::max() - i);
            db.master.FieldByName("ViewIndex")->SetAsInteger(i % 2 ? -32768 : 32767);
            db.master.FieldByName("LogScale")->SetAsBoolean(i % 2);
            // Row 1 gets an empty text, which must not come back as null. The other rows hold a
            // lone carriage return, which must not be turned into another line end.
            db.master.FieldByName("Rem")->SetAsString(i == 1 ? std::string() : "line 1\rline 2");
            // Clears a value that was just set, so this row tests a null. The smallest denormal,
            // which stands at index 2 of both arrays, is therefore compared through DateTime in
            // this test.
            if (i == 2)
                db.master.FieldByName("ObjF")->Clear();
            db.master.Post();
            ++i;
        }
        // Puts the angle and its BRDF row under the first master row, where the checks after the
        // load look for them.
        db.master.First();
        db.AddAngle(15);
        db.AddBrdf(-3, 0.1 + 0.7);
        // Adding a detail puts the master row in edit and no Post follows here; the angle and BRDF
        // counts after the load show that the save takes the details along all the same.
        db.master.SaveToFile(file);
    }
    FitDb back;
    back.master.LoadFromFile(file);
    // Stops the test on a wrong count, because the loop below uses its counter as an index into
    // arrays of exactly this length.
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
    // Rows that come from a file are no changes: the log starts at zero after a load.
    EXPECT_EQ(back.master.ChangeCount(), 0);
}

TEST(Storage, LoadedFileStartsCleanAndKeepsCallersFields)
{
    TempDir dir;
    std::string file = dir.File("velmoramat.dbs");
    FitDb db;
    // The pointer is taken before the load and used after it, so it would dangle if the load built
    // the field objects anew.
    TField *name = db.master.FieldByName("MaterialName");
    db.AddRecord("A", 1);
    db.master.SaveToFile(file);
    db.AddRecord("B", 2);
    // Row B was added after the save, so the load throws it away and the count goes from 2 back to
    // 1.
    db.master.LoadFromFile(file);
    EXPECT_EQ(db.master.FieldByName("MaterialName"), name) << "a reload of the same table keeps field objects";
    EXPECT_EQ(db.master.RecordCount(), 1);
    EXPECT_EQ(name->AsString(), "A");
    db.master.Append(); // defaults still apply after a load
    EXPECT_EQ(db.master.FieldByName("NRestarts")->AsInteger(), 20);
    db.master.Cancel();
}

// Breaks off a save at four points in turn and checks after each that the file on disk still has
// its former bytes. The row "New" exists in memory alone, so finding it after the last load would
// mean that one of the broken saves came through.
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
        // The writer reports the stages by name and the hook throws at the chosen one. A name that
        // the writer never reports would let the save finish, and the expected exception would
        // then be missing.
        hooks.OnStage = [stage](const std::string &s) {
            if (s == stage)
                throw SysUtils::EInOutError("disk full");
        };
        // Goes to the storage layer directly, because that call takes the hooks; it gets the same
        // definitions and rows that the dataset holds.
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

// A save never writes what a load would refuse: the file as it was stays, and the message
// says why.
TEST(Storage, WhatALoadWouldRefuseIsNotSaved)
{
    TempDir dir;
    const std::string file = dir.File("velmorafit.dbs");
    FitDb db;
    db.AddRecord("Old", 1);
    db.master.SaveToFile(file);
    const std::string before = Bytes(file);
    // Runs a save that must fail and checks three things: the message, which names the file
    // without its folder, the bytes of the former file, and that no second file lies in the
    // folder. That last count is why a later step has to remove its extra file if another check is
    // to follow.
    auto refused = [&](const std::function<void()> &save, const std::string &why) {
        try {
            save();
            ADD_FAILURE() << "saved";
        } catch (const SysUtils::EInOutError &e) {
            EXPECT_EQ(std::string(e.what()), "Cannot save file \"velmorafit.dbs\": " + why);
        }
        // Compared inside EXPECT_TRUE, so that a difference is reported without printing two
        // binary files.
        EXPECT_TRUE(Bytes(file) == before) << "the file saved before is kept as it was";
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator{}), 1);
    };
    {
        SCOPED_TRACE("a row beyond the bound");
        DB::TTableData many;
        // One row more than the bound, made by repeating the first row. The cast comes before the
        // addition, so the sum is formed as a size_t.
        many.rows.assign(size_t(DBStorage::kMaxRows) + 1, db.master.Data()->rows.front());
        refused([&] { DBStorage::WriteFile(file, "Master", db.master.FieldDefs(), db.master.IndexDefs(), many); },
                "more than " + std::to_string(DBStorage::kMaxRows) + " rows, more than a database file can hold");
    }
    {
        SCOPED_TRACE("a memo beyond the bound");
        db.master.Edit();
        // One byte more than the bound. The field and the Post take the text without complaint; it
        // is the save that refuses it.
        db.master.FieldByName("Rem")->SetAsString(std::string(size_t(DBStorage::kMaxValueBytes) + 1, 'x'));
        db.master.Post();
        refused([&] { db.master.SaveToFile(file); },
                "a text of more than " + std::to_string(DBStorage::kMaxValueBytes) + " bytes, more than a database file can hold");
        db.master.Edit();
        // Exactly the bound: kMaxValueBytes bytes are saved and loaded again, so the limit itself
        // is still allowed.
        db.master.FieldByName("Rem")->SetAsString(std::string(size_t(DBStorage::kMaxValueBytes), 'x'));
        db.master.Post();
        // A file of its own, so that the one compared with the snapshot is not overwritten by this
        // successful save.
        const std::string full = dir.File("full.dbs");
        db.master.SaveToFile(full);
        FitDb back;
        back.master.LoadFromFile(full);
        EXPECT_EQ(back.master.FieldByName("Rem")->AsString().size(), size_t(DBStorage::kMaxValueBytes));
        fs::remove(full);
    }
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
    // The define function lays out the fields that the table asks for, and ok says whether the
    // file with material A and its angle must load into that layout.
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
             // The name is in the file but as a string field, so a match by name alone is not
             // enough.
             d.FieldDefs().Add("MaterialName", TFieldType::ftMemo);
         }, false},
        {"nested field missing", [](TClientDataSet &d) {
             d.FieldDefs().Add("MaterialName", TFieldType::ftString, 100, true);
             // Angles exists on both sides with the same type; the difference lies one level down,
             // so the comparison has to go into the child definitions.
             d.FieldDefs().Add("Angles", TFieldType::ftDataSet).ChildDefs().Add("Wavelength", TFieldType::ftFloat);
         }, false},
        {"a part of the fields", [](TClientDataSet &d) {
             // Lower case still finds MaterialName, and the file may hold more fields than the
             // table asks for: here NRays, Rem and others are not named.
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
        // The refused layouts are opened first, so that there is an active table whose state can
        // be checked after the failed load. The accepted ones load without this call.
        ds.CreateDataSet();
        EXPECT_THROW(ds.LoadFromFile(fit), DBStorage::EDataFileCorrupted);
        EXPECT_TRUE(ds.Active());
        EXPECT_EQ(ds.FieldCount(), ds.FieldDefs().Count()) << "the table keeps its own layout";
        // NRays is in the file but in none of the refused layouts, so finding it would mean that
        // the file's fields had replaced the table's own.
        EXPECT_EQ(ds.FindField("NRays"), nullptr);
    }
    EXPECT_EQ(Bytes(fit), before);
}

TEST(Storage, AutoIncrementGoesOnAfterALoadWithoutReusingNumbers)
{
    TempDir dir;
    std::string file = dir.File("velmora.dbs");
    // Adds a note under the current master row and returns the number it was given. The caller has
    // to place the master first, as the notes belong to whatever row it stands on.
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
        // The changes to the notes are changes of row A, so it is posted before the next master
        // row is added.
        db.master.Post();
        db.AddRecord("B", 2);
        db.master.SaveToFile(file);
    }
    FitDb back;
    back.master.LoadFromFile(file);
    ASSERT_TRUE(back.master.Locate("MaterialName", {std::string("A")}));
    // Notes 2 and 3 are left, so the next number is 4. Counting the rows and adding one would give
    // 3, which is already taken.
    EXPECT_EQ(note(back, "w"), 4);
    ASSERT_TRUE(back.master.Locate("MaterialName", {std::string("B")}));
    EXPECT_EQ(note(back, "v"), 1) << "each nested table numbers its own rows";
}

TEST(Storage, SaveIntoAMissingFolderFailsWithoutTouchingAnything)
{
    TempDir dir;
    FitDb db;
    // The missing folder is expected to fail the save; it is not made on the way.
    EXPECT_THROW(db.master.SaveToFile(dir.File("no-such-folder/velmora.dbs")), SysUtils::EInOutError);
    EXPECT_THROW(db.master.LoadFromFile(dir.File("missing.dbs")), SysUtils::EInOutError);
}

// Each case makes a file, loads it into a table that holds the row "Kept", and expects the right
// kind of error with both the file and the table unchanged.
TEST(Storage, BadFilesAreReportedAsCorruptedAndNeverModified)
{
    TempDir dir;
    std::string good = dir.File("good.dbs");
    {
        FitDb db;
        // Three hundred rows make the file much longer than its header, so the half kept by the
        // "truncated" case still begins like a SQLite database but lacks its later part.
        for (int i = 0; i < 300; ++i)
            db.AddRecord("Material number " + std::to_string(i), i);
        // The details go under the last master row; the cases of repeated keys need at least one
        // row in Angles and one in BRDF to copy.
        db.AddAngle(10);
        db.AddBrdf(0, 0.5);
        db.AddBrdf(1, 0.6);
        db.master.SaveToFile(good);
    }
    const std::string goodBytes = Bytes(good);
    // The make function writes the file to the path it is given, and tooNew picks which of the two
    // exceptions the load must raise.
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
             // The stream is a temporary and is closed at the end of this statement, so the whole
             // file is on disk before Exec opens it with SQLite. The same holds for the copies
             // made in the cases below.
             std::ofstream(f, std::ios::binary) << goodBytes;
             // SQLite lets a REAL column hold a text that it cannot convert, so the update
             // succeeds and the loader meets a text where a number should be.
             Exec(f, "UPDATE Master SET DateTime = 'not a date' WHERE id = 3;");
         },
         false},
        {"date-time beyond the calendar",
         [&](const std::string &f) {
             std::ofstream(f, std::ios::binary) << goodBytes;
             // A proper finite number of the right kind, so a check of the value's type lets it
             // pass and only a check of its range can refuse it.
             Exec(f, "UPDATE Master SET DateTime = 1e300 WHERE id = 3;");
         },
         false},
        {"date-time before the first year",
         [&](const std::string &f) {
             std::ofstream(f, std::ios::binary) << goodBytes;
             // Below -693593, the first day of the calendar used by kDates, so the lower end of
             // the range is checked as well as the upper.
             Exec(f, "UPDATE Master SET DateTime = -700000.0 WHERE id = 3;");
         },
         false},
        {"orphan nested row",
         [&](const std::string &f) {
             std::ofstream(f, std::ios::binary) << goodBytes;
             // The master ids stop far below 99999, so the row has no parent. SQLite does not
             // enforce foreign keys unless a connection turns that on, so the insert goes through.
             Exec(f, "INSERT INTO Angles(id, Master_id, IncidenceAngle) VALUES(1000, 99999, 1.0);");
         },
         false},
        // A table made again without its key constraint can hold a row twice.
        {"repeated key in a nested table with rows of its own",
         [&](const std::string &f) {
             std::ofstream(f, std::ios::binary) << goodBytes;
             // CREATE TABLE AS SELECT copies the values but not the primary key, so the last
             // insert can add the first row a second time under the same id.
             Exec(f, "CREATE TABLE k AS SELECT * FROM Angles; DROP TABLE Angles;"
                     " CREATE TABLE Angles AS SELECT * FROM k; INSERT INTO Angles SELECT * FROM k LIMIT 1;");
         },
         false},
        {"repeated key in a table without nested rows",
         [&](const std::string &f) {
             std::ofstream(f, std::ios::binary) << goodBytes;
             // No table hangs from BRDF, so its ids are not needed to attach children; the repeat
             // has to be noticed while its own rows are read.
             Exec(f, "CREATE TABLE k AS SELECT * FROM BRDF; DROP TABLE BRDF;"
                     " CREATE TABLE BRDF AS SELECT * FROM k; INSERT INTO BRDF SELECT * FROM k LIMIT 1;");
         },
         false},
        {"table name that is SQL",
         [&](const std::string &f) {
             std::ofstream(f, std::ios::binary) << goodBytes;
             // The double quote would end a quoted identifier, and the rest would then run as a
             // statement of its own if the name were pasted into SQL unchanged. The load must
             // report a corrupted file and leave its bytes alone.
             Exec(f, "UPDATE velmora_tables SET name = 'Master\" WHERE 0; DROP TABLE velmora_file; --' WHERE tbl = 0;");
         },
         false},
        {"column name that is SQL",
         [&](const std::string &f) {
             std::ofstream(f, std::ios::binary) << goodBytes;
             // The same for a column: the name would close the column list and turn the query to
             // another table.
             Exec(f, "UPDATE velmora_fields SET name = 'Rem\") FROM velmora_file; --' WHERE name = 'Rem';");
         },
         false},
        {"key column name with a zero byte",
         [&](const std::string &f) {
             std::ofstream(f, std::ios::binary) << goodBytes;
             // A comparison of C strings would stop at the zero byte and take this name for plain
             // "id"; the full length of the text has to count.
             Exec(f, "UPDATE velmora_tables SET key_column = 'id' || char(0) || 'x' WHERE tbl = 0;");
         },
         false},
        {"newer version",
         [&](const std::string &f) {
             std::ofstream(f, std::ios::binary) << goodBytes;
             // One above the constant, so the case stays a newer file when the constant is raised.
             Exec(f, ("UPDATE velmora_file SET value = '" + std::to_string(DBStorage::kFormatVersion + 1)
                      + "' WHERE key = 'version';").c_str());
         },
         true},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = dir.File("velmora.dbs");
        // All cases use one file name, and "other schema" runs its SQL on whatever is there, so
        // the file of the case before has to go first.
        fs::remove(file);
        c.make(file);
        // Taken after make, so it is the damaged file that must stay as it is, not the good one.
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

// A column taken out of a table by another tool is named as missing, in the master and in
// a nested table alike; nothing of the file is read into the table.
TEST(Storage, AMissingColumnIsToldAsMissing)
{
    TempDir dir;
    const std::string good = dir.File("good.dbs");
    {
        FitDb db;
        db.AddRecord("A", 1);
        db.AddAngle(10);
        db.AddBrdf(0, 0.5);
        db.master.SaveToFile(good);
    }
    const std::string goodBytes = Bytes(good);
    struct Case {
        const char *sql, *why;
    };
    // NRays lies between other columns and ObjF is the last of Master. Dropping a middle column
    // moves the later ones up, so the message must come from looking for the name and not from
    // counting positions.
    const Case cases[] = {
        {"ALTER TABLE Master DROP COLUMN ObjF;", "column ObjF of table Master is missing"},
        {"ALTER TABLE Master DROP COLUMN NRays;", "column NRays of table Master is missing"},
        {"ALTER TABLE BRDF DROP COLUMN mBRDF;", "column mBRDF of table BRDF is missing"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const std::string file = dir.File("velmora.dbs");
        fs::remove(file);
        std::ofstream(file, std::ios::binary) << goodBytes;
        Exec(file, c.sql);
        FitDb db;
        db.AddRecord("Kept", 5);
        try {
            db.master.LoadFromFile(file);
            ADD_FAILURE() << "loaded";
        } catch (const DBStorage::EDataFileCorrupted &e) {
            // The whole reason is compared, so the table and the column in it must both be right.
            EXPECT_EQ(e.Why(), c.why);
        }
        EXPECT_EQ(db.master.FieldByName("MaterialName")->AsString(), "Kept");
    }
}

// The labels a window gives its fields are its own: a table read from a file keeps them,
// nested tables too, and the engine's messages name the field by its label.
TEST(Storage, FieldLabelsStayOverALoadAndNameTheFieldInMessages)
{
    TempDir dir;
    const std::string file = dir.File("labels.dbs");
    {
        FitDb db;
        db.AddRecord("A", 1);
        db.master.SaveToFile(file);
    }
    FitDb db;
    // The labels are set in different places: on the definition and the field for NRestarts, on
    // the definition alone for the nested IncidenceAngle, and on the field alone for MaterialName.
    // All three must outlast the load.
    db.master.FieldDefs().Find("NRestarts")->DisplayLabel = "Number of Restarts";
    db.master.FieldByName("NRestarts")->DisplayLabel = "Number of Restarts";
    db.master.FieldDefs().Find("Angles")->ChildDefs().Find("IncidenceAngle")->DisplayLabel = "Incidence Angle";
    db.master.FieldByName("MaterialName")->DisplayLabel = "Material Name";
    db.master.LoadFromFile(file);
    EXPECT_EQ(db.master.FieldByName("NRestarts")->DisplayLabel, "Number of Restarts");
    EXPECT_EQ(db.master.FieldByName("MaterialName")->DisplayName(), "Material Name");
    EXPECT_EQ(db.master.FieldByName("ObjF")->DisplayName(), "ObjF") << "no label: the field's name";
    ASSERT_TRUE(db.angles.Active());
    EXPECT_EQ(db.angles.FieldByName("IncidenceAngle")->DisplayName(), "Incidence Angle");

    // Runs an action and returns the text of its exception. Both ways out cancel the master's
    // pending row, so the next action starts from a table that is not in edit; an action that does
    // not throw gives "no message", which then fails the comparison in a readable way.
    auto message = [&](const std::function<void()> &act) {
        try {
            act();
        } catch (const std::exception &e) {
            db.master.Cancel();
            return std::string(e.what());
        }
        db.master.Cancel();
        return std::string("no message");
    };
    EXPECT_EQ(message([&] {
                  db.master.Edit();
                  // No Post is needed: the range is checked when the value is set, and 500 lies
                  // above the 100 allowed.
                  db.master.FieldByName("NRestarts")->SetAsInteger(500);
              }),
              "500 is not a valid value for field 'Number of Restarts'. The allowed range is 1 to 100");
    EXPECT_EQ(message([&] {
                  db.master.Edit();
                  db.master.FieldByName("NRestarts")->SetAsString("many");
              }),
              "'many' is not a whole number for field 'Number of Restarts'");
    EXPECT_EQ(message([&] {
                  // The new row has no MaterialName, and a required field is checked at the Post
                  // rather than at the Append.
                  db.master.Append();
                  db.master.Post();
              }),
              "Field 'Material Name' must have a value");
}

using Rows = SqlQuery::Rows;

Rows Query(const std::string &file, const std::string &sql) { return SqlQuery::Run(file, sql); }


// A file of the first layout, written by the program before tables and columns had names:
// a master row with two angles (three BRDF rows: 0.8, the smallest denormal, -0) and two
// notes, a second master row of nulls with a date-time of -0; NaN in the first ObjF.
TEST(Storage, FileOfTheFirstLayoutLoadsAndIsSavedInTheNamedLayout)
{
    TempDir dir;
    const std::string file = dir.File("velmorafit.dbs");
    // Works on a copy, since the test saves over the file later and the one among the sources must
    // stay in the old layout.
    fs::copy_file(fs::path(SourceFiles::Path("platform/db/tests/data/old-layout.dbs")), file);
    // The same checks run twice: on the old file and on what was saved from it. A failed ASSERT
    // leaves this function only, so the test goes on to its next step.
    auto check = [](FitDb &db) {
        TClientDataSet &m = db.master;
        ASSERT_EQ(m.RecordCount(), 2);
        ASSERT_TRUE(m.Locate("MaterialName", {std::string("Black \"paint\" \xC3\xA4")}));
        EXPECT_TRUE(SameBits(m.FieldByName("DateTime")->AsDateTime(),
                             DBFormat::EncodeDateTime(2013, 1, 2, 10, 20, 30, 0)));
        EXPECT_TRUE(std::isnan(m.FieldByName("ObjF")->AsFloat()));
        EXPECT_EQ(m.FieldByName("NRays")->AsLargeInt(), 123456789012LL);
        EXPECT_EQ(m.FieldByName("ViewIndex")->AsInteger(), -32768);
        EXPECT_TRUE(m.FieldByName("LogScale")->AsBoolean());
        EXPECT_EQ(m.FieldByName("Rem")->AsString(), "line 1\rline 2");
        ASSERT_EQ(db.angles.RecordCount(), 2);
        db.angles.First();
        EXPECT_EQ(db.angles.FieldByName("IncidenceAngle")->AsFloat(), 15);
        ASSERT_EQ(db.brdf.RecordCount(), 2);
        db.brdf.First();
        EXPECT_TRUE(SameBits(db.brdf.FieldByName("mBRDF")->AsFloat(), 0.1 + 0.7));
        db.brdf.Next();
        EXPECT_TRUE(SameBits(db.brdf.FieldByName("mBRDF")->AsFloat(), std::numeric_limits<double>::denorm_min()));
        // Moving to the second angle changes the rows that brdf shows, from two to the single one
        // holding -0.
        db.angles.Next();
        ASSERT_EQ(db.brdf.RecordCount(), 1);
        EXPECT_TRUE(SameBits(db.brdf.FieldByName("mBRDF")->AsFloat(), -0.0));
        EXPECT_EQ(db.notes.RecordCount(), 2);
        ASSERT_TRUE(m.Locate("MaterialName", {std::string("B")}));
        EXPECT_TRUE(SameBits(m.FieldByName("DateTime")->AsDateTime(), -0.0));
        EXPECT_TRUE(m.FieldByName("ObjF")->IsNull());
        EXPECT_TRUE(m.FieldByName("NRays")->IsNull());
        EXPECT_FALSE(m.FieldByName("Rem")->IsNull());
        EXPECT_EQ(db.angles.RecordCount(), 0);
    };
    FitDb old;
    old.master.LoadFromFile(file);
    check(old);
    // The load has not converted the file: the old table t0 is still there. The change of layout
    // comes with the save below.
    ASSERT_EQ(Query(file, "SELECT count(*) FROM sqlite_master WHERE name = 't0'"), (Rows{{"1"}}));

    old.master.SaveToFile(file);
    EXPECT_EQ(Query(file, "SELECT count(*) FROM sqlite_master WHERE name IN ('t0', 'tables')"), (Rows{{"0"}}));
    EXPECT_EQ(Query(file, "SELECT value FROM velmora_file WHERE key = 'version'"),
              (Rows{{std::to_string(DBStorage::kFormatVersion)}}));
    // Both angles are joined, yet two of the three BRDF rows are expected: the row with -0 is not
    // stored as a plain real and drops out at the typeof test. The text "0.8" is SQLite's rounding
    // of 0.1 + 0.7, which as a double is 0.7999999999999999, so the exact bits are checked through
    // a load instead.
    EXPECT_EQ(Query(file, "SELECT m.MaterialName, a.IncidenceAngle, b.ViewingAngle, b.mBRDF FROM Master m"
                          " JOIN Angles a ON a.Master_id = m.id JOIN BRDF b ON b.Angles_id = a.id"
                          " WHERE typeof(b.mBRDF) = 'real' ORDER BY b.ViewingAngle"),
              (Rows{{"Black \"paint\" \xC3\xA4", "15.0", "-3.0", "0.8"},
                    {"Black \"paint\" \xC3\xA4", "15.0", "5.0", "4.94065645841247e-324"}}));
    // The second load closes the circle: what came out of the old file must survive the named
    // layout bit by bit.
    FitDb back;
    back.master.LoadFromFile(file);
    check(back);
}

// What another SQLite tool sees: tables and columns of their own names and types, the link
// of nested rows with its foreign key, the indexes, and views with readable date-times.
TEST(Storage, TablesFieldsAndIndexesAreOrdinarySqlite)
{
    TempDir dir;
    const std::string file = dir.File("velmorafit.dbs");
    {
        FitDb db;
        db.AddRecord("A", DBFormat::EncodeDateTime(2013, 1, 2, 10, 20, 30, 0));
        db.AddAngle(15);
        // This value and the NaN below are ones that a REAL column does not keep: SQLite turns a
        // NaN into NULL. The query on the view at the end shows what another tool gets for them.
        db.AddBrdf(-3, -0.0);
        db.AddBrdf(4, std::numeric_limits<double>::quiet_NaN());
        db.AddRecord("B", -1.25);
        db.master.SaveToFile(file);
    }
    // Angles and Notes are fields of the master too, but as nested tables they have no column
    // here.
    EXPECT_EQ(Query(file, "SELECT name, type, pk FROM pragma_table_info('Master')"),
              (Rows{{"id", "INTEGER", "1"},
                    {"MaterialName", "TEXT", "0"},
                    {"DateTime", "REAL", "0"},
                    {"LogScale", "INTEGER", "0"},
                    {"NRestarts", "INTEGER", "0"},
                    {"NRays", "INTEGER", "0"},
                    {"ViewIndex", "INTEGER", "0"},
                    {"Rem", "TEXT", "0"},
                    {"ObjF", "REAL", "0"}}));
    EXPECT_EQ(Query(file, "SELECT name, type FROM pragma_table_info('Angles')"),
              (Rows{{"id", "INTEGER"}, {"Master_id", "INTEGER"}, {"IncidenceAngle", "REAL"}}))
        << "a calculated field is no column";
    // The three names are quoted because they are keywords in SQL.
    EXPECT_EQ(Query(file, "SELECT \"table\", \"from\", \"to\" FROM pragma_foreign_key_list('BRDF')"),
              (Rows{{"Angles", "Angles_id", "id"}}));
    EXPECT_EQ(Query(file, "SELECT count(*) FROM pragma_foreign_key_check"), (Rows{{"0"}}));
    EXPECT_EQ(Query(file, "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Master' ORDER BY name"),
              (Rows{{"ByName"}, {"ByTime"}}));
    EXPECT_EQ(Query(file, "SELECT name, desc, coll FROM pragma_index_xinfo('ByTime') WHERE key"),
              (Rows{{"DateTime", "1", "BINARY"}}));
    EXPECT_EQ(Query(file, "SELECT name FROM pragma_index_info('cdsBRDFIndex1') ORDER BY seqno"),
              (Rows{{"Angles_id"}, {"ViewingAngle"}}))
        << "a nested table's index orders the rows of each master row";
    // For -1.25 the whole part goes one day back from 1899-12-30 and the fraction counts forward
    // from midnight: 1899-12-29, a quarter of a day later, 06:00. Simply subtracting 1.25 days
    // would give 18:00 on the 28th.
    EXPECT_EQ(Query(file, "SELECT MaterialName, DateTime FROM Master_view ORDER BY id"),
              (Rows{{"A", "2013-01-02T10:20:30.000"}, {"B", "1899-12-29T06:00:00.000"}}));
    // The view shows the two special values as ordinary ones: -0 as the real 0.0 and NaN as NULL.
    EXPECT_EQ(Query(file, "SELECT ViewingAngle, mBRDF, typeof(mBRDF) FROM BRDF_view ORDER BY id"),
              (Rows{{"-3.0", "0.0", "real"}, {"4.0", "NULL", "null"}}));
}

// Names come from the dataset and, on a load, from the file: as data they may hold quotes
// and SQL, and they may clash with each other or with the file's own tables.
TEST(Storage, NamesWithQuotesAndClashesAreKeptAsNames)
{
    TempDir dir;
    const std::string file = dir.File("odd.dbs");
    const std::string odd = "x\"; DROP TABLE velmora_file; --";
    {
        // Three levels whose names clash on purpose: a field "id" beside the key column, a nested
        // table named like one of the file's own, another named like the top table, and a field
        // that looks like a link to it.
        TClientDataSet master, nested, inner;
        master.FieldDefs().Add("id", TFieldType::ftInteger);
        master.FieldDefs().Add(odd, TFieldType::ftString, 20);
        master.FieldDefs().Add("velmora_fields", TFieldType::ftDataSet);
        // SQLite keeps names beginning with "sqlite_" for itself, so this index cannot be created
        // under its own name.
        master.IndexDefs().Add("sqlite_index", "id", ixDescending);
        master.CreateDataSet();
        nested.FieldDefs().Add("Value", TFieldType::ftFloat);
        nested.FieldDefs().Add("Master", TFieldType::ftDataSet);
        // The parent has to be open before this, as its field object is what the nested dataset is
        // attached to; inner is attached to nested in the same way.
        nested.SetDataSetField(static_cast<TDataSetField *>(master.FieldByName("velmora_fields")));
        inner.FieldDefs().Add("Master_id", TFieldType::ftInteger);
        inner.SetDataSetField(static_cast<TDataSetField *>(nested.FieldByName("Master")));
        master.Append();
        master.FieldByName("id")->SetAsInteger(7);
        master.FieldByName(odd)->SetAsString("it's");
        master.Post();
        nested.Append();
        nested.FieldByName("Value")->SetAsFloat(2.5);
        nested.Post();
        inner.Append();
        inner.FieldByName("Master_id")->SetAsInteger(-1);
        inner.Post();
        master.SaveToFile(file);
    }
    // A name already taken gets a number: "velmora_fields" belongs to the file itself and "Master"
    // to the top table, so the nested ones become velmora_fields_2 and Master_2.
    EXPECT_EQ(Query(file, "SELECT name FROM velmora_tables ORDER BY tbl"),
              (Rows{{"Master"}, {"velmora_fields_2"}, {"Master_2"}}));
    // The dataset's own field keeps the name "id" and the key column gives way as id_2.
    EXPECT_EQ(Query(file, "SELECT name FROM pragma_table_info('Master')"), (Rows{{"id_2"}, {"id"}, {odd}}));
    // The link column is named after the parent's table in the file, velmora_fields_2, and so does
    // not meet the field Master_id.
    EXPECT_EQ(Query(file, "SELECT name FROM pragma_table_info('Master_2')"),
              (Rows{{"id"}, {"velmora_fields_2_id"}, {"Master_id"}}));
    EXPECT_EQ(Query(file, "SELECT count(*) FROM sqlite_master WHERE name = '_sqlite_index'"), (Rows{{"1"}}));
    TClientDataSet back;
    back.LoadFromFile(file);
    EXPECT_EQ(back.FieldByName("id")->AsInteger(), 7);
    EXPECT_EQ(back.FieldByName(odd)->AsString(), "it's");
    // The values stand in the order of the fields: 0 is id, 1 the odd name and 2 the nested table.
    // std::get throws if the value is of another kind, which also fails the test.
    const TNestedTable &n = std::get<TNestedTable>((*back.Data()->rows[0])[2]);
    ASSERT_EQ(n->rows.size(), 1u);
    EXPECT_EQ(std::get<double>((*n->rows[0])[0]), 2.5);
    const TNestedTable &i = std::get<TNestedTable>((*n->rows[0])[1]);
    ASSERT_EQ(i->rows.size(), 1u);
    EXPECT_EQ(std::get<long long>((*i->rows[0])[0]), -1);
}

// A file whose tables form one chain: each table's only field is the next table, the last
// one holds a number. Written straight into SQLite, as no program of ours would make it.
// The tables of rows are left out of a chain too deep to be read (and too slow to make).
void WriteChainFile(const std::string &file, int levels)
{
    // At or below the bound the file must be complete enough to load; beyond it the definitions
    // alone are written.
    const bool withRows = levels <= DBStorage::kMaxNesting;
    // One transaction around everything: otherwise every insert would be committed on its own,
    // which for fifty thousand tables means a hundred thousand commits.
    std::string sql = "BEGIN;"
                      "CREATE TABLE velmora_file(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                      "INSERT INTO velmora_file VALUES('format', 'VELMORA client dataset'), ('version', '1');"
                      "CREATE TABLE tables(tbl INTEGER PRIMARY KEY, parent_tbl INTEGER, parent_field TEXT);"
                      "CREATE TABLE fields(tbl INTEGER, pos INTEGER, name TEXT, type TEXT, size INTEGER,"
                      " required INTEGER, kind INTEGER, precision INTEGER, default_expr TEXT, min_value REAL,"
                      " max_value REAL, display_format TEXT, PRIMARY KEY(tbl, pos));"
                      "CREATE TABLE indexes(tbl INTEGER, pos INTEGER, name TEXT, fields TEXT, options INTEGER,"
                      " PRIMARY KEY(tbl, pos));";
    // Writes levels + 1 tables. With levels = 2, tables 0 and 1 have the single field "Next" and
    // table 2 has the number "X".
    for (int t = 0; t <= levels; ++t) {
        const std::string id = std::to_string(t);
        sql += t == 0 ? "INSERT INTO tables VALUES(0, NULL, NULL);"
                      : "INSERT INTO tables VALUES(" + id + ", " + std::to_string(t - 1) + ", 'Next');";
        sql += "INSERT INTO fields VALUES(" + id + ", 0, " + (t < levels ? "'Next', 'dataset'" : "'X', 'float'")
               + ", 0, 0, 0, 15, '', 0, 0, '');";
        // The last table alone has a value column, c0; the others hold a nested table as their
        // only field, and that takes no column.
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
    // Points into t and goes one level down with each step, so t has to live as long as the walk.
    const TFieldDefs *defs = &t.FieldDefs;
    for (int level = 0; level < DBStorage::kMaxNesting; ++level) {
        // Also guards the [0] in the next line against an empty list of definitions.
        ASSERT_EQ(defs->Count(), 1);
        defs = &(*defs)[0].ChildDefs();
    }
    // After kMaxNesting steps the walk stands at the last table, so a chain of exactly the bound
    // is read in full.
    EXPECT_EQ((*defs)[0].Name, "X");

    const std::string deeper = dir.File("deeper.dbs");
    // One level more is refused, which together with the file above pins down where the bound
    // lies.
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
        // The message must speak of the depth. This file has no tables of rows either, so the type
        // of the exception alone would not show which of the two was noticed.
        EXPECT_NE(std::string(e.what()).find("nested tables deeper than"), std::string::npos) << e.what();
    }
    EXPECT_EQ(db.master.RecordCount(), 1);
}

// A file that declares one size and holds another is refused before the value is read: a
// value beyond any the program stores, more rows than a file of the program holds, sizes and
// precisions that no int holds.
TEST(Storage, SizesAreCheckedBeforeTheValuesAreRead)
{
    TempDir dir;
    const std::string good = dir.File("good.dbs");
    {
        FitDb db;
        db.AddRecord("A", 1);
        db.AddRecord("B", 2);
        db.master.SaveToFile(good);
    }
    const std::string goodBytes = Bytes(good);
    // The smallest size that is too large, as text for the SQL below.
    const std::string tooBig = std::to_string(DBStorage::kMaxValueBytes + 1);
    // The two rows of the master and as many notes as make one row more than the bound.
    const std::string rowsBeyond = std::to_string(DBStorage::kMaxRows);
    struct Case {
        std::string name, sql, why; // no why: the file loads
    };
    // hex() writes two characters for each byte, so a zeroblob of half the bound gives a text as
    // long as the bound, and the 'x' adds the one byte too many. The recursion in the last case
    // makes kMaxRows - 1 notes; with the two master rows that is kMaxRows + 1, so the bound counts
    // the rows of all tables together. The size 2147483648 is one more than a 32-bit int can hold.
    const Case cases[] = {
        // The file keeps what the table held, also a text longer than the field shows.
        {"a text longer than its field", "UPDATE Master SET MaterialName = hex(zeroblob(5000)) WHERE id = 2;", ""},
        {"a memo beyond the bound", "UPDATE Master SET Rem = hex(zeroblob(" + std::to_string(DBStorage::kMaxValueBytes / 2)
                                        + ")) || 'x' WHERE id = 2;",
         "table Master holds a value of more than " + std::to_string(DBStorage::kMaxValueBytes) + " bytes"},
        {"a blob beyond the bound in a float field", "UPDATE Master SET ObjF = zeroblob(" + tooBig + ") WHERE id = 1;",
         "table Master holds a value of more than " + std::to_string(DBStorage::kMaxValueBytes) + " bytes"},
        {"the largest field size", "UPDATE velmora_fields SET size = 9223372036854775807 WHERE name = 'MaterialName';",
         "field size 9223372036854775807 out of range"},
        {"a field size just beyond an int", "UPDATE velmora_fields SET size = 2147483648 WHERE name = 'MaterialName';",
         "field size 2147483648 out of range"},
        {"a negative field size", "UPDATE velmora_fields SET size = -1 WHERE name = 'MaterialName';",
         "field size -1 out of range"},
        {"the smallest precision", "UPDATE velmora_fields SET precision = -9223372036854775808 WHERE name = 'ObjF';",
         "field precision -9223372036854775808 out of range"},
        {"a row beyond the bound", "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < " + rowsBeyond
                                       + " - 1) INSERT INTO Notes(id, Master_id, inc) SELECT x, 2, x FROM n;",
         "more than " + rowsBeyond + " rows"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.File("velmora.dbs");
        fs::remove(file);
        std::ofstream(file, std::ios::binary) << goodBytes;
        Exec(file, c.sql.c_str());
        FitDb db;
        db.AddRecord("Kept", 5);
        // The one case without a reason is the long text: the field's size does not limit what a
        // load accepts, and both rows arrive.
        if (c.why.empty()) {
            EXPECT_NO_THROW(db.master.LoadFromFile(file));
            EXPECT_EQ(db.master.RecordCount(), 2);
            continue;
        }
        try {
            db.master.LoadFromFile(file);
            ADD_FAILURE() << "loaded";
        } catch (const DBStorage::EDataFileCorrupted &e) {
            EXPECT_EQ(e.Why(), c.why);
        }
        EXPECT_EQ(db.master.RecordCount(), 1) << "a failed load leaves the table as it was";
        EXPECT_EQ(db.master.FieldByName("MaterialName")->AsString(), "Kept");
    }
}

// A newer file is told by the version it stores, however long the number, and a version
// that is no number is no version.
TEST(Storage, AVersionIsToldAsStored)
{
    TempDir dir;
    const std::string good = dir.File("good.dbs");
    {
        FitDb db;
        db.AddRecord("A", 1);
        db.master.SaveToFile(good);
    }
    const std::string goodBytes = Bytes(good);
    struct Case {
        const char *stored;
        bool tooNew;
    };
    // The long numbers do not fit in 64 bits. 18446744073709551617 is 2 to the power of 64 plus 1,
    // so arithmetic that wraps round would read it as 1, an old format. "2x" and " 3" would pass a
    // conversion that stops at the first odd character or skips blanks.
    const Case cases[] = {
        {"3", true}, {"99999999999999999999", true}, {"18446744073709551617", true}, {"2x", false},
        {"-1", false}, {"0", false}, {"", false}, {" 3", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        const std::string file = dir.File("velmora.dbs");
        fs::remove(file);
        std::ofstream(file, std::ios::binary) << goodBytes;
        Exec(file, (std::string("UPDATE velmora_file SET value = '") + c.stored + "' WHERE key = 'version';").c_str());
        try {
            DBStorage::ReadFile(file);
            ADD_FAILURE() << "read";
        } catch (const DBStorage::EDataFileTooNew &e) {
            EXPECT_TRUE(c.tooNew);
            // The number has to appear in the message digit for digit as it is stored, which a
            // converted and clipped value would not give.
            EXPECT_NE(std::string(e.what()).find(std::string("(data format ") + c.stored + ";"), std::string::npos)
                << e.what();
        } catch (const DBStorage::EDataFileCorrupted &e) {
            EXPECT_FALSE(c.tooNew);
            EXPECT_EQ(e.Why(), "bad format version");
        }
    }
}

// A read depends on the file's bytes alone: a file marked for a write-ahead log, whole or
// damaged, reads the same way twice and leaves nothing beside it, also under a name that
// an address would spell otherwise.
TEST(Storage, AReadLeavesNothingBehindAndReadsTheSameTwice)
{
    TempDir dir;
    const std::string good = dir.File("good.dbs");
    {
        FitDb db;
        db.AddRecord("A", 1);
        db.AddAngle(10);
        db.master.SaveToFile(good);
    }
    std::string logged = Bytes(good);
    // SQLite normally makes two helper files beside a database marked like this as soon as it
    // reads it in place; those are what the directory check below would find.
    logged[18] = logged[19] = 2; // the header's read and write versions: a log beside the file
    std::string damaged = logged;
    // Starts behind the 100-byte header, so the mark set above stays. An exclusive or with a value
    // that is not zero changes every byte it touches, and the pattern is the same on every run.
    for (std::size_t i = 1200; i < damaged.size(); i += 97)
        damaged[i] = char(damaged[i] ^ 0x5a);
    // Holds a reference to the bytes, not a copy: logged and damaged must outlive the cases, and
    // the address tells further down which of the two a case uses.
    struct Case {
        const char *name, *file;
        const std::string &bytes;
    };
    // In an address, "%20" stands for a blank, "?" begins the options and "#" a fragment. A path
    // handed on as an address without escaping would lead to another file.
    const Case cases[] = {{"logged", "logged.dbs", logged},
                          {"logged and damaged", "damaged.dbs", damaged},
                          {"named like an address", "a%20b?mode=rwc#x.dbs", logged}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.File(c.file);
        std::ofstream(file, std::ios::binary) << c.bytes;
        // Turns either outcome into a text, the row count or the error message, so that two reads
        // can be compared even when both fail.
        auto read = [&] {
            try {
                const DBStorage::TStoredTable t = DBStorage::ReadFile(file);
                return "read " + std::to_string(t.Data->rows.size()) + " rows";
            } catch (const std::exception &e) {
                return std::string(e.what());
            }
        };
        const std::string first = read();
        EXPECT_EQ(read(), first);
        // The damaged file has no fixed outcome; for it the test asks only that both reads end
        // alike.
        if (&c.bytes == &logged) {
            EXPECT_EQ(first, "read 1 rows");
        }
        // Collects the names rather than a count, so a failure shows which file was left behind.
        std::vector<std::string> beside;
        for (const auto &e : fs::directory_iterator(dir.path))
            if (e.path().filename() != "good.dbs" && e.path().filename() != c.file)
                beside.push_back(e.path().filename().string());
        EXPECT_EQ(beside, std::vector<std::string>{});
        EXPECT_EQ(Bytes(file), c.bytes);
        // The next case accepts only good.dbs and its own file in the folder, so this one has to
        // go.
        fs::remove(file);
    }
}

} // namespace
