#include "PacketHeaders.h"

#include <cstring>

#include <netinet/in.h>
#include <sys/socket.h>

namespace zoradur {

namespace {

quint16 read16(const quint8 *data)
{
    return quint16((data[0] << 8) | data[1]);
}

quint32 read32(const quint8 *data)
{
    return (quint32(data[0]) << 24) | (quint32(data[1]) << 16) | (quint32(data[2]) << 8)
        | quint32(data[3]);
}

// Fills the ports and payload from the transport header at `offset`, when it is whole.
void readTransport(const quint8 *data, qsizetype end, qsizetype offset, PacketHeaders &headers)
{
    const qsizetype available = end - offset;
    if (headers.protocol == IPPROTO_TCP) {
        if (available < 20)
            return;
        const qsizetype headerLength = qsizetype(data[offset + 12] >> 4) * 4;
        if (headerLength < 20 || headerLength > available)
            return;
        headers.sequence = read32(data + offset + 4);
        headers.tcpFlags = data[offset + 13];
        headers.payloadOffset = offset + headerLength;
        headers.payloadLength = available - headerLength;
    } else if (headers.protocol == IPPROTO_UDP) {
        if (available < 8)
            return;
        const qsizetype datagramLength = read16(data + offset + 4);
        headers.payloadOffset = offset + 8;
        // A length of zero is what large offloaded datagrams carry: the packet's end holds.
        headers.payloadLength =
            datagramLength >= 8 && datagramLength <= available ? datagramLength - 8 : available - 8;
    } else {
        return;
    }
    headers.sourcePort = read16(data + offset);
    headers.destinationPort = read16(data + offset + 2);
    headers.hasPorts = true;
}

std::optional<PacketHeaders> parseIPv4(const quint8 *data, qsizetype length)
{
    if (length < 20)
        return std::nullopt;
    const qsizetype headerLength = qsizetype(data[0] & 0x0f) * 4;
    if (headerLength < 20 || headerLength > length)
        return std::nullopt;
    // Offloaded packets may carry a total length of zero; the captured bytes bound the rest.
    qsizetype end = read16(data + 2);
    if (end == 0 || end > length)
        end = length;
    if (end < headerLength)
        return std::nullopt;
    PacketHeaders headers;
    headers.family = AF_INET;
    headers.protocol = data[9];
    std::memcpy(headers.source.data(), data + 12, 4);
    std::memcpy(headers.destination.data(), data + 16, 4);
    const bool laterFragment = (read16(data + 6) & 0x1fff) != 0;
    if (!laterFragment)
        readTransport(data, end, headerLength, headers);
    return headers;
}

std::optional<PacketHeaders> parseIPv6(const quint8 *data, qsizetype length)
{
    if (length < 40)
        return std::nullopt;
    qsizetype end = 40 + qsizetype(read16(data + 4));
    if (end == 40 || end > length)
        end = length;
    PacketHeaders headers;
    headers.family = AF_INET6;
    std::memcpy(headers.source.data(), data + 8, 16);
    std::memcpy(headers.destination.data(), data + 24, 16);
    quint8 next = data[6];
    qsizetype offset = 40;
    // Extension headers, bounded: a packet cannot hold more than its length allows.
    for (;;) {
        if (next == IPPROTO_HOPOPTS || next == IPPROTO_ROUTING || next == IPPROTO_DSTOPTS) {
            if (end - offset < 8)
                return headers;
            const qsizetype size = (qsizetype(data[offset + 1]) + 1) * 8;
            next = data[offset];
            offset += size;
        } else if (next == IPPROTO_FRAGMENT) {
            if (end - offset < 8)
                return headers;
            const bool laterFragment = (read16(data + offset + 2) & 0xfff8) != 0;
            next = data[offset];
            offset += 8;
            if (laterFragment) {
                headers.protocol = next;
                return headers;
            }
        } else if (next == IPPROTO_AH) {
            if (end - offset < 8)
                return headers;
            const qsizetype size = (qsizetype(data[offset + 1]) + 2) * 4;
            next = data[offset];
            offset += size;
        } else {
            break;
        }
        if (offset > end)
            return headers;
    }
    headers.protocol = next;
    readTransport(data, end, offset, headers);
    return headers;
}

} // namespace

bool PacketHeaders::isTcp() const
{
    return protocol == IPPROTO_TCP;
}

std::optional<PacketHeaders> parsePacketHeaders(const quint8 *data, qsizetype length)
{
    if (!data || length < 1)
        return std::nullopt;
    switch (data[0] >> 4) {
    case 4:
        return parseIPv4(data, length);
    case 6:
        return parseIPv6(data, length);
    default:
        return std::nullopt;
    }
}

} // namespace zoradur
