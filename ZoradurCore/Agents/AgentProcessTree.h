#pragma once

#include "FilterModel/AgentIdentity.h"
#include "Models/Date.h"
#include "Platform/ForkWatcher.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

namespace zoradur {

class Clock;
class ProcessSource;

// Which processes belong to a run of an AI coding agent, and to which run. It keeps the
// agent root processes (found by a full scan at most every 5 seconds), the processes that
// descend from them (members, found at each refresh, by a lineage walk when a process is
// asked about, or by fork events), and caches that keep the costly work rare: processes known
// to be no agent are not identified again, and processes known to descend from no root are
// not walked again while the roots stay the same. A process is named by its key, pid and start
// time, so a reused pid never inherits another process's run.
//
// The tree is shared between the agent log's timer queue (update), the main thread (lookups)
// and the fork watcher's thread: one lock guards its state, held only for short reads,
// single insertions and the final commit of a scan, never across a process query.
class AgentProcessTree
{
public:
    // Between two full scans.
    static constexpr double rescanSpacing = 5.0;
    // How long a member whose process is gone keeps its run.
    static constexpr double memberGrace = 30.0;
    // A lineage walk examines the process and at most 31 ancestors.
    static constexpr int lineageLimit = 32;
    // The children one fork event adds before the rest is left to the next refresh.
    static constexpr int forkAdditionLimit = 255;

    struct Root
    {
        qint32 pid = 0;
        std::optional<Date> start;
        AgentIdentity agent;
        std::optional<QString> path;
        // The current directory when the root was found.
        std::optional<QString> cwd;
        // The desktop app the agent runs in.
        std::optional<QString> hostApp;

        bool operator==(const Root &) const = default;
        [[nodiscard]] QString key() const;
    };

    struct Member
    {
        // The key of the run's root.
        QString root;
        qint32 pid = 0;
        std::optional<Date> start;
        // The process's name; for a root whose process is gone, the agent's id.
        QString process;

        bool operator==(const Member &) const = default;
    };

    // Without a fork watcher, children living shorter than a refresh go unattributed. The
    // source, the clock (read for fork events) and the watcher's events are used from the
    // threads above; the source and clock must outlive the tree.
    AgentProcessTree(const ProcessSource &source, const Clock &clock,
                     std::unique_ptr<ForkWatcher> forks = nullptr);
    ~AgentProcessTree();
    AgentProcessTree(const AgentProcessTree &) = delete;
    AgentProcessTree &operator=(const AgentProcessTree &) = delete;

    const ProcessSource &source() const { return m_source; }

    // "pid@start in whole milliseconds since 1970", or "pid@?" without a start.
    [[nodiscard]] static QString key(qint32 pid, const std::optional<Date> &start);

    // A full scan when the last began 5 seconds or more ago (or the clock went back past it),
    // then always a refresh.
    void update(Date now);
    // Finds the agent roots among all processes.
    void rescan(Date now);
    // Finds the members under the current roots and keeps those of earlier refreshes while
    // they live (and 30 seconds after).
    void refresh(Date now);

    // The run the process belongs to, or none. Found runs and misses are both remembered.
    [[nodiscard]] std::optional<Member> member(qint32 pid, Date now);
    [[nodiscard]] QList<Root> currentRoots() const;
    // A run had a live process at the last refresh, or its root is still a current root.
    [[nodiscard]] bool isActive(const QString &rootKey) const;
    // The process the key names still runs (the same pid with the same start).
    [[nodiscard]] bool isAlive(const QString &key) const;

    [[nodiscard]] std::optional<Date> lastDiscovery() const;
    // True once a scan has completed.
    [[nodiscard]] bool scanned() const;
    [[nodiscard]] QSet<QString> active() const;

private:
    struct Seen
    {
        Member member;
        Date seen;
    };

    void walkDescendants(QList<std::pair<qint32, QString>> stack, const QSet<qint32> &rootPids,
                         QHash<qint32, Seen> &table, Date now) const;
    std::optional<QString> hostApp(qint32 pid, const AgentIdentity &agent,
                                   const std::optional<QString> &path) const;
    void forked(qint32 pid, bool exec);

    const ProcessSource &m_source;
    const Clock &m_clock;

    mutable std::mutex m_lock;
    QHash<qint32, Root> m_roots;
    QHash<qint32, Seen> m_members;
    QHash<QString, Date> m_notAgents;
    QSet<QString> m_outside;
    std::optional<Date> m_lastDiscovery;
    QSet<QString> m_active;
    bool m_scanned = false;

    // Last: its thread stops before the state above goes.
    std::unique_ptr<ForkWatcher> m_forks;
};

} // namespace zoradur
