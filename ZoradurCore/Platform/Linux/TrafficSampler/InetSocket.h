#pragma once

#include <QtGlobal>

#include <array>
#include <optional>

namespace zoradur {

// One TCP or UDP socket as the kernel's socket diagnostics report it. Addresses are in
// network byte order (IPv4 in the first four bytes), ports in host order.
struct InetSocket
{
    int family = 0; // AF_INET or AF_INET6
    int protocol = 0; // IPPROTO_TCP or IPPROTO_UDP
    int state = 0;
    std::array<quint8, 16> localAddress{};
    std::array<quint8, 16> remoteAddress{};
    quint16 localPort = 0;
    quint16 remotePort = 0;
    // The interface the socket is bound to (also the zone of an IPv6 link-local address), or 0.
    quint32 boundInterface = 0;
    quint32 uid = 0;
    quint32 inode = 0;
    // Unique for the life of the system, unlike inodes, which are reused.
    quint64 cookie = 0;
    // Payload bytes received, and sent and acknowledged by the peer. TCP only: the kernel
    // keeps no byte counters for UDP sockets.
    std::optional<quint64> received;
    std::optional<quint64> sent;

    bool operator==(const InetSocket &) const = default;
};

} // namespace zoradur
