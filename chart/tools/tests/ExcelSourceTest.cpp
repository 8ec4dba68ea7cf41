// The spreadsheet source: workbooks written here as XML parts in a zip, and the legacy
// workbook kept with the platform tests (made by another program), read into a series;
// every failure leaves the series as it was. The editor page is driven with clicks and keys.
#include "chart/editor/TeeEdiSeri.h"
#include "chart/editor/TeeEdit.h"
#include "chart/editor/TeeEditCha.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeeStore.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "chart/tools/TeeExcelSource.h"
#include "chart/tools/TeeTools.h"
#include "chart/tools/TeeURL.h"
#include "chart/tools/tests/ToolsTestKit.h"
#include "platform/Forms.h"
#include "platform/tests/LoopbackFtpServer.h"
#include "platform/tests/LoopbackHttpServer.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/tests/ScratchFiles.h"
#include "platform/tests/SettingsHome.h"
#include "platform/tests/XlsxWriter.h"

#include "platform/tests/SourceFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace EditorTestKit;

namespace {

std::string Scratch(const std::string &Name) { return ScratchFiles::In(Name); }

// The path should not depend on the folder the tests run in; a test further down changes folder
// and drops the environment hint to check this.
std::string LegacyBook()
{
    return SourceFiles::Path("platform/tests/data/sample.xls");
}

// Sheet "Data" as in the legacy workbook (A1:A3 10, 20, 30; B1:B3 one, two, three; C1:C3
// 1.5, 2.5, 3.5; A4 "oops") plus D1:D5 5..9; "Grid" 1..6 in A1:C2; "Second" 1..8 in B2:B9.
std::string Book()
{
    // Each call writes the workbook anew under the same name, so a later call in a test replaces
    // the file rather than adding another.
    const std::string name = Scratch("book.xlsx");
    std::vector<XlsxWriter::TCellText> second;
    // Cell B(i + 2) gets i + 1: i = 0 writes 1 in B2 and i = 7 writes 8 in B9. B1 stays empty.
    for (int i = 0; i < 8; ++i)
        second.push_back({"B" + std::to_string(i + 2), std::to_string(i + 1)});
    // A cell marked 's' holds an index into the list of shared strings given last, so B1 with "0"
    // reads as "one" and B2 with "1" as "two". A cell marked 'i' carries its text itself, as
    // "three" does. The sheet therefore covers both ways a workbook stores text, and a label test
    // reads all three cells together.
    XlsxWriter::WriteWorkbook(name,
                              {{"Data",
                                {{"A1", "10"}, {"B1", "0", 's'}, {"C1", "1.5"}, {"D1", "5"},
                                 {"A2", "20"}, {"B2", "1", 's'}, {"C2", "2.5"}, {"D2", "6"},
                                 {"A3", "30"}, {"B3", "three", 'i'}, {"C3", "3.5"}, {"D3", "7"},
                                 {"A4", "oops", 'i'}, {"D4", "8"}, {"D5", "9"}}},
                               {"Grid", {{"A1", "1"}, {"B1", "2"}, {"C1", "3"}, {"A2", "4"}, {"B2", "5"}, {"C2", "6"}}},
                               {"Second", second}},
                              {"one", "two"});
    return name;
}

// Reads through stream buffer iterators, which skip no white space, so the bytes match the file
// exactly. A file that cannot be opened gives an empty vector and no error.
std::vector<std::uint8_t> Bytes(const std::string &FileName)
{
    std::ifstream in(FileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using ToolsTestKit::PointsOf;
using ToolsTestKit::TPoints;

// Gives one entry per point, with an empty string for a point that has no label, so comparing the
// result also checks the number of points.
std::vector<std::string> LabelsOf(const TChartSeries *s)
{
    std::vector<std::string> r;
    for (int i = 0; i < s->PointCount(); ++i)
        r.push_back(s->Labels().LabelAt(i));
    return r;
}

// A line series of two points with a spreadsheet source on it.
struct ExcelSource : ::testing::Test {
    TChart chart{nullptr};
    // The series is created with the chart as its owner and the source with the series as its
    // owner, so the fixture deletes neither.
    TLineSeries *series = nullptr;
    TTeeExcelSource *source = nullptr;
    // The points the constructor puts in the series. Tests of failed loads compare against them,
    // so both must come from this one list.
    const TPoints before{{0, 1}, {1, 2}};

    ExcelSource()
    {
        // Runs again for each test's fixture. The test that counts the source's class exactly once
        // relies on repeated registration adding no second entry.
        TeeTools::Register();
        series = new TLineSeries(&chart);
        series->SetName("Series1");
        series->SetParentChart(&chart);
        // The label "old" lets a test see whether a load replaced the labels: a successful load
        // without a labels range leaves them empty, a failed one keeps "old".
        for (const auto &[x, y] : before)
            series->AddPointXY(x, y, "old");
        source = new TTeeExcelSource(series);
        source->SetSeries(series);
    }
    // Changes the settings without loading; a test then calls LoadError or SetActive. The labels
    // range is not touched, so tests that want labels set it separately.
    void Set(const std::string &File, const std::string &Sheet, const std::string &From, const std::string &To)
    {
        source->SetFileName(File);
        source->SetWorkSheet(Sheet);
        source->SetRangeFrom(From);
        source->SetRangeTo(To);
    }
    // The message of what loading raised, empty when it loaded.
    std::string LoadError()
    {
        // Calls Load directly instead of SetActive and turns the exception into text, so a test
        // can compare the message or continue after a failure. Something thrown that is not a
        // std::exception passes on to the test framework.
        try {
            source->Load();
        } catch (const std::exception &e) {
            return e.what();
        }
        return {};
    }
};

} // namespace

// Values ranges of either format and the points they give.
struct TRangeCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char *Name;
    // Chooses the file: the legacy workbook when true, the one written by Book when false.
    bool Legacy;
    const char *Sheet, *From, *To;
    // The expected points. No X range is set in these cases, so X is the number of the point,
    // counted from 0.
    TPoints Points;
};

// GoogleTest finds this through the namespace of the argument, so it has to stay in the same
// namespace as the type. Without it a failing case would be printed as raw bytes.
void PrintTo(const TRangeCase &C, std::ostream *Out) { *Out << C.Name; }

// Takes the parameter interface next to the fixture. TestWithParam would not do here, since it
// brings in a second ::testing::Test base.
class ExcelRanges : public ExcelSource, public ::testing::WithParamInterface<TRangeCase> {};

TEST_P(ExcelRanges, ValuesOfTheRangeBecomeThePoints)
{
    const TRangeCase &c = GetParam();
    Set(c.Legacy ? LegacyBook() : Book(), c.Sheet, c.From, c.To);
    // Stops here when the load fails, so that the message is reported rather than a difference in
    // points that follows from it.
    ASSERT_EQ(LoadError(), "");
    EXPECT_EQ(PointsOf(series), c.Points);
    // No labels range is set, so the load must also clear the "old" labels of the fixture.
    for (const std::string &label : LabelsOf(series))
        EXPECT_EQ(label, "");
}

// In "Grid" the range A1:C2 has two rows, and 1, 2, 3 come from the first while 4, 5, 6 are not
// used. In the legacy "Second" sheet B2 holds 42 and the two empty cells below count as 0 instead
// of being skipped. With the corners given as A3 and A1 the cells are still read from the top, so
// 10 comes first.
const TRangeCase RangeCases[] = {
    {"OneColumn", false, "Data", "A1", "A3", {{0, 10}, {1, 20}, {2, 30}}},
    {"OneColumnOfTheLegacyBook", true, "Data", "A1", "A3", {{0, 10}, {1, 20}, {2, 30}}},
    {"SeveralColumnsTakeTheFirstRow", false, "Grid", "A1", "C2", {{0, 1}, {1, 2}, {2, 3}}},
    {"OneRow", true, "Data", "C1", "C3", {{0, 1.5}, {1, 2.5}, {2, 3.5}}},
    {"EmptyCellsAreZero", true, "Second", "B2", "B4", {{0, 42}, {1, 0}, {2, 0}}},
    {"CornersUpsideDown", false, "Data", "A3", "A1", {{0, 10}, {1, 20}, {2, 30}}},
};

// Names each test after its case instead of its index, so a case can be picked with a filter and
// keeps its name when the table grows.
INSTANTIATE_TEST_SUITE_P(Cases, ExcelRanges, ::testing::ValuesIn(RangeCases),
                         [](const auto &p) { return std::string(p.param.Name); });

// The sample workbook of the source tree is found from any folder the tests run in, also
// without CTest's word on where the tree is.
TEST_F(ExcelSource, TheLegacyBookIsFoundFromAnyFolder)
{
    const char *given = std::getenv("VELMORA_SOURCE_DIR");
    // The value is copied because the pointer from getenv may no longer be valid once the
    // environment is changed below.
    const std::string saved = given ? given : "";
    const std::filesystem::path here = std::filesystem::current_path();
    const std::filesystem::path elsewhere = std::filesystem::temp_directory_path();
    // Both hints, the variable and the current folder, must be gone before LegacyBook is called,
    // since that call looks up the path.
    unsetenv("VELMORA_SOURCE_DIR");
    std::filesystem::current_path(elsewhere);
    Set(LegacyBook(), "Data", "A1", "A3");
    // The load runs while the folder is still changed, but its result is checked after the folder
    // and the variable are back, so a failed check cannot leave them altered for later tests.
    const std::string error = LoadError();
    std::filesystem::current_path(here);
    if (given)
        setenv("VELMORA_SOURCE_DIR", saved.c_str(), 1);
    EXPECT_EQ(error, "");
    // A relative path could have loaded by chance of the current folder; an absolute one does not
    // depend on it.
    EXPECT_TRUE(std::filesystem::path(source->FileName()).is_absolute()) << source->FileName();
    EXPECT_EQ(PointsOf(series), (TPoints{{0, 10}, {1, 20}, {2, 30}}));
}

TEST_F(ExcelSource, WithoutARangeTheValueListNamesIt)
{
    // Both corners are empty, so the load has to fall back on the range named by the Y values
    // below.
    Set(Book(), "Second", "", "");
    series->YValues()->SetValueSource("B2:B9");
    ASSERT_EQ(LoadError(), "");
    // The load also writes the corners it found into the source's own settings.
    EXPECT_EQ(source->RangeFrom(), "B2");
    EXPECT_EQ(source->RangeTo(), "B9");
    ASSERT_EQ(series->PointCount(), 8);
    // Index 7 is the last of the eight cells, B9, which holds 8.
    EXPECT_EQ(series->YValues()->Value(7), 8);
}

TEST_F(ExcelSource, OtherValueListsTakeTheirOwnRangeForTheExistingPointsOnly)
{
    Set(Book(), "Data", "A1", "A3");
    series->XValues()->SetValueSource("D1:D5"); // five cells for three points
    ASSERT_EQ(LoadError(), "");
    // D1:D3 give 5, 6 and 7 as X. D4 and D5 have no point to go to and are dropped, so the Y range
    // alone sets the number of points.
    EXPECT_EQ(PointsOf(series), (TPoints{{5, 10}, {6, 20}, {7, 30}}));
    // a list without a "From:To" keeps the point numbers
    series->XValues()->SetValueSource("D1");
    ASSERT_EQ(LoadError(), "");
    EXPECT_EQ(PointsOf(series), (TPoints{{0, 10}, {1, 20}, {2, 30}}));
}

// X values read from a column out of order: the points are kept in X order, each with its
// own row's value and label, as a chart read back from its save has them, so that saving
// that chart again gives the same file.
TEST_F(ExcelSource, XValuesOutOfOrderPutThePointsInOrderAsAReadChartHasThem)
{
    const std::string name = Scratch("unsorted.xlsx");
    XlsxWriter::WriteWorkbook(name,
                              {{"Rows",
                                {{"A1", "10"}, {"B1", "3"}, {"C1", "c", 'i'},
                                 {"A2", "20"}, {"B2", "1"}, {"C2", "a", 'i'},
                                 {"A3", "30"}, {"B3", "2"}, {"C3", "b", 'i'}}}},
                              {});
    Set(name, "Rows", "A1", "A3");
    series->XValues()->SetValueSource("B1:B3");
    source->SetLabelsFrom("C1");
    source->SetLabelsTo("C3");
    ASSERT_EQ(LoadError(), "");
    // The rows read as (3, 10, c), (1, 20, a), (2, 30, b). Ordered by X, the second row comes
    // first and the first row last, and value and label move along with their X.
    EXPECT_EQ(PointsOf(series), (TPoints{{1, 20}, {2, 30}, {3, 10}}));
    EXPECT_EQ(LabelsOf(series), (std::vector<std::string>{"a", "b", "c"}));

    // Saves in the text form, chosen by the last argument, and returns a string so that two saves
    // can be compared whole.
    const auto save = [](TChart &c) {
        TMemoryStream s;
        TeeStore::WriteChartStream(&c, s, true, true);
        const std::vector<std::uint8_t> b = s.TakeBytes();
        return std::string(b.begin(), b.end());
    };
    const std::string first = save(chart);
    TChart back(nullptr);
    TMemoryStream in(std::vector<std::uint8_t>(first.begin(), first.end()));
    TeeStore::ReadChartStream(&back, in);
    ASSERT_EQ(back.SeriesCount(), 1);
    EXPECT_EQ(PointsOf(back.SeriesAt(0)), PointsOf(series));
    // Holds only if reading changes nothing in the order: points left unsorted by the load would
    // be put in order on reading and the second save would differ.
    EXPECT_EQ(save(back), first);
}

TEST_F(ExcelSource, LabelsComeFromTheFirstColumnOfTheirRange)
{
    Set(Book(), "Data", "A1", "A3");
    // The range B1:C3 is two columns wide. The labels come from B, and the numbers in C are left
    // out.
    source->SetLabelsFrom("B1");
    source->SetLabelsTo("C3");
    ASSERT_EQ(LoadError(), "");
    EXPECT_EQ(LabelsOf(series), (std::vector<std::string>{"one", "two", "three"}));
    // numbers are shown as text; only one corner given means no labels
    source->SetLabelsFrom("C1");
    ASSERT_EQ(LoadError(), "");
    EXPECT_EQ(LabelsOf(series), (std::vector<std::string>{"1.5", "2.5", "3.5"}));
    source->SetLabelsTo("");
    ASSERT_EQ(LoadError(), "");
    EXPECT_EQ(LabelsOf(series), (std::vector<std::string>{"", "", ""}));
}

// A cell longer than a stored label holds (255 bytes) gives a label cut between two
// characters: "µ" across the cut is left out whole, "°" ending on it is kept. The chart
// saves in each form and reads back with the labels the series shows.
TEST_F(ExcelSource, LabelsLongerThanAStoredLabelAreCutBetweenCharacters)
{
    // Both characters take two bytes in UTF-8. In the first text "µ" fills bytes 255 and 256, so a
    // cut at 255 would split it and the label ends after 254 bytes. In the second "°" fills bytes
    // 254 and 255 and just fits. Each text is 301 bytes long in all.
    const std::string micro = std::string(254, 'm') + "\u00b5" + std::string(45, 'k'),
                      degree = std::string(253, 'd') + "\u00b0" + std::string(46, 'k');
    const std::string name = Scratch("long-labels.xlsx");
    XlsxWriter::WriteWorkbook(name, {{"Data", {{"A1", "10"}, {"B1", micro, 'i'}, {"A2", "20"}, {"B2", degree, 'i'}}}});
    Set(name, "Data", "A1", "A2");
    source->SetLabelsFrom("B1");
    source->SetLabelsTo("B2");
    ASSERT_EQ(LoadError(), "");
    const std::vector<std::string> kept{std::string(254, 'm'), std::string(253, 'd') + "\u00b0"};
    EXPECT_EQ(LabelsOf(series), kept);
    // The labels must survive both stored forms. A label cut only while saving would pass the
    // check above wrongly or come back different from what the series shows.
    for (const bool asText : {false, true}) {
        TMemoryStream saved;
        TeeStore::WriteChartStream(&chart, saved, true, asText);
        TChart back(nullptr);
        TMemoryStream in(saved.Bytes());
        TeeStore::ReadChartStream(&back, in);
        ASSERT_EQ(back.SeriesCount(), 1);
        EXPECT_EQ(LabelsOf(back.SeriesAt(0)), kept) << (asText ? "text" : "binary");
    }
}

TEST_F(ExcelSource, ActivatingLoadsAndAnyChangedSettingCloses)
{
    Set(Book(), "Data", "A1", "A3");
    source->SetActive(true);
    EXPECT_EQ(series->PointCount(), 3);
    source->SetRangeTo("A3"); // the same text: nothing changes
    EXPECT_TRUE(source->Active());
    // A real change closes the source and empties the series, unlike a failed load, which keeps
    // the old points. The new setting itself is kept.
    source->SetRangeTo("A2");
    EXPECT_FALSE(source->Active());
    EXPECT_EQ(series->PointCount(), 0);
    EXPECT_EQ(source->RangeTo(), "A2");
    // The changes run in turn on one source and add up, so each must leave settings that can still
    // be loaded. The sheet goes to "Grid" with A1:A2, then the first corner to B1. The labels then
    // have one corner, which means no labels, until the last change gives the second.
    for (const auto &change : std::vector<std::function<void()>>{
             [&] {
                 // The copy has the same contents under another name, so it is the changed name
                 // alone that closes the source. Overwriting allows for a copy left by an earlier
                 // run.
                 std::filesystem::copy_file(Book(), Scratch("copy.xlsx"), std::filesystem::copy_options::overwrite_existing);
                 source->SetFileName(Scratch("copy.xlsx"));
             },
             [&] { source->SetWorkSheet("Grid"); },
             [&] { source->SetRangeFrom("B1"); }, [&] { source->SetLabelsFrom("B1"); },
             [&] { source->SetLabelsTo("B2"); }}) {
        // The previous change closed the source, so it has to be opened again before the next one
        // can be seen to close it.
        source->SetActive(true);
        ASSERT_TRUE(source->Active());
        change();
        EXPECT_FALSE(source->Active());
    }
}

TEST_F(ExcelSource, AnActivationThatFailsLeavesTheSourceClosedAndTheSeriesAsItWas)
{
    Set(Book(), "Data", "A1", "A4"); // "oops" in A4
    // Activating passes the conversion error on to the caller, and the source must not be left
    // marked as active.
    EXPECT_THROW(source->SetActive(true), SysUtils::EConvertError);
    EXPECT_FALSE(source->Active());
    EXPECT_EQ(PointsOf(series), before);
    // The same source works again once the range is corrected; the failure leaves nothing behind
    // that blocks it.
    source->SetRangeTo("A3");
    source->SetActive(true);
    EXPECT_TRUE(source->Active());
    EXPECT_EQ(series->PointCount(), 3);
}

TEST_F(ExcelSource, AWebAddressIsDownloadedAndReadFromMemory)
{
    const std::vector<std::uint8_t> book = Bytes(Book());
    int fetched = 0;
    // An entry kept from an earlier test could answer in place of the downloader and make the
    // count below wrong.
    TeeURL::ClearCache();
    // Stands in for the network: it writes the workbook's bytes to the target stream and reports
    // success. It refers to local variables of this test, so it must be taken off again before the
    // test ends.
    TeeURL::SetDownloader([&](const std::string &, TStream &Target, const Download::TOptions &) {
        ++fetched;
        Target.WriteBuffer(book.data(), book.size());
        Download::TOutcome o;
        o.Result = Download::TResult::drOk;
        return o;
    });
    // The spaces around the address must not keep it from being recognised as one. The .invalid
    // domain is reserved and never resolves, so a real request could not succeed by accident.
    Set("  https://example.invalid/book.xlsx ", "Grid", "A2", "C2");
    // A check that does not end the test, so that the downloader is taken off even when the load
    // fails.
    EXPECT_EQ(LoadError(), "");
    TeeURL::SetDownloader(nullptr);
    TeeURL::ClearCache();
    EXPECT_EQ(fetched, 1);
    EXPECT_EQ(PointsOf(series), (TPoints{{0, 4}, {1, 5}, {2, 6}}));
}

// A workbook at an address of a loopback server, changed on the server between two loads:
// the second load reads the new workbook, over HTTP and over FTP.
TEST_F(ExcelSource, AWorkbookAtAnAddressIsReadAsTheServerHasItNow)
{
    const std::vector<std::uint8_t> firstBytes = Bytes(Book());
    const std::string first(firstBytes.begin(), firstBytes.end());
    const std::string name = Scratch("changed.xlsx");
    // The changed workbook differs in its sheets, with "Grid" alone, and in its values, so both
    // the list of names and the points show which version was read.
    XlsxWriter::WriteWorkbook(name, {{"Grid", {{"A2", "7"}, {"B2", "8"}, {"C2", "9"}}}}, {});
    const std::vector<std::uint8_t> changedBytes = Bytes(name);
    const std::string changed(changedBytes.begin(), changedBytes.end());

    TLoopbackHttpServer http;
    ASSERT_TRUE(http.Listening());
    TLoopbackFtpServer ftp;
    ASSERT_TRUE(ftp.Listening()) << "python3 with pyftpdlib (scripts/deps.sh installs it): " << ftp.Error();
    // A reference to the settings shared by all downloads. The copy taken next is put back at the
    // end, which is why the loop uses checks that do not end the test.
    Download::TOptions &options = TeeURL::DownloadOptions();
    const Download::TOptions saved = options;
    options.ShowProgress = false;
    options.TimeoutMs = 5000;
    TeeURL::ClearCache();
    // One way of serving the workbook: put replaces what the server holds, while the address stays
    // the same for both versions.
    struct Way {
        const char *name;
        std::function<void(const std::string &)> put;
        std::string address;
    };
    const Way ways[] = {
        {"http", [&](const std::string &Bytes) { http.Route("/book.xlsx", {200, "OK", Bytes}); }, http.Url("/book.xlsx")},
        {"ftp", [&](const std::string &Bytes) { ftp.Put("/book.xlsx", Bytes); }, ftp.Url("/book.xlsx")},
    };
    for (const Way &w : ways) {
        SCOPED_TRACE(w.name);
        w.put(first);
        // the editor's list of worksheets, as the server has the workbook
        EXPECT_EQ(TeeExcelSource::WorksheetNames(w.address), (std::vector<std::string>{"Data", "Grid", "Second"}));
        Set(w.address, "Grid", "A2", "C2");
        EXPECT_EQ(LoadError(), "");
        EXPECT_EQ(PointsOf(series), (TPoints{{0, 4}, {1, 5}, {2, 6}}));
        // No setting of the source changes between the two loads, so the new points can come only
        // from asking the server again.
        w.put(changed);
        EXPECT_EQ(TeeExcelSource::WorksheetNames(w.address), (std::vector<std::string>{"Grid"}));
        EXPECT_EQ(LoadError(), "");
        EXPECT_EQ(PointsOf(series), (TPoints{{0, 7}, {1, 8}, {2, 9}}));
    }
    // Two lists of names and two loads make four requests. One fewer would mean that something was
    // answered without asking the server.
    EXPECT_EQ(http.Requests("/book.xlsx"), 4);
    EXPECT_EQ(TeeURL::CachedCount(), 0u);
    options = saved;
}

// Loads that fail: the message says why, and the series keeps its points and labels.
struct TFailure {
    const char *Name;
    // Sets up the failing load on the fixture it is given; the test itself then calls Load.
    std::function<void(ExcelSource &)> Arrange;
    const char *Message; // contained in the text raised
};

void PrintTo(const TFailure &F, std::ostream *Out) { *Out << F.Name; }

class ExcelFailures : public ExcelSource, public ::testing::WithParamInterface<TFailure> {};

TEST_P(ExcelFailures, SeriesUnchangedAndTheReasonTold)
{
    GetParam().Arrange(*this);
    const std::string error = LoadError();
    // A load that succeeds gives an empty text, which contains none of the messages, so this check
    // also catches a failure that did not happen.
    EXPECT_NE(error.find(GetParam().Message), std::string::npos) << error;
    EXPECT_EQ(PointsOf(series), before);
    EXPECT_EQ(LabelsOf(series), (std::vector<std::string>{"old", "old"}));
}

const TFailure Failures[] = {
    {"NoFileName", [](ExcelSource &t) { t.Set("", "Data", "A1", "A3"); }, "Excel file empty"},
    {"MissingFile", [](ExcelSource &t) { t.Set(Scratch("none.xlsx"), "Data", "A1", "A3"); },
     "Workbook file not found"},
    {"CorruptZip",
     [](ExcelSource &t) {
         // A zip file keeps its directory at the end, so the first half still starts like a
         // workbook but cannot be opened.
         std::vector<std::uint8_t> b = Bytes(Book());
         b.resize(b.size() / 2);
         // The temporary stream is closed at the end of this statement, so the file is complete
         // before the load reads it.
         std::ofstream(Scratch("half.xlsx"), std::ios::binary).write(reinterpret_cast<const char *>(b.data()), std::streamsize(b.size()));
         t.Set(Scratch("half.xlsx"), "Data", "A1", "A3");
     },
     "is damaged"},
    {"NotAWorkbook",
     [](ExcelSource &t) {
         // Plain text is no zip file at all, and the message must differ from the one for a
         // damaged workbook.
         std::ofstream(Scratch("text.xlsx")) << "x,y\n1,2\n";
         t.Set(Scratch("text.xlsx"), "Data", "A1", "A3");
     },
     "is not a workbook"},
    {"FtpAddressNobodyServes", [](ExcelSource &t) { t.Set("ftp://127.0.0.1:1/book.xlsx", "Data", "A1", "A3"); },
     "Error code: -1 downloading Series data from URL: ftp://127.0.0.1:1/book.xlsx"},
    {"NoWorksheetNamed", [](ExcelSource &t) { t.Set(Book(), "Sheet9", "A1", "A3"); }, "No worksheet \"Sheet9\""},
    {"NoWorksheetGiven", [](ExcelSource &t) { t.Set(Book(), "", "A1", "A3"); }, "Excel WorkSheet must be specified"},
    {"NoRange", [](ExcelSource &t) { t.Set(Book(), "Data", "", ""); }, "Range must be specified. (ie: From A1 to A10)"},
    {"InvalidCellReference", [](ExcelSource &t) { t.Set(Book(), "Data", "A1", "3A"); }, "Invalid cell reference: \"3A\""},
    {"TextInTheValues", [](ExcelSource &t) { t.Set(Book(), "Data", "A1", "A4"); },
     "The cell A4 of the worksheet \"Data\" is not a number: \"oops\""},
    {"TextInTheLegacyValues", [](ExcelSource &t) { t.Set(LegacyBook(), "Data", "B1", "B3"); },
     "The cell B1 of the worksheet \"Data\" is not a number: \"one\""},
    {"TextInAnotherValueList",
     [](ExcelSource &t) {
         // The Y range is good and the X range holds text. The Y values must not reach the series
         // either, so everything has to be read before the series is changed.
         t.Set(Book(), "Data", "A1", "A3");
         t.series->XValues()->SetValueSource("B1:B3");
     },
     "The cell B1 of the worksheet \"Data\" is not a number"},
    {"BadLabelsRange",
     [](ExcelSource &t) {
         // Rows count from 1, so B0 names no cell. As above, a fault in the labels must keep the
         // good values out of the series too.
         t.Set(Book(), "Data", "A1", "A3");
         t.source->SetLabelsFrom("B1");
         t.source->SetLabelsTo("B0");
     },
     "Invalid cell reference: \"B0\""},
};

INSTANTIATE_TEST_SUITE_P(Loads, ExcelFailures, ::testing::ValuesIn(Failures),
                         [](const auto &p) { return std::string(p.param.Name); });

TEST_F(ExcelSource, KnownAsASeriesSourceAndStoredWithTheChart)
{
    EXPECT_EQ(source->Description(), "Excel");
    EXPECT_EQ(source->EditorClass(), "TExcelSourceForm");
    // A reference to the live list, so the counts below follow the class as it is removed and
    // added again.
    const auto &list = TeEngine::SeriesSourceClasses();
    EXPECT_EQ(std::count(list.begin(), list.end(), "TTeeExcelSource"), 1);
    TeeExcelSource::Unregister();
    EXPECT_EQ(std::count(list.begin(), list.end(), "TTeeExcelSource"), 0);
    // Puts the class back for the tests that run later in the same process, besides checking that
    // it can return.
    TeeExcelSource::Register();
    EXPECT_EQ(std::count(list.begin(), list.end(), "TTeeExcelSource"), 1);
    ASSERT_NE(Classes::GetClass("TTeeExcelSource"), nullptr);
    // Components in a stream are created from their class names, which needs the class to be
    // registered.
    ASSERT_NE(Classes::GetClass("TExcelSourceForm"), nullptr);
}

// ---------------------------------------------------------------- the editor page

namespace {

// The chart is declared after the host and so is destroyed before it, while the form that owns the
// page still exists.
struct ExcelPage : ::testing::Test {
    TScriptedDialogs dialogs;
    PageHost host{460, 300};
    TChart chart{nullptr};
    TLineSeries *series = nullptr;
    TExcelSourceForm *page = nullptr;

    ExcelPage()
    {
        TeeTools::Register();
        chart.SetBounds(0, 0, 300, 200);
        series = new TLineSeries(&chart);
        series->SetName("Series1");
        series->SetParentChart(&chart);
        series->AddPointXY(0, 1, "old");
    }
    // Makes a fresh page for the series. Called a second time it first deletes the old page, so
    // whatever the new one shows must come from the source on the series, not from the earlier
    // edit boxes.
    TExcelSourceForm &Open()
    {
        delete page;
        page = new TExcelSourceForm(&host.form);
        TeePenDlg::EmbedFormWithTag(*page, *host.page, series);
        QApplication::processEvents();
        return *page;
    }
    TEdit *Edit(const char *Name) { return page->Control<TEdit>(Name); }
    TComboBox *Sheets() { return page->Control<TComboBox>("CBWorkSheet"); }
    std::vector<std::string> SheetItems()
    {
        std::vector<std::string> r;
        for (int i = 0; i < Sheets()->Items().Count(); ++i)
            r.push_back(Sheets()->Items()[i]);
        return r;
    }
    // Chooses the file in the open dialog; a file that cannot be read is told.
    void Browse(const std::string &File, const std::string &Refusal = {})
    {
        // What the dialogs will answer must be set before the click, because they open while the
        // click is being handled.
        dialogs.ExpectOpenFile("Open", File);
        if (!Refusal.empty())
            dialogs.ExpectMessage(Refusal, true);
        Click(page->Control("Button1"));
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(ExcelPage, ChooseTheFilePickASheetTypeRangesAndApply)
{
    Open();
    EXPECT_FALSE(page->CBSources()->Visible());
    EXPECT_FALSE(page->Control("LLabel")->Visible());
    EXPECT_TRUE(page->BApply()->Enabled()); // the series has no spreadsheet source yet
    // The controls open up in steps: a readable file enables the list of sheets, and a chosen
    // sheet enables the ranges.
    EXPECT_FALSE(Sheets()->Enabled());
    EXPECT_FALSE(Edit("EValFrom")->Enabled());

    const std::string file = Book();
    Browse(file);
    EXPECT_EQ(Edit("EFileName")->Text(), file);
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_NE(dialogs.Log()[0].options.Filter.find("*.xlsx"), std::string::npos);
    EXPECT_NE(dialogs.Log()[0].options.Filter.find("*.xls"), std::string::npos);
    EXPECT_EQ(SheetItems(), (std::vector<std::string>{"Data", "Grid", "Second"}));
    EXPECT_TRUE(Sheets()->Enabled());

    // Apply without a worksheet is refused
    dialogs.ExpectMessage("Excel WorkSheet must be specified");
    Click(page->BApply());
    // A refused Apply must not leave a half set up source on the series.
    EXPECT_EQ(series->DataSource(), nullptr);

    PickItem(Sheets(), 0);
    EXPECT_TRUE(Edit("EValFrom")->Enabled());
    EXPECT_TRUE(Edit("ELabTo")->Enabled());
    dialogs.ExpectMessage("Range must be specified. (ie: From A1 to A10)");
    Click(page->BApply());

    TypeOver(Edit("EValFrom"), "A1");
    TypeOver(Edit("EValTo"), "A3");
    TypeOver(Edit("ELabFrom"), "B1");
    TypeOver(Edit("ELabTo"), "B3");
    Click(page->BApply());
    EXPECT_FALSE(page->BApply()->Enabled());
    ASSERT_EQ(series->DataSource(), page->Source());
    // The source belongs to the series and not to the page, so it stays when the page is deleted
    // and opened again below.
    EXPECT_EQ(page->Source()->Owner(), series);
    EXPECT_TRUE(page->Source()->Active());
    EXPECT_EQ(PointsOf(series), (TPoints{{0, 10}, {1, 20}, {2, 30}}));
    EXPECT_EQ(LabelsOf(series), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(page->Source()->WorkSheet(), "Data");
    Shot(host.form, "excel-source-page");

    // Shown again, the page holds the source's settings with nothing pending.
    Open();
    EXPECT_EQ(Edit("EFileName")->Text(), file);
    EXPECT_EQ(Sheets()->Text(), "Data");
    EXPECT_EQ(Edit("EValTo")->Text(), "A3");
    EXPECT_EQ(Edit("ELabFrom")->Text(), "B1");
    EXPECT_TRUE(Edit("EValFrom")->Enabled());
    EXPECT_FALSE(page->BApply()->Enabled());
    // A changed box makes Apply available again, and applying loads the shorter range A1:A2
    // through the source already on the series.
    TypeOver(Edit("EValTo"), "A2");
    EXPECT_TRUE(page->BApply()->Enabled());
    Click(page->BApply());
    EXPECT_EQ(PointsOf(series), (TPoints{{0, 10}, {1, 20}}));
}

TEST_F(ExcelPage, AFailedApplyToldAndTheSeriesKept)
{
    Open();
    Browse(Book());
    PickItem(Sheets(), 0);
    TypeOver(Edit("EValFrom"), "A1");
    TypeOver(Edit("EValTo"), "A4");
    dialogs.ExpectMessage("The cell A4 of the worksheet \"Data\" is not a number: \"oops\"");
    Click(page->BApply());
    // The single point and label the fixture gave the series.
    EXPECT_EQ(PointsOf(series), (TPoints{{0, 1}}));
    EXPECT_EQ(LabelsOf(series), (std::vector<std::string>{"old"}));
    EXPECT_TRUE(page->BApply()->Enabled()); // still pending

    // an empty file name is refused with the focus put on it
    TypeOver(Edit("EFileName"), "");
    // Empties the box with a key press, and the next line makes sure of it, as the refusal below
    // depends on the empty name.
    QTest::keyClick(Edit("EFileName")->Host(), Qt::Key_Delete);
    ASSERT_EQ(Edit("EFileName")->Text(), "");
    // Moves the focus away first, so that finding it on the file name afterwards shows that Apply
    // put it there.
    page->BApply()->SetFocus();
    dialogs.ExpectMessage("Excel file empty");
    Click(page->BApply());
    EXPECT_TRUE(Edit("EFileName")->Focused());
}

TEST_F(ExcelPage, AFileThatIsNoWorkbookLeavesTheSheetListEmpty)
{
    Open();
    // The name ends in .xls while the contents are plain text, so the extension alone must not be
    // enough to accept a file.
    const std::string text = Scratch("notes.xls");
    std::ofstream(text) << "just text\n";
    Browse(text, "is not a workbook");
    EXPECT_TRUE(SheetItems().empty());
    EXPECT_FALSE(Sheets()->Enabled());
    // the legacy workbook lists its sheets
    Browse(LegacyBook());
    EXPECT_EQ(SheetItems(), (std::vector<std::string>{"Data", "Second"}));
    EXPECT_TRUE(Sheets()->Enabled());
}

TEST(ExcelSourceStream, TheSettingsTravelInAComponentStreamAndLoadWhenRead)
{
    TeeTools::Register();
    // The initialiser of a static runs once per process, so the classes are registered one time
    // however often the test is repeated. The reader needs them to create the components by name.
    static const bool classes = [] {
        Classes::RegisterClass<TForm>();
        Classes::RegisterClass<TChart>();
        Classes::RegisterClass<TLineSeries>();
        return true;
    }();
    (void)classes;
    const std::string file = Book();
    std::string text;
    {
        // The block destroys the form and all it owns before anything is read back, so the text is
        // the only thing that carries the settings over.
        TForm form(nullptr);
        form.SetName("Holder");
        auto *chart = new TChart(&form);
        chart->SetName("Chart1");
        chart->SetParent(&form);
        auto *series = new TLineSeries(&form);
        series->SetName("Series1");
        series->SetParentChart(chart);
        // Here the form owns the source, so the link to the series has to travel as a reference by
        // name and be restored when read.
        auto *source = new TTeeExcelSource(&form);
        source->SetName("Excel1");
        source->SetSeries(series);
        source->SetFileName(file);
        source->SetWorkSheet("Data");
        source->SetRangeFrom("A1");
        source->SetRangeTo("A3");
        source->SetLabelsFrom("B1");
        source->SetLabelsTo("B3");
        source->SetActive(true);
        text = Classes::ComponentToText(&form);
    }
    EXPECT_NE(text.find("object Excel1: TTeeExcelSource"), std::string::npos) << text;
    EXPECT_NE(text.find("WorkSheet = 'Data'"), std::string::npos) << text;
    TForm back(nullptr);
    // Reading alone must bring the points back: nothing below calls Load or SetActive.
    Classes::ReadComponentText(text, &back);
    auto *source = dynamic_cast<TTeeExcelSource *>(back.FindComponent("Excel1"));
    auto *series = dynamic_cast<TLineSeries *>(back.FindComponent("Series1"));
    ASSERT_TRUE(source && series);
    EXPECT_EQ(source->Series(), series);
    EXPECT_EQ(source->FileName(), file);
    EXPECT_EQ(source->LabelsTo(), "B3");
    EXPECT_TRUE(source->Active());
    EXPECT_EQ(PointsOf(series), (TPoints{{0, 10}, {1, 20}, {2, 30}}));
    EXPECT_EQ(LabelsOf(series), (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(ExcelPage, OnAChartWithoutSeriesApplyMakesTheSeriesThatOwnsTheSource)
{
    // Leaves the chart without series. The pointer is cleared too, so that no deleted series can
    // be used through the fixture.
    delete series;
    series = nullptr;
    page = new TExcelSourceForm(&host.form);
    // Open is not used because it hands the page a series; here the page is given the chart
    // itself.
    TeePenDlg::EmbedFormWithTag(*page, *host.page, &chart);
    QApplication::processEvents();
    EXPECT_TRUE(page->BApply()->Enabled());
    Browse(Book());
    PickItem(Sheets(), 1); // "Grid"
    TypeOver(Edit("EValFrom"), "A1");
    TypeOver(Edit("EValTo"), "C1");
    Click(page->BApply());
    ASSERT_EQ(chart.SeriesCount(), 1);
    TChartSeries *made = chart.SeriesAt(0);
    EXPECT_EQ(made->DataSource(), page->Source());
    // The owner is the new series, the same as when the page starts from an existing one.
    EXPECT_EQ(page->Source()->Owner(), made);
    EXPECT_EQ(PointsOf(made), (TPoints{{0, 1}, {1, 2}, {2, 3}}));
    EXPECT_FALSE(page->BApply()->Enabled());
}

TEST_F(ExcelPage, ClosingWithAnApplyThatFailsKeepsThePageOpen)
{
    Open();
    Browse(Book());
    PickItem(Sheets(), 0);
    TypeOver(Edit("EValFrom"), "A1");
    TypeOver(Edit("EValTo"), "A4"); // "oops" in A4
    // The question and the error message are expected in this order: answering Yes runs the Apply,
    // which then fails on A4.
    dialogs.ExpectYesNoCancel("Apply Changes ?", Dialogs::mrYes)
        .ExpectMessage("The cell A4 of the worksheet \"Data\" is not a number: \"oops\"");
    // The failed Apply refuses the closing, so the user can correct the range. With A3 the same
    // question leads to a load and the page may close.
    EXPECT_FALSE(page->FormCloseQuery());
    EXPECT_EQ(PointsOf(series), (TPoints{{0, 1}}));
    TypeOver(Edit("EValTo"), "A3");
    dialogs.ExpectYesNoCancel("Apply Changes ?", Dialogs::mrYes);
    EXPECT_TRUE(page->FormCloseQuery());
    EXPECT_EQ(series->PointCount(), 3);
}

// The series page of the chart editor offers the source by its description and embeds its page.
class ExcelFromSeriesPage : public SettingsHome {};

TEST_F(ExcelFromSeriesPage, ChosenAsTheDataSourceStyleAndApplied)
{
    TeeTools::Register();
    TScriptedDialogs dialogs;
    TChart chart(nullptr);
    chart.SetName("Chart1");
    chart.SetBounds(0, 0, 300, 200);
    auto *series = new TLineSeries(&chart);
    series->SetName("Fed");
    series->SetParentChart(&chart);
    TChartEditor editor(nullptr);
    editor.SetChart(&chart);
    editor.SetSeries(series);
    const std::string file = Book();
    // Only hands over what to do once the editor's form is on the screen; it runs inside Execute
    // at the end of the test. The local variables it refers to must live until then, and a failed
    // ASSERT in it leaves the function, not the whole test.
    WhileShown<TChartEditForm>([&](TChartEditForm &f) {
        TFormTeeSeries &p = *f.SeriesPage();
        ClickTab(p.PageSeries(), "Data Source");
        auto *style = p.Control<TComboBox>("CBDataSourcestyle");
        // The list is searched by the source's description, and a missing entry gives a negative
        // index, so the check comes before the choice.
        const int excel = style->Items().IndexOf("Excel");
        ASSERT_GE(excel, 0);
        PickItem(style, excel);
        // Choosing the style is what brings up the source's page, so it can be asked for only
        // after that.
        auto *page = dynamic_cast<TExcelSourceForm *>(p.SourceEditor());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->TheSeries, series);
        dialogs.ExpectOpenFile("Open", file);
        Click(page->Control("Button1"));
        PickItem(page->Control<TComboBox>("CBWorkSheet"), 2); // "Second"
        TypeOver(page->Control("EValFrom"), "B2");
        TypeOver(page->Control("EValTo"), "B5");
        Click(page->BApply());
        // B2:B5 of "Second" holds 1 to 4, numbered from 0.
        EXPECT_EQ(PointsOf(series), (TPoints{{0, 1}, {1, 2}, {2, 3}, {3, 4}}));
        ASSERT_TRUE(dynamic_cast<TTeeExcelSource *>(series->DataSource()));
        // shown again, the style names the source
        ClickTab(p.PageSeries(), "General");
        ClickTab(p.PageSeries(), "Data Source");
        EXPECT_EQ(style->Text(), "Excel");
    });
    // Shows the editor and runs the steps given above; without this call none of their checks
    // would be made.
    editor.Execute();
}
