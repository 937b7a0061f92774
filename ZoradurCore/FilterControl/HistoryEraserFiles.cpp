#include "HistoryEraser.h"

#include "Agents/AgentLogFile.h"
#include "Awake/SessionStore.h"
#include "FilterControl/DestinationHistory.h"
#include "FilterControl/FilterEventJournal.h"
#include "Platform/Clock.h"
#include "Protection/ProtectionNoticeLimiter.h"

#include <QDir>

#include <functional>

namespace zoradur::HistoryEraser {

Outcome erase(const HistoryAction &action, const QSet<HostHistoryKind> &kinds,
              const QString &folder, UserDefaults *defaults, Date now, const Calendar &calendar)
{
    const QDir dir(folder);
    // Added in erase order.
    QList<Step> steps;
    const auto add = [&](HostHistoryKind kind, std::function<Result<qsizetype>()> perform) {
        if (kinds.contains(kind))
            steps.append({kind, std::move(perform)});
    };
    add(HostHistoryKind::blockedAttempts, [&]() -> Result<qsizetype> {
        // A journal of its own that leaves damaged files where they are: its load failure
        // then fails this kind and nothing is overwritten. It fetches nothing, so it never
        // reads its clock.
        const SystemClock unused;
        FilterEventJournal journal(dir.filePath(FilterEventJournal::fileName.toString()), false,
                                   unused);
        return journal.remove(action, now, calendar);
    });
    add(HostHistoryKind::agentLog, [&] {
        return AgentLogFile::erase(action, dir.filePath(AgentLogFile::fileName.toString()), now,
                                   calendar);
    });
    add(HostHistoryKind::sessions, [&] {
        return SessionStore::forgetDestinationsInFile(action, folder, now, calendar);
    });
    if (defaults) {
        add(HostHistoryKind::notices,
            [&] { return ProtectionNoticeLimiter::forget(action, *defaults, now, calendar); });
    }
    add(HostHistoryKind::destinations, [&] {
        return DestinationHistory::applyToFile(
            action, dir.filePath(DestinationHistory::fileName.toString()), now, calendar);
    });
    return run(steps);
}

} // namespace zoradur::HistoryEraser
