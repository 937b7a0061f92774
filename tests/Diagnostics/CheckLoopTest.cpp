#include "StoreRig.h"

#include "Platform/Linux/LinuxDiagnosticTools.h"
#include "Platform/ResolverSource.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class NoResolvers final : public ResolverSource
{
public:
    std::optional<QStringList> servers() const override { return QStringList(); }
};

class CheckLoopTest : public ::testing::Test
{
protected:
    CheckLoopTest()
        : rig(folder.path())
    {
    }

    DiagnosticStore &started()
    {
        DiagnosticStore &store = rig.make();
        store.start();
        rig.settle();
        return store;
    }

    TemporaryFolder folder;
    StoreRig rig;
};

} // namespace

TEST(CheckDelay, FollowsVisibilityLowPowerAndAnOfflineNetwork)
{
    const struct
    {
        const char *name;
        int interval;
        bool visible;
        bool lowPower;
        std::optional<bool> satisfied;
        int offline;
        double delay;
    } rows[] = {
        {"visible, short setting", 5, true, false, true, 0, 12},
        {"visible", 30, true, false, true, 0, 30},
        {"hidden in low power, long setting", 600, false, true, true, 0, 120},
        {"hidden in low power, short setting", 12, false, true, true, 0, 120},
        {"hidden", 30, false, false, true, 0, 60},
        {"hidden, an hour", 3600, false, false, true, 0, 3600},
        {"visible, an hour", 3600, true, false, true, 0, 3600},
        {"hidden, three offline checks", 90, false, false, false, 3, 120},
        {"hidden, five offline checks", 90, false, false, false, 5, 300},
        {"hidden, a long setting beats the floor", 900, false, false, false, 5, 900},
        {"visible and offline: no floor", 12, true, false, false, 5, 12},
        {"path unknown: no floor", 60, false, false, std::nullopt, 5, 60},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DiagnosticStore::checkDelay(row.interval, row.visible, row.lowPower,
                                              row.satisfied, row.offline),
                  row.delay);
    }
}

TEST_F(CheckLoopTest, AHiddenHourHoldsAtMostSixtyChecksOfAFewLaunchesEach)
{
    started();
    const int first = rig.checkCount();
    ASSERT_EQ(first, 1) << "the first check is due at once";
    rig.advance(3600);
    EXPECT_LE(rig.checkCount() - first, 60);
    EXPECT_GE(rig.checkCount() - first, 59);

    // Only ping and dig start processes on Linux; the other tools are stand-ins of ours.
    const NoResolvers resolvers;
    const LinuxDiagnosticTools linuxTools(rig.routes, rig.route, rig.kinds, resolvers);
    const qsizetype launches =
        std::count_if(rig.tools.requests.cbegin(), rig.tools.requests.cend(),
                      [&linuxTools](const ToolRequest &request) {
                          return linuxTools.commandLine(request).has_value();
                      });
    EXPECT_LE(double(launches) / rig.checkCount(), 6.0);
}

TEST_F(CheckLoopTest, LowPowerSpacesHiddenChecksTwoMinutesApartWhateverTheSetting)
{
    rig.power.lowPower = true;
    rig.defaults.setValue(u"diagnosticInterval"_s, 600);
    started();
    const int first = rig.checkCount();
    rig.advance(3600);
    EXPECT_EQ(rig.checkCount() - first, 30);
}

TEST_F(CheckLoopTest, AVisibleSurfaceChecksEveryTwelveSecondsWithFewPublicLookups)
{
    rig.fetch.answers[ExitPathSource::traceURL().toString()] =
        FakeHttpFetch::ok("ip=203.0.113.5\nloc=NL\n");
    rig.defaults.setValue(u"publicIPLookup"_s, true);
    DiagnosticStore &store = started();
    store.setSurface(QUuid::createUuid(), DiagnosticStore::Surface{false, true});
    rig.settle();
    const int first = rig.checkCount();
    const qsizetype lookupsBefore = rig.fetch.requests.size();
    rig.advance(3600);
    EXPECT_EQ(rig.checkCount() - first, 300);
    EXPECT_LE(rig.fetch.requests.size() - lookupsBefore, 3);
    EXPECT_TRUE(store.exitPath()->publicAddress);
}

TEST_F(CheckLoopTest, OfflineChecksBackOffWhileHidden)
{
    rig.pathMonitor.current = NetworkPath{false, false, NetworkPath::Kind::wifi};
    rig.make().start();
    rig.settle();
    rig.advance(60 + 60 + 120 + 300);
    // The waits before the checks that follow 1 to 5 offline checks.
    QList<double> checkWaits;
    for (const double wait : std::as_const(rig.timers.requested)) {
        if (wait >= 60)
            checkWaits.append(wait);
    }
    EXPECT_EQ(checkWaits, (QList<double>{60, 60, 120, 300, 300}));
}

TEST_F(CheckLoopTest, ThePathComingBackChecksAtOnce)
{
    rig.pathMonitor.current = NetworkPath{false, false, NetworkPath::Kind::wifi};
    started();
    const int checks = rig.checkCount();
    rig.pathMonitor.change(NetworkPath{true, false, NetworkPath::Kind::wifi});
    rig.settle();
    EXPECT_EQ(rig.checkCount(), checks + 1);
    EXPECT_EQ(rig.store->offlineChecks(), 0);
}

TEST_F(CheckLoopTest, PromptChecksAreTakenAtMostEveryThreeSeconds)
{
    DiagnosticStore &store = started();
    const int first = rig.checkCount();
    store.requestPromptCheck();
    rig.settle();
    EXPECT_EQ(rig.checkCount(), first + 1);
    rig.advance(2);
    store.requestPromptCheck();
    rig.settle();
    EXPECT_EQ(rig.checkCount(), first + 1);
    rig.advance(2);
    store.requestPromptCheck();
    rig.settle();
    EXPECT_EQ(rig.checkCount(), first + 2);
}

TEST_F(CheckLoopTest, APromptCheckDuringACheckRunsAnotherRightAfter)
{
    DiagnosticStore &store = started();
    const int first = rig.checkCount();
    // Time moves without waiting for the check, which waits on the held exit path reading.
    const auto settle = std::exchange(rig.timers.settle, nullptr);
    rig.reader.hold(true);
    rig.timers.advance(60);
    // The check waits on the exit path reading; ask meanwhile.
    ASSERT_TRUE(spinUntil([&store] { return store.diagnosing(); }));
    store.requestPromptCheck();
    rig.reader.hold(false);
    rig.timers.settle = settle;
    rig.settle();
    EXPECT_EQ(rig.checkCount(), first + 2);
}

TEST_F(CheckLoopTest, AsleepTheLoopMovesOnWithoutChecking)
{
    DiagnosticStore &store = started();
    rig.sleepWake.sleep();
    const int checks = rig.checkCount();
    rig.advance(600);
    EXPECT_EQ(rig.checkCount(), checks);
    EXPECT_GT(store.lastCheck().secondsSince(rig.clock.now()), -61);
}

TEST_F(CheckLoopTest, AClockSetBackChecksAtOnce)
{
    DiagnosticStore &store = started();
    const int checks = rig.checkCount();
    rig.clock.set(rig.clock.now().addingSeconds(-3600));
    store.requestPromptCheck();
    rig.settle();
    EXPECT_EQ(rig.checkCount(), checks + 1);
    EXPECT_EQ(store.lastCheck(), rig.clock.now());
}

TEST_F(CheckLoopTest, CheckNowWaitsForTheRunningCheck)
{
    DiagnosticStore &store = started();
    const int first = rig.checkCount();
    const auto settle = std::exchange(rig.timers.settle, nullptr);
    rig.reader.hold(true);
    store.diagnose();
    ASSERT_TRUE(store.diagnosing());
    bool done = false;
    store.checkNow([&done] { done = true; });
    rig.timers.advance(0.35);
    EXPECT_FALSE(done);
    rig.reader.hold(false);
    rig.timers.settle = settle;
    rig.settle();
    rig.advance(0.1);
    ASSERT_TRUE(spinUntil([&done] { return done; }));
    EXPECT_EQ(rig.checkCount(), first + 2);
}
