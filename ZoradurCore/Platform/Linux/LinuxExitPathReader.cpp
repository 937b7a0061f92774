#include "LinuxExitPathReader.h"

#include "ExitPath/TunnelOwner.h"
#include "ExitPath/VPNApps.h"
#include "FilterModel/AddressRange.h"
#include "FilterModel/KillSwitchPolicy.h"
#include "NetworkManagerProperties.h"
#include "Platform/InterfaceAddresses.h"
#include "Platform/InterfaceKinds.h"
#include "Platform/RouteLookup.h"

#include <QLoggingCategory>
#include <QSet>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <cstring>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

Q_LOGGING_CATEGORY(exitPathLog, "zoradur.platform")

using Properties = NetworkManagerProperties;

// Links, addresses, routes and routing rules: VPNs route through rules and tables of their own.
constexpr quint32 watchedGroups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR
    | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE | RTMGRP_IPV4_RULE;

bool isVpn(const QVariantMap &connection)
{
    const QVariant vpn = connection.value(u"Vpn"_s);
    return (vpn.typeId() == QMetaType::Bool && vpn.toBool())
        || Properties::text(connection, u"Type"_s) == u"wireguard"_s;
}

QByteArray addressBytes(QStringView text)
{
    return AddressRange::addressBytes(text).value_or(QByteArray());
}

// Where one family's traffic leaves, as the kernel answers for the probes and the anchors.
struct FamilyRoute
{
    std::optional<QString> interface;
    bool tunnel = false;
    // Some probes leave outside the tunnel that carries the rest.
    bool split = false;
    std::optional<QString> gateway;
};

FamilyRoute familyRoute(const QList<QByteArray> &probes, const QList<QByteArray> &anchors,
                        const RouteLookup &routes,
                        const std::function<bool(const QString &)> &isLiveTunnel)
{
    QHash<QString, int> hits;
    QHash<QString, std::optional<QString>> gateways;
    for (const QByteArray &probe : probes) {
        const std::optional<RouteEgress> egress = routes.egress(probe);
        if (!egress || !egress->interfaceName)
            continue;
        ++hits[*egress->interfaceName];
        if (!gateways.contains(*egress->interfaceName))
            gateways.insert(*egress->interfaceName, egress->gateway);
    }
    // The interface with the most hits among those that pass, the first name on a tie.
    const auto busiest = [&](const std::function<bool(const QString &)> &passes) {
        std::optional<QString> best;
        for (auto it = hits.cbegin(); it != hits.cend(); ++it) {
            if (!passes(it.key()))
                continue;
            if (!best || it.value() > hits.value(*best)
                || (it.value() == hits.value(*best) && it.key() < *best))
                best = it.key();
        }
        return best;
    };

    std::optional<QString> anchor;
    bool anchored = !anchors.isEmpty();
    for (const QByteArray &destination : anchors) {
        const std::optional<RouteEgress> egress = routes.egress(destination);
        if (!egress || !egress->interfaceName || (anchor && *anchor != *egress->interfaceName)) {
            anchored = false;
            break;
        }
        anchor = egress->interfaceName;
        if (!gateways.contains(*anchor))
            gateways.insert(*anchor, egress->gateway);
    }
    if (!anchored || !isLiveTunnel(*anchor))
        anchor.reset();

    FamilyRoute route;
    std::optional<QString> carrier = busiest(isLiveTunnel);
    if (carrier && 2 * hits.value(*carrier) < probes.size())
        carrier.reset();
    if (!carrier)
        carrier = anchor;
    if (carrier) {
        route.interface = carrier;
        route.tunnel = true;
        route.split = hits.value(*carrier) < probes.size();
    } else {
        route.interface = busiest([](const QString &) { return true; });
    }
    if (route.interface)
        route.gateway = gateways.value(*route.interface);
    return route;
}

} // namespace

LinuxExitPathReader::LinuxExitPathReader(const RouteLookup &routes, const InterfaceKinds &kinds,
                                         QDBusConnection bus, std::chrono::milliseconds timeout,
                                         QObject *parent)
    : LinuxExitPathReader(Sources{routes, kinds}, std::move(bus), timeout, parent)
{ }

LinuxExitPathReader::LinuxExitPathReader(Sources sources, QDBusConnection bus,
                                         std::chrono::milliseconds timeout, QObject *parent)
    : ExitPathReader(parent)
    , m_sources(sources)
    , m_bus(std::move(bus))
    , m_timeout(timeout)
{ }

LinuxExitPathReader::~LinuxExitPathReader()
{
    setWatching(false);
}

ExitPath LinuxExitPathReader::read(bool listPorts) const
{
    return exitPath(askNetworkManager(), m_sources, listPorts);
}

std::optional<QList<LinuxExitPathReader::VpnConnection>>
LinuxExitPathReader::askNetworkManager() const
{
    if (!m_bus.isConnected())
        return std::nullopt;
    const Properties calls(m_bus, m_timeout);
    const std::optional<QVariant> active =
        calls.property(QString::fromUtf16(Properties::managerPath),
                       QString::fromUtf16(Properties::managerInterface), u"ActiveConnections"_s);
    if (!active)
        return std::nullopt;
    const QList<QDBusObjectPath> activeConnections = Properties::objectPaths(*active);
    Objects objects;
    for (const QDBusObjectPath &path : activeConnections) {
        const std::optional<QVariantMap> connection = calls.properties(
            path.path(), QString::fromUtf16(Properties::activeConnectionInterface));
        if (!connection)
            return std::nullopt;
        objects.insert(path.path(), *connection);
        // Only a WireGuard connection's device is its own link; a plug-in VPN's is the link
        // it runs over.
        const QList<QDBusObjectPath> devices =
            Properties::objectPaths(connection->value(u"Devices"_s));
        if (Properties::text(*connection, u"Type"_s) != u"wireguard"_s || devices.isEmpty())
            continue;
        const std::optional<QVariantMap> device = calls.properties(
            devices.constFirst().path(), QString::fromUtf16(Properties::deviceInterface));
        if (!device)
            return std::nullopt;
        objects.insert(devices.constFirst().path(), *device);
    }
    return vpnConnections(activeConnections, objects);
}

QList<LinuxExitPathReader::VpnConnection>
LinuxExitPathReader::vpnConnections(const QList<QDBusObjectPath> &activeConnections,
                                    const Objects &objects)
{
    QList<VpnConnection> connections;
    for (const QDBusObjectPath &path : activeConnections) {
        const QVariantMap connection = objects.value(path.path());
        if (!isVpn(connection)
            || Properties::number(connection, u"State"_s) != Properties::activatedState)
            continue;
        const std::optional<QString> name = Properties::text(connection, u"Id"_s);
        if (!name)
            continue;
        VpnConnection vpn{*name, std::nullopt};
        const QList<QDBusObjectPath> devices =
            Properties::objectPaths(connection.value(u"Devices"_s));
        if (Properties::text(connection, u"Type"_s) == u"wireguard"_s && !devices.isEmpty()) {
            const QVariantMap device = objects.value(devices.constFirst().path());
            vpn.interfaceName = Properties::text(device, u"IpInterface"_s);
            if (!vpn.interfaceName)
                vpn.interfaceName = Properties::text(device, u"Interface"_s);
        }
        connections.append(vpn);
    }
    return connections;
}

ExitPath LinuxExitPathReader::exitPath(const std::optional<QList<VpnConnection>> &connections,
                                       const Sources &sources, bool listPorts)
{
    const RouteLookup &routes = sources.routes;
    const InterfaceKinds &kinds = sources.kinds;
    QSet<QString> vpnLinks;
    QStringList names;
    for (const VpnConnection &connection : connections.value_or(QList<VpnConnection>())) {
        names.append(connection.name);
        if (connection.interfaceName)
            vpnLinks.insert(*connection.interfaceName);
    }
    // Asked as the filter asks before it blocks, the cheap question first. A tunnel that is
    // down carries nothing.
    const auto isLiveTunnel = [&](const QString &name) {
        return (vpnLinks.contains(name) || KillSwitchPolicy::isTunnelInterfaceName(name, kinds))
            && KillSwitchPolicy::interfaceUp(name, routes);
    };

    ExitPath exit;
    exit.connected = names;
    const FamilyRoute ipv4 =
        familyRoute(KillSwitchPolicy::ipv4ProbeAddresses(),
                    {addressBytes(u"1.1.1.1"), addressBytes(u"8.8.8.8")}, routes, isLiveTunnel);
    exit.interface = ipv4.interface;
    exit.tunnel = ipv4.tunnel;
    const FamilyRoute ipv6 = familyRoute(
        KillSwitchPolicy::ipv6ProbeAddresses(),
        {addressBytes(u"2606:4700:4700::1111"), addressBytes(u"2001:4860:4860::8888")}, routes,
        isLiveTunnel);
    exit.ipv6Interface = ipv6.interface;
    if (ipv6.tunnel)
        exit.ipv6Tunnel = true;
    // No IPv6 route at all leaks nothing; a route that cannot be read counts as a leak.
    exit.ipv6RouteKnown = KillSwitchPolicy::ipv6Covered(routes, kinds);
    if (ipv4.split || ipv6.split)
        exit.splitRoutes = true;
    const auto isFakeIP = [](const std::optional<QString> &gateway) {
        const QByteArray bytes = gateway ? addressBytes(*gateway) : QByteArray();
        return bytes.size() == 4 && quint8(bytes[0]) == 198
            && (quint8(bytes[1]) == 18 || quint8(bytes[1]) == 19);
    };
    if ((ipv4.tunnel && isFakeIP(ipv4.gateway)) || (ipv6.tunnel && isFakeIP(ipv6.gateway)))
        exit.fakeIP = true;

    if (listPorts) {
        if (!exit.tunnel && exit.interface)
            exit.port = hardwarePort(*exit.interface, kinds);
        QStringList devices;
        for (const std::optional<QString> &candidate : {exit.interface, exit.ipv6Interface}) {
            if (candidate)
                devices.append(*candidate);
        }
        if (sources.addresses) {
            const std::optional<QList<InterfaceAddress>> addresses = sources.addresses->read();
            for (const InterfaceAddress &address : addresses.value_or(QList<InterfaceAddress>())) {
                if (isRoutableAddress(address.address))
                    devices.append(address.interfaceName);
            }
        }
        QMap<QString, QString> ports;
        for (const QString &device : devices) {
            if (const std::optional<QString> port = hardwarePort(device, kinds))
                ports.insert(device, *port);
        }
        exit.connectedPorts = ports;
    }

    // Only a tunnel no VPN connection claims needs another name.
    if (exit.connected.isEmpty() && exit.tunnelInUse() && sources.processes) {
        exit.vpnApp = VPNApps::runningVPNApp({}, VPNApps::runningApps(*sources.processes));
        if (!exit.vpnApp)
            exit.owner = TunnelOwner::find(TunnelOwner::runningProcesses(*sources.processes),
                                           exit.fakeIP.value_or(false));
    }
    return exit;
}

std::optional<QString> LinuxExitPathReader::hardwarePort(const QString &interfaceName,
                                                         const InterfaceKinds &kinds)
{
    switch (kinds.kind(interfaceName)) {
    case InterfaceKind::wifi:
        return u"Wi-Fi"_s;
    case InterfaceKind::wired:
        return u"Ethernet"_s;
    default:
        return std::nullopt;
    }
}

bool LinuxExitPathReader::isRoutableAddress(const QString &address)
{
    const QStringList parts = address.split(u'.');
    bool dotted = parts.size() == 4;
    QList<int> numbers;
    for (const QString &part : parts) {
        bool ok = false;
        const int number = part.toInt(&ok);
        if (!ok || part.size() > 3 || number < 0 || number > 255) {
            dotted = false;
            break;
        }
        numbers.append(number);
    }
    if (dotted)
        return !(numbers[0] == 127 || numbers[0] >= 224 || (numbers[0] == 169 && numbers[1] == 254)
                 || (numbers[0] == 0 && numbers[1] == 0 && numbers[2] == 0 && numbers[3] == 0));
    const QString lower = address.toLower();
    if (lower == u"::1"_s || lower == u"::"_s || lower.startsWith(u"ff"_s))
        return false;
    return !(lower.size() >= 3 && lower.startsWith(u"fe"_s)
             && QStringView(u"89ab").contains(lower[2]));
}

void LinuxExitPathReader::setWatching(bool watching)
{
    if (!watching) {
        m_watch.reset();
        if (m_watchSocket >= 0)
            ::close(m_watchSocket);
        m_watchSocket = -1;
        return;
    }
    if (m_watch)
        return;
    const int socket = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = watchedGroups;
    const int ipv6Rules = RTNLGRP_IPV6_RULE;
    if (socket < 0
        || ::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        // The periodic reading still sees every change, only later.
        qCInfo(exitPathLog) << "route changes are not watched:" << ::strerror(errno);
        if (socket >= 0)
            ::close(socket);
        return;
    }
    ::setsockopt(socket, SOL_NETLINK, NETLINK_ADD_MEMBERSHIP, &ipv6Rules, sizeof ipv6Rules);
    m_watchSocket = socket;
    m_watch = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
    connect(m_watch.get(), &QSocketNotifier::activated, this, &LinuxExitPathReader::drainWatch);
}

void LinuxExitPathReader::drainWatch()
{
    // What the messages say is not read: any of them may move the exit path, which is read
    // afresh. An overrun (ENOBUFS) lost some, which is news as well.
    std::array<char, 8192> buffer;
    for (;;) {
        const ssize_t received = ::recv(m_watchSocket, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (received > 0 || (received < 0 && (errno == ENOBUFS || errno == EINTR)))
            continue;
        break;
    }
    Q_EMIT changed();
}

} // namespace zoradur
