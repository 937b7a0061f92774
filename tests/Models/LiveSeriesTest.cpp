#include "Models/LiveSeries.h"

#include <gtest/gtest.h>

using namespace zoradur;

namespace {

LiveSeries seriesOf(std::initializer_list<std::pair<double, double>> samples)
{
    LiveSeries series;
    for (const auto &[down, up] : samples)
        series.append(down, up);
    return series;
}

QList<float> zeros(qsizetype count)
{
    return QList<float>(count, 0.0f);
}

} // namespace

TEST(LiveSeries, KeepsTheNewestSamplesUpToTheCapacity)
{
    LiveSeries series;
    for (int i = 1; i <= LiveSeries::capacity + 1; ++i)
        series.append(i, -i);
    ASSERT_EQ(series.down.size(), LiveSeries::capacity);
    ASSERT_EQ(series.up.size(), LiveSeries::capacity);
    EXPECT_EQ(series.down.front(), 2.0f);
    EXPECT_EQ(series.down.back(), 301.0f);
    EXPECT_EQ(series.up.front(), -2.0f);
}

TEST(LiveSeries, IsIdleOnlyWhenFullAndSilent)
{
    LiveSeries series;
    for (int i = 0; i < LiveSeries::capacity - 1; ++i)
        series.append(0, 0);
    EXPECT_FALSE(series.isIdle());
    series.append(0, 0);
    EXPECT_TRUE(series.isIdle());
    series.append(0, 0.5);
    EXPECT_FALSE(series.isIdle());
}

TEST(LiveSeries, HasTrafficLooksOnlyAtTheLastSamples)
{
    const LiveSeries series = seriesOf({{5, 0}, {0, 0}, {0, 3}, {0, 0}});
    EXPECT_FALSE(series.hasTraffic(1));
    EXPECT_TRUE(series.hasTraffic(2)); // the upload sample
    EXPECT_TRUE(series.hasTraffic(100));
    EXPECT_FALSE(series.hasTraffic(0));
    EXPECT_FALSE(LiveSeries {}.hasTraffic(10));
}

TEST(LiveSeries, WindowPadsWithZerosInFront)
{
    LiveSeries series;
    for (int i = 1; i <= 10; ++i)
        series.append(i, 10 * i);
    const LiveSeries::Rates window = series.window(300);
    ASSERT_EQ(window.down.size(), 300);
    ASSERT_EQ(window.up.size(), 300);
    EXPECT_EQ(window.down.mid(0, 290), zeros(290));
    EXPECT_EQ(window.down.mid(290), series.down);
    EXPECT_EQ(window.up.mid(290), series.up);

    EXPECT_EQ(series.window(3).down, (QList<float> {8, 9, 10}));
    EXPECT_TRUE(series.window(0).down.isEmpty());
}

TEST(LiveSeries, CombinedAlignsSeriesAtTheirNewestSample)
{
    const LiveSeries longer = seriesOf({{1, 10}, {2, 20}, {3, 30}});
    const LiveSeries shorter = seriesOf({{100, 1000}});
    const LiveSeries::Rates sums = LiveSeries::combined({longer, shorter});
    EXPECT_EQ(sums.down, (QList<float> {1, 2, 103}));
    EXPECT_EQ(sums.up, (QList<float> {10, 20, 1030}));
    EXPECT_EQ(LiveSeries::combined({}), LiveSeries::Rates {});
    EXPECT_EQ(LiveSeries::combined({LiveSeries {}}), LiveSeries::Rates {});
}

TEST(LiveSeries, RecentSumIsAbsentWithoutRecentTraffic)
{
    const LiveSeries old = seriesOf({{7, 7}, {0, 0}, {0, 0}});
    const LiveSeries recent = seriesOf({{0, 0}, {4, 1}});
    EXPECT_FALSE(LiveSeries::recentSum({old}, 2));
    EXPECT_FALSE(LiveSeries::recentSum({old, recent}, 0));
    EXPECT_FALSE(LiveSeries::recentSum({}, 5));

    const auto sums = LiveSeries::recentSum({old, recent}, 4);
    ASSERT_TRUE(sums);
    EXPECT_EQ(sums->down, (QList<float> {0, 7, 0, 4}));
    EXPECT_EQ(sums->up, (QList<float> {0, 7, 0, 1}));
}
