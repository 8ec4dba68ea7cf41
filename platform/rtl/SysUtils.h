// Exceptions of the run-time kit. Every error the program raises is an Exception
// whose message is shown to the user as it stands.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace SysUtils {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string &message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// An index outside a fixed-capacity array.
class ERangeError : public Exception {
public:
    ERangeError() : Exception("Range check error") {}
    explicit ERangeError(const std::string &message) : Exception(message) {}
};

// A text that does not convert to a number or a date.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Reading or writing a file failed.
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// The silent exception: unwinds without a message box.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
    using Exception::Exception;
};

// Memory that could not be had, or that a size read from a file would claim beyond reason.
class EOutOfMemory : public Exception {
public:
    EOutOfMemory() : Exception("Out of memory") {}
    using Exception::Exception;
};

// An invalid floating-point operation, such as rounding a NaN to an integer.
class EInvalidOp : public Exception {
public:
    EInvalidOp() : Exception("Invalid floating point operation") {}
    using Exception::Exception;
};

[[noreturn]] inline void RangeError() { throw ERangeError(); }

// Range-checked index for fixed-capacity arrays with a lower bound.
inline void CheckIndex(long long index, long long low, long long high)
{
    if (index < low || index > high)
        RangeError();
}

// ---------------------------------------------------------------------------
// Numbers and date-times as text. Everything that depends on the user's locale
// takes it as a TFormatSettings; the default is the full stop and the
// month/day/year order, which is also what every text file uses.

struct TFormatSettings {
    char DecimalSeparator = '.';
    char ThousandSeparator = ',';
    char DateSeparator = '/';
    char TimeSeparator = ':';
    std::string ShortDateFormat = "mm/dd/yyyy";
    std::string LongTimeFormat = "hh:nn:ss";
};

// A date-time counts days since 30 December 1899; the fraction is the time of day.
using TDateTime = double;

// The calendar runs from 1 January 0001 00:00 to 31 December 9999 24:00; a
// negative date-time keeps its fraction as the time of day, so the first day
// reaches down to just above -693594.
constexpr TDateTime MinDateTime = -693594.0; // exclusive
constexpr TDateTime MaxDateTime = 2958466.0; // exclusive
// A finite value inside the calendar. Readers check every date-time they take
// in with it; the decoding and formatting routines raise EInvalidOp otherwise.
bool IsValidDateTime(TDateTime value);

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber };

// Rounds to the nearest integer, halves to the even neighbour (0.5 -> 0,
// 1.5 -> 2, 2.5 -> 2). A NaN or a value beyond 64 bits raises EInvalidOp.
long long Round(long double value);
// Drops the fraction; the same failures as Round.
long long Trunc(long double value);

std::string IntToStr(long long value);
// Decimal text with optional sign and surrounding blanks; EConvertError
// "'<text>' is not a valid integer value" otherwise.
long long StrToInt(const std::string &text);
bool TryStrToInt(const std::string &text, long long &value);

// The format-pattern language of the class library: '0' and '#' digit
// placeholders, '.' decimal point, ',' thousands grouping, "E+", "E-", "e+",
// "e-" scientific notation, quoted literals, and up to three sections
// (positive;negative;zero). Decimal digits are rounded half away from zero.
std::string FormatFloat(std::string_view format, long double value,
                        const TFormatSettings &fs = TFormatSettings());

// Fixed, general, exponent or grouped text with a number of significant
// digits (precision, at most 18) and of decimals or exponent digits (digits).
// ffFixed and ffNumber switch to exponent text when the integer part has
// more digits than the precision.
std::string FloatToStrF(long double value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings &fs = TFormatSettings());
// The general text with 15 significant digits.
std::string FloatToStr(long double value, const TFormatSettings &fs = TFormatSettings());

// Text-file numbers, always with a full stop. ScientificText is the
// 23-character form with 15 significant digits (" 1.00000000000000E+0000");
// FixedText is the number with `decimals` decimals, right-aligned to `width`.
std::string ScientificText(long double value);
std::string FixedText(long double value, int width, int decimals);

// Accepts blanks around the number, a sign, the locale's decimal separator and
// an exponent; EConvertError "'<text>' is not a valid floating point value".
long double StrToFloat(const std::string &text, const TFormatSettings &fs = TFormatSettings());
bool TryStrToFloat(const std::string &text, long double &value,
                   const TFormatSettings &fs = TFormatSettings());

// Date-times. EncodeDate / EncodeTime raise EConvertError for a day or time
// that does not exist.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
bool TryEncodeDate(int year, int month, int day, TDateTime &result);
bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime &result);
void DecodeDate(TDateTime value, int &year, int &month, int &day);
void DecodeTime(TDateTime value, int &hour, int &minute, int &second, int &millisecond);
void DecodeDateTime(TDateTime value, int &year, int &month, int &day, int &hour, int &minute,
                    int &second, int &millisecond);
int DayOfWeek(TDateTime value); // 1 Sunday .. 7 Saturday
TDateTime Now();

// Patterns: d dd ddd dddd, m mm mmm mmmm (minutes right after an hour), yy
// yyyy, h hh, n nn, s ss, z zzz, am/pm, a/p, "/" and ":" as the locale's
// separators, c for the short date and long time, quoted literals.
std::string FormatDateTime(std::string_view format, TDateTime value,
                           const TFormatSettings &fs = TFormatSettings());
// A date in the order of fs.ShortDateFormat with fs.DateSeparator, optionally
// followed by a time h:n[:s[.z]] with an optional AM/PM; EConvertError
// "'<text>' is not a valid date and time" otherwise.
TDateTime StrToDateTime(const std::string &text, const TFormatSettings &fs = TFormatSettings());
bool TryStrToDateTime(const std::string &text, TDateTime &value,
                      const TFormatSettings &fs = TFormatSettings());

std::string Trim(std::string_view text);
std::string UpperCase(std::string_view text);

} // namespace SysUtils
