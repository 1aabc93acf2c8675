/*
 * Converts between Qt dates and times and standard numbers, with 0 standing for no date or no
 * time. The current moment comes through localNow, which asks the clock given to setClock, or the
 * system when that function is empty.
 */
#include "data/record/StandardDate.h"

#include <utility>

namespace vantrel {

namespace {

std::function<QDateTime()> &clockFunction()
{
    static std::function<QDateTime()> clock;
    return clock;
}

} // namespace

std::int32_t standardDate(const QDate &date)
{
    if (!date.isValid())
        return 0;
    const std::int64_t day = date.toJulianDay() - kStandardDateJulianOffset;
    if (day < 1 || day > kLastStandardDate)
        return 0;
    return static_cast<std::int32_t>(day);
}

QDate dateFromStandard(std::int32_t day)
{
    if (day < 1 || day > kLastStandardDate)
        return {};
    return QDate::fromJulianDay(day + kStandardDateJulianOffset);
}

std::int32_t standardTime(const QTime &time)
{
    if (!time.isValid())
        return 0;
    // Counting starts at 1, so midnight is 1 and 0 stays free for "no time"; 00:00:01 is 101.
    return time.msecsSinceStartOfDay() / 10 + 1;
}

QTime timeFromStandard(std::int32_t time)
{
    if (time < 1 || time >= kStandardTimeLimit)
        return {};
    return QTime::fromMSecsSinceStartOfDay((time - 1) * 10);
}

QDateTime localNow()
{
    const auto &clock = clockFunction();
    return clock ? clock() : QDateTime::currentDateTime();
}

void setClock(std::function<QDateTime()> clock)
{
    clockFunction() = std::move(clock);
}

std::int32_t today()
{
    return standardDate(localNow().date());
}

std::int32_t now()
{
    return standardTime(localNow().time());
}

StandardStamp standardNow()
{
    // One reading serves both parts: today() followed by now() could straddle midnight.
    const QDateTime at = localNow();
    return {standardDate(at.date()), standardTime(at.time())};
}

} // namespace vantrel
