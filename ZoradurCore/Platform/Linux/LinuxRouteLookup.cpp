#include "LinuxRouteLookup.h"

#include "LinuxCurrentRoute.h"
#include "RouteNetlink.h"

#include <cerrno>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>

namespace zoradur {

QByteArray LinuxRouteLookup::request(const QByteArray &destination)
{
    const bool ipv4 = destination.size() == 4;
    if (!ipv4 && destination.size() != 16)
        return {};
    rtmsg header{};
    header.rtm_family = ipv4 ? AF_INET : AF_INET6;
    header.rtm_dst_len = quint8(destination.size() * 8);
    QByteArray body(reinterpret_cast<const char *>(&header), NLMSG_ALIGN(sizeof header));
    const rtattr attribute{quint16(RTA_LENGTH(destination.size())), RTA_DST};
    body.append(reinterpret_cast<const char *>(&attribute), sizeof attribute);
    body.append(destination);
    body.append(QByteArray(RTA_ALIGN(destination.size()) - destination.size(), '\0'));
    return body;
}

std::optional<RouteEgress>
LinuxRouteLookup::egressFromReply(const QByteArray &reply,
                                  const std::function<QString(int)> &interfaceName)
{
    int refusal = 0;
    const std::optional<LinuxCurrentRoute::KernelTables> tables =
        LinuxCurrentRoute::parse(reply, &refusal);
    if (!tables) {
        // The kernel answers a destination that nothing reaches with these: no route, an
        // unreachable route, a prohibiting route and (for a request of this fixed shape) a
        // blackhole route. Any other refusal means the question itself failed.
        if (refusal == -ENETUNREACH || refusal == -EHOSTUNREACH || refusal == -EACCES
            || refusal == -EINVAL)
            return RouteEgress{};
        return std::nullopt;
    }
    if (tables->routes.isEmpty())
        return std::nullopt;
    const LinuxCurrentRoute::KernelRoute &route = tables->routes.constFirst();
    switch (route.type) {
    case RTN_UNICAST:
    case RTN_LOCAL:
        break;
    default:
        // Blackhole, unreachable, prohibit and throw routes forward nothing.
        return RouteEgress{};
    }
    const QString name = interfaceName(route.outputInterface);
    if (name.isEmpty())
        return std::nullopt;
    std::optional<QString> gateway;
    if (route.gateway.size() == (route.family == AF_INET6 ? 16 : 4)) {
        char text[INET6_ADDRSTRLEN] = {};
        if (::inet_ntop(route.family, route.gateway.constData(), text, sizeof text) != nullptr)
            gateway = QString::fromLatin1(text);
    }
    return RouteEgress{name, gateway};
}

std::optional<RouteEgress> LinuxRouteLookup::egress(const QByteArray &destination) const
{
    const QByteArray body = request(destination);
    if (body.isEmpty())
        return std::nullopt;
    RouteNetlink netlink;
    const std::optional<QByteArray> reply = netlink.ask(RTM_GETROUTE, body);
    if (!reply)
        return std::nullopt;
    return egressFromReply(*reply, RouteNetlink::interfaceName);
}

bool LinuxRouteLookup::interfaceUp(const QString &interfaceName) const
{
    ifaddrs *list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    const QByteArray name = interfaceName.toUtf8();
    bool up = false;
    // Every interface has at least its link-layer entry here, addresses or not.
    for (const ifaddrs *entry = list; entry != nullptr && !up; entry = entry->ifa_next) {
        if (entry->ifa_name != nullptr && name == entry->ifa_name && (entry->ifa_flags & IFF_UP))
            up = true;
    }
    ::freeifaddrs(list);
    return up;
}

} // namespace zoradur
