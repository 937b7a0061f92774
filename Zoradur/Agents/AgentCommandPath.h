#pragma once

#include "Models/Result.h"
#include "Relay/CommandLineTool.h"

#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace zoradur {

// The `zoradur` command that an agent's hooks and tool-server entry run: an installed command
// found on the search path, whatever its source; else, for an installed app, its own copy
// linked onto the path (never asking for rights); else the app's copy where it lies.
namespace AgentCommandPath {

using Done = std::function<void(Result<QString> path)>;

// `done` is called from the event loop of `context`.
void find(const CommandLineTool::Environment &environment, const std::optional<QString> &appCopy,
          bool appInstalled, QObject *context, Done done);

} // namespace AgentCommandPath

} // namespace zoradur
