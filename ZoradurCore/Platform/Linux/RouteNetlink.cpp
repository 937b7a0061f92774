#include "RouteNetlink.h"

#include <cerrno>
#include <cstring>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace zoradur {

RouteNetlink::RouteNetlink()
    : m_socket(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE))
{
    // The kernel answers at once; the limit only guards against a reply that never comes.
    const timeval limit{1, 0};
    if (m_socket >= 0)
        ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
}

RouteNetlink::~RouteNetlink()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

std::optional<QByteArray> RouteNetlink::ask(quint16 type, const QByteArray &body)
{
    const std::optional<quint32> sequence = send(type, /*dump=*/false, body);
    if (!sequence)
        return std::nullopt;
    return receive(*sequence);
}

std::optional<quint32> RouteNetlink::send(quint16 type, bool dump, const QByteArray &body)
{
    if (m_socket < 0)
        return std::nullopt;
    const quint32 sequence = ++m_sequence;
    nlmsghdr request{};
    request.nlmsg_len = NLMSG_LENGTH(body.size());
    request.nlmsg_type = type;
    request.nlmsg_flags = NLM_F_REQUEST | (dump ? NLM_F_DUMP : 0);
    request.nlmsg_seq = sequence;
    QByteArray bytes(reinterpret_cast<const char *>(&request), NLMSG_HDRLEN);
    bytes.append(body);

    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(m_socket, bytes.constData(), bytes.size(), 0,
                 reinterpret_cast<const sockaddr *>(&kernel), sizeof kernel)
        != bytes.size())
        return std::nullopt;
    return sequence;
}

std::optional<QByteArray> RouteNetlink::receive(quint32 sequence)
{
    QByteArray buffer(64 * 1024, '\0');
    for (;;) {
        // MSG_TRUNC makes the call return the full length of a datagram that did not fit.
        const ssize_t received = ::recv(m_socket, buffer.data(), buffer.size(), MSG_TRUNC);
        if (received < 0 && errno == EINTR)
            continue;
        if (received < qsizetype(NLMSG_HDRLEN) || received > buffer.size())
            return std::nullopt;
        nlmsghdr header{};
        std::memcpy(&header, buffer.constData(), sizeof header);
        if (header.nlmsg_seq != sequence)
            continue;
        return buffer.first(received);
    }
}

QString RouteNetlink::interfaceName(int index)
{
    char name[IF_NAMESIZE] = {};
    if (index <= 0 || ::if_indextoname(unsigned(index), name) == nullptr)
        return {};
    return QString::fromUtf8(name);
}

} // namespace zoradur
