#include "Dashboard/EventTimelineGeometry.h"
#include "Dashboard/GlowBarGeometry.h"
#include "Dashboard/HealthStripGeometry.h"
#include "Dashboard/RangeLineGeometry.h"
#include "Dashboard/SpeedBarsGeometry.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

const Date now = Date::fromSecondsSince1970(1'750'000'000);

QList<HealthCheck> checks(const QList<ConnectionHealth> &healths)
{
    QList<HealthCheck> result;
    for (qsizetype i = 0; i < healths.size(); ++i)
        result.append({now.addingSeconds(-300.0 * double(healths.size() - i)), healths[i]});
    return result;
}

TEST(HealthStripGeometry, OneBarPerRunSharingTheWidthAfterTheGaps)
{
    using enum ConnectionHealth;
    using Bar = HealthStripGeometry::Bar;
    const struct
    {
        const char *name;
        QList<ConnectionHealth> healths;
        double width;
        QList<Bar> bars;
    } rows[] = {
        {"no checks", {}, 100, {}},
        {"72 good checks: one low blue bar across", QList<ConnectionHealth>(72, good), 100,
         {{good, 0, 100, 4}}},
        {"good, poor, good: thirds after two gaps", {good, poor, good}, 101,
         {{good, 0, 33, 4}, {poor, 34, 33, 8}, {good, 68, 33, 4}}},
        {"unknown and unstable", {unknown, unknown, degraded, degraded}, 41,
         {{unknown, 0, 20, 2}, {degraded, 21, 20, 6}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HealthStripGeometry::bars(checks(row.healths), row.width), row.bars);
    }
}

TEST(HealthStripGeometry, ARunOfOneCheckAmongManyKeepsASliver)
{
    QList<ConnectionHealth> healths(71, ConnectionHealth::good);
    healths.insert(35, ConnectionHealth::poor);
    const QList<HealthStripGeometry::Bar> bars = HealthStripGeometry::bars(checks(healths), 100);
    ASSERT_EQ(bars.size(), 3);
    // 98 points shared by 72 checks give the lone check 1.36 points: raised to 1.5.
    EXPECT_DOUBLE_EQ(bars[1].width, 1.5);
    EXPECT_DOUBLE_EQ(bars[0].width, 35 * 98.0 / 72);
}

TEST(HealthStripGeometry, ShowsTheLatest72ChecksAndTheAgeOfTheOldest)
{
    QList<HealthCheck> samples = checks(QList<ConnectionHealth>(80, ConnectionHealth::good));
    samples[0].health = ConnectionHealth::poor;
    const QList<HealthCheck> shown = HealthStripGeometry::shownSamples(samples);
    ASSERT_EQ(shown.size(), 72);
    EXPECT_EQ(shown.first(), samples[8]);
    // The ninth-oldest check ran 72 × 5 minutes ago: six hours.
    EXPECT_EQ(HealthStripGeometry::ageText(shown, now), u"6 h ago"_s);
    EXPECT_EQ(HealthStripGeometry::bars(shown, 100).size(), 1);
    EXPECT_EQ(HealthStripGeometry::ageText({}, now), u"No checks yet"_s);
}

TEST(HealthStripGeometry, MinutesAgoTurnsIntoHoursAfter89Minutes)
{
    const struct
    {
        double secondsAgo;
        const char16_t *text;
    } rows[] = {
        {-120, u"1 min ago"},     {30, u"1 min ago"},       {119, u"1 min ago"},
        {120, u"2 min ago"},      {89 * 60 + 59, u"89 min ago"}, {90 * 60, u"2 h ago"},
        {149 * 60, u"2 h ago"},   {150 * 60, u"3 h ago"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.secondsAgo);
        EXPECT_EQ(HealthStripGeometry::minutesAgoText(now.addingSeconds(-row.secondsAgo), now),
                  QString::fromUtf16(row.text));
    }
}

TEST(HealthStripGeometry, DrawsEachHealthInItsOwnPathOnTheBottomOfTheRow)
{
    HealthStripGeometry geometry;
    EXPECT_FALSE(geometry.hasRuns());
    geometry.setProperty("samples", QVariant::fromValue(checks(
        {ConnectionHealth::good, ConnectionHealth::poor})));
    geometry.setProperty("now", now.toDateTime());
    geometry.setProperty("width", 21.0);
    EXPECT_TRUE(geometry.hasRuns());
    EXPECT_EQ(geometry.goodPath(), u"M0.000 4.000 L10.000 4.000 L10.000 8.000 L0.000 8.000 L0.000 4.000"_s);
    EXPECT_EQ(geometry.poorPath(), u"M11.000 0.000 L21.000 0.000 L21.000 8.000 L11.000 8.000 L11.000 0.000"_s);
    EXPECT_TRUE(geometry.degradedPath().isEmpty());
    EXPECT_EQ(geometry.ageText(), u"10 min ago"_s);
}

TEST(RangeLineGeometry, CutsTheValuesIntoSlices)
{
    const struct
    {
        const char *name;
        qsizetype values;
        int slices;
        qsizetype chunks;
    } rows[] = {
        {"72 values in 18 slices of 4", 72, 18, 18},
        {"10 values in 18 slices: one each", 10, 18, 10},
        {"73 values in 18 slices of 5", 73, 18, 15},
        {"no slices asked: one", 5, 0, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QList<double> values;
        for (qsizetype i = 0; i < row.values; ++i)
            values.append(double(i % 7));
        const auto points = RangeLineGeometry::points(values, row.slices, std::nullopt, 110, 20);
        EXPECT_EQ(points.middles.size(), row.chunks);
        EXPECT_DOUBLE_EQ(points.middles.first().x(), 5);
        if (row.chunks > 1) {
            EXPECT_DOUBLE_EQ(points.middles.last().x(), 105);
        }
    }
}

TEST(RangeLineGeometry, EachSliceGivesItsLowestHighestAndUpperMiddle)
{
    // T = max(1, 1.4 × the value at index 7 of the sorted eight) = 1.4 × 40 = 56.
    const auto points = RangeLineGeometry::points({30, 10, 20, 40, 5, 5, 5, 8}, 2, std::nullopt,
                                                  110, 58);
    const auto y = [](double value) { return 57 - value / 56 * 56; };
    EXPECT_EQ(points.minima, (QList<QPointF>{{5, y(10)}, {105, y(5)}}));
    EXPECT_EQ(points.maxima, (QList<QPointF>{{5, y(40)}, {105, y(8)}}));
    // Of an even count, the upper of the two middle values.
    EXPECT_EQ(points.middles, (QList<QPointF>{{5, y(30)}, {105, y(5)}}));
}

TEST(RangeLineGeometry, TopValueFromTheCeilingOrThe90thPercentile)
{
    const struct
    {
        const char *name;
        QList<double> values;
        std::optional<double> ceiling;
        double top;
    } rows[] = {
        {"no values", {}, std::nullopt, 1.4},
        {"small values raised to 1", {0.5, 0.5}, std::nullopt, 1},
        {"the ceiling", {500}, 70, 70},
        {"a ceiling below 1", {0.2}, 0.5, 1},
        {"90th percentile of ten: the largest", {1, 2, 3, 4, 5, 6, 7, 8, 9, 100}, std::nullopt,
         140},
        {"90th percentile of twenty", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10,
                                       11, 12, 13, 14, 15, 16, 17, 18, 50, 100},
         std::nullopt, 70},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(RangeLineGeometry::topValue(row.values, row.ceiling), row.top);
    }
}

TEST(RangeLineGeometry, PlacesValuesBetweenBaseAndTopWithoutALowerClamp)
{
    const struct
    {
        const char *name;
        double value;
        std::optional<double> ceiling;
        double y;
    } rows[] = {
        {"half of T sits at half height", 0.5, std::nullopt, 10},
        {"signal at -30 dBm touches the top", 70, 70, 1},
        {"above the ceiling is held at the top", 90, 70, 1},
        {"signal at -100 dBm lies on the base", 0, 70, 19},
        {"below zero falls lower still", -35, 70, 28},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto points = RangeLineGeometry::points({row.value}, 18, row.ceiling, 100, 20);
        ASSERT_EQ(points.middles.size(), 1);
        EXPECT_EQ(points.middles.first(), QPointF(5, row.y));
    }
}

TEST(RangeLineGeometry, TheBandGoesOutAlongTheHighestAndBackAlongTheLowest)
{
    RangeLineGeometry::Points points;
    points.maxima = {{5, 2}, {55, 4}, {105, 6}};
    points.minima = {{5, 12}, {55, 14}, {105, 16}};
    const QPainterPath band = RangeLineGeometry::band(points);
    EXPECT_EQ(QPointF(band.elementAt(0)), QPointF(5, 2));
    EXPECT_EQ(band.currentPosition(), QPointF(5, 2)); // closed back at the start
    EXPECT_TRUE(band.contains(QPointF(55, 9)));
    EXPECT_FALSE(band.contains(QPointF(55, 1)));
    EXPECT_TRUE(RangeLineGeometry::band({}).isEmpty());

    // One value: band and line are single points with the dot on it.
    RangeLineGeometry geometry;
    geometry.setProperty("values", QVariant::fromValue(QList<double>{0.5}));
    geometry.setProperty("width", 100.0);
    geometry.setProperty("height", 20.0);
    EXPECT_TRUE(geometry.hasPoints());
    EXPECT_EQ(geometry.lastPoint(), QPointF(5, 10));
    EXPECT_EQ(geometry.linePath(), u"M5.000 10.000"_s);
}

TEST(GlowBarGeometry, FillsTheFractionButAlwaysShowsASliver)
{
    const struct
    {
        double fraction;
        double width;
    } rows[] = {{0, 3}, {-0.5, 3}, {0.01, 3}, {0.5, 100}, {0.999, 199.8}, {1, 200}, {1.2, 200}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.fraction);
        EXPECT_DOUBLE_EQ(GlowBarGeometry::fillWidth(row.fraction, 200), row.width);
    }
}

TEST(SpeedBarsGeometry, NewestOnTheTrailingEdgeScaledToTheFastest)
{
    const struct
    {
        const char *name;
        QList<double> values;
        QList<QRectF> bars;
    } rows[] = {
        {"no tests", {}, {}},
        {"one test is full height", {42}, {{90, 0, 10, 20}}},
        {"50 and 100", {50, 100}, {{77, 10, 10, 10}, {90, 0, 10, 20}}},
        {"0 Mbps still shows 2 points", {0, 10}, {{77, 18, 10, 2}, {90, 0, 10, 20}}},
        {"below 1 Mbps scaled against 1", {0.5}, {{90, 10, 10, 10}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SpeedBarsGeometry::bars(row.values, 100, 20), row.bars);
    }

    SpeedBarsGeometry geometry;
    geometry.setProperty("values", QVariant::fromValue(QList<double>{50, 100}));
    geometry.setProperty("width", 100.0);
    geometry.setProperty("height", 20.0);
    EXPECT_TRUE(geometry.olderPath().startsWith(u"M77.000 10.000"_s));
    EXPECT_TRUE(geometry.newestPath().startsWith(u"M90.000 0.000"_s));
}

TEST(EventTimelineGeometry, PlacesTicksAndOutagesOnTheDay)
{
    const Date start = now.addingSeconds(-86400);
    const auto at = [&](double hours) { return start.addingSeconds(hours * 3600); };
    using Mark = EventTimelineGeometry::Mark;
    const struct
    {
        const char *name;
        TimelineEvent event;
        QRectF rect;
    } rows[] = {
        {"a change is a tick centred on its moment", {u"a"_s, at(6), at(6), u"Wi-Fi"_s},
         {59, 10, 2, 10}},
        {"an outage spans its duration",
         {u"b"_s, at(12), at(18), QString::fromLatin1(TimelineEvent::unreachableKind)},
         {120, 4, 60, 16}},
        {"an open outage runs to the end of the axis",
         {u"c"_s, at(18), std::nullopt, QString::fromLatin1(TimelineEvent::unreachableKind)},
         {180, 4, 60, 16}},
        {"a short outage is at least 3 points",
         {u"d"_s, at(1), at(1.01), QString::fromLatin1(TimelineEvent::unreachableKind)},
         {10, 4, 3, 16}},
        {"a tick at the very end stays visible", {u"e"_s, at(24), std::nullopt, u"Wi-Fi"_s},
         {238, 10, 2, 10}},
        {"a tick at the very start", {u"f"_s, at(0), std::nullopt, u"Wi-Fi"_s}, {0, 10, 2, 10}},
        {"an outage begun before the axis starts at its leading edge",
         {u"g"_s, at(-2), at(2), QString::fromLatin1(TimelineEvent::unreachableKind)},
         {0, 4, 40, 16}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(EventTimelineGeometry::marks({row.event}, start, 240, 20),
                  (QList<Mark>{{row.event.id, row.rect, row.event.isOutage()}}));
    }
}

TEST(EventTimelineGeometry, OutagesAreDrawnAfterEveryOtherEvent)
{
    const Date start = now.addingSeconds(-86400);
    const QString outage = QString::fromLatin1(TimelineEvent::unreachableKind);
    QList<TimelineEvent> events;
    for (const QString &id : {u"1"_s, u"o1"_s, u"2"_s, u"3"_s, u"o2"_s, u"4"_s, u"5"_s}) {
        events.append({id, start.addingSeconds(3600), std::nullopt,
                       id.startsWith(u'o') ? outage : u"Network changed"_s});
    }
    QStringList order;
    for (const auto &mark : EventTimelineGeometry::marks(events, start, 240, 20))
        order.append(mark.id);
    EXPECT_EQ(order, (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"o1"_s, u"o2"_s}));
}

} // namespace
} // namespace zoradur::test
