#include "Budgets/DataPackStatus.h"

#include "BudgetTestSupport.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using State = DataPackStatus::State;

constexpr quint64 GB = 1'000'000'000;
const Calendar calendar = utcCalendar();
// Saturday 1 March 2025, midnight UTC.
const Date day0 = wall(calendar, 2025, 3, 1);
const QString hotspotKey = u"wifi:h"_s;

Date day(double days)
{
    return day0.addingSeconds(days * 86400);
}

DataPack hotspotPack(double startDay = 0, double endDay = 30, quint64 bytes = 10 * GB)
{
    DataPack pack;
    pack.id = QUuid::createUuidV5(QUuid(), u"pack"_s);
    pack.name = u"Travel"_s;
    pack.bytes = bytes;
    pack.start = day(startDay);
    pack.end = day(endDay);
    pack.networks.keys = {{hotspotKey, u"Hotspot"_s}};
    return pack;
}

UsageEntry hotspotRow(Date date, quint64 bytes)
{
    return usageRow(date, bytes - bytes / 4, bytes / 4, hotspotKey);
}

DataPackStatus statusAt(const DataPack &pack, const QList<UsageEntry> &rows, Date now,
                        QList<DataPack> packs = {})
{
    if (packs.isEmpty())
        packs = {pack};
    return DataPackStatus::make(pack, packs, rows, RowOrder::byDate, std::nullopt, 0, now, calendar,
                                {});
}

} // namespace

TEST(DataPackStatus, CountsTheRowsThePackOwnsInEitherOrder)
{
    DataPack pack = hotspotPack();
    pack.start = wall(calendar, 2025, 3, 1, 10, 40);
    DataPack later = hotspotPack(1.5, 30);
    later.id = QUuid::createUuidV5(QUuid(), u"later"_s);
    const Date now = day(2.5);
    const QList<UsageEntry> rows{
        hotspotRow(wall(calendar, 2025, 3, 1, 9, 59, 59), 4),
        hotspotRow(wall(calendar, 2025, 3, 1, 10), 1), // the start's hour counts
        hotspotRow(wall(calendar, 2025, 3, 1, 10, 20), 2),
        usageRow(day(1), 8, 0, std::nullopt),
        usageRow(day(1), 16, 0, u"unknown"_s),
        usageRow(day(1), 32, 0, u"wifi:x"_s),
        hotspotRow(day(1), 128),
        hotspotRow(day(1.5).addingSeconds(-1), 512),
        hotspotRow(day(1.5), 256), // the later pack's
        hotspotRow(now, 64), // at the upper bound
    };
    QList<UsageEntry> shuffled = rows;
    std::reverse(shuffled.begin(), shuffled.end());
    const QList<DataPack> packs{pack, later};
    const auto counted = [&](const QList<UsageEntry> &records, RowOrder order,
                             const QList<DataPack> &stored) {
        return DataPackStatus::make(pack, stored, records, order, std::nullopt, 0, now, calendar,
                                    {})
            .macBytes;
    };
    EXPECT_EQ(counted(rows, RowOrder::byDate, packs), 1u + 2 + 128 + 512);
    EXPECT_EQ(counted(shuffled, RowOrder::any, packs), 1u + 2 + 128 + 512);
    EXPECT_EQ(counted(rows, RowOrder::byDate, {later}), 0u);

    // Equal starts: the first in the list owns the rows.
    DataPack twin = pack;
    twin.id = QUuid::createUuidV5(QUuid(), u"twin"_s);
    EXPECT_EQ(counted(rows, RowOrder::byDate, {pack, twin}), 1u + 2 + 128 + 512 + 256);
    EXPECT_EQ(counted(rows, RowOrder::byDate, {twin, pack}), 0u);
}

TEST(DataPackStatus, UsedFollowsTheCountTheCorrectionAndTheFrozenFigure)
{
    const DataPackCorrection correction{day(1), 2 * GB, 7 * GB};
    struct Row
    {
        const char *name;
        std::function<void(DataPack &)> change;
        QList<UsageEntry> rows;
        Date now;
        quint64 used;
        State state;
    };
    const Row rows[] = {
        {"counted", {}, {hotspotRow(day(1), 3 * GB)}, day(2), 3 * GB, State::active},
        {"counted beyond the size",
         {},
         {hotspotRow(day(1), 12 * GB)},
         day(2),
         10 * GB,
         State::usedUp},
        {"an empty pack is used up",
         [](DataPack &pack) { pack.bytes = 0; },
         {},
         day(2),
         0,
         State::usedUp},
        {"rebased on the carrier's figure",
         [&](DataPack &pack) { pack.correction = correction; },
         {hotspotRow(day(0.5), 3 * GB), hotspotRow(day(1.5), GB / 2)},
         day(2),
         8'500'000'000,
         State::active},
        {"more counted than the carrier had left",
         [&](DataPack &pack) { pack.correction = correction; },
         {hotspotRow(day(1.5), 3 * GB)},
         day(2),
         10 * GB,
         State::usedUp},
        {"a row at the correction counts before it",
         [&](DataPack &pack) { pack.correction = correction; },
         {hotspotRow(day(1), GB)},
         day(2),
         8 * GB,
         State::active},
        {"a carrier figure above the size",
         [&](DataPack &pack) {
             pack.correction = DataPackCorrection{day(1), 15 * GB, 0};
         },
         {},
         day(2),
         0,
         State::active},
        {"frozen once over, capped at the size",
         [](DataPack &pack) { pack.finalUsed = 12 * GB; },
         {hotspotRow(day(1), GB)},
         day(30),
         10 * GB,
         State::expired},
        {"ended early by the person",
         [](DataPack &pack) {
             pack.ended = day(5);
             pack.finalUsed = 4 * GB;
         },
         {hotspotRow(day(1), GB)},
         day(6),
         4 * GB,
         State::ended},
        {"frozen figure unused while running",
         [](DataPack &pack) { pack.finalUsed = 4 * GB; },
         {hotspotRow(day(1), GB)},
         day(6),
         GB,
         State::active},
        {"ended after its planned end counts as expired",
         [](DataPack &pack) { pack.ended = day(40); },
         {},
         day(31),
         0,
         State::expired},
        {"not started", {}, {hotspotRow(day(-0.5), GB)}, day(-0.5), 0, State::upcoming},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        DataPack pack = hotspotPack();
        if (row.change)
            row.change(pack);
        const DataPackStatus status = statusAt(pack, row.rows, row.now);
        EXPECT_EQ(status.used, row.used);
        EXPECT_EQ(status.left, pack.bytes - row.used);
        EXPECT_EQ(rawValue(status.state), rawValue(row.state));
        if (row.state != State::active) {
            EXPECT_EQ(status.perDay, std::nullopt);
            EXPECT_EQ(status.paceDays, 0.0);
            EXPECT_EQ(status.runsOut, std::nullopt);
        }
    }
    EXPECT_EQ(statusAt(hotspotPack(0, 30, 0), {}, day(2)).fraction(), 1.0);
    EXPECT_EQ(statusAt(hotspotPack(), {hotspotRow(day(1), 5 * GB)}, day(2)).fraction(), 0.5);
}

TEST(DataPackStatus, PaceOfTheLastThreeDaysForecastsTheRunOut)
{
    struct Row
    {
        const char *name;
        quint64 bytes;
        Date end;
        std::optional<Date> ended;
        QList<UsageEntry> rows;
        Date now;
        double paceDays;
        double perDay;
        std::optional<Date> runsOut;
        std::optional<qint64> daysEarly;
        QString forecast;
    };
    const Row rows[] = {
        {"started twelve hours ago",
         10 * GB,
         day(30),
         {},
         {hotspotRow(day(0.1), GB)},
         day(0.5),
         0.5,
         1e9,
         day(9.5),
         21,
         u"runs out around Mar 10, 21 days before the pack ends"_s},
        {"the last three days of ten",
         10 * GB,
         day(30),
         {},
         {hotspotRow(day(1), 5 * GB), hotspotRow(day(8), 3 * GB)},
         day(10),
         3,
         1e9,
         day(12),
         18,
         u"runs out around Mar 13, 18 days before the pack ends"_s},
        {"no use in the last three days",
         10 * GB,
         day(30),
         {},
         {hotspotRow(day(1), 5 * GB)},
         day(10),
         3,
         0,
         {},
         {},
         u"no use on it in the last few days · ends Mar 31"_s},
        {"runs out on the last day",
         7 * GB,
         day(10.9),
         {},
         {hotspotRow(day(1), 2 * GB)},
         day(3),
         3,
         2e9 / 3,
         day(10.5),
         0,
         u"runs out around Mar 11, the day the pack ends"_s},
        {"runs out the day before",
         7 * GB,
         day(11.9),
         {},
         {hotspotRow(day(1), 2 * GB)},
         day(3),
         3,
         2e9 / 3,
         day(10.5),
         1,
         u"runs out around Mar 11, a day before the pack ends"_s},
        {"lasts the whole pack",
         7 * GB,
         day(10.4),
         {},
         {hotspotRow(day(1), 2 * GB)},
         day(3),
         3,
         2e9 / 3,
         {},
         {},
         u"at this pace it lasts the whole pack · ends Mar 11"_s},
        {"cut short by a newer pack, forecast to the planned end",
         25 * GB,
         day(30),
         day(20),
         {hotspotRow(day(1), 3 * GB)},
         day(3),
         3,
         1e9,
         day(25),
         5,
         u"runs out around Mar 26, 5 days before the pack ends"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        DataPack pack = hotspotPack(0, 30, row.bytes);
        pack.end = row.end;
        pack.ended = row.ended;
        const DataPackStatus status = statusAt(pack, row.rows, row.now);
        ASSERT_EQ(rawValue(status.state), u"active"_s);
        EXPECT_DOUBLE_EQ(status.paceDays, row.paceDays);
        ASSERT_TRUE(status.perDay.has_value());
        EXPECT_DOUBLE_EQ(*status.perDay, row.perDay);
        if (row.runsOut) {
            ASSERT_TRUE(status.runsOut.has_value());
            EXPECT_NEAR(status.runsOut->secondsSince1970(), row.runsOut->secondsSince1970(), 1e-3);
        } else {
            EXPECT_EQ(status.runsOut, std::nullopt);
        }
        EXPECT_EQ(status.daysEarly, row.daysEarly);
        EXPECT_EQ(status.paceIsShort(), row.paceDays < 1);
        EXPECT_EQ(status.lastsWholePack(), !row.runsOut && row.perDay > 0);
        EXPECT_EQ(status.forecastText(calendar), row.forecast);
    }
}

TEST(DataPackStatus, HistoryLineFollowsTheState)
{
    const DataPack pack = hotspotPack();
    DataPack endedEarly = pack;
    endedEarly.ended = day(5);
    struct Row
    {
        const char *name;
        DataPack pack;
        QList<UsageEntry> rows;
        Date now;
        QString line;
    };
    const Row rows[] = {
        {"upcoming", pack, {}, day(-1), u"Starts Mar 1"_s},
        {"active",
         pack,
         {},
         day(1),
         u"10 GB left · no use on it in the last few days · ends Mar 31"_s},
        {"used up",
         pack,
         {hotspotRow(day(1), 10 * GB)},
         day(2),
         u"0 B left · used up by this computer’s count · ends Mar 31"_s},
        {"expired",
         pack,
         {hotspotRow(day(1), 3 * GB)},
         day(31),
         u"Ended Mar 31 · 3 GB of 10 GB used"_s},
        {"ended early",
         endedEarly,
         {hotspotRow(day(1), 3 * GB)},
         day(6),
         u"Ended Mar 6 · 3 GB of 10 GB used"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(statusAt(row.pack, row.rows, row.now).historyLine(calendar), row.line);
    }
    EXPECT_EQ(statusAt(pack, {}, day(31)).forecastText(calendar), std::nullopt);
}

TEST(DataPackStatus, PendingBytesCountWhenThePackOwnsTheNetworkNow)
{
    const DataPack pack = hotspotPack();
    DataPack later = hotspotPack(5, 30);
    later.id = QUuid::createUuidV5(QUuid(), u"later"_s);
    struct Row
    {
        const char *name;
        std::optional<QString> key;
        Date now;
        QList<DataPack> packs;
        quint64 counted;
    };
    const Row rows[] = {
        {"on the pack's network", hotspotKey, day(2), {pack}, 5},
        {"on the unknown network", u"unknown"_s, day(2), {pack}, 0},
        {"on no network", std::nullopt, day(2), {pack}, 0},
        {"on a network another pack now serves", hotspotKey, day(6), {pack, later}, 0},
        {"after the pack finished", hotspotKey, day(31), {pack}, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const DataPackStatus status = DataPackStatus::make(pack, row.packs, {}, RowOrder::byDate,
                                                           row.key, 5, row.now, calendar, {});
        EXPECT_EQ(status.macBytes, row.counted);
    }

    DataPack corrected = pack;
    corrected.correction = DataPackCorrection{day(1), 2 * GB, 0};
    const DataPackStatus::Window window = DataPackStatus::window(corrected, day(2), calendar);
    EXPECT_EQ(DataPackStatus::addingPending({}, corrected, {corrected}, window, hotspotKey, 5,
                                            day(2), {}, calendar),
              (DataPackStatus::Sums{5, 5, 5}));
}

TEST(DataPackStatus, RowScanMarksTheRowsAroundTheWindow)
{
    const DataPack pack = hotspotPack();
    const Date now = day(10);
    const QList<UsageEntry> rows{
        hotspotRow(day(-1), 1),
        hotspotRow(day(2), 2),
        usageRow(day(6.5), 4, 0, u"wifi:x"_s), // not the pack's, still a marker
        hotspotRow(day(7.5), 8),
        hotspotRow(day(9), 16),
        hotspotRow(day(12), 32),
        hotspotRow(day(11), 64),
    };
    QList<UsageEntry> sorted = rows;
    std::sort(sorted.begin(), sorted.end(),
              [](const UsageEntry &a, const UsageEntry &b) { return a.date < b.date; });
    const DataPackStatus::Window window = DataPackStatus::window(pack, now, calendar);
    EXPECT_EQ(window.recentFrom, day(7));
    const DataPackStatus::RowScan expected{{2 + 8 + 16, 0, 8 + 16}, day(11), day(6.5), day(7.5)};
    EXPECT_EQ(
        DataPackStatus::scanRows(pack, {pack}, sorted, RowOrder::byDate, window, {}, calendar),
        expected);
    EXPECT_EQ(DataPackStatus::scanRows(pack, {pack}, rows, RowOrder::any, window, {}, calendar),
              expected);
    EXPECT_EQ(DataPackStatus::scanRows(pack, {pack}, sorted, RowOrder::byDate,
                                       DataPackStatus::window(pack, day(-1), calendar), {},
                                       calendar),
              DataPackStatus::RowScan{});
}

TEST(DataPackStatus, CountedBytesBetweenTwoMoments)
{
    DataPack pack = hotspotPack();
    pack.start = wall(calendar, 2025, 3, 1, 10, 40);
    const QList<UsageEntry> rows{hotspotRow(wall(calendar, 2025, 3, 1, 10, 10), 1),
                                 hotspotRow(day(2), 2), hotspotRow(day(4), 4),
                                 hotspotRow(day(31), 8)};
    struct Row
    {
        const char *name;
        std::optional<Date> from;
        Date to;
        quint64 bytes;
    };
    const Row rows2[] = {
        {"from the count start", std::nullopt, day(3), 1 + 2 + 16},
        {"from a later moment", day(2), day(5), 2 + 4 + 16},
        {"up to the finish only, no pending bytes after it", std::nullopt, day(40), 1 + 2 + 4},
        {"to before the count start", std::nullopt, wall(calendar, 2025, 3, 1, 9), 0},
    };
    for (const Row &row : rows2) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DataPackStatus::countedBytes(pack, {pack}, rows, {}, hotspotKey, 16, row.from,
                                               row.to, calendar),
                  row.bytes);
    }
}
