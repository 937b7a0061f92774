#include "FlowKey.h"

#include "PacketHeaders.h"

#include <arpa/inet.h>
#include <sys/socket.h>

namespace zoradur {

FlowKey FlowKey::fromPacket(const PacketHeaders &headers, bool locallySent)
{
    FlowKey key;
    key.family = headers.family;
    key.protocol = headers.protocol;
    key.localAddress = locallySent ? headers.source : headers.destination;
    key.remoteAddress = locallySent ? headers.destination : headers.source;
    key.localPort = locallySent ? headers.sourcePort : headers.destinationPort;
    key.remotePort = locallySent ? headers.destinationPort : headers.sourcePort;
    return key;
}

size_t qHash(const FlowKey &key, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, key.family);
    seed = combine(seed, key.protocol);
    seed = qHashBits(key.localAddress.data(), key.localAddress.size(), seed);
    seed = qHashBits(key.remoteAddress.data(), key.remoteAddress.size(), seed);
    seed = combine(seed, key.localPort);
    return combine(seed, key.remotePort);
}

QString addressText(int family, const std::array<quint8, 16> &address)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (!::inet_ntop(family == AF_INET6 ? AF_INET6 : AF_INET, address.data(), text, sizeof text))
        return {};
    return QString::fromLatin1(text);
}

} // namespace zoradur
