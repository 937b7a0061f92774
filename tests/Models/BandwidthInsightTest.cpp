#include "Models/BandwidthInsight.h"

#include "Models/Calendar.h"
#include "Models/UsageEntry.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

const Calendar newYork(QTimeZone("America/New_York"), 1);

Date local(int month, int day, int hour = 12)
{
    return *newYork.date(QDate(2025, month, day), QTime(hour, 0));
}

UsageEntry row(Date date, quint64 total, QMap<QString, quint64> apps,
               std::optional<QString> networkKey = std::nullopt)
{
    UsageEntry entry;
    entry.date = date;
    entry.received = total;
    entry.apps = std::move(apps);
    entry.networkKey = std::move(networkKey);
    return entry;
}

} // namespace

TEST(BandwidthInsight, ComparesWithTheMeanOfEarlierPeriodsThatHadUse)
{
    // Weeks start on Sunday; 2025-06-04 is a Wednesday.
    const Date now = local(6, 4);
    const QList<UsageEntry> rows = {
        row(local(4, 29), 999, {{u"mail"_s, 999}}), // five weeks back: not compared
        row(local(5, 13), 300, {{u"mail"_s, 300}}),
        row(local(5, 28), 100, {{u"mail"_s, 100}}),
        row(local(6, 1), 800, {{u"mail"_s, 300}, {u"web"_s, 500}}, u"home"_s),
        row(local(6, 2), 100, {{u"mail"_s, 100}}),
        row(local(6, 3), 100, {{u"web"_s, 100}}, u"phone"_s),
        row(local(6, 4), 100, {{u"mail"_s, 100}}, u"phone"_s),
        row(local(6, 8, 0), 5'000, {{u"mail"_s, 5'000}}), // next week
    };
    const BandwidthInsight insight =
        BandwidthInsight::make(rows, u"mail"_s, BandwidthRange::week, 0, now, newYork);
    // Earlier weeks: 100, 0, 300, 0 → usual 200; this week 500.
    EXPECT_EQ(insight.comparedWithUsual, 2.5);
    EXPECT_EQ(insight.share, 500.0 / 1'100.0);
    EXPECT_EQ(insight.networks,
              (QList<BandwidthInsight::Network> {
                  {u"home"_s, 300}, {u"phone"_s, 100}, {u"unknown"_s, 100}}));
}

TEST(BandwidthInsight, LeavesOutWhatCannotBeCompared)
{
    const Date now = local(6, 4);
    const QList<UsageEntry> onlyNow = {row(local(6, 2), 400, {{u"mail"_s, 400}})};
    const BandwidthInsight fresh =
        BandwidthInsight::make(onlyNow, u"mail"_s, BandwidthRange::week, 0, now, newYork);
    EXPECT_FALSE(fresh.comparedWithUsual);
    EXPECT_EQ(fresh.share, 1.0);

    const BandwidthInsight absent =
        BandwidthInsight::make(onlyNow, u"web"_s, BandwidthRange::week, 0, now, newYork);
    EXPECT_EQ(absent, BandwidthInsight {});

    // A damaged row whose app claims more than the row is capped at the whole.
    const QList<UsageEntry> inflated = {row(local(6, 2), 10, {{u"mail"_s, 400}})};
    EXPECT_EQ(
        BandwidthInsight::make(inflated, u"mail"_s, BandwidthRange::week, 0, now, newYork).share,
        1.0);
}

TEST(BandwidthInsight, OffsetMovesTheWholeComparison)
{
    const Date now = local(6, 4);
    const QList<UsageEntry> rows = {
        row(local(4, 15), 100, {{u"mail"_s, 100}}),
        row(local(5, 15), 300, {{u"mail"_s, 300}}),
        row(local(6, 2), 999, {{u"mail"_s, 999}}),
    };
    const BandwidthInsight lastMonth =
        BandwidthInsight::make(rows, u"mail"_s, BandwidthRange::month, 1, now, newYork);
    EXPECT_EQ(lastMonth.comparedWithUsual, 3.0);
    EXPECT_EQ(lastMonth.networks, (QList<BandwidthInsight::Network> {{u"unknown"_s, 300}}));
}
