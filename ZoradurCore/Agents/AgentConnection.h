#pragma once

#include "Models/RawValue.h"

#include <array>
#include <optional>
#include <utility>

namespace zoradur {

// The state of one part of an agent's connection.
enum class AgentPartState { missing, current, outdated };

template<>
struct RawValues<AgentPartState>
{
    static constexpr std::array table{
        std::pair{AgentPartState::missing, u"missing"},
        std::pair{AgentPartState::current, u"current"},
        std::pair{AgentPartState::outdated, u"outdated"},
    };
};

// How far an agent is connected, read from its own files.
struct AgentConnection
{
    enum class Overall { off, partial, connected };

    AgentPartState skills = AgentPartState::missing;
    // None for a kind without run-tracking hooks.
    std::optional<AgentPartState> hooks;
    // None unless the agent has a desktop chat app.
    std::optional<AgentPartState> chat;
    // The agent runs the hooks only once the person approved them in it.
    bool hooksNeedReview = false;

    bool operator==(const AgentConnection &) const = default;

    // Connected when every present part is current, off when every one is missing, partial
    // otherwise; the review flag does not count.
    [[nodiscard]] Overall overall() const;
};

inline AgentConnection::Overall AgentConnection::overall() const
{
    bool allCurrent = skills == AgentPartState::current;
    bool allMissing = skills == AgentPartState::missing;
    for (const std::optional<AgentPartState> &part : {hooks, chat}) {
        if (!part)
            continue;
        allCurrent = allCurrent && *part == AgentPartState::current;
        allMissing = allMissing && *part == AgentPartState::missing;
    }
    if (allCurrent)
        return Overall::connected;
    if (allMissing)
        return Overall::off;
    return Overall::partial;
}

} // namespace zoradur
