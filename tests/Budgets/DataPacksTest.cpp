#include "Budgets/DataPacks.h"

#include "BudgetTestSupport.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace zoradur {

void PrintTo(const DataPack &pack, std::ostream *out)
{
    *out << pack.name.toStdString() << " from " << pack.start.toIso8601().toStdString();
    if (pack.ended)
        *out << " ended " << pack.ended->toIso8601().toStdString();
}

} // namespace zoradur

namespace {

const Calendar calendar = utcCalendar();
const Date day0 = wall(calendar, 2025, 3, 1);
const DataPackNetworks hotspot{{{u"wifi:h"_s, u"Hotspot"_s}}, {}};

Date day(double days)
{
    return day0.addingSeconds(days * 86400);
}

// The id follows from the name, so expected lists can be written out.
DataPack pack(const QString &name, double startDay, double endDay,
              const DataPackNetworks &networks = hotspot,
              std::optional<double> endedDay = std::nullopt)
{
    DataPack result;
    result.id = QUuid::createUuidV5(QUuid(), name);
    result.name = name;
    result.bytes = 1'000'000'000;
    result.start = day(startDay);
    result.end = day(endDay);
    result.networks = networks;
    if (endedDay)
        result.ended = day(*endedDay);
    return result;
}

} // namespace

TEST(DataPacks, PutEndsReplacesOrCutsShortPacksOnOverlappingNetworks)
{
    const DataPackNetworks elsewhere{{{u"wifi:x"_s, u"Elsewhere"_s}}, {}};
    const DataPackNetworks byName{{}, u"hotspot"_s};
    struct Row
    {
        const char *name;
        QList<DataPack> stored;
        DataPack saved;
        QList<DataPack> after;
        QList<DataPack> displaced;
    };
    const Row rows[] = {
        {"a newer pack ends the running one",
         {pack(u"A"_s, 0, 30)},
         pack(u"B"_s, 10, 40),
         {pack(u"A"_s, 0, 30, hotspot, 10), pack(u"B"_s, 10, 40)},
         {pack(u"A"_s, 0, 30, hotspot, 10)}},
        {"a pack running into a later one stops at its start",
         {pack(u"A"_s, 10, 40)},
         pack(u"B"_s, 0, 30),
         {pack(u"B"_s, 0, 30, hotspot, 10), pack(u"A"_s, 10, 40)},
         {}},
        {"the same start replaces",
         {pack(u"A"_s, 0, 30), pack(u"C"_s, 40, 50)},
         pack(u"B"_s, 0, 20),
         {pack(u"B"_s, 0, 20), pack(u"C"_s, 40, 50)},
         {pack(u"A"_s, 0, 30)}},
        {"other networks are never touched",
         {pack(u"A"_s, 0, 30, elsewhere)},
         pack(u"B"_s, 0, 40),
         {pack(u"A"_s, 0, 30, elsewhere), pack(u"B"_s, 0, 40)},
         {}},
        {"a pack that finished at the new start is left alone",
         {pack(u"A"_s, 0, 10)},
         pack(u"B"_s, 10, 40),
         {pack(u"A"_s, 0, 10), pack(u"B"_s, 10, 40)},
         {}},
        {"saving a pack again replaces its entry",
         {pack(u"A"_s, 0, 30), pack(u"C"_s, 2, 3, elsewhere)},
         pack(u"A"_s, 5, 30),
         {pack(u"C"_s, 2, 3, elsewhere), pack(u"A"_s, 5, 30)},
         {}},
        {"a name text overlaps a chosen network of that name",
         {pack(u"A"_s, 0, 30)},
         pack(u"B"_s, 10, 40, byName),
         {pack(u"A"_s, 0, 30, hotspot, 10), pack(u"B"_s, 10, 40, byName)},
         {pack(u"A"_s, 0, 30, hotspot, 10)}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QList<DataPack> packs = row.stored;
        EXPECT_EQ(DataPacks::put(row.saved, packs, {}), row.displaced);
        EXPECT_EQ(packs, row.after);
    }
}

TEST(DataPacks, PrunedKeepsPacksThatFinishedWithin366Days)
{
    const QList<DataPack> packs{pack(u"old"_s, -400, -367), pack(u"edge"_s, -400, -366),
                                pack(u"recent"_s, -400, -365),
                                pack(u"ended"_s, -10, 30, hotspot, -367)};
    EXPECT_EQ(DataPacks::pruned(packs, day0), QList<DataPack>{pack(u"recent"_s, -400, -365)});
}

TEST(DataPacks, UsageCountsForTheCoveringPackThatStartedLast)
{
    DataPack first = pack(u"first"_s, 0, 30);
    first.start = wall(calendar, 2025, 3, 1, 10, 40);
    DataPack later = pack(u"later"_s, 5, 20, DataPackNetworks{{}, u"hot"_s});
    later.start = wall(calendar, 2025, 3, 6, 12, 30);
    const DataPack twin = pack(u"twin"_s, 25, 40);
    const QList<DataPack> packs{first, later, pack(u"other"_s, 0, 30, DataPackNetworks{{}, u"x"_s}),
                                twin, pack(u"twin 2"_s, 25, 40)};
    const NetworkNameLookup names = [](const QString &key) -> std::optional<QString> {
        if (key == u"wifi:h"_s)
            return u"Hotspot"_s;
        return std::nullopt;
    };

    const QList<DataPacks::Rival> rivals =
        DataPacks::rivals(u"wifi:h"_s, names, packs, first.id, calendar);
    ASSERT_EQ(rivals.size(), 4);
    EXPECT_EQ(rivals[0],
              (DataPacks::Rival{first.start, wall(calendar, 2025, 3, 1, 10), first.end, true}));
    EXPECT_EQ(rivals[1].from, wall(calendar, 2025, 3, 6, 12));
    EXPECT_FALSE(rivals[1].mine);
    EXPECT_TRUE(DataPacks::rivals(u"unknown"_s, names, packs, first.id, calendar).isEmpty());
    // Without a name the name text cannot match.
    EXPECT_EQ(DataPacks::rivals(u"wifi:h"_s, {}, packs, first.id, calendar).size(), 3);

    struct Row
    {
        const char *name;
        Date moment;
        std::optional<Date> ownerStart;
    };
    const Row rows[] = {
        {"before the first pack's hour", wall(calendar, 2025, 3, 1, 9, 59, 59), std::nullopt},
        {"in the hour of its start", wall(calendar, 2025, 3, 1, 10), first.start},
        {"before the later pack's hour", wall(calendar, 2025, 3, 6, 11, 59), first.start},
        {"in the later pack's hour", wall(calendar, 2025, 3, 6, 12), later.start},
        {"after the later pack finished", day(20), first.start},
        {"equal starts go to the first listed", day(26), twin.start},
        {"after every finish", day(40), std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<DataPacks::Rival> owner = DataPacks::owner(rivals, row.moment);
        EXPECT_EQ(owner ? std::optional<Date>(owner->start) : std::nullopt, row.ownerStart);
    }
}

TEST(DataPacks, ActiveAndCurrentPickTheRunningPack)
{
    const DataPack a = pack(u"A"_s, 0, 30);
    const DataPack b = pack(u"B"_s, 10, 30);
    const DataPack b2 = pack(u"B2"_s, 10, 30);
    const DataPack other = pack(u"other"_s, 0, 30, DataPackNetworks{{{u"wifi:x"_s, u"X"_s}}, {}});
    const QList<DataPack> packs{a, b, b2};
    EXPECT_EQ(DataPacks::active(packs, u"wifi:h"_s, std::nullopt, day(5)), a);
    EXPECT_EQ(DataPacks::active(packs, u"wifi:h"_s, std::nullopt, day(12)), b);
    EXPECT_EQ(DataPacks::active(packs, u"wifi:h"_s, std::nullopt, day(30)), std::nullopt);
    EXPECT_EQ(DataPacks::active(packs, u"unknown"_s, u"Hotspot"_s, day(5)), std::nullopt);

    EXPECT_EQ(DataPacks::current({a}, u"unknown"_s, std::nullopt, day(5)), a);
    EXPECT_EQ(DataPacks::current({other}, std::nullopt, std::nullopt, day(5)), other);
    EXPECT_EQ(DataPacks::current({a, other}, u"wifi:x"_s, std::nullopt, day(5)), other);
    EXPECT_EQ(DataPacks::current({a, other}, u"unknown"_s, std::nullopt, day(5)), std::nullopt);
    EXPECT_EQ(DataPacks::current({a}, u"unknown"_s, std::nullopt, day(31)), std::nullopt);
}
