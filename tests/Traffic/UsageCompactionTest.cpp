#include "Traffic/UsageCompaction.h"

#include "Budgets/BudgetTestSupport.h"
#include "Settings/SavedPreferences.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

const Calendar calendar = utcCalendar();
// Sunday 1 June 2025, noon UTC.
const Date now = wall(calendar, 2025, 6, 1, 12);
const QString home = u"wifi:home"_s;

const NetworkNameLookup names = [](const QString &key) -> std::optional<QString> {
    if (key == home)
        return u"Home WiFi"_s;
    return std::nullopt;
};

BudgetCycle cycle(BudgetPeriod period, std::optional<qint64> anchor = std::nullopt)
{
    return BudgetCycle{period, anchor, std::nullopt};
}

AppLimit mailLimit()
{
    return AppLimit::make(u"Mail"_s, {u"com.example.mail"_s}, 1'000, false, {}, {}, {});
}

DataPack homePack(Date start, Date end)
{
    DataPack pack;
    pack.id = QUuid::createUuidV5(QUuid(), start.toIso8601());
    pack.name = u"Pack"_s;
    pack.bytes = 1'000'000'000;
    pack.start = start;
    pack.end = end;
    pack.networks.nameContains = u"home"_s;
    return pack;
}

UsageEntry withoutId(UsageEntry row)
{
    row.id = QUuid();
    return row;
}

std::vector<Date> datesOf(const QList<UsageEntry> &rows)
{
    std::vector<Date> dates;
    for (const UsageEntry &row : rows)
        dates.push_back(row.date);
    return dates;
}

} // namespace

TEST(UsageCompaction, KeepsAYearOfHistoryUnlessToldOtherwise)
{
    const UsageEntry kept = usageRow(now.addingSeconds(-364 * 86400.0), 1, 0, home);
    const UsageEntry recent = usageRow(now.addingSeconds(-3600), 1, 0, home);
    const QList<UsageEntry> usage{usageRow(now.addingSeconds(-366 * 86400.0), 1, 0, home), kept,
                                  recent};
    SavedPreferences settings;
    UsageCompaction::Outcome outcome =
        UsageCompaction::compact(usage, {}, settings, home, names, now, calendar);
    EXPECT_EQ(datesOf(outcome.usage),
              (std::vector<Date>{calendar.startOfDay(kept.date), recent.date}));
    EXPECT_TRUE(outcome.allowanceHistory.isEmpty());
    EXPECT_TRUE(outcome.rewrite);
    EXPECT_EQ(outcome.dataPacks, std::nullopt);

    outcome = UsageCompaction::compact(outcome.usage, {}, settings, home, names, now, calendar);
    EXPECT_FALSE(outcome.rewrite);

    settings.historyDays = 2;
    EXPECT_EQ(UsageCompaction::historyCutoff(settings.historyDays, now),
              now.addingSeconds(-2 * 86400.0));
    outcome = UsageCompaction::compact(usage, {}, settings, home, names, now, calendar);
    EXPECT_EQ(datesOf(outcome.usage), std::vector<Date>{recent.date});
}

TEST(UsageCompaction, OldRowsSurviveOnlyForWhatStillMeasuresThem)
{
    const Date lastThursday = wall(calendar, 2025, 5, 29, 12);
    const Date thisMorning = wall(calendar, 2025, 6, 1, 1);
    struct Row
    {
        const char *name;
        std::function<void(SavedPreferences &)> settings;
        Date date;
        std::optional<QString> network = home;
        bool keepsTotals = false;
        QMap<QString, quint64> apps = {};
        QMap<QString, quint64> appsSent = {};
        bool dropped = false;
    };
    const auto mail = [] {
        return QMap<QString, quint64>{{u"Mail"_s, 40}};
    };
    // 40 × 100 / 400
    const auto mailSent = [] {
        return QMap<QString, quint64>{{u"Mail"_s, 10}};
    };
    const Row rows[] = {
        {"the current network's budget period",
         [](SavedPreferences &s) { s.budgetCycle = cycle(BudgetPeriod::monthly, 20); },
         lastThursday, home, true},
        {"another network's budget period",
         [](SavedPreferences &s) {
             s.networkCycles =
                 QMap<QString, BudgetCycle>{{u"wifi:work"_s, cycle(BudgetPeriod::monthly, 25)}};
         },
         lastThursday, u"wifi:work"_s, true},
        {"a period that has passed",
         [](SavedPreferences &s) { s.budgetCycle = cycle(BudgetPeriod::weekly, 1); },
         lastThursday,
         home,
         false,
         {},
         {},
         true},
        {"a budget that never starts over",
         [](SavedPreferences &s) { s.budgetCycle = cycle(BudgetPeriod::session); },
         thisMorning,
         home,
         false,
         {},
         {},
         true},
        {"the unknown network",
         [](SavedPreferences &s) { s.budgetCycle = cycle(BudgetPeriod::daily); },
         thisMorning,
         u"unknown"_s,
         false,
         {},
         {},
         true},
        {"a running pack that takes the network by name",
         [](SavedPreferences &s) {
             s.dataPacks = QList<DataPack>{
                 homePack(wall(calendar, 2025, 5, 29, 12, 30), wall(calendar, 2025, 6, 30))};
         },
         lastThursday, home, true},
        {"a running pack on a network without a known name",
         [](SavedPreferences &s) {
             s.dataPacks =
                 QList<DataPack>{homePack(wall(calendar, 2025, 5, 1), wall(calendar, 2025, 6, 30))};
         },
         lastThursday,
         u"wifi:other"_s,
         false,
         {},
         {},
         true},
        {"an app limit on a session budget counts today",
         [](SavedPreferences &s) { s.quotas = QList<AppLimit>{mailLimit()}; }, thisMorning, home,
         false, mail(), mailSent()},
        {"an app limit on a session budget drops earlier days",
         [](SavedPreferences &s) { s.quotas = QList<AppLimit>{mailLimit()}; },
         lastThursday,
         home,
         false,
         {},
         {},
         true},
        {"a limit that is off",
         [](SavedPreferences &s) {
             AppLimit limit = mailLimit();
             limit.mode = NetworkBudgetMode::off;
             s.quotas = QList<AppLimit>{limit};
         },
         thisMorning,
         home,
         false,
         {},
         {},
         true},
        {"a limit on another network",
         [](SavedPreferences &s) {
             AppLimit limit = mailLimit();
             limit.network = u"wifi:work"_s;
             s.quotas = QList<AppLimit>{limit};
         },
         thisMorning,
         home,
         false,
         {},
         {},
         true},
        {"a limit on a network drops rows without one",
         [](SavedPreferences &s) {
             AppLimit limit = mailLimit();
             limit.network = home;
             s.quotas = QList<AppLimit>{limit};
         },
         thisMorning,
         std::nullopt,
         false,
         {},
         {},
         true},
        {"a limit without network or cycle follows any network's period",
         [](SavedPreferences &s) {
             s.networkCycles =
                 QMap<QString, BudgetCycle>{{u"wifi:work"_s, cycle(BudgetPeriod::monthly, 20)}};
             s.quotas = QList<AppLimit>{mailLimit()};
         },
         lastThursday, home, false, mail(), mailSent()},
        {"a budget and a limit with its own cycle",
         [](SavedPreferences &s) {
             s.budgetCycle = cycle(BudgetPeriod::monthly, 20);
             AppLimit limit = mailLimit();
             limit.cycle = cycle(BudgetPeriod::monthly, 20);
             s.quotas = QList<AppLimit>{limit};
         },
         lastThursday, home, true, mail(), mailSent()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SavedPreferences settings;
        settings.historyDays = 0;
        row.settings(settings);
        UsageEntry old =
            usageRow(row.date, 300, 100, row.network, {{u"Mail"_s, 40}, {u"Chat"_s, 60}});
        old.localBytes = 7;
        old.metered = true;
        const UsageCompaction::Outcome outcome =
            UsageCompaction::compact({old}, {}, settings, home, names, now, calendar);
        EXPECT_TRUE(outcome.usage.isEmpty());
        EXPECT_TRUE(outcome.rewrite);
        if (row.dropped) {
            EXPECT_TRUE(outcome.allowanceHistory.isEmpty());
            continue;
        }
        ASSERT_EQ(outcome.allowanceHistory.size(), 1);
        const UsageEntry &kept = outcome.allowanceHistory.front();
        UsageEntry expected = usageRow(row.date, row.keepsTotals ? 300 : 0,
                                       row.keepsTotals ? 100 : 0, row.network, row.apps);
        expected.appsSent = row.appsSent;
        expected.allowanceOnly = true;
        EXPECT_EQ(withoutId(kept), withoutId(expected));
        EXPECT_NE(kept.id, old.id);
    }
}

TEST(UsageCompaction, RewritesWhenAllowanceRowsShrinkOrGo)
{
    SavedPreferences settings;
    settings.budgetCycle = cycle(BudgetPeriod::monthly, 20);
    settings.quotas = QList<AppLimit>{mailLimit()};
    const auto allowanceRow = [](Date date, quint64 received, QMap<QString, quint64> apps) {
        UsageEntry row = usageRow(date, received, 0, home, apps);
        row.appsSent = QMap<QString, quint64>{};
        row.allowanceOnly = true;
        return row;
    };
    const Date inBudget = wall(calendar, 2025, 5, 29, 12);
    const Date today = wall(calendar, 2025, 6, 1, 1);
    struct Row
    {
        const char *name;
        UsageEntry row;
        bool kept;
        bool rewrite;
    };
    const Row rows[] = {
        {"still needed as it is", allowanceRow(inBudget, 5, {}), true, false},
        {"still needed by a limit as it is", allowanceRow(today, 0, {{u"Mail"_s, 3}}), true, false},
        {"an app no limit measures any more", allowanceRow(today, 0, {{u"Chat"_s, 3}}), false,
         true},
        {"totals no budget needs any more",
         allowanceRow(wall(calendar, 2025, 5, 1), 5, {{u"Mail"_s, 3}}), false, true},
        {"totals zeroed while a limit still measures the app",
         allowanceRow(today, 5, {{u"Mail"_s, 3}}), true, true},
        {"nothing measures it any more", allowanceRow(wall(calendar, 2025, 5, 1), 0, {}), false,
         true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SavedPreferences withToday = settings;
        if (row.row.date == today)
            withToday.budgetCycle = cycle(BudgetPeriod::session);
        const UsageCompaction::Outcome outcome =
            UsageCompaction::compact({}, {row.row}, withToday, home, names, now, calendar);
        EXPECT_EQ(outcome.allowanceHistory.size(), row.kept ? 1 : 0);
        EXPECT_EQ(outcome.rewrite, row.rewrite);
    }
}

TEST(UsageCompaction, FreezesAFinishedPackOnceAtItsFinish)
{
    DataPack finished = homePack(wall(calendar, 2025, 5, 1), wall(calendar, 2025, 5, 31));
    finished.ended = wall(calendar, 2025, 5, 20);
    DataPack frozen = homePack(wall(calendar, 2025, 4, 1), wall(calendar, 2025, 4, 30));
    frozen.finalUsed = 9;
    const DataPack running = homePack(wall(calendar, 2025, 5, 20), wall(calendar, 2025, 6, 20));
    SavedPreferences settings;
    settings.historyDays = 15;
    settings.dataPacks = QList<DataPack>{frozen, finished, running};

    UsageEntry allowance = usageRow(wall(calendar, 2025, 5, 2), 1, 0, home);
    allowance.allowanceOnly = true;
    const QList<UsageEntry> usage{usageRow(wall(calendar, 2025, 5, 19), 2, 0, home),
                                  usageRow(wall(calendar, 2025, 5, 20), 4, 0, home)};
    const UsageCompaction::Outcome outcome =
        UsageCompaction::compact(usage, {allowance}, settings, home, names, now, calendar);
    ASSERT_TRUE(outcome.dataPacks.has_value());
    DataPack expected = finished;
    expected.finalUsed = 1 + 2;
    EXPECT_EQ(*outcome.dataPacks, (QList<DataPack>{frozen, expected, running}));

    settings.dataPacks = outcome.dataPacks;
    EXPECT_EQ(UsageCompaction::compact(usage, {allowance}, settings, home, names, now, calendar)
                  .dataPacks,
              std::nullopt);
}

TEST(UsageCompaction, CoarsensByHourAndDayWithoutCrossingPackCuts)
{
    DataPack pack = homePack(wall(calendar, 2025, 4, 10, 12, 20), wall(calendar, 2025, 6, 30));
    pack.ended = wall(calendar, 2025, 5, 30, 9, 30);
    const Date correctionAt = wall(calendar, 2025, 5, 30, 10, 15);
    pack.correction = DataPackCorrection{correctionAt, 1, 1};
    const Date afterCorrection = Date::fromSecondsSince1970(
        std::nextafter(correctionAt.secondsSince1970(), std::numeric_limits<double>::infinity()));

    const auto at = [](int month, int day, int hour, int minute) {
        return wall(calendar, 2025, month, day, hour, minute);
    };
    UsageEntry first = usageRow(at(5, 30, 8, 10), 300, 100, home, {{u"Mail"_s, 40}});
    first.appsSent = QMap<QString, quint64>{{u"Mail"_s, 15}};
    first.metered = false;
    first.localBytes = 5;
    first.appsLocal = QMap<QString, quint64>{{u"Mail"_s, 1}};
    UsageEntry second =
        usageRow(at(5, 30, 8, 40), 10, 10, home, {{u"Mail"_s, 4}, {u"CoreDeviceService"_s, 2}});
    const UsageEntry exact = usageRow(at(5, 30, 11, 0), 1, 0, home);
    const UsageEntry recent = usageRow(now.addingSeconds(-60), 1, 0, home);
    const QList<UsageEntry> rows{
        recent,
        usageRow(at(4, 10, 3, 0), 1, 0, home),
        usageRow(at(4, 10, 20, 0), 2, 0, home), // after the pack's start hour
        usageRow(at(4, 10, 21, 0), 4, 0, home),
        first,
        usageRow(at(5, 30, 8, 20), 8, 0, u"wifi:work"_s),
        second,
        usageRow(at(5, 30, 9, 10), 16, 0, home),
        usageRow(at(5, 30, 9, 50), 32, 0, home), // after the pack ended
        usageRow(correctionAt, 64, 0, home),
        usageRow(at(5, 30, 10, 45), 128, 0, home),
        exact,
    };
    const QList<UsageEntry> coarse = UsageCompaction::coarsen(rows, now, calendar, {pack});

    struct Expected
    {
        Date date;
        QString network;
        quint64 received;
    };
    const std::vector<Expected> expected{
        {at(4, 10, 0, 0), home, 1},
        {at(4, 10, 12, 0), home, 2 + 4},
        {at(5, 30, 8, 0), home, 300 + 10},
        {at(5, 30, 8, 0), u"wifi:work"_s, 8},
        {at(5, 30, 9, 0), home, 16},
        {at(5, 30, 9, 30), home, 32},
        {at(5, 30, 10, 0), home, 64},
        {afterCorrection, home, 128},
        {exact.date, home, 1},
        {recent.date, home, 1},
    };
    ASSERT_EQ(coarse.size(), static_cast<qsizetype>(expected.size()));
    QList<UsageEntry> ordered = coarse;
    // Merged rows of one date come in no particular order.
    std::stable_sort(ordered.begin(), ordered.end(), [](const UsageEntry &a, const UsageEntry &b) {
        return a.date < b.date || (a.date == b.date && a.networkKey < b.networkKey);
    });
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const UsageEntry &row = ordered.at(static_cast<qsizetype>(i));
        EXPECT_EQ(row.date, expected[i].date);
        EXPECT_EQ(row.networkKey, expected[i].network);
        EXPECT_EQ(row.received, expected[i].received);
    }
    EXPECT_TRUE(
        std::is_sorted(coarse.cbegin(), coarse.cend(),
                       [](const UsageEntry &a, const UsageEntry &b) { return a.date < b.date; }));
    EXPECT_EQ(ordered.at(8), exact);
    EXPECT_EQ(ordered.at(9), recent);

    UsageEntry merged =
        usageRow(at(5, 30, 8, 0), 310, 110, home, {{u"Mail"_s, 44}, {u"CoreDeviceService"_s, 2}});
    // Mail: 15 recorded plus 4 × 10 / 20 estimated; the service: 2 × 10 / 20.
    merged.appsSent = QMap<QString, quint64>{{u"Mail"_s, 17}, {u"CoreDeviceService"_s, 1}};
    merged.localBytes = 5;
    merged.appsLocal = QMap<QString, quint64>{{u"Mail"_s, 1}};
    merged.excludedCoreDeviceBytes = ByteCount{};
    EXPECT_EQ(withoutId(ordered.at(2)), withoutId(merged));
    EXPECT_FALSE(ordered.at(2).id.isNull());
}

TEST(UsageCompaction, BucketsFollowLocalHoursAndDaysAcrossAClockChange)
{
    const Calendar berlin = berlinCalendar();
    // 02:15 happens twice on 26 October: first in summer time, then an hour later in winter
    // time.
    const Date firstQuarterPastTwo = *berlin.date(
        QDate(2025, 10, 26), QTime(2, 15), Calendar::Gap::nextTime, Calendar::Repeated::first);
    const Date secondQuarterPastTwo = firstQuarterPastTwo.addingSeconds(3600);
    const QList<UsageEntry> rows{
        usageRow(wall(berlin, 2025, 10, 26, 0, 30), 1, 0, home),
        usageRow(firstQuarterPastTwo, 2, 0, home),
        usageRow(secondQuarterPastTwo, 4, 0, home),
        usageRow(wall(berlin, 2025, 10, 26, 23, 30), 8, 0, home),
        usageRow(wall(berlin, 2025, 10, 27, 0, 10), 16, 0, home),
    };

    const QList<UsageEntry> hourly =
        UsageCompaction::coarsen(rows, wall(berlin, 2025, 10, 29, 12), berlin, {});
    EXPECT_EQ(
        datesOf(hourly),
        (std::vector<Date>{wall(berlin, 2025, 10, 26, 0), firstQuarterPastTwo.addingSeconds(-900),
                           secondQuarterPastTwo.addingSeconds(-900), wall(berlin, 2025, 10, 26, 23),
                           wall(berlin, 2025, 10, 27, 0)}));

    const QList<UsageEntry> daily =
        UsageCompaction::coarsen(rows, wall(berlin, 2025, 12, 1, 12), berlin, {});
    ASSERT_EQ(daily.size(), 2);
    EXPECT_EQ(daily[0].date, wall(berlin, 2025, 10, 26));
    EXPECT_EQ(daily[0].received, 1u + 2 + 4 + 8);
    EXPECT_EQ(daily[1].date, wall(berlin, 2025, 10, 27));
}
