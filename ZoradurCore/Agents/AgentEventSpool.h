#pragma once

#include "AgentEvent.h"
#include "Models/Date.h"
#include "Models/Result.h"

#include <QList>
#include <QString>

namespace zoradur {

class Paths;

// The JSON-lines file through which hook events travel from `zoradur agent-event` processes to
// the app: appended by any number of hook processes at once, drained (read and removed) by the
// app. Every append, compaction and drain holds the exclusive lock of the file beside it, so a
// drain never sees half a compaction and never removes a line written after it read.
namespace AgentEventSpool {

inline constexpr QStringView fileName = u"agent-events.jsonl";
// Appends that leave the file longer than this cut it to its last lines.
inline constexpr qint64 compactionBytes = 64000;
inline constexpr qsizetype linesKeptByCompaction = 100;
inline constexpr qsizetype linesTakenByDrain = 200;
// A drain reads no more than the end of the file, whatever wrote it.
inline constexpr qint64 drainedBytes = 1024 * 1024;
// Events older than six hours or stamped more than a minute ahead are dropped.
inline constexpr double oldestAge = 21600;
inline constexpr double furthestAhead = 60;

// In the app's folder, which the tool and the app resolve alike.
[[nodiscard]] QString url(const Paths &paths);
[[nodiscard]] QString lockPath(const QString &spool);

// An invalid event is dropped without a word; the failures are the folder, the lock, the
// file's opening, a short write and the compaction's replace.
[[nodiscard]] Result<void> append(const AgentEvent &event, const QString &spool);
// The valid, recent events of the file's last lines, oldest first; the file is removed.
// Never fails: any failure gives an empty list, and a file that could not be removed keeps
// its events for the next drain.
[[nodiscard]] QList<AgentEvent> drain(const QString &spool, Date now);

} // namespace AgentEventSpool

} // namespace zoradur
