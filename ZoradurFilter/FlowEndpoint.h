#pragma once

#include "SocketFlow.h"

#include <QString>

#include <optional>

namespace zoradur {

// The one source of a flow's address and port texts, and the endpoint text its events carry.
namespace FlowEndpoint {

struct Texts
{
    std::optional<QString> host;
    std::optional<QString> port;

    bool operator==(const Texts &) const = default;
};

// Both absent for no flow, a flow that is no socket flow, or an endpoint that is not a host
// and a port.
[[nodiscard]] Texts remote(const SocketFlow *flow);

// How an event names where the flow went: the remote host and port; else the flow's host
// name or its URL's host; else "Unknown endpoint". An event's own host name (not an address)
// replaces the host, keeping the port.
[[nodiscard]] QString eventText(const SocketFlow &flow,
                                const std::optional<QString> &ownHost = std::nullopt);

} // namespace FlowEndpoint

} // namespace zoradur
