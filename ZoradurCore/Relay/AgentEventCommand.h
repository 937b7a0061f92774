#pragma once

#include "Agents/AgentEvent.h"
#include "Models/Date.h"
#include "Models/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <chrono>
#include <optional>

namespace zoradur {

// `zoradur agent-event --agent <word> --stdin-json`: what an agent's run-tracking hook runs.
// Agents take a hook's output and exit status as instructions, so the verb prints nothing and
// always succeeds; it reads at most one small payload from standard input, hands the event to
// the app through the event spool (never waiting for the app) and writes any trouble to a log
// file in the app's folder.
namespace AgentEventCommand {

inline constexpr QStringView logFileName = u"agent-event.log";
// A hook payload longer than an event may be is not read at all.
inline constexpr qsizetype maximumInput = AgentEvent::maximumBytes;
// A log past this size starts over, the old one kept beside it.
inline constexpr qint64 logLimit = 64 * 1024;
// The agent has closed or filled the pipe long before this.
inline constexpr std::chrono::milliseconds inputTimeout{5000};

struct Options
{
    QString agent;

    bool operator==(const Options &) const = default;
};

// The words after "agent-event".
[[nodiscard]] Result<Options> parse(const QStringList &words);

// At most `limit` bytes from the descriptor, read until its end or the time-out. None when the
// input was longer or could not be read.
[[nodiscard]] Result<QByteArray> readInput(int fd, qsizetype limit,
                                           std::chrono::milliseconds timeout);

// The event a payload asks for: none when the payload is not a JSON object or not one of the
// hooks the app follows. Messages are cut to the length an event may carry.
[[nodiscard]] Result<std::optional<AgentEvent>> event(const QByteArray &payload,
                                                      const QString &agent,
                                                      std::optional<qint32> pid, Date now);

// The agent process behind the hook: the hook's parent, or the parent of a shell the agent
// ran the hook through.
[[nodiscard]] std::optional<qint32> agentProcess();

// Appends one line to the log in the app's folder; failures are dropped, there is nowhere
// left to tell.
void log(const QString &dataFolder, Date now, const QString &text);

// The whole verb; never fails.
void run(const QStringList &words, int input, const QString &dataFolder, Date now);

} // namespace AgentEventCommand

} // namespace zoradur
