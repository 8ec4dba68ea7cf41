#include "platform/rtl/LocaleInfo.h"

#include "platform/rtl/SysUtils.h"

#include <cstdint>
#include <langinfo.h>

namespace LocaleInfo {

int FirstDayOfWeekFrom(unsigned weekStartDate, int firstWeekday)
{
    if (firstWeekday < 1 || firstWeekday > 7)
        return 0;
    const int year = int(weekStartDate / 10000), month = int(weekStartDate / 100 % 100), day = int(weekStartDate % 100);
    SysUtils::TDateTime start;
    if (!SysUtils::TryEncodeDate(year, month, day, start))
        return 0;
    // DayOfWeek counts 1 Sunday .. 7 Saturday; the answer counts 0 Monday .. 6 Sunday.
    const int sundayBased = (SysUtils::DayOfWeek(start) - 1 + firstWeekday - 1) % 7;
    return (sundayBased + 6) % 7;
}

int FirstDayOfWeek()
{
    // glibc answers the week's start date as a number in the pointer's place.
    const auto start = reinterpret_cast<std::uintptr_t>(nl_langinfo(_NL_TIME_WEEK_1STDAY));
    const char *first = nl_langinfo(_NL_TIME_FIRST_WEEKDAY);
    if (!first)
        return 0;
    return FirstDayOfWeekFrom(unsigned(start & 0xFFFFFFFFu), first[0]);
}

} // namespace LocaleInfo
