#pragma once

#include "Models/RawValue.h"

#include <array>
#include <utility>

namespace zoradur {

// The kinds of stored history that name hosts. Every erase goes through them in this order.
enum class HostHistoryKind {
    blockedAttempts, // filter-events.json
    agentLog, // agent-network-log.json
    sessions, // the destinations of each work session in sessions.json
    notices, // Protection's notice memory in the user defaults
    destinations, // destination-history.json
};

template<>
struct RawValues<HostHistoryKind>
{
    static constexpr std::array table{
        std::pair{HostHistoryKind::blockedAttempts, u"blockedAttempts"},
        std::pair{HostHistoryKind::agentLog, u"agentLog"},
        std::pair{HostHistoryKind::sessions, u"sessions"},
        std::pair{HostHistoryKind::notices, u"notices"},
        std::pair{HostHistoryKind::destinations, u"destinations"}};
};

} // namespace zoradur
