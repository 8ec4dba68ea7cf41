/*
 * Converts numbers and dates to text and back, by rules that do not depend on the C locale.
 * Numbers being printed are first turned into a Decimal, a digit string with an exponent; all
 * later rounding works on those digits, so each output form rounds the same way. Dates are day
 * counts from 30 December 1899 with the time as a fraction, and pass through a running day number
 * when they are split or built. Separators and default patterns come from the TFormatSettings that
 * the caller passes in. The Try functions report bad input by returning false, and their plain
 * counterparts raise EConvertError instead.
 */
#include "platform/rtl/SysUtils.h"

#include "platform/rtl/HalvesToEven.h"

#include <algorithm>
#include <charconv>
#include <cfenv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>

namespace SysUtils {

namespace {

// ---------------------------------------------------------------------------
// Decimal digits of a value. The value is first taken to 18 significant
// digits (what an Extended holds) and then rounded half away from zero at the
// place asked for. A value is 0.d1d2d3... * 10^exponent; no digits means zero.

struct Decimal {
    // Digit characters only, without sign or point. After RoundDigits there are no trailing zeros,
    // so an empty string is the one test for a value that rounded to zero.
    std::string digits;
    // Place of the point counted from the left of the digits: "125" with exponent 1 is 1.25, with
    // 3 it is 125, with -1 it is 0.0125.
    int exponent = 0;
};

// Takes the magnitude only; callers add the sign themselves. NaN and the infinities give the same
// empty result as zero, so the public functions deal with them before they come here.
Decimal Digits18(long double value)
{
    Decimal d;
    value = std::fabs(value);
    if (value == 0 || !std::isfinite(value))
        return d;
    char buf[64];
    // Scientific form with 17 decimals is one digit before the point and 17 after it, 18 in all.
    // 1234.5 becomes "1.23450000000000000e+03", hence digits 12345 followed by zeros, and exponent
    // 4.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 17);
    const std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
    const std::size_t e = text.find('e');
    d.digits = std::string(1, text[0]) + std::string(text.substr(2, e - 2));
    int exp10 = 0;
    const std::string_view es = text.substr(e + 1);
    // from_chars accepts a minus sign but no plus sign, so a plus is stepped over first.
    std::from_chars(es.data() + (es[0] == '+' ? 1 : 0), es.data() + es.size(), exp10);
    // The text has one digit before the point while Decimal has none, which moves the exponent up
    // by one.
    d.exponent = exp10 + 1;
    return d;
}

// Brings a Decimal to its shortest form. A string of zeros ends up empty with exponent 0, the
// single form of zero that the callers test for.
void StripTrailingZeros(Decimal &d)
{
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.exponent = 0;
}

// Keeps `keep` leading digits, rounding half away from zero.
void RoundDigits(Decimal &d, int keep)
{
    // Nothing to round away, but the padding zeros from Digits18 still have to go.
    if (d.digits.empty() || keep >= static_cast<int>(d.digits.size())) {
        StripTrailingZeros(d);
        return;
    }
    // The rounding place lies more than one position left of the first digit, so the value is
    // below a tenth of the last unit kept and becomes zero: 0.004 to one decimal has exponent -2
    // and keep -1.
    if (keep < 0) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    // With keep 0 the first digit alone decides. 0.05 to one decimal has exponent -1 and keep 0;
    // its 5 rounds up, the kept string is empty, and the carry below makes it 0.1.
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
            d.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        // The carry ran through every kept digit, so a new leading 1 is needed and the point
        // moves. 9.96 to one decimal keeps 99, turns them into 00, then 100 with exponent 2, which
        // is 10.
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        } else {
            ++d.digits[static_cast<std::size_t>(i)];
        }
    }
    StripTrailingZeros(d);
}

// Rounds to a number of significant digits, held within 1..18 because Digits18 supplies no more
// than 18.
Decimal ToSignificant(long double value, int precision)
{
    Decimal d = Digits18(value);
    RoundDigits(d, std::clamp(precision, 1, 18));
    return d;
}

// Rounds to a number of places after the point. The digits before the point number d.exponent, so
// 12.345 to one decimal keeps 2 + 1 = 3 digits, 123. A negative exponent lowers the count in the
// same way.
Decimal ToDecimals(long double value, int decimals)
{
    Decimal d = Digits18(value);
    RoundDigits(d, d.exponent + decimals);
    return d;
}

// Integer and fraction digits of a rounded decimal.
std::string IntegerDigits(const Decimal &d)
{
    // A value below 1 has no integer digits; the result is empty, and callers that want a "0"
    // there put it in themselves.
    if (d.exponent <= 0)
        return {};
    std::string s = d.digits.substr(0, std::min<std::size_t>(d.digits.size(), d.exponent));
    // Puts back the zeros that stripping removed: digits "12" with exponent 4 give "1200".
    s.resize(static_cast<std::size_t>(d.exponent), '0');
    return s;
}

// Returns the digits after the point without padding at the end; callers resize the result to the
// number of decimals they show.
std::string FractionDigits(const Decimal &d)
{
    if (d.digits.empty())
        return {};
    if (d.exponent >= 0)
        return static_cast<int>(d.digits.size()) > d.exponent ? d.digits.substr(d.exponent)
                                                              : std::string();
    // A negative exponent stands for zeros right after the point: "5" with exponent -2 gives
    // "005", as in 0.005.
    return std::string(static_cast<std::size_t>(-d.exponent), '0') + d.digits;
}

std::string NonFinite(long double value)
{
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

// Expects bare digits without a sign. A separator follows a digit when the number of digits still
// to come is a multiple of three, but not after the last one: 1234567 becomes 1,234,567.
std::string Group(const std::string &intDigits, char separator)
{
    std::string out;
    const std::size_t n = intDigits.size();
    for (std::size_t i = 0; i < n; ++i) {
        out += intDigits[i];
        const std::size_t left = n - 1 - i;
        if (left > 0 && left % 3 == 0)
            out += separator;
    }
    return out;
}

// minDigits only pads and never cuts: -5 with two digits is "-05", and 123 with two stays "123". A
// plus sign appears only on request.
std::string ExponentText(int exponent, int minDigits, bool plusSign)
{
    std::string digits = std::to_string(std::abs(exponent));
    if (static_cast<int>(digits.size()) < minDigits)
        digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
    return (exponent < 0 ? "-" : (plusSign ? "+" : "")) + digits;
}

// "d.dddE+xx" with `precision` significant digits, trailing zeros kept or not.
std::string ExponentForm(long double value, int precision, int expDigits, bool keepZeros,
                         bool plusSign, char decimalSeparator)
{
    Decimal d = ToSignificant(value, precision);
    std::string digits = d.digits;
    // The output shows one digit before the point, so the exponent is one less than that of
    // Decimal: 1234.5 to three digits is 123 with exponent 4, printed as 1.23 and exponent 3.
    int exp10 = d.digits.empty() ? 0 : d.exponent - 1;
    if (digits.empty())
        digits = "0";
    // Uses the same clamp as ToSignificant, so the padding matches the number of digits asked for
    // there.
    if (keepZeros)
        digits.resize(static_cast<std::size_t>(std::clamp(precision, 1, 18)), '0');
    std::string out = value < 0 && !d.digits.empty() ? "-" : "";
    out += digits[0];
    if (digits.size() > 1) {
        out += decimalSeparator;
        out += digits.substr(1);
    }
    out += 'E';
    out += ExponentText(exp10, expDigits, plusSign);
    return out;
}

// ---------------------------------------------------------------------------
// Format patterns.

struct Section {
    // One piece of a pattern in output order. The placeholders stay separate tokens so that
    // literal text may stand between the digits of a number.
    struct Token {
        enum Kind { Literal, IntDigit, Point, DecDigit, Exponent } kind;
        std::string text; // literal text, or the placeholder / exponent letter
    };
    // The counts below are complete only after the whole section has been parsed; ApplySection
    // needs them before it emits the first token.
    std::vector<Token> tokens;
    // minInt counts integer placeholders from the first '0' to the point, so "#,##0" has intCount
    // 4 and minInt 1. minDec is the position of the last '0' after the point, so "0.0#" has
    // decCount 2 and minDec 1.
    int intCount = 0, minInt = 0, decCount = 0, minDec = 0;
    bool grouping = false, scientific = false, expPlus = false;
    int expDigits = 0;
};

// Cuts a pattern at the semicolons outside quotes. The quotes stay in the text because
// ParseSection needs them to recognise literals. There is at least one section, even if it is
// empty.
std::vector<std::string> SplitSections(std::string_view format)
{
    std::vector<std::string> sections(1);
    char quote = 0;
    for (char c : format) {
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            sections.emplace_back();
            continue;
        }
        sections.back() += c;
    }
    return sections;
}

// Reads one section in a single pass. A character that has no meaning where it stands, such as a
// second point, a comma after the point or a digit placeholder after the exponent, becomes literal
// text.
Section ParseSection(const std::string &f)
{
    Section s;
    bool afterPoint = false, seenZero = false;
    int lastZeroDec = 0;
    // Joins neighbouring literal characters into one token.
    auto literal = [&](const std::string &t) {
        if (!s.tokens.empty() && s.tokens.back().kind == Section::Token::Literal)
            s.tokens.back().text += t;
        else
            s.tokens.push_back({Section::Token::Literal, t});
    };
    for (std::size_t i = 0; i < f.size(); ++i) {
        const char c = f[i];
        if (c == '"' || c == '\'') {
            const std::size_t end = f.find(c, i + 1);
            // An unclosed quote takes the rest of the section as literal text.
            const std::size_t stop = end == std::string::npos ? f.size() : end;
            literal(f.substr(i + 1, stop - i - 1));
            i = stop;
        } else if ((c == '0' || c == '#') && !s.scientific) {
            if (afterPoint) {
                ++s.decCount;
                if (c == '0')
                    lastZeroDec = s.decCount;
                s.tokens.push_back({Section::Token::DecDigit, std::string(1, c)});
            } else {
                ++s.intCount;
                if (c == '0')
                    seenZero = true;
                // Once a '0' has been seen, every later integer placeholder also forces a digit,
                // even a '#': "0##" prints at least three digits.
                if (seenZero)
                    ++s.minInt;
                s.tokens.push_back({Section::Token::IntDigit, std::string(1, c)});
            }
        } else if (c == '.' && !afterPoint && !s.scientific) {
            afterPoint = true;
            s.tokens.push_back({Section::Token::Point, "."});
        } else if (c == ',' && !afterPoint && !s.scientific) {
            // The comma leaves no token. It switches grouping on for the whole integer part,
            // wherever in that part it stands.
            s.grouping = true;
        } else if ((c == 'E' || c == 'e') && !s.scientific && i + 1 < f.size()
                   && (f[i + 1] == '+' || f[i + 1] == '-')) {
            s.scientific = true;
            s.expPlus = f[i + 1] == '+';
            i += 2;
            // At most four zeros set the exponent width; a fifth is treated as literal text.
            while (i < f.size() && f[i] == '0' && s.expDigits < 4) {
                ++s.expDigits;
                ++i;
            }
            // The loop header advances i again, so step back to the last character consumed.
            --i;
            s.tokens.push_back({Section::Token::Exponent, std::string(1, c)});
        } else {
            literal(std::string(1, c));
        }
    }
    s.minDec = lastZeroDec;
    return s;
}

// Fills the placeholders of a parsed section with the digits of absValue. The digits are rounded
// first and trimmed to what the pattern demands, and then the tokens are walked from left to
// right.
std::string ApplySection(const Section &s, long double absValue, bool negativeSign,
                         const TFormatSettings &fs)
{
    std::string intDigits, fracDigits;
    int exp10 = 0;
    bool nonZero;
    if (s.scientific) {
        // The mantissa gets as many integer digits as there are placeholders. For "00.0E+0" and
        // 1234, three significant digits 123 split into 12 and 3, and the exponent is 4 - 2 = 2:
        // 12.3E+2.
        const int intPlaces = std::max(s.intCount, 1);
        const Decimal d = ToSignificant(absValue, intPlaces + s.decCount);
        nonZero = !d.digits.empty();
        std::string all = d.digits;
        all.resize(static_cast<std::size_t>(intPlaces + s.decCount), '0');
        intDigits = all.substr(0, static_cast<std::size_t>(intPlaces));
        fracDigits = all.substr(static_cast<std::size_t>(intPlaces));
        exp10 = nonZero ? d.exponent - intPlaces : 0;
        if (!nonZero && s.intCount == 0)
            intDigits.clear();
    } else {
        const Decimal d = ToDecimals(absValue, s.decCount);
        nonZero = !d.digits.empty();
        intDigits = IntegerDigits(d);
        fracDigits = FractionDigits(d);
        // Pads to all decimal placeholders first, so that the trimming below has only the minDec
        // limit to watch.
        fracDigits.resize(static_cast<std::size_t>(s.decCount), '0');
    }
    // Trailing decimals beyond the last '0' placeholder are dropped when zero.
    while (static_cast<int>(fracDigits.size()) > s.minDec && fracDigits.back() == '0')
        fracDigits.pop_back();
    // Leading zeros of the integer part only where a '0' placeholder asks.
    while (!intDigits.empty() && intDigits[0] == '0')
        intDigits.erase(0, 1);

    // The sign depends on the rounded value: -0.001 with "0.00" prints 0.00 and not -0.00.
    std::string out = negativeSign && nonZero ? "-" : "";
    const int n = s.intCount;
    const int len = static_cast<int>(intDigits.size());
    int k = 0; // integer placeholder index
    // Position 0 is the units digit. A position past the number prints '0' only within minInt and
    // otherwise nothing, not even a separator, so "#,##0" with 5 gives just 5.
    auto emitAt = [&](int p) { // emits the digit of position p (from the right)
        if (p < len)
            out += intDigits[static_cast<std::size_t>(len - 1 - p)];
        else if (p < s.minInt)
            out += '0';
        else
            return;
        if (s.grouping && p > 0 && p % 3 == 0)
            out += fs.ThousandSeparator;
    };
    int dk = 0;
    bool pointDone = false;
    auto emitPoint = [&]() {
        if (pointDone)
            return;
        pointDone = true;
        // A pattern such as ".00" has no integer placeholder to carry the integer digits, so they
        // are written here: 12.5 gives 12.50.
        if (n == 0)
            for (int p = len - 1; p >= 0; --p)
                emitAt(p);
        // With no decimals left the point goes too: "0.##" with 5 prints 5.
        if (!fracDigits.empty())
            out += fs.DecimalSeparator;
    };
    for (const auto &t : s.tokens) {
        switch (t.kind) {
        case Section::Token::Literal:
            out += t.text;
            break;
        case Section::Token::IntDigit:
            // The first placeholder also takes the digits for which the pattern has no room, so
            // that none are lost: "00-00" with 12345 gives 123-45.
            if (k == 0)
                for (int p = len - 1; p >= n; --p)
                    emitAt(p);
            emitAt(n - 1 - k);
            ++k;
            break;
        case Section::Token::Point:
            emitPoint();
            break;
        case Section::Token::DecDigit:
            // Trimmed decimals have no character here, so their placeholders print nothing.
            if (dk < static_cast<int>(fracDigits.size()))
                out += fracDigits[static_cast<std::size_t>(dk)];
            ++dk;
            break;
        case Section::Token::Exponent:
            out += t.text;
            out += ExponentText(exp10, s.expDigits, s.expPlus);
            break;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// Calendar.

constexpr long long MSecsPerDay = 86400000;
// Days from 0001-01-01 (day 1) to 1899-12-30.
constexpr long long DateDelta = 693594;

bool IsLeapYear(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must be in 1..12, since it indexes the table; TryEncodeDate checks it before calling.
int DaysInMonth(int y, int m)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : days[m - 1];
}

// Days since 0001-01-01 counted from 1, proleptic Gregorian.
long long DayNumber(int y, int m, int d)
{
    // 30 December 1899 gives 30 + 334 for the months before it, and 692770 + 474 - 18 + 4 for 1898
    // full years: 693594, which is DateDelta.
    long long n = d;
    for (int i = 1; i < m; ++i)
        n += DaysInMonth(y, i);
    const long long py = y - 1;
    return n + py * 365 + py / 4 - py / 100 + py / 400;
}

// The inverse of DayNumber, for n from 1 up.
void FromDayNumber(long long n, int &y, int &m, int &d)
{
    // 400-year cycles of 146097 days, then centuries, 4-year cycles and years.
    long long t = n - 1;
    long long y400 = t / 146097;
    t %= 146097;
    // The fourth century of a cycle has one day more than the others. On the last day of a cycle t
    // is 146096, and 146096 / 36524 would give 4, a century that does not exist; the cap keeps the
    // day in the fourth one.
    long long y100 = std::min<long long>(t / 36524, 3);
    t -= y100 * 36524;
    long long y4 = t / 1461;
    t %= 1461;
    // The same cap for the leap day that ends a 4-year cycle: 1460 / 365 would give 4.
    long long y1 = std::min<long long>(t / 365, 3);
    t -= y1 * 365;
    y = static_cast<int>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    m = 1;
    while (t >= DaysInMonth(y, m)) {
        t -= DaysInMonth(y, m);
        ++m;
    }
    d = static_cast<int>(t) + 1;
}

// Calendar day (days since 30 December 1899, truncated) and milliseconds of the day.
void SplitDateTime(TDateTime value, long long &day, long long &ms)
{
    if (!IsValidDateTime(value))
        throw EInvalidOp();
    // The fraction counts forward from midnight even for negative values, so -1.25 is day -1 at
    // 06:00 and not 18:00 of the day before. Truncating and taking the absolute fraction gives
    // this.
    const double whole = std::trunc(value);
    day = static_cast<long long>(whole);
    ms = static_cast<long long>(std::llround(std::fabs(value - whole) * MSecsPerDay));
    // Rounding to milliseconds can reach a full day, when the time is less than half a millisecond
    // before midnight. It is then midnight of the following day.
    if (ms >= MSecsPerDay) {
        ms -= MSecsPerDay;
        ++day;
    }
}

const char *const MonthNames[12] = {"January", "February", "March",     "April",
                                    "May",     "June",     "July",      "August",
                                    "September", "October", "November", "December"};
const char *const DayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

std::string Pad(long long v, int width)
{
    std::string s = std::to_string(v);
    if (static_cast<int>(s.size()) < width)
        s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
    return s;
}

// Only s is folded to lower case, so what must be given in lower case. i must not exceed s.size(),
// because the subtraction is unsigned.
bool StartsWithNoCase(std::string_view s, std::size_t i, std::string_view what)
{
    if (s.size() - i < what.size())
        return false;
    for (std::size_t k = 0; k < what.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(s[i + k])) != what[k])
            return false;
    return true;
}

// Appends value to out as the pattern f says, taking a run of the same letter, in either case, as
// one field. depth is 0 for the caller's pattern and 1 for the patterns that 'c' expands to.
void FormatDateTimeInto(std::string &out, std::string_view f, TDateTime value,
                        const TFormatSettings &fs, int depth)
{
    int y, mo, d, h, mi, sec, ms;
    DecodeDateTime(value, y, mo, d, h, mi, sec, ms);
    // A 12-hour clock when the pattern has an am/pm marker.
    bool twelve = false;
    // The whole pattern is searched beforehand because the hour usually stands before the marker
    // that changes how it is shown.
    for (std::size_t i = 0; i < f.size(); ++i)
        if (StartsWithNoCase(f, i, "am/pm") || StartsWithNoCase(f, i, "a/p"))
            twelve = true;
    int shownHour = h;
    if (twelve) {
        shownHour = h % 12;
        // Midnight and noon both read 12 on this clock.
        if (shownHour == 0)
            shownHour = 12;
    }
    // Tells whether an 'm' means minutes or months. It is set by an hour field and cleared by the
    // other fields, while separators and literals leave it alone, so the "mm" in "h:mm" is
    // minutes.
    bool afterHour = false;
    for (std::size_t i = 0; i < f.size();) {
        const char c = f[i];
        const char lc = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::size_t run = 1;
        while (i + run < f.size()
               && std::tolower(static_cast<unsigned char>(f[i + run])) == lc)
            ++run;
        // Quoted text is copied without its quotes; a missing closing quote extends it to the end
        // of the pattern.
        if (c == '"' || c == '\'') {
            const std::size_t end = f.find(c, i + 1);
            const std::size_t stop = end == std::string_view::npos ? f.size() : end;
            out += f.substr(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (StartsWithNoCase(f, i, "am/pm")) {
            // Tests the 24-hour value, since shownHour no longer tells morning from afternoon.
            out += h < 12 ? "am" : "pm";
            if (std::isupper(static_cast<unsigned char>(c)))
                out = out.substr(0, out.size() - 2) + (h < 12 ? "AM" : "PM");
            i += 5;
            continue;
        }
        if (StartsWithNoCase(f, i, "a/p")) {
            const bool upper = std::isupper(static_cast<unsigned char>(c));
            out += h < 12 ? (upper ? 'A' : 'a') : (upper ? 'P' : 'p');
            i += 3;
            continue;
        }
        switch (lc) {
        case 'y':
            // One or two letters show the year within its century, three or more the full year:
            // 2005 is 05 or 2005.
            out += run <= 2 ? Pad(y % 100, 2) : Pad(y, 4);
            afterHour = false;
            break;
        case 'm':
            // Three or more letters are a month name even right after an hour.
            if (afterHour && run <= 2) {
                out += run == 2 ? Pad(mi, 2) : std::to_string(mi);
            } else if (run == 1 || run == 2) {
                out += run == 2 ? Pad(mo, 2) : std::to_string(mo);
            } else if (run == 3) {
                out += std::string(MonthNames[mo - 1]).substr(0, 3);
            } else {
                out += MonthNames[mo - 1];
            }
            afterHour = false;
            break;
        case 'd':
            if (run <= 2)
                out += run == 2 ? Pad(d, 2) : std::to_string(d);
            else if (run == 3)
                out += std::string(DayNames[DayOfWeek(value) - 1]).substr(0, 3);
            else
                out += DayNames[DayOfWeek(value) - 1];
            afterHour = false;
            break;
        case 'h':
            out += run >= 2 ? Pad(shownHour, 2) : std::to_string(shownHour);
            afterHour = true;
            // Only two letters are consumed, so a longer run goes on as a new field. The same
            // holds for minutes and seconds, and with three letters for milliseconds.
            run = std::min<std::size_t>(run, 2);
            break;
        case 'n':
            out += run >= 2 ? Pad(mi, 2) : std::to_string(mi);
            afterHour = false;
            run = std::min<std::size_t>(run, 2);
            break;
        case 's':
            out += run >= 2 ? Pad(sec, 2) : std::to_string(sec);
            afterHour = false;
            run = std::min<std::size_t>(run, 2);
            break;
        case 'z':
            out += run >= 3 ? Pad(ms, 3) : std::to_string(ms);
            afterHour = false;
            run = std::min<std::size_t>(run, 3);
            break;
        case 'c':
            // A 'c' inside the expanded patterns prints nothing; without this limit, a short date
            // pattern containing 'c' would recurse without end.
            if (depth == 0) {
                FormatDateTimeInto(out, fs.ShortDateFormat, value, fs, 1);
                out += ' ';
                FormatDateTimeInto(out, fs.LongTimeFormat, value, fs, 1);
            }
            run = 1;
            break;
        case '/':
            out += fs.DateSeparator;
            run = 1;
            break;
        case ':':
            out += fs.TimeSeparator;
            run = 1;
            break;
        default:
            out += c;
            run = 1;
            break;
        }
        i += run;
    }
}

// Reads at most maxDigits digits from i on and leaves i behind them. It returns false when there
// is no digit at i. The default of nine digits keeps the value within an int.
bool ParseUInt(std::string_view s, std::size_t &i, int &value, int maxDigits = 9)
{
    const std::size_t start = i;
    long long v = 0;
    while (i < s.size() && i - start < static_cast<std::size_t>(maxDigits)
           && s[i] >= '0' && s[i] <= '9')
        v = v * 10 + (s[i++] - '0');
    value = static_cast<int>(v);
    return i > start;
}

void SkipBlanks(std::string_view s, std::size_t &i)
{
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
}

} // namespace

// ---------------------------------------------------------------------------

long long Round(long double value)
{
    // Checked before converting, because a result outside long long has no defined value. The
    // limit applies to the magnitude, so the lowest long long is refused as well.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2233720368547758e18L)
        throw EInvalidOp();
    // In the processor's default rounding (to nearest, halves to even) one conversion gives
    // the answer; the floor below sets the rounding mode and back, which costs several times
    // more, and a chart of a million points rounds millions of times per drawing.
    if (std::fegetround() == FE_TONEAREST)
        return std::llrint(value);
    return HalvesToEven::Round<long long>(value);
}

long long Trunc(long double value)
{
    // The same range check as in Round; the cast then drops the fraction towards zero, so -2.7
    // gives -2.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2233720368547758e18L)
        throw EInvalidOp();
    return static_cast<long long>(value);
}

std::string IntToStr(long long value)
{
    return std::to_string(value);
}

bool TryStrToInt(const std::string &text, long long &value)
{
    const std::string t = Trim(text);
    std::size_t i = 0;
    // from_chars takes no leading plus, so it is skipped here, and the test below then refuses
    // "+-5", which would otherwise pass as -5.
    if (i < t.size() && t[i] == '+')
        ++i;
    const auto r = std::from_chars(t.data() + i, t.data() + t.size(), value);
    if (t.empty() || (i == 1 && t.size() > 1 && t[1] == '-'))
        return false;
    // The number must reach the end of the trimmed text; overflow is reported through r.ec.
    return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

long long StrToInt(const std::string &text)
{
    long long v = 0;
    if (!TryStrToInt(text, v))
        throw EConvertError("'" + text + "' is not a valid integer value");
    return v;
}

std::string FormatFloat(std::string_view format, long double value, const TFormatSettings &fs)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    if (format.empty())
        return FloatToStr(value, fs);
    const std::vector<std::string> sections = SplitSections(format);
    const bool negative = value < 0;
    const long double absValue = std::fabs(value);
    // Sections are positive;negative;zero, and an empty or absent one falls back to the first. The
    // zero section serves exact zero only; a small value that merely rounds to zero stays with its
    // own sign's section.
    if (value == 0 && sections.size() >= 3 && !sections[2].empty())
        return ApplySection(ParseSection(sections[2]), 0, false, fs);
    // No minus is added here, as the negative section brings its own marks: "0;(0)" with -5 gives
    // (5).
    if (negative && sections.size() >= 2 && !sections[1].empty())
        return ApplySection(ParseSection(sections[1]), absValue, false, fs);
    return ApplySection(ParseSection(sections[0]), absValue, negative, fs);
}

// The meaning of digits depends on the format: for ffExponent and ffGeneral the least number of
// exponent digits, up to 4, for ffFixed and ffNumber the number of decimals, up to 18.
std::string FloatToStrF(long double value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings &fs)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    precision = std::clamp(precision, 1, 18);
    switch (format) {
    case TFloatFormat::ffExponent:
        return ExponentForm(value, precision, std::clamp(digits, 0, 4), true, true,
                            fs.DecimalSeparator);
    case TFloatFormat::ffGeneral: {
        const Decimal d = ToSignificant(value, precision);
        if (d.digits.empty())
            return "0";
        // Plain notation serves exponents from -3 up to precision. 0.0001 has exponent -3 and
        // stays as it is, while 0.00001 has -4 and becomes 1E-5 when digits is 0.
        if (d.exponent > precision || d.exponent < -3)
            return ExponentForm(value, precision, std::clamp(digits, 0, 4), false, false,
                                fs.DecimalSeparator);
        std::string out = value < 0 ? "-" : "";
        const std::string ip = IntegerDigits(d);
        out += ip.empty() ? "0" : ip;
        const std::string fp = FractionDigits(d);
        if (!fp.empty())
            out += fs.DecimalSeparator + fp;
        return out;
    }
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber: {
        digits = std::clamp(digits, 0, 18);
        Decimal d = ToSignificant(value, precision);
        // There are more integer digits than precision can vouch for, so the value goes to
        // exponent form: 1234567 with precision 5 gives 1.2346E+6.
        if (d.exponent > precision)
            return ExponentForm(value, precision, 0, false, true, fs.DecimalSeparator);
        // At most `precision` significant digits, then `digits` decimals.
        RoundDigits(d, std::min(precision, d.exponent + digits));
        std::string ip = IntegerDigits(d);
        if (ip.empty())
            ip = "0";
        if (format == TFloatFormat::ffNumber)
            ip = Group(ip, fs.ThousandSeparator);
        std::string fp = FractionDigits(d);
        // Decimals that the precision does not cover are filled with zeros: 12345.67 with
        // precision 5 and two decimals prints 12346.00.
        fp.resize(static_cast<std::size_t>(digits), '0');
        std::string out = value < 0 && !d.digits.empty() ? "-" : "";
        out += ip;
        if (digits > 0)
            out += fs.DecimalSeparator + fp;
        return out;
    }
    }
    return {};
}

std::string FloatToStr(long double value, const TFormatSettings &fs)
{
    // Fifteen significant digits hide the binary error of a double, so 0.1 prints as 0.1.
    return FloatToStrF(value, TFloatFormat::ffGeneral, 15, 0, fs);
}

// Gives a column 23 characters wide: sign or blank, one digit, point, 14 decimals, 'E', sign and
// at least four exponent digits. 1234.5 reads " 1.23450000000000E+0003"; NAN and INF are padded on
// the left to the same width.
std::string ScientificText(long double value)
{
    if (!std::isfinite(value)) {
        std::string s = NonFinite(value);
        return std::string(23 - std::min<std::size_t>(23, s.size()), ' ') + s;
    }
    const Decimal d = ToSignificant(value, 15);
    std::string digits = d.digits.empty() ? "0" : d.digits;
    digits.resize(15, '0');
    const int exp10 = d.digits.empty() ? 0 : d.exponent - 1;
    std::string out = value < 0 && !d.digits.empty() ? "-" : " ";
    out += digits[0];
    out += '.';
    out += digits.substr(1);
    out += 'E';
    out += ExponentText(exp10, 4, true);
    return out;
}

// Takes no format settings: the separator is a full stop whatever the locale. width is a minimum,
// so longer text is not cut.
std::string FixedText(long double value, int width, int decimals)
{
    std::string out;
    if (!std::isfinite(value)) {
        out = NonFinite(value);
    } else {
        decimals = std::clamp(decimals, 0, 18);
        const Decimal d = ToDecimals(value, decimals);
        std::string ip = IntegerDigits(d);
        std::string fp = FractionDigits(d);
        fp.resize(static_cast<std::size_t>(decimals), '0');
        out = value < 0 && !d.digits.empty() ? "-" : "";
        out += ip.empty() ? "0" : ip;
        if (decimals > 0)
            out += "." + fp;
    }
    if (static_cast<int>(out.size()) < width)
        out.insert(0, static_cast<std::size_t>(width) - out.size(), ' ');
    return out;
}

bool TryStrToFloat(const std::string &text, long double &value, const TFormatSettings &fs)
{
    const std::string t = Trim(text);
    // Rebuild the number with a full stop after checking its shape, so that
    // only the locale's separator is accepted.
    std::string n;
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        n += t[i++];
    std::size_t mantissaDigits = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])))
        n += t[i++], ++mantissaDigits;
    if (i < t.size() && t[i] == fs.DecimalSeparator) {
        n += '.';
        ++i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])))
            n += t[i++], ++mantissaDigits;
    }
    // Refuses a lone sign or separator, and also guarantees that n is not empty when n[0] is read
    // below.
    if (mantissaDigits == 0)
        return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        n += 'e';
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            n += t[i++];
        std::size_t expDigits = 0;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])))
            n += t[i++], ++expDigits;
        if (expDigits == 0)
            return false;
    }
    if (i != t.size())
        return false;
    // from_chars does not accept a leading plus sign.
    const char *first = n.data() + (n[0] == '+' ? 1 : 0);
    long double v = 0;
    const auto r = std::from_chars(first, n.data() + n.size(), v);
    if (r.ec != std::errc() || r.ptr != n.data() + n.size() || !std::isfinite(v))
        return false;
    // Written only on success, so a failed call leaves the caller's value as it was.
    value = v;
    return true;
}

long double StrToFloat(const std::string &text, const TFormatSettings &fs)
{
    long double v = 0;
    if (!TryStrToFloat(text, v, fs))
        throw EConvertError("'" + text + "' is not a valid floating point value");
    return v;
}

bool IsValidDateTime(TDateTime value)
{
    // Both limits are themselves excluded.
    return value > MinDateTime && value < MaxDateTime; // false for NaN
}

bool TryEncodeDate(int year, int month, int day, TDateTime &result)
{
    // The month is tested before DaysInMonth uses it as an index, so the order of these conditions
    // matters.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1
        || day > DaysInMonth(year, month))
        return false;
    // Shifts the running day number so that 30 December 1899 is 0; 1 January 1900 becomes 693596 -
    // 693594 = 2.
    result = static_cast<double>(DayNumber(year, month, day) - DateDelta);
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime r = 0;
    if (!TryEncodeDate(year, month, day, r))
        throw EConvertError("Invalid argument to date encode");
    return r;
}

bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime &result)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59
        || millisecond < 0 || millisecond > 999)
        return false;
    // Whole milliseconds are summed as integers and divided once, so 06:00 is exactly 0.25. The
    // result stays below 1, as 24:00 is refused above.
    const long long ms = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
    result = static_cast<double>(ms) / MSecsPerDay;
    return true;
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond)
{
    TDateTime r = 0;
    if (!TryEncodeTime(hour, minute, second, millisecond, r))
        throw EConvertError("Invalid argument to time encode");
    return r;
}

void DecodeDateTime(TDateTime value, int &year, int &month, int &day, int &hour, int &minute,
                    int &second, int &millisecond)
{
    long long dayIndex = 0, ms = 0;
    SplitDateTime(value, dayIndex, ms);
    // Adding DateDelta turns the day count from 1899 back into the running day number that
    // FromDayNumber expects.
    FromDayNumber(dayIndex + DateDelta, year, month, day);
    hour = static_cast<int>(ms / 3600000);
    minute = static_cast<int>(ms / 60000 % 60);
    second = static_cast<int>(ms / 1000 % 60);
    millisecond = static_cast<int>(ms % 1000);
}

void DecodeDate(TDateTime value, int &year, int &month, int &day)
{
    int h, n, s, ms;
    DecodeDateTime(value, year, month, day, h, n, s, ms);
}

void DecodeTime(TDateTime value, int &hour, int &minute, int &second, int &millisecond)
{
    int y, m, d;
    DecodeDateTime(value, y, m, d, hour, minute, second, millisecond);
}

int DayOfWeek(TDateTime value)
{
    long long day = 0, ms = 0;
    SplitDateTime(value, day, ms);
    // 30 December 1899 was a Saturday.
    return static_cast<int>(((day + 6) % 7 + 7) % 7) + 1;
}

TDateTime Now()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    // Local time, written to a buffer of our own, so calls from several threads do not share one.
    localtime_r(&t, &tm);
    const int ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count()
        % 1000);
    // tm_sec may be 60 in a leap second, which EncodeTime would refuse with an exception; it is
    // therefore held at 59.
    return EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday)
           + EncodeTime(tm.tm_hour, tm.tm_min, std::min(tm.tm_sec, 59), ms);
}

std::string FormatDateTime(std::string_view format, TDateTime value, const TFormatSettings &fs)
{
    std::string out;
    // An empty pattern means "c", the short date followed by the long time.
    FormatDateTimeInto(out, format.empty() ? std::string_view("c") : format, value, fs, 0);
    return out;
}

// Accepts a date, optionally followed by hour and minute, then seconds, a fraction of a second and
// an am or pm mark. value is set only when the whole text fits.
bool TryStrToDateTime(const std::string &text, TDateTime &value, const TFormatSettings &fs)
{
    // Order of day, month and year from the short date pattern.
    std::string order;
    // The first appearance of each letter gives the order: "dd.mm.yyyy" becomes "dmy". If one of
    // the three is absent, month, day, year is assumed.
    for (char c : fs.ShortDateFormat) {
        const char lc = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if ((lc == 'd' || lc == 'm' || lc == 'y') && order.find(lc) == std::string::npos)
            order += lc;
    }
    if (order.size() != 3)
        order = "mdy";
    const std::string t = Trim(text);
    std::size_t i = 0;
    int parts[3] = {0, 0, 0};
    int yearDigits = 0;
    for (int k = 0; k < 3; ++k) {
        if (k > 0) {
            if (i >= t.size() || t[i] != fs.DateSeparator)
                return false;
            ++i;
        }
        const std::size_t start = i;
        if (!ParseUInt(t, i, parts[k], 4))
            return false;
        // The number of digits typed decides about the century, not the value, so "0099" stays
        // year 99 while "99" becomes 1999.
        if (order[static_cast<std::size_t>(k)] == 'y')
            yearDigits = static_cast<int>(i - start);
    }
    int y = 0, m = 0, d = 0;
    for (int k = 0; k < 3; ++k) {
        const char o = order[static_cast<std::size_t>(k)];
        (o == 'y' ? y : o == 'm' ? m : d) = parts[k];
    }
    // Two-digit years below 50 belong to this century and the others to the last: 49 is 2049, 50
    // is 1950.
    if (yearDigits <= 2)
        y += y < 50 ? 2000 : 1900;
    TDateTime date = 0;
    if (!TryEncodeDate(y, m, d, date))
        return false;
    SkipBlanks(t, i);
    TDateTime time = 0;
    if (i < t.size()) {
        int h = 0, n = 0, s = 0, ms = 0;
        if (!ParseUInt(t, i, h, 2) || i >= t.size() || t[i] != fs.TimeSeparator)
            return false;
        ++i;
        if (!ParseUInt(t, i, n, 2))
            return false;
        if (i < t.size() && t[i] == fs.TimeSeparator) {
            ++i;
            if (!ParseUInt(t, i, s, 2))
                return false;
            if (i < t.size() && t[i] == fs.DecimalSeparator) {
                ++i;
                const std::size_t start = i;
                if (!ParseUInt(t, i, ms, 3))
                    return false;
                // The digits are a decimal fraction, not a count: ".5" is 500 ms and ".25" is 250
                // ms.
                for (std::size_t k = i - start; k < 3; ++k)
                    ms *= 10;
            }
        }
        SkipBlanks(t, i);
        if (i < t.size()) {
            const bool am = StartsWithNoCase(t, i, "am");
            const bool pm = StartsWithNoCase(t, i, "pm");
            if ((!am && !pm) || h < 1 || h > 12)
                return false;
            i += 2;
            // 12 am becomes hour 0 and 12 pm stays 12; the remainder takes care of both.
            h = h % 12 + (pm ? 12 : 0);
        }
        if (i != t.size() || !TryEncodeTime(h, n, s, ms, time))
            return false;
    }
    // Before 30 December 1899 the time still counts forward from midnight.
    value = date < 0 ? date - time : date + time;
    return true;
}

TDateTime StrToDateTime(const std::string &text, const TFormatSettings &fs)
{
    TDateTime v = 0;
    if (!TryStrToDateTime(text, v, fs))
        throw EConvertError("'" + text + "' is not a valid date and time");
    return v;
}

// Strips blanks and control characters at both ends. The cast to unsigned keeps bytes from 0x80
// up, such as those of UTF-8 text, from counting as negative and being cut off.
std::string Trim(std::string_view text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ')
        --e;
    return std::string(text.substr(b, e - b));
}

// Changes the letters a to z only; other bytes pass through, so UTF-8 sequences stay intact.
std::string UpperCase(std::string_view text)
{
    std::string s(text);
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

} // namespace SysUtils
