// The four database files as other tools see them: each database, with its own tables,
// fields and indexes, goes through a file and comes back bit for bit, and the example
// queries of the README give the expected answers on files the program wrote.
#include "app/Main.h"
#include "app/Results.h"
#include "app/tests/ProgramTestSupport.h"
#include "materials/FittingMain.h"
#include "materials/Materials.h"
#include "platform/db/DBClient.h"
#include "platform/db/DBFormat.h"
#include "platform/db/DBStorage.h"
#include "platform/db/tests/SqlQuery.h"

#include "platform/tests/SourceFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace DB;
using Rows = SqlQuery::Rows;

// Values of every kind a field may hold, the awkward ones included; a row takes them in turn.
std::vector<TFieldValue> Samples(TFieldType t)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double denorm = std::numeric_limits<double>::denorm_min();
    switch (t) {
    case TFieldType::ftString:
    case TFieldType::ftMemo:
        // The empty string and the null are separate samples, because a file must not turn one
        // into the other.
        return {std::string(), std::string("\xC3\x84 \"quoted\" 'it''s'\rline; --"), TFieldValue{}};
    case TFieldType::ftSmallint:
        return {-32768LL, 32767LL, TFieldValue{}};
    case TFieldType::ftInteger:
    case TFieldType::ftAutoInc:
        return {-2147483648LL, 2147483647LL, 0LL};
    case TFieldType::ftLargeint:
        return {std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max(), TFieldValue{}};
    case TFieldType::ftBoolean:
        return {true, false, TFieldValue{}};
    case TFieldType::ftFloat:
        // 0.1 + 0.2 is not the double nearest to 0.3, so a value written with too few digits would
        // come back with other bits.
        return {-0.0, denorm, std::numeric_limits<double>::quiet_NaN(), -denorm, inf, -inf, 0.1 + 0.2, 1e15,
                TFieldValue{}};
    case TFieldType::ftDateTime:
        // The 1/3e9 of a day is about 29 microseconds, so storage that kept only milliseconds
        // would change these values.
        return {-0.0, denorm, -693593.0 - (1.0 - 1.0 / 3e9), 2958465.0 + (1.0 - 1.0 / 3e9), -1.25,
                DBFormat::EncodeDateTime(2013, 1, 2, 10, 20, 30, 0) + 1.0 / 3e9, TFieldValue{}};
    default:
        return {TFieldValue{}};
    }
}

// Rows of a table and, below each, rows of its nested tables, down to the deepest level.
TNestedTable Fill(const TFieldDefs &defs, int rows, int depth)
{
    auto table = std::make_shared<TTableData>();
    for (int r = 0; r < rows; ++r) {
        // The fields of a new row start as null, and one that is neither a nested table nor of
        // kind fkData stays so.
        auto row = std::make_shared<TRecordData>(size_t(defs.Count()));
        for (int f = 0; f < defs.Count(); ++f) {
            const TFieldDef &d = defs[f];
            // Nested tables get 3 rows at depth 0 and 2 at depth 1, so 9 master rows lead to 27
            // rows below them and 54 below those.
            if (d.DataType == TFieldType::ftDataSet)
                (*row)[size_t(f)] = Fill(d.ChildDefs(), 3 - depth % 2, depth + 1);
            else if (d.Kind == TFieldKind::fkData) {
                // Adding the field number shifts the samples from field to field: row 4 of field 1
                // takes sample 5 of the nine floats. With 9 rows a float field of the master table
                // meets the whole list, while the short nested tables see just its start.
                const std::vector<TFieldValue> s = Samples(d.DataType);
                (*row)[size_t(f)] = s[size_t(r + f) % s.size()];
            }
        }
        table->rows.push_back(std::move(row));
    }
    return table;
}

// Counts levels of tables: 1 for a table without nested ones, 3 when a nested table has a nested
// table itself.
int Depth(const TFieldDefs &defs)
{
    int deepest = 0;
    for (int f = 0; f < defs.Count(); ++f)
        if (defs[f].DataType == TFieldType::ftDataSet)
            deepest = std::max(deepest, Depth(defs[f].ChildDefs()));
    return deepest + 1;
}

// Turns a value into text for comparison, with its kind in front, so that a whole number and a
// float of equal value still differ. Nested tables all give the same word; ExpectSame compares
// their rows.
std::string Bits(const TFieldValue &v)
{
    if (std::holds_alternative<std::monostate>(v))
        return "null";
    if (auto *b = std::get_if<bool>(&v))
        return *b ? "true" : "false";
    if (auto *i = std::get_if<long long>(&v))
        return "int " + std::to_string(*i);
    if (auto *d = std::get_if<double>(&v)) {
        unsigned long long u;
        // The bits are compared because == would call NaN different from itself and -0.0 equal to
        // 0.0.
        std::memcpy(&u, d, 8);
        return "double bits " + std::to_string(u);
    }
    if (auto *s = std::get_if<std::string>(&v))
        return "text '" + *s + "'";
    return "table";
}

void ExpectSame(const TTableData &a, const TTableData &b, const TFieldDefs &defs, const std::string &where)
{
    // The loop below indexes both tables by the rows of the first, so different sizes must end
    // this call here.
    ASSERT_EQ(a.rows.size(), b.rows.size()) << where;
    for (size_t r = 0; r < a.rows.size(); ++r)
        for (int f = 0; f < defs.Count(); ++f) {
            // The place grows with each level, so a failure deep in a nested table names the rows
            // and fields that lead to it.
            const std::string at = where + " row " + std::to_string(r) + " " + defs[f].Name;
            const TFieldValue &x = (*a.rows[r])[size_t(f)], &y = (*b.rows[r])[size_t(f)];
            if (defs[f].DataType == TFieldType::ftDataSet)
                ExpectSame(*std::get<TNestedTable>(x), *std::get<TNestedTable>(y), defs[f].ChildDefs(), at);
            else
                EXPECT_EQ(Bits(x), Bits(y)) << at;
        }
}

Rows Query(const std::string &file, const std::string &sql) { return SqlQuery::Run(file, sql); }

// The example queries of the README: each ```sql block starts with "-- <database file>: ".
std::vector<std::pair<std::string, std::string>> ReadmeQueries()
{
    // If the file cannot be opened the text stays empty and no query is returned, which the count
    // check in the test then reports.
    std::ifstream in(SourceFiles::Path("README.md"));
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    std::vector<std::pair<std::string, std::string>> out;
    for (size_t at = s.find("```sql\n"); at != std::string::npos; at = s.find("```sql\n", at)) {
        // Skips the 7 characters of the opening fence with its line end.
        at += 7;
        // Without a closing fence, end is npos: the block takes the rest of the text and the next
        // search ends the loop.
        const size_t end = s.find("```", at);
        const std::string block = s.substr(at, end - at);
        const size_t colon = block.find(':');
        // In "-- velmora.dbs:" the colon is at 14, so 11 characters from position 3 give the file
        // name. The SQL starts on the next line, and blocks without such a first line are skipped.
        if (block.rfind("-- ", 0) == 0 && colon != std::string::npos)
            out.emplace_back(block.substr(3, colon - 3), block.substr(block.find('\n') + 1));
        at = end;
    }
    return out;
}

class DatabaseFiles : public MainTest::TProgramTest {
protected:
    // The four windows that keep a database, each on a new file in the folder.
    void OpenAll()
    {
        StartProgram(true);
        // Both messages must be expected before the windows below are created, since opening their
        // missing databases raises them.
        dialogs->ExpectMessage("File \"velmorares.dbs\" not found\rEmpty database will be created");
        dialogs->ExpectMessage(std::string("File ") + FittingMain::DatabaseFileName
                               + " not found\rEmpty database will be created");
        results = std::make_unique<TFResults>(nullptr);
        fitting = std::make_unique<TFFittingMain>(nullptr);
        ASSERT_TRUE(dialogs->Done());
    }
    void TearDown() override
    {
        // The windows go in reverse order of creation and before the base class cleans up.
        // Resetting a pointer that was never filled does nothing.
        fitting.reset();
        results.reset();
        MainTest::TProgramTest::TearDown();
    }
    std::vector<TClientDataSet *> Masters()
    {
        // The pointers belong to the windows, so they are valid only between OpenAll and TearDown.
        return {FMain->cdsDatasets, results->cdsResults, FMaterials->cdsMaterials, fitting->cds3C};
    }
    std::string File(const char *name) const { return (folder_ / name).string(); }

    // Appends and posts one record. A row of a nested table lands under the current record of its
    // master, so callers add the master first and its rows directly after it.
    static void Add(TClientDataSet &t, std::initializer_list<std::pair<const char *, TFieldValue>> values)
    {
        t.Append();
        for (auto &[field, v] : values) {
            if (auto *s = std::get_if<std::string>(&v))
                t.FieldByName(field)->SetAsString(*s);
            else if (auto *d = std::get_if<double>(&v))
                t.FieldByName(field)->SetAsFloat(*d);
            else if (auto *i = std::get_if<long long>(&v))
                t.FieldByName(field)->SetAsLargeInt(*i);
        }
        t.Post();
    }

    std::unique_ptr<TFResults> results;
    std::unique_ptr<TFFittingMain> fitting;
};

TEST_F(DatabaseFiles, EveryDatabaseComesBackBitForBit)
{
    OpenAll();
    int deepest = 0;
    for (TClientDataSet *master : Masters()) {
        SCOPED_TRACE(master->Name());
        // Each database goes to the same name, so a write must fully replace the one before it.
        const std::string file = File("roundtrip.dbs");
        // The rows are built from the field definitions alone and go straight to the storage
        // functions; the windows' own datasets stay untouched.
        const TNestedTable data = Fill(master->FieldDefs(), 9, 0);
        DBStorage::WriteFile(file, DBStorage::TableNameOf(master->Name()), master->FieldDefs(), master->IndexDefs(),
                             *data);
        const DBStorage::TStoredTable back = DBStorage::ReadFile(file);
        ExpectSame(*data, *back.Data, master->FieldDefs(), DBStorage::TableNameOf(master->Name()));
        // Must stop the test on a mismatch, as the loop indexes both lists.
        ASSERT_EQ(back.IndexDefs.Count(), master->IndexDefs().Count());
        for (int i = 0; i < back.IndexDefs.Count(); ++i) {
            EXPECT_EQ(back.IndexDefs[i].Name, master->IndexDefs()[i].Name);
            EXPECT_EQ(back.IndexDefs[i].Fields, master->IndexDefs()[i].Fields);
            EXPECT_EQ(back.IndexDefs[i].Options, master->IndexDefs()[i].Options);
        }
        // SQLite lists here the rows whose foreign key finds no parent; a count of 0 means that
        // the nested rows are all linked to a master row.
        EXPECT_EQ(Query(file, "SELECT count(*) FROM pragma_foreign_key_check"), (Rows{{"0"}}));
        deepest = std::max(deepest, Depth(master->FieldDefs()));
    }
    // Makes sure that the round trip really covered a table nested in a nested table.
    EXPECT_EQ(deepest, 3) << "the fitting database nests its BRDF rows in the angles";
}

TEST_F(DatabaseFiles, ReadmeQueriesAnswerOnTheProgramsFiles)
{
    OpenAll();
    const double created = DBFormat::EncodeDateTime(2024, 5, 6, 7, 8, 9, 0);
    Global::BulkUpdate = true;
    {
        TFMain &m = *FMain;
        // Cavity B comes first and the wavelengths of Cavity A run downwards, so the sorted answer
        // expected below must come from the query and not from the order of entry.
        Add(*m.cdsDatasets, {{"DatasetName", std::string("Cavity B")}, {"DateTime", created}});
        Add(*m.cdsWL, {{"WL", 2.0}});
        Add(*m.cdsDatasets, {{"DatasetName", std::string("Cavity A")}, {"DateTime", created + 1}});
        Add(*m.cdsWL, {{"WL", 1.0}});
        Add(*m.cdsWL, {{"WL", 0.5}});
        m.SaveDatabase();
    }
    {
        TFResults &r = *results;
        Add(*r.cdsResults, {{"DatasetName", std::string("Cavity A")}, {"StartDateTime", created}});
        // The last two rows share a wavelength, so only ivc can put 0.99 before 0.98 in the
        // answer.
        Add(*r.cdsSEERT, {{"Wavelength", 1.0}, {"ivc", 1LL}, {"EEI", 0.97}});
        Add(*r.cdsSEERT, {{"Wavelength", 0.5}, {"ivc", 2LL}, {"EEI", 0.98}});
        Add(*r.cdsSEERT, {{"Wavelength", 0.5}, {"ivc", 1LL}, {"EEI", 0.99}});
        r.SaveDatabase();
    }
    {
        TFMaterials &w = *FMaterials;
        Add(*w.cdsMaterials, {{"MaterialName", std::string("Gold")}, {"DateTime", created}});
        // RD, RS and RG differ within this row, so a query that picks the wrong column cannot give
        // the expected 0.25.
        Add(*w.cdsSpectral, {{"WL", 2.0}, {"RD", 0.25}, {"RS", 0.5}, {"RG", 0.125}});
        Add(*w.cdsSpectral, {{"WL", 1.0}, {"RD", 0.75}, {"RS", 0.0}, {"RG", 0.0}});
        w.SaveDatabase();
    }
    {
        TFFittingMain &f = *fitting;
        Add(*f.cds3C, {{"MaterialName", std::string("Gold")}, {"DateTime", created}});
        // The angle must be posted before the two BRDF rows, which belong to it.
        Add(*f.cdsAngles, {{"IncidenceAngle", 10.0}});
        Add(*f.cdsBRDF, {{"ViewingAngle", 20.0}, {"mBRDF", 0.5}});
        Add(*f.cdsBRDF, {{"ViewingAngle", -20.0}, {"mBRDF", 0.25}});
        f.SaveDatabase();
    }
    Global::BulkUpdate = false;

    // Answers are compared as text: floats keep a decimal ("1.0"), whole numbers have none ("1"),
    // and date-times appear in ISO form with milliseconds.
    const std::map<std::string, Rows> expected = {
        {"velmora.dbs", {{"Cavity A", "0.5"}, {"Cavity A", "1.0"}, {"Cavity B", "2.0"}}},
        {"velmorares.dbs",
         {{"Cavity A", "2024-05-06T07:08:09.000", "0.5", "1", "0.99"},
          {"Cavity A", "2024-05-06T07:08:09.000", "0.5", "2", "0.98"},
          {"Cavity A", "2024-05-06T07:08:09.000", "1.0", "1", "0.97"}}},
        {"velmoramat.dbs",
         {{"Gold", "2024-05-06T07:08:09.000", "1.0", "0.75"}, {"Gold", "2024-05-06T07:08:09.000", "2.0", "0.25"}}},
        {"velmorafit.dbs", {{"Gold", "10.0", "-20.0", "0.25"}, {"Gold", "10.0", "20.0", "0.5"}}},
    };
    const auto queries = ReadmeQueries();
    ASSERT_EQ(queries.size(), expected.size());
    for (const auto &[file, sql] : queries) {
        SCOPED_TRACE(file);
        // An unknown file name must stop here, since at() below would throw for it.
        ASSERT_EQ(expected.count(file), 1u);
        EXPECT_EQ(Query(File(file.c_str()), sql), expected.at(file)) << sql;
    }
}

} // namespace
