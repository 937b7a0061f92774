#include "ExitPath/ExitPath.h"
#include "ExitPath/ExitPathSource.h"
#include "ExitPath/TunnelOwner.h"
#include "ExitPath/VPNApps.h"
#include "Models/JsonCoding.h"

#include "FakeExitPathReader.h"
#include "FakeHttpFetch.h"
#include "FakeProcessTable.h"
#include "Support/ManualClock.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using VPN = ExitPath::VPN;
using Changes = QList<ExitPath::Change>;
using Running = TunnelOwner::RunningProcess;

} // namespace

TEST(ExitPath, VpnStateFromTheRoutes)
{
    const struct
    {
        const char *name;
        ExitPath exit;
        VPN vpn;
        bool full;
    } rows[] = {
        {"IPv4 tunnel, nothing known of IPv6", {.tunnel = true}, VPN::full, true},
        {"IPv6 routes unreadable", {.tunnel = true, .ipv6RouteKnown = false}, VPN::partial, false},
        {"IPv6 leaves directly",
         {.tunnel = true, .ipv6Interface = u"wlan0"_s},
         VPN::partial,
         false},
        {"only IPv6 tunnelled",
         {.ipv6Interface = u"wg0"_s, .ipv6Tunnel = true},
         VPN::partial,
         false},
        {"a connected service the route does not use", {.connected = {u"Office"_s}}, VPN::partial,
         false},
        {"split routes", {.tunnel = true, .splitRoutes = true}, VPN::full, false},
        {"nothing", {.interface = u"wlan0"_s}, VPN::off, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.exit.vpn(), row.vpn);
        EXPECT_EQ(row.exit.isFullTunnel(), row.full);
    }
}

TEST(ExitPath, NamesTheVpnAndTellsAProxyFromIt)
{
    const TunnelOwner proxy{u"mihomo"_s, u"Clash Verge"_s, true};
    ExitPath exit{.interface = u"tun0"_s, .tunnel = true, .owner = proxy};
    EXPECT_EQ(exit.vpnName(), u"mihomo (Clash Verge)"_s);
    EXPECT_TRUE(exit.tunnelIsProxy());
    EXPECT_EQ(exit.interfaceLabel(), u"tun0 \u00b7 mihomo (Clash Verge)"_s);
    exit.vpnApp = u"NordVPN"_s;
    EXPECT_FALSE(exit.tunnelIsProxy());
    EXPECT_EQ(exit.interfaceLabel(), u"tun0 (NordVPN)"_s);
    exit.connected = {u"A"_s, u"B"_s};
    EXPECT_EQ(exit.vpnName(), std::nullopt);
    EXPECT_EQ(exit.interfaceLabel(), u"tun0 (a VPN or tunnel)"_s);

    // No tunnel in use: a connected service is named, but the tunnel has no name.
    const ExitPath office{.interface = u"wlan0"_s, .connected = {u"Office"_s}};
    EXPECT_EQ(office.vpnName(), u"Office"_s);
    EXPECT_EQ(office.tunnelName(), std::nullopt);

    EXPECT_EQ(ExitPath{}.interfaceLabel(), u"no default route"_s);
    EXPECT_EQ((ExitPath{.interface = u"wlan0"_s, .port = u"Wi-Fi"_s}).interfaceLabel(),
              u"Wi-Fi (wlan0)"_s);
    EXPECT_EQ((ExitPath{.interface = u"en0"_s, .port = u"USB (en0)"_s}).interfaceLabel(),
              u"USB (en0)"_s);
}

TEST(ExitPath, ChangesWorthJournaling)
{
    const ExitPath off{.interface = u"wlan0"_s, .port = u"Wi-Fi"_s};
    const ExitPath on{.interface = u"wg0"_s, .tunnel = true, .connected = {u"Home"_s}};
    EXPECT_TRUE(ExitPath::changes(std::nullopt, on).isEmpty());
    EXPECT_EQ(ExitPath::changes(off, on),
              (Changes{{u"VPN on"_s, u"Traffic now leaves through wg0 (Home)."_s}}));
    EXPECT_EQ(ExitPath::changes(on, off),
              (Changes{
                  {u"VPN off"_s,
                   u"Traffic now leaves through Wi-Fi (wlan0); Home is no longer connected."_s}}));
    const ExitPath split{.interface = u"wlan0"_s, .connected = {u"Office"_s}};
    EXPECT_EQ(ExitPath::changes(off, split),
              (Changes{
                  {u"VPN on"_s, u"Office connected; the default route still leaves through "
                                "wlan0, so only some destinations use it."_s}}));

    ExitPath before = off;
    before.publicAddress = ExitPath::PublicAddress{u"203.0.113.7"_s, u"DE"_s, {}};
    ExitPath after = off;
    after.publicAddress = ExitPath::PublicAddress{u"198.51.100.2"_s, std::nullopt, {}};
    EXPECT_EQ(ExitPath::changes(before, after),
              (Changes{
                  {u"Public IP changed"_s,
                   u"From 203.0.113.7 (Germany, registry data) to 198.51.100.2."_s}}));
    // An address added or a country alone changes nothing worth an entry.
    EXPECT_TRUE(ExitPath::changes(off, after).isEmpty());
}

TEST(ExitPath, JsonNeedsDateTunnelAndConnected)
{
    const ExitPath exit{.interface = u"wg0"_s, .tunnel = true, .connected = {}};
    const QJsonObject written = json::encode(exit)->toObject();
    EXPECT_FALSE(written.contains(u"port"_s));
    EXPECT_EQ(json::decode<ExitPath>(written).value(), exit);
    for (const QString &key : {u"date"_s, u"tunnel"_s, u"connected"_s}) {
        QJsonObject missing = written;
        missing.remove(key);
        EXPECT_FALSE(json::decode<ExitPath>(missing).ok()) << key.toStdString();
    }
    QJsonObject extra = written;
    extra.insert(u"somethingNew"_s, 1);
    EXPECT_TRUE(json::decode<ExitPath>(extra).ok());
}

TEST(TunnelOwner, FindsTheOneProgramBehindATunnel)
{
    const Running vergeMihomo{10, 1, u"/Applications/Clash Verge.app/Contents/MacOS/verge-mihomo"_s};
    const Running surge{11, 1, u"/Applications/Surge.app/Contents/MacOS/Surge"_s};
    const Running singBox{12, 20, u"/opt/bin/sing-box"_s};
    const Running sfmParent{20, 1, u"/Applications/Example Proxy.app/Contents/MacOS/Example Proxy"_s};
    const Running wireguard{30, 1, u"/Applications/WireGuard.app/Contents/MacOS/wireguard-go"_s};
    const Running tailscaled{31, 1, u"/usr/sbin/tailscaled"_s};
    const Running openvpn{32, 1, u"/usr/sbin/openvpn"_s};
    const TunnelOwner mihomo{u"mihomo"_s, u"Clash Verge"_s, true};

    EXPECT_EQ(TunnelOwner::find({vergeMihomo, vergeMihomo}, false), mihomo);
    EXPECT_EQ(TunnelOwner::find({vergeMihomo, surge}, false), std::nullopt);
    EXPECT_EQ(TunnelOwner::find({vergeMihomo, surge}, true), mihomo);
    EXPECT_EQ(TunnelOwner::find({vergeMihomo, singBox, sfmParent}, true), std::nullopt);
    EXPECT_EQ(TunnelOwner::find({singBox, sfmParent}, false),
              (TunnelOwner{u"sing-box"_s, u"Example Proxy"_s, true}));
    EXPECT_EQ(TunnelOwner::find({wireguard}, false),
              (TunnelOwner{u"WireGuard"_s, u"WireGuard"_s, false}));
    EXPECT_EQ(TunnelOwner::find({tailscaled, openvpn}, false), std::nullopt);
    EXPECT_EQ(TunnelOwner::find({tailscaled, surge}, false)->process, u"Surge"_s);
    EXPECT_EQ(TunnelOwner::find({{5, 1, u"/usr/bin/Mihomo"_s}}, false), std::nullopt);

    EXPECT_EQ(TunnelOwner::supportFolderName(
                  u"/Users/a/Library/Application Support/Hiddify/core/HiddifyCli"_s),
              u"Hiddify"_s);
    EXPECT_EQ(TunnelOwner::supportFolderName(
                  u"/Users/a/Library/Application Support/io.example.client/bin/mihomo"_s),
              std::nullopt);
    EXPECT_EQ(TunnelOwner::supportFolderName(u"/Users/a/Library/Application Support/Hiddify"_s),
              std::nullopt);
    EXPECT_EQ((TunnelOwner{u"Surge"_s, u"surge"_s, true}).label(), u"Surge"_s);
    EXPECT_FALSE(json::encode(TunnelOwner{u"mihomo"_s, {}, true})
                     ->toObject()
                     .contains(u"app"_s));

    // Processes whose executables cannot be read are named by their short names.
    FakeProcessTable table;
    table.add({.pid = 77, .parentPid = 1, .command = u"tailscaled"_s});
    EXPECT_EQ(TunnelOwner::find(TunnelOwner::runningProcesses(table), false),
              (TunnelOwner{u"Tailscale"_s, std::nullopt, false}));
}

TEST(VPNApps, RecognisesTheOneRunningVpnApp)
{
    using App = VPNApps::RunningApp;
    const QString listing = u"* (Connected)    1A2B Home  [VPN:com.wireguard.macos] \"Home\" [VPN]\n"
                            "* (Disconnected) 3C4D Work  [VPN:com.cisco.anyconnect] \"Work\"\n"
                            "* (Connecting)   5E6F Other [VPN:net.other] \"Other\"\n"_s;
    EXPECT_EQ(VPNApps::parseServiceList(listing), QSet<QString>{u"com.cisco.anyconnect"_s});
    EXPECT_TRUE(VPNApps::parseServiceList(QString()).isEmpty());

    EXPECT_EQ(VPNApps::runningVPNApp({}, {App{u"ch.protonvpn.mac"_s, u"Proton VPN Agent"_s},
                                          App{u"ch.protonvpn.app"_s, u"Proton VPN"_s}}),
              u"Proton VPN"_s);
    EXPECT_EQ(VPNApps::runningVPNApp({}, {App{u"com.nordvpn.macos"_s, u"NordVPN"_s},
                                          App{u"io.tailscale.ipn"_s, u"Tailscale"_s}}),
              std::nullopt);
    EXPECT_EQ(VPNApps::runningVPNApp({u"com.wireguard.macos.network-extension"_s},
                                     {App{u"com.wireguard.macos"_s, u"WireGuard"_s}}),
              std::nullopt);
    EXPECT_EQ(VPNApps::runningVPNApp({}, {App{u"net.mullvad.vpn"_s, std::nullopt}}),
              u"net.mullvad.vpn"_s);

    FakeProcessTable table;
    table.add({.pid = 50, .parentPid = 1, .command = u"mullvad-daemon"_s});
    EXPECT_EQ(VPNApps::runningVPNApp({}, VPNApps::runningApps(table)), u"Mullvad VPN"_s);
}

TEST(PublicAddress, ReadsTheTraceAnswer)
{
    using Source = ExitPathSource;
    EXPECT_EQ(Source::parseTraceAddress(u"fl=1\nh=x\nip= 203.0.113.7\t\nts=1\n"_s),
              u"203.0.113.7"_s);
    EXPECT_EQ(Source::parseTraceAddress(u"ip=2001:db8::7\n"_s), u"2001:db8::7"_s);
    EXPECT_EQ(Source::parseTraceAddress(u"ip=nobody\nip=203.0.113.7\n"_s), std::nullopt);
    EXPECT_EQ(Source::parseTraceAddress(u"h=x\n"_s), std::nullopt);

    ManualClock clock;
    FakeHttpFetch fetch;
    const QString trace = Source::traceURL().toString();
    EXPECT_TRUE(trace.startsWith(u"https://"_s) && trace.endsWith(u"/cdn-cgi/trace"_s));
    fetch.answers[trace] = FakeHttpFetch::ok("ip=10.1.2.3\n");
    EXPECT_EQ(Source::lookUpPublicAddress(fetch, clock).value(),
              (ExitPath::PublicAddress{u"10.1.2.3"_s, std::nullopt, clock.now()}));
    fetch.answers[trace] = HttpResponse{403, "ip=10.1.2.3\n", {}};
    EXPECT_EQ(Source::lookUpPublicAddress(fetch, clock).message(),
              u"Cloudflare didn't say which address it saw. Try again later."_s);
    fetch.answers[trace] = HttpFetchError{HttpFetchError::Kind::failed, u"No route to host"_s};
    EXPECT_EQ(Source::lookUpPublicAddress(fetch, clock).message(), u"No route to host"_s);
}

TEST(PublicAddress, AReadingWithTheLookupAsked)
{
    ManualClock clock;
    FakeHttpFetch fetch;
    FakeExitPathReader reader;
    reader.set(ExitPath{.interface = u"wlan0"_s});
    fetch.answers[ExitPathSource::traceURL().toString()] = FakeHttpFetch::ok("ip=203.0.113.7\n");
    ExitPathSource source(reader, fetch, clock);
    std::optional<ExitPath> exit;
    source.read(true, true, &source, [&](ExitPath e) { exit = e; });
    ASSERT_TRUE(spinUntil([&] { return exit.has_value(); }));
    EXPECT_EQ(exit->publicAddress->address, u"203.0.113.7"_s);
    EXPECT_EQ(exit->date, clock.now());
    EXPECT_TRUE(reader.portsListed);

    // No interface to leave by: nothing is asked.
    reader.set(ExitPath{});
    exit.reset();
    source.read(true, false, &source, [&](ExitPath e) { exit = e; });
    ASSERT_TRUE(spinUntil([&] { return exit.has_value(); }));
    EXPECT_EQ(exit->publicAddress, std::nullopt);
    EXPECT_EQ(fetch.requests.size(), 1);
}
