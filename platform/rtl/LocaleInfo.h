// What the user's locale says beyond number and date formats.
#pragma once

namespace LocaleInfo {

// The first day of the week in the user's locale (its LC_TIME category, as the program
// set it), 0 Monday .. 6 Sunday; 0 when the locale does not say.
int FirstDayOfWeek();
// The same from what a locale records: the date its weekday numbering starts from
// (yyyymmdd; 19971130 is a Sunday, 19971201 a Monday) and the first day of the week
// counted from that date (1 = that date's weekday). 0 for values that make no sense.
int FirstDayOfWeekFrom(unsigned weekStartDate, int firstWeekday);

} // namespace LocaleInfo
