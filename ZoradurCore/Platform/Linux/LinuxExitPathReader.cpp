#include "LinuxExitPathReader.h"

#include "FilterModel/KillSwitchPolicy.h"
#include "NetworkManagerProperties.h"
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

} // namespace

LinuxExitPathReader::LinuxExitPathReader(const RouteLookup &routes, const InterfaceKinds &kinds,
                                         QDBusConnection bus, std::chrono::milliseconds timeout,
                                         QObject *parent)
    : ExitPathReader(parent)
    , m_routes(routes)
    , m_kinds(kinds)
    , m_bus(std::move(bus))
    , m_timeout(timeout)
{ }

LinuxExitPathReader::~LinuxExitPathReader()
{
    setWatching(false);
}

ExitPath LinuxExitPathReader::read() const
{
    return exitPath(askNetworkManager(), m_routes, m_kinds);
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
                                       const RouteLookup &routes, const InterfaceKinds &kinds)
{
    QSet<QString> vpnLinks;
    QStringList names;
    for (const VpnConnection &connection : connections.value_or(QList<VpnConnection>())) {
        names.append(connection.name);
        if (connection.interfaceName)
            vpnLinks.insert(*connection.interfaceName);
    }

    ExitPath exit;
    // A split tunnel parts the destinations between links: no one interface carries IPv4.
    exit.interface = KillSwitchPolicy::ipv4CarrierName(routes);
    // Asked as the filter asks before it blocks, the cheap question first.
    exit.tunnel = exit.interface
        && (vpnLinks.contains(*exit.interface)
            || KillSwitchPolicy::isTunnelInterfaceName(*exit.interface, kinds));
    exit.isFullTunnel = exit.tunnel && KillSwitchPolicy::interfaceUp(*exit.interface, routes)
        && KillSwitchPolicy::ipv6Covered(routes, kinds);
    // With several connected, which one carries the traffic cannot be told.
    if (names.size() == 1)
        exit.vpnName = names.constFirst();
    return exit;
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
