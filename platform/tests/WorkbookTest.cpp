// Workbooks read without the spreadsheet program: .xlsx files written here part by part as
// XML text into a zip, and a legacy .xls file written by another program (tests/data, with
// the script that made it). Damaged and hostile files are refused with their reason.
#include "platform/Workbook.h"
#include "platform/tests/ScratchFiles.h"
#include "platform/tests/XlsxWriter.h"

#include "platform/tests/SourceFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

using namespace Workbook;
using XlsxWriter::TCellText;

namespace {

std::string Scratch(const std::string &Name) { return ScratchFiles::In(Name); }

std::string SampleXls()
{
    return SourceFiles::Path("platform/tests/data/sample.xls");
}

// The whole file as raw bytes; binary mode keeps line ends from being translated on platforms that
// do so.
std::vector<std::uint8_t> Bytes(const std::string &FileName)
{
    std::ifstream in(FileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const std::string &FileName, const std::vector<std::uint8_t> &Bytes)
{
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // when the caller opens it.
    std::ofstream(FileName, std::ios::binary).write(reinterpret_cast<const char *>(Bytes.data()), std::streamsize(Bytes.size()));
}

// The cells of sample.xls, written the same way into an .xlsx.
std::string SampleXlsx()
{
    const std::string name = Scratch("sample.xlsx");
    // The value of an 's' cell is an index into the shared texts at the end of the call: B1 holds
    // 0 and reads as "one", B2 holds 1 and reads as "two". B3 carries its text in the cell itself,
    // so both ways of storing text are covered.
    XlsxWriter::WriteWorkbook(name,
                              {{"Data",
                                {{"A1", "10"}, {"B1", "0", 's'}, {"C1", "1.5"},
                                 {"A2", "20"}, {"B2", "1", 's'}, {"C2", "2.5"},
                                 {"A3", "30"}, {"B3", "three", 'i'}, {"C3", "3.5"},
                                 {"A4", "oops", 'i'}}},
                               {"Second", {{"B2", "42"}, {"D5", "far", 'i'}}}},
                              {"one", "two"});
    return name;
}

// One entry per cell, in the order of R.Cells, with -1 for a cell that is no number. The place of
// each value is kept, so one comparison checks kinds and positions together.
std::vector<double> Numbers(const TRange &R)
{
    std::vector<double> v;
    for (const TCell &c : R.Cells)
        v.push_back(c.Kind == TCellKind::Number ? c.Number : -1);
    return v;
}

// The counterpart of Numbers for texts: "-" stands for a cell of another kind.
std::vector<std::string> Texts(const TRange &R)
{
    std::vector<std::string> v;
    for (const TCell &c : R.Cells)
        v.push_back(c.Kind == TCellKind::Text ? c.Text : "-");
    return v;
}

} // namespace

TEST(WorkbookCellRefs, NamesAndPositionsConvertBothWays)
{
    // Rows and columns count from 0 while names count from 1. Letters work as digits from 1 to 26:
    // AA is 1*26+1 = 27, hence column 26, and XFD is 24*676+6*26+4 = 16384, hence column 16383,
    // the last one.
    const struct {
        const char *Name;
        int Row, Col;
    } cases[] = {{"A1", 0, 0}, {"Z9", 8, 25}, {"AA10", 9, 26}, {"AZ1", 0, 51}, {"BA1", 0, 52}, {"XFD1048576", 1048575, 16383}};
    for (const auto &c : cases) {
        TCellRef r;
        ASSERT_TRUE(ParseCellRef(c.Name, r)) << c.Name;
        EXPECT_EQ(r.Row, c.Row) << c.Name;
        EXPECT_EQ(r.Col, c.Col) << c.Name;
        EXPECT_EQ(CellName(r), c.Name);
    }
    TCellRef r;
    // Dollar signs and small letters are accepted on input but not kept, so the name comes back as
    // plain "B3".
    EXPECT_TRUE(ParseCellRef("$b$3", r));
    EXPECT_EQ(CellName(r), "B3");
    // XFE1 and A1048577 lie just one column and one row past the last cell. The long run of
    // letters would overflow an int if the column were summed up without a bound.
    for (const char *bad : {"", "A", "1", "A0", "XFE1", "A1048577", "A1B", "1A", "A-1", "A 1", "$$A1", "AAAAAAAAAAAAAAAA1"})
        EXPECT_FALSE(ParseCellRef(bad, r)) << bad;
}

// The same cells, from either format.
class WorkbookFormats : public ::testing::TestWithParam<TFormat> {
protected:
    std::unique_ptr<TWorkbook> Open()
    {
        // The .xlsx is written anew on each call, while the .xls is read from the source tree.
        return TWorkbook::OpenFile(GetParam() == TFormat::Xlsx ? SampleXlsx() : SampleXls());
    }
};

TEST_P(WorkbookFormats, SheetNamesAndCellsOfARange)
{
    const auto book = Open();
    EXPECT_EQ(book->Format(), GetParam());
    EXPECT_EQ(book->SheetNames(), (std::vector<std::string>{"Data", "Second"}));
    const TRange r = book->ReadRange("Data", "A1", "C3");
    ASSERT_EQ(r.Rows, 3);
    ASSERT_EQ(r.Cols, 3);
    // Cells are listed row by row, so every third value starting with the second belongs to column
    // B, which holds texts and gives -1 here.
    EXPECT_EQ(Numbers(r), (std::vector<double>{10, -1, 1.5, 20, -1, 2.5, 30, -1, 3.5}));
    EXPECT_EQ(Texts(r), (std::vector<std::string>{"-", "one", "-", "-", "two", "-", "-", "three", "-"}));
}

TEST_P(WorkbookFormats, CornersInAnyOrderAndEmptyCellsOutsideTheUsedArea)
{
    const auto book = Open();
    // The corners are given bottom right first. The range must still start at B2 and span rows 2
    // to 6 and columns B to E, which is 5 by 4.
    const TRange r = book->ReadRange("Second", "E6", "B2");
    EXPECT_EQ(CellName(r.First), "B2");
    ASSERT_EQ(r.Rows, 5);
    ASSERT_EQ(r.Cols, 4);
    EXPECT_EQ(r.At(0, 0).Kind, TCellKind::Number);
    EXPECT_EQ(r.At(0, 0).Number, 42);
    // At counts from the range's first cell, not from A1: three rows below and two columns right
    // of B2 is D5.
    EXPECT_EQ(r.At(3, 2).Text, "far");
    EXPECT_EQ(CellName(r.RefOf(3, 2)), "D5");
    int empty = 0;
    for (const TCell &c : r.Cells)
        empty += c.Kind == TCellKind::Empty;
    // 5 * 4 = 20 cells, less the two filled ones, B2 and D5. Row 6 and column E lie beyond the
    // last used cell and must come back as empty cells, not be cut off.
    EXPECT_EQ(empty, 18);
    EXPECT_EQ(book->ReadRange("Data", "A4", "A4").At(0, 0).Text, "oops");
    EXPECT_EQ(book->ReadRange("sECOND", "B2", "B2").At(0, 0).Number, 42); // names in any letter case
    const TSheetSummary s = book->Summary("Second");
    EXPECT_EQ(s.Cells, 2u);
    EXPECT_EQ(CellName(s.Last), "D5");
}

TEST_P(WorkbookFormats, ReadFromAStreamAsFromTheFile)
{
    const std::vector<std::uint8_t> bytes = Bytes(GetParam() == TFormat::Xlsx ? SampleXlsx() : SampleXls());
    TMemoryStream stream;
    // Four foreign bytes come first and the position is set just behind them, so a reader that
    // went back to the start of the stream would not find a workbook.
    stream.Write("skip", 4);
    stream.Write(bytes.data(), bytes.size());
    stream.SetPosition(4);
    const auto book = TWorkbook::OpenStream(stream, "download");
    EXPECT_EQ(book->SheetNames().size(), 2u);
    EXPECT_EQ(Numbers(book->ReadRange("Data", "A1", "A3")), (std::vector<double>{10, 20, 30}));
}

TEST_P(WorkbookFormats, MissingSheetAndInvalidReferencesAreNamed)
{
    const auto book = Open();
    try {
        book->ReadRange("Nothing", "A1", "A2");
        // FAIL records the failure and returns from the test; it does not throw, so the handler
        // below cannot swallow it.
        FAIL();
    } catch (const EWorkbookError &e) {
        EXPECT_NE(std::string(e.what()).find("No worksheet \"Nothing\""), std::string::npos) << e.what();
    }
    try {
        book->ReadRange("Data", "A1", "A0");
        FAIL();
    } catch (const EWorkbookError &e) {
        EXPECT_STREQ(e.what(), "Invalid cell reference: \"A0\"");
    }
    TLimits small;
    small.MaxRangeCells = 100;
    // A1 to J11 is 10 columns by 11 rows, 110 cells and over the bound of 100; A1 to J10 is
    // exactly 100 and still allowed. The limits are given on opening, so the book is opened again
    // under its own name.
    EXPECT_THROW(TWorkbook::OpenFile(book->Name(), small)->ReadRange("Data", "A1", "J11"), EWorkbookError);
    EXPECT_NO_THROW(TWorkbook::OpenFile(book->Name(), small)->ReadRange("Data", "A1", "J10"));
}

INSTANTIATE_TEST_SUITE_P(Both, WorkbookFormats, ::testing::Values(TFormat::Xlsx, TFormat::Xls),
                         [](const auto &p) { return p.param == TFormat::Xlsx ? std::string("Xlsx") : std::string("Xls"); });

TEST(WorkbookXlsx, EveryCellTypeAndCellsWithoutReferences)
{
    const std::string name = Scratch("types.xlsx");
    // The row added below has no number either, so it follows row 1 as row 2. Its three cells
    // become A2, B2 and C2, and the empty one in the middle must still take up a column, or the 9
    // would land in B2.
    XlsxWriter::TParts parts = XlsxWriter::WorkbookParts(
        {{"Types",
          {{"A1", "1", 'b'}, {"B1", "0", 'b'}, {"C1", "#DIV/0!", 'e'}, {"D1", "made", 'f'}, {"E1", "-2.5E3"},
           {"F1", "a &lt; b", 'i'}}}});
    // a row whose cells give no reference of their own follow one another
    for (auto &[part, xml] : parts)
        if (part == "xl/worksheets/sheet1.xml")
            xml.replace(xml.find("</sheetData>"), 0, "<row><c><v>7</v></c><c/><c><v>9</v></c></row>");
    XlsxWriter::WriteZip(name, parts);
    const auto book = TWorkbook::OpenFile(name);
    const TRange r = book->ReadRange("Types", "A1", "F2");
    EXPECT_EQ(r.At(0, 0).Kind, TCellKind::Boolean);
    EXPECT_EQ(r.At(0, 0).Number, 1);
    EXPECT_EQ(r.At(0, 1).Number, 0);
    EXPECT_EQ(r.At(0, 2).Text, "#DIV/0!");
    EXPECT_EQ(r.At(0, 3).Text, "made");
    EXPECT_EQ(r.At(0, 4).Number, -2500);
    // The writer escapes the ampersand, so the file holds "a &amp;lt; b". Undoing the escapes
    // exactly once gives back the text put in; undoing them twice would give "a < b".
    EXPECT_EQ(r.At(0, 5).Text, "a &lt; b");
    EXPECT_EQ(r.At(1, 0).Number, 7);
    EXPECT_EQ(r.At(1, 1).Kind, TCellKind::Empty);
    EXPECT_EQ(r.At(1, 2).Number, 9);
}

TEST(WorkbookXlsx, RelationshipsDecideWhereTheSheetsAre)
{
    // Absolute targets, sheets listed out of file order, a chart sheet without cells.
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // A target with a leading slash counts from the root of the package, any other from the folder
    // of the workbook part: "s/../s/two.xml" becomes book/s/two.xml. The values 1 and 2 tell which
    // part a sheet was read from.
    const XlsxWriter::TParts parts = {
        {"_rels/.rels", "<Relationships><Relationship Id=\"a\" Type=\"" + rel + "/officeDocument\" Target=\"/book/main.xml\"/></Relationships>"},
        {"book/main.xml", "<workbook xmlns:r=\"" + rel + "\"><sheets><sheet name=\"Late\" r:id=\"r2\"/><sheet name=\"Plot\" r:id=\"r3\"/>"
                          "<sheet name=\"Early\" r:id=\"r1\"/></sheets></workbook>"},
        {"book/_rels/main.xml.rels",
         "<Relationships><Relationship Id=\"r1\" Type=\"" + rel + "/worksheet\" Target=\"/book/s/one.xml\"/>"
         "<Relationship Id=\"r2\" Type=\"" + rel + "/worksheet\" Target=\"s/../s/two.xml\"/>"
         "<Relationship Id=\"r3\" Type=\"" + rel + "/chartsheet\" Target=\"s/plot.xml\"/></Relationships>"},
        {"book/s/one.xml", XlsxWriter::SheetXml({{"A1", "1"}})},
        {"book/s/two.xml", XlsxWriter::SheetXml({{"A1", "2"}})},
    };
    const std::string name = Scratch("rels.xlsx");
    // Stored without compression, so this test also covers parts that are not deflated.
    XlsxWriter::WriteZip(name, parts, true);
    const auto book = TWorkbook::OpenFile(name);
    // The order is that of the workbook's sheet list, not of the relationships or the parts, and
    // the chart sheet is left out.
    EXPECT_EQ(book->SheetNames(), (std::vector<std::string>{"Late", "Early"}));
    EXPECT_EQ(book->ReadRange("Late", "A1", "A1").At(0, 0).Number, 2);
    EXPECT_EQ(book->ReadRange("Early", "A1", "A1").At(0, 0).Number, 1);
}

// Files that are refused, with the words the message must hold.
struct TRefusal {
    const char *Name;
    // Called inside the test, so filling the table writes no files.
    std::function<std::string()> Make; // the file name
    const char *Words;
    TLimits Limits = {};
};

// GoogleTest finds this overload by the argument's type and shows the name in its output instead
// of the bytes of the struct.
void PrintTo(const TRefusal &R, std::ostream *Out) { *Out << R.Name; }

class WorkbookRefusals : public ::testing::TestWithParam<TRefusal> {};

TEST_P(WorkbookRefusals, RefusedWithTheReason)
{
    const std::string file = GetParam().Make();
    try {
        // The refusal may come on opening or only when the sheet is read, so both calls stand in
        // the same try block. A file that passes both fails the test.
        TWorkbook::OpenFile(file, GetParam().Limits)->Summary("Data");
        FAIL() << "read " << file;
    } catch (const EWorkbookError &e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().Words), std::string::npos) << e.what();
    }
}

// Changes the sample's bytes in memory and writes them under a name of their own, so the sample
// file itself stays whole.
std::string Mangled(const char *Name, const std::function<void(std::vector<std::uint8_t> &)> &Change)
{
    std::vector<std::uint8_t> bytes = Bytes(SampleXlsx());
    Change(bytes);
    const std::string name = Scratch(Name);
    Write(name, bytes);
    return name;
}

std::string OnePart(const char *Name, const std::string &Part, const std::string &Xml)
{
    // A2 asks for shared text 3 while only text 0 exists. The sheet is therefore refused as it
    // stands, which the case that replaces only the shared texts relies on; the other cases
    // replace the sheet and with it this cell.
    XlsxWriter::TParts parts = XlsxWriter::WorkbookParts({{"Data", {{"A1", "1"}, {"A2", "3", 's'}}}}, {"x"});
    // A Part that matches no name leaves the workbook unchanged, so it must be spelled as
    // WorkbookParts writes it.
    for (auto &[part, xml] : parts)
        if (part == Part)
            xml = Xml;
    const std::string name = Scratch(Name);
    XlsxWriter::WriteZip(name, parts);
    return name;
}

TLimits SmallParts()
{
    TLimits l;
    // 1 << 20 is 1048576 bytes; the oversized part below has ten blanks more than that, plus its
    // tags.
    l.MaxPartBytes = 1 << 20;
    return l;
}

const TRefusal Refusals[] = {
    {"MissingFile", [] { return Scratch("none.xlsx"); }, "Workbook file not found"},
    {"PlainText",
     [] {
         Write(Scratch("text.xlsx"), {'a', ',', 'b', '\n'});
         return Scratch("text.xlsx");
     },
     "is not a workbook"},
    {"ZipWithoutItsDirectory", [] { return Mangled("cut.xlsx", [](auto &b) { b.resize(b.size() - 40); }); }, "damaged"},
    {"DataChangedUnderTheChecksum",
     [] {
         return Mangled("flipped.xlsx", [](auto &b) {
             // the packed bytes of the first sheet, just after its local header's name
             const std::string part = "xl/worksheets/sheet1.xml";
             // The first match is the local header, as the zip's directory, which repeats the
             // names, comes at the end. The loop leaves four bytes after the name alone and
             // changes the next 36; XOR with a nonzero value alters each of them for certain.
             const auto at = std::search(b.begin(), b.end(), part.begin(), part.end()) - b.begin();
             for (std::size_t i = std::size_t(at) + part.size() + 4; i < std::size_t(at) + part.size() + 40; ++i)
                 b[i] ^= 0x5A;
         });
     },
     "damaged"},
    {"CompoundFileThatIsNoWorkbook",
     [] {
         // Only these eight bytes are set and the rest up to 1024 is zero, so nothing readable
         // follows the beginning.
         std::vector<std::uint8_t> b = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
         b.resize(1024, 0);
         Write(Scratch("fake.xls"), b);
         return Scratch("fake.xls");
     },
     "is not a readable workbook"},
    {"ZipOfSomethingElse",
     [] {
         // A sound zip, but with no relationships that could lead to a workbook.
         XlsxWriter::WriteZip(Scratch("other.xlsx"), {{"readme.txt", "hello"}});
         return Scratch("other.xlsx");
     },
     "no workbook part"},
    {"BrokenXml", [] { return OnePart("xml.xlsx", "xl/worksheets/sheet1.xml", "<worksheet><sheetData><row>"); },
     "not valid XML"},
    {"SharedTextMissing", [] { return OnePart("sst.xlsx", "xl/sharedStrings.xml", "<sst><si><t>x</t></si></sst>"); },
     "A2 names a shared text"},
    {"CellReferenceOutsideTheSheet",
     [] { return OnePart("ref.xlsx", "xl/worksheets/sheet1.xml", XlsxWriter::SheetXml({{"XFE1", "1"}})); },
     "invalid reference \"XFE1\""},
    {"NumberThatIsNone",
     [] { return OnePart("nan.xlsx", "xl/worksheets/sheet1.xml", XlsxWriter::SheetXml({{"B7", "1.2.3"}})); },
     "B7 holds the invalid number"},
    {"RowAfterTheLastRow",
     [] {
         // The first row takes the last number there is, 1048576, and the second has none of its
         // own, so it would become row 1048577.
         return OnePart("rows.xlsx", "xl/worksheets/sheet1.xml",
                        "<worksheet><sheetData><row r=\"1048576\"/><row/></sheetData></worksheet>");
     },
     "a row lies beyond the last row"},
    {"PartBeyondTheBound",
     [] {
         // A megabyte and more of blanks packs into a few kilobytes.
         return OnePart("bomb.xlsx", "xl/worksheets/sheet1.xml",
                        "<worksheet>" + std::string((1 << 20) + 10, ' ') + "</worksheet>");
     },
     "too large", SmallParts()},
    {"FileBeyondTheBound", [] { return SampleXlsx(); }, "too large", [] { TLimits l; l.MaxFileBytes = 100; return l; }()},
    {"SheetsSharingOnePart",
     [] {
         // Both sheets end up pointing at sheet1.xml; 21 is the length of the replaced target. The
         // test asks for "Data", yet the message names "Copy", so the check is not limited to the
         // sheet being read.
         XlsxWriter::TParts parts = XlsxWriter::WorkbookParts({{"Data", {{"A1", "1"}}}, {"Copy", {{"A1", "2"}}}});
         for (auto &[part, xml] : parts)
             if (part == "xl/_rels/workbook.xml.rels")
                 xml.replace(xml.find("worksheets/sheet2.xml"), 21, "worksheets/sheet1.xml");
         XlsxWriter::WriteZip(Scratch("shared.xlsx"), parts);
         return Scratch("shared.xlsx");
     },
     "\"Copy\" shares its part"},
};

// GoogleTest builds the test names from this, so each Name in the table must be unique and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Files, WorkbookRefusals, ::testing::ValuesIn(Refusals),
                         [](const auto &p) { return std::string(p.param.Name); });

// The bound on unpacking holds for the whole file: each part counts once, however often it
// is read, and parts that each fit may not together unpack beyond it.
TEST(WorkbookXlsx, UnpackedBytesAreBoundedPerFileWithEachPartCountedOnce)
{
    // 614400 bytes of blanks go into each sheet. One sheet fits the bound of 1048576, two need
    // over 1228800 and do not, and 2 << 20 = 2097152 has room for both.
    const std::string blanks(600 << 10, ' ');
    XlsxWriter::TParts parts = XlsxWriter::WorkbookParts({{"One", {{"A1", "1"}}}, {"Two", {{"A1", "2"}}}});
    for (auto &[part, xml] : parts)
        if (part.rfind("xl/worksheets/", 0) == 0)
            xml.insert(xml.find("<sheetData>"), blanks);
    const std::string name = Scratch("bound.xlsx");
    XlsxWriter::WriteZip(name, parts);
    TLimits limits;
    limits.MaxUnpackedBytes = 1 << 20;
    const auto book = TWorkbook::OpenFile(name, limits);
    // Counted on every read, five reads would come to more than 3000000 bytes and break the bound,
    // so passing shows that the part is counted once.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(book->ReadRange("One", "A1", "A1").At(0, 0).Number, 1);
    EXPECT_EQ(book->Summary("One").Cells, 1u);
    try {
        // Sheet "One" has already used up more than half of the bound in this book, so it is the
        // sum that refuses "Two", not its own size.
        book->Summary("Two");
        FAIL() << "both parts unpacked beyond the bound";
    } catch (const EWorkbookError &e) {
        EXPECT_NE(std::string(e.what()).find("than is allowed"), std::string::npos) << e.what();
    }
    // with room for both, both read
    limits.MaxUnpackedBytes = 2 << 20;
    EXPECT_EQ(TWorkbook::OpenFile(name, limits)->ReadRange("Two", "A1", "A1").At(0, 0).Number, 2);
}
