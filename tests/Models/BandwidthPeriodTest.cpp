#include "Models/BandwidthPeriod.h"

#include "Models/Calendar.h"
#include "Models/LiveSeries.h"
#include "Models/UsageEntry.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

// Weeks start on Monday. Clocks jump forward on 2025-03-30 and back on 2025-10-26.
const Calendar berlin(QTimeZone("Europe/Berlin"), 2);

Date local(int month, int day, int hour = 0, int minute = 0)
{
    return *berlin.date(QDate(2025, month, day), QTime(hour, minute));
}

UsageEntry row(Date date, quint64 received, quint64 sent,
               std::optional<QString> networkKey = std::nullopt)
{
    UsageEntry entry;
    entry.date = date;
    entry.received = received;
    entry.sent = sent;
    entry.networkKey = std::move(networkKey);
    return entry;
}

} // namespace

TEST(BandwidthPeriod, LiveCutsTheLastFiveMinutesIntoFiveSecondBuckets)
{
    const Date now = Date::fromSecondsSince1970(1'000'000.0);
    const BandwidthPeriod empty = BandwidthPeriod::live(LiveSeries {}, now);
    EXPECT_EQ(empty.start, now.addingSeconds(-300));
    EXPECT_EQ(empty.end, now);
    ASSERT_EQ(empty.buckets.size(), 60);
    for (qsizetype k = 0; k < empty.buckets.size(); ++k) {
        EXPECT_EQ(empty.buckets[k],
                  (BandwidthBucket {now.addingSeconds(-300.0 + 5.0 * double(k)), 5.0, 0, 0}));
    }

    LiveSeries series;
    for (int i = 0; i < 10; ++i)
        series.append(1.5, 0.25);
    const BandwidthPeriod live = BandwidthPeriod::live(series, now);
    // Five samples of 1.5 make 7.5 bytes, counted as 7.
    EXPECT_EQ(live.buckets[57].received, 0u);
    EXPECT_EQ(live.buckets[58].received, 7u);
    EXPECT_EQ(live.buckets[59].received, 7u);
    EXPECT_EQ(live.buckets[59].sent, 1u);
}

TEST(BandwidthPeriod, BucketsFollowTheCalendar)
{
    struct Row
    {
        const char *name;
        BandwidthRange range;
        Date now;
        Date start;
        Date end;
        qsizetype buckets;
    };
    const Row rows[] = {
        {"hour", BandwidthRange::hour, local(6, 4, 10, 30), local(6, 4, 10), local(6, 4, 11), 60},
        {"live range as an hour", BandwidthRange::live, local(6, 4, 10, 30), local(6, 4, 10),
         local(6, 4, 11), 720},
        {"normal day", BandwidthRange::day, local(6, 4, 12), local(6, 4), local(6, 5), 24},
        {"day of 23 hours", BandwidthRange::day, local(3, 30, 12), local(3, 30), local(3, 31), 23},
        {"day of 25 hours", BandwidthRange::day, local(10, 26, 12), local(10, 26), local(10, 27),
         25},
        {"week from Monday", BandwidthRange::week, local(6, 4, 12), local(6, 2), local(6, 9), 28},
        {"week of 167 hours", BandwidthRange::week, local(3, 30, 12), local(3, 24), local(3, 31),
         28},
        {"month", BandwidthRange::month, local(6, 4, 12), local(6, 1), local(7, 1), 30},
        {"month with a short day", BandwidthRange::month, local(3, 4, 12), local(3, 1), local(4, 1),
         31},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const BandwidthPeriod period =
            BandwidthPeriod::make({}, std::nullopt, row.range, 0, row.now, berlin);
        EXPECT_EQ(period.start, row.start);
        EXPECT_EQ(period.end, row.end);
        ASSERT_EQ(period.buckets.size(), row.buckets);
        EXPECT_EQ(period.buckets.front().start, row.start);
        // Consecutive: each bucket starts where the previous one ends.
        for (qsizetype i = 1; i < period.buckets.size(); ++i) {
            const BandwidthBucket &previous = period.buckets[i - 1];
            EXPECT_EQ(previous.start.addingSeconds(previous.seconds), period.buckets[i].start);
        }
    }
}

TEST(BandwidthPeriod, MonthBucketsAreCalendarDays)
{
    const BandwidthPeriod march =
        BandwidthPeriod::make({}, std::nullopt, BandwidthRange::month, 0, local(3, 4), berlin);
    ASSERT_EQ(march.buckets.size(), 31);
    EXPECT_EQ(march.buckets[29].seconds, 23 * 3600.0);
    EXPECT_EQ(march.buckets[30].start, local(3, 31));
    EXPECT_EQ(march.buckets[30].seconds, 24 * 3600.0);
}

TEST(BandwidthPeriod, OffsetsGoBackWholePeriods)
{
    struct Row
    {
        const char *name;
        BandwidthRange range;
        int offset;
        Date start;
    };
    const Date now = local(3, 31, 1, 30);
    const Row rows[] = {
        {"hour", BandwidthRange::hour, 2, local(3, 30, 23)},
        {"day across the clock change", BandwidthRange::day, 1, local(3, 30)},
        {"week", BandwidthRange::week, 1, local(3, 24)},
        {"month", BandwidthRange::month, 2, local(1, 1)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BandwidthPeriod::make({}, std::nullopt, row.range, row.offset, now, berlin).start,
                  row.start);
    }
}

TEST(BandwidthPeriod, PlacesRowsInTheirBuckets)
{
    const QList<UsageEntry> rows = {
        row(local(3, 30), 1, 2), // the period's start: first bucket
        row(local(3, 30, 0, 59), 10, 20),
        row(local(3, 30, 4, 15), 100, 200), // 03:15 wall time is the third hour of the day
        row(local(3, 30, 23, 30), 1'000, 2'000), // last hour
        row(local(3, 31), 50'000, 50'000), // the period's end: no bucket
        row(local(3, 29, 23, 59), 70'000, 70'000),
    };
    const BandwidthPeriod period =
        BandwidthPeriod::make(rows, std::nullopt, BandwidthRange::day, 0, local(3, 30, 12), berlin);
    ASSERT_EQ(period.buckets.size(), 23);
    EXPECT_EQ(period.buckets[0].received, 11u);
    EXPECT_EQ(period.buckets[0].sent, 22u);
    EXPECT_EQ(period.buckets[3].received, 100u);
    EXPECT_EQ(period.buckets[22].received, 1'000u);
    EXPECT_EQ(period.received(), 1'111u);
    EXPECT_EQ(period.sent(), 2'222u);

    const BandwidthPeriod march =
        BandwidthPeriod::make(rows, std::nullopt, BandwidthRange::month, 0, local(3, 4), berlin);
    EXPECT_EQ(march.buckets[28].received, 70'000u);
    EXPECT_EQ(march.buckets[29].received, 1'111u);
    EXPECT_EQ(march.buckets[30].received, 50'000u);
}

TEST(BandwidthPeriod, SplitsOneAppsBytes)
{
    const Date now = local(6, 4, 10, 30);
    UsageEntry estimated = row(local(6, 4, 10, 1), 300, 100);
    estimated.apps = {{u"mail"_s, 10}, {u"idle"_s, 0}};
    UsageEntry stored = row(local(6, 4, 10, 2), 300, 100);
    stored.apps = {{u"mail"_s, 50}, {u"other"_s, 7}};
    stored.appsSent = QMap<QString, quint64> {{u"mail"_s, 80}}; // damaged: above the total
    UsageEntry lacking = row(local(6, 4, 10, 3), 300, 100);
    lacking.apps = {{u"mail"_s, 40}};
    lacking.appsSent = QMap<QString, quint64> {{u"other"_s, 1}};
    const QList<UsageEntry> rows {estimated, stored, lacking};

    const BandwidthPeriod mail =
        BandwidthPeriod::make(rows, u"mail"_s, BandwidthRange::hour, 0, now, berlin);
    EXPECT_EQ(mail.buckets[1], (BandwidthBucket {local(6, 4, 10, 1), 60.0, 7, 3}));
    EXPECT_EQ(mail.buckets[2], (BandwidthBucket {local(6, 4, 10, 2), 60.0, 0, 50}));
    EXPECT_EQ(mail.buckets[3], (BandwidthBucket {local(6, 4, 10, 3), 60.0, 40, 0}));

    const BandwidthPeriod idle =
        BandwidthPeriod::make(rows, u"idle"_s, BandwidthRange::hour, 0, now, berlin);
    EXPECT_EQ(idle.received() + idle.sent(), 0u);
}

TEST(BandwidthPeriod, PeakIsTheEarliestBusiestBucket)
{
    BandwidthPeriod period;
    const Date start = Date::fromSecondsSince1970(0);
    for (int i = 0; i < 4; ++i)
        period.buckets.append(BandwidthBucket {start.addingSeconds(60.0 * i), 60.0, 0, 0});
    EXPECT_FALSE(period.peak());
    EXPECT_FALSE(BandwidthPeriod {}.peak());

    period.buckets[1].received = 100;
    period.buckets[1].sent = 20;
    period.buckets[3].sent = 120;
    EXPECT_EQ(period.peak(), (BandwidthPeriod::Peak {2.0, start.addingSeconds(60.0)}));
}

TEST(BandwidthPeriod, NetworkChangesStartFromTheNetworkInForce)
{
    const BandwidthPeriod period =
        BandwidthPeriod::make({}, std::nullopt, BandwidthRange::day, 0, local(6, 4, 12), berlin);
    const QList<UsageEntry> rows = {
        row(local(6, 3, 20), 0, 0, u"home"_s),
        row(local(6, 3, 23), 0, 0, u"home"_s),
        row(local(6, 4, 1), 0, 0, u"home"_s), // same as in force: nothing
        row(local(6, 4, 2), 0, 0), // no key: skipped
        row(local(6, 4, 8), 0, 0, u"phone"_s),
        row(local(6, 4, 9), 0, 0, u"phone"_s),
        row(local(6, 4, 18), 0, 0, u"home"_s),
        row(local(6, 5), 0, 0, u"office"_s), // the period's end
    };
    EXPECT_EQ(period.networkChanges(rows),
              (QList<BandwidthPeriod::NetworkChange> {{local(6, 4, 8), u"phone"_s},
                                                      {local(6, 4, 18), u"home"_s}}));

    // Without a known network before the start, the first keyed row only sets it.
    QList<UsageEntry> unknownBefore = rows;
    unknownBefore[1].networkKey.reset();
    EXPECT_EQ(period.networkChanges(unknownBefore.mid(1)),
              (QList<BandwidthPeriod::NetworkChange> {{local(6, 4, 8), u"phone"_s},
                                                      {local(6, 4, 18), u"home"_s}}));
    EXPECT_EQ(period.networkChanges(rows.mid(4)),
              (QList<BandwidthPeriod::NetworkChange> {{local(6, 4, 18), u"home"_s}}));
}
