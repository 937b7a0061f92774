#include "Protection/ProtectionChart.h"

#include <gtest/gtest.h>

namespace zoradur::test {
namespace {

using Group = ProtectionActivity::Group;
using Block = ProtectionChart::Block;

ProtectionActivity::Day day(qint64 threats, qint64 trackers, qint64 agentGuard)
{
    ProtectionActivity::Day made;
    const std::pair<Group, qint64> counts[] = {
            {Group::threats, threats}, {Group::trackers, trackers}, {Group::agentGuard, agentGuard}};
    for (const auto &[group, count] : counts) {
        if (count > 0)
            made.counts.insert(group, count);
    }
    return made;
}

TEST(ProtectionChart, ThePeakIsTheBusiestDayButNeverBelowOne)
{
    const struct
    {
        const char *name;
        QList<ProtectionActivity::Day> days;
        qint64 peak;
    } rows[] = {
            {"no blocks", {day(0, 0, 0), day(0, 0, 0)}, 1},
            {"busiest day has one", {day(0, 0, 0), day(1, 0, 0)}, 1},
            {"busiest day has two", {day(1, 0, 0), day(1, 1, 0)}, 2},
            {"groups add up", {day(3, 4, 5), day(10, 0, 0)}, 12},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ProtectionChart::peak(row.days), row.peak);
    }
}

TEST(ProtectionChart, BarHeightsScaleToThePeakInEitherForm)
{
    const struct
    {
        const char *name;
        ProtectionActivity::Day day;
        qint64 peak;
        bool compact;
        QList<Block> blocks;
    } rows[] = {
            {"a day without blocks has no block", day(0, 0, 0), 5, true, {}},
            {"the busiest day of one fills the compact frame", day(1, 0, 0), 1, true,
             {{std::nullopt, 28}}},
            {"the busiest day of one fills the full frame", day(1, 0, 0), 1, false,
             {{Group::threats, 76}}},
            {"one block beside a hundred is still two points", day(0, 1, 0), 100, true,
             {{std::nullopt, 2}}},
            {"half the peak is half the compact frame", day(2, 3, 0), 10, true,
             {{std::nullopt, 14}}},
            {"the full bar stacks threats, trackers, agent guard from the top", day(1, 2, 1), 4,
             false,
             {{Group::threats, 19}, {Group::trackers, 38}, {Group::agentGuard, 19}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ProtectionChart::blocks(row.day, row.peak, row.compact), row.blocks);
    }
}

TEST(ProtectionChart, OutlinesFillTheBarFromTheFramesBottomWithOnlyTheTopRounded)
{
    const QList<Block> stacked{{Group::threats, 19}, {Group::trackers, 38}, {Group::agentGuard, 19}};
    const QList<QPainterPath> paths = ProtectionChart::outlines(stacked, false);
    ASSERT_EQ(paths.size(), 3);
    EXPECT_EQ(paths.at(0).boundingRect(), QRectF(0, 0, 26, 19));
    EXPECT_EQ(paths.at(1).boundingRect(), QRectF(0, 19, 26, 38));
    EXPECT_EQ(paths.at(2).boundingRect(), QRectF(0, 57, 26, 19));
    // The top corners are cut; the bottom ones are square.
    EXPECT_FALSE(paths.at(0).contains(QPointF(0.2, 0.2)));
    EXPECT_FALSE(paths.at(0).contains(QPointF(25.8, 0.2)));
    EXPECT_TRUE(paths.at(0).contains(QPointF(13, 0.5)));
    EXPECT_TRUE(paths.at(2).contains(QPointF(0.2, 75.8)));
    EXPECT_TRUE(paths.at(2).contains(QPointF(25.8, 75.8)));

    const QList<QPainterPath> low = ProtectionChart::outlines({{std::nullopt, 2}}, true);
    ASSERT_EQ(low.size(), 1);
    EXPECT_EQ(low.at(0).boundingRect(), QRectF(0, 26, 16, 2)) << "a low bar keeps its height";
}

} // namespace
} // namespace zoradur::test
