#include "StoreRig.h"

#include "Support/TemporaryFolder.h"


#include <gtest/gtest.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class DiagnosticStoreTest : public ::testing::Test
{
protected:
    DiagnosticStoreTest()
        : rig(folder.path())
    {
    }

    DiagnosticStore &store() { return *rig.store; }

    TemporaryFolder folder;
    StoreRig rig;
};

RadioSample reading(std::optional<QString> ssid, std::optional<int> rssi,
                    std::optional<QString> bssid = std::nullopt)
{
    RadioSample sample;
    sample.ssid = std::move(ssid);
    sample.rssi = rssi;
    sample.bssid = std::move(bssid);
    sample.interface = u"en0"_s;
    return sample;
}

// How often a signal was emitted since the count began.
template<typename Signal>
std::shared_ptr<int> countOf(DiagnosticStore &store, Signal signal)
{
    auto count = std::make_shared<int>(0);
    QObject::connect(&store, signal, &store, [count] { ++*count; });
    return count;
}

} // namespace

// --- Construction, settings and start ---

TEST_F(DiagnosticStoreTest, StartsFromDefaultsAndTreatsTheNetworkAsMeteredUntilThePathReports)
{
    rig.pathMonitor.current.reset();
    rig.make();
    EXPECT_EQ(store().settings().checkInterval(), 12);
    EXPECT_TRUE(store().settings().automaticTrace());
    EXPECT_EQ(store().settings().speedStreams(), 4);
    EXPECT_FALSE(store().settings().publicLookup());
    EXPECT_FALSE(store().nextScheduledTest());
    EXPECT_TRUE(store().scheduleMetered());
    EXPECT_FALSE(store().scheduleConnected());
    EXPECT_FALSE(store().pathSatisfied());
    EXPECT_TRUE(store().locationAllowed()) << "Linux names Wi-Fi networks without asking";
    EXPECT_TRUE(store().locationAsked());
}

TEST_F(DiagnosticStoreTest, ArmsTheSpeedScheduleFromTheStoredHours)
{
    rig.defaults.setValue(u"speedScheduleHours"_s, 3);
    rig.make();
    ASSERT_TRUE(store().nextScheduledTest());
    EXPECT_DOUBLE_EQ(store().nextScheduledTest()->secondsSince(rig.clock.now()), 3 * 3600.0);
}

TEST_F(DiagnosticStoreTest, StartingTwiceStartsEachWatchOnce)
{
    rig.make();
    store().start();
    store().start();
    rig.settle();
    EXPECT_EQ(rig.wifiEvents.starts, 1);
    EXPECT_EQ(rig.routeEvents.starts, 1);
    EXPECT_EQ(rig.neighbours.callsOf(u"starlink.start"_s).size(), 1);
    EXPECT_EQ(rig.checkCount(), 1) << "one loop checks at once";
    EXPECT_TRUE(store().isChecking());
    EXPECT_TRUE(store().isReadingRadio());
}

TEST_F(DiagnosticStoreTest, HooksOnOtherStoresAnswerFromTheStore)
{
    rig.make();
    store().start();
    rig.settle();
    FakeNeighbours::Others &others = rig.neighbours.others;
    EXPECT_FALSE(others.stutterStarlink());
    rig.neighbours.others.dishFresh = true;
    EXPECT_TRUE(others.stutterStarlink());
    EXPECT_FALSE(others.stutterPortal());
    rig.neighbours.portal.last = PortalCheck{PortalCheck::State::portal, rig.clock.now()};
    EXPECT_TRUE(others.stutterPortal());
    EXPECT_FALSE(others.starlinkVisible());
    EXPECT_EQ(others.starlinkNetwork(), store().snapshot()->networkKey());
    rig.store.reset();
    EXPECT_FALSE(others.stutterStarlink()) << "hooks hold the store weakly";
    EXPECT_FALSE(others.starlinkNetwork());
}

// --- Latest sample and findings ---

TEST_F(DiagnosticStoreTest, NetworkRevisionRisesOnlyWhenTheNetworkKeyChanges)
{
    rig.make();
    const auto samples = countOf(store(), &DiagnosticStore::snapshotChanged);
    rig.diagnose();
    EXPECT_EQ(store().networkRevision(), 1) << "the first sample names a network";
    rig.diagnose();
    EXPECT_EQ(store().networkRevision(), 1);
    EXPECT_EQ(*samples, 2) << "every sample is told";
    rig.joinWiFi(u"Other"_s);
    rig.diagnose();
    EXPECT_EQ(store().networkRevision(), 2);
}

TEST_F(DiagnosticStoreTest, FindingsBelongToTheNetworkTheyWereToldOn)
{
    rig.make();
    rig.diagnose();
    const auto told = countOf(store(), &DiagnosticStore::findingsLevelChanged);
    store().setFindingsLevel(ConnectionHealth::poor);
    EXPECT_EQ(store().currentFindingsLevel(), ConnectionHealth::poor);
    rig.joinWiFi(u"Other"_s);
    rig.diagnose();
    EXPECT_FALSE(store().currentFindingsLevel()) << "hidden on another network";
    store().setFindingsLevel(ConnectionHealth::poor);
    EXPECT_EQ(*told, 1) << "the same level on a new network notifies nobody";
    EXPECT_EQ(store().currentFindingsLevel(), ConnectionHealth::poor);
}

TEST_F(DiagnosticStoreTest, OverallHealthCombinesTheSampleTheFindingsAndTheBriefing)
{
    rig.make();
    std::optional<ConnectionHealth> brief;
    store().setBriefHealth([&brief] { return brief; });
    EXPECT_FALSE(store().overallHealth()) << "no sample, whatever the provider";
    rig.diagnose();
    ASSERT_EQ(store().snapshot()->health(), ConnectionHealth::good);
    EXPECT_EQ(store().overallHealth(), ConnectionHealth::good);
    store().setFindingsLevel(ConnectionHealth::degraded);
    EXPECT_EQ(store().overallHealth(), ConnectionHealth::degraded);
    brief = ConnectionHealth::poor;
    EXPECT_EQ(store().overallHealth(), ConnectionHealth::poor) << "the briefing answers first";
}

// --- Radio refresh and association ---

TEST_F(DiagnosticStoreTest, NewAssociationRule)
{
    const struct
    {
        const char *name;
        RadioSample previous;
        RadioSample next;
        bool changed;
    } rows[] = {
        {"joined from nothing", reading({}, {}), reading({}, -60), true},
        {"another named network", reading(u"A"_s, -60), reading(u"B"_s, -60), true},
        {"roaming to another access point", reading(u"A"_s, -60, u"aa:aa:aa:aa:aa:01"_s),
         reading(u"A"_s, -50, u"aa:aa:aa:aa:aa:02"_s), false},
        {"names hidden", reading({}, -60), reading({}, -50), false},
        {"disconnected", reading(u"A"_s, -60), reading({}, {}), false},
        {"name now hidden", reading(u"A"_s, -60), reading({}, -60), false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DiagnosticStore::networkChanged(row.next, row.previous), row.changed);
    }
}

TEST_F(DiagnosticStoreTest, ANewAssociationAsksForOnePromptCheckEveryThreeSeconds)
{
    rig.make();
    bool done = false;
    store().refreshRadio([&done] { done = true; });
    ASSERT_TRUE(spinUntil([&done] { return done; }));
    EXPECT_FALSE(store().associatedAt()) << "the first reading is no association";

    const auto read = [this] {
        bool finished = false;
        store().refreshRadio([&finished] { finished = true; });
        spinUntil([&finished] { return finished; });
    };
    rig.diagnose();
    const Date checked = store().lastCheck();
    rig.joinWiFi(std::nullopt);
    read();
    rig.joinWiFi(u"Cafe"_s);
    read();
    EXPECT_EQ(store().associatedAt(), rig.clock.now());
    EXPECT_EQ(store().lastCheck(), Date()) << "a prompt check makes the next check due";

    rig.clock.advance(2);
    store().diagnose();
    rig.settle();
    rig.joinWiFi(u"Hotel"_s);
    read();
    EXPECT_EQ(store().associatedAt(), rig.clock.now());
    EXPECT_NE(store().lastCheck(), Date()) << "a second association within 3 s asks nothing";
    EXPECT_GT(store().lastCheck(), checked);
}

TEST_F(DiagnosticStoreTest, WiFiAddressedFollowsTheInterfaceOfTheReading)
{
    rig.make();
    const auto read = [this] {
        bool finished = false;
        store().refreshRadio([&finished] { finished = true; });
        spinUntil([&finished] { return finished; });
    };
    read();
    EXPECT_TRUE(store().wifiAddressed());
    rig.addresses.addresses = QList<InterfaceAddress>{
        {u"en0"_s, InterfaceAddress::Family::ipv4, u"169.254.3.4"_s}};
    read();
    EXPECT_FALSE(store().wifiAddressed()) << "a self-assigned address is none";
    rig.radio.set(std::nullopt);
    rig.addresses.addresses = QList<InterfaceAddress>{
        {u"en0"_s, InterfaceAddress::Family::ipv4, u"192.168.1.20"_s}};
    read();
    EXPECT_FALSE(store().wifiAddressed()) << "a reading without an interface";
}

TEST_F(DiagnosticStoreTest, ABurstOfWiFiEventsGivesOnePairOfReadings)
{
    rig.make();
    store().start();
    rig.settle();
    const int before = rig.radio.reads;
    const quint64 revision = store().pathRevision();
    for (int event = 0; event < 3; ++event) {
        rig.wifiEvents.change();
        rig.settle();
        rig.advance(0.03);
    }
    EXPECT_EQ(store().pathRevision(), revision + 3);
    rig.advance(0.15);
    EXPECT_EQ(rig.radio.reads, before + 1);
    rig.advance(1.5);
    EXPECT_EQ(rig.radio.reads, before + 2);
    rig.advance(5);
    EXPECT_EQ(rig.radio.reads, before + 2) << "the hidden radio loop waits 15 s";
}

TEST_F(DiagnosticStoreTest, AWiFiEventWhileAsleepReadsNothing)
{
    rig.make();
    store().start();
    rig.settle();
    rig.sleepWake.sleep();
    const int before = rig.radio.reads;
    rig.wifiEvents.change();
    rig.settle();
    rig.advance(1);
    EXPECT_EQ(rig.radio.reads, before);
}

// --- Connection phase as the store answers it ---

TEST_F(DiagnosticStoreTest, PhaseIsConnectingDuringAJoinAndNoInternetOnADeadLink)
{
    rig.make();
    rig.diagnose();
    bool read = false;
    store().refreshRadio([&read] { read = true; });
    spinUntil([&read] { return read; });
    EXPECT_FALSE(store().wifiPhase(rig.clock.now()));
    store().setJoining(true);
    EXPECT_EQ(store().wifiPhase(rig.clock.now()), WiFiAttention::connecting);
    store().setJoining(false);
    rig.tools.pings[u"1.1.1.1"_s] = {u"2 packets transmitted, 0 packets received, 100.0% packet loss\n"_s, 2};
    rig.tools.pings[u"8.8.8.8"_s] = rig.tools.pings[u"1.1.1.1"_s];
    rig.checks.reachable = false;
    rig.diagnose();
    EXPECT_EQ(store().wifiPhase(rig.clock.now()), WiFiAttention::noInternet);
}

// --- Surfaces, radar and location ---

TEST_F(DiagnosticStoreTest, AMenuBarSurfaceIsSeenWhileTheAppIsInactiveAWindowIsNot)
{
    rig.make();
    const QUuid window = QUuid::createUuid();
    store().setSurface(window, DiagnosticStore::Surface{false, false});
    EXPECT_FALSE(store().visible());
    rig.applicationActive = true;
    store().recomputeSurfaces();
    EXPECT_TRUE(store().visible());
    rig.applicationActive = false;
    store().recomputeSurfaces();
    const QUuid menu = QUuid::createUuid();
    store().setSurface(menu, DiagnosticStore::Surface{true, true});
    EXPECT_TRUE(store().visible());
    EXPECT_TRUE(store().radar());
    store().setSurface(menu, std::nullopt);
    EXPECT_FALSE(store().visible());
    EXPECT_FALSE(store().radar());
}

TEST_F(DiagnosticStoreTest, OnlyAnAddedSurfaceRefreshesAStaleExitPath)
{
    rig.make();
    const auto refreshed = [this] {
        rig.settle();
        spinUntil([this] { return !store().exit().refreshingExit(); });
        return rig.reader.reads.load();
    };
    const int before = refreshed();
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    store().setSurface(first, DiagnosticStore::Surface{false, true});
    const int afterFirst = refreshed();
    EXPECT_GT(afterFirst, before);
    rig.clock.advance(10);
    store().setSurface(second, DiagnosticStore::Surface{false, true});
    const int afterSecond = refreshed();
    EXPECT_GT(afterSecond, afterFirst) << "over 3 s old";
    rig.clock.advance(10);
    store().setSurface(first, std::nullopt);
    EXPECT_EQ(refreshed(), afterSecond) << "removing one of two surfaces reads nothing";
}

TEST_F(DiagnosticStoreTest, ShowingASurfaceSpeedsTheRadioUp)
{
    rig.make();
    store().start();
    rig.settle();
    rig.timers.requested.clear();
    rig.advance(15);
    EXPECT_EQ(rig.timers.requested.value(0), DiagnosticStore::idlePace);
    rig.timers.requested.clear();
    store().setSurface(QUuid::createUuid(), DiagnosticStore::Surface{true, true});
    rig.settle();
    EXPECT_TRUE(rig.timers.requested.contains(DiagnosticStore::radarPace))
        << "the loop starts over at the radar's pace at once";
}

TEST_F(DiagnosticStoreTest, TheRadarKeepsScoresAndSpeaksAChangedHintAtMostEveryFiveSeconds)
{
    rig.make();
    QStringList spoken;
    QObject::connect(&store(), &DiagnosticStore::hintSpoken,
                     [&spoken](const QString &hint) { spoken.append(hint); });
    store().setSpeakDirections(true);
    rig.joinWiFi(u"Lumen"_s, -30);
    store().start();
    store().setSurface(QUuid::createUuid(), DiagnosticStore::Surface{true, true});
    rig.settle();
    EXPECT_EQ(store().signalHistory().last(), 100.0);
    EXPECT_EQ(store().bestScore(), 100);
    EXPECT_EQ(spoken, QStringList{u"Great spot. Stay here."_s});
    rig.joinWiFi(u"Lumen"_s, -60);
    rig.advance(0.25);
    EXPECT_EQ(spoken.size(), 1) << "a changed hint within 5 s is shown, not spoken";
    rig.advance(6);
    EXPECT_EQ(spoken.last(), u"Go back. Your previous spot was stronger."_s);
    const qsizetype said = spoken.size();
    rig.advance(6);
    EXPECT_EQ(spoken.size(), said) << "the same hint twice in a row is spoken once";
    rig.advance(60);
    EXPECT_EQ(store().signalHistory().size(), DiagnosticStore::signalHistoryLimit);
}

TEST_F(DiagnosticStoreTest, SpotHints)
{
    const struct
    {
        const char *name;
        std::optional<int> rssi;
        int best;
        QString hint;
    } rows[] = {
        {"no signal", std::nullopt, 0, u"Connect to Wi-Fi to start finding a better spot."_s},
        {"84 is not great", -48, 84, u"Getting warmer. Keep going."_s},
        {"86 is great whatever the best", -47, 100, u"Great spot. Stay here."_s},
        {"10 below the best", -60, 70, u"Go back. Your previous spot was stronger."_s},
        {"9 below the best", -60, 69, u"Keep going. Try closer to the router."_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        RadioSample radio;
        radio.rssi = row.rssi;
        EXPECT_EQ(DiagnosticStore::spotHint(radio, row.best), row.hint);
    }
}

TEST_F(DiagnosticStoreTest, LocationStatusAndRequests)
{
    rig.location.current = LocationAccess::Status::notDetermined;
    rig.make();
    EXPECT_FALSE(store().locationAsked());
    store().requestLocation();
    EXPECT_EQ(rig.location.requests, 1);
    rig.location.decide(LocationAccess::Status::authorizedWhenInUse);
    EXPECT_FALSE(store().locationAllowed());
    EXPECT_TRUE(store().locationAsked());
    store().requestLocation();
    EXPECT_EQ(rig.location.requests, 1) << "a decision is never asked again";
    EXPECT_EQ(rig.location.settingsOpened, 1);
}

// --- Nearby scan ---

TEST_F(DiagnosticStoreTest, ScansOneAtATimeAndKeepsEarlierResultsOnFailure)
{
    ScannedNetwork heard;
    heard.ssid = u"Lumen"_s;
    heard.bssid = u"a4:2b:b0:11:22:33"_s;
    heard.rssi = -50;
    heard.channel = 36;
    heard.band = WiFiChannelBand::band5GHz;
    rig.scanner.results = {QList<ScannedNetwork>{heard},
                           WiFiScanFailure{WiFiScanFailure::Kind::failed, u"The radio is off."_s}};
    rig.make();
    store().scanNearby(false);
    store().scanNearby(true);
    EXPECT_TRUE(store().scanning());
    ASSERT_TRUE(spinUntil([this] { return !store().scanning(); }));
    EXPECT_EQ(rig.scanner.scans, 1);
    EXPECT_EQ(store().networks().size(), 1);
    EXPECT_TRUE(rig.neighbours.others.scans.isEmpty()) << "not saved when not asked";
    const std::optional<Date> scanned = store().scannedAt();
    EXPECT_TRUE(scanned);

    rig.clock.advance(5);
    store().scanNearby(true);
    ASSERT_TRUE(spinUntil([this] { return !store().scanning(); }));
    EXPECT_EQ(store().error(), u"The radio is off."_s);
    EXPECT_EQ(store().networks().size(), 1);
    EXPECT_EQ(store().scannedAt(), scanned);
    EXPECT_TRUE(rig.neighbours.others.scans.isEmpty());
}

TEST_F(DiagnosticStoreTest, ScanningWithoutLocationAccessOnlySaysWhy)
{
    rig.location.current = LocationAccess::Status::denied;
    rig.make();
    const auto scanning = countOf(store(), &DiagnosticStore::scanningChanged);
    store().scanNearby(true);
    EXPECT_TRUE(store().error()->startsWith(u"Enable Location access"_s));
    EXPECT_EQ(*scanning, 0);
    EXPECT_EQ(rig.scanner.scans, 0);
}

TEST_F(DiagnosticStoreTest, ASavedScanGoesToTheSurveyOnce)
{
    rig.scanner.results = {QList<ScannedNetwork>{ScannedNetwork{}}};
    rig.make();
    store().scanNearby(true);
    ASSERT_TRUE(spinUntil([this] { return !store().scanning(); }));
    EXPECT_EQ(rig.neighbours.others.scans.size(), 1);
}

// --- Split proxy check and the sign-in page step ---

TEST_F(DiagnosticStoreTest, OffersTheProxyCheckOnASlowLinkWithoutTunnelOrPortal)
{
    rig.make();
    EXPECT_FALSE(store().offersProxyCheck()) << "no sample";
    const auto pingAverage = [this](const QString &times) {
        rig.tools.pings[u"1.1.1.1"_s] = {times, 0};
        rig.diagnose();
        return store().offersProxyCheck();
    };
    EXPECT_TRUE(pingAverage(u"64 bytes from 1.1.1.1: icmp_seq=0 ttl=57 time=250.0 ms\n"_s));
    EXPECT_FALSE(pingAverage(u"64 bytes from 1.1.1.1: icmp_seq=0 ttl=57 time=249.9 ms\n"_s));
    EXPECT_TRUE(pingAverage(u"1 packets transmitted, 0 packets received, 100.0% packet loss\n"_s))
        << "ping blocked, DNS answered";
    rig.neighbours.portal.last = PortalCheck{PortalCheck::State::portal, rig.clock.now()};
    EXPECT_FALSE(pingAverage(u"64 bytes from 1.1.1.1: icmp_seq=0 ttl=57 time=300.0 ms\n"_s))
        << "behind a sign-in page";
}

TEST_F(DiagnosticStoreTest, TheProxyCheckMeasuresOnlyWithoutTunnelOrPortal)
{
    rig.make();
    bool done = false;
    store().checkProxy([&done] { done = true; });
    store().checkProxy();
    ASSERT_TRUE(spinUntil([&done] { return done; }));
    EXPECT_EQ(rig.neighbours.callsOf(u"proxy.measure"_s).size(), 1) << "one at a time";
    EXPECT_FALSE(store().proxyCheck()->network) << "no sample yet";
    EXPECT_EQ(store().proxyCheck()->verdict, SplitProxyCheck::Verdict::noProxy);

    rig.neighbours.portal.last = PortalCheck{PortalCheck::State::portal, rig.clock.now()};
    rig.diagnose();
    store().checkProxy();
    EXPECT_EQ(store().proxyCheck()->verdict, SplitProxyCheck::Verdict::signInFirst);
    EXPECT_EQ(store().proxyCheck()->network, store().snapshot()->networkKey());
    EXPECT_EQ(rig.neighbours.callsOf(u"proxy.measure"_s).size(), 1);
}

TEST_F(DiagnosticStoreTest, PortalStepFollowsTheNetworkAndCarriesTheLastAnswer)
{
    rig.make();
    FakeNeighbours::Portal &portal = rig.neighbours.portal;
    portal.last = PortalCheck{PortalCheck::State::portal, rig.clock.now()};
    portal.portalStatus = {PortalStatus::Kind::loggedOut, rig.clock.now()};
    rig.diagnose();
    EXPECT_EQ(rig.neighbours.callsOf(u"portal.probe"_s).size(), 0) << "not due";
    EXPECT_EQ(store().snapshot()->captivePortal, true) << "the last answer is carried";
    EXPECT_EQ(store().snapshot()->portalLoggedOut, true);
    EXPECT_EQ(rig.neighbours.portalAlternative.current, store().snapshot()->networkKey());
    EXPECT_TRUE(rig.neighbours.portalAlternative.canRemember);
    EXPECT_TRUE(rig.neighbours.calls.contains(u"portal.warn"_s));
}

TEST_F(DiagnosticStoreTest, PortalProbeRules)
{
    const struct
    {
        const char *name;
        bool due;
        int failures;
        bool remembered;
        bool regionalChosen;
        bool probes;
        bool regional;
        bool countsFailures;
    } rows[] = {
        {"due", true, 0, false, false, true, false, true},
        {"one failure gets a second probe", false, 1, false, false, true, false, true},
        {"not due", false, 0, false, false, false, false, false},
        {"remembered network", true, 0, true, false, true, true, false},
        {"regional endpoints chosen", true, 0, false, true, true, false, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TemporaryFolder rowFolder;
        StoreRig each(rowFolder.path());
        DiagnosticStore &store = each.make();
        each.diagnose();
        const QString key = store.snapshot()->networkKey();
        each.neighbours.portal.due = row.due;
        each.neighbours.portal.regionalChosen = row.regionalChosen;
        each.neighbours.portal.answer = PortalCheck{PortalCheck::State::open, each.clock.now()};
        each.neighbours.portalAlternative.failureCount = row.failures;
        if (row.remembered)
            each.neighbours.portalAlternative.remembered = {key};
        each.diagnose();
        ASSERT_EQ(each.neighbours.portal.probes.size(), row.probes ? 1 : 0);
        if (!row.probes)
            continue;
        EXPECT_EQ(each.neighbours.portal.probes.first().first, row.regional);
        EXPECT_EQ(each.neighbours.portal.probes.first().second, 5.0);
        EXPECT_EQ(each.neighbours.portalAlternative.records.first().countFailures,
                  row.countsFailures);
        EXPECT_EQ(store.snapshot()->captivePortal, false);
    }
}

TEST_F(DiagnosticStoreTest, AWiredSampleResetsTheAlternativeCheckEveryTime)
{
    rig.tools.outputs[DiagnosticTool::defaultRoute] = {
        u"    gateway: 10.0.0.1\n  interface: en7\n"_s, 0};
    rig.tools.pings[u"10.0.0.1"_s] = rig.tools.pings[u"1.1.1.1"_s];
    rig.links({StoreRig::link(u"en7"_s, u"10.0.0.1"_s, u"0:11:22:33:44:55"_s)});
    rig.make();
    rig.diagnose();
    ASSERT_TRUE(store().snapshot()->wiredInterface);
    const qsizetype resets = rig.neighbours.callsOf(u"alternative.reset"_s).size();
    rig.diagnose();
    EXPECT_EQ(rig.neighbours.callsOf(u"alternative.reset"_s).size(), resets + 1);
    EXPECT_FALSE(rig.neighbours.portalAlternative.canRemember);
}

// --- Follow-ups and the outage trace ---

TEST_F(DiagnosticStoreTest, EverySampleIsFollowedByTheWatchersOwnRefreshes)
{
    rig.make();
    rig.diagnose();
    for (const QString &call : {u"deviceNetworks.update"_s, u"wired.refresh"_s,
                                u"shares.refresh"_s, u"ipv6.refresh"_s}) {
        SCOPED_TRACE(call.toStdString());
        EXPECT_EQ(rig.neighbours.calls.count(call), 1);
    }
    ASSERT_EQ(rig.neighbours.watchers.ipv6Refreshes.size(), 1);
    EXPECT_TRUE(rig.neighbours.watchers.ipv6Refreshes.first().metered)
        << "without a provider every network is metered";
    EXPECT_FALSE(rig.neighbours.watchers.ipv6Refreshes.first().force);
}

TEST_F(DiagnosticStoreTest, RefreshingIPv6WithoutASampleDoesNothing)
{
    rig.make();
    bool done = false;
    store().refreshIPv6(true, [&done] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_TRUE(rig.neighbours.watchers.ipv6Refreshes.isEmpty());
}

TEST_F(DiagnosticStoreTest, ANewOutageIsTracedOnceAndSavedWithItsHeading)
{
    rig.make();
    const QUuid outage = QUuid::createUuid();
    rig.neighbours.journal.journalEvents = {{outage, u"Unreachable"_s, true}};
    rig.diagnose();
    rig.diagnose();
    EXPECT_EQ(rig.neighbours.callsOf(u"trace.run"_s),
              QStringList{u"trace.run 1.1.1.1 1 udp 12"_s});
    ASSERT_EQ(rig.neighbours.others.routes.size(), 1);
    EXPECT_EQ(rig.neighbours.others.routes.first().first, u"1.1.1.1"_s);
    EXPECT_TRUE(rig.neighbours.others.routes.first().second.startsWith(
        u"Automatic outage trace\n 1  192.168.1.1"_s));
}

TEST_F(DiagnosticStoreTest, AFailedTraceSavesNothing)
{
    rig.neighbours.others.traceOutput = Result<QString>::failure(u"no traceroute"_s);
    rig.make();
    rig.neighbours.journal.journalEvents = {{QUuid::createUuid(), u"Unreachable"_s, true}};
    rig.diagnose();
    EXPECT_EQ(rig.neighbours.callsOf(u"trace.run"_s).size(), 1);
    EXPECT_TRUE(rig.neighbours.others.routes.isEmpty());
}

// --- Route changes ---

TEST_F(DiagnosticStoreTest, ABurstOfRouteChangesGivesOneRefreshAfterTheLast)
{
    rig.make();
    store().start();
    rig.settle();
    rig.neighbours.watchers.deviceNetworksEnabled = true;
    const int exitReads = rig.reader.reads;
    const quint64 revision = store().pathRevision();
    for (int change = 0; change < 1000; ++change) {
        rig.routeEvents.change();
        QCoreApplication::sendPostedEvents();
        rig.advance(0.001);
    }
    EXPECT_EQ(store().pathRevision(), revision + 1000);
    // The last change was 0.001 s ago.
    rig.advance(0.398);
    EXPECT_EQ(rig.reader.reads, exitReads) << "0.4 s after the last change";
    rig.advance(0.002);
    spinUntil([this] { return !store().exit().refreshingExit(); });
    rig.settle();
    EXPECT_EQ(rig.reader.reads, exitReads + 1);
    EXPECT_EQ(rig.neighbours.calls.count(u"deviceNetworks.priority"_s), 1);
}

TEST_F(DiagnosticStoreTest, ARouteChangeToAnotherWiFiAsksForAPromptCheck)
{
    rig.make();
    rig.diagnose();
    const auto routeChange = [this] {
        store().routeChanged();
        rig.advance(0.4);
        spinUntil([this] { return !store().exit().refreshingExit(); });
        rig.settle();
    };
    routeChange();
    EXPECT_NE(store().lastCheck(), Date()) << "same Wi-Fi, a sample with a gateway";
    rig.joinWiFi(u"Other"_s);
    routeChange();
    EXPECT_EQ(store().lastCheck(), Date());
}

TEST_F(DiagnosticStoreTest, ARouteChangeWhileAsleepReadsNoRadio)
{
    rig.make();
    rig.neighbours.watchers.deviceNetworksEnabled = true;
    rig.sleepWake.sleep();
    const int radioReads = rig.radio.reads;
    const int exitReads = rig.reader.reads;
    store().routeChanged();
    rig.advance(0.4);
    spinUntil([this] { return !store().exit().refreshingExit(); });
    rig.settle();
    EXPECT_GT(rig.reader.reads, exitReads);
    EXPECT_EQ(rig.radio.reads, radioReads);
    EXPECT_EQ(rig.neighbours.calls.count(u"deviceNetworks.priority"_s), 1);
}

TEST_F(DiagnosticStoreTest, VouchesForAWiFiPathOnlyWhileNothingCouldChangeIt)
{
    rig.links({StoreRig::link(u"en0"_s, u"192.168.1.1"_s)}, u"en0"_s);
    rig.make();
    store().start();
    rig.diagnose();
    const auto path = [this](const std::optional<DiagnosticSnapshot> &sample,
                             std::function<void()> meanwhile = {}) {
        std::optional<std::optional<WiFiSpeedPath>> answer;
        store().wifiSpeedPath(sample, &store(),
                              [&answer](std::optional<WiFiSpeedPath> found) { answer = found; });
        if (meanwhile)
            meanwhile();
        spinUntil([&answer] { return answer.has_value(); });
        return answer.value_or(std::nullopt);
    };
    const std::optional<WiFiSpeedPath> found = path(store().snapshot());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, u"Lumen"_s);
    EXPECT_EQ(found->accessPoint, WiFiSpeedPath::hashAccessPoint(u"a4:2b:b0:11:22:33"_s));
    EXPECT_EQ(found->revision, store().pathRevision());

    EXPECT_FALSE(path(store().snapshot(), [this] { store().wifiChanged(); }))
        << "a Wi-Fi event in between";
    rig.links({StoreRig::link(u"en0"_s, u"192.168.1.1"_s)}, u"wg0"_s);
    EXPECT_FALSE(path(store().snapshot())) << "a VPN carries the default route";
    rig.links({StoreRig::link(u"en0"_s, u"192.168.1.1"_s)}, u"en0"_s);
    rig.routeEvents.listens = false;
    const int reads = rig.radio.reads;
    EXPECT_FALSE(path(store().snapshot())) << "route changes are not heard";
    EXPECT_EQ(rig.radio.reads, reads) << "decided without reading the radio";
}

TEST(WiFiSpeedPath, HashesOnlyWellFormedAccessPoints)
{
    EXPECT_EQ(WiFiSpeedPath::hashAccessPoint(u"A4:2B:B0:11:22:33"_s),
              WiFiSpeedPath::hashAccessPoint(u"a4:2b:b0:11:22:33"_s));
    EXPECT_EQ(WiFiSpeedPath::hashAccessPoint(u"a4:2b:b0:11:22:33"_s)->size(), 24);
    for (const QString &bad : {u"00:00:00:00:00:00"_s, u"a4:2b:b0:11:22"_s,
                               u"a4:2b:b0:11:22:3g"_s, u"a4-2b-b0-11-22-33"_s, u""_s,
                               u"a4:2b:b0:11:2:334"_s}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(WiFiSpeedPath::hashAccessPoint(bad));
    }
}

// --- Path, sleep and wake ---

TEST_F(DiagnosticStoreTest, OnlyAPathThatComesBackMakesACheckDue)
{
    rig.pathMonitor.current.reset();
    rig.make();
    rig.diagnose();
    store().pathChanged(true, false);
    EXPECT_NE(store().lastCheck(), Date()) << "the first report does not count";
    store().pathChanged(false, true);
    EXPECT_TRUE(store().scheduleMetered());
    store().pathChanged(true, false);
    EXPECT_EQ(store().lastCheck(), Date());
}

TEST_F(DiagnosticStoreTest, SleepPausesTheJournalAndRemembersTheLink)
{
    rig.make();
    rig.sleepWake.sleep();
    EXPECT_FALSE(store().sleptInterface()) << "no sample";
    rig.sleepWake.wake();
    rig.settle();
    EXPECT_FALSE(store().sleeping());
    ASSERT_TRUE(store().snapshot()) << "a check follows the wake";

    rig.sleepWake.sleep();
    EXPECT_TRUE(store().sleeping());
    EXPECT_EQ(store().sleepCount(), 2);
    EXPECT_EQ(store().sleptAt(), rig.clock.now());
    EXPECT_EQ(store().sleptInterface(), (DiagnosticStore::SleptInterface{u"en0"_s, false}));
    EXPECT_EQ(rig.neighbours.journal.pauses.size(), 2);
    EXPECT_EQ(rig.neighbours.callsOf(u"portal.forget"_s).size(), 2);
}

TEST_F(DiagnosticStoreTest, AWakeRecordNamesTheNetworkOfTheCheckAfterIt)
{
    rig.make();
    rig.diagnose();
    rig.sleepWake.sleep();
    rig.clock.advance(600);
    rig.sleepWake.wake();
    rig.settle();
    // The record waited for the check the wake started.
    rig.advance(0.1);
    ASSERT_EQ(rig.neighbours.journal.wakes.size(), 1);
    const WakeRecord &record = rig.neighbours.journal.wakes.first();
    EXPECT_EQ(record.network, u"Lumen"_s);
    EXPECT_EQ(record.networkKey, store().snapshot()->networkKey());
    ASSERT_EQ(rig.neighbours.others.wakeWatches.size(), 1);
    EXPECT_EQ(rig.neighbours.others.wakeWatches.first().interface, u"en0"_s);
    EXPECT_EQ(rig.neighbours.others.wakeWatches.first().limit, 90.0);
}

TEST_F(DiagnosticStoreTest, AWakeTimedAcrossAnotherSleepLeavesNoRecord)
{
    rig.make();
    rig.neighbours.others.holdWakeTiming = true;
    rig.sleepWake.sleep();
    rig.sleepWake.wake();
    rig.settle();
    rig.sleepWake.sleep();
    std::exchange(rig.neighbours.others.pendingWake, {})();
    rig.settle();
    EXPECT_TRUE(rig.neighbours.journal.wakes.isEmpty());
}

TEST_F(DiagnosticStoreTest, StopPausesTheJournalAndEndsTheLoops)
{
    rig.make();
    const auto silenced = countOf(store(), &DiagnosticStore::speakingStopped);
    store().start();
    rig.settle();
    store().stop();
    EXPECT_FALSE(store().isChecking());
    EXPECT_FALSE(store().isReadingRadio());
    EXPECT_EQ(rig.neighbours.journal.pauses.size(), 1);
    EXPECT_EQ(*silenced, 1);
    const int checks = rig.checkCount();
    rig.advance(3600);
    EXPECT_EQ(rig.checkCount(), checks);
    EXPECT_EQ(rig.timers.pending(), 0);
}
