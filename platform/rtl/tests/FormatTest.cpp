/*
 * Checks the conversions between numbers, dates and text against tables of exact expected results.
 * Most tests walk a local array of cases with EXPECT macros and name the failing input, so one bad
 * row does not hide the rest. The number tests go from rounding through formatting to parsing
 * back; the date tests use day counts from 30 December 1899 with the time of day as the fraction.
 * Calls without settings expect a decimal point and month/day/year, and CommaLocale supplies the
 * contrasting settings. The rounding mode is the one piece of state that outlives a test, so it
 * must be put back.
 */
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>

using namespace SysUtils;

namespace {

TFormatSettings CommaLocale()
{
    TFormatSettings fs;
    fs.DecimalSeparator = ',';
    fs.ThousandSeparator = '.';
    fs.DateSeparator = '.';
    fs.ShortDateFormat = "dd/mm/yyyy";
    return fs;
}

} // namespace

TEST(Format, RoundHalvesToEven)
{
    // A tie goes to the even neighbour, so 1.5 and 2.5 both give 2. The last row needs 54
    // significant bits, one more than a double has, which is why the table holds long double.
    const struct {
        long double value;
        long long expected;
    } cases[] = {{0.5L, 0},  {1.5L, 2},   {2.5L, 2},   {3.5L, 4},   {-0.5L, 0},
                 {-1.5L, -2}, {-2.5L, -2}, {2.4999L, 2}, {2.5001L, 3}, {-7.7L, -8},
                 {4503599627370497.5L, 4503599627370498LL}};
    for (const auto &c : cases)
        EXPECT_EQ(Round(c.value), c.expected) << static_cast<double>(c.value);
    EXPECT_THROW(Round(std::nanl("")), EInvalidOp);
    // the same in every rounding mode the processor may be set to
    for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        // If the mode could not be set, the checks below would only repeat the first loop, so the
        // test stops here.
        ASSERT_EQ(std::fesetround(mode), 0);
        for (const auto &c : cases)
            EXPECT_EQ(Round(c.value), c.expected) << static_cast<double>(c.value) << " mode " << mode;
        // The mode belongs to the thread and would leak into later tests. The checks above are
        // EXPECT, not ASSERT, so a mismatch still reaches this line.
        std::fesetround(FE_TONEAREST);
    }
    // The largest long long is about 9.22e18, so this value has no result to return.
    EXPECT_THROW(Round(1e19L), EInvalidOp);
    // Trunc drops the fraction towards zero; Round would give -3 here.
    EXPECT_EQ(Trunc(-2.9L), -2);
}

TEST(Format, FormatFloatPatterns)
{
    // A 0 forces a digit and a # shows one only if needed: 7 under "000" is 007, while 0.5 under
    // "#.##" is .5. Rounding comes before grouping, so 999.6 becomes 1,000. Semicolons separate
    // the positive, negative and zero sections; the negative one supplies its own marks, so -1.25
    // gives (1.3) without a minus.
    const struct {
        const char *pattern;
        long double value;
        const char *expected;
    } cases[] = {
        {"###0.####", 3.14159265L, "3.1416"},
        {"###0.####", 1234.5L, "1234.5"},
        {"###0.####", 0, "0"},
        {"###0.####", -2.25L, "-2.25"},
        {"###0.####", 123456.0L, "123456"},
        {"   ###0.####", 12.34567L, "   12.3457"},
        {"    0.####", 0.5L, "    0.5"},
        {"    0.####", 12, "    12"},
        {"  0.000###", 0.1234567L, "  0.123457"},
        {"  0.000###", 2, "  2.000"},
        {"#,###,###,###", 1234567, "1,234,567"},
        {"#,###,###,###", 999.6L, "1,000"},
        {"#,##0.00", 1234.5L, "1,234.50"},
        {"#,##0.00", -9876543.21L, "-9,876,543.21"},
        {"00e-0", 1234, "12e2"},
        {"00e-0", 0.0123L, "12e-3"},
        {"0.00E+00", 12345, "1.23E+04"},
        {"0.00E+00", -0.000125L, "-1.25E-04"},
        {"#0.#######\xC2\xB0", 45.5L, "45.5\xC2\xB0"},
        {"#0.#######\xC2\xB0", 0.123456789L, "0.1234568\xC2\xB0"},
        {"0", 2.5L, "3"},  // decimal places round half away from zero
        {"0", -0.4L, "0"}, // no sign on a value that rounds to zero
        {"000", 7, "007"},
        {"#.##", 0.5L, ".5"},
        {"0.0;(0.0);'zero'", -1.25L, "(1.3)"},
        {"0.0;(0.0);'zero'", 0, "zero"},
        {"0.0;(0.0);'zero'", 2, "2.0"},
        {"'x = '0.0\" m\"", 1, "x = 1.0 m"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatFloat(c.pattern, c.value), c.expected) << c.pattern;
}

TEST(Format, FormatFloatUsesTheGivenLocale)
{
    // Comma and point in a pattern are roles, not output characters, so the same pattern serves
    // every locale.
    const TFormatSettings fs = CommaLocale();
    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5L, fs), "1.234,50");
    EXPECT_EQ(FormatFloat("###0.####", 0.25L, fs), "0,25");
}

TEST(Format, FloatToStrFFixedGeneralAndExponent)
{
    // For ffFixed, precision limits the significant digits before digits sets the decimals:
    // 123456.789 at 7 becomes 123456.8 and is then padded to 123456.8000. With 12345678 the whole
    // part alone exceeds 7 digits, so the result switches to an exponent.
    const struct {
        long double value;
        TFloatFormat format;
        // For ffExponent, digits is the least length of the exponent: 2 gives E+03 and 0 gives
        // E-3. ffGeneral changes to an exponent when the whole part outgrows the precision, as
        // 1e15 does at 15, or when the value is as small as 1e-5.
        int precision, digits;
        const char *expected;
    } cases[] = {
        {1.5L, TFloatFormat::ffFixed, 14, 8, "1.50000000"},
        {5.5L, TFloatFormat::ffFixed, 7, 4, "5.5000"},
        {123456.789L, TFloatFormat::ffFixed, 7, 4, "123456.8000"},
        {-0.0004L, TFloatFormat::ffFixed, 15, 2, "0.00"},
        {12345678, TFloatFormat::ffFixed, 7, 2, "1.234568E+7"},
        {1234567.891L, TFloatFormat::ffNumber, 15, 2, "1,234,567.89"},
        {1234.5L, TFloatFormat::ffExponent, 5, 2, "1.2345E+03"},
        {-0.001L, TFloatFormat::ffExponent, 3, 0, "-1.00E-3"},
        {0.1L, TFloatFormat::ffGeneral, 15, 0, "0.1"},
        {1e15L, TFloatFormat::ffGeneral, 15, 0, "1E15"},
        {1e14L, TFloatFormat::ffGeneral, 15, 0, "100000000000000"},
        {1e-5L, TFloatFormat::ffGeneral, 15, 0, "1E-5"},
        {0.0001L, TFloatFormat::ffGeneral, 15, 0, "0.0001"},
        {1.0L / 3, TFloatFormat::ffGeneral, 15, 0, "0.333333333333333"},
        {-2.5L, TFloatFormat::ffGeneral, 15, 0, "-2.5"},
        {0, TFloatFormat::ffGeneral, 15, 0, "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits), c.expected)
            << c.expected;
    EXPECT_EQ(FloatToStr(123.456L, CommaLocale()), "123,456");
    // Infinity and NaN are written as words, whereas Round throws on NaN.
    EXPECT_EQ(FloatToStr(HUGE_VALL), "INF");
    EXPECT_EQ(FloatToStr(std::nanl("")), "NAN");
}

TEST(Format, GeneralTextOf17DigitsGivesTheDoubleBack)
{
    // Seventeen significant digits tell any two doubles apart, so the comparison is exact. The
    // values include the largest double and a subnormal one.
    const double values[] = {0.1, 1.0 / 3, 2.0 / 3, 6.02214076e23, 1.7976931348623157e308,
                             4.9406564584124654e-324 * 1e10, -123.456, 0.014387752};
    for (double v : values)
        EXPECT_EQ(static_cast<double>(StrToFloat(FloatToStrF(v, TFloatFormat::ffGeneral, 17, 0))),
                  v);
}

TEST(Format, ScientificTextIs23CharactersWith15Digits)
{
    // The width is one sign or blank, one digit, the point, 14 decimals, E, the exponent sign and
    // four exponent digits: 23 in all. Rounding to 15 digits can carry into the exponent, as
    // 9.999999999999999 shows.
    const struct {
        long double value;
        const char *expected;
    } cases[] = {
        {1, " 1.00000000000000E+0000"},
        {-100, "-1.00000000000000E+0002"},
        {0, " 0.00000000000000E+0000"},
        {1e-12L, " 1.00000000000000E-0012"},
        {1.0L / 3, " 3.33333333333333E-0001"},
        {2.0L / 3, " 6.66666666666667E-0001"},
        {9.999999999999999L, " 1.00000000000000E+0001"},
        {-6.02214076e23L, "-6.02214076000000E+0023"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ScientificText(c.value), c.expected);
    for (long double v : {1e300L, -1e-300L, LDBL_MAX, LDBL_MIN, -0.0L})
        EXPECT_EQ(ScientificText(v).size(), 23u);
    // The leading blank of a positive value must not stop the text from being parsed again.
    EXPECT_EQ(static_cast<double>(StrToFloat(ScientificText(0.65L))), 0.65);
}

TEST(Format, FixedTextHasWidthAndDecimals)
{
    // The width is a minimum filled with blanks on the left; a longer text such as 123456.50 at
    // width 3 is not cut.
    EXPECT_EQ(FixedText(1.5L, 10, 3), "     1.500");
    EXPECT_EQ(FixedText(-0.0004L, 0, 3), "0.000");
    EXPECT_EQ(FixedText(-12.25L, 8, 1), "   -12.3");
    EXPECT_EQ(FixedText(2, 3, 0), "  2");
    EXPECT_EQ(FixedText(123456.5L, 3, 2), "123456.50");
}

TEST(Format, StrToFloatAcceptsOnlyTheLocaleSeparator)
{
    EXPECT_EQ(StrToFloat("1.5"), 1.5L);
    EXPECT_EQ(StrToFloat("  -2.5e3 "), -2500.0L);
    EXPECT_EQ(StrToFloat("+.5"), 0.5L);
    EXPECT_EQ(StrToFloat("5."), 5.0L);
    EXPECT_EQ(StrToFloat("1,5", CommaLocale()), 1.5L);
    // Blanks are accepted around a number but not inside it, a lone point has no digit, and
    // 1e99999 is beyond the range of long double.
    for (const char *bad : {"1,5", "", "abc", "1e", "1.5.2", "--1", "1 2", ".", "1e99999"}) {
        // The 7 is a marker: a failed parse must leave the caller's variable as it was.
        long double v = 7;
        EXPECT_FALSE(TryStrToFloat(bad, v)) << bad;
        EXPECT_EQ(v, 7.0L);
    }
    try {
        StrToFloat("abc");
        FAIL();
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), "'abc' is not a valid floating point value");
    }
}

TEST(Format, IntegerText)
{
    EXPECT_EQ(IntToStr(-42), "-42");
    EXPECT_EQ(StrToInt(" 17 "), 17);
    EXPECT_EQ(StrToInt("-3"), -3);
    // A fraction is refused rather than cut off to 1.
    EXPECT_THROW(StrToInt("1.5"), EConvertError);
    EXPECT_THROW(StrToInt(""), EConvertError);
    EXPECT_THROW(StrToInt("+-1"), EConvertError);
}

TEST(DateTime, DayCountsAgainstTheCalendar)
{
    // Day counts from 30 December 1899 worked out with an independent calendar.
    const struct {
        // The row for 1 March 1900 shows that February had 28 days: 1 January is 2, and 31 + 28
        // days later is 61.
        int y, m, d;
        double days;
        int weekday; // 1 Sunday
    } cases[] = {{1899, 12, 30, 0, 7},     {1900, 1, 1, 2, 2},        {1900, 3, 1, 61, 5},
                 {2000, 1, 1, 36526, 7},   {2013, 1, 2, 41276, 4},    {1, 1, 1, -693593, 2},
                 {9999, 12, 31, 2958465, 6}};
    for (const auto &c : cases) {
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.days);
        int y, m, d;
        DecodeDate(c.days, y, m, d);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(d, c.d);
        EXPECT_EQ(DayOfWeek(c.days), c.weekday) << c.y;
    }
    EXPECT_THROW(EncodeDate(2013, 2, 29), EConvertError);
    EXPECT_NO_THROW(EncodeDate(2012, 2, 29));
    // A century year is a leap year only when 400 divides it.
    EXPECT_THROW(EncodeDate(1900, 2, 29), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
}

TEST(DateTime, EveryDayDecodesToWhatEncodedIt)
{
    // A step of 89 shares no factor with 7 or 365, so the roughly 41,000 samples drift through
    // weekdays and dates. The steps are whole numbers, which a double adds exactly.
    for (double day = -693593; day <= 2958465; day += 89) {
        int y, m, d;
        DecodeDate(day, y, m, d);
        ASSERT_EQ(EncodeDate(y, m, d), day);
    }
}

TEST(DateTime, FormatPatterns)
{
    // One-digit minutes and seconds make h, n and s differ from hh, nn and ss. An m right after an
    // hour means minutes, elsewhere the month.
    const TDateTime t = EncodeDate(2013, 1, 2) + EncodeTime(13, 5, 9, 45);
    const struct {
        const char *pattern;
        const char *expected;
    } cases[] = {
        {"mm/dd/yyyy hh:nn:ss", "01/02/2013 13:05:09"},
        {"m/d/yy h:n:s.zzz", "1/2/13 13:5:9.045"},
        {"dddd d mmmm yyyy", "Wednesday 2 January 2013"},
        {"ddd mmm", "Wed Jan"},
        {"h:mm am/pm", "1:05 pm"},
        {"hh:mm", "13:05"},
        {"'day' d", "day 2"},
        {"c", "01/02/2013 13:05:09"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatDateTime(c.pattern, t), c.expected) << c.pattern;
    EXPECT_EQ(FormatDateTime("mm/dd/yyyy hh:nn:ss", t, CommaLocale()), "01.02.2013 13:05:09");
    // Before 30 December 1899 the fraction is still the time of day.
    EXPECT_EQ(FormatDateTime("mm/dd/yyyy hh:nn:ss", -1.25), "12/29/1899 06:00:00");
    // A time that rounds up to midnight belongs to the next day.
    EXPECT_EQ(FormatDateTime("mm/dd/yyyy hh:nn:ss", 41276.9999999999), "01/03/2013 00:00:00");
}

TEST(DateTime, ValuesOutsideTheCalendarAreRefused)
{
    // -693593.75 is 18:00 on the first day, though it is numerically below -693593, so a plain
    // comparison with that bound would wrongly refuse it.
    const struct {
        const char *name;
        double value;
        bool valid;
    } cases[] = {
        {"FirstDayOfYearOne", -693593.0, true},
        {"EveningOfTheFirstDay", -693593.75, true},
        {"LastMomentOfYear9999", 2958465.9999, true},
        {"DayBeforeYearOne", -693594.0, false},
        {"FarBeforeYearOne", -1e7, false},
        {"YearTenThousand", 2958466.0, false},
        {"FarBeyondTheCalendar", 1e300, false},
        {"NegativeFarBeyond", -1e300, false},
        {"NotANumber", std::nan(""), false},
        {"Infinity", HUGE_VAL, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(IsValidDateTime(c.value), c.valid) << c.name;
        if (c.valid) {
            EXPECT_NO_THROW(FormatDateTime("dddd d mmmm yyyy hh:nn", c.value)) << c.name;
        } else {
            EXPECT_THROW(FormatDateTime("dddd d mmmm yyyy", c.value), EInvalidOp) << c.name;
            EXPECT_THROW(FormatDateTime("mmm", c.value), EInvalidOp) << c.name;
            int y, m, d;
            EXPECT_THROW(DecodeDate(c.value, y, m, d), EInvalidOp) << c.name;
            EXPECT_THROW(DayOfWeek(c.value), EInvalidOp) << c.name;
        }
    }
    EXPECT_EQ(FormatDateTime("d mmmm yyyy", -693593.0), "1 January 0001");
    EXPECT_EQ(FormatDateTime("d mmm yyyy", 2958465.9999), "31 Dec 9999");
}

TEST(DateTime, ParsingRoundTrips)
{
    // Before day zero the time is subtracted, because the fraction counts by its size: -1 - 0.25
    // is 06:00 on day -1. No value has milliseconds, as the pattern below would lose them.
    const TDateTime values[] = {EncodeDate(2013, 1, 2) + EncodeTime(10, 20, 30, 0),
                                EncodeDate(1999, 12, 31) + EncodeTime(23, 59, 59, 0),
                                EncodeDate(2024, 2, 29), EncodeDate(1850, 6, 1) - EncodeTime(6, 0, 0, 0)};
    for (const TFormatSettings &fs : {TFormatSettings(), CommaLocale()}) {
        const std::string pattern = fs.ShortDateFormat + " hh:nn:ss";
        for (TDateTime v : values) {
            const std::string text = FormatDateTime(pattern, v, fs);
            // Times are rarely exact in binary; 1e-9 of a day is under 0.1 milliseconds.
            EXPECT_NEAR(StrToDateTime(text, fs), v, 1e-9) << text;
        }
    }
    EXPECT_NEAR(StrToDateTime("1/2/2013 1:05 PM"), EncodeDate(2013, 1, 2) + EncodeTime(13, 5, 0, 0), 1e-9);
    EXPECT_EQ(StrToDateTime("01/02/2013"), 41276.0);
    for (const char *bad : {"13/45/2013", "02/30/2013", "01/02", "01/02/2013 25:00", "x", "01/02/2013 10:20 xm"})
        EXPECT_THROW(StrToDateTime(bad), EConvertError) << bad;
    try {
        StrToDateTime("soon");
        FAIL();
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), "'soon' is not a valid date and time");
    }
}
