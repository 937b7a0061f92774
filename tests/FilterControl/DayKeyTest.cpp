#include "FilterControl/DayKey.h"

#include "Models/Calendar.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

Date at(const Calendar &calendar, int year, int month, int day, int hour, int minute, int second)
{
    return *calendar.date(QDate(year, month, day), QTime(hour, minute, second));
}

} // namespace

TEST(DayKey, MidnightSeparatesDaysInTheCalendarsZone)
{
    const Calendar berlin(QTimeZone("Europe/Berlin"));
    EXPECT_EQ(dayKey(at(berlin, 2025, 2, 28, 23, 59, 59), berlin), u"2025-02-28"_s);
    EXPECT_EQ(dayKey(at(berlin, 2025, 3, 1, 0, 0, 1), berlin), u"2025-03-01"_s);
}

TEST(DayKey, OneInstantHasTheLocalDateOfEachZone)
{
    const Calendar utc(QTimeZone::utc());
    const Calendar tokyo(QTimeZone("Asia/Tokyo"));
    const Date instant = at(utc, 2025, 3, 1, 20, 0, 0);
    EXPECT_EQ(dayKey(instant, utc), u"2025-03-01"_s);
    EXPECT_EQ(dayKey(instant, tokyo), u"2025-03-02"_s);
}

TEST(DayKey, PadsYearsToFourDigits)
{
    const Calendar utc(QTimeZone::utc());
    EXPECT_EQ(dayKey(at(utc, 987, 6, 5, 12, 0, 0), utc), u"0987-06-05"_s);
}
