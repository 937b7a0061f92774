#include "FilterModel/InspectionTable.h"

#include "Support/QtPrinters.h"

#include <QUuid>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

using Table = InspectionTable<QString, int>;
using Lookup = Table::Lookup;
using FlowTable = InspectionTable<QUuid, int>;

} // namespace

TEST(InspectionTable, KeepsAtLeastOneEntry)
{
    EXPECT_EQ(Table(0, 10).capacity(), 1);
    EXPECT_EQ(Table(-5, 10).capacity(), 1);
    const Table table(4096, 300);
    EXPECT_EQ(table.capacity(), 4096);
    EXPECT_EQ(table.maxAge(), 300);
    EXPECT_EQ(table.count(), 0);
}

TEST(InspectionTable, DropsTheOldestEntryOfAFullTableAndRemembersIt)
{
    FlowTable table(4096, 300);
    QList<QUuid> keys;
    for (int i = 0; i < 4096; ++i) {
        keys.append(QUuid::createUuid());
        ASSERT_EQ(table.insert(i, keys.last(), 1000 + i * 0.01), 0);
    }
    const QUuid newcomer = QUuid::createUuid();
    EXPECT_EQ(table.insert(-1, newcomer, 1100), 1);
    EXPECT_EQ(table.count(), 4096);
    EXPECT_EQ(table.lookup(keys.first()), FlowTable::Lookup::expired());
    EXPECT_EQ(table.lookup(keys[1]), FlowTable::Lookup::active(1));
    EXPECT_EQ(table.lookup(newcomer), FlowTable::Lookup::active(-1));

    // Inserted again, the dropped key is active; room is made by dropping the next oldest.
    EXPECT_EQ(table.insert(7, keys.first(), 1101), 1);
    EXPECT_EQ(table.lookup(keys.first()), FlowTable::Lookup::active(7));
    EXPECT_EQ(table.lookup(keys[1]), FlowTable::Lookup::expired());
}

TEST(InspectionTable, DropsEveryEntryOlderThanMaxAgeWhenRoomIsNeeded)
{
    Table table(3, 10);
    table.insert(1, u"a"_s, 0);
    table.insert(2, u"b"_s, 1);
    table.insert(3, u"c"_s, 5);
    // Old entries stay while nothing needs room.
    EXPECT_EQ(table.lookup(u"a"_s), Lookup::active(1));
    EXPECT_EQ(table.insert(4, u"d"_s, 11.5), 2);
    EXPECT_EQ(table.count(), 2);
    EXPECT_EQ(table.lookup(u"a"_s), Lookup::expired());
    EXPECT_EQ(table.lookup(u"b"_s), Lookup::expired());
    EXPECT_EQ(table.lookup(u"c"_s), Lookup::active(3));
}

TEST(InspectionTable, KeepsAnEntryExactlyMaxAgeOld)
{
    Table table(2, 10);
    table.insert(1, u"a"_s, -5);
    table.insert(2, u"b"_s, 0);
    // At 10, "a" is past the maximum age and goes; "b" is exactly at it and stays.
    EXPECT_EQ(table.insert(3, u"c"_s, 10), 1);
    EXPECT_EQ(table.lookup(u"a"_s), Lookup::expired());
    EXPECT_EQ(table.lookup(u"b"_s), Lookup::active(2));
}

TEST(InspectionTable, ReplacesAKnownKeyWithoutMakingRoom)
{
    Table table(2, 10);
    table.insert(1, u"a"_s, 0);
    table.insert(2, u"b"_s, 1);
    EXPECT_EQ(table.insert(10, u"a"_s, 50), 0);
    EXPECT_EQ(table.lookup(u"a"_s), Lookup::active(10));
    // The replaced entry took the new time, so "b" is now the oldest.
    EXPECT_EQ(table.insert(3, u"c"_s, 51), 1);
    EXPECT_EQ(table.lookup(u"b"_s), Lookup::expired());
    EXPECT_EQ(table.lookup(u"a"_s), Lookup::active(10));
}

TEST(InspectionTable, RemoveForgetsAKeyEvenWhenItHadExpired)
{
    Table table(1, 10);
    table.insert(1, u"a"_s, 0);
    table.insert(2, u"b"_s, 1);
    ASSERT_EQ(table.lookup(u"a"_s), Lookup::expired());
    table.remove(u"a"_s);
    table.remove(u"b"_s);
    EXPECT_EQ(table.lookup(u"a"_s), Lookup::unknown());
    EXPECT_EQ(table.lookup(u"b"_s), Lookup::unknown());
    EXPECT_EQ(table.count(), 0);
    EXPECT_EQ(table.lookup(u"never"_s), Lookup::unknown());
}

TEST(InspectionTable, RemembersNoMoreDroppedKeysThanItsCapacity)
{
    Table table(2, 10);
    const QStringList keys{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s};
    for (int i = 0; i < keys.size(); ++i)
        table.insert(i, keys[i], i);
    // a, b and c were dropped in that order; only the last two are remembered.
    EXPECT_EQ(table.lookup(u"a"_s), Lookup::unknown());
    EXPECT_EQ(table.lookup(u"b"_s), Lookup::expired());
    EXPECT_EQ(table.lookup(u"c"_s), Lookup::expired());
    // A remembered key inserted again leaves the memory, so the next drop pushes nothing out.
    table.remove(u"d"_s);
    table.insert(9, u"b"_s, 10);
    EXPECT_EQ(table.lookup(u"b"_s), Lookup::active(9));
    EXPECT_EQ(table.insert(8, u"f"_s, 11), 1); // drops "e"
    EXPECT_EQ(table.lookup(u"c"_s), Lookup::expired());
    EXPECT_EQ(table.lookup(u"e"_s), Lookup::expired());
}
