#include "Models/Calendar.h"

#include <gtest/gtest.h>

using namespace zoradur;

namespace {

// Europe/Berlin: clocks jump from 02:00 to 03:00 on 2025-03-30 and fall back from 03:00 to
// 02:00 on 2025-10-26.
Calendar berlin()
{
    return Calendar(QTimeZone("Europe/Berlin"), 2);
}

Date utc(int year, int month, int day, int hour = 0, int minute = 0)
{
    return Date::fromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute),
                                        QTimeZone::utc()));
}

} // namespace

TEST(Calendar, ResolvesSkippedWallTimesAsAsked)
{
    const Calendar calendar = berlin();
    const QDate day(2025, 3, 30);
    EXPECT_EQ(calendar.date(day, QTime(2, 30), Calendar::Gap::nextTime), utc(2025, 3, 30, 1, 0));
    EXPECT_EQ(calendar.date(day, QTime(2, 30),
                            Calendar::Gap::nextTimePreservingSmallerComponents),
              utc(2025, 3, 30, 1, 30));
    EXPECT_EQ(calendar.date(day, QTime(1, 30)), utc(2025, 3, 30, 0, 30));
}

TEST(Calendar, ResolvesRepeatedWallTimesAsAsked)
{
    const Calendar calendar = berlin();
    const QDate day(2025, 10, 26);
    EXPECT_EQ(calendar.date(day, QTime(2, 30), Calendar::Gap::nextTime,
                            Calendar::Repeated::first),
              utc(2025, 10, 26, 0, 30));
    EXPECT_EQ(calendar.date(day, QTime(2, 30), Calendar::Gap::nextTime,
                            Calendar::Repeated::last),
              utc(2025, 10, 26, 1, 30));
}

TEST(Calendar, DaysAcrossDaylightSavingChangesKeepTheirWallTimes)
{
    const Calendar calendar = berlin();
    EXPECT_DOUBLE_EQ(calendar.dayInterval(utc(2025, 3, 30, 12)).duration(), 23 * 3600.0);
    EXPECT_DOUBLE_EQ(calendar.dayInterval(utc(2025, 10, 26, 12)).duration(), 25 * 3600.0);
    // 12:00 local on the day before the jump is 12:00 local on the day after it.
    const Date noon = utc(2025, 3, 29, 11);
    EXPECT_EQ(calendar.addingDays(noon, 1), utc(2025, 3, 30, 10));
    EXPECT_EQ(calendar.addingDays(noon, 2), utc(2025, 3, 31, 10));
}

TEST(Calendar, ComponentsAndWeekdaysAreLocal)
{
    const Calendar calendar = berlin();
    const Calendar::Components parts = calendar.components(utc(2025, 3, 9, 23, 30));
    EXPECT_EQ(parts.day, 10); // already Monday in Berlin
    EXPECT_EQ(parts.hour, 0);
    EXPECT_EQ(parts.weekday, 2);
}

TEST(Calendar, WeeksStartOnTheChosenWeekday)
{
    const Calendar calendar = berlin(); // weeks start on Monday
    const DateInterval week = calendar.weekInterval(utc(2025, 3, 12, 12)); // a Wednesday
    EXPECT_EQ(week.start, utc(2025, 3, 9, 23));
    EXPECT_EQ(week.end, utc(2025, 3, 16, 23));
    const DateInterval sundayWeek = calendar.weekInterval(utc(2025, 3, 12, 12), 1);
    EXPECT_EQ(sundayWeek.start, utc(2025, 3, 8, 23));
}

TEST(Calendar, MonthResetDayIsClampedToTheMonthsLength)
{
    const Calendar calendar(QTimeZone::utc());
    EXPECT_EQ(calendar.monthResetStart(2025, 2, 31), utc(2025, 2, 28));
    EXPECT_EQ(calendar.monthResetStart(2024, 2, 31), utc(2024, 2, 29));
    EXPECT_EQ(calendar.monthResetStart(2025, 3, 0), utc(2025, 3, 1));
    EXPECT_EQ(calendar.addingMonths(utc(2025, 1, 31, 8), 1), utc(2025, 2, 28, 8));
}
