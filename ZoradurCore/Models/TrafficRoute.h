#pragma once

#include "RawValue.h"

#include <QSet>
#include <QString>
#include <QStringView>

#include <array>

namespace zoradur {

// Where a socket's traffic goes: out to the wider network, nowhere beyond this machine and
// its local network, or through a tunnel.
enum class TrafficRoute { internet, local, tunnel };

template<>
struct RawValues<TrafficRoute>
{
    static constexpr std::array table {std::pair {TrafficRoute::internet, u"internet"},
                                       std::pair {TrafficRoute::local, u"local"},
                                       std::pair {TrafficRoute::tunnel, u"tunnel"}};
};

// Local ports of the discovery and address-configuration protocols (mDNS, LLMNR, SSDP,
// NetBIOS, DHCP, DHCPv6, WS-Discovery): a listening socket on one of them serves the local
// network only.
const QSet<QString> &discoveryPorts();

// An endpoint text cut into address and port; both are views into the text given.
struct SocketEndpoint
{
    QStringView address;
    QStringView port;
};

// Splits "address:port", or "address.port" when dotForm is set (the IPv6 form, whose
// address holds colons). The zone suffix ("%en0") is dropped and an IPv4-mapped IPv6
// address becomes the IPv4 address. Without a separator the text comes back whole.
[[nodiscard]] SocketEndpoint parseSocketEndpoint(QStringView endpoint, bool dotForm);
// The result would point into a temporary.
SocketEndpoint parseSocketEndpoint(QString &&endpoint, bool dotForm) = delete;

// Loopback, multicast and broadcast, link-local and the unspecified address, IPv4 or IPv6.
[[nodiscard]] bool isNonRoutableAddress(QStringView address);
// As isNonRoutableAddress, plus the private IPv4 ranges and IPv6 unique-local addresses.
[[nodiscard]] bool isLocalAddress(QStringView address);
[[nodiscard]] bool isNonRoutableIPv6(QStringView address);
[[nodiscard]] bool isUniqueLocalIPv6(QStringView address);

} // namespace zoradur
