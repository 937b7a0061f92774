#include "Models/AppListOrder.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

struct Row
{
    QString id;
    quint64 bytes = 0;
};

QString idOf(const Row &row)
{
    return row.id;
}

quint64 bytesOf(const Row &row)
{
    return row.bytes;
}

QList<Row> rows(const QStringList &ids)
{
    QList<Row> list;
    for (const QString &id : ids)
        list.append({id, 0});
    return list;
}

QStringList ids(const QList<Row> &list)
{
    QStringList result;
    for (const Row &row : list)
        result.append(row.id);
    return result;
}

QStringList ordered(AppListOrder &order, const QStringList &input)
{
    return ids(order.ordered(rows(input), idOf));
}

} // namespace

TEST(AppListOrder, KeepsTheOrderOfTheFirstList)
{
    AppListOrder order;
    EXPECT_EQ(ordered(order, {u"A"_s, u"B"_s, u"C"_s}), (QStringList {u"A"_s, u"B"_s, u"C"_s}));
    EXPECT_EQ(order.rank, (QHash<QString, double> {{u"A"_s, 0}, {u"B"_s, 1}, {u"C"_s, 2}}));
    EXPECT_EQ(ordered(order, {u"C"_s, u"B"_s, u"A"_s}), (QStringList {u"A"_s, u"B"_s, u"C"_s}));
}

TEST(AppListOrder, SlotsNewcomersInAfterTheRowBeforeThem)
{
    AppListOrder order;
    order.rank = {{u"A"_s, 0}, {u"B"_s, 1}};
    EXPECT_EQ(ordered(order, {u"A"_s, u"X"_s, u"Y"_s, u"B"_s}),
              (QStringList {u"A"_s, u"X"_s, u"Y"_s, u"B"_s}));
    EXPECT_DOUBLE_EQ(order.rank.value(u"X"_s), 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(order.rank.value(u"Y"_s), 2.0 / 3.0);
}

TEST(AppListOrder, PutsLeadingNewcomersAboveEveryRememberedRow)
{
    AppListOrder order;
    order.rank = {{u"A"_s, 0}, {u"B"_s, 1}, {u"gone"_s, -3}};
    EXPECT_EQ(ordered(order, {u"X"_s, u"A"_s, u"B"_s}), (QStringList {u"X"_s, u"A"_s, u"B"_s}));
    EXPECT_DOUBLE_EQ(order.rank.value(u"X"_s), -3.5);
}

TEST(AppListOrder, PlacesANewcomerBeforeARowThatLeftAndCameBack)
{
    AppListOrder order;
    ordered(order, {u"A"_s, u"B"_s, u"C"_s});
    EXPECT_EQ(ordered(order, {u"A"_s, u"X"_s, u"C"_s}), (QStringList {u"A"_s, u"X"_s, u"C"_s}));
    EXPECT_DOUBLE_EQ(order.rank.value(u"X"_s), 0.5);
    EXPECT_EQ(ordered(order, {u"C"_s, u"B"_s, u"A"_s, u"X"_s}),
              (QStringList {u"A"_s, u"X"_s, u"B"_s, u"C"_s}));
}

TEST(AppListOrder, PlacesANewcomerAfterTheLastRowBelowRememberedRanks)
{
    AppListOrder order;
    order.rank = {{u"A"_s, 0}, {u"B"_s, 1}};
    EXPECT_EQ(ordered(order, {u"A"_s, u"B"_s, u"X"_s}), (QStringList {u"A"_s, u"B"_s, u"X"_s}));
    EXPECT_DOUBLE_EQ(order.rank.value(u"X"_s), 1.5);

    order.rank = {{u"A"_s, 0}, {u"gone"_s, 0.8}};
    EXPECT_EQ(ordered(order, {u"A"_s, u"Y"_s}), (QStringList {u"A"_s, u"Y"_s}));
    EXPECT_DOUBLE_EQ(order.rank.value(u"Y"_s), 0.4);
}

TEST(AppListOrder, StartsOverAfterAReset)
{
    AppListOrder order;
    ordered(order, {u"A"_s, u"B"_s, u"C"_s});
    order.reset();
    EXPECT_TRUE(order.rank.isEmpty());
    EXPECT_EQ(ordered(order, {u"C"_s, u"B"_s, u"A"_s}), (QStringList {u"C"_s, u"B"_s, u"A"_s}));
}

TEST(AppListOrder, OrdersEqualRanksByIdentifierAndReturnsEachIdentifierOnce)
{
    AppListOrder order;
    order.rank = {{u"B"_s, 1}, {u"A"_s, 1}};
    const QList<Row> input {{u"B"_s, 1}, {u"A"_s, 2}, {u"B"_s, 3}};
    const QList<Row> result = order.ordered(input, idOf);
    ASSERT_EQ(ids(result), (QStringList {u"A"_s, u"B"_s}));
    EXPECT_EQ(result.at(1).bytes, 1u) << "the first row with the identifier";
}

TEST(AppListOrder, SortsByBytesThenIdentifier)
{
    const QList<Row> input {{u"b"_s, 300}, {u"c"_s, 500}, {u"a"_s, 300}, {u"d"_s, 0}};
    EXPECT_EQ(ids(AppListOrder::sorted(input, idOf, bytesOf)),
              (QStringList {u"c"_s, u"a"_s, u"b"_s, u"d"_s}));
    const auto hasTraffic = [](const Row &row) {
        return row.bytes > 0;
    };
    EXPECT_EQ(ids(AppListOrder::sorted(input, hasTraffic, idOf, bytesOf)),
              (QStringList {u"c"_s, u"a"_s, u"b"_s}));
}
