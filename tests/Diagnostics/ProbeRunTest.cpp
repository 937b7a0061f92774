#include "ProbeRig.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

DiagnosticSnapshot take(ProbeRig &rig, bool checkPortal, bool offline,
                        std::optional<ExitPath> exit = std::nullopt)
{
    std::optional<DiagnosticSnapshot> sample;
    rig.probe.sample(checkPortal, offline, std::move(exit), &rig.probe,
                     [&](DiagnosticSnapshot s) { sample = std::move(s); });
    EXPECT_TRUE(spinUntil([&] { return sample.has_value(); }));
    return sample.value_or(DiagnosticSnapshot());
}

const CommandResult silentPing{u"2 packets transmitted, 0 packets received, 100.0% packet loss"_s,
                               2};

} // namespace

TEST(ProbeRun, AHealthyWiFiSample)
{
    ProbeRig rig;
    const DiagnosticSnapshot sample = take(rig, false, false);
    EXPECT_EQ(sample.radio.ssid, u"Lumen"_s);
    EXPECT_EQ(sample.gateway, u"192.168.1.1"_s);
    EXPECT_EQ(sample.physicalGateway, u"192.168.1.1"_s);
    ASSERT_TRUE(sample.router);
    EXPECT_EQ(sample.router->samples.size(), 4);
    EXPECT_EQ(sample.internet.samples, (QList<double>{20, 22}));
    EXPECT_EQ(sample.secondary->host, u"8.8.8.8"_s);
    EXPECT_EQ(sample.dnsMilliseconds, 23);
    EXPECT_EQ(sample.dnsServers, (QStringList{u"1.1.1.1"_s, u"192.168.1.1"_s}));
    EXPECT_EQ(sample.networkService, u"Wi-Fi"_s);
    EXPECT_EQ(sample.wiredInterface, std::nullopt);
    EXPECT_EQ(sample.gatewayMAC, std::nullopt);
    EXPECT_EQ(sample.tunneledRoute, false);
    EXPECT_EQ(sample.radioAddress, LinkAddressState::assigned);
    EXPECT_EQ(sample.captivePortal, std::nullopt);
    EXPECT_EQ(sample.httpReachable, std::nullopt);
    EXPECT_EQ(sample.via, std::nullopt);
    EXPECT_EQ(sample.date, rig.clock.now());
    EXPECT_EQ(sample.health(), ConnectionHealth::good);
    // The run read the exit path itself, with the ports, and asked no portal.
    EXPECT_TRUE(rig.reader.portsListed);
    EXPECT_EQ(rig.checks.portalChecks, 0);
    EXPECT_EQ(rig.tools.requestsOf(DiagnosticTool::ping).size(), 3);
}

TEST(ProbeRun, OfflineSkipsWhatNeedsTheInternet)
{
    ProbeRig rig;
    const ExitPath known{.interface = u"en0"_s};
    const DiagnosticSnapshot sample = take(rig, true, true, known);
    EXPECT_EQ(rig.reader.reads, 0);
    EXPECT_EQ(sample.internet, (PingResult{u"1.1.1.1"_s, {}, 100, std::nullopt}));
    EXPECT_EQ(sample.secondary, (PingResult{u"8.8.8.8"_s, {}, 100, std::nullopt}));
    EXPECT_EQ(sample.dnsMilliseconds, std::nullopt);
    EXPECT_EQ(sample.captivePortal, std::nullopt);
    EXPECT_EQ(sample.httpReachable, false);
    const QList<ToolRequest> pings = rig.tools.requestsOf(DiagnosticTool::ping);
    ASSERT_EQ(pings.size(), 1);
    EXPECT_EQ(pings.constFirst().count, 1);
    EXPECT_TRUE(rig.tools.requestsOf(DiagnosticTool::dnsTiming).isEmpty());
}

TEST(ProbeRun, ATunnelledRouteIsMeasuredOnThePhysicalNetwork)
{
    ProbeRig rig;
    rig.tools.outputs[DiagnosticTool::defaultRoute] = {
        ProbeRig::fixture("diagnostics/route-macos-tunnel.txt"), 0};
    rig.links({ProbeRig::link(u"en0"_s, u"192.168.1.1"_s), ProbeRig::link(u"utun4"_s, u"10.8.0.1"_s)},
              u"utun4"_s);
    rig.reader.set(ExitPath{.interface = u"utun4"_s, .tunnel = true, .connected = {u"Work"_s}});
    const DiagnosticSnapshot sample = take(rig, false, false);
    EXPECT_EQ(sample.gateway, u"192.168.1.1"_s);
    EXPECT_EQ(sample.physicalGateway, u"192.168.1.1"_s);
    EXPECT_EQ(sample.tunneledRoute, true);
    EXPECT_EQ(sample.router->host, u"192.168.1.1"_s);
    EXPECT_EQ(sample.via, u"Work"_s);
    EXPECT_EQ(sample.viaProxy, std::nullopt);

    // With two physical networks under the tunnel, neither is named.
    rig.links({ProbeRig::link(u"en0"_s, u"192.168.1.1"_s), ProbeRig::link(u"en7"_s, u"10.0.0.1"_s)});
    const DiagnosticSnapshot ambiguous = take(rig, false, false);
    EXPECT_EQ(ambiguous.gateway, std::nullopt);
    EXPECT_EQ(ambiguous.router, std::nullopt);
    EXPECT_EQ(ambiguous.tunneledRoute, true);
}

TEST(ProbeRun, AWiredLinkBesideWiFi)
{
    ProbeRig rig;
    rig.tools.outputs[DiagnosticTool::defaultRoute] = {
        u"    gateway: 10.0.0.1\n  interface: en7\n"_s, 0};
    rig.tools.pings[u"10.0.0.1"_s] = rig.tools.pings[u"1.1.1.1"_s];
    rig.links({ProbeRig::link(u"en7"_s, u"10.0.0.1"_s, u"0:11:22:33:44:55"_s)});
    const DiagnosticSnapshot sample = take(rig, false, false);
    EXPECT_EQ(sample.wiredInterface, u"en7"_s);
    EXPECT_EQ(sample.gatewayMAC, u"0:11:22:33:44:55"_s);
    EXPECT_EQ(sample.networkService, u"USB 10/100/1000 LAN"_s);

    // The default route on the Wi-Fi interface itself is no wired link.
    ProbeRig wifi;
    EXPECT_EQ(take(wifi, false, false).wiredInterface, std::nullopt);
}

TEST(ProbeRun, NoPingAnswersAsksTheWebAndTimesHttps)
{
    const struct
    {
        const char *name;
        bool web;
        QList<double> https;
        bool reachable;
        bool withHttps;
    } rows[] = {
        {"the web check fails, one request gets through", false, {300}, true, true},
        {"the web check succeeds, every request fails", true, {}, true, false},
        {"nothing at all", false, {}, false, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ProbeRig rig;
        rig.tools.pings[u"1.1.1.1"_s] = silentPing;
        rig.tools.pings[u"8.8.8.8"_s] = silentPing;
        rig.checks.reachable = row.web;
        rig.checks.https = PingResult{u"example.com"_s, row.https, 0, std::nullopt};
        const DiagnosticSnapshot sample = take(rig, false, false);
        EXPECT_EQ(sample.httpReachable, row.reachable);
        EXPECT_EQ(sample.https.has_value(), row.withHttps);
        EXPECT_EQ(rig.checks.httpsCounts, QList<int>{3});
    }
}

TEST(ProbeRun, AProxyTunnelIsTimedThroughAndAroundTheProxy)
{
    ProbeRig rig;
    rig.reader.set(ExitPath{.interface = u"utun9"_s,
                            .tunnel = true,
                            .owner = TunnelOwner{u"mihomo"_s, u"Clash Verge"_s, true}});
    rig.checks.https = PingResult{u"example.com"_s, {120, 130}, 0, std::nullopt};
    rig.checks.direct = PingResult{u"1.1.1.1"_s, {20}, 0, std::nullopt};
    const DiagnosticSnapshot sample = take(rig, true, false);
    EXPECT_EQ(sample.viaProxy, true);
    EXPECT_EQ(sample.via, u"mihomo (Clash Verge)"_s);
    EXPECT_EQ(sample.https, rig.checks.https);
    EXPECT_EQ(sample.direct, rig.checks.direct);
    EXPECT_EQ(sample.httpReachable, std::nullopt);
    EXPECT_EQ(rig.checks.httpsCounts, QList<int>{4});
    EXPECT_EQ(rig.checks.directInterfaces, QStringList{u"en0"_s});
    EXPECT_EQ(sample.captivePortal, false);
    EXPECT_TRUE(sample.proxied());

    // Every proxied request failed: the web check decides.
    rig.checks.https.samples.clear();
    rig.checks.reachable = false;
    EXPECT_EQ(take(rig, false, false).httpReachable, false);
}
