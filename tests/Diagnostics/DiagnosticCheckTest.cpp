#include "CheckRig.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using Check = DiagnosticCheck;

} // namespace

TEST(DiagnosticCheck, PublishesJournalsAndFeedsTheWatchersInOrder)
{
    TemporaryFolder folder;
    CheckRig rig(folder.path());
    ASSERT_TRUE(rig.diagnose());
    EXPECT_EQ(rig.store.calls,
              (QStringList{u"portal"_s, u"join"_s, u"publish"_s, u"reach"_s, u"devices"_s,
                           u"follow-ups"_s, u"ingest"_s, u"router"_s, u"nodes"_s, u"dns"_s}));
    ASSERT_EQ(rig.store.published.size(), 1);
    EXPECT_EQ(rig.store.published.constFirst().captivePortal, false);
    EXPECT_EQ(rig.store.portalArguments, (std::pair{false, true}));
    EXPECT_FALSE(rig.check.diagnosing());
    EXPECT_EQ(rig.check.lastCheck(), rig.clock.now());
    EXPECT_EQ(rig.check.lastPortBytes(), (Check::PortBytes{2000, rig.clock.now()}));
    EXPECT_EQ(rig.store.spacings, QList<double>{60});
    EXPECT_EQ(rig.store.ingestedSecondary, (QList<double>{20, 22}));
    // The exit path was refreshed with the check.
    EXPECT_EQ(rig.refreshSource.reader.reads, 1);
    const FastestDNSWatch::Context &context = rig.store.contexts.constFirst();
    EXPECT_EQ(context.name, u"Lumen"_s);
    EXPECT_TRUE(context.lookupWorked);
    EXPECT_TRUE(context.networkUp);
    EXPECT_EQ(context.network, rig.store.published.constFirst().networkKey());
    EXPECT_TRUE(context.moment.metered);
}

TEST(DiagnosticCheck, RunsOneAtATimeAndNotAsleep)
{
    TemporaryFolder folder;
    CheckRig rig(folder.path());
    bool firstDone = false;
    bool secondDone = false;
    rig.check.diagnose([&] { firstDone = true; });
    EXPECT_TRUE(rig.check.diagnosing());
    rig.check.diagnose([&] { secondDone = true; });
    EXPECT_TRUE(secondDone);
    ASSERT_TRUE(spinUntil([&] { return firstDone; }));
    EXPECT_EQ(rig.store.published.size(), 1);

    rig.store.current.sleeping = true;
    EXPECT_TRUE(rig.diagnose());
    EXPECT_EQ(rig.store.published.size(), 1);
}

TEST(DiagnosticCheck, ASleepDuringTheProbeVoidsTheSample)
{
    TemporaryFolder folder;
    CheckRig rig(folder.path());
    rig.store.duringCheck = [](Check::Situation &situation) { situation.sleepCount = 1; };
    int voided = 0;
    QObject::connect(&rig.check, &Check::voidedBySleep, [&] { ++voided; });
    ASSERT_TRUE(rig.diagnose());
    EXPECT_EQ(voided, 1);
    EXPECT_TRUE(rig.store.published.isEmpty());
    EXPECT_FALSE(rig.check.diagnosing());
    EXPECT_EQ(rig.check.lastCheck(), Date());
}

TEST(DiagnosticCheck, AWiFiWithoutInternetMayBeADevicesOwn)
{
    TemporaryFolder folder;
    CheckRig rig(folder.path());
    const CommandResult silent{u"2 packets transmitted, 0 packets received, 100.0% packet loss"_s,
                               2};
    rig.tools.pings[u"1.1.1.1"_s] = silent;
    rig.tools.pings[u"8.8.8.8"_s] = silent;
    rig.checks.reachable = false;
    rig.checks.https.samples.clear();
    WiFiInterfaceReading printer = *rig.radio.reading;
    printer.ssid = u" DIRECT-xy-HP ENVY 6000 "_s;
    rig.radio.set(printer);
    ASSERT_TRUE(rig.diagnose());
    const DiagnosticSnapshot &sample = rig.store.published.constFirst();
    ASSERT_TRUE(sample.setupNetwork);
    EXPECT_EQ(sample.setupNetwork->rule, u"hp-direct"_s);
    EXPECT_EQ(rig.store.portalArguments, (std::pair{true, false}));
    // The journal hears of it; the router, mesh and DNS watchers do not.
    EXPECT_TRUE(rig.store.calls.contains(u"ingest"_s));
    EXPECT_FALSE(rig.store.calls.contains(u"router"_s));
    EXPECT_FALSE(rig.store.calls.contains(u"dns"_s));

    // A note saved for exactly the untrimmed name wins over every rule.
    rig.defaults.setValue(u"deviceNotes"_s,
                          QByteArray(R"([{"id": "5A1B2C3D-0000-4000-8000-000000000001",
        "name": "Office printer", "kind": "printer", "ssid": " DIRECT-xy-HP ENVY 6000 ",
        "created": 700000000}])"));
    ASSERT_TRUE(rig.diagnose());
    EXPECT_EQ(rig.store.published.last().setupNetwork->rule, u"saved"_s);
    EXPECT_EQ(rig.store.published.last().setupNetwork->name, u"Office printer"_s);
}

TEST(DiagnosticCheck, TracesEachOpenOutageOnce)
{
    TemporaryFolder folder;
    CheckRig rig(folder.path());
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    rig.store.events = {{first, u"Unreachable"_s, true}};
    ASSERT_TRUE(rig.diagnose());
    ASSERT_TRUE(rig.diagnose());
    EXPECT_EQ(rig.store.calls.count(u"trace"_s), 1);
    EXPECT_EQ(rig.check.tracedIncident(), first);
    rig.store.events = {{first, u"Unreachable"_s, false}, {second, u"Unreachable"_s, true}};
    ASSERT_TRUE(rig.diagnose());
    EXPECT_EQ(rig.store.calls.count(u"trace"_s), 2);

    rig.store.current.automaticTrace = false;
    rig.store.events.append({QUuid::createUuid(), u"Unreachable"_s, true});
    ASSERT_TRUE(rig.diagnose());
    EXPECT_EQ(rig.store.calls.count(u"trace"_s), 2);
    // An outage that has ended is never traced.
    EXPECT_EQ(Check::outageToTrace({{second, u"Unreachable"_s, false}}, std::nullopt),
              std::nullopt);
}

TEST(DiagnosticCheck, SpacingAndOfflineChecks)
{
    EXPECT_EQ(Check::checkSpacing(30, 3), 120);
    EXPECT_EQ(Check::checkSpacing(900, 10), 900);
    EXPECT_EQ(Check::checkSpacing(12, 0), 60);
    EXPECT_EQ(Check::checkSpacing(12, 5), 300);

    TemporaryFolder folder;
    CheckRig rig(folder.path());
    rig.store.current.pathSatisfied = false;
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(rig.diagnose());
    EXPECT_EQ(rig.check.offlineChecks(), 5);
    EXPECT_EQ(rig.store.spacings, (QList<double>{60, 60, 120, 300, 300}));
    EXPECT_EQ(rig.store.published.last().httpReachable, false);
    rig.store.current.pathSatisfied = std::nullopt;
    ASSERT_TRUE(rig.diagnose());
    EXPECT_EQ(rig.check.offlineChecks(), 0);
    EXPECT_EQ(rig.store.spacings.last(), 300);
}

TEST(DiagnosticCheck, BusyFromTheTrafficAroundTheCheck)
{
    const Date start = Date::fromSecondsSince1970(1000);
    const Date end = start.addingSeconds(10);
    EXPECT_TRUE(Check::busy(false, 0, 2'000'000, start, end, std::nullopt));
    EXPECT_FALSE(Check::busy(false, 0, 1'000'000, start, end, std::nullopt));
    const Check::PortBytes earlier{0, start.addingSeconds(-50)};
    EXPECT_TRUE(Check::busy(false, 29'000'000, 30'000'000, start, end, earlier));
    EXPECT_FALSE(Check::busy(false, 5'000'000, 4'000'000, start, end, std::nullopt));
    EXPECT_TRUE(Check::busy(true, std::nullopt, std::nullopt, start, end, std::nullopt));
}
