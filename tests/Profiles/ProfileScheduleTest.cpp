#include "Profiles/ProfileSchedule.h"

#include "Models/Calendar.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

ProfileSchedule workdays()
{
    return ProfileSchedule{QUuid::fromString(u"6f1c2a3e-0000-4000-8000-00000000abcd"_s),
                           u"Work"_s,
                           ProfileSchedule::weekdays,
                           540,
                           1080,
                           true};
}

} // namespace

TEST(ProfileSchedule, RoundTripsAndRequiresAllSixKeys)
{
    const ProfileSchedule schedule = workdays();
    const Result<QJsonValue> json = json::encode(schedule);
    ASSERT_TRUE(json.ok());
    EXPECT_EQ(json::decode<ProfileSchedule>(*json), schedule);

    const QJsonObject valid = json->toObject();
    for (const QString &key : json::fieldNames<ProfileSchedule>()) {
        SCOPED_TRACE(key.toStdString());
        QJsonObject broken = valid;
        broken.remove(key);
        EXPECT_FALSE(json::decode<ProfileSchedule>(broken).ok());
    }
    struct Row
    {
        const char *name;
        QString key;
        QJsonValue value;
    };
    const Row rows[] = {
        {"day as text", u"days"_s, QJsonArray{2, u"3"_s}},
        {"fractional minute", u"start"_s, 540.5},
        {"enabled as number", u"enabled"_s, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QJsonObject broken = valid;
        broken.insert(row.key, row.value);
        EXPECT_FALSE(json::decode<ProfileSchedule>(broken).ok());
    }
}

TEST(ProfileSchedule, IsValidOnlyWithWeekdaysAndTwoDifferentMinutesOfTheDay)
{
    struct Row
    {
        const char *name;
        QList<qint64> days;
        qint64 start;
        qint64 end;
        bool valid;
    };
    const Row rows[] = {
        {"weekdays, day hours", ProfileSchedule::weekdays, 540, 1080, true},
        {"repeated day", {2, 2, 3}, 540, 1080, true},
        {"whole day but the last minute", ProfileSchedule::everyDay, 0, 1439, true},
        {"across midnight", {6}, 1320, 360, true},
        {"no days", {}, 540, 1080, false},
        {"day 0", {0, 2}, 540, 1080, false},
        {"day 8", {2, 8}, 540, 1080, false},
        {"same start and end", {2}, 540, 540, false},
        {"negative start", {2}, -1, 540, false},
        {"end past the last minute", {2}, 540, 1440, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ProfileSchedule schedule = workdays();
        schedule.days = row.days;
        schedule.start = row.start;
        schedule.end = row.end;
        EXPECT_EQ(schedule.isValid(), row.valid);
    }
}

TEST(ProfileSchedule, CrossesMidnightWhenItEndsBeforeItStarts)
{
    ProfileSchedule night = workdays();
    night.start = 1320;
    night.end = 360;
    EXPECT_TRUE(night.crossesMidnight());
    EXPECT_FALSE(workdays().crossesMidnight());
}

namespace {

const Calendar berlin(QTimeZone("Europe/Berlin"), 1,
                      QLocale(QLocale::English, QLocale::UnitedStates));

// Wall time in Berlin. 6 March 2026 is a Friday; the clocks jump from 02:00 to 03:00 on
// 29 March 2026.
Date at(int month, int day, int hour, int minute)
{
    return *berlin.date(QDate(2026, month, day), QTime(hour, minute));
}

ProfileSchedule schedule(QList<qint64> days, qint64 start, qint64 end)
{
    return ProfileSchedule{QUuid::createUuid(), u"Travel"_s, std::move(days), start, end, true};
}

} // namespace

TEST(ProfileSchedule, ActiveSinceFindsTheOccurrenceInForce)
{
    struct Row
    {
        const char *name;
        ProfileSchedule schedule;
        Date date;
        std::optional<Date> expected;
    };
    const ProfileSchedule fridayNight = schedule({6}, 1320, 360);
    const ProfileSchedule everyNight = schedule(ProfileSchedule::everyDay, 1320, 360);
    ProfileSchedule disabled = schedule(ProfileSchedule::everyDay, 0, 1439);
    disabled.enabled = false;
    const Row rows[] = {
        {"friday night, saturday 05:59", fridayNight, at(3, 7, 5, 59), at(3, 6, 22, 0)},
        {"friday night, saturday 06:00", fridayNight, at(3, 7, 6, 0), std::nullopt},
        {"friday night, friday 21:59", fridayNight, at(3, 6, 21, 59), std::nullopt},
        {"friday night, friday 22:00", fridayNight, at(3, 6, 22, 0), at(3, 6, 22, 0)},
        {"every night at 03:00", everyNight, at(3, 10, 3, 0), at(3, 9, 22, 0)},
        {"same-day window ignores yesterday", schedule({2}, 540, 1020), at(3, 10, 10, 0),
         std::nullopt},
        {"whole day, 23:58", schedule(ProfileSchedule::everyDay, 0, 1439), at(3, 10, 23, 58),
         at(3, 10, 0, 0)},
        {"whole day, 23:59", schedule(ProfileSchedule::everyDay, 0, 1439), at(3, 10, 23, 59),
         std::nullopt},
        {"start equals end", schedule(ProfileSchedule::everyDay, 540, 540), at(3, 10, 9, 0),
         std::nullopt},
        {"disabled", disabled, at(3, 10, 12, 0), std::nullopt},
        {"start in the skipped hour", schedule({1}, 150, 300), at(3, 29, 3, 30),
         Date::fromSecondsSince1970(1774746000)}, // 03:00 CEST, the end of the jump
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.schedule.activeSince(row.date, berlin), row.expected);
    }
}

TEST(ProfileSchedule, DescribesDaysAndTimes)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const Calendar sundayFirst(QTimeZone("Europe/Berlin"), 1, english);
    const Calendar mondayFirst(QTimeZone("Europe/Berlin"), 2, english);
    EXPECT_EQ(ProfileSchedule::daysText({7, 1}, sundayFirst, english), u"Weekends"_s);
    EXPECT_EQ(ProfileSchedule::daysText({6, 5, 4, 3, 2}, sundayFirst, english), u"Weekdays"_s);
    EXPECT_EQ(ProfileSchedule::daysText(ProfileSchedule::everyDay, sundayFirst, english),
              u"Every day"_s);
    EXPECT_EQ(ProfileSchedule::daysText({4, 2}, sundayFirst, english), u"Mon and Wed"_s);
    EXPECT_EQ(ProfileSchedule::daysText({2, 2, 3}, sundayFirst, english), u"Mon and Tue"_s);
    EXPECT_EQ(ProfileSchedule::daysText({1, 2}, mondayFirst, english), u"Mon and Sun"_s);

    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(ProfileSchedule::timeText(545, german), u"09:05"_s);
    ProfileSchedule night = schedule({1, 2}, 1320, 360);
    EXPECT_EQ(night.summary(mondayFirst, german), u"Mo. und So., 22:00–06:00"_s);
}
