#pragma once

#include "Platform/RouteLookup.h"

#include <functional>

namespace zoradur {

// Asks the kernel's routing netlink for the route to each destination (RTM_GETROUTE with the
// destination attribute), which runs the whole routing policy: WireGuard, Tailscale and
// NetworkManager VPNs send traffic through rules and tables of their own. Interface states
// come from the interface-address list.
class LinuxRouteLookup final : public RouteLookup
{
public:
    std::optional<RouteEgress> egress(const QByteArray &destination) const override;
    bool interfaceUp(const QString &interfaceName) const override;

    // The request's body for a destination: the route header and the destination attribute.
    // Empty for bytes that are no address.
    [[nodiscard]] static QByteArray request(const QByteArray &destination);
    // Reads the kernel's reply. A refusal because nothing leaves for the destination (no
    // route, an unreachable, prohibiting or blackhole route) and a route that does not forward
    // give an egress without interface; any other refusal, an unreadable reply or an interface
    // index that names no interface give none.
    [[nodiscard]] static std::optional<RouteEgress>
    egressFromReply(const QByteArray &reply, const std::function<QString(int)> &interfaceName);
};

} // namespace zoradur
