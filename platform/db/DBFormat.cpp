#include "platform/db/DBFormat.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace DBFormat {

std::string FormatFloat(const std::string &pattern, double value)
{
    // Only the first section of a "pos;neg;zero" pattern is used.
    std::string sec = pattern.substr(0, pattern.find(';'));
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    size_t firstPh = sec.find_first_of("0#.,");
    size_t lastPh = sec.find_last_of("0#.,");
    std::string prefix, suffix, body = sec;
    if (firstPh != std::string::npos) {
        prefix = sec.substr(0, firstPh);
        suffix = sec.substr(lastPh + 1);
        body = sec.substr(firstPh, lastPh - firstPh + 1);
    }
    size_t dot = body.find('.');
    std::string ip = body.substr(0, dot);
    std::string fp = dot == std::string::npos ? std::string() : body.substr(dot + 1);
    int minInt = 0, minFrac = 0, maxFrac = 0;
    bool thousands = ip.find(',') != std::string::npos;
    for (char c : ip)
        if (c == '0')
            ++minInt;
    for (char c : fp) {
        if (c == '0') {
            ++minFrac;
            ++maxFrac;
        } else if (c == '#')
            ++maxFrac;
    }
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", maxFrac, std::fabs(value));
    std::string s = buf;
    size_t p = s.find('.');
    std::string digits = s.substr(0, p);
    std::string frac = p == std::string::npos ? std::string() : s.substr(p + 1);
    while (int(frac.size()) > minFrac && frac.back() == '0')
        frac.pop_back();
    bool zero = digits.find_first_not_of('0') == std::string::npos && frac.find_first_not_of('0') == std::string::npos;
    size_t nz = digits.find_first_not_of('0');
    digits = nz == std::string::npos ? std::string() : digits.substr(nz);
    while (int(digits.size()) < minInt)
        digits.insert(digits.begin(), '0');
    if (thousands && digits.size() > 3) {
        std::string g;
        int n = int(digits.size());
        for (int i = 0; i < n; ++i) {
            g += digits[size_t(i)];
            if ((n - 1 - i) % 3 == 0 && i != n - 1)
                g += ',';
        }
        digits = g;
    }
    std::string out = prefix + digits;
    if (!frac.empty())
        out += "." + frac;
    out += suffix;
    if (value < 0 && !zero)
        out = "-" + out;
    return out;
}

std::string FloatToStrPrec(double value, int precision)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    if (precision < 1)
        precision = 1;
    if (precision > 17)
        precision = 17;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*G", precision, value);
    std::string s = buf;
    size_t e = s.find('E');
    if (e != std::string::npos) {
        std::string mant = s.substr(0, e), ex = s.substr(e + 1);
        std::string sign;
        if (!ex.empty() && (ex[0] == '+' || ex[0] == '-')) {
            if (ex[0] == '-')
                sign = "-";
            ex.erase(0, 1);
        }
        size_t nz = ex.find_first_not_of('0');
        ex = nz == std::string::npos ? "0" : ex.substr(nz);
        s = mant + "E" + sign + ex;
    }
    return s;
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
    std::string t = Trim(text);
    if (t.empty() || t.find(',') != std::string::npos)
        return false;
    errno = 0;
    char *end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    if (end == t.c_str() || *end != '\0')
        return false;
    // strtod takes hexadecimal and "nan"/"inf" words, which are not numbers a user types.
    for (char c : t)
        if (std::strchr("0123456789.+-eE", c) == nullptr)
            return false;
    value = v;
    return true;
}

bool TryStrToInt64(const std::string &text, long long &value)
{
    std::string t = Trim(text);
    if (t.empty())
        return false;
    errno = 0;
    char *end = nullptr;
    long long v = std::strtoll(t.c_str(), &end, 10);
    if (end == t.c_str() || *end != '\0' || errno == ERANGE)
        return false;
    value = v;
    return true;
}

// Days from 1 Mar 0000 based civil calendar arithmetic; day 0 is 30 Dec 1899.
static long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + (long long)doe - 719468; // days since 1 Jan 1970
}

static void CivilFromDays(long long z, int &y, int &m, int &d)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long yy = (long long)yoe + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yy + (m <= 2));
}

static const long long kUnixDay = 25569; // 1 Jan 1970 as a day number

double EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int ms)
{
    double date = double(DaysFromCivil(year, unsigned(month), unsigned(day)) + kUnixDay);
    double time = (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + ms) / 86400000.0;
    return date >= 0 ? date + time : date - time;
}

void DecodeDateTime(double dateTime, int &year, int &month, int &day, int &hour, int &minute,
                    int &second, int &ms)
{
    double whole = std::trunc(dateTime);
    long long msDay = std::llround(std::fabs(dateTime - whole) * 86400000.0);
    if (msDay >= 86400000) {
        msDay -= 86400000;
        whole += dateTime >= 0 ? 1 : -1;
    }
    CivilFromDays((long long)whole - kUnixDay, year, month, day);
    hour = int(msDay / 3600000);
    minute = int(msDay / 60000 % 60);
    second = int(msDay / 1000 % 60);
    ms = int(msDay % 1000);
}

static std::string Pad(int v, int width)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*d", width, v);
    return buf;
}

std::string FormatDateTime(const std::string &pattern, double dateTime)
{
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(dateTime, y, mo, d, h, mi, s, ms);
    std::string out;
    size_t i = 0;
    auto run = [&](char c) {
        size_t n = 0;
        while (i + n < pattern.size() && (pattern[i + n] | 0x20) == c)
            ++n;
        return n;
    };
    while (i < pattern.size()) {
        char c = char(pattern[i] | 0x20);
        if (pattern[i] == '"' || pattern[i] == '\'') {
            char q = pattern[i];
            size_t e = pattern.find(q, i + 1);
            if (e == std::string::npos)
                e = pattern.size();
            out += pattern.substr(i + 1, e - i - 1);
            i = e + 1;
            continue;
        }
        size_t n = std::isalpha((unsigned char)pattern[i]) ? run(c) : 0;
        if (c == 'y' && n) {
            out += n <= 2 ? Pad(y % 100, 2) : Pad(y, 4);
        } else if (c == 'm' && n) {
            out += n >= 2 ? Pad(mo, 2) : std::to_string(mo);
        } else if (c == 'd' && n) {
            out += n >= 2 ? Pad(d, 2) : std::to_string(d);
        } else if (c == 'h' && n) {
            out += n >= 2 ? Pad(h, 2) : std::to_string(h);
        } else if (c == 'n' && n) {
            out += n >= 2 ? Pad(mi, 2) : std::to_string(mi);
        } else if (c == 's' && n) {
            out += n >= 2 ? Pad(s, 2) : std::to_string(s);
        } else if (c == 'z' && n) {
            out += n >= 3 ? Pad(ms, 3) : std::to_string(ms);
        } else {
            out += pattern[i];
            n = 1;
        }
        i += n;
    }
    return out;
}

bool TryStrToDateTime(const std::string &text, double &dateTime)
{
    std::string t = Trim(text);
    int mo = 0, d = 0, y = 0, h = 0, mi = 0, s = 0, consumed = 0;
    int n = std::sscanf(t.c_str(), "%d/%d/%d%n", &mo, &d, &y, &consumed);
    if (n != 3)
        return false;
    std::string rest = Trim(t.substr(size_t(consumed)));
    if (!rest.empty()) {
        int used = 0;
        int k = std::sscanf(rest.c_str(), "%d:%d:%d%n", &h, &mi, &s, &used);
        if (k == 2) {
            s = 0;
            k = std::sscanf(rest.c_str(), "%d:%d%n", &h, &mi, &used);
            if (k != 2)
                return false;
        } else if (k != 3)
            return false;
        if (size_t(used) != rest.size())
            return false;
    }
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || y < 1 || y > 9999 || h > 23 || mi > 59 || s > 59 || h < 0
        || mi < 0 || s < 0)
        return false;
    static const int dim[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > dim[mo - 1] + (mo == 2 && leap))
        return false;
    dateTime = EncodeDateTime(y, mo, d, h, mi, s, 0);
    return true;
}

} // namespace DBFormat
