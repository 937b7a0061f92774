#include "LinuxCurrentRoute.h"

#include "RouteNetlink.h"

#include "Platform/InterfaceKinds.h"
#include "Platform/WiFiClient.h"

#include <QByteArrayView>
#include <QSet>

#include <algorithm>

#include <cstring>

#include <arpa/inet.h>
#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

namespace zoradur {

namespace {

using KernelRoute = LinuxCurrentRoute::KernelRoute;
using KernelNeighbour = LinuxCurrentRoute::KernelNeighbour;
using KernelTables = LinuxCurrentRoute::KernelTables;

template<typename Value>
Value copied(QByteArrayView bytes)
{
    Value value{};
    std::memcpy(&value, bytes.data(), sizeof value);
    return value;
}

// Calls `visit(type, payload)` for each attribute; false when one runs past the end or a
// visit refuses its payload.
template<typename Visit>
bool forEachAttribute(QByteArrayView attributes, Visit visit)
{
    qsizetype at = 0;
    while (at < attributes.size()) {
        if (attributes.size() - at < qsizetype(sizeof(nlattr)))
            return false;
        const auto attribute = copied<nlattr>(attributes.sliced(at));
        if (attribute.nla_len < NLA_HDRLEN || attribute.nla_len > attributes.size() - at)
            return false;
        if (!visit(attribute.nla_type & NLA_TYPE_MASK,
                   attributes.sliced(at + NLA_HDRLEN, attribute.nla_len - NLA_HDRLEN)))
            return false;
        at += NLA_ALIGN(attribute.nla_len);
    }
    return true;
}

bool readNumber(QByteArrayView payload, quint32 &number)
{
    if (payload.size() < qsizetype(sizeof number))
        return false;
    number = copied<quint32>(payload);
    return true;
}

std::optional<KernelRoute> parseRoute(QByteArrayView payload)
{
    if (payload.size() < qsizetype(NLMSG_ALIGN(sizeof(rtmsg))))
        return std::nullopt;
    const auto header = copied<rtmsg>(payload);
    KernelRoute route;
    route.family = header.rtm_family;
    route.table = header.rtm_table;
    route.destinationLength = header.rtm_dst_len;
    route.type = header.rtm_type;
    route.flags = header.rtm_flags;
    const auto take = [&route](int type, QByteArrayView value) {
        quint32 number = 0;
        switch (type) {
        case RTA_TABLE: // tables past 255 are named here only
            return readNumber(value, route.table);
        case RTA_OIF:
            if (!readNumber(value, number))
                return false;
            route.outputInterface = int(number);
            return true;
        case RTA_GATEWAY:
            route.gateway = value.toByteArray();
            return true;
        case RTA_PRIORITY:
            return readNumber(value, route.priority);
        default:
            return true;
        }
    };
    if (!forEachAttribute(payload.sliced(NLMSG_ALIGN(sizeof(rtmsg))), take))
        return std::nullopt;
    return route;
}

std::optional<KernelNeighbour> parseNeighbour(QByteArrayView payload)
{
    if (payload.size() < qsizetype(NLMSG_ALIGN(sizeof(ndmsg))))
        return std::nullopt;
    const auto header = copied<ndmsg>(payload);
    KernelNeighbour neighbour;
    neighbour.family = header.ndm_family;
    neighbour.interfaceIndex = header.ndm_ifindex;
    neighbour.state = header.ndm_state;
    const auto take = [&neighbour](int type, QByteArrayView value) {
        if (type == NDA_DST)
            neighbour.destination = value.toByteArray();
        else if (type == NDA_LLADDR)
            neighbour.hardwareAddress = value.toByteArray();
        return true;
    };
    if (!forEachAttribute(payload.sliced(NLMSG_ALIGN(sizeof(ndmsg))), take))
        return std::nullopt;
    return neighbour;
}

// Default routes of the main table that can carry traffic. A route the kernel marks dead or
// without carrier stays in the table while its cable is out, but no traffic leaves by it.
QList<KernelRoute> liveDefaultRoutes(const QList<KernelRoute> &routes, quint8 family)
{
    QList<KernelRoute> live;
    for (const KernelRoute &route : routes) {
        if (route.family == family && route.table == RT_TABLE_MAIN && route.destinationLength == 0
            && route.type == RTN_UNICAST && (route.flags & (RTNH_F_DEAD | RTNH_F_LINKDOWN)) == 0
            && route.outputInterface > 0)
            live.append(route);
    }
    // Lowest metric first; the kernel's order breaks ties.
    std::stable_sort(live.begin(), live.end(), [](const KernelRoute &a, const KernelRoute &b) {
        return a.priority < b.priority;
    });
    return live;
}

std::optional<QString> addressText(quint8 family, const QByteArray &address)
{
    if (address.size() != (family == AF_INET6 ? 16 : 4))
        return std::nullopt;
    char text[INET6_ADDRSTRLEN] = {};
    if (::inet_ntop(family, address.constData(), text, sizeof text) == nullptr)
        return std::nullopt;
    return QString::fromLatin1(text);
}

std::optional<QString> routerHardwareAddress(const QList<KernelNeighbour> &neighbours,
                                             const KernelRoute &route)
{
    for (const KernelNeighbour &neighbour : neighbours) {
        // An entry still being resolved, or one that failed, holds no usable address.
        if (neighbour.family == route.family && neighbour.interfaceIndex == route.outputInterface
            && neighbour.destination == route.gateway && !neighbour.hardwareAddress.isEmpty()
            && (neighbour.state & (NUD_INCOMPLETE | NUD_FAILED)) == 0)
            return QString::fromLatin1(neighbour.hardwareAddress.toHex(':'));
    }
    return std::nullopt;
}

} // namespace

LinuxCurrentRoute::LinuxCurrentRoute(const InterfaceKinds &kinds, const WiFiClient &wifi)
    : m_kinds(kinds)
    , m_wifi(wifi)
{ }

std::optional<RouteSnapshot> LinuxCurrentRoute::read() const
{
    RouteNetlink netlink;
    KernelTables tables;
    // A large routing table would be held whole for a few default routes; keep only those.
    const auto takeDefaultRoutes = [&tables](const KernelTables &part) {
        for (const KernelRoute &route : part.routes) {
            if (route.destinationLength == 0)
                tables.routes.append(route);
        }
    };
    rtmsg routeRequest{};
    routeRequest.rtm_family = AF_INET;
    if (!netlink.dump(RTM_GETROUTE, routeRequest, takeDefaultRoutes))
        return std::nullopt;
    routeRequest.rtm_family = AF_INET6;
    if (!netlink.dump(RTM_GETROUTE, routeRequest, takeDefaultRoutes))
        return std::nullopt;
    ndmsg neighbourRequest{};
    neighbourRequest.ndm_family = AF_INET;
    if (!netlink.dump(RTM_GETNEIGH, neighbourRequest, [&tables](const KernelTables &part) {
            tables.neighbours.append(part.neighbours);
        }))
        return std::nullopt;
    return snapshot(tables, RouteNetlink::interfaceName, m_kinds, m_wifi);
}

std::optional<LinuxCurrentRoute::KernelTables> LinuxCurrentRoute::parse(const QByteArray &messages,
                                                                        int *refusal)
{
    KernelTables tables;
    qsizetype offset = 0;
    while (offset < messages.size()) {
        if (messages.size() - offset < qsizetype(NLMSG_HDRLEN))
            return std::nullopt;
        const auto header = copied<nlmsghdr>(QByteArrayView(messages).sliced(offset));
        if (header.nlmsg_len < NLMSG_HDRLEN || header.nlmsg_len > messages.size() - offset)
            return std::nullopt;
        const QByteArrayView payload =
            QByteArrayView(messages).sliced(offset + NLMSG_HDRLEN, header.nlmsg_len - NLMSG_HDRLEN);
        switch (header.nlmsg_type) {
        case NLMSG_DONE:
            tables.complete = true;
            return tables;
        case NLMSG_ERROR:
            // Zero is an acknowledgement; anything else is the kernel refusing the request.
            if (payload.size() < qsizetype(sizeof(int)))
                return std::nullopt;
            if (const int code = copied<int>(payload); code != 0) {
                if (refusal)
                    *refusal = code;
                return std::nullopt;
            }
            break;
        case RTM_NEWROUTE:
            if (const std::optional<KernelRoute> route = parseRoute(payload))
                tables.routes.append(*route);
            else
                return std::nullopt;
            break;
        case RTM_NEWNEIGH:
            if (const std::optional<KernelNeighbour> neighbour = parseNeighbour(payload))
                tables.neighbours.append(*neighbour);
            else
                return std::nullopt;
            break;
        default:
            break;
        }
        offset += NLMSG_ALIGN(header.nlmsg_len);
    }
    return tables;
}

RouteSnapshot LinuxCurrentRoute::snapshot(const KernelTables &tables,
                                          const std::function<QString(int)> &interfaceName,
                                          const InterfaceKinds &kinds, const WiFiClient &wifi)
{
    RouteSnapshot snapshot;
    const auto primaryOf = [&](quint8 family) -> std::optional<QString> {
        const QList<KernelRoute> routes = liveDefaultRoutes(tables.routes, family);
        if (routes.isEmpty())
            return std::nullopt;
        const QString name = interfaceName(routes.constFirst().outputInterface);
        return name.isEmpty() ? std::nullopt : std::optional(name);
    };
    snapshot.ipv4PrimaryInterface = primaryOf(AF_INET);
    snapshot.ipv6PrimaryInterface = primaryOf(AF_INET6);

    // Each link with a router of its own, by its best route.
    QSet<int> seen;
    for (const KernelRoute &route : liveDefaultRoutes(tables.routes, AF_INET)) {
        const std::optional<QString> router = addressText(route.family, route.gateway);
        if (!router || seen.contains(route.outputInterface))
            continue;
        seen.insert(route.outputInterface);
        const QString name = interfaceName(route.outputInterface);
        if (name.isEmpty())
            continue;
        RouteSnapshot::Service service;
        service.interfaceName = name;
        service.router = router;
        service.routerHardwareAddress = routerHardwareAddress(tables.neighbours, route);
        const bool isWiFi = kinds.kind(name) == InterfaceKind::wifi;
        service.hardware = isWiFi ? RouteSnapshot::Service::Hardware::wifi
                                  : RouteSnapshot::Service::Hardware::wired;
        snapshot.services.append(service);
        if (isWiFi)
            snapshot.wifi.insert(name, RouteSnapshot::WiFi{wifi.networkName(name), std::nullopt});
    }
    return snapshot;
}

} // namespace zoradur
