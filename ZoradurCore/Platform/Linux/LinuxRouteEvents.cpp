#include "LinuxRouteEvents.h"

#include "Platform/InterfaceKinds.h"
#include "RouteNetlink.h"

#include <QLoggingCategory>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <cstring>

#include <linux/if_addr.h>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zoradur {

namespace {

Q_LOGGING_CATEGORY(routeEventsLog, "zoradur.platform")

constexpr unsigned watchedGroups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR
    | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;

template<typename Header>
std::optional<Header> headerOf(const char *body, qsizetype length)
{
    if (length < qsizetype(sizeof(Header)))
        return std::nullopt;
    Header header;
    std::memcpy(&header, body, sizeof header);
    return header;
}

// Walks the attributes after a family header, handing each (type, payload, length) to `take`.
template<typename Take>
void attributes(const char *start, qsizetype length, Take take)
{
    qsizetype offset = 0;
    while (length - offset >= qsizetype(sizeof(nlattr))) {
        nlattr attribute;
        std::memcpy(&attribute, start + offset, sizeof attribute);
        if (attribute.nla_len < sizeof(nlattr) || attribute.nla_len > length - offset)
            return;
        take(attribute.nla_type & NLA_TYPE_MASK, start + offset + NLA_HDRLEN,
             qsizetype(attribute.nla_len) - NLA_HDRLEN);
        offset += NLA_ALIGN(attribute.nla_len);
    }
}

std::optional<LinuxRouteEvents::Message> messageOf(quint16 type, const char *body,
                                                   qsizetype length)
{
    LinuxRouteEvents::Message message;
    switch (type) {
    case RTM_NEWROUTE:
    case RTM_DELROUTE: {
        if (!headerOf<rtmsg>(body, length))
            return std::nullopt;
        const qsizetype header = NLMSG_ALIGN(sizeof(rtmsg));
        attributes(body + std::min(header, length), std::max<qsizetype>(length - header, 0),
                   [&message](int attribute, const char *payload, qsizetype size) {
                       if (attribute == RTA_OIF && size >= qsizetype(sizeof(quint32))) {
                           quint32 index = 0;
                           std::memcpy(&index, payload, sizeof index);
                           message.interfaceIndex = int(index);
                       }
                   });
        return message;
    }
    case RTM_NEWADDR:
    case RTM_DELADDR: {
        const std::optional<ifaddrmsg> address = headerOf<ifaddrmsg>(body, length);
        if (!address)
            return std::nullopt;
        message.interfaceIndex = int(address->ifa_index);
        return message;
    }
    case RTM_NEWLINK:
    case RTM_DELLINK: {
        const std::optional<ifinfomsg> link = headerOf<ifinfomsg>(body, length);
        if (!link)
            return std::nullopt;
        message.interfaceIndex = link->ifi_index;
        const qsizetype header = NLMSG_ALIGN(sizeof(ifinfomsg));
        attributes(body + std::min(header, length), std::max<qsizetype>(length - header, 0),
                   [&message](int attribute, const char *payload, qsizetype size) {
                       if (attribute == IFLA_IFNAME && size > 0)
                           message.interfaceName =
                               QString::fromUtf8(payload, qstrnlen(payload, size));
                   });
        return message;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

LinuxRouteEvents::LinuxRouteEvents(const InterfaceKinds &kinds, QObject *parent)
    : RouteEvents(parent)
    , m_kinds(kinds)
{ }

LinuxRouteEvents::~LinuxRouteEvents()
{
    m_notifier.reset();
    if (m_socket >= 0)
        ::close(m_socket);
}

QList<LinuxRouteEvents::Message> LinuxRouteEvents::parse(const QByteArray &datagram)
{
    QList<Message> messages;
    qsizetype offset = 0;
    while (datagram.size() - offset >= qsizetype(sizeof(nlmsghdr))) {
        nlmsghdr header;
        std::memcpy(&header, datagram.constData() + offset, sizeof header);
        if (header.nlmsg_len < sizeof(nlmsghdr) || header.nlmsg_len > datagram.size() - offset)
            break;
        const char *body = datagram.constData() + offset + NLMSG_HDRLEN;
        const qsizetype length = qsizetype(header.nlmsg_len) - NLMSG_HDRLEN;
        if (const std::optional<Message> message = messageOf(header.nlmsg_type, body, length))
            messages.append(*message);
        offset += NLMSG_ALIGN(header.nlmsg_len);
    }
    return messages;
}

bool LinuxRouteEvents::concernsTraffic(const QList<Message> &messages,
                                       const InterfaceKinds &kinds,
                                       const std::function<QString(int)> &nameOf)
{
    for (const Message &message : messages) {
        const QString name = message.interfaceName.isEmpty() && message.interfaceIndex > 0
            ? nameOf(message.interfaceIndex)
            : message.interfaceName;
        if (name.isEmpty() || kinds.kind(name) != InterfaceKind::virtualLink)
            return true;
    }
    return false;
}

void LinuxRouteEvents::start()
{
    if (m_started)
        return;
    m_started = true;
    const int socket = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = watchedGroups;
    if (socket < 0
        || ::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        qCInfo(routeEventsLog) << "route changes are not heard:" << ::strerror(errno);
        if (socket >= 0)
            ::close(socket);
        return;
    }
    m_socket = socket;
    m_notifier = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &LinuxRouteEvents::drain);
}

void LinuxRouteEvents::drain()
{
    std::array<char, 16384> buffer;
    bool concerns = false;
    for (;;) {
        const ssize_t received = ::recv(m_socket, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (received > 0) {
            concerns = concerns
                || concernsTraffic(parse(QByteArray::fromRawData(buffer.data(), received)),
                                   m_kinds, &RouteNetlink::interfaceName);
            continue;
        }
        // An overrun lost announcements, which may have been about anything.
        if (received < 0 && errno == ENOBUFS) {
            concerns = true;
            continue;
        }
        if (received < 0 && errno == EINTR)
            continue;
        break;
    }
    if (concerns)
        Q_EMIT changed();
}

} // namespace zoradur
