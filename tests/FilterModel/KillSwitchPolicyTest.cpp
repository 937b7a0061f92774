#include "FilterModel/KillSwitchPolicy.h"

#include "FakeInterfaceKinds.h"
#include "FakeRouteLookup.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace zoradur {

void PrintTo(const KillSwitchPolicy::Exemption &exemption, std::ostream *out)
{
    *out << int(exemption.kind) << '(' << exemption.name.toStdString() << ')';
}

} // namespace zoradur

namespace {

using Exemption = KillSwitchPolicy::Exemption;

const Date now = Date::fromSecondsSince1970(1'700'000'000);

KillSwitchPolicy armed(bool vpnDown, std::optional<QString> tunnel = std::nullopt,
                       std::optional<Date> allowedUntil = std::nullopt)
{
    KillSwitchPolicy policy;
    policy.armed = true;
    policy.vpnDown = vpnDown;
    policy.tunnel = std::move(tunnel);
    policy.allowedUntil = allowedUntil;
    return policy;
}

} // namespace

TEST(KillSwitchPolicy, ReadsEachKeyOnItsOwn)
{
    KillSwitchPolicy full = armed(true, u"utun4"_s, now);
    full.allowLAN = false;
    full.vpnApps = {u"com.example.vpn"_s};
    const struct
    {
        const char *name;
        std::optional<QVariantMap> dictionary;
        KillSwitchPolicy expected;
    } rows[] = {
        {"no dictionary", std::nullopt, KillSwitchPolicy()},
        {"empty dictionary", QVariantMap(), KillSwitchPolicy()},
        {"every key",
         QVariantMap{{u"armed"_s, true},
                     {u"vpnDown"_s, true},
                     {u"tunnel"_s, u"utun4"_s},
                     {u"allowedUntil"_s, 1'700'000'000.0},
                     {u"allowLAN"_s, false},
                     {u"vpnApps"_s, QVariantList{u"com.example.vpn"_s}}},
         full},
        {"an empty tunnel is none", QVariantMap{{u"armed"_s, true}, {u"tunnel"_s, QString()}},
         armed(false)},
        {"wrong types fall back one by one",
         QVariantMap{{u"armed"_s, true},
                     {u"vpnDown"_s, 1},
                     {u"tunnel"_s, 4},
                     {u"allowedUntil"_s, u"tomorrow"_s},
                     {u"allowLAN"_s, u"no"_s},
                     {u"vpnApps"_s, QVariantList{u"com.example.vpn"_s, 7}}},
         armed(false)},
        {"an integer allowance end counts from 1970",
         QVariantMap{{u"armed"_s, true}, {u"allowedUntil"_s, qint64(1'700'000'000)}},
         armed(false, std::nullopt, now)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(KillSwitchPolicy::fromConfiguration(row.dictionary), row.expected);
    }
}

TEST(KillSwitchPolicy, WritesAnArmedRecordInFullAndAnUnarmedOneAsArmedAlone)
{
    KillSwitchPolicy policy = armed(false, u"utun4"_s, now.addingSeconds(0.5));
    policy.vpnApps = {u"net.mullvad.vpn"_s, u"com.example.vpn"_s};
    const QVariantMap record = policy.configuration();
    EXPECT_EQ(record.value(u"vpnApps"_s).toStringList(),
              (QStringList{u"com.example.vpn"_s, u"net.mullvad.vpn"_s}));
    EXPECT_EQ(record.value(u"allowedUntil"_s).typeId(), QMetaType::Double);
    QStringList sortedApps = policy.vpnApps;
    sortedApps.sort();
    KillSwitchPolicy expected = policy;
    expected.vpnApps = sortedApps;
    EXPECT_EQ(KillSwitchPolicy::fromConfiguration(record), expected);

    // Not armed: the rest is dropped.
    KillSwitchPolicy off = armed(true, u"utun4"_s);
    off.armed = false;
    EXPECT_EQ(off.configuration(), (QVariantMap{{u"armed"_s, false}}));
    EXPECT_EQ(KillSwitchPolicy::fromConfiguration(off.configuration()), KillSwitchPolicy());
}

TEST(KillSwitchPolicy, BlocksWhileArmedOutsideAnAllowanceAndTheVpnIsDown)
{
    const auto tunnelUp = [](const QString &name) {
        return name == u"utun1";
    };
    KillSwitchPolicy notArmed = armed(true);
    notArmed.armed = false;
    const struct
    {
        const char *name;
        KillSwitchPolicy policy;
        bool blocks;
        std::optional<Date> pausedUntil;
    } rows[] = {
        {"not armed", notArmed, false, std::nullopt},
        {"armed, VPN up, no tunnel named", armed(false), false, std::nullopt},
        {"armed, VPN down", armed(true), true, std::nullopt},
        {"armed, tunnel up", armed(false, u"utun1"_s), false, std::nullopt},
        {"armed, tunnel gone", armed(false, u"utun9"_s), true, std::nullopt},
        {"VPN down during an allowance", armed(true, std::nullopt, now.addingSeconds(60)), false,
         now.addingSeconds(60)},
        {"tunnel gone during an allowance", armed(false, u"utun9"_s, now.addingSeconds(1)), false,
         now.addingSeconds(1)},
        {"allowance running while the VPN is up", armed(false, u"utun1"_s, now.addingSeconds(60)),
         false, std::nullopt},
        {"allowance ending now", armed(true, std::nullopt, now), true, std::nullopt},
        {"allowance ended", armed(true, std::nullopt, now.addingSeconds(-1)), true, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.policy.blocks(now, tunnelUp), row.blocks);
        EXPECT_EQ(row.policy.pausedUntil(now, tunnelUp), row.pausedUntil);
    }
}

TEST(KillSwitchPolicy, ExemptsVpnAppsTheProductAndTheLocalNetwork)
{
    KillSwitchPolicy policy = armed(true);
    policy.vpnApps = {u"com.example.vpn"_s};
    KillSwitchPolicy withoutLAN = policy;
    withoutLAN.allowLAN = false;
    // VPNs configured in NetworkManager, named by their plugins' services.
    KillSwitchPolicy onLinux = armed(true);
    onLinux.vpnApps = {u"nm-l2tp-service"_s, u"charon-nm"_s};
    const auto flow = [](std::optional<QString> app, QString process = u"worker"_s,
                         std::optional<QString> via = std::nullopt,
                         std::optional<QString> host = u"example.org"_s,
                         std::optional<QString> address = u"93.184.216.34"_s) {
        return FilterFlow::make(std::move(app), std::move(process), std::move(host),
                                std::move(address), u"443"_s, u"outgoing"_s, std::move(via), 42);
    };
    const struct
    {
        const char *name;
        KillSwitchPolicy policy;
        FilterFlow flow;
        bool appleSigned;
        bool systemExecutable;
        std::optional<Exemption> expected;
        int appleQuestions;
        int trustQuestions;
    } rows[] = {
        {"a vendor prefix", policy, flow(u"com.wireguard.macos"_s), false, false,
         Exemption::vpnApp(u"com.wireguard.macos"_s), 0, 0},
        {"the bare vendor identifier", policy, flow(u"com.wireguard"_s), false, false,
         Exemption::vpnApp(u"com.wireguard"_s), 0, 0},
        {"an identifier without a trailing dot is a prefix too", policy,
         flow(u"com.cyberghost.mac"_s), false, false, Exemption::vpnApp(u"com.cyberghost.mac"_s), 0,
         0},
        {"identifiers compare case-sensitively", policy, flow(u"com.WireGuard.macos"_s), false,
         false, std::nullopt, 0, 0},
        {"a configured app and its helpers", policy, flow(u"com.example.vpn.agent"_s), false, false,
         Exemption::vpnApp(u"com.example.vpn.agent"_s), 0, 0},
        {"a configured app's name continued without a dot", policy, flow(u"com.example.vpnx"_s),
         false, false, std::nullopt, 0, 0},
        {"the source app counts", policy, flow(u"process:curl"_s, u"curl"_s, u"net.mullvad.vpn"_s),
         false, false, Exemption::vpnApp(u"net.mullvad.vpn"_s), 0, 0},
        {"a VPN daemon from a system path", policy, flow(u"process:tailscaled"_s, u"tailscaled"_s),
         false, true, Exemption::vpnApp(u"tailscaled"_s), 0, 1},
        {"a program named like a VPN daemon from a user's folder", policy,
         flow(u"process:openvpn"_s, u"openvpn"_s), false, false, std::nullopt, 0, 1},
        {"a configured plugin's service", onLinux,
         flow(u"process:nm-l2tp-service"_s, u"nm-l2tp-service"_s), false, true,
         Exemption::vpnApp(u"nm-l2tp-service"_s), 0, 1},
        {"a program a configured plugin's service runs", onLinux,
         flow(u"process:xl2tpd"_s, u"xl2tpd"_s), false, true, Exemption::vpnApp(u"xl2tpd"_s), 0, 1},
        {"a plugin's service that is its own daemon", onLinux,
         flow(u"process:charon-nm"_s, u"charon-nm"_s), false, true,
         Exemption::vpnApp(u"charon-nm"_s), 0, 1},
        {"a configured plugin's program from a user's folder", onLinux,
         flow(u"process:xl2tpd"_s, u"xl2tpd"_s), false, false, std::nullopt, 0, 1},
        {"a program of a plugin that is not configured", onLinux,
         flow(u"process:vpnc"_s, u"vpnc"_s), false, true, std::nullopt, 0, 0},
        {"the product from a system path", policy, flow(u"co.orvel.zoradur"_s), false, true,
         Exemption::zoradur(), 0, 1},
        {"a program calling itself the product", policy, flow(u"zoradur"_s), false, false,
         std::nullopt, 0, 1},
        {"an Apple service signed by Apple", policy, flow(u"com.apple.trustd"_s), true, false,
         Exemption::appleNetworking(u"com.apple.trustd"_s), 1, 0},
        {"a network extension signed by Apple", policy, flow(u"com.apple.NetworkExtension.ikev2"_s),
         true, false, Exemption::appleNetworking(u"com.apple.NetworkExtension.ikev2"_s), 1, 0},
        {"an unsigned process naming an Apple service, then a local destination", policy,
         flow(u"com.apple.trustd"_s, u"trustd"_s, u"com.apple.configd"_s, u"printer.local"_s,
              std::nullopt),
         false, false, Exemption::localNetwork(), 1, 0},
        {"no app and no source: the local network still counts", policy,
         flow(std::nullopt, u"worker"_s, std::nullopt, std::nullopt, u"192.168.1.20"_s), true,
         false, Exemption::localNetwork(), 0, 0},
        {"local destination while the LAN is not allowed", withoutLAN,
         flow(std::nullopt, u"worker"_s, std::nullopt, std::nullopt, u"192.168.1.20"_s), true,
         false, std::nullopt, 0, 0},
        {"an ordinary app to the internet", policy, flow(u"org.mozilla.firefox"_s), true, true,
         std::nullopt, 0, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        int appleQuestions = 0;
        int trustQuestions = 0;
        const std::optional<Exemption> exemption = row.policy.exemption(
            row.flow,
            [&] {
                ++appleQuestions;
                return row.appleSigned;
            },
            [&] {
                ++trustQuestions;
                return row.systemExecutable;
            });
        EXPECT_EQ(exemption, row.expected);
        EXPECT_EQ(appleQuestions, row.appleQuestions);
        EXPECT_EQ(trustQuestions, row.trustQuestions);
    }
}

TEST(KillSwitchPolicy, TellsTheLocalNetworkByAddressFirst)
{
    const struct
    {
        const char *name;
        std::optional<QString> host;
        std::optional<QString> address;
        bool local;
    } rows[] = {
        {"a .local name in capitals with a trailing dot", u"Printer.local."_s, std::nullopt, true},
        {"a public address outweighs a .local name", u"printer.local"_s, u"8.8.8.8"_s, false},
        {"a private address outweighs a public name", u"example.org"_s, u"10.1.2.3"_s, true},
        {"an unparsable address leaves the name to decide", u"nas.local"_s, u"nas"_s, true},
        {"a host that is an address", u"172.20.0.5"_s, std::nullopt, true},
        {"172.32 lies outside the private range", std::nullopt, u"172.32.0.1"_s, false},
        {"link-local", std::nullopt, u"169.254.10.1"_s, true},
        {"multicast", std::nullopt, u"239.255.255.250"_s, true},
        {"IPv4 loopback is not the local network", std::nullopt, u"127.0.0.1"_s, false},
        {"IPv6 loopback is not the local network", std::nullopt, u"::1"_s, false},
        {"IPv6 link-local with a zone", std::nullopt, u"fe80::1%en0"_s, true},
        {"IPv6 unique local", std::nullopt, u"fd12:3456::1"_s, true},
        {"IPv6 global", std::nullopt, u"2a00:1450::1"_s, false},
        {"dots alone", u"..."_s, std::nullopt, false},
        {"nothing", std::nullopt, std::nullopt, false},
        {"a name merely ending in local", u"mylocal"_s, std::nullopt, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(KillSwitchPolicy::isLocal(row.host, row.address), row.local);
    }
}

namespace {

QByteArray bytes(std::initializer_list<quint8> values)
{
    QByteArray result;
    for (const quint8 value : values)
        result.append(char(value));
    return result;
}

std::optional<RouteEgress> via(const QString &name)
{
    return RouteEgress{name};
}

} // namespace

TEST(KillSwitchPolicy, CoverageFollowsWhereTheKernelSendsEachProbe)
{
    test::FakeInterfaceKinds kinds;
    const struct
    {
        const char *name;
        std::optional<RouteEgress> ipv4;
        std::optional<RouteEgress> ipv6;
        // The upper half of the IPv4 space leaves elsewhere.
        std::optional<RouteEgress> upperIPv4;
        bool ipv4Covered;
        bool ipv6Covered;
        std::optional<QString> carrier;
    } rows[] = {
        {"everything through the tunnel", via(u"utun3"_s), via(u"utun3"_s), std::nullopt, true,
         true, u"utun3"_s},
        {"no tunnel", via(u"en0"_s), via(u"en0"_s), std::nullopt, false, false, u"en0"_s},
        {"a split tunnel covering half of IPv4", via(u"utun3"_s), via(u"utun3"_s), via(u"en0"_s),
         false, true, std::nullopt},
        {"IPv6 leaving by Wi-Fi beside a full IPv4 tunnel", via(u"utun3"_s), via(u"en0"_s),
         std::nullopt, true, false, u"utun3"_s},
        {"no IPv6 route at all leaks nothing", via(u"utun3"_s), RouteEgress{}, std::nullopt, true,
         true, u"utun3"_s},
        {"IPv6 through another tunnel", via(u"utun3"_s), via(u"ipsec0"_s), std::nullopt, true, true,
         u"utun3"_s},
        {"no IPv4 route", RouteEgress{}, RouteEgress{}, std::nullopt, false, true, std::nullopt},
        {"the kernel cannot be asked", std::nullopt, std::nullopt, std::nullopt, false, false,
         std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        test::FakeRouteLookup routes;
        routes.ipv4 = row.ipv4;
        routes.ipv6 = row.ipv6;
        if (row.upperIPv4) {
            routes.route =
                [&row](const QByteArray &address) -> std::optional<std::optional<RouteEgress>> {
                if (address.size() == 4 && quint8(address.at(0)) >= 128)
                    return row.upperIPv4;
                return std::nullopt;
            };
        }
        EXPECT_EQ(KillSwitchPolicy::ipv4Covered(u"utun3"_s, routes), row.ipv4Covered);
        EXPECT_EQ(KillSwitchPolicy::ipv6Covered(routes, kinds), row.ipv6Covered);
        EXPECT_EQ(KillSwitchPolicy::ipv4CarrierName(routes), row.carrier);
    }
}

TEST(KillSwitchPolicy, ProbesBothHalvesOfIPv4AndTheGlobalIPv6Space)
{
    test::FakeRouteLookup routes;
    routes.ipv4 = via(u"utun3"_s);
    routes.ipv6 = via(u"utun3"_s);
    test::FakeInterfaceKinds kinds;
    ASSERT_TRUE(KillSwitchPolicy::ipv4Covered(u"utun3"_s, routes));
    ASSERT_TRUE(KillSwitchPolicy::ipv6Covered(routes, kinds));
    bool lower = false;
    bool upper = false;
    for (const QByteArray &probe : std::as_const(routes.lookups)) {
        if (probe.size() == 4) {
            (quint8(probe.at(0)) < 128 ? lower : upper) = true;
        } else {
            ASSERT_EQ(probe.size(), 16);
            // 2000::/3, where every public IPv6 address lies.
            EXPECT_EQ(quint8(probe.at(0)) & 0xe0, 0x20);
        }
        // Special-use ranges may be blackholed on purpose and would say nothing.
        EXPECT_FALSE(KillSwitchPolicy::isLANAddress(probe));
        EXPECT_NE(probe.left(1), bytes({127}));
        EXPECT_NE(probe.left(1), bytes({0}));
    }
    EXPECT_TRUE(lower);
    EXPECT_TRUE(upper);

    // The tunnel's own name is compared exactly, and an empty one covers nothing.
    EXPECT_FALSE(KillSwitchPolicy::ipv4Covered(u"utun"_s, routes));
    EXPECT_FALSE(KillSwitchPolicy::ipv4Covered(QString(), routes));
}

TEST(KillSwitchPolicy, AsksTheInterfaceStateOfTheSystem)
{
    test::FakeRouteLookup routes;
    routes.upInterfaces = {u"utun3"_s};
    EXPECT_TRUE(KillSwitchPolicy::interfaceUp(u"utun3"_s, routes));
    EXPECT_FALSE(KillSwitchPolicy::interfaceUp(u"utun4"_s, routes));
}

TEST(KillSwitchPolicy, ReadsTheVpnAppsOfTheServiceList)
{
    const QString list = QString::fromUtf8(test::fixture(u"filtermodel/scutil-nc-list.txt"_s));
    EXPECT_EQ(KillSwitchPolicy::configuredApps(list),
              (QStringList{u"com.wireguard.macos"_s, u"io.tailscale.ipn.macsys"_s,
                           u"com.example.vpn-client"_s}));
    EXPECT_EQ(KillSwitchPolicy::configuredApps(QString()), QStringList());
    // The first service on a line counts; characters outside the identifier's end it.
    EXPECT_EQ(KillSwitchPolicy::configuredApps(u"VPN (a.b) VPN (c.d)\r\nVPN (e f)\nVPN (g_h)"_s),
              QStringList{u"a.b"_s});
}
