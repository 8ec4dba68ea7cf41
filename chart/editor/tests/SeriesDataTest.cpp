// The series data writers, read back by independent readers: Qt's XML reader for the
// XML and the HTML table, a record walker of our own for the BIFF worksheet, plain
// splitting for the delimited text.
#include "chart/editor/TeeStore.h"
#include "chart/engine/Series.h"
#include "platform/tests/ScratchFiles.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each test gets its own fixture object and so a fresh chart. Tests pass that chart to every
// series they make and never delete one themselves.
class SeriesDataFixture : public testing::Test {
protected:
    void SetUp() override { Series::RegisterBasicSeries(); }
    // X is the point's position, 0, 1, 2 and so on, and a series built this way shows no X column
    // in the expected texts. Labels may be fewer than the values; the points left over get an
    // empty label.
    TLineSeries *AddLine(const std::string &title, const std::vector<double> &ys,
                         const std::vector<std::string> &labels = {})
    {
        auto *s = new TLineSeries(&chart);
        s->SetParentChart(&chart);
        s->SetTitle(title);
        for (std::size_t i = 0; i < ys.size(); ++i)
            s->AddPointXY(static_cast<double>(i), ys[i], i < labels.size() ? labels[i] : std::string());
        return s;
    }
    TChart chart{nullptr};
};

// ------------------------------------------------------------------ delimited text

TEST_F(SeriesDataFixture, PlainSeriesGivesItsValuesOneALineUnderItsTitle)
{
    TLineSeries *s = AddLine("Temps", {1.5, 2, -3});
    TSeriesDataText t(&chart, s);
    // Every row ends in CR LF and one more CR LF closes the text, hence the pair at the end.
    EXPECT_EQ(t.AsString(), "1.5\r\n2\r\n-3\r\n\r\n");
    t.IncludeHeader = true;
    EXPECT_EQ(t.AsString(), "Temps\r\n1.5\r\n2\r\n-3\r\n\r\n");
}

TEST_F(SeriesDataFixture, IndexAndLabelsComeFirst)
{
    TLineSeries *s = AddLine("Temps", {1.5, 2}, {"a", "b"});
    TSeriesDataText t(&chart, s);
    t.IncludeHeader = t.IncludeIndex = true;
    // The test sets no delimiter, so this also pins the tab as the default one.
    EXPECT_EQ(t.AsString(), "Index\tText\tTemps\r\n0\ta\t1.5\r\n1\tb\t2\r\n\r\n");
}

TEST_F(SeriesDataFixture, ShorterSeriesKeepItsDelimitersPastItsEnd)
{
    AddLine("A", {1, 2, 3});
    AddLine("B", {4});
    TSeriesDataText t(&chart);
    t.TextDelimiter = ';';
    t.IncludeHeader = true;
    // The longest series sets the number of rows. B ends after its first point, yet rows two and
    // three keep the semicolon, so the columns stay aligned.
    EXPECT_EQ(t.AsString(), "A;B\r\n1;4\r\n2;\r\n3;\r\n\r\n");
}

TEST_F(SeriesDataFixture, QuotedDatesInTextRawNumbersInXml)
{
    auto *s = new TLineSeries(&chart);
    s->SetParentChart(&chart);
    s->XValues()->SetDateTime(true);
    const double day = SysUtils::EncodeDate(2026, 3, 15);
    s->AddPointXY(day, 1);
    s->AddPointXY(day + 1, 2);
    TSeriesDataText t(&chart, s);
    t.TextQuotes = "'";
    // The expected dates go through the same "c" format instead of being spelled out. The quotes
    // enclose the date but not the Y value beside it.
    EXPECT_EQ(t.AsString(), "'" + SysUtils::FormatDateTime("c", day) + "'\t1\r\n'" +
                                SysUtils::FormatDateTime("c", day + 1) + "'\t2\r\n\r\n");
    TSeriesDataXML x(&chart, s);
    // The closing quote right after the digits matters: a fraction or a formatted date in the
    // attribute would not match.
    EXPECT_NE(x.AsString().find("X=\"" + std::to_string(static_cast<int>(day)) + "\""), std::string::npos);
}

TEST_F(SeriesDataFixture, NumbersAreWrittenAtFullPrecisionUnlessAFormatIsGiven)
{
    // These values need the full precision of a double or an extreme exponent: 0.1 + 0.2 is not
    // the double nearest 0.3, so a text shortened to 0.3 would read back as another number.
    const std::vector<double> values = {0.1 + 0.2, 1.0 / 3, 1e-300, 123456789012345678.0, -2.5e21};
    TLineSeries *s = AddLine("v", values);
    TSeriesDataText t(&chart, s);
    std::istringstream lines(t.AsString());
    for (double v : values) {
        std::string line;
        // getline stops at the LF and leaves the CR on the line; strtod ends its number there, so
        // the CR does no harm.
        std::getline(lines, line);
        EXPECT_EQ(std::strtod(line.c_str(), nullptr), v) << line;
    }
    t.ValueFormat = "0.00";
    EXPECT_EQ(t.AsString().substr(0, 6), "0.30\r\n");
}

TEST_F(SeriesDataFixture, AnEmptyChartGivesOnlyTheFixedParts)
{
    TSeriesDataText t(&chart);
    t.IncludeHeader = true;
    // The first CR LF ends a header row with no columns, the second closes the text.
    EXPECT_EQ(t.AsString(), "\r\n\r\n");
    EXPECT_EQ(TSeriesDataHTML(&chart).AsString(), "<meta charset=\"UTF-8\"/>\r\n<table border=\"1\">\r\n\r\n</table>");
}

// Name becomes part of the test's name, so it must be unique and hold only letters and digits.
// Field is the whole expected field, enclosing quotes included.
struct QuoteCase {
    const char *Name;
    const char *Quotes, *Label, *Field;
};
class DelimitedQuotes : public testing::TestWithParam<QuoteCase> {};
TEST_P(DelimitedQuotes, AQuoteInsideAQuotedFieldIsDoubled)
{
    // This suite does not derive from SeriesDataFixture, so it registers the series classes and
    // builds its chart itself.
    Series::RegisterBasicSeries();
    TChart chart(nullptr);
    auto *s = new TLineSeries(&chart);
    s->SetParentChart(&chart);
    // The same string is both title and label, so one run checks the quoting in the header row and
    // in the data row.
    s->SetTitle(GetParam().Label);
    s->AddPointXY(0, 7, GetParam().Label);
    TSeriesDataText t(&chart, s);
    t.TextQuotes = GetParam().Quotes;
    t.TextDelimiter = ',';
    t.IncludeHeader = true;
    const std::string field = GetParam().Field, q = GetParam().Quotes;
    // For the label it's in single quotes the text is 'Text','it''s' and then 'it''s',7. The
    // number stays unquoted, and the column name Text is quoted like any other text.
    EXPECT_EQ(t.AsString(), q + "Text" + q + "," + field + "\r\n" + field + ",7\r\n\r\n");
}
INSTANTIATE_TEST_SUITE_P(
    Labels, DelimitedQuotes,
    testing::Values(QuoteCase{"DoubleQuoteInside", "\"", "say \"hi\"", "\"say \"\"hi\"\"\""},
                    QuoteCase{"OnlyAQuote", "\"", "\"", "\"\"\"\""},
                    QuoteCase{"SingleQuotes", "'", "it's", "'it''s'"},
                    QuoteCase{"NoQuotesLeaveTheTextAlone", "", "a\"b", "a\"b"},
                    QuoteCase{"OtherQuoteIsPlainText", "'", "say \"hi\"", "'say \"hi\"'"}),
    [](const testing::TestParamInfo<QuoteCase> &i) { return i.param.Name; });

// ------------------------------------------------------------------ XML

struct XmlPoint {
    std::map<QString, QString> Attributes;
};

// Returns the points of all series in one list, in document order. The error pointer is required
// and is emptied on success; titles are appended only if a list is given. Points read before an
// error are still returned, so callers look at the error too.
std::vector<XmlPoint> ReadPoints(const std::string &xml, QString *error, QStringList *seriesTitles = nullptr)
{
    std::vector<XmlPoint> out;
    QXmlStreamReader r(QByteArray::fromStdString(xml));
    // atEnd also becomes true once the reader meets an error, so malformed XML ends the loop and
    // is reported after it.
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("point")) {
            XmlPoint p;
            for (const QXmlStreamAttribute &a : r.attributes())
                p.Attributes[a.name().toString()] = a.value().toString();
            out.push_back(p);
        }
        if (r.isStartElement() && r.name() == QLatin1String("series") && seriesTitles)
            *seriesTitles << r.attributes().value("title").toString();
    }
    *error = r.hasError() ? r.errorString() : QString();
    return out;
}

TEST_F(SeriesDataFixture, XmlCarriesEveryLabelAndValueThroughAnXmlReader)
{
    // The tab and the line break are the hard cases: an XML reader turns either, written raw
    // inside an attribute, into a space, so they survive only as character references.
    const std::vector<std::string> labels = {"a & b", "<tag>", "say \"hi\"", "tab\there", "line\nbreak"};
    TLineSeries *s = AddLine("T & <co>", {1.25, -7, 0.1, 1e10, 3}, labels);
    s->SetPointColor(1, TColor(0x123456));
    TSeriesDataXML x(&chart, s);
    x.IncludeIndex = x.IncludeColors = true;
    const std::string xml = x.AsString();
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<series ", 0), 0u);
    QString error;
    QStringList titles;
    const std::vector<XmlPoint> points = ReadPoints(xml, &error, &titles);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(titles, QStringList{"T & <co>"});
    ASSERT_EQ(points.size(), labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // A copy, because operator[] may insert and the points are const. A missing attribute then
        // reads as an empty string, which none of the labels equals.
        auto a = points[i].Attributes;
        EXPECT_EQ(a["text"].toStdString(), labels[i]);
        EXPECT_EQ(a["index"].toInt(), static_cast<int>(i));
        EXPECT_EQ(a["Y"].toDouble(), s->YValues()->Value(static_cast<int>(i)));
    }
    // A TColor keeps red in its lowest byte, so 0x123456 is red 56, green 34, blue 12, and the XML
    // writes red first.
    EXPECT_EQ(points[1].Attributes.at("color"), "#563412");
}

TEST_F(SeriesDataFixture, WholeChartXmlHasOneElementPerSeries)
{
    AddLine("A", {1, 2});
    AddLine("B", {3});
    TSeriesDataXML x(&chart);
    QString error;
    QStringList titles;
    const std::vector<XmlPoint> points = ReadPoints(x.AsString(), &error, &titles);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(titles, (QStringList{"A", "B"}));
    EXPECT_EQ(points.size(), 3u);
}

TEST_F(SeriesDataFixture, XmlPointWithoutIndexLabelsAndColours)
{
    TLineSeries *s = AddLine("A", {4});
    TSeriesDataXML x(&chart, s);
    x.Encoding.clear();
    const std::string xml = x.AsString();
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\"?>\r\n", 0), 0u);
    // The two spaces before Y belong to the expected text: neither index, label nor colour is
    // written here.
    EXPECT_NE(xml.find("<point  Y=\"4\"/>\r\n"), std::string::npos);
}

// ------------------------------------------------------------------ HTML

TEST_F(SeriesDataFixture, HtmlTableReadsBackCellByCell)
{
    TLineSeries *s = AddLine("Temps", {1.5, 2}, {"x < y", "&"});
    TSeriesDataHTML h(&chart, s);
    h.IncludeHeader = h.IncludeIndex = true;
    // The file is a fragment of a page: the charset, then the table.
    QXmlStreamReader r(QByteArray::fromStdString("<html>" + h.AsString() + "</html>"));
    std::vector<QStringList> rows;
    QString charset;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("meta"))
            charset = r.attributes().value("charset").toString();
        if (r.isStartElement() && r.name() == QLatin1String("tr"))
            rows.emplace_back();
        // readElementText consumes everything up to the closing td. It relies on a tr having come
        // first, since rows.back() needs a row to add to.
        if (r.isStartElement() && r.name() == QLatin1String("td"))
            rows.back() << r.readElementText();
    }
    ASSERT_FALSE(r.hasError()) << r.errorString().toStdString();
    EXPECT_EQ(charset, "UTF-8");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (QStringList{"Index", "Text", "Temps"}));
    EXPECT_EQ(rows[1], (QStringList{"0", "x < y", "1.5"}));
    EXPECT_EQ(rows[2], (QStringList{"1", "&", "2"}));
}

// ------------------------------------------------------------------ BIFF

// Walks the records of a worksheet: every record's length must fit in the bytes.
struct WalkedSheet {
    // Types lists every record in file order, including those whose contents the walker does not
    // interpret.
    std::vector<std::uint16_t> Types;
    // Both stay at -1 until a record giving the sheet's size is read.
    int Rows = -1, Columns = -1;
    // Cells are keyed by row, then column, both counted from 0.
    std::map<std::pair<int, int>, std::string> Texts;
    std::map<std::pair<int, int>, double> Numbers;
    std::vector<std::pair<int, int>> Blanks;
    bool WellFormed = false;
};

// A record is a two-byte type, a two-byte length and that many bytes of data, low byte first. A
// length running past the end returns what was gathered so far, with WellFormed still false.
WalkedSheet Walk(const std::vector<std::uint8_t> &b)
{
    WalkedSheet s;
    // Does no bounds check of its own: the loop condition covers the header, and the length tests
    // cover the data read through it.
    const auto word = [&](std::size_t at) { return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)); };
    std::size_t at = 0;
    while (at + 4 <= b.size()) {
        const std::uint16_t type = word(at), length = word(at + 2);
        const std::size_t data = at + 4;
        if (data + length > b.size())
            return s;
        s.Types.push_back(type);
        // Records shorter than four bytes have no room for a row and a column, so they get a key
        // no real cell uses.
        const std::pair<int, int> cell = length >= 4 ? std::pair<int, int>{word(data), word(data + 2)}
                                                     : std::pair<int, int>{-1, -1};
        if (type == 0x0200 && length == 10) {
            s.Rows = word(data + 2);
            s.Columns = word(data + 6);
        } else if (type == 0x0003 && length == 15) {
            double v;
            // The double starts seven bytes in, after row, column and three bytes skipped here: 7
            // + 8 gives the 15 tested above. It is copied because that position need not be
            // aligned, and is taken in the host's byte order.
            std::memcpy(&v, &b[data + 7], 8);
            s.Numbers[cell] = v;
        } else if (type == 0x0004 && length >= 8 && b[data + 7] == length - 8) {
            // Eight bytes precede the text, the last of them its length. If that byte disagrees
            // with the record's length, no cell is stored and a later at() throws.
            s.Texts[cell] = std::string(b.begin() + static_cast<std::ptrdiff_t>(data + 8),
                                        b.begin() + static_cast<std::ptrdiff_t>(data + length));
        } else if (type == 0x0001 && length == 7) {
            s.Blanks.push_back(cell);
        }
        at = data + length;
        // Only a closing record that ends exactly on the last byte, in a sheet starting with
        // 0x0809, makes the sheet well formed. Stray bytes after it or a missing closing record
        // leave the flag false.
        if (type == 0x000A)
            s.WellFormed = at == b.size() && s.Types.front() == 0x0809;
    }
    return s;
}

TEST_F(SeriesDataFixture, WorksheetWithHeaderAndIndex)
{
    TLineSeries *s = AddLine("Temps", {1.5, 0.1 + 0.2, -3});
    TSeriesDataXLS x(&chart, s);
    x.IncludeHeader = x.IncludeIndex = true;
    const std::vector<std::uint8_t> bytes = x.Bytes();
    // Twelve bytes are the first record whole: type 0x0809, length 8 and its eight data bytes.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 12),
              (std::vector<std::uint8_t>{0x09, 0x08, 0x08, 0x00, 0x00, 0x05, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00}));
    const WalkedSheet sheet = Walk(bytes);
    ASSERT_TRUE(sheet.WellFormed);
    EXPECT_EQ(sheet.Rows, 4);
    EXPECT_EQ(sheet.Columns, 2);
    EXPECT_EQ(sheet.Texts.at({0, 0}), "Index");
    EXPECT_EQ(sheet.Texts.at({0, 1}), "Y");
    EXPECT_EQ(sheet.Numbers.at({1, 0}), 0);
    // Exact equality is fair here, because the cell stores the double's bits and not a decimal
    // text.
    EXPECT_EQ(sheet.Numbers.at({2, 1}), 0.1 + 0.2);
    EXPECT_EQ(sheet.Numbers.at({3, 1}), -3);
}

TEST_F(SeriesDataFixture, WorksheetOfSeriesOfDifferentLengthsHasBlanksAndEmptyTexts)
{
    AddLine("A", {1, 2}, {"p", "q"});
    AddLine("B", {5});
    TSeriesDataXLS x(&chart);
    const WalkedSheet sheet = Walk(x.Bytes());
    ASSERT_TRUE(sheet.WellFormed);
    EXPECT_EQ(sheet.Rows, 2);
    EXPECT_EQ(sheet.Columns, 4); // a label column per series, then the Y of each
    // Row 1 lies past B's only point. B's label there is an empty text in column 2, its value a
    // blank in column 3.
    EXPECT_EQ(sheet.Texts.at({1, 2}), "");
    EXPECT_EQ(sheet.Blanks, (std::vector<std::pair<int, int>>{{1, 3}}));
}

TEST_F(SeriesDataFixture, EmptyWorksheetHasOnlyItsFixedRecords)
{
    TSeriesDataXLS x(&chart);
    x.IncludeHeader = true;
    const WalkedSheet sheet = Walk(x.Bytes());
    EXPECT_TRUE(sheet.WellFormed);
    EXPECT_EQ(sheet.Types, (std::vector<std::uint16_t>{0x0809, 0x0200, 0x000A}));
    // The header row is counted although, without series, no cell is written into it.
    EXPECT_EQ(sheet.Rows, 1);
}

class SeriesDataFiles : public SeriesDataFixture {
protected:
    void SetUp() override
    {
        // The base SetUp must run too, or the series classes would not be registered for these
        // tests.
        SeriesDataFixture::SetUp();
        dir = ScratchFiles::TestFolder("velmora-seriesdata");
        // Clears what a run that never reached TearDown may have left, since the tests count the
        // files in the folder. Removing a folder that does not exist is no error.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    bool Empty() const { return std::filesystem::is_empty(dir); }
    std::filesystem::path dir;
};

// A series holds a label to the 255 bytes a stored chart keeps of it (cut where it is given):
// every export writes the label as the series holds it, the worksheet's 255 included.
TEST_F(SeriesDataFixture, LongLabelIsWrittenAsTheSeriesHoldsItInTextAndWorksheet)
{
    // The 300-character label is cut to 255, while the one of exactly 255 passes whole. Searching
    // for one L more than the held label shows that no writer gives out the uncut text.
    const std::string held(255, 'L');
    TLineSeries *s = AddLine("A", {1, 2}, {std::string(300, 'L'), std::string(255, 'M')});
    ASSERT_EQ(s->PointLabel(0), held);
    for (const std::string &text : {TSeriesDataText(&chart, s).AsString(), TSeriesDataXML(&chart, s).AsString(),
                                    TSeriesDataHTML(&chart, s).AsString()}) {
        EXPECT_NE(text.find(held), std::string::npos);
        EXPECT_EQ(text.find(held + "L"), std::string::npos);
    }
    const WalkedSheet sheet = Walk(TSeriesDataXLS(&chart, s).Bytes());
    ASSERT_TRUE(sheet.WellFormed);
    EXPECT_EQ(sheet.Texts.at({0, 0}), std::string(255, 'L'));
    EXPECT_EQ(sheet.Texts.at({1, 0}), std::string(255, 'M'));
    EXPECT_EQ(sheet.Numbers.at({0, 1}), 1);
    EXPECT_EQ(sheet.Numbers.at({1, 1}), 2);
}

TEST_F(SeriesDataFixture, WorksheetTextIsInTheAnsiCodePage)
{
    // Windows-1252 has one byte for each of these: micro sign B5, degree sign B0,
    // e acute E9, euro sign 80; a character it lacks becomes '?'.
    TLineSeries *s = AddLine("Wavelength \u00b5m", {1, 2}, {"20 \u00b0C caf\u00e9", "\u20ac \u03a9"});
    TSeriesDataXLS x(&chart, s);
    x.IncludeHeader = true;
    const WalkedSheet sheet = Walk(x.Bytes());
    ASSERT_TRUE(sheet.WellFormed);
    // The literal is split because a hex escape takes every hex digit after it, and the C would be
    // read as part of \xB0.
    EXPECT_EQ(sheet.Texts.at({1, 0}), "20 \xB0" "C caf\xE9");
    EXPECT_EQ(sheet.Texts.at({2, 0}), "\x80 ?");
    // The same labels cut at 255 characters are cut after conversion: 255 bytes.
    s->AddPointXY(2, 3, std::string(200, 'a') + std::string(100, '\xC2') /* not UTF-8 pairs */);
    // The label has 300 bytes before the cut. It sits in row 3 because the header takes row 0 and
    // two points come before it.
    EXPECT_EQ(Walk(x.Bytes()).Texts.at({3, 0}).size(), 255u);
}

struct RoundCase {
    const char *Name;
    const char *Format;
    double Value, Cell;
};
// The fixture is already a testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class WorksheetRounding : public SeriesDataFixture, public testing::WithParamInterface<RoundCase> {};
TEST_P(WorksheetRounding, NumberCellsHoldTheValueAsTheFormatShowsIt)
{
    const RoundCase &c = GetParam();
    TLineSeries *s = AddLine("A", {c.Value});
    // Each case runs twice, with the format taken first from the writer and then from the series.
    // The source not in use holds "0", so reading the wrong one would turn 0.33 into 0.
    for (const bool seriesFormat : {false, true}) {
        TSeriesDataXLS x(&chart, s);
        x.UseSeriesFormat = seriesFormat;
        s->SetValueFormat(seriesFormat ? c.Format : "0"); // the other one never applies
        x.ValueFormat = seriesFormat ? "0" : c.Format;
        const WalkedSheet sheet = Walk(x.Bytes());
        ASSERT_TRUE(sheet.WellFormed);
        EXPECT_DOUBLE_EQ(sheet.Numbers.at({0, 0}), c.Cell) << (seriesFormat ? "series format" : "writer format");
        // The cell is what the text writer shows for the same value.
        TSeriesDataText t(&chart, s);
        t.UseSeriesFormat = seriesFormat;
        t.ValueFormat = x.ValueFormat;
        const std::string shown = t.AsString();
        std::string digits;
        // strtod stops at a comma, so the grouping is dropped first: "1,234,567.9" must read as
        // 1234567.9, not as 1.
        for (char ch : shown.substr(0, shown.find('\r')))
            if (ch != ',')
                digits += ch;
        EXPECT_DOUBLE_EQ(std::strtod(digits.c_str(), nullptr), c.Cell) << shown;
    }
}
INSTANTIATE_TEST_SUITE_P(
    Formats, WorksheetRounding,
    testing::Values(RoundCase{"TwoDecimals", "0.00", 1.0 / 3, 0.33}, RoundCase{"HalfAwayFromZero", "0.0", -2.25, -2.3},
                    RoundCase{"WholeNumbers", "0", 2.5, 3}, RoundCase{"Grouped", "#,##0.0", 1234567.891, 1234567.9},
                    RoundCase{"Exponent", "0.0E+00", 123456, 120000},
                    RoundCase{"NoFormatKeepsTheValue", "", 0.1 + 0.2, 0.1 + 0.2}),
    [](const testing::TestParamInfo<RoundCase> &i) { return i.param.Name; });

TEST_F(SeriesDataFiles, MoreRowsThanAWorksheetHoldsAreRefused)
{
    auto *s = new TFastLineSeries(&chart);
    s->SetParentChart(&chart);
    // 65535 points fill the sheet to its limit without a header. The header adds row 65536, and
    // saving must then throw before leaving any file behind.
    for (int i = 0; i < 65535; ++i)
        s->AddPointXY(i, i);
    TSeriesDataXLS x(&chart, s);
    EXPECT_EQ(Walk(x.Bytes()).Rows, 65535);
    x.IncludeHeader = true;
    EXPECT_THROW(x.SaveToFile((dir / "big.xls").string()), ChartException);
    EXPECT_TRUE(Empty());
}

TEST_F(SeriesDataFiles, SavedFilesHoldWhatAsStringGives)
{
    TLineSeries *s = AddLine("A", {1, 2}, {"u", "v"});
    TSeriesDataText t(&chart, s);
    const std::string file = (dir / "a.txt").string();
    t.SaveToFile(file);
    // Binary mode keeps the CR LF pairs as stored, so the bytes compare directly with AsString.
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), t.AsString());
    // Exactly one entry means that saving left no temporary file beside the result.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

} // namespace
