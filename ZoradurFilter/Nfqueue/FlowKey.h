#pragma once

#include <QHashFunctions>
#include <QString>

#include <array>

namespace zoradur {

struct PacketHeaders;

// A connection's 5-tuple seen from this machine: the local end and the remote end, whichever
// way the packet went. Retransmitted first packets of one connection share it.
struct FlowKey
{
    int family = 0;
    int protocol = 0;
    std::array<quint8, 16> localAddress{};
    std::array<quint8, 16> remoteAddress{};
    quint16 localPort = 0;
    quint16 remotePort = 0;

    // `locallySent` is true for packets this machine sends (the output hook).
    static FlowKey fromPacket(const PacketHeaders &headers, bool locallySent);

    bool operator==(const FlowKey &) const = default;
};

size_t qHash(const FlowKey &key, size_t seed = 0) noexcept;

// An address as people write it ("192.0.2.1", "2001:db8::1").
QString addressText(int family, const std::array<quint8, 16> &address);

} // namespace zoradur
