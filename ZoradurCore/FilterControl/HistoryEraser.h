#pragma once

#include "Agents/AgentNetworkSession.h"
#include "Awake/WorkSession.h"
#include "FilterControl/HistoryAction.h"
#include "FilterControl/HistoryChange.h"
#include "FilterModel/FilterEvent.h"
#include "Models/Date.h"
#include "Models/Result.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <variant>

namespace zoradur {

class Calendar;
class UserDefaults;

// Erasing stored history: in memory, one kind of record at a time (the stores that own each
// kind call these on their own data and write the result), and across kinds, step by step.
namespace HistoryEraser {

// One kind's erase, through the store that owns it: how many items went, or why it failed.
struct Step
{
    HostHistoryKind kind;
    std::function<Result<qsizetype>()> perform;
};

// The counts of every kind, or the failure of one or more of them.
using Outcome = std::variant<HistoryChange, HistoryEraseFailure>;

// Performs the steps one after the other in list order; a failed step is noted and the rest
// still run. Each count lands in the change under its step's kind.
[[nodiscard]] Outcome run(const QList<Step> &steps);

// Erases the chosen kinds from the store files in `folder` and from Protection's notice memory
// in `defaults` (without defaults, notices are left alone), in erase order, each through the
// erase of the store that owns the file. A missing file counts 0; a file that cannot be read
// or decoded fails its kind and stays as it is. Running stores are neither told nor asked.
[[nodiscard]] Outcome erase(const HistoryAction &action, const QSet<HostHistoryKind> &kinds,
                            const QString &folder, UserDefaults *defaults, Date now,
                            const Calendar &calendar);

// Takes the events the action names out of `events`, keeping the order of the rest, and
// gives their ids in list order: a period takes the events dated at or after its start, a
// site the events one of whose hosts it matches.
[[nodiscard]] QList<QUuid> eraseEvents(const HistoryAction &action, QList<FilterEvent> &events,
                                       Date now, const Calendar &calendar);

// Takes the host records the action names out of an agent network log's runs, and the names
// out of its past hosts; gives how many of both went. A period takes records by their last
// traffic and leaves the past hosts, except that everything empties them and zeroes the
// unmatched byte counts. Ended runs left without hosts go too, uncounted; a running one stays.
qsizetype eraseAgentLog(const HistoryAction &action, QList<AgentNetworkSession> &sessions,
                        QSet<QString> &pastHosts, Date now, const Calendar &calendar);

// Takes the destinations the action names out of work sessions, which themselves stay; gives
// how many went. A period empties every session that ended in it or still runs.
qsizetype eraseSessions(const HistoryAction &action, QList<WorkSession> &sessions, Date now,
                        const Calendar &calendar);

// Takes the entries the action names out of Protection's notice memory (notice key to the
// date the notice went out) and gives how many went. A site is compared with a key's host
// part, the text after its last "|".
qsizetype eraseNotices(const HistoryAction &action, QMap<QString, Date> &sent, Date now,
                       const Calendar &calendar);

} // namespace HistoryEraser

} // namespace zoradur
