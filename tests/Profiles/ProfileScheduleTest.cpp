#include "Profiles/ProfileSchedule.h"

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
