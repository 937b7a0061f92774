#include "Traffic/InterfaceTally.h"
#include "Platform/Linux/LinuxInterfaceByteCounters.h"
#include "Traffic/InterfaceCounterCheck.h"
#include "Traffic/InterfaceCounters.h"

#include "FakeInterfaceKinds.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace zoradur {
void PrintTo(const ByteCount &count, std::ostream *out)
{
    *out << count.received << '/' << count.sent;
}
} // namespace zoradur

namespace {

const QSet<QString> wifiNames{u"en0"_s};

class InterfaceTallyTest : public ::testing::Test
{
protected:
    ByteCount advance(const InterfaceReadings &readings, double elapsed = 1.0,
                      QStringView scope = u"external")
    {
        return tally.advance(readings, scope, wifiNames, elapsed, kinds);
    }

    test::FakeInterfaceKinds kinds;
    InterfaceTally tally;
};

} // namespace

TEST(InterfaceCounters, CountsOnlyPhysicalLinksOfTheScope)
{
    const test::FakeInterfaceKinds kinds;
    const struct
    {
        const char *name;
        QStringView scope;
        QSet<QString> counted;
    } rows[] = {
        {"wifi", u"wifi", {u"en0"_s}},
        {"wired", u"wired", {u"en5"_s}},
        {"external", u"external", {u"en0"_s, u"en5"_s}},
        {"unknown scope counts like external", u"everything", {u"en0"_s, u"en5"_s}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QSet<QString> counted;
        for (const QString &name : {u"en0"_s, u"en5"_s, u"utun3"_s, u"lo0"_s}) {
            if (InterfaceCounters::counts(name, row.scope, wifiNames, kinds))
                counted.insert(name);
        }
        EXPECT_EQ(counted, row.counted);
    }
}

TEST_F(InterfaceTallyTest, CountsGrowthOfTheInterfacesInScopeSinceTheBaseline)
{
    EXPECT_EQ(advance({{u"en0"_s, {1000, 100}}, {u"en5"_s, {50, 5}}, {u"utun3"_s, {9, 9}}}),
              (ByteCount{0, 0}));
    EXPECT_FALSE(tally.hasComparableReading);

    EXPECT_EQ(advance({{u"en0"_s, {1500, 130}}, {u"en5"_s, {70, 6}}, {u"utun3"_s, {900, 900}}}),
              (ByteCount{520, 31}));
    EXPECT_TRUE(tally.hasComparableReading);
    EXPECT_EQ(tally.baseline, (InterfaceReadings{{u"en0"_s, {1500, 130}}, {u"en5"_s, {70, 6}}}));

    EXPECT_EQ(advance({{u"en0"_s, {1600, 130}}, {u"en5"_s, {80, 6}}}, 1.0, u"wifi"),
              (ByteCount{100, 0}));
    EXPECT_EQ(tally.baseline.keys(), QList<QString>{u"en0"_s});
    EXPECT_FALSE(tally.hasComparableReading) << "en5 left the scope";
}

TEST_F(InterfaceTallyTest, ACounterThatWentDownOnlyBecomesTheBaseline)
{
    advance({{u"en0"_s, {1000, 1000}}, {u"en5"_s, {1000, 1000}}});
    EXPECT_EQ(advance({{u"en0"_s, {1200, 1100}}, {u"en5"_s, {10, 2000}}}), (ByteCount{200, 100}));
    EXPECT_EQ(tally.baseline.value(u"en5"_s), (ByteCount{10, 2000}));
    EXPECT_FALSE(tally.hasComparableReading);

    EXPECT_EQ(advance({{u"en0"_s, {1300, 1100}}, {u"en5"_s, {20, 2000}}}), (ByteCount{110, 0}));
    EXPECT_TRUE(tally.hasComparableReading);
}

TEST_F(InterfaceTallyTest, ImplausibleGrowthOnlyBecomesTheBaseline)
{
    const struct
    {
        const char *name;
        double elapsed;
        quint64 growth;
        bool counted;
    } rows[] = {
        {"a short interval still allows one second's worth", 0.2, 2'500'000'000, true},
        {"beyond one second's worth", 0.2, 3'000'000'000, false},
        {"two seconds allow twice as much", 2.0, 5'000'000'000, true},
        {"beyond two seconds' worth", 2.0, 5'000'000'001, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        tally.reset();
        advance({{u"en0"_s, {1000, 1000}}});
        const ByteCount moved = advance({{u"en0"_s, {1000 + row.growth, 1001}}}, row.elapsed);
        EXPECT_EQ(moved, (row.counted ? ByteCount{row.growth, 1} : ByteCount{}));
        EXPECT_EQ(tally.baseline.value(u"en0"_s), (ByteCount{1000 + row.growth, 1001}));
        EXPECT_EQ(tally.hasComparableReading, row.counted);
    }
}

TEST_F(InterfaceTallyTest, AnInterfaceThatDisappearsLeavesTheBaselineAndTheReadingIncomparable)
{
    advance({{u"en0"_s, {100, 100}}, {u"en5"_s, {100, 100}}});
    EXPECT_EQ(advance({{u"en0"_s, {150, 100}}}), (ByteCount{50, 0}));
    EXPECT_EQ(tally.baseline.keys(), QList<QString>{u"en0"_s});
    EXPECT_FALSE(tally.hasComparableReading);

    EXPECT_EQ(advance({{u"en0"_s, {160, 100}}}), (ByteCount{10, 0}));
    EXPECT_TRUE(tally.hasComparableReading);

    // A new interface is not comparable either until it has a baseline.
    advance({{u"en0"_s, {170, 100}}, {u"en5"_s, {1, 1}}});
    EXPECT_FALSE(tally.hasComparableReading);
}

TEST_F(InterfaceTallyTest, AFirstReadingAfterResetCountsNothing)
{
    advance({{u"en0"_s, {100, 100}}});
    advance({{u"en0"_s, {200, 200}}});
    tally.reset();
    EXPECT_EQ(tally, InterfaceTally{});
    EXPECT_EQ(advance({{u"en0"_s, {300, 300}}}), (ByteCount{}));
    EXPECT_FALSE(tally.hasComparableReading);
}

TEST(InterfaceTally, CountsTwoReadingsOfTheKernelCountersPerScope)
{
    test::FakeInterfaceKinds kinds;
    kinds.setKind(u"enp0s31f6"_s, InterfaceKind::wired);
    kinds.setKind(u"wlp2s0"_s, InterfaceKind::wifi);
    kinds.setKind(u"wg0"_s, InterfaceKind::tunnel);
    kinds.setKind(u"docker0"_s, InterfaceKind::virtualLink);
    kinds.setKind(u"veth9c1e2a7"_s, InterfaceKind::virtualLink);
    const QSet<QString> wifi{u"wlp2s0"_s};
    const InterfaceReadings before =
        LinuxInterfaceByteCounters::parse(test::fixture(u"traffic/proc-net-dev.txt"_s));
    const InterfaceReadings after = LinuxInterfaceByteCounters::parse(
        test::fixture(u"traffic/proc-net-dev-one-second-later.txt"_s));

    const struct
    {
        QStringView scope;
        ByteCount moved;
    } rows[] = {
        {u"external", {1'100'000, 30'000}},
        {u"wifi", {100'000, 10'000}},
        {u"wired", {1'000'000, 20'000}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(qPrintable(row.scope.toString()));
        InterfaceTally tally;
        tally.advance(before, row.scope, wifi, 1.0, kinds);
        EXPECT_EQ(tally.advance(after, row.scope, wifi, 1.0, kinds), row.moved);
        EXPECT_TRUE(tally.hasComparableReading);
    }
}

TEST(InterfaceCounterCheck, AChangeOfTheInterfacesInScopeEndsWithTheNextComparableReading)
{
    const test::FakeInterfaceKinds kinds;
    InterfaceCounterCheck check;
    const auto take = [&](const std::optional<InterfaceReadings> &readings) {
        return check.take(readings, u"external", wifiNames, 1.0, kinds);
    };

    EXPECT_EQ(take(InterfaceReadings{{u"en0"_s, {100, 10}}}), std::nullopt);
    EXPECT_EQ(take(InterfaceReadings{{u"en0"_s, {200, 20}}}), (ByteCount{100, 10}));
    EXPECT_EQ(check.failures, 0);

    // A second link comes up: one incomparable reading, then the counters vouch again.
    EXPECT_EQ(take(InterfaceReadings{{u"en0"_s, {300, 30}}, {u"en5"_s, {5, 5}}}), std::nullopt);
    EXPECT_EQ(check.failures, 1);
    EXPECT_EQ(take(InterfaceReadings{{u"en0"_s, {400, 40}}, {u"en5"_s, {15, 6}}}),
              (ByteCount{110, 11}));
    EXPECT_EQ(check.failures, 0);
    EXPECT_TRUE(check.isUsable());
}

TEST(InterfaceCounterCheck, AfterFiveFailuresTheTallyStartsAgainOnceAndRecovers)
{
    const test::FakeInterfaceKinds kinds;
    InterfaceCounterCheck check;
    const auto take = [&](const std::optional<InterfaceReadings> &readings) {
        return check.take(readings, u"external", wifiNames, 1.0, kinds);
    };
    take(InterfaceReadings{{u"en0"_s, {100, 10}}});
    take(InterfaceReadings{{u"en0"_s, {200, 20}}});

    for (int failure = 1; failure <= 4; ++failure) {
        EXPECT_EQ(take(std::nullopt), std::nullopt);
        EXPECT_TRUE(check.isUsable());
        EXPECT_FALSE(check.tally.baseline.isEmpty());
    }
    EXPECT_EQ(take(std::nullopt), std::nullopt);
    EXPECT_FALSE(check.isUsable());
    EXPECT_EQ(check.tally, InterfaceTally{});

    // The bytes of the long gap are not counted: the first reading only sets the baseline,
    // and the tally is not emptied again before the next one.
    EXPECT_EQ(take(InterfaceReadings{{u"en0"_s, {9000, 900}}}), std::nullopt);
    EXPECT_EQ(check.failures, 6);
    EXPECT_EQ(take(InterfaceReadings{{u"en0"_s, {9500, 950}}}), (ByteCount{500, 50}));
    EXPECT_EQ(check.failures, 0);
    EXPECT_TRUE(check.isUsable());
}

TEST(InterfaceCounterCheck, AScopeWithoutInterfacesFailsUntilOneReturns)
{
    const test::FakeInterfaceKinds kinds;
    InterfaceCounterCheck check;
    const auto takeWifi = [&](const InterfaceReadings &readings) {
        return check.take(readings, u"wifi", wifiNames, 1.0, kinds);
    };
    // Wi-Fi switched off for a while: only the wired link reports.
    for (int sample = 0; sample < 8; ++sample)
        EXPECT_EQ(takeWifi({{u"en5"_s, {quint64(sample), 0}}}), std::nullopt);
    EXPECT_FALSE(check.isUsable());

    takeWifi({{u"en0"_s, {10, 10}}, {u"en5"_s, {9, 0}}});
    EXPECT_EQ(takeWifi({{u"en0"_s, {25, 12}}, {u"en5"_s, {99, 0}}}), (ByteCount{15, 2}));
    EXPECT_TRUE(check.isUsable());
}

TEST(ByteCount, DecodesOnlyWithBothCounts)
{
    EXPECT_EQ(json::decodeBytes<ByteCount>(R"({"received":5,"sent":7})"), (ByteCount{5, 7}));
    EXPECT_FALSE(json::decodeBytes<ByteCount>(R"({"received":5})").ok());
    EXPECT_FALSE(json::decodeBytes<ByteCount>(R"({"sent":7})").ok());
}
