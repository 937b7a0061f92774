#pragma once

#include "AgentEnvironment.h"
#include "AgentKind.h"

#include <QList>
#include <QString>

#include <optional>

namespace zoradur {

// One installed agent. Its identity is its kind's raw value.
struct DetectedAgent
{
    AgentKind kind = AgentKind::claude;
    QString name;
    // The desktop entry the agent was found as; its Icon= gives the agent's icon.
    std::optional<QString> appPath;
    // The agent has a desktop chat app whose tool-server settings are edited. No such app
    // exists on Linux, so detection never sets it; the connector keeps the chat part for
    // settings written elsewhere.
    bool chat = false;

    bool operator==(const DetectedAgent &) const = default;
    QString identity() const { return rawValue(kind); }
};

// Finds the installed agents from the file system alone: desktop entries in the application
// folders and executables in the tool folders. Runs nothing and remembers nothing.
namespace AgentDetector {

// At most one agent per kind, in kind order.
[[nodiscard]] QList<DetectedAgent> detect(const AgentEnvironment &environment);

} // namespace AgentDetector

} // namespace zoradur
