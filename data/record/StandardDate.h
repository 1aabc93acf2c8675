#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstdint>
#include <functional>

// Standard dates count days from 28 December 1800 (1 January 1801 is day 4,
// 1 January 2000 is day 72687); standard times count hundredths of a second
// since midnight, plus one, so that 0 can mean "no time". Day 0 is "no date":
// every conversion gives 0 (or an invalid QDate/QTime) for what is not a date.

namespace vantrel {

// QDate's Julian day number of day 0 (28 December 1800).
inline constexpr std::int64_t kStandardDateJulianOffset = 2378858;
// 31 December 9999: the last date a four-digit year can show.
inline constexpr std::int32_t kLastStandardDate = 2994626;
// One past the last standard time of a day (23:59:59.99 is 8640000).
inline constexpr std::int32_t kStandardTimeLimit = 8640001;

// 0 for an invalid date or one outside 29 December 1800 .. 31 December 9999.
std::int32_t standardDate(const QDate &date);
// Invalid for day numbers outside 1 .. kLastStandardDate.
QDate dateFromStandard(std::int32_t day);

// 0 for an invalid time.
std::int32_t standardTime(const QTime &time);
// Invalid for values outside 1 .. 8640000.
QTime timeFromStandard(std::int32_t time);

struct StandardStamp {
    std::int32_t date = 0;
    std::int32_t time = 0;
};

// The local clock as standard date and time. today() and now() read the clock
// separately; take both from standardNow() where they must belong together.
std::int32_t today();
std::int32_t now();
StandardStamp standardNow();

// Seam for tests: replaces the local clock; an empty function restores it.
void setClock(std::function<QDateTime()> clock);
QDateTime localNow();

} // namespace vantrel
