#pragma once

#include "AgentIdentifier.h"
#include "AgentIdentity.h"
#include "AgentOwner.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <mutex>
#include <optional>

namespace zoradur {

class ProcessTable;

// Attributes a process to the AI coding agent it is or descends from, and names the app the
// agent runs in. What it learns is kept per process instance (pid and start time), so a
// reused pid is examined afresh. One instance is shared by all flow-handling threads.
class AgentLineage
{
public:
    struct Process
    {
        qint32 ppid = 0;
        // The executable's file name; the kernel's short name only when the executable
        // cannot be read.
        QString name;
        quint64 start = 0; // microseconds since 1970

        bool operator==(const Process &) const = default;
    };

    // The only way the lineage reaches the process table.
    struct Lookup
    {
        std::function<std::optional<Process>(qint32)> entry;
        std::function<std::optional<QString>(qint32)> path;
        std::function<std::optional<QStringList>(qint32)> arguments;

        // The table must outlive the lookup.
        static Lookup live(const ProcessTable &table);
    };

    // The caches are emptied whole by the insertion that finds them above these sizes.
    static constexpr qsizetype identityLimit = 4096;
    static constexpr qsizetype hostLimit = 1024;
    static constexpr int maximumAncestors = 31;

    explicit AgentLineage(Lookup lookup);
    AgentLineage(const AgentLineage &) = delete;
    AgentLineage &operator=(const AgentLineage &) = delete;

    // None when neither the process nor one of its nearest 31 ancestors is an agent.
    [[nodiscard]] std::optional<AgentOwner> owner(qint32 pid);

    // What a flow's process is doing: the module or script an interpreter runs, else its name.
    [[nodiscard]] static QString processLabel(const QString &name,
                                              const std::optional<QStringList> &arguments);
    // "pid@start", naming one process instance.
    [[nodiscard]] static QString cacheKey(qint32 pid, quint64 start);

private:
    std::optional<AgentIdentity> identity(qint32 pid, const QString &name, quint64 start);
    std::optional<QString> hostAppLabel(qint32 pid, quint64 start, const AgentIdentity &agent);

    const Lookup m_lookup;
    const AgentIdentifier m_identifier;
    // Guards the two caches only; the process table is read outside it.
    std::mutex m_lock;
    // A recorded none means the instance is no agent, or has no host app.
    QHash<QString, std::optional<AgentIdentity>> m_identities;
    QHash<QString, std::optional<QString>> m_hosts;
};

} // namespace zoradur
