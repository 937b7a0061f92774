#pragma once

#include "AgentLogEntry.h"
#include "AgentNetworkSession.h"

#include <QList>
#include <QSet>
#include <QString>

namespace zoradur {

// Folds the stored destination records of agent runs into the rows a person reads, flags the
// rows worth a look and orders them. Pure functions over values.
namespace AgentNetworkLog {

// The run's rows, flagged against `knownHosts` (lower-case names that count as reached
// before) and ordered: a process's rows by bytes sent, then received, then name; processes by
// their bytes sent, then name.
[[nodiscard]] QList<AgentHostSummary> summaries(const AgentNetworkSession &run,
                                                const QSet<QString> &knownHosts);

// One entry per run with at least one record, newest start first. A destination is new only
// in the oldest run that reached it; `liveKeys` are the root keys of runs whose agent still
// runs.
[[nodiscard]] QList<AgentLogEntry> entries(const QList<AgentNetworkSession> &sessions,
                                           const QSet<QString> &knownHosts,
                                           const QSet<QString> &liveKeys);

// The entry of one run with records against the known hosts as they are; adds the run's
// hosts that now count as known to `knownHosts`.
[[nodiscard]] AgentLogEntry entry(const AgentNetworkSession &run, QSet<QString> &knownHosts,
                                  const QSet<QString> &liveKeys);

// The lower-case names of rows that make a host known to later runs: reached (not only
// blocked) and named other than by reverse lookup (a bare address counts).
[[nodiscard]] QSet<QString> knownNames(const QList<AgentHostSummary> &rows);

} // namespace AgentNetworkLog

} // namespace zoradur
