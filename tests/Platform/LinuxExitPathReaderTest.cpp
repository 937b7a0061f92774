#include "Platform/Linux/LinuxExitPathReader.h"

#include "FakeInterfaceKinds.h"
#include "FakeNetworkManager.h"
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

TEST(LinuxExitPathReader, AVpnCarriesAllTrafficOnlyAsTheFilterWouldFindIt)
{
    const struct
    {
        const char *name;
        QString ipv4;
        std::function<void(Routes &)> change;
        std::optional<QList<VpnConnection>> connections;
        ExitPath expected;
    } rows[] = {
        {"no VPN", u"wlp2s0"_s, {}, QList<VpnConnection>{},
         {u"wlp2s0"_s, false, std::nullopt, false}},
        {"a tunnel carrying everything", u"wg0"_s, {}, std::nullopt,
         {u"wg0"_s, true, std::nullopt, true}},
        {"a tunnel that is down", u"wg0"_s, [](Routes &r) { r.lookup.upInterfaces.clear(); },
         std::nullopt, {u"wg0"_s, false, std::nullopt, true}},
        {"IPv6 leaving beside the tunnel", u"wg0"_s,
         [](Routes &r) { r.lookup.ipv6 = RouteEgress{u"wlp2s0"_s}; }, std::nullopt,
         {u"wg0"_s, false, std::nullopt, true}},
        {"IPv6 routes that cannot be read", u"wg0"_s,
         [](Routes &r) { r.lookup.ipv6.reset(); }, std::nullopt,
         {u"wg0"_s, false, std::nullopt, true}},
        {"a split tunnel",
         u"wlp2s0"_s,
         [](Routes &r) {
             r.lookup.route = [](const QByteArray &destination)
                 -> std::optional<std::optional<RouteEgress>> {
                 if (destination.size() == 4 && quint8(destination[0]) < 128)
                     return RouteEgress{u"wg0"_s};
                 return std::nullopt;
             };
         },
         std::nullopt,
         {std::nullopt, false, std::nullopt, false}},
        {"no default route", u"wlp2s0"_s, [](Routes &r) { r.lookup.ipv4 = RouteEgress{}; },
         std::nullopt, {std::nullopt, false, std::nullopt, false}},
        // A link NetworkManager made for WireGuard counts whatever its name.
        {"NetworkManager's WireGuard link", u"home0"_s, {},
         QList<VpnConnection>{{u"Home"_s, u"home0"_s}}, {u"home0"_s, true, u"Home"_s, true}},
        // The kernel decides: a tunnel NetworkManager does not know (a VPN client's own)
        // still carries the traffic.
        {"a tunnel NetworkManager does not know", u"wg0"_s, {},
         QList<VpnConnection>{{u"Office"_s, std::nullopt}}, {u"wg0"_s, true, u"Office"_s, true}},
        {"two VPNs connected", u"wg0"_s, {}, laptopVpns, {u"wg0"_s, true, std::nullopt, true}},
        {"a VPN connected that carries nothing", u"wlp2s0"_s, {},
         QList<VpnConnection>{{u"Office"_s, std::nullopt}},
         {u"wlp2s0"_s, false, u"Office"_s, false}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Routes routes(row.ipv4);
        if (row.change)
            row.change(routes);
        EXPECT_EQ(LinuxExitPathReader::exitPath(row.connections, routes.lookup, routes.kinds),
                  row.expected);
    }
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
    EXPECT_EQ(reader.read(), (ExitPath{u"home0"_s, true, u"Home"_s, true}));
}

TEST_F(LinuxExitPathReaderOnBus, ReadsTheKernelAloneWithoutAnAnswerInTime)
{
    // Without NetworkManager the link is no VPN: its name is no tunnel's.
    const ExitPath kernelOnly{u"home0"_s, false, std::nullopt, false};
    const LinuxExitPathReader withoutService(routes.lookup, routes.kinds, bus.connect());
    EXPECT_EQ(withoutService.read(), kernelOnly);
    const LinuxExitPathReader withoutBus(routes.lookup, routes.kinds,
                                         QDBusConnection(u"no-such-bus"_s));
    EXPECT_EQ(withoutBus.read(), kernelOnly);

    // A service that stops after the manager's answer.
    serve(laptop(), 1);
    const LinuxExitPathReader reader(routes.lookup, routes.kinds, bus.connect(), 300ms);
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(reader.read(), kernelOnly);
    EXPECT_LT(elapsed.elapsed(), 5000);
}
