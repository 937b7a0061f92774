#pragma once

#include "AgentLogFile.h"
#include "Models/SerialQueue.h"

#include <QHash>
#include <QSet>
#include <QUuid>

#include <functional>
#include <optional>

namespace zoradur {

// Writes the agent network log on its own queue, one write after another in the order asked.
// A log of fewer than 100 runs and 500 past hosts is rewritten whole every time. A larger one
// is rewritten whole as a snapshot with an id, and for the next 600 seconds of its `updated`
// time only a change set against that snapshot is written; a clock that went back, or a log
// file that went missing, gets a whole snapshot again.
class AgentLogWriter
{
public:
    static constexpr qsizetype snapshotRuns = 100;
    static constexpr qsizetype snapshotHosts = 500;
    static constexpr double snapshotLifetime = 600.0;

    AgentLogWriter();

    // Queues a write of `value` (which carries no snapshot id) to `file`. When it fails,
    // `onFailure` is called on the writer's queue.
    void write(AgentLogFile value, QString file, std::function<void()> onFailure);
    // Writes `value` whole at once, after every write queued before, and waits for it: when
    // `force` is set or a full snapshot is pending since a change set or a failure.
    [[nodiscard]] Result<void> checkpoint(bool force, const QString &file,
                                          const AgentLogFile &value);
    // Returns once every queued write has finished.
    void drain() { m_queue.drain(); }

private:
    // The last snapshot written with an id, as change sets are measured against it.
    struct Base
    {
        QUuid id;
        Date date;
        QHash<QUuid, AgentNetworkSession> sessions;
        QSet<QString> hosts;
    };

    Result<void> writeOnQueue(const AgentLogFile &value, const QString &file);
    Result<void> writeChanges(const AgentLogFile &value, const QString &file);
    Result<void> writeSnapshot(const AgentLogFile &value, const QString &file);

    // Touched only on the queue.
    std::optional<Base> m_base;
    bool m_needsCheckpoint = false;
    // Last: its destructor finishes the queued writes while the rest still exists.
    SerialQueue m_queue{QStringLiteral("co.orvel.zoradur.agent-log-write")};
};

} // namespace zoradur
