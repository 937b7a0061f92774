#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace zoradur {

// Where the kernel would send a packet.
struct RouteEgress
{
    // The interface the packet would leave by; none when it would leave by none: no route, or
    // a route that refuses, drops or reports the destination unreachable.
    std::optional<QString> interfaceName;
    // The router the packet would be handed to, as address text; none for a destination on
    // the link itself (and on point-to-point tunnels).
    std::optional<QString> gateway = std::nullopt;

    bool operator==(const RouteEgress &) const = default;
};

// The kernel's routing decisions, asked one destination at a time so that every rule of the
// system's routing policy takes part (VPNs often route through policy rules and tables of
// their own, which a reading of the main table alone would miss). Safe from any thread; each
// call asks afresh.
class RouteLookup
{
public:
    virtual ~RouteLookup() = default;
    // `destination` holds the 4 bytes of an IPv4 or the 16 of an IPv6 address in network
    // order. None when the kernel cannot be asked or its answer cannot be read.
    [[nodiscard]] virtual std::optional<RouteEgress>
    egress(const QByteArray &destination) const = 0;
    // Whether an interface of this name exists and is up.
    [[nodiscard]] virtual bool interfaceUp(const QString &interfaceName) const = 0;
};

} // namespace zoradur
