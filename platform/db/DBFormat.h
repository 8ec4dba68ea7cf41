// Text of field values through the run-time kit (number and date-time patterns, the general
// float text), plus the calendar arithmetic of date-times.
// Decimal separator is the full stop; date-times are days since 30 Dec 1899.
#pragma once

#include <string>

namespace DBFormat {

// Pattern of '0', '#', ',' (thousands) and '.', e.g. "#,###,###,###" or "0.0####".
std::string FormatFloat(const std::string &pattern, double value);
// Shortest text of at most `precision` significant digits, scientific when needed.
std::string FloatToStrPrec(double value, int precision);
// Parses a number written with a full stop; false when the text is not one.
bool TryStrToFloat(const std::string &text, double &value);
bool TryStrToInt64(const std::string &text, long long &value);
// Patterns of yyyy yy mm m dd d hh h nn n ss s zzz, quoted literals and other characters as is.
std::string FormatDateTime(const std::string &pattern, double dateTime);
// "mm/dd/yyyy hh:nn:ss" or "mm/dd/yyyy" texts (also with one-digit parts); false otherwise.
bool TryStrToDateTime(const std::string &text, double &dateTime);
double EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int ms);

} // namespace DBFormat
