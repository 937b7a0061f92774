#include "FilterControl/DestinationHistory.h"

#include "FilterControl/DayKey.h"

#include "Models/Calendar.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class DestinationHistoryTest : public ::testing::Test
{
protected:
    Date at(int day, int hour = 12, int minute = 0, int month = 3) const
    {
        return *calendar.date(QDate(2025, month, day), QTime(hour, minute));
    }
    void add(const QString &app, const QString &host, std::optional<QString> address,
             quint64 received, quint64 sent, Date when)
    {
        DestinationHistory::add(app, host, address, received, sent, when, records, index,
                                calendar);
    }
    QStringList hostsOf(const QString &day) const
    {
        QStringList hosts;
        for (const DestinationRecord &record : records) {
            if (record.day == day)
                hosts.append(record.host);
        }
        return hosts;
    }

    const Calendar calendar{QTimeZone("Europe/Berlin")};
    QList<DestinationRecord> records;
    DestinationHistory::RecordIndex index;
};

} // namespace

TEST_F(DestinationHistoryTest, AddsToOneRowPerAppHostAndDay)
{
    add(u"Mail"_s, u"imap.example.com"_s, u"192.0.2.1"_s, 100, 10, at(1, 9));
    add(u"Mail"_s, u"imap.example.com"_s, u"192.0.2.1"_s, 50, 5, at(1, 10));
    // Bytes dated earlier add up but do not move `last` back.
    add(u"Mail"_s, u"imap.example.com"_s, std::nullopt, 1, 1, at(1, 8));
    add(u"Mail"_s, u"imap.example.com"_s, std::nullopt, 0, 0, at(1, 11));
    add(u"Mail"_s, u"imap.example.com"_s, std::nullopt, 7, 0, at(2, 9));

    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records.at(0),
              (DestinationRecord{u"2025-03-01"_s, u"Mail"_s, u"imap.example.com"_s,
                                 u"192.0.2.1"_s, 151, 16, at(1, 10)}));
    EXPECT_EQ(records.at(1).day, u"2025-03-02"_s);
    EXPECT_EQ(records.at(1).received, 7u);
}

TEST_F(DestinationHistoryTest, AddressIsKeptOnlyBesideADifferentName)
{
    add(u"Mail"_s, u"imap.example.com"_s, std::nullopt, 1, 0, at(1));
    add(u"Mail"_s, u"imap.example.com"_s, u"192.0.2.1"_s, 1, 0, at(1));
    add(u"Mail"_s, u"imap.example.com"_s, u"192.0.2.9"_s, 1, 0, at(1));
    add(u"Mail"_s, u"192.0.2.5"_s, u"192.0.2.5"_s, 1, 0, at(1));
    EXPECT_EQ(records.at(0).address, u"192.0.2.1"_s);
    EXPECT_EQ(records.at(1).address, std::nullopt);
}

TEST_F(DestinationHistoryTest, ManyHostsOfOneAppAndDayShareTheOverflowRow)
{
    for (int host = 0; host < 400; ++host)
        add(u"Crawler"_s, u"h%1.example"_s.arg(host), std::nullopt, 1, 0, at(1));
    add(u"Crawler"_s, u"new.example"_s, u"192.0.2.7"_s, 5, 0, at(1));
    ASSERT_EQ(records.size(), 401);
    EXPECT_EQ(records.last().host, QString());
    EXPECT_EQ(records.last().address, std::nullopt);
    EXPECT_EQ(records.last().received, 5u);

    add(u"Crawler"_s, u"h7.example"_s, std::nullopt, 3, 0, at(1));
    EXPECT_EQ(records.at(7).received, 4u);
    add(u"Other"_s, u"h7.example"_s, std::nullopt, 3, 0, at(1));
    EXPECT_EQ(records.last().app, u"Other"_s);
    add(u"Crawler"_s, u"new.example"_s, std::nullopt, 1, 0, at(2));
    EXPECT_EQ(records.last().host, u"new.example"_s);

    // Once the overflow row exists, it takes new hosts even after rows of that day went.
    records.removeIf([](const DestinationRecord &r) { return r.host.startsWith(u"h1"); });
    add(u"Crawler"_s, u"another.example"_s, std::nullopt, 2, 0, at(1));
    EXPECT_EQ(hostsOf(u"2025-03-01"_s).count(u"another.example"_s), 0);
}

TEST_F(DestinationHistoryTest, FullListSendsNewHostsToOverflowRows)
{
    records.reserve(DestinationHistory::recordCap);
    for (qsizetype row = 0; row < DestinationHistory::recordCap; ++row)
        records.append({u"2025-03-01"_s, u"App%1"_s.arg(row / 300), u"h%1"_s.arg(row), {}, 1, 0,
                        at(1)});
    add(u"App0"_s, u"h0"_s, std::nullopt, 1, 0, at(1));
    EXPECT_EQ(records.size(), DestinationHistory::recordCap);
    EXPECT_EQ(records.first().received, 2u);

    add(u"Mail"_s, u"imap.example.com"_s, std::nullopt, 1, 0, at(1));
    add(u"Chat"_s, u"chat.example.com"_s, std::nullopt, 1, 0, at(1));
    add(u"Mail"_s, u"smtp.example.com"_s, std::nullopt, 1, 0, at(1));
    ASSERT_EQ(records.size(), DestinationHistory::recordCap + 2);
    EXPECT_EQ(records.at(records.size() - 2).host, QString());
    EXPECT_EQ(records.at(records.size() - 2).received, 2u);
    EXPECT_EQ(records.last().app, u"Chat"_s);
}

TEST_F(DestinationHistoryTest, StaleIndexIsRebuiltAndDuplicatesKeepTheFirstRow)
{
    records = {{u"2025-03-01"_s, u"Mail"_s, u"a"_s, {}, 1, 0, at(1)},
               {u"2025-03-01"_s, u"Mail"_s, u"a"_s, {}, 1, 0, at(1)}};
    index.insert(u"2025-03-01|Mail|a"_s, 1);
    add(u"Mail"_s, u"a"_s, std::nullopt, 5, 0, at(1));
    EXPECT_EQ(records.at(0).received, 6u);
    EXPECT_EQ(records.at(1).received, 1u);
}

TEST_F(DestinationHistoryTest, PruneKeepsTodayAndTheTwentyNineDaysBefore)
{
    for (int day = 1; day <= 31; ++day)
        records.append({dayKey(at(day), calendar), u"Mail"_s, u"a"_s, {}, 1, 0, at(day)});
    EXPECT_TRUE(DestinationHistory::prune(records, at(31, 23, 59), calendar));
    ASSERT_EQ(records.size(), 30);
    EXPECT_EQ(records.first().day, u"2025-03-02"_s);
    EXPECT_FALSE(DestinationHistory::prune(records, at(31), calendar));
}

TEST_F(DestinationHistoryTest, TotalsPerHostLargestFirst)
{
    records = {
        {u"2025-01-31"_s, u"Mail"_s, u"old"_s, {}, 1000, 0, at(31, 12, 0, 1)},
        {u"2025-02-01"_s, u"Mail"_s, u"first"_s, {}, 1, 0, at(1, 12, 0, 2)},
        {u"2025-03-01"_s, u"Mail"_s, u"b"_s, {}, 10, 0, at(1)},
        {u"2025-03-02"_s, u"Mail"_s, u"b"_s, {}, 0, 10, at(2)},
        {u"2025-03-02"_s, u"Mail"_s, u"a"_s, {}, 15, 5, at(2, 9)},
        {u"2025-03-02"_s, u"Mail"_s, u""_s, {}, 3, 0, at(2)},
        {u"2025-03-02"_s, u"Chat"_s, u"a"_s, {}, 99, 0, at(2)},
        {u"2025-04-09"_s, u"Mail"_s, u"future"_s, {}, 1, 0, at(9, 12, 0, 4)},
    };
    const QList<DestinationTotal> totals =
        DestinationHistory::totals(records, u"Mail"_s, 30, at(2), calendar);
    EXPECT_EQ(totals, (QList<DestinationTotal>{{u"a"_s, 15, 5, 1, at(2, 9)},
                                                {u"b"_s, 10, 10, 2, at(2)},
                                                {u""_s, 3, 0, 1, at(2)},
                                                {u"first"_s, 1, 0, 1, at(1, 12, 0, 2)},
                                                {u"future"_s, 1, 0, 1, at(9, 12, 0, 4)}}));
}

TEST_F(DestinationHistoryTest, ForgetAndApplyRemoveWhatTheyName)
{
    records = {
        {u"2025-03-01"_s, u"Mail"_s, u"api.example.com"_s, {}, 1, 0, at(1, 11, 0)},
        {u"2025-03-01"_s, u"Mail"_s, u"myexample.com"_s, {}, 1, 0, at(1, 10, 59)},
        {u"2025-03-01"_s, u"Chat"_s, u"chat.test"_s, u"[2001:db8::1]:443"_s, 1, 0, at(1, 9)},
        {u"2025-03-01"_s, u"Chat"_s, u""_s, {}, 1, 0, at(1, 9)},
        {u"2025-02-28"_s, u"Chat"_s, u"EXAMPLE.com"_s, {}, 1, 0, at(28, 23, 0, 2)},
    };
    const Date noon = at(1, 12, 0);
    QList<DestinationRecord> copy = records;
    EXPECT_EQ(DestinationHistory::apply(HistoryRange::hour, copy, noon, calendar), 1);
    copy = records;
    EXPECT_EQ(DestinationHistory::apply(HistoryRange::today, copy, noon, calendar), 4);
    copy = records;
    EXPECT_EQ(DestinationHistory::apply(HostMatch{u"example.com"_s, true}, copy, noon, calendar),
              2);
    EXPECT_EQ(copy.at(0).host, u"myexample.com"_s);
    copy = records;
    EXPECT_EQ(DestinationHistory::apply(HostMatch{u"2001:db8::1"_s, false}, copy, noon, calendar),
              1);
    EXPECT_EQ(DestinationHistory::forget(u"Chat"_s, copy), 2);
    EXPECT_EQ(copy.size(), 2);

    QList<DestinationRecord> empty;
    EXPECT_EQ(DestinationHistory::apply(HistoryRange::all, empty, noon, calendar), 0);
}

TEST_F(DestinationHistoryTest, FileIsWrittenWholeAndRemovedWhenEmpty)
{
    TemporaryFolder folder;
    const QString path = folder.file(u"nested/destination-history.json"_s);
    records = {{u"2025-03-01"_s, u"Mail"_s, u"a.example"_s, u"192.0.2.1"_s, 1, 2, at(1)},
               {u"2025-03-01"_s, u"Mail"_s, u""_s, {}, 3, 4, at(1)}};
    ASSERT_TRUE(DestinationHistory::write(records, 1, path).ok());
    EXPECT_EQ(folder.read(u"nested/destination-history.json"_s),
              R"({"records":[{"address":"192.0.2.1","app":"Mail","day":"2025-03-01",)"
              R"("host":"a.example","last":"2025-03-01T11:00:00Z","received":1,"sent":2},)"
              R"({"app":"Mail","day":"2025-03-01","host":"","last":"2025-03-01T11:00:00Z",)"
              R"("received":3,"sent":4}],"version":1})");

    const Result<qsizetype> removed =
        DestinationHistory::applyToFile(HostMatch{u"a.example"_s, false}, path, at(1), calendar);
    ASSERT_TRUE(removed.ok());
    EXPECT_EQ(*removed, 1);
    EXPECT_EQ(*DestinationHistory::applyToFile(HistoryRange::all, path, at(1), calendar), 1);
    EXPECT_FALSE(folder.exists(u"nested/destination-history.json"_s));
    EXPECT_EQ(*DestinationHistory::applyToFile(HistoryRange::all, path, at(1), calendar), 0);
    EXPECT_TRUE(DestinationHistory::write({}, 1, path).ok());
}

TEST_F(DestinationHistoryTest, DamagedFileFailsAndStaysAsItWas)
{
    TemporaryFolder folder;
    folder.write(u"destination-history.json"_s, "{\"version\":1,\"records\":[{}]}");
    const Result<qsizetype> removed = DestinationHistory::applyToFile(
        HistoryRange::all, folder.file(u"destination-history.json"_s), at(1), calendar);
    EXPECT_FALSE(removed.ok());
    EXPECT_EQ(folder.read(u"destination-history.json"_s), "{\"version\":1,\"records\":[{}]}");
}

TEST(DestinationHistorySettings, IncludesAndSetIncluded)
{
    DestinationHistorySettings settings{true, {u"Safari"_s}, {u"Music"_s}};
    EXPECT_TRUE(settings.isOn());
    EXPECT_TRUE(settings.includes({u"Mail"_s, false, false}));
    EXPECT_FALSE(settings.includes({u"Music"_s, false, false}));
    EXPECT_FALSE(settings.includes({u"Firefox"_s, true, false}));
    EXPECT_FALSE(settings.includes({u"launchd"_s, false, true}));
    EXPECT_TRUE(settings.includes({u"Safari"_s, true, false}));

    settings.setIncluded(u"Music"_s, true, false, false);
    settings.setIncluded(u"Mail"_s, false, false, false);
    settings.setIncluded(u"Firefox"_s, true, true, false);
    settings.setIncluded(u"Safari"_s, false, true, false);
    EXPECT_EQ(settings, (DestinationHistorySettings{true, {u"Firefox"_s}, {u"Mail"_s}}));
    EXPECT_FALSE((DestinationHistorySettings{false, {}, {u"x"_s}}).isOn());
}

TEST(DestinationHistory, BrowsersByIdentifierPrefix)
{
    EXPECT_TRUE(DestinationHistory::isBrowser({std::nullopt, u"org.mozilla.firefox"_s}));
    EXPECT_TRUE(DestinationHistory::isBrowser({u"com.google.Chrome.helper"_s}));
    EXPECT_FALSE(DestinationHistory::isBrowser({u"org.chromium"_s}));
    EXPECT_FALSE(DestinationHistory::isBrowser({}));
    EXPECT_FALSE(DestinationHistory::isBrowser({std::nullopt}));
    // Processes are keyed by their executable, which names a browser's Linux build.
    EXPECT_TRUE(DestinationHistory::isBrowser({u"process:firefox-esr"_s}));
    EXPECT_TRUE(DestinationHistory::isBrowser({u"process:chromium"_s}));
    EXPECT_FALSE(DestinationHistory::isBrowser({u"process:firefox-helper"_s}));
    EXPECT_FALSE(DestinationHistory::isBrowser({u"process:"_s}));
    EXPECT_FALSE(DestinationHistory::isBrowser({u"process:Safari"_s}));
}
