#pragma once

#include "Models/RawValue.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>

namespace zoradur {

// The seven AI coding agents that can be connected. The raw value is also the agent word
// that the run-tracking hooks pass to the command-line tool, and the key of the stored set of
// connected agents.
enum class AgentKind { claude, codex, cursor, gemini, copilot, windsurf, opencode };

template<>
struct RawValues<AgentKind>
{
    static constexpr std::array table{
        std::pair{AgentKind::claude, u"claude"},
        std::pair{AgentKind::codex, u"codex"},
        std::pair{AgentKind::cursor, u"cursor"},
        std::pair{AgentKind::gemini, u"gemini"},
        std::pair{AgentKind::copilot, u"copilot"},
        std::pair{AgentKind::windsurf, u"windsurf"},
        std::pair{AgentKind::opencode, u"opencode"},
    };
};

inline size_t qHash(AgentKind kind, size_t seed = 0)
{
    return ::qHash(static_cast<int>(kind), seed);
}

// Where an agent takes its run-tracking hooks from.
struct AgentHooks
{
    // The hook settings file, relative to the home folder.
    QString file;
    // The hook events the system registers its command under, in registration order.
    QStringList events;
    // The `--agent` word of the hook command; the kind's raw value.
    QString agent;

    bool operator==(const AgentHooks &) const = default;

    // "<tool> agent-event --agent <word> --stdin-json", the tool path quoted for a shell:
    // the agents run hook commands through one.
    [[nodiscard]] QString command(const QString &tool) const;
};

namespace AgentKinds {

// The folder the agent reads skills from, relative to the home folder.
[[nodiscard]] QString skillsFolder(AgentKind kind);
// None for the kinds without run-tracking hooks.
[[nodiscard]] std::optional<AgentHooks> hooks(AgentKind kind);

} // namespace AgentKinds

// The text as it is when every character is a letter, a digit or one of "/._-+" (an empty
// text stays empty); any other text in single quotes, each single quote inside written as
// '\''.
[[nodiscard]] QString shellQuoted(const QString &text);

} // namespace zoradur
