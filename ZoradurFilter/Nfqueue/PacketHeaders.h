#pragma once

#include <QtGlobal>

#include <array>
#include <optional>

namespace zoradur {

// The network and transport headers of one IP packet as the queue hands it over, from the
// IP header on. Addresses are in network byte order (IPv4 in the first four bytes).
struct PacketHeaders
{
    static constexpr quint8 tcpFin = 0x01;
    static constexpr quint8 tcpSyn = 0x02;
    static constexpr quint8 tcpRst = 0x04;
    static constexpr quint8 tcpAck = 0x10;

    int family = 0; // AF_INET or AF_INET6
    int protocol = 0; // the transport protocol number
    std::array<quint8, 16> source{};
    std::array<quint8, 16> destination{};
    // False for fragments after the first and truncated transport headers: no ports, no payload.
    bool hasPorts = false;
    quint16 sourcePort = 0;
    quint16 destinationPort = 0;
    quint8 tcpFlags = 0;
    quint32 sequence = 0;
    // Where the transport payload lies in the packet; only the bytes the packet holds.
    qsizetype payloadOffset = 0;
    qsizetype payloadLength = 0;

    bool isTcp() const;
    bool operator==(const PacketHeaders &) const = default;
};

// Reads the headers of an IPv4 or IPv6 packet. None when the bytes are no IP packet.
[[nodiscard]] std::optional<PacketHeaders> parsePacketHeaders(const quint8 *data, qsizetype length);

} // namespace zoradur
