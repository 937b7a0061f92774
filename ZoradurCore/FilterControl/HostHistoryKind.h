#pragma once

#include "Models/RawValue.h"

#include <QSet>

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

// Every kind, for an erase that covers them all.
inline QSet<HostHistoryKind> allHostHistoryKinds()
{
    QSet<HostHistoryKind> kinds;
    for (const auto &[kind, raw] : RawValues<HostHistoryKind>::table)
        kinds.insert(kind);
    return kinds;
}

} // namespace zoradur
