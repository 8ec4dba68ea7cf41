/*
 * Converts field values to text and back, leaving patterns and general float text to SysUtils
 * while handling NaN, infinities and whole numbers here. The parsers return false on bad text.
 * Date-times are doubles whose whole part counts days and whose fraction is the time of day.
 */
#include "platform/db/DBFormat.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace DBFormat {

std::string FormatFloat(const std::string &pattern, double value)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    return SysUtils::FormatFloat(pattern, value);
}

std::string FloatToStrPrec(double value, int precision)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    // Precision is forced into 1 to 18, so 0 acts as 1 and 25 as 18.
    return SysUtils::FloatToStrF(value, SysUtils::TFloatFormat::ffGeneral, std::clamp(precision, 1, 18), 0);
}

static std::string Trim(const std::string &t)
{
    size_t a = t.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return {};
    size_t b = t.find_last_not_of(" \t\r\n");
    return t.substr(a, b - a + 1);
}

bool TryStrToFloat(const std::string &text, double &value)
{
    // Parsed into a local first, so the caller's value stays unchanged on failure.
    long double v;
    if (!SysUtils::TryStrToFloat(text, v))
        return false;
    value = double(v);
    return true;
}

bool TryStrToInt64(const std::string &text, long long &value)
{
    std::string t = Trim(text);
    if (t.empty())
        return false;
    // strtoll sets errno only on failure, so a stale ERANGE would reject a good number.
    errno = 0;
    char *end = nullptr;
    long long v = std::strtoll(t.c_str(), &end, 10);
    // Rejects text without digits, trailing characters as in "12x", and numbers outside the 64-bit
    // range.
    if (end == t.c_str() || *end != '\0' || errno == ERANGE)
        return false;
    value = v;
    return true;
}

// Days from 1 Mar 0000 based civil calendar arithmetic; day 0 is 30 Dec 1899.
static long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    // January and February count as months of the previous year, which puts the leap day last.
    y -= m <= 2;
    // Rounds down for negative years too: -1 gives era -1, not 0.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // Day within the March-based year: 1 April gives (153 * 1 + 2) / 5 + 1 - 1 = 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + (long long)doe - 719468; // days since 1 Jan 1970
}

static const long long kUnixDay = 25569; // 1 Jan 1970 as a day number

double EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int ms)
{
    double date = double(DaysFromCivil(year, unsigned(month), unsigned(day)) + kUnixDay);
    double time = (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + ms) / 86400000.0;
    // Before day 0 the time is subtracted: 29 Dec 1899 06:00 is -1 - 0.25 = -1.25.
    return date >= 0 ? date + time : date - time;
}

std::string FormatDateTime(const std::string &pattern, double dateTime)
{
    return SysUtils::FormatDateTime(pattern, dateTime);
}

bool TryStrToDateTime(const std::string &text, double &dateTime)
{
    return SysUtils::TryStrToDateTime(text, dateTime);
}

} // namespace DBFormat
