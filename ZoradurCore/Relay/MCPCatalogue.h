#pragma once

#include "AppRelay.h"
#include "MCPTool.h"

#include <QList>
#include <QString>

#include <chrono>
#include <functional>

class QObject;

namespace zoradur {

class Clock;
class LocalFiles;

// The tools the `mcp` verb serves to agents: the ones the approval guide and the agent prompts
// name. Reads come from the running app through the relay (waiting approvals, a rule's
// verdict) or from the app's files (the rules, what was blocked). No tool lets anything
// through: an agent could otherwise grant itself access. Blocks and other tightening changes
// act at once; an allow goes to the person, who confirms it in Zoradur.
namespace MCPCatalogue {

struct Environment
{
    QString dataFolder;
    LocalFiles *files = nullptr;
    const Clock *clock = nullptr;
    // Sends one relayed request to the running app; none when no answer came. `cancelled`
    // stops the wait early.
    std::function<void(const QString &text, std::chrono::milliseconds timeout,
                       std::function<bool()> cancelled, AppRelay::Answer done)>
        relay;
    std::function<bool()> appRunning;
};

// The server's instructions to the agent.
[[nodiscard]] QString instructions();
// The nine tools; handlers run on the thread of `context` and stop with it.
[[nodiscard]] QList<MCPTool> tools(const Environment &environment, QObject *context);

} // namespace MCPCatalogue

} // namespace zoradur
