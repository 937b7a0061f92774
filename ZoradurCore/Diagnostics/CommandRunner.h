#pragma once

#include "CommandResult.h"

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace zoradur {

// The one way a system tool is run: no shell, input from the null device, output and errors
// on one pipe, bounded in size and in time. Tools are started and read on a thread of the
// runner's own; the calling thread only hands the run over and hears its end on its event
// loop, and is never blocked.
namespace CommandRunner {

inline constexpr qsizetype defaultLimit = 8'388'608;

using Completion = std::function<void(CommandResult result)>;

// Runs `path` with `arguments` (the C locale set for it). Output is read as it arrives. A
// tool still running after `timeout` seconds (negative counts as 0), or whose output passes
// `limit` bytes, is asked to terminate and killed 100 ms later; past the cap nothing more is
// read, so a tool that keeps writing stops at once. The output read by then is returned with
// the status of the ended tool. `done` runs once on the calling thread, and not at all when
// `context` is destroyed first (which kills the tool). Each start counts one wake-up under
// "launch " and the path.
void run(const QString &path, const QStringList &arguments, double timeout, qsizetype limit,
         QObject *context, Completion done);
// The same with the output cap of 8 MiB.
void runWithDefaultLimit(const QString &path, const QStringList &arguments, double timeout,
                         QObject *context, Completion done);

} // namespace CommandRunner

} // namespace zoradur
