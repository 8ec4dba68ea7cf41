/*
 * Holds the records that windows and calculations share, and turns numbers, times and texts into
 * the forms that reports and files need. The text helpers keep no state: each builds a new string
 * from its arguments, and the numeric columns share one padding step. The records are plain
 * globals with no locking here, so a caller fills them before a calculation reads them.
 */
#include "appkit/Global.h"

#include "platform/rtl/CodePage.h"

#include <cmath>
#include <fstream>

namespace Global {

const std::array<std::string, 3> VCKindNames = {
    "Normal viewing conditions", "Conical viewing conditions", "Integrated viewing conditions"};

// The first kind has three parameters, so its fourth label in VCParamNames is blank; the tables
// must keep the same order of kinds.
const std::array<int, 3> VCParamCount = {3, 4, 4};

const std::array<std::array<std::string, 5>, 3> VCParamNames = {{
    {"", "XB   ", "YB   ", "RB   ", "     "},
    {"", "XF   ", "YF   ", "ZF   ", "w (\xC2\xB0)"},
    {"", "XD   ", "YD   ", "HD   ", "RD   "},
}};

DatasetRecord CurrentDataset;
SurfaceMaterialArray SurfaceMaterials;
MaterialRecord CurrentModel;
std::int32_t CurrentWavelengthIndex = 0;
SurfaceReflectanceTable SurfaceRd;
SurfaceReflectanceTable SurfaceRqs;
SurfaceReflectanceTable SurfaceRg;
bool StopRun = false;

namespace {

// Pads only: a text already longer than the width comes back whole, so a large number pushes its
// column out rather than losing digits.
std::string PadLeft(std::string text, int width)
{
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

} // namespace

std::string FormatFixedWidth(int width, std::int16_t decimals, long double value,
                             const SysUtils::TFormatSettings &fs)
{
    // The 2 stands for the "0." of the pattern: width 10 with 3 decimals gives 5 hashes and
    // "#####0.000", 10 characters.
    const int hashes = width - decimals - 2;
    std::string pattern(static_cast<std::size_t>(std::max(hashes, 0)), '#');
    pattern += "0.";
    pattern += std::string(static_cast<std::size_t>(std::max<int>(decimals, 0)), '0');
    return PadLeft(SysUtils::FormatFloat(pattern, value, fs), width);
}

std::string FloatToFixedPadded(int width, int decimals, long double value,
                               const SysUtils::TFormatSettings &fs)
{
    std::string text =
        SysUtils::FloatToStrF(value, SysUtils::TFloatFormat::ffFixed, width, decimals, fs);
    if (decimals < width - 3)
        text = PadLeft(std::move(text), width);
    return text;
}

std::string IntToStrPadded(long long value, int width)
{
    return PadLeft(SysUtils::IntToStr(value), width);
}

std::string FormatDateTimeGlobal(SysUtils::TDateTime value)
{
    return SysUtils::FormatDateTime(DateTimeFormat, value);
}

std::string ElapsedTimeText(SysUtils::TDateTime start, SysUtils::TDateTime finish)
{
    const double span = finish - start;
    if (!std::isfinite(span))
        return "--:--:--";
    // A span is in days, hence the milliseconds per day. Rounding to milliseconds first keeps a
    // span of 0.9999999 s, left by floating-point subtraction, from being cut to 0 seconds.
    const long long ms = std::llround(std::fabs(span) * 86400000.0);
    const long long seconds = ms / 1000;
    // A negative span under one second reads "00:00:00", without a sign.
    std::string text = span < 0 && seconds > 0 ? "-" : "";
    const long long hours = seconds / 3600;
    if (hours < 10)
        text += '0';
    text += std::to_string(hours);
    text += ':';
    const long long minutes = seconds / 60 % 60;
    text += static_cast<char>('0' + minutes / 10);
    text += static_cast<char>('0' + minutes % 10);
    text += ':';
    const long long secs = seconds % 60;
    text += static_cast<char>('0' + secs / 10);
    text += static_cast<char>('0' + secs % 10);
    return text;
}

std::string SanitiseFileName(const std::string &text)
{
    std::string s = text;
    for (char &c : s) {
        switch (c) {
        case '.': c = '_'; break;
        case '/': c = '-'; break;
        case '\\': c = '~'; break;
        case '*': c = ' '; break;
        case '?': c = ' '; break;
        case ':': c = '-'; break;
        default: break;
        }
    }
    return s;
}

std::vector<std::string> MemoLines(const std::string &Text)
{
    std::vector<std::string> lines;
    std::string line;
    // Tells an unfinished last line from a text that ended in a break: "a\r" gives one line,
    // "a\rb" two, and an empty text none.
    bool open = false;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            open = false;
            // CR LF counts as one break, so the LF is skipped; otherwise it would add an empty
            // line.
            if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
            open = true;
        }
    }
    if (open)
        lines.push_back(line);
    return lines;
}

std::string JoinMemoLines(const std::vector<std::string> &Lines)
{
    std::string text;
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        if (i > 0)
            text += "\r";
        text += Lines[i];
    }
    return text;
}

TTextFileWrite WriteAnsiTextFile(const std::string &FileName, const std::string &Text)
{
    const std::string bytes = CodePage::Utf8ToAnsi(Text);
    // Binary mode writes the line breaks just as Text has them.
    std::ofstream out(FileName, std::ios::binary | std::ios::trunc);
    if (!out)
        return TTextFileWrite::NotOpened;
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing flushes the buffer, so a failure at that point still shows in the state tested next.
    out.close();
    return out ? TTextFileWrite::Written : TTextFileWrite::NotWritten;
}

} // namespace Global
