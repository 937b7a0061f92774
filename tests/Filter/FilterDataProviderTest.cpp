#include "ZoradurFilter/FilterDataProvider.h"

#include "FakeFilterPlatform.h"
#include "FakeFlowSource.h"
#include "FilterModel/AuditToken.h"
#include "FilterModel/ProfileNetworkPath.h"
#include "FilterModel/RuleHitKey.h"
#include "FilterModel/TestHandshakes.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

using Endpoint = SocketFlow::RemoteEndpoint;

const quint32 user = 501;

QByteArray tokenOf(qint32 pid, quint32 uid = user)
{
    return AuditToken::make(uid, 20, pid, 1'000'000 + quint64(pid));
}

// Scripted flows against the provider, with every platform part faked. Processes 10 (curl),
// 11 (a system download service) and 12 (another app) are identified; 13 is not.
class FilterDataProviderTest : public ::testing::Test, protected test::FakeFilterPlatform
{
protected:
    FilterDataProviderTest()
    {
        routes.ipv4 = RouteEgress{u"en0"_s};
        routes.ipv6 = RouteEgress{u"en0"_s};
        identify(10, u"process:curl"_s, u"curl"_s);
        identify(11, u"com.apple.nsurlsessiond"_s, u"nsurlsessiond"_s);
        identify(12, u"com.example.editor"_s, u"Editor"_s);
        provider = std::make_unique<FilterDataProvider>(
            source,
            platform(),
            [this]() -> std::optional<QVariantMap> {
                const std::lock_guard guard(configurationLock);
                return configuration;
            },
            folder.file(u"protection.index"_s), false);
        provider->start([this](const std::optional<QString> &error) { startError = error; });
    }

    void identify(qint32 pid, const QString &identifier, const QString &process)
    {
        signing.setIdentity(tokenOf(pid), CodeIdentity{identifier, process, std::nullopt});
    }

    void configure(QVariantMap dictionary)
    {
        dictionary.insert(u"enabled"_s, true);
        dictionary.insert(u"profile"_s, u"Work"_s);
        const std::lock_guard guard(configurationLock);
        configuration = dictionary;
    }

    static FlowPointer flow(qint32 pid, std::optional<QString> host = u"example.com"_s,
                            QString address = u"192.0.2.1"_s, quint16 port = 443,
                            int protocol = 6, std::optional<qint32> processPid = std::nullopt)
    {
        auto made = std::make_shared<SocketFlow>();
        made->identifier = QUuid::createUuid();
        made->socketProtocol = protocol;
        made->remoteHostname = std::move(host);
        made->remoteEndpoint = Endpoint{Endpoint::Kind::hostPort, std::move(address), port};
        made->sourceAppAuditToken = tokenOf(pid);
        if (processPid)
            made->sourceProcessAuditToken = tokenOf(*processPid);
        return made;
    }

    QList<FilterEvent> events() { return provider->eventServer().recentEvents(user); }

    test::FakeFlowSource source;
    test::TemporaryFolder folder;
    std::mutex configurationLock;
    std::optional<QVariantMap> configuration;
    std::optional<std::optional<QString>> startError;
    std::unique_ptr<FilterDataProvider> provider;
};

} // namespace

TEST_F(FilterDataProviderTest, StartingAppliesTheSettingsAndPassesTheirError)
{
    ASSERT_TRUE(startError.has_value());
    EXPECT_FALSE(*startError);
    EXPECT_TRUE(source.isDelivering());
    EXPECT_EQ(source.appliedSettings, QList<FilterSettings>{FilterSettings{}});

    test::FakeFlowSource failing;
    failing.settingsError = u"not available"_s;
    FilterDataProvider other(
        failing, platform(),
        [] { return std::optional<QVariantMap>(); }, folder.file(u"other.index"_s), false);
    std::optional<QString> error;
    other.start([&](const std::optional<QString> &reported) { error = reported; });
    EXPECT_EQ(error, u"not available"_s);
}

TEST_F(FilterDataProviderTest, WithoutAConfigurationEveryFlowIsAllowedUnrecorded)
{
    EXPECT_EQ(source.newFlow(flow(10)), NewFlowVerdict::allow());
    EXPECT_TRUE(events().isEmpty());
}

// The flow source keeps a refusal only while this number stands: it must move with every
// change of the policy in force, and only then.
TEST_F(FilterDataProviderTest, ThePolicyGenerationMovesOnlyWhenThePolicyChanges)
{
    EXPECT_EQ(provider->policyGeneration(), 0u);
    configure({{u"defaultAllow"_s, false}});
    const quint64 first = provider->policyGeneration();
    EXPECT_NE(first, 0u);
    EXPECT_EQ(source.newFlow(flow(10)), NewFlowVerdict::drop());
    EXPECT_EQ(provider->policyGeneration(), first);

    configure({{u"defaultAllow"_s, true}});
    const quint64 second = provider->policyGeneration();
    EXPECT_NE(second, first);
    EXPECT_EQ(provider->policyGeneration(), second);

    // Filtering turned off is a change too.
    {
        const std::lock_guard guard(configurationLock);
        configuration.reset();
    }
    EXPECT_EQ(provider->policyGeneration(), 0u);
}

TEST_F(FilterDataProviderTest, AnUnrestrictedProfileAllowsAtOnceButCountsDelegatedFlows)
{
    configure({{u"unrestricted"_s, true}});
    EXPECT_EQ(source.newFlow(flow(12, u"example.com"_s, u"192.0.2.1"_s, 443, 6, 11)),
              NewFlowVerdict::allow());
    EXPECT_EQ(signing.checks, 0) << "no signature is checked on the quick path";
    const QList<DelegatedFlows> delegated = provider->eventServer().delegatedFlows(user);
    ASSERT_EQ(delegated.size(), 1);
    EXPECT_EQ(delegated.at(0).process, u"com.apple.nsurlsessiond"_s);
    EXPECT_EQ(delegated.at(0).allowed, 1);
}

TEST_F(FilterDataProviderTest, ABlockedFlowIsDroppedWithAnEventARuleHitAndALogRow)
{
    configure({{u"defaultAllow"_s, true}, {u"rules"_s, QVariantMap{{u"process:curl"_s, false}}}});
    (void)provider->eventServer().log.snapshot(user, true, false, clock.now(),
                                               clock.monotonicSeconds());
    EXPECT_EQ(source.newFlow(flow(10)), NewFlowVerdict::drop());

    const QList<FilterEvent> recorded = events();
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded.at(0).app, u"process:curl"_s);
    EXPECT_EQ(recorded.at(0).endpoint, u"192.0.2.1:443"_s);
    EXPECT_EQ(recorded.at(0).direction, u"outgoing"_s);
    ASSERT_TRUE(recorded.at(0).trace);
    EXPECT_EQ(recorded.at(0).trace->verdict(), FilterVerdict::block);

    const ConnectionLogSnapshot snapshot = provider->eventServer().log.snapshot(
        user, true, false, clock.now(), clock.monotonicSeconds());
    ASSERT_EQ(snapshot.entries.size(), 1);
    EXPECT_EQ(snapshot.entries.at(0).id(), u"process:curl|example.com|443|tcp|outgoing|block"_s);
    EXPECT_EQ(snapshot.hits.value(RuleHitKey::app(u"Work"_s, u"process:curl"_s)), 1);
}

TEST_F(FilterDataProviderTest, ADelegatedBlockNamesTheServiceAsVia)
{
    configure({{u"defaultAllow"_s, true},
               {u"rules"_s, QVariantMap{{u"com.example.editor"_s, false}}}});
    EXPECT_EQ(source.newFlow(flow(12, u"example.com"_s, u"192.0.2.1"_s, 443, 6, 11)),
              NewFlowVerdict::drop());
    ASSERT_EQ(events().size(), 1);
    EXPECT_EQ(events().at(0).app, u"com.example.editor"_s);
    EXPECT_EQ(events().at(0).via, u"com.apple.nsurlsessiond"_s);
    const QList<DelegatedFlows> delegated = provider->eventServer().delegatedFlows(user);
    ASSERT_EQ(delegated.size(), 1);
    EXPECT_EQ(delegated.at(0).blocked, 1);
}

TEST_F(FilterDataProviderTest, UnidentifiedFlowsFollowTheDefault)
{
    configure({{u"defaultAllow"_s, false}});
    EXPECT_EQ(source.newFlow(flow(13)), NewFlowVerdict::drop());
    ASSERT_EQ(events().size(), 1);
    EXPECT_EQ(events().at(0).reason, u"Default-deny rule; app identity unavailable"_s);
    EXPECT_EQ(events().at(0).app, u"Unknown app"_s);

    configure({{u"defaultAllow"_s, true}});
    EXPECT_EQ(source.newFlow(flow(13)), NewFlowVerdict::allow());
}

TEST_F(FilterDataProviderTest, AskingHoldsFlowsOnlyWhileTheAppWatches)
{
    configure({{u"askNewApps"_s, true}});
    EXPECT_EQ(source.newFlow(flow(10)), NewFlowVerdict::allow()) << "nobody watches";
    EXPECT_TRUE(provider->eventServer().approvals.pending(user, clock.now()).isEmpty());

    const FlowPointer held = flow(10);
    EXPECT_EQ(source.newFlow(held), NewFlowVerdict::pause());
    const QList<PendingApproval> pending =
        provider->eventServer().approvals.pending(user, clock.now());
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending.at(0).app, u"process:curl"_s);
    EXPECT_EQ(pending.at(0).pid, 10);

    EXPECT_TRUE(provider->eventServer().approvals.answer(
        ApprovalAnswer::to(pending.at(0), true, std::nullopt), user, clock.now()));
    const auto resumed = source.resumedFlows();
    ASSERT_EQ(resumed.size(), 1);
    EXPECT_EQ(resumed.at(0).first, held);
    EXPECT_EQ(resumed.at(0).second, NewFlowVerdict::allow());

    EXPECT_EQ(source.newFlow(flow(10)), NewFlowVerdict::allow()) << "the answer stands a while";
}

TEST_F(FilterDataProviderTest, AHeldFlowThatWaitsTooLongIsDropped)
{
    configure({{u"askNewApps"_s, true}});
    (void)provider->eventServer().approvals.pending(user, clock.now());
    const FlowPointer held = flow(10);
    ASSERT_EQ(source.newFlow(held), NewFlowVerdict::pause());
    clock.advance(60);
    provider->eventServer().approvals.expire(clock.now());
    const auto resumed = source.resumedFlows();
    ASSERT_EQ(resumed.size(), 1);
    EXPECT_EQ(resumed.at(0).second, NewFlowVerdict::drop());
}

TEST_F(FilterDataProviderTest, NewAppsAllowedByDefaultAreReportedWithTheirDestination)
{
    configure({{u"defaultAllow"_s, true}, {u"alertNewApps"_s, true}});
    EXPECT_EQ(source.newFlow(flow(12)), NewFlowVerdict::allow());
    const QList<NewAppSighting> sightings = provider->eventServer().newApps.sightings(user);
    ASSERT_EQ(sightings.size(), 1);
    EXPECT_EQ(sightings.at(0).destinations, QStringList{u"example.com:443"_s});
}

TEST_F(FilterDataProviderTest, TheSweepCutsTrackedFlowsThePolicyNowBlocks)
{
    configure({{u"defaultAllow"_s, true}, {u"cutOpenConnections"_s, true}});
    const FlowPointer first = flow(10);
    const FlowPointer second = flow(10);
    const FlowPointer other = flow(12);
    EXPECT_EQ(source.newFlow(first), NewFlowVerdict::peek(4096));
    EXPECT_EQ(source.newFlow(second), NewFlowVerdict::peek(4096));
    EXPECT_EQ(source.newFlow(other), NewFlowVerdict::peek(4096));
    EXPECT_EQ(source.outboundData(first, 0, "x"), DataVerdict::passPeek(1ull << 40, 1ull << 40));

    provider->sweepOpenFlows();
    EXPECT_TRUE(source.cutFlows().isEmpty());
    configure({{u"defaultAllow"_s, true},
               {u"cutOpenConnections"_s, true},
               {u"rules"_s, QVariantMap{{u"process:curl"_s, false}}}});
    provider->sweepOpenFlows();
    EXPECT_EQ(source.cutFlows().size(), 2);
    EXPECT_EQ(events().size(), 1) << "one event per app, destination and port";
    EXPECT_TRUE(provider->openFlows().contains(other->identifier));

    EXPECT_EQ(source.outboundDataComplete(other), DataVerdict::allow());
    EXPECT_FALSE(provider->openFlows().contains(other->identifier));
}

TEST_F(FilterDataProviderTest, HostNamesAreReadFromTheFirstBytesAndJudgedAgain)
{
    configure({{u"defaultAllow"_s, true}, {u"blockedDomains"_s, QStringList{u"blocked.example"_s}}});
    const FlowPointer blocked = flow(10, std::nullopt);
    EXPECT_EQ(source.newFlow(blocked), NewFlowVerdict::peek(4096));
    EXPECT_TRUE(provider->hasInspection(blocked->identifier));
    EXPECT_EQ(source.outboundData(blocked, 0, ""), DataVerdict::passPeek(0, 5));
    const QByteArray partial = "GET / HTTP/1.1\r\nHost: blocked";
    EXPECT_EQ(source.outboundData(blocked, 0, partial),
              DataVerdict::passPeek(0, 1024 + quint64(partial.size())));
    EXPECT_EQ(source.outboundData(blocked, 0, "GET / HTTP/1.1\r\nHost: blocked.example\r\n\r\n"),
              DataVerdict::drop());
    ASSERT_EQ(events().size(), 1);
    EXPECT_EQ(events().at(0).reason, u"Blocklist: blocked.example"_s);

    const FlowPointer fine = flow(10, std::nullopt);
    ASSERT_EQ(source.newFlow(fine), NewFlowVerdict::peek(4096));
    EXPECT_EQ(source.outboundData(fine, 0, "GET / HTTP/1.1\r\nHost: fine.example\r\n\r\n"),
              DataVerdict::allow());
    EXPECT_FALSE(provider->hasInspection(fine->identifier));

    EXPECT_EQ(source.newFlow(flow(10, std::nullopt, u"127.0.0.1"_s)), NewFlowVerdict::allow())
        << "a local destination is not inspected";
}

TEST_F(FilterDataProviderTest, AnOversizedHeaderIsDropped)
{
    configure({{u"defaultAllow"_s, true}, {u"blockedDomains"_s, QStringList{u"blocked.example"_s}}});
    const FlowPointer flowing = flow(10, std::nullopt);
    ASSERT_EQ(source.newFlow(flowing), NewFlowVerdict::peek(4096));
    const QByteArray open = "GET / HTTP/1.1\r\nX: " + QByteArray(8192, 'a');
    EXPECT_EQ(source.outboundData(flowing, 0, open), DataVerdict::drop());
    EXPECT_EQ(events().at(0).reason, u"HTTP or TLS header exceeds the inspection limit"_s);
}

TEST_F(FilterDataProviderTest, QuicFlowsAreReadFromTheirInitialPackets)
{
    configure({{u"defaultAllow"_s, true}, {u"blockedDomains"_s, QStringList{u"blocked.example"_s}}});
    const FlowPointer quic = flow(10, std::nullopt, u"192.0.2.1"_s, 443, 17);
    EXPECT_EQ(source.newFlow(quic), NewFlowVerdict::peek(4096));
    EXPECT_TRUE(provider->hasQuicInspection(quic->identifier));
    const QByteArray initial = test::quicInitialPacket(
        QuicInitial::versions[0], QByteArray::fromHex("8394c8f03e515708"), 0,
        test::cryptoFrame(0, test::clientHello(QByteArray("blocked.example"))), 1200);
    EXPECT_EQ(source.outboundData(quic, 0, initial), DataVerdict::drop());
    EXPECT_EQ(events().at(0).reason, u"Blocklist: blocked.example"_s);

    const FlowPointer notQuic = flow(10, std::nullopt, u"192.0.2.1"_s, 443, 17);
    ASSERT_EQ(source.newFlow(notQuic), NewFlowVerdict::peek(4096));
    EXPECT_EQ(source.outboundData(notQuic, 0, "not quic"), DataVerdict::allow());
    EXPECT_FALSE(provider->hasQuicInspection(notQuic->identifier));
}

TEST_F(FilterDataProviderTest, ARequiredVpnIsDownUnlessATunnelCarriesEverything)
{
    QVariantMap dictionary{{u"enabled"_s, true}, {u"requiresVPN"_s, true}};
    EXPECT_TRUE(provider->currentPolicy(dictionary).killSwitch.vpnDown);
    kinds.setKind(u"wg0"_s, InterfaceKind::tunnel);
    routes.ipv4 = RouteEgress{u"wg0"_s};
    routes.ipv6 = RouteEgress{u"wg0"_s};
    const FilterPolicy covered = provider->currentPolicy(dictionary);
    EXPECT_FALSE(covered.killSwitch.vpnDown);
    EXPECT_EQ(covered.killSwitch.tunnel, u"wg0"_s);
    routes.ipv6 = RouteEgress{u"en0"_s};
    EXPECT_TRUE(provider->currentPolicy(dictionary).killSwitch.vpnDown);
}

TEST_F(FilterDataProviderTest, FlowsOfManyThreadsMeetTheSweepAndTheServiceSafely)
{
    configure({{u"defaultAllow"_s, true},
               {u"cutOpenConnections"_s, true},
               {u"askNewApps"_s, false},
               {u"blockedDomains"_s, QStringList{u"blocked.example"_s}}});
    (void)provider->eventServer().log.snapshot(user, true, true, clock.now(),
                                               clock.monotonicSeconds());
    std::atomic<bool> running = true;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this, t] {
            for (int n = 0; n < 200; ++n) {
                const FlowPointer flowing = flow(10 + (n + t) % 4, std::nullopt);
                if (source.newFlow(flowing).kind == NewFlowVerdict::Kind::peek)
                    source.outboundData(flowing, 0,
                                        n % 2 ? "GET / HTTP/1.1\r\nHost: blocked.example\r\n\r\n"
                                              : "GET / HTTP/1.1\r\nHost: fine.example\r\n\r\n");
                if (n % 3 == 0)
                    source.outboundDataComplete(flowing);
            }
        });
    }
    threads.emplace_back([&] {
        while (running) {
            provider->sweepOpenFlows();
            (void)provider->eventServer().recentEvents(user);
            (void)provider->eventServer().log.snapshot(user, true, true, clock.now(),
                                                       clock.monotonicSeconds());
        }
    });
    for (int t = 0; t < 4; ++t)
        threads[size_t(t)].join();
    running = false;
    threads.back().join();
    EXPECT_FALSE(events().isEmpty());
}

TEST_F(FilterDataProviderTest, AnAgentsUploadToANewHostIsCutPastTheLimit)
{
    processes.add(ProcessRecord{20, 1, user, u"aider"_s, 1'000'020}, u"/usr/local/bin/aider"_s);
    identify(20, u"process:aider"_s, u"aider"_s);
    configure({{u"defaultAllow"_s, true},
               {u"protection"_s, QVariantMap{{u"agentGuard"_s, true}, {u"uploadLimit"_s, 100}}}});
    const FlowPointer upload = flow(20, u"upload.example"_s);
    ASSERT_EQ(source.newFlow(upload), NewFlowVerdict::peek(65536));
    EXPECT_EQ(source.outboundData(upload, 0, QByteArray(60, 'x')), DataVerdict::passPeek(60, 65536));
    EXPECT_EQ(source.outboundData(upload, 60, QByteArray(40, 'x')),
              DataVerdict::passPeek(40, 65536)) << "exactly the limit passes";
    EXPECT_EQ(source.outboundData(upload, 100, QByteArray(1, 'x')), DataVerdict::drop());
    ASSERT_EQ(events().size(), 1);
    EXPECT_EQ(events().at(0).reason,
              u"Protection: agent guard · large upload to a new host · upload.example"_s);
    ASSERT_TRUE(events().at(0).protection);
    EXPECT_EQ(events().at(0).protection->agentPID, 20);
    EXPECT_EQ(events().at(0).endpoint, u"upload.example:443"_s);

    EXPECT_EQ(source.newFlow(flow(10, u"upload.example"_s)), NewFlowVerdict::allow())
        << "no agent, no count";
}

TEST_F(FilterDataProviderTest, AFlowWhoseInspectionWasEvictedIsDroppedOnItsNextData)
{
    configure({{u"defaultAllow"_s, true}, {u"blockedDomains"_s, QStringList{u"blocked.example"_s}}});
    const FlowPointer first = flow(10, std::nullopt);
    ASSERT_EQ(source.newFlow(first), NewFlowVerdict::peek(4096));
    std::vector<FlowPointer> others;
    for (qsizetype n = 0; n < FilterDataProvider::inspectionCapacity; ++n) {
        clock.advance(0.001);
        others.push_back(flow(10, std::nullopt));
        source.newFlow(others.back());
    }
    EXPECT_EQ(source.outboundData(first, 0, "GET"), DataVerdict::drop());
    EXPECT_EQ(events().at(0).reason, u"Waited too long for inspection"_s);
    EXPECT_EQ(source.outboundData(first, 0, "GET"), DataVerdict::allow());
}

TEST_F(FilterDataProviderTest, OnlyPerNetworkConfigurationsReadTheCurrentNetwork)
{
    (void)provider->currentPolicy({{u"enabled"_s, true}});
    EXPECT_EQ(currentRoute.readCount, 0);
    (void)provider->currentPolicy({{u"allowedRuleNetworks"_s, QVariantMap{}}});
    EXPECT_EQ(currentRoute.readCount, 1);
    (void)provider->currentPolicy(
        {{u"networkPolicies"_s, QVariantMap{}}, {u"confirmedRoutes"_s, u"not a table"_s}});
    EXPECT_EQ(currentRoute.readCount, 2);
}

TEST_F(FilterDataProviderTest, AnAgentsQuicFlowMovesToTheUploadCount)
{
    processes.add(ProcessRecord{20, 1, user, u"aider"_s, 1'000'020}, u"/usr/local/bin/aider"_s);
    identify(20, u"process:aider"_s, u"aider"_s);
    configure({{u"defaultAllow"_s, true},
               {u"protection"_s, QVariantMap{{u"agentGuard"_s, true}, {u"uploadLimit"_s, 2000}}}});
    const QByteArray initial = test::quicInitialPacket(
        QuicInitial::versions[0], QByteArray::fromHex("8394c8f03e515708"), 0,
        test::cryptoFrame(0, test::clientHello(QByteArray("upload.example"))), 1200);

    const FlowPointer quic = flow(20, std::nullopt, u"192.0.2.1"_s, 443, 17);
    ASSERT_EQ(source.newFlow(quic), NewFlowVerdict::peek(4096));
    EXPECT_EQ(source.outboundData(quic, 0, initial), DataVerdict::passPeek(1200, 65536));
    EXPECT_FALSE(provider->hasQuicInspection(quic->identifier));
    EXPECT_TRUE(provider->hasInspection(quic->identifier));
    EXPECT_EQ(source.outboundData(quic, 1200, QByteArray(800, 'x')),
              DataVerdict::passPeek(800, 65536));
    EXPECT_EQ(source.outboundData(quic, 2000, QByteArray(1, 'x')), DataVerdict::drop());

    configure({{u"defaultAllow"_s, true},
               {u"protection"_s, QVariantMap{{u"agentGuard"_s, true}, {u"uploadLimit"_s, 1000}}}});
    const FlowPointer large = flow(20, std::nullopt, u"192.0.2.1"_s, 443, 17);
    ASSERT_EQ(source.newFlow(large), NewFlowVerdict::peek(4096));
    EXPECT_EQ(source.outboundData(large, 0, initial), DataVerdict::drop())
        << "the hand-over datagram alone is over the limit";
    EXPECT_FALSE(provider->hasInspection(large->identifier));
    EXPECT_EQ(events().size(), 2);
    EXPECT_EQ(events().last().protection->list, u"large upload to a new host"_s);
}

TEST_F(FilterDataProviderTest, AGuardedFlowTheOpenFlowTableCannotHoldIsDropped)
{
    kinds.wifiNames = {u"en0"_s};
    RouteSnapshot onWiFi;
    onWiFi.ipv4PrimaryInterface = u"en0"_s;
    onWiFi.services = {{u"en0"_s, u"192.168.1.1"_s, u"a4:83:e7:1:2:3"_s,
                        RouteSnapshot::Service::Hardware::wifi, std::nullopt}};
    onWiFi.wifi.insert(u"en0"_s, {u"Home"_s, u"1"_s});
    currentRoute.snapshot = onWiFi;
    const std::optional<QString> network = ProfileNetworkPath::current({}, currentRoute, kinds);
    ASSERT_TRUE(network);
    configure({{u"defaultAllow"_s, true},
               {u"allowedRuleNetworks"_s, QVariantMap{{u"process:curl"_s, QStringList{*network}}}}});

    std::vector<FlowPointer> open;
    for (qsizetype n = 0; n < FilterDataProvider::openFlowCapacity; ++n) {
        open.push_back(flow(10));
        ASSERT_EQ(source.newFlow(open.back()), NewFlowVerdict::peek(4096));
    }
    EXPECT_EQ(source.newFlow(flow(10)), NewFlowVerdict::drop());
    ASSERT_EQ(events().size(), 1);
    EXPECT_EQ(events().at(0).reason, u"Network guard could not retain this connection"_s);
    EXPECT_EQ(source.newFlow(flow(12)), NewFlowVerdict::allow()) << "an unguarded app goes untracked";

    open.pop_back();
    EXPECT_EQ(source.newFlow(flow(10)), NewFlowVerdict::peek(4096)) << "a released flow makes room";
}
