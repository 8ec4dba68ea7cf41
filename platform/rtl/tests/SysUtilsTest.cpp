/*
 * Checks the error of a failed range check, and how a locale's recorded start date and first
 * weekday become a day number from 0 for Monday to 6 for Sunday.
 */
#include "platform/rtl/LocaleInfo.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

TEST(SysUtils, RangeErrorCarriesTheLibraryText)
{
    try {
        SysUtils::CheckIndex(0, 1, 501);
        FAIL() << "no exception";
    } catch (const SysUtils::ERangeError &e) {
        EXPECT_EQ(e.Message(), "Range check error");
    }
    EXPECT_NO_THROW(SysUtils::CheckIndex(501, 1, 501));
}

TEST(LocaleInfo, FirstDayOfTheWeekFromWhatTheLocaleRecords)
{
    struct Case {
        const char *name;
        unsigned start;
        int first, expected; // 0 Monday .. 6 Sunday
    } cases[] = {
        {"SundayBasedSunday", 19971130, 1, 6},  // the C locale, the United States
        {"SundayBasedMonday", 19971130, 2, 0},  // most of Europe
        {"SundayBasedSaturday", 19971130, 7, 5}, // parts of the Middle East
        {"MondayBasedMonday", 19971201, 1, 0},
        {"NonsenseWeekday", 19971130, 9, 0},
        {"NonsenseDate", 19971340, 1, 0},
    };
    // The date's own weekday is moved on by first minus one days: 19971130 is a Sunday (6), so
    // first 2 gives (6 + 1) mod 7 = 0. Nonsense input falls back to Monday.
    for (const Case &c : cases)
        EXPECT_EQ(LocaleInfo::FirstDayOfWeekFrom(c.start, c.first), c.expected) << c.name;
    // The C locale's weeks start on Sunday.
    const std::string before = std::setlocale(LC_TIME, nullptr);
    // The old name was copied into a string because a later setlocale call may overwrite the
    // returned buffer.
    std::setlocale(LC_TIME, "C");
    EXPECT_EQ(LocaleInfo::FirstDayOfWeek(), 6);
    std::setlocale(LC_TIME, before.c_str());
}
