#include "Models/UsageSummary.h"

#include "Models/Calendar.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

const Calendar berlin(QTimeZone("Europe/Berlin"), 2);

Date local(int month, int day, int hour, int minute = 0, int second = 0)
{
    return *berlin.date(QDate(2025, month, day), QTime(hour, minute, second));
}

UsageEntry row(Date date, quint64 received, quint64 sent, QMap<QString, quint64> apps = {},
               std::optional<quint64> localBytes = std::nullopt)
{
    UsageEntry entry;
    entry.date = date;
    entry.received = received;
    entry.sent = sent;
    entry.apps = std::move(apps);
    entry.localBytes = localBytes;
    return entry;
}

} // namespace

TEST(UsageSummary, EmptyWindowGivesZeros)
{
    const Date now = local(3, 10, 15);
    const UsageSummary expected {3, 0, 0, 0, 0, {}, {}};
    EXPECT_EQ(UsageSummary::make({}, 3, now, berlin), expected);
    // A row before the window and one after now count for nothing.
    EXPECT_EQ(UsageSummary::make({row(local(3, 7, 23, 59, 59), 5, 5), row(local(3, 10, 16), 5, 5)},
                                 3, now, berlin),
              expected);
}

TEST(UsageSummary, SumsTheWindowIncludingBothEnds)
{
    const Date now = local(3, 10, 15);
    const QList<UsageEntry> rows = {
        row(local(3, 10, 9), 100, 10, {{u"com.example.mail"_s, 60}}, 7),
        row(local(3, 8, 0), 1, 2, {}, 3), // exactly the start of the window
        row(local(3, 7, 23, 59, 59), 1'000, 1'000), // one second before it
        row(now, 20, 5, {{u"com.example.mail"_s, 5}, {u"process:curl"_s, 20}}),
        row(local(3, 9, 12), 4, 4),
    };
    const UsageSummary summary = UsageSummary::make(rows, 3, now, berlin);
    EXPECT_EQ(summary.days, 3);
    EXPECT_EQ(summary.samples, 4);
    EXPECT_EQ(summary.downloadBytes, 125u);
    EXPECT_EQ(summary.uploadBytes, 21u);
    EXPECT_EQ(summary.localBytes, 10u);
    EXPECT_EQ(summary.daily,
              (QList<UsageSummary::Day> {
                  {u"2025-03-08"_s, 1, 2}, {u"2025-03-09"_s, 4, 4}, {u"2025-03-10"_s, 120, 15}}));
    EXPECT_EQ(summary.topApps,
              (QList<UsageSummary::App> {{u"com.example.mail"_s, 65}, {u"process:curl"_s, 20}}));
}

TEST(UsageSummary, DaysFollowTheCalendarAcrossAClockChange)
{
    // Berlin's clocks jump forward on 30 March: a day of 23 hours.
    const Date now = local(3, 31, 0, 30);
    const QList<UsageEntry> rows = {
        row(local(3, 29, 23, 30), 1, 0),
        row(local(3, 30, 0, 0), 2, 0),
        row(local(3, 30, 23, 59), 4, 0),
        row(local(3, 31, 0, 0), 8, 0),
    };
    const UsageSummary summary = UsageSummary::make(rows, 2, now, berlin);
    EXPECT_EQ(summary.samples, 3);
    EXPECT_EQ(summary.daily,
              (QList<UsageSummary::Day> {{u"2025-03-30"_s, 6, 0}, {u"2025-03-31"_s, 8, 0}}));
}

TEST(UsageSummary, KeepsTheTenBiggestAppsTiesByName)
{
    QMap<QString, quint64> apps;
    for (int i = 0; i < 12; ++i)
        apps.insert(u"app%1"_s.arg(i, 2, 10, QChar(u'0')), 100 + quint64(i));
    apps.insert(u"app99"_s, 111); // ties with app11
    apps.insert(u"app00"_s, 111);
    const Date now = local(3, 10, 15);
    const UsageSummary summary = UsageSummary::make({row(now, 0, 0, apps)}, 1, now, berlin);
    ASSERT_EQ(summary.topApps.size(), 10);
    EXPECT_EQ(summary.topApps.at(0), (UsageSummary::App {u"app00"_s, 111}));
    EXPECT_EQ(summary.topApps.at(1), (UsageSummary::App {u"app11"_s, 111}));
    EXPECT_EQ(summary.topApps.at(2), (UsageSummary::App {u"app99"_s, 111}));
    EXPECT_EQ(summary.topApps.at(9).name, u"app04"_s);
}

TEST(UsageSummary, RoundTripsAndRequiresEveryKey)
{
    const UsageSummary summary {
        2, 3, 10, 20, 5, {{u"2025-03-09"_s, 4, 5}}, {{u"com.example.mail"_s, 9}}};
    const Result<QJsonValue> json = json::encode(summary);
    ASSERT_TRUE(json.ok());
    EXPECT_EQ(json::decode<UsageSummary>(*json), summary);

    const QJsonObject object = json->toObject();
    for (const QString &key : object.keys()) {
        SCOPED_TRACE(key.toStdString());
        QJsonObject missing = object;
        missing.remove(key);
        EXPECT_FALSE(json::decode<UsageSummary>(missing).ok());
    }
    for (const QString &key : {u"day"_s, u"downloadBytes"_s, u"uploadBytes"_s}) {
        SCOPED_TRACE(key.toStdString());
        QJsonObject day = object.value(u"daily").toArray().at(0).toObject();
        day.remove(key);
        QJsonObject broken = object;
        broken.insert(u"daily"_s, QJsonArray {day});
        EXPECT_FALSE(json::decode<UsageSummary>(broken).ok());
    }
    for (const QString &key : {u"name"_s, u"bytes"_s}) {
        SCOPED_TRACE(key.toStdString());
        QJsonObject app = object.value(u"topApps").toArray().at(0).toObject();
        app.remove(key);
        QJsonObject broken = object;
        broken.insert(u"topApps"_s, QJsonArray {app});
        EXPECT_FALSE(json::decode<UsageSummary>(broken).ok());
    }
}
