#pragma once

#include "AgentIdentity.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace zoradur {

// The AI coding agent whose process tree a flow comes from.
struct AgentOwner
{
    AgentIdentity agent;
    qint32 pid = 0; // the agent's own process: the flow's process or one of its ancestors
    QString process; // a label of the process that opened the flow
    std::optional<QString> hostApp; // the app the agent runs in, when known

    bool operator==(const AgentOwner &) const = default;
};

} // namespace zoradur
