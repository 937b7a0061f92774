#include "Platform/Linux/LinuxExitPathReader.h"

#include "FakeInterfaceAddresses.h"
#include "FakeInterfaceKinds.h"
#include "FakeNetworkManager.h"
#include "FakeProcessTable.h"
#include "FakeRouteLookup.h"
#include "Support/QtPrinters.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

using VpnConnection = LinuxExitPathReader::VpnConnection;
using Objects = LinuxExitPathReader::Objects;

const QString manager = u"/org/freedesktop/NetworkManager"_s;
const QString wifiConnection = u"/org/freedesktop/NetworkManager/ActiveConnection/1"_s;
const QString officeVpn = u"/org/freedesktop/NetworkManager/ActiveConnection/2"_s;
const QString homeWireGuard = u"/org/freedesktop/NetworkManager/ActiveConnection/3"_s;
const QString startingVpn = u"/org/freedesktop/NetworkManager/ActiveConnection/4"_s;
const QString wifiDevice = u"/org/freedesktop/NetworkManager/Devices/3"_s;
const QString wireGuardDevice = u"/org/freedesktop/NetworkManager/Devices/7"_s;

QVariantMap connection(const QString &id, const QString &type, const QString &device,
                       bool vpn = false, uint state = 2)
{
    return {{u"Id"_s, id},
            {u"Type"_s, type},
            {u"Devices"_s, paths({device})},
            {u"Vpn"_s, vpn},
            {u"State"_s, state}};
}

// A laptop on Wi-Fi with the office's VPN (a plug-in's, over the Wi-Fi), a WireGuard link home
// and another VPN still connecting, as NetworkManager describes it.
Objects laptop()
{
    return {
        {manager,
         {{u"ActiveConnections"_s,
           paths({wifiConnection, officeVpn, homeWireGuard, startingVpn})}}},
        {wifiConnection, connection(u"Lumen upstairs"_s, u"802-11-wireless"_s, wifiDevice)},
        {officeVpn, connection(u"Office"_s, u"vpn"_s, wifiDevice, true)},
        {homeWireGuard, connection(u"Home"_s, u"wireguard"_s, wireGuardDevice)},
        {startingVpn, connection(u"Backup"_s, u"vpn"_s, wifiDevice, true, 1)},
        {wifiDevice, {{u"Interface"_s, u"wlp2s0"_s}, {u"IpInterface"_s, u"wlp2s0"_s}}},
        {wireGuardDevice, {{u"Interface"_s, u"home0"_s}, {u"IpInterface"_s, u"home0"_s}}},
    };
}

const QList<VpnConnection> laptopVpns{{u"Office"_s, std::nullopt}, {u"Home"_s, u"home0"_s}};

// Every IPv4 destination leaves by `ipv4`; IPv6 reaches nothing.
struct Routes
{
    FakeRouteLookup lookup;
    FakeInterfaceKinds kinds;

    explicit Routes(const QString &ipv4)
    {
        lookup.ipv4 = RouteEgress{ipv4};
        lookup.ipv6 = RouteEgress{};
        lookup.upInterfaces = {ipv4};
        kinds.setKind(u"wg0"_s, InterfaceKind::tunnel);
        kinds.setKind(u"wlp2s0"_s, InterfaceKind::wifi);
    }
};

} // namespace

TEST(LinuxExitPathReader, TakesTheVpnConnectionsThatAreUp)
{
    const Objects objects = laptop();
    EXPECT_EQ(LinuxExitPathReader::vpnConnections(activeConnections(objects), objects),
              laptopVpns);

    const struct
    {
        const char *name;
        QString object;
        QString property;
        QVariant value;
        QList<VpnConnection> expected;
    } rows[] = {
        {"a VPN flag as text", officeVpn, u"Vpn"_s, u"true"_s, {laptopVpns[1]}},
        {"no name", officeVpn, u"Id"_s, QString(), {laptopVpns[1]}},
        {"a signed state", homeWireGuard, u"State"_s, 2, {laptopVpns[0]}},
        {"a WireGuard link without its device", homeWireGuard, u"Devices"_s, paths({}),
         {laptopVpns[0], {u"Home"_s, std::nullopt}}},
        {"a WireGuard link that carries IP elsewhere", wireGuardDevice, u"IpInterface"_s,
         u"home1"_s, {laptopVpns[0], {u"Home"_s, u"home1"_s}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Objects changed = laptop();
        changed[row.object].insert(row.property, row.value);
        EXPECT_EQ(LinuxExitPathReader::vpnConnections(activeConnections(changed), changed),
                  row.expected);
    }
}

// What the kill switch and the diagnostics read of a reading.
struct Verdict
{
    std::optional<QString> interface;
    bool tunnel = false;
    bool full = false;
    std::optional<QString> vpnName;

    bool operator==(const Verdict &) const = default;
};

Verdict verdictOf(const ExitPath &exit)
{
    return {exit.interface, exit.tunnel, exit.isFullTunnel(), exit.vpnName()};
}

void PrintTo(const Verdict &verdict, std::ostream *out)
{
    *out << verdict.interface.value_or(u"-"_s).toStdString() << (verdict.tunnel ? " tunnel" : "")
         << (verdict.full ? " full" : "") << " " << verdict.vpnName.value_or(u"-"_s).toStdString();
}

TEST(LinuxExitPathReader, AVpnCarriesAllTrafficOnlyAsTheFilterWouldFindIt)
{
    const auto lowerHalfOnly = [](Routes &r) {
        r.lookup.upInterfaces.insert(u"wg0"_s);
        r.lookup.route = [](const QByteArray &destination)
            -> std::optional<std::optional<RouteEgress>> {
            if (destination.size() == 4 && quint8(destination[0]) < 128)
                return RouteEgress{u"wg0"_s};
            return std::optional<RouteEgress>();
        };
    };
    const struct
    {
        const char *name;
        QString ipv4;
        std::function<void(Routes &)> change;
        std::optional<QList<VpnConnection>> connections;
        Verdict expected;
    } rows[] = {
        {"no VPN", u"wlp2s0"_s, {}, QList<VpnConnection>{}, {u"wlp2s0"_s, false, false, {}}},
        {"a tunnel carrying everything", u"wg0"_s, {}, std::nullopt, {u"wg0"_s, true, true, {}}},
        // A tunnel that is down carries nothing, whatever the routes say.
        {"a tunnel that is down", u"wg0"_s, [](Routes &r) { r.lookup.upInterfaces.clear(); },
         std::nullopt, {u"wg0"_s, false, false, {}}},
        {"IPv6 leaving beside the tunnel", u"wg0"_s,
         [](Routes &r) { r.lookup.ipv6 = RouteEgress{u"wlp2s0"_s}; }, std::nullopt,
         {u"wg0"_s, true, false, {}}},
        {"IPv6 routes that cannot be read", u"wg0"_s,
         [](Routes &r) { r.lookup.ipv6.reset(); }, std::nullopt, {u"wg0"_s, true, false, {}}},
        // Half the destinations through the tunnel, the other half unanswered.
        {"a split tunnel", u"wlp2s0"_s, lowerHalfOnly, std::nullopt, {u"wg0"_s, true, false, {}}},
        {"no default route", u"wlp2s0"_s, [](Routes &r) { r.lookup.ipv4 = RouteEgress{}; },
         std::nullopt, {std::nullopt, false, false, {}}},
        // A link NetworkManager made for WireGuard counts whatever its name.
        {"NetworkManager's WireGuard link", u"home0"_s, {},
         QList<VpnConnection>{{u"Home"_s, u"home0"_s}}, {u"home0"_s, true, true, u"Home"_s}},
        // The kernel decides: a tunnel NetworkManager does not know (a VPN client's own)
        // still carries the traffic.
        {"a tunnel NetworkManager does not know", u"wg0"_s, {},
         QList<VpnConnection>{{u"Office"_s, std::nullopt}}, {u"wg0"_s, true, true, u"Office"_s}},
        {"two VPNs connected", u"wg0"_s, {}, laptopVpns, {u"wg0"_s, true, true, {}}},
        {"a VPN connected that carries nothing", u"wlp2s0"_s, {},
         QList<VpnConnection>{{u"Office"_s, std::nullopt}},
         {u"wlp2s0"_s, false, false, u"Office"_s}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Routes routes(row.ipv4);
        if (row.change)
            row.change(routes);
        EXPECT_EQ(verdictOf(LinuxExitPathReader::exitPath(row.connections,
                                                          {routes.lookup, routes.kinds})),
                  row.expected);
    }
}

TEST(LinuxExitPathReader, ATunnelTakingMostDestinationsCarriesThemBySplitRoutes)
{
    // The resolvers alone through the tunnel make it the carrier; so does half the space.
    Routes routes(u"wlp2s0"_s);
    routes.lookup.upInterfaces.insert(u"wg0"_s);
    routes.lookup.route = [](const QByteArray &destination)
        -> std::optional<std::optional<RouteEgress>> {
        if (destination == QByteArray::fromHex("01010101")
            || destination == QByteArray::fromHex("08080808"))
            return RouteEgress{u"wg0"_s, u"198.18.0.1"_s};
        return std::nullopt;
    };
    const ExitPath anchored = LinuxExitPathReader::exitPath({}, {routes.lookup, routes.kinds});
    EXPECT_EQ(anchored.interface, u"wg0"_s);
    EXPECT_TRUE(anchored.tunnel);
    EXPECT_EQ(anchored.splitRoutes, true);
    EXPECT_EQ(anchored.fakeIP, true);
    EXPECT_EQ(anchored.vpn(), ExitPath::VPN::full);
    EXPECT_FALSE(anchored.isFullTunnel());

    // Without the resolvers it takes nothing and carries nothing.
    routes.lookup.route = {};
    EXPECT_FALSE(LinuxExitPathReader::exitPath({}, {routes.lookup, routes.kinds}).tunnel);
}

TEST(LinuxExitPathReader, NamesTheProgramBehindAnUnclaimedTunnelAndThePortsInUse)
{
    Routes routes(u"wg0"_s);
    routes.kinds.setKind(u"enp3s0"_s, InterfaceKind::wired);
    FakeProcessTable processes;
    processes.add({.pid = 40, .parentPid = 1, .command = u"sing-box"_s},
                  u"/opt/proxy/sing-box"_s);
    FakeInterfaceAddresses addresses;
    addresses.addresses = QList<InterfaceAddress>{
        {u"enp3s0"_s, InterfaceAddress::Family::ipv4, u"10.0.0.5"_s},
        {u"wlp2s0"_s, InterfaceAddress::Family::ipv4, u"169.254.10.20"_s},
        {u"wlp2s0"_s, InterfaceAddress::Family::ipv6, u"fe80::1"_s},
    };
    const LinuxExitPathReader::Sources sources{routes.lookup, routes.kinds, &processes,
                                               &addresses};

    const ExitPath exit = LinuxExitPathReader::exitPath(QList<VpnConnection>{}, sources, true);
    EXPECT_EQ(exit.owner, (TunnelOwner{u"sing-box"_s, std::nullopt, true}));
    EXPECT_TRUE(exit.tunnelIsProxy());
    EXPECT_EQ(exit.vpnName(), u"sing-box"_s);
    // The tunnel is no hardware port; a link with only self-assigned addresses is not in use.
    EXPECT_EQ(exit.port, std::nullopt);
    EXPECT_EQ(exit.connectedPorts, (QMap<QString, QString>{{u"enp3s0"_s, u"Ethernet"_s}}));

    // A connected VPN names the tunnel itself; no program is looked for, no ports listed.
    const ExitPath claimed =
        LinuxExitPathReader::exitPath(QList<VpnConnection>{{u"Office"_s, std::nullopt}}, sources);
    EXPECT_EQ(claimed.owner, std::nullopt);
    EXPECT_EQ(claimed.connectedPorts, std::nullopt);
}

namespace {

class LinuxExitPathReaderOnBus : public NetworkManagerBus
{
protected:
    Routes routes{u"home0"_s};
};

} // namespace

TEST_F(LinuxExitPathReaderOnBus, NamesTheVpnByNetworkManagersAnswer)
{
    Objects objects = laptop();
    objects[manager] = {{u"ActiveConnections"_s, paths({wifiConnection, homeWireGuard})}};
    serve(objects);
    const LinuxExitPathReader reader(routes.lookup, routes.kinds, bus.connect());
    EXPECT_EQ(verdictOf(reader.read()), (Verdict{u"home0"_s, true, true, u"Home"_s}));
}

TEST_F(LinuxExitPathReaderOnBus, ReadsTheKernelAloneWithoutAnAnswerInTime)
{
    // Without NetworkManager the link is no VPN: its name is no tunnel's.
    const Verdict kernelOnly{u"home0"_s, false, false, std::nullopt};
    const LinuxExitPathReader withoutService(routes.lookup, routes.kinds, bus.connect());
    EXPECT_EQ(verdictOf(withoutService.read()), kernelOnly);
    const LinuxExitPathReader withoutBus(routes.lookup, routes.kinds,
                                         QDBusConnection(u"no-such-bus"_s));
    EXPECT_EQ(verdictOf(withoutBus.read()), kernelOnly);

    // A service that stops after the manager's answer.
    serve(laptop(), 1);
    const LinuxExitPathReader reader(routes.lookup, routes.kinds, bus.connect(), 300ms);
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(verdictOf(reader.read()), kernelOnly);
    EXPECT_LT(elapsed.elapsed(), 5000);
}
