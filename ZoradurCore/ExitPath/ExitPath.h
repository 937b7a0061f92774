#pragma once

#include <QString>

#include <optional>

namespace zoradur {

// Where traffic leaves the machine, as far as the kill switch needs to know it. The reader
// that works it out from the routes and the VPN services fills in every field.
struct ExitPath
{
    // The interface that carries the traffic.
    std::optional<QString> interface;
    // IPv4 leaves through a tunnel, IPv6 has no outside route or is tunnelled too, and the
    // routes are not split.
    bool isFullTunnel = false;
    // The one connected VPN's name; none when several are connected or none is known.
    std::optional<QString> vpnName;
    // IPv4 leaves through a tunnel, all of it or not (a split tunnel).
    bool tunnel = false;

    // Traffic leaves through a tunnel: the flag, or a full tunnel.
    bool isTunnelled() const { return tunnel || isFullTunnel; }

    bool operator==(const ExitPath &) const = default;
};

} // namespace zoradur
