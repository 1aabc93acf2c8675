/*
 * Pins down the day and time numbers stored in records: days counted from 28 December 1800 as day
 * 0, and hundredths of a second since midnight plus one, with 0 in both for no value. Fixed cases
 * are converted in both directions, and the clock test puts a fixed time behind today(), now() and
 * standardNow(). That clock setting would outlast the test, so the fixture takes it back
 * afterwards.
 */
#include "data/record/StandardDate.h"

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

struct DayCase {
    int year, month, day;
    std::int32_t standard;
};

// 1 January 1801 is three days after day 1, hence 4; 29 February 2000 is 72687 + 31 + 28 = 72746.
const DayCase kDays[] = {
    {1800, 12, 29, 1},      {1801, 1, 1, 4},         {1828, 5, 14, 9999},  {1828, 5, 15, 10000},
    {1999, 12, 25, 72680},  {2000, 1, 1, 72687},     {2000, 2, 29, 72746}, {2074, 10, 11, 99999},
    {2074, 10, 12, 100000}, {9999, 12, 31, 2994626},
};

class StandardDateClock : public ::testing::Test {
protected:
    void TearDown() override { setClock({}); }
};

} // namespace

TEST(StandardDate, ConvertsBothWays)
{
    for (const DayCase &c : kDays) {
        const QDate date(c.year, c.month, c.day);
        EXPECT_EQ(standardDate(date), c.standard) << date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(dateFromStandard(c.standard), date) << c.standard;
    }
}

TEST(StandardDate, WhatIsNoDateGivesZeroOrInvalid)
{
    EXPECT_EQ(standardDate(QDate()), 0);
    EXPECT_EQ(standardDate(QDate(1800, 12, 28)), 0); // day 0 itself means "no date"
    EXPECT_EQ(standardDate(QDate(1700, 1, 1)), 0);
    EXPECT_EQ(standardDate(QDate(10000, 1, 1)), 0);
    for (std::int32_t day : {0, -1, kLastStandardDate + 1})
        EXPECT_FALSE(dateFromStandard(day).isValid()) << day;
}

TEST(StandardTime, IsHundredthsSinceMidnightPlusOne)
{
    EXPECT_EQ(standardTime(QTime(0, 0)), 1);
    EXPECT_EQ(standardTime(QTime(13, 45, 30, 129)), 13 * 360000 + 45 * 6000 + 30 * 100 + 12 + 1);
    // The odd milliseconds are cut off, not rounded up, so the last instant stays within the day:
    // 8639999 + 1.
    EXPECT_EQ(standardTime(QTime(23, 59, 59, 999)), 8640000);
    EXPECT_EQ(standardTime(QTime()), 0);

    EXPECT_EQ(timeFromStandard(1), QTime(0, 0));
    EXPECT_EQ(timeFromStandard(8640000), QTime(23, 59, 59, 990));
    for (std::int32_t t : {0, -5, 8640001})
        EXPECT_FALSE(timeFromStandard(t).isValid()) << t;
}

TEST_F(StandardDateClock, TodayAndNowReadTheClockSeam)
{
    setClock([] { return QDateTime(QDate(2000, 1, 1), QTime(0, 0, 1, 500)); });
    EXPECT_EQ(today(), 72687);
    // 1.5 seconds are 150 hundredths, plus one.
    EXPECT_EQ(now(), 151);
    const StandardStamp stamp = standardNow();
    EXPECT_EQ(stamp.date, 72687);
    EXPECT_EQ(stamp.time, 151);

    setClock({});
    EXPECT_EQ(today(), standardDate(QDate::currentDate()));
}
