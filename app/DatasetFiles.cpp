/*
 * Reads and writes three kinds of text file: viewing conditions, wavelengths and temperature
 * points. Each reader loads the file through ReadLines, checks the header and passes its rows to
 * Numbers, which splits them and checks the ranges; a bad row ends the reading with an
 * EFileFormatError that names the line, and no partial result comes back. The writers go through
 * TWriter and must call its Close, where a failed write is reported. No state is kept between
 * calls.
 */
#include "app/DatasetFiles.h"

#include "appkit/FileLayouts.h"
#include "appkit/Global.h"
#include "app/Main.h"
#include "core/DatasetLimits.h"
#include "core/DatasetRecord.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>

namespace DatasetFiles {

namespace {

// Numbers and CheckHeader get a single line without its place in the file, so the line carries its
// number along for their messages.
struct TLine {
    int number; // 1-based line number in the file
    std::string text;
};

std::vector<TLine> ReadLines(const std::string &FileName)
{
    std::ifstream in(FileName, std::ios::binary);
    if (!in)
        throw EFileOpenError("Cannot open file " + FileName);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::vector<std::string> texts = Global::MemoLines(buffer.str());
    std::vector<TLine> lines;
    for (std::size_t i = 0; i < texts.size(); ++i)
        lines.push_back({int(i) + 1, texts[i]});
    return lines;
}

bool BlankLine(const std::string &text)
{
    // 0x1A is the end-of-file mark of old DOS text files; a last line holding just that counts as
    // blank, not as a bad row.
    return text.find_first_not_of(" \t\x1A") == std::string::npos;
}

std::vector<std::string> Tokens(const std::string &text)
{
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != '\t')
            ++j;
        // Blanks at the end of the line leave j equal to i, which must not add an empty token:
        // "1.5  2 " gives "1.5" and "2".
        if (j > i)
            out.push_back(text.substr(i, j - i));
        i = j;
    }
    return out;
}

std::string Expected(int count)
{
    return count == 1 ? std::string("a number expected") : std::to_string(count) + " numbers expected";
}

// A file that is not what its kind holds: what is wrong on which line, then what the
// file should hold.
[[noreturn]] void DatasetFileFails(int LineNumber, const std::string &What, const char *Layout)
{
    throw EFileFormatError("Line " + std::to_string(LineNumber) + ": " + What + "\r" + Layout);
}

// The first numbers of a line, one for each quantity, each in its quantity's range; the
// rest of the line does not matter.
std::vector<long double> Numbers(const TLine &line, std::initializer_list<const DatasetLimits::TQuantity *> Quantities,
                                 const char *Layout)
{
    // With three quantities, "0.1 0.2" fails at the third and reports "3 numbers expected"; a
    // fourth number on the line is ignored.
    const std::vector<std::string> tokens = Tokens(line.text);
    const int count = int(Quantities.size());
    std::vector<long double> values;
    for (const DatasetLimits::TQuantity *q : Quantities) {
        const std::size_t k = values.size();
        long double v = 0;
        if (k >= tokens.size() || !SysUtils::TryStrToFloat(tokens[k], v))
            DatasetFileFails(line.number, Expected(count), Layout);
        // The tables keep doubles: a number the extended type still holds ("1e999") would
        // be stored as infinity there and poison every sum of the run. And a number no
        // cavity can have (a radius below 0, a temperature at 0 K) gives no result.
        if (!q->Limit.Admits(v))
            DatasetFileFails(line.number, DatasetLimits::Refusal(*q, v, {}, tokens[k]), Layout);
        values.push_back(v);
    }
    return values;
}

// The line before the numbers is a header of names. A file that starts with its
// numbers would otherwise lose its first row to the header, so a header that reads
// as a number is refused.
void CheckHeader(const TLine &line, const char *Layout)
{
    // Looks at the first token alone: "XB YB RB" passes, "0.1 0.2 0.3" is refused, and a blank
    // line passes as a header.
    const std::vector<std::string> tokens = Tokens(line.text);
    long double v = 0;
    if (!tokens.empty() && SysUtils::TryStrToFloat(tokens[0], v))
        DatasetFileFails(line.number, "the header line expected, not numbers", Layout);
}

class TWriter {
public:
    explicit TWriter(const std::string &FileName) : out_(FileName, std::ios::binary | std::ios::trunc)
    {
        if (!out_)
            throw EFileOpenError("Cannot create file " + FileName);
    }
    // CR LF is written out in full because the stream is binary and translates nothing.
    void Line(const std::string &text) { out_ << text << "\r\n"; }
    void Close()
    {
        // Closing flushes the buffer, and the stream's failure state also keeps an error from an
        // earlier Line. The stream's own destructor would close the file without reporting a
        // failure, so a writer has to end with this call.
        out_.close();
        if (!out_)
            throw SysUtils::EInOutError("Error writing file");
    }

private:
    std::ofstream out_;
};

} // namespace

std::string ViewingConditionHeader(int Kind)
{
    switch (Kind) {
    case 0:
        return "     XB         YB         RB";
    case 1:
        return "     XF         YF         ZF         Beta (deg)";
    case 2:
        return "     XD         YD         HD         RD";
    default:
        SysUtils::RangeError();
    }
}

std::string ViewingConditionKindName(int Kind)
{
    static const char *const names[3] = {"Normal", "Conical", "Integrated"};
    SysUtils::CheckIndex(Kind, 0, 2);
    return names[Kind];
}

TViewingConditionFile ReadViewingConditions(const std::string &FileName)
{
    const std::vector<TLine> lines = ReadLines(FileName);
    TViewingConditionFile file;
    // Blank lines are allowed ahead of the kind here; the other two readers take the very first
    // line as the header.
    std::size_t i = 0;
    while (i < lines.size() && BlankLine(lines[i].text))
        ++i;
    const char *layout = FileLayouts::ViewingConditions;
    const char *kindExpected = "the kind of viewing conditions (0, 1 or 2) expected";
    if (i == lines.size())
        DatasetFileFails(1, kindExpected, layout);
    {
        const std::vector<std::string> tokens = Tokens(lines[i].text);
        // Only the first token is read, so other text may follow the kind after a blank.
        long long kind = -1;
        if (tokens.empty() || !SysUtils::TryStrToInt(tokens[0], kind) || kind < 0 || kind > 2)
            DatasetFileFails(lines[i].number, kindExpected, layout);
        file.Kind = int(kind);
    }
    if (i + 1 < lines.size())
        CheckHeader(lines[i + 1], layout);
    // The header is the line right after the kind, even if it is blank. In a file that ends with
    // the kind, i passes the end, the loop does not run and no conditions are returned.
    i += 2; // the kind and the header
    const int count = file.Kind == 0 ? 3 : 4;
    for (; i < lines.size(); ++i) {
        if (BlankLine(lines[i].text))
            continue;
        // Tested before the row is parsed, so a row beyond the limit is not checked. Surplus rows
        // are dropped and flagged here, whereas the other two readers refuse the file.
        if (int(file.Conditions.size()) == MaxViewingConditions) {
            file.Truncated = true;
            break;
        }
        using DatasetLimits::ViewingParameter;
        const std::vector<long double> v =
            count == 3 ? Numbers(lines[i], {&ViewingParameter(file.Kind, 0), &ViewingParameter(file.Kind, 1),
                                            &ViewingParameter(file.Kind, 2)}, layout)
                       : Numbers(lines[i], {&ViewingParameter(file.Kind, 0), &ViewingParameter(file.Kind, 1),
                                            &ViewingParameter(file.Kind, 2), &ViewingParameter(file.Kind, 3)}, layout);
        // Kind 0 has three numbers; the fourth place is filled with 0.
        file.Conditions.push_back({v[0], v[1], v[2], count == 4 ? v[3] : 0.0L});
    }
    return file;
}

std::vector<long double> ReadWavelengths(const std::string &FileName)
{
    const std::vector<TLine> lines = ReadLines(FileName);
    std::vector<long double> values;
    const char *layout = FileLayouts::Wavelengths;
    if (!lines.empty())
        CheckHeader(lines[0], layout);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (BlankLine(lines[i].text))
            continue;
        // Blank lines have been passed over already and do not count: exactly MaxWavelengths rows
        // are accepted, and the next row with text is refused.
        if (int(values.size()) == MaxWavelengths)
            DatasetFileFails(lines[i].number, "more than " + std::to_string(MaxWavelengths) + " wavelengths", layout);
        // Planck's law divides by the wavelength and takes its logarithm.
        values.push_back(Numbers(lines[i], {&DatasetLimits::Wavelength}, layout)[0]);
    }
    return values;
}

std::vector<TTemperaturePoint> ReadTemperatureDistribution(const std::string &FileName)
{
    const std::vector<TLine> lines = ReadLines(FileName);
    std::vector<TTemperaturePoint> points;
    const char *layout = FileLayouts::TemperatureDistribution;
    if (!lines.empty())
        CheckHeader(lines[0], layout);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (BlankLine(lines[i].text))
            continue;
        if (int(points.size()) == MaxTemperaturePoints)
            DatasetFileFails(lines[i].number,
                             "more than " + std::to_string(MaxTemperaturePoints) + " temperature points", layout);
        const std::vector<long double> v =
            Numbers(lines[i], {&DatasetLimits::PointXi, &DatasetLimits::PointTemperature}, layout);
        points.push_back({v[0], v[1]});
    }
    return points;
}

void WriteViewingConditions(const std::string &FileName, int Kind, const std::vector<TViewingCondition> &Conditions)
{
    // Built before the file is opened: an unknown Kind throws here, and an existing file is not
    // emptied.
    const std::string header = ViewingConditionHeader(Kind);
    TWriter w(FileName);
    w.Line(std::to_string(Kind) + VCKindComment);
    w.Line(header);
    const int count = Kind == 0 ? 3 : 4;
    for (const TViewingCondition &c : Conditions) {
        std::string line;
        for (int k = 0; k < count; ++k) {
            // The explicit blank keeps two numbers apart even when one fills its whole width,
            // since Tokens splits at blanks.
            if (k > 0)
                line += ' ';
            line += Global::FormatFixedWidth(10, 4, c[std::size_t(k)]);
        }
        w.Line(line);
    }
    w.Close();
}

void WriteWavelengths(const std::string &FileName, const std::vector<long double> &Wavelengths)
{
    TWriter w(FileName);
    w.Line(WavelengthHeader);
    for (long double v : Wavelengths)
        w.Line(SysUtils::FloatToStr(v));
    w.Close();
}

void WriteTemperatureDistribution(const std::string &FileName, const std::vector<TTemperaturePoint> &Points)
{
    TWriter w(FileName);
    w.Line(TemperatureHeader);
    for (const TTemperaturePoint &p : Points)
        w.Line(SysUtils::ScientificText(p.Xi) + "   " + SysUtils::ScientificText(p.T));
    w.Close();
}

std::string ViewingConditionsFileName(const std::string &DatasetName, SysUtils::TDateTime Created, int Kind)
{
    std::string date = SysUtils::FormatDateTime(Global::DateTimeFormat, Created);
    // Slashes and colons cannot stand in a Windows file name, so 10:05:30 becomes 10_05_30. The
    // dataset's name goes through SanitiseFileName instead, and no extension is added here.
    for (char &c : date)
        if (c == '/' || c == ':')
            c = '_';
    return Global::SanitiseFileName(DatasetName) + "_" + date + "_VC_" + ViewingConditionKindName(Kind);
}

} // namespace DatasetFiles
