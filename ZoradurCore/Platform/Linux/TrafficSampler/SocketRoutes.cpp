#include "SocketRoutes.h"

#include <cerrno>
#include <cstring>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace zoradur {

namespace {

constexpr size_t align(size_t length)
{
    return (length + NLMSG_ALIGNTO - 1) & ~size_t(NLMSG_ALIGNTO - 1);
}

bool isZero(const quint8 *bytes, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        if (bytes[i] != 0)
            return false;
    }
    return true;
}

// An IPv6 socket talking to an IPv4 peer carries the IPv4 address after ::ffff:, and the
// kernel routes it as IPv4.
bool isMappedIPv4(const std::array<quint8, 16> &address)
{
    static constexpr quint8 prefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    return std::memcmp(address.data(), prefix, sizeof prefix) == 0;
}

struct Destination
{
    int family = AF_INET;
    const quint8 *remote = nullptr;
    const quint8 *local = nullptr;
    size_t length = 4;
};

Destination destinationOf(const InetSocket &socket)
{
    if (socket.family == AF_INET6 && !isMappedIPv4(socket.remoteAddress))
        return {AF_INET6, socket.remoteAddress.data(), socket.localAddress.data(), 16};
    const size_t offset = socket.family == AF_INET6 ? 12 : 0;
    return {AF_INET, socket.remoteAddress.data() + offset, socket.localAddress.data() + offset, 4};
}

void addAttribute(quint8 *message, size_t &length, unsigned short type, const void *data,
                  size_t dataLength)
{
    rtattr attribute{};
    attribute.rta_len = static_cast<unsigned short>(align(sizeof attribute) + dataLength);
    attribute.rta_type = type;
    std::memcpy(message + length, &attribute, sizeof attribute);
    std::memcpy(message + length + align(sizeof attribute), data, dataLength);
    length += align(attribute.rta_len);
}

} // namespace

SocketRoutes::SocketRoutes(KindReader readKind)
    : m_readKind(std::move(readKind))
{
    m_fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (m_fd >= 0) {
        // A reply that never comes must not stall the sampler.
        timeval timeout{1, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        sockaddr_nl local{};
        local.nl_family = AF_NETLINK;
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&local), sizeof local);
    }
}

SocketRoutes::~SocketRoutes()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void SocketRoutes::beginRefresh(double monotonicNow)
{
    if (m_cacheStart >= 0 && monotonicNow - m_cacheStart < cacheSeconds)
        return;
    m_cacheStart = monotonicNow;
    m_routes.clear();
    m_boundRoutes.clear();
    m_noRoute.reset();
    m_names.clear();
    m_kinds.clear();
}

const SocketRoutes::Route &SocketRoutes::routeOf(const InetSocket &socket)
{
    if (socket.boundInterface != 0) {
        auto cached = m_boundRoutes.constFind(socket.boundInterface);
        if (cached == m_boundRoutes.cend())
            cached =
                m_boundRoutes.insert(socket.boundInterface, routeThrough(socket.boundInterface));
        return *cached;
    }
    const Destination destination = destinationOf(socket);
    if (isZero(destination.remote, destination.length)) {
        if (!m_noRoute)
            m_noRoute = routeThrough(0);
        return *m_noRoute;
    }

    RouteKey key;
    key.bytes[0] = quint8(destination.family);
    std::memcpy(key.bytes.data() + 1, destination.remote, destination.length);
    std::memcpy(key.bytes.data() + 1 + destination.length, destination.local, destination.length);
    auto cached = m_routes.constFind(key);
    if (cached == m_routes.cend())
        cached = m_routes.insert(key, routeThrough(lookUpRoute(socket)));
    return *cached;
}

SocketRoutes::Route SocketRoutes::routeThrough(quint32 index)
{
    Route route;
    if (index != 0)
        route.interfaceName = interfaceName(index);
    route.kind = kindOf(route.interfaceName);
    return route;
}

QString SocketRoutes::interfaceName(quint32 index)
{
    auto cached = m_names.constFind(index);
    if (cached == m_names.cend()) {
        char name[IF_NAMESIZE] = {};
        const QString text =
            ::if_indextoname(index, name) ? QString::fromLocal8Bit(name) : QString();
        cached = m_names.insert(index, text);
    }
    return *cached;
}

InterfaceKind SocketRoutes::kindOf(const QString &interfaceName)
{
    auto cached = m_kinds.constFind(interfaceName);
    if (cached == m_kinds.cend())
        cached = m_kinds.insert(interfaceName, m_readKind(interfaceName));
    return *cached;
}

quint32 SocketRoutes::lookUpRoute(const InetSocket &socket)
{
    if (m_fd < 0)
        return 0;
    const Destination destination = destinationOf(socket);

    alignas(nlmsghdr) quint8 request[256] = {};
    size_t length = align(sizeof(nlmsghdr));
    rtmsg route{};
    route.rtm_family = quint8(destination.family);
    route.rtm_dst_len = quint8(destination.length * 8);
    const bool hasSource = !isZero(destination.local, destination.length);
    if (hasSource)
        route.rtm_src_len = quint8(destination.length * 8);
    std::memcpy(request + length, &route, sizeof route);
    length += align(sizeof route);
    addAttribute(request, length, RTA_DST, destination.remote, destination.length);
    if (hasSource)
        addAttribute(request, length, RTA_SRC, destination.local, destination.length);

    nlmsghdr header{};
    header.nlmsg_len = quint32(length);
    header.nlmsg_type = RTM_GETROUTE;
    header.nlmsg_flags = NLM_F_REQUEST;
    header.nlmsg_seq = ++m_sequence;
    std::memcpy(request, &header, sizeof header);

    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(m_fd, request, length, 0, reinterpret_cast<sockaddr *>(&kernel), sizeof kernel)
        < 0) {
        return 0;
    }

    alignas(nlmsghdr) quint8 reply[4096];
    for (;;) {
        const ssize_t received = ::recv(m_fd, reply, sizeof reply, 0);
        if (received < 0 && errno == EINTR)
            continue;
        if (received < ssize_t(sizeof(nlmsghdr)))
            return 0;
        nlmsghdr answer;
        std::memcpy(&answer, reply, sizeof answer);
        if (answer.nlmsg_len < sizeof answer || answer.nlmsg_len > size_t(received))
            return 0;
        // A late answer to an earlier question that timed out.
        if (answer.nlmsg_seq != m_sequence)
            continue;
        if (answer.nlmsg_type != RTM_NEWROUTE)
            return 0; // an error: no route to the destination
        size_t offset = align(sizeof answer) + align(sizeof(rtmsg));
        while (offset + sizeof(rtattr) <= answer.nlmsg_len) {
            rtattr attribute;
            std::memcpy(&attribute, reply + offset, sizeof attribute);
            if (attribute.rta_len < sizeof attribute
                || offset + attribute.rta_len > answer.nlmsg_len)
                return 0;
            if (attribute.rta_type == RTA_OIF && attribute.rta_len >= align(sizeof attribute) + 4) {
                quint32 index = 0;
                std::memcpy(&index, reply + offset + align(sizeof attribute), sizeof index);
                return index;
            }
            offset += align(attribute.rta_len);
        }
        return 0;
    }
}

} // namespace zoradur
