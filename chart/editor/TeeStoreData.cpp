// The series data writers: delimited text, XML, an HTML table and a BIFF worksheet.
#include "chart/editor/TeeStore.h"

#include "platform/graphics/Graphics.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace {

// Masks for contents_, combined by addition: 5 means X values and labels without colours.
constexpr int ctX = 1, ctColors = 2, ctLabels = 4;
const std::string CrLf = "\r\n";

// Gives the colour as #RRGGBB. Red sits in the lowest byte of a TColor, so 0xC08040 becomes
// #4080C0. The default colour is written as black. The buffer holds exactly the hash, six digits
// and the terminating zero.
std::string ColorText(TColor c)
{
    const TColor rgb = Graphics::ColorToRGB(c == clDefault ? clBlack : c);
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%.2X%.2X%.2X", unsigned(rgb & 0xFF), unsigned((rgb >> 8) & 0xFF),
                  unsigned((rgb >> 16) & 0xFF));
    return buf;
}

// Labels and values are user text: markup and control characters become entities so
// that a reader sees them as they were.
std::string Escaped(const std::string &v) { return TeeProcs::XMLEscaped(v); }

std::string Attribute(const std::string &Name, const std::string &Value)
{
    return Name + "=\"" + Escaped(Value) + "\"";
}

} // namespace

// ------------------------------------------------------------------ TSeriesData

TSeriesData::TSeriesData(TCustomAxisPanel *Chart, TChartSeries *Series) : chart_(Chart), series_(Series)
{
    RecordDefaults();
}

std::vector<TChartSeries *> TSeriesData::Exported() const
{
    // A given series takes precedence over the chart; with neither, the list is empty and the
    // export has no rows.
    if (series_)
        return {series_};
    std::vector<TChartSeries *> out;
    for (int i = 0; chart_ && i < chart_->SeriesCount(); ++i)
        out.push_back(chart_->SeriesAt(i));
    return out;
}

// The longest series sets the number of rows: with 3 and 5 points it is 5, and the row writers
// fill the gaps of the shorter series with empty fields or cells.
int TSeriesData::RowCount() const
{
    int n = 0;
    for (TChartSeries *s : Exported())
        n = std::max(n, s->PointCount());
    return n;
}

// Has to run before headers, rows or elements are built, because they read contents_ to decide
// which columns exist. With a null Series the first one that has points decides for the whole
// export.
void TSeriesData::DetectContents(TChartSeries *Series)
{
    if (!Series)
        for (TChartSeries *s : Exported())
            if (s->PointCount() > 0) {
                Series = s;
                break;
            }
    if (Series)
        contents_ = TeEngine::SeriesDataContents(Series) & (ctX | ctColors | ctLabels);
    // The switches can only take columns away: asking for labels adds none when the series has
    // none.
    if (!IncludeLabels)
        contents_ &= ~ctLabels;
    if (!IncludeColors)
        contents_ &= ~ctColors;
}

std::string TSeriesData::PointRowText(int) { return {}; }

// With UseSeriesFormat and a series, the series' format replaces the writer's own, even when it is
// empty. An empty format leads to the search below: 0.1 already reads back equal at 15 digits,
// while the sum of 0.1 and 0.2 needs 17 and gives 0.30000000000000004.
std::string TSeriesData::NumberText(TChartSeries *Series, double Value) const
{
    const std::string &format = UseSeriesFormat && Series ? Series->ValueFormat() : ValueFormat;
    if (!format.empty())
        return SysUtils::FormatFloat(format, Value);
    // The shortest text that reads back as the same number.
    for (int digits = 15; digits < 18; ++digits) {
        const std::string t = SysUtils::FloatToStrF(Value, SysUtils::TFloatFormat::ffGeneral, digits, 0);
        long double back = 0;
        if (SysUtils::TryStrToFloat(t, back) && static_cast<double>(back) == Value)
            return t;
    }
    // Reached by values that never compare equal after reading back, such as NaN.
    return SysUtils::FloatToStrF(Value, SysUtils::TFloatFormat::ffGeneral, 17, 0);
}

std::string TSeriesData::SeriesTitle(TChartSeries *Series) { return Series->TitleOrName(); }

// Index 0 is the non-mandatory list, which the writers show only when ctX is set; index 1 is the
// mandatory one. The writers rely on this by starting their loops at 1 to leave X out.
std::vector<TChartValueList *> TSeriesData::Columns(TChartSeries *Series)
{
    std::vector<TChartValueList *> out{Series->NotMandatoryValueList(), Series->MandatoryValueList()};
    for (int k = 2; k < Series->ValuesListCount(); ++k)
        out.push_back(Series->ValueListAt(k));
    return out;
}

void TSeriesData::SaveToFile(const std::string &fileName)
{
    // The export is built completely in memory first, so an exception from SaveToStream passes
    // through before any of its bytes reach the temporary file.
    TeeStore::WriteFileReplacing(fileName, [&](TStream &Stream) {
        std::ostringstream out;
        SaveToStream(out);
        Stream.WriteString(out.str());
    });
}

// ------------------------------------------------------------------ delimited text

std::string TSeriesDataText::Quoted(const std::string &text) const
{
    // A quote inside a quoted field is doubled, so that a reader does not take it for
    // the end of the field.
    const std::string &q = TextQuotes;
    // This return is also needed by the loop below: an empty quote would be found at every
    // position without moving forward, and the loop would never end.
    if (q.empty())
        return text;
    std::string out = q;
    for (std::size_t at = 0;;) {
        const std::size_t next = text.find(q, at);
        if (next == std::string::npos) {
            out.append(text, at, std::string::npos);
            break;
        }
        // Copies the text up to the quote, then the quote twice. With a single quote character as
        // TextQuotes, it's becomes 'it''s'. The search resumes behind the whole quote, which may
        // be longer than one character.
        out.append(text, at, next - at).append(q).append(q);
        at = next + q.size();
    }
    return out + q;
}

std::string TSeriesDataText::Header()
{
    std::string line;
    const auto part = [&](const std::string &text) {
        if (!line.empty())
            line += TextDelimiter;
        line += Quoted(text);
    };
    if (IncludeIndex)
        part("Index");
    if (contents_ & ctLabels)
        part("Text");
    if (contents_ & ctColors)
        part("Colors");
    // The columns must come in the order in which PointRowText writes its fields: index, label and
    // colour once, then the lists of each series in turn.
    for (TChartSeries *s : Exported()) {
        const std::vector<TChartValueList *> lists = Columns(s);
        if (contents_ & ctX)
            part(lists[0]->Name());
        // A series with just one value column is headed by its title, which tells several series
        // apart; with more columns each takes the name of its list.
        for (std::size_t k = 1; k < lists.size(); ++k)
            part(lists.size() == 2 ? SeriesTitle(s) : lists[k]->Name());
    }
    return line;
}

std::string TSeriesDataText::PointRowText(int Index)
{
    std::vector<std::string> fields;
    if (IncludeIndex)
        fields.push_back(std::to_string(Index));
    const std::vector<TChartSeries *> series = Exported();
    for (std::size_t n = 0; n < series.size(); ++n) {
        TChartSeries *s = series[n];
        // A series shorter than the row still adds its fields, left empty, so that the later
        // series stay under their headings.
        const bool has = Index < s->PointCount();
        // Labels and colours are written once per row, unlike in the HTML table and the worksheet,
        // which repeat them for each series.
        if (n == 0 && (contents_ & ctLabels)) {
            std::string label;
            // A single series gives its own label. For a whole chart the first non-empty label at
            // this index is used: if the first series has none and the second has Jan, the row
            // says Jan.
            if (series_)
                label = has ? s->PointLabel(Index) : std::string();
            else
                for (TChartSeries *o : series)
                    if (Index < o->PointCount() && !(label = o->PointLabel(Index)).empty())
                        break;
            fields.push_back(label.empty() ? std::string() : Quoted(label));
        }
        // The colour comes from the first series alone; where that has no point, the default
        // colour yields #000000.
        if (n == 0 && (contents_ & ctColors))
            fields.push_back(ColorText(has ? s->PointColor(Index) : clDefault));
        const std::vector<TChartValueList *> lists = Columns(s);
        for (std::size_t k = (contents_ & ctX) ? 0 : 1; k < lists.size(); ++k) {
            if (!has)
                fields.emplace_back();
            else if (lists[k]->DateTime())
                fields.push_back(Quoted(SysUtils::FormatDateTime("c", lists[k]->Value(Index))));
            else
                fields.push_back(NumberText(s, lists[k]->Value(Index)));
        }
    }
    // The delimiter depends on the field's position, not on the text so far, so an empty first
    // field still keeps its place.
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i)
        line += (i ? std::string(1, TextDelimiter) : std::string()) + fields[i];
    return line;
}

std::string TSeriesDataText::AsString()
{
    DetectContents(series_);
    std::string out;
    if (IncludeHeader)
        out += Header() + CrLf;
    for (int i = 0; i < RowCount(); ++i)
        out += PointRowText(i) + CrLf;
    // The extra line break leaves an empty line at the end, even when there are no rows.
    return out + CrLf;
}

// ------------------------------------------------------------------ XML

TSeriesDataXML::TSeriesDataXML(TCustomAxisPanel *Chart, TChartSeries *Series) : TSeriesData(Chart, Series)
{
    IncludeHeader = true;
    // Repeated here because the base constructor made its call while IncludeHeader was still false
    // and Encoding not yet initialised.
    RecordDefaults();
}

std::string TSeriesDataXML::SeriesElement(TChartSeries *s)
{
    std::string out = "<series " + Attribute("title", SeriesTitle(s)) + " " +
                      Attribute("type", Chart::GetSeriesDescription(s)) + " " +
                      Attribute("color", ColorText(s->SeriesColor())) + ">" + CrLf;
    out += "<points count=\"" + std::to_string(s->PointCount()) + "\">" + CrLf;
    const std::vector<TChartValueList *> lists = Columns(s);
    for (int i = 0; i < s->PointCount(); ++i) {
        std::string line = "<point ";
        if (IncludeIndex)
            line += Attribute("index", std::to_string(i));
        if (contents_ & ctLabels)
            line += " " + Attribute("text", s->PointLabel(i));
        if (contents_ & ctColors)
            line += " " + Attribute("color", ColorText(s->PointColor(i)));
        // A null point still gets its element, so the elements match the count written above. It
        // loses its values, and keeps its position only when the first list is named X.
        const bool null = s->IsNullPoint(i);
        if ((contents_ & ctX) && (!null || lists[0]->Name() == "X"))
            line += " " + Attribute(lists[0]->Name(), NumberText(s, lists[0]->Value(i)));
        if (!null)
            for (std::size_t k = 1; k < lists.size(); ++k)
                line += " " + Attribute(lists[k]->Name(), NumberText(s, lists[k]->Value(i)));
        out += line + "/>" + CrLf;
    }
    return out + "</points>" + CrLf + "</series>" + CrLf + CrLf;
}

std::string TSeriesDataXML::AsString()
{
    std::string out;
    if (IncludeHeader) {
        out = "<?xml version=\"1.0\"";
        if (!Encoding.empty())
            out += " " + Attribute("encoding", Encoding);
        out += "?>" + CrLf;
    }
    // A single series is returned as a bare series element, without the enclosing chart element.
    if (series_) {
        DetectContents(series_);
        return out + SeriesElement(series_);
    }
    out += "<chart>" + CrLf;
    for (TChartSeries *s : Exported()) {
        // Detected anew for each series, so one with labels and one without each get just their
        // own attributes. The text and HTML writers use one result for the whole table.
        DetectContents(s);
        out += SeriesElement(s);
    }
    return out + "</chart>";
}

// ------------------------------------------------------------------ HTML

std::string TSeriesDataHTML::PointRowText(int Index)
{
    const auto cell = [](const std::string &t) { return "<td>" + Escaped(t) + "</td>"; };
    std::string row = "<tr>";
    if (IncludeIndex)
        row += cell(std::to_string(Index));
    for (TChartSeries *s : Exported()) {
        const std::vector<TChartValueList *> lists = Columns(s);
        // Beyond a series' last point its cells stay empty but are still written, which keeps the
        // table's columns aligned.
        const bool has = Index < s->PointCount();
        if (contents_ & ctLabels)
            row += cell(has ? s->PointLabel(Index) : std::string());
        if (contents_ & ctColors)
            row += cell(has ? ColorText(s->PointColor(Index)) : std::string());
        for (std::size_t k = (contents_ & ctX) ? 0 : 1; k < lists.size(); ++k)
            row += cell(has ? NumberText(s, lists[k]->Value(Index)) : std::string());
    }
    return row + "</tr>";
}

std::string TSeriesDataHTML::AsString()
{
    // Comes first because both the heading row and PointRowText depend on contents_.
    DetectContents(series_);
    const auto cell = [](const std::string &t) { return "<td>" + Escaped(t) + "</td>"; };
    // The text is UTF-8, and a browser opening the file is told so.
    std::string out = "<meta charset=\"UTF-8\"/>" + CrLf + "<table border=\"1\">" + CrLf;
    if (IncludeHeader) {
        std::string row = "<tr>";
        if (IncludeIndex)
            row += cell("Index");
        // The cells repeat the order of PointRowText, with label and colour headings for each
        // series; a change to one needs the same change in the other.
        for (TChartSeries *s : Exported()) {
            const std::vector<TChartValueList *> lists = Columns(s);
            if (contents_ & ctLabels)
                row += cell("Text");
            if (contents_ & ctColors)
                row += cell("Colors");
            if (contents_ & ctX)
                row += cell(lists[0]->Name());
            if (lists.size() == 2)
                row += cell(SeriesTitle(s));
            else
                for (std::size_t k = 1; k < lists.size(); ++k)
                    row += cell(lists[k]->Name());
        }
        out += row + "</tr>" + CrLf;
    }
    for (int i = 0; i < RowCount(); ++i)
        out += PointRowText(i) + CrLf;
    return out + CrLf + "</table>";
}

// ------------------------------------------------------------------ BIFF worksheet

namespace {

// Appends BIFF records to a growing byte buffer. A record is a type word and a length word
// followed by its contents, and the length must count exactly the bytes that follow those two
// words.
class TBiff {
public:
    std::vector<std::uint8_t> Bytes;

    void Record(std::uint16_t type, std::uint16_t length)
    {
        Word(type);
        Word(length);
    }
    // Low byte first, as BIFF requires: 0x0200 is stored as 00 02.
    void Word(std::uint16_t w)
    {
        Bytes.push_back(static_cast<std::uint8_t>(w & 0xFF));
        Bytes.push_back(static_cast<std::uint8_t>(w >> 8));
    }
    // Writes the part common to all cells, 7 bytes after the record head: row, column and three
    // zero bytes. The caller's length must include these 7. The casts to 16 bits keep their values
    // because Bytes checks the sheet's size beforehand.
    void Cell(std::uint16_t type, std::uint16_t length, int row, int col)
    {
        Record(type, length);
        Word(static_cast<std::uint16_t>(row));
        Word(static_cast<std::uint16_t>(col));
        Bytes.insert(Bytes.end(), 3, 0);
    }
    void Blank(int row, int col) { Cell(0x0001, 7, row, col); }
    void Number(int row, int col, double v)
    {
        // The length 15 is the 7 common bytes plus 8 for the double.
        Cell(0x0003, 15, row, col);
        std::uint8_t b[8];
        std::memcpy(b, &v, 8);
        Bytes.insert(Bytes.end(), b, b + 8);
    }
    // The cell holds ANSI characters, at most 255 of them: longer text is cut.
    void Text(int row, int col, const std::string &utf8)
    {
        std::string t = CodePage::Utf8ToAnsi(utf8);
        // Cut after the conversion, because the limit applies to the converted bytes, whose count
        // has to fit the single length byte.
        if (t.size() > 255)
            t.resize(255);
        // The length is the 7 common bytes, one length byte and the characters: 11 for abc.
        Cell(0x0004, static_cast<std::uint16_t>(8 + t.size()), row, col);
        Bytes.push_back(static_cast<std::uint8_t>(t.size()));
        Bytes.insert(Bytes.end(), t.begin(), t.end());
    }
};

// 65535 is also the largest row count that fits the 16-bit word in which it is stored.
constexpr int MaxSheetRows = 65535, MaxSheetColumns = 256;

} // namespace

std::vector<std::uint8_t> TSeriesDataXLS::Bytes()
{
    DetectContents(series_);
    const std::vector<TChartSeries *> series = Exported();
    // The heading takes one of the sheet's rows, so with it at most 65534 points fit.
    const int rows = RowCount() + (IncludeHeader ? 1 : 0);
    if (rows > MaxSheetRows)
        throw ChartException("The worksheet would have " + std::to_string(rows) + " rows; it can hold at most " +
                             std::to_string(MaxSheetRows) + ".");
    // Label, colour and X columns are repeated for each series, so an active bit adds as many
    // columns as there are series. Two series of two lists each, with index, labels and X, give 1
    // + 2 + 2 + 2 = 7 columns.
    const int per = static_cast<int>(series.size());
    int columns = IncludeIndex ? 1 : 0;
    for (int bit : {ctLabels, ctColors, ctX})
        if (contents_ & bit)
            columns += per;
    // The list left out here is the X list, already counted through ctX.
    for (TChartSeries *s : series)
        columns += s->ValuesListCount() - 1;
    if (columns > MaxSheetColumns)
        throw ChartException("The worksheet would have " + std::to_string(columns) + " columns; it can hold at most " +
                             std::to_string(MaxSheetColumns) + ".");

    TBiff b;
    const std::uint8_t bof[] = {0x09, 0x08, 0x08, 0x00, 0x00, 0x05, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00};
    b.Bytes.assign(bof, bof + sizeof bof);
    // The sheet's extent in five words, 10 bytes. As rows and columns start at 0, the counts also
    // stand for one past the last index, and they must agree with the cells written below.
    b.Record(0x0200, 10);
    b.Word(0);
    b.Word(static_cast<std::uint16_t>(rows));
    b.Word(0);
    b.Word(static_cast<std::uint16_t>(columns));
    b.Word(0);
    int row = 0;
    if (IncludeHeader) {
        int col = 0;
        if (IncludeIndex)
            b.Text(0, col++, "Index");
        for (TChartSeries *s : series) {
            const std::vector<TChartValueList *> lists = Columns(s);
            if (contents_ & ctLabels)
                b.Text(0, col++, "Text");
            if (contents_ & ctColors)
                b.Text(0, col++, "Colors");
            if (contents_ & ctX)
                b.Text(0, col++, lists[0]->Name());
            for (std::size_t k = 1; k < lists.size(); ++k)
                b.Text(0, col++, lists[k]->Name());
        }
        row = 1;
    }
    for (int i = 0; i < RowCount(); ++i, ++row) {
        int col = 0;
        // Writes the point's index, not the sheet row, so numbering starts at 0 under a heading
        // too.
        if (IncludeIndex)
            b.Number(row, col++, i);
        for (TChartSeries *s : series) {
            // Captures col by reference: each call moves on to the next column, just as the Blank
            // branches do themselves.
            const auto number = [&](double v) { b.Number(row, col++, CellValue(s, v)); };
            const std::vector<TChartValueList *> lists = Columns(s);
            const bool has = i < s->PointCount();
            if (contents_ & ctLabels)
                b.Text(row, col++, has ? s->PointLabel(i) : std::string());
            if (contents_ & ctColors)
                b.Text(row, col++, has ? ColorText(s->PointColor(i)) : std::string());
            if (contents_ & ctX) {
                if (has)
                    number(lists[0]->Value(i));
                else
                    b.Blank(row, col++);
            }
            // A null point keeps its label, colour and X cell, but its value cells are blank
            // instead of holding a number that would look like data.
            const bool values = has && !s->IsNullPoint(i);
            for (std::size_t k = 1; k < lists.size(); ++k) {
                if (values)
                    number(lists[k]->Value(i));
                else
                    b.Blank(row, col++);
            }
        }
    }
    // Closes the sheet with the end record, which has length zero.
    b.Bytes.insert(b.Bytes.end(), {0x0A, 0x00, 0x00, 0x00});
    // A member of a local object is not moved on return by itself; without std::move the whole
    // buffer would be copied.
    return std::move(b.Bytes);
}

double TSeriesDataXLS::CellValue(TChartSeries *Series, double Value) const
{
    const std::string &format = UseSeriesFormat && Series ? Series->ValueFormat() : ValueFormat;
    if (format.empty())
        return Value;
    // The cell holds the number as the format shows it. Grouping characters are no
    // part of the number; a format whose text is no number at all (a literal) keeps
    // the value as it is rather than losing the whole sheet.
    const SysUtils::TFormatSettings fs;
    // The same settings serve formatting and parsing, so both agree on the decimal separator. With
    // a comma for thousands and the format #,##0.0, the value 1234.56 becomes 1,234.6, then 1234.6
    // once the comma is removed, and that number goes into the cell.
    std::string text = SysUtils::FormatFloat(format, Value, fs);
    text.erase(std::remove(text.begin(), text.end(), fs.ThousandSeparator), text.end());
    long double rounded = 0;
    return SysUtils::TryStrToFloat(text, rounded, fs) ? static_cast<double>(rounded) : Value;
}

void TSeriesDataXLS::SaveToStream(std::ostream &out)
{
    // The sheet is complete before anything is written, so a refusal for too many rows or columns
    // leaves the stream untouched.
    const std::vector<std::uint8_t> bytes = Bytes();
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
