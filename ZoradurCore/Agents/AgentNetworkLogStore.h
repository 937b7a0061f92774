#pragma once

#include "AgentLogEntry.h"
#include "AgentLogWriter.h"
#include "AgentNetworkSession.h"
#include "AgentProcessTree.h"
#include "FilterControl/HistoryAction.h"
#include "Models/Calendar.h"
#include "Models/SerialQueue.h"
#include "Models/SocketSample.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace zoradur {

class Clock;
class HostLookup;
class PollingFlag;
struct FilterEvent;
struct TrafficSnapshot;

// The agent network log of the running app: every run of an AI coding agent with the
// destinations its processes reached, the names of those destinations, the attempts Protection
// blocked, and the report rows built from them for the views and the command line.
//
// Each traffic snapshot (about once a second) opens runs for new agent roots, adds the socket
// bytes of the runs' processes to one record per process and destination, names destinations,
// ends runs whose agent has gone, prunes and saves when due. The process tree is kept fresh
// off the main thread by a timer once sampling has begun. Lives on the main thread; only
// `sessionsChanged` and `pastHostsChanged` tell the views, and while no window shows, byte
// counts change without telling them until one shows again.
class AgentNetworkLogStore : public QObject
{
    Q_OBJECT

public:
    // The filter's host names by remote address.
    using FilterNames = std::function<QMap<QString, QString>()>;
    using ViewsAreHidden = std::function<bool()>;

    struct Name
    {
        QString host;
        // "filter", "lookup" or "reverse".
        QString source;

        bool operator==(const Name &) const = default;
    };

    // Process names whose arguments are read for the hosts they were told to reach.
    static const QStringList &commandTools();

    static constexpr int treeFirstDelay = 500;
    static constexpr int treeInterval = 2000;
    static constexpr double rescanSpacing = 5.0;
    static constexpr double sampleRetention = 30.0;
    static constexpr qsizetype recordLimit = 3000;
    static constexpr qsizetype hostIndexSlack = 16;
    static constexpr double structureWriteSpacing = 10.0;
    static constexpr double byteWriteSpacing = 60.0;
    static constexpr double pruneSpacing = 600.0;
    static constexpr double keptDays = 30.0;
    static constexpr qsizetype runLimit = 1000;
    static constexpr qsizetype pastHostLimit = 10'000;
    static constexpr double settledAge = 3600.0;
    static constexpr double namingSpacing = 30.0;
    static constexpr double recentRunWindow = 3600.0;
    static constexpr double commandHostLifetime = 3600.0;
    static constexpr double forwardRecheck = 600.0;
    static constexpr qsizetype reverseLookupsPerPass = 64;

    // Without a folder nothing is read or written. Loads the log and prunes it. `home` is the
    // person's home folder, which names no project. `movesFiles`: a log that does not decode
    // may be moved aside (otherwise it is left alone and never overwritten).
    AgentNetworkLogStore(const std::optional<QString> &directory,
                         std::shared_ptr<AgentProcessTree> tree, HostLookup &lookup,
                         const Clock &clock, QString home, bool movesFiles = true,
                         QObject *parent = nullptr);
    ~AgentNetworkLogStore() override;

    void setFilterNames(FilterNames names) { m_filterNames = std::move(names); }
    void setViewsAreHidden(ViewsAreHidden hidden) { m_viewsAreHidden = std::move(hidden); }

    AgentProcessTree &tree() { return *m_tree; }
    const Clock &clock() const { return m_clock; }
    const QList<AgentNetworkSession> &sessions() const { return m_sessions; }
    const QSet<QString> &pastHosts() const { return m_pastHosts; }
    const std::optional<QString> &file() const { return m_file; }
    // Why the log file could not be read; writes wait until it can.
    const std::optional<QString> &readError() const { return m_readError; }

    // Starts the tree timer once: 0.5 s from now, then every 2 s, each tick refreshes the
    // tree on its own queue while sampling is under way.
    void startTimer();
    bool hasTimer() const { return m_treeTimer.isActive(); }
    // One tick of the tree timer; waits for nothing.
    void tickTree(Date now);
    // Returns once the tree work queued by ticks has finished.
    void drainTree() { m_treeQueue.drain(); }

    // One traffic snapshot; its timestamp is the time of everything it records.
    void ingest(const TrafficSnapshot &snapshot);
    // A Protection block of a process in an open run becomes a blocked record; false when no
    // open run owns it.
    bool recordBlock(const FilterEvent &event);

    // Every run with records, newest first; cached until something changes.
    [[nodiscard]] QList<AgentLogEntry> report();
    // The report rows of running runs, most recently active first.
    [[nodiscard]] QList<AgentLogEntry> runningEntries();
    // Root keys of the open runs whose agent still runs.
    [[nodiscard]] QSet<QString> runningKeys() const;

    // Writes when due, or at once with `force` (and waits for it).
    void persist(Date now, bool force);
    // Drops runs ended more than 30 days ago and the oldest ended runs beyond 1000; their hosts
    // stay known in the past hosts.
    void prune(Date now);
    // The history eraser's step: memory and file together; a failed write is returned, the
    // erased log stays in memory.
    [[nodiscard]] Result<qsizetype> erase(const HistoryAction &action, Date now);

    // The host names agents are known to use: named by the filter or a lookup (not reverse),
    // not only blocked, lower case, sorted.
    [[nodiscard]] static QStringList knownHosts(const QList<AgentNetworkSession> &runs,
                                                const QSet<QString> &past);
    [[nodiscard]] QStringList knownAgentHosts() const;
    // The naming step of each sample: starts a pass of lookups when names are wanted.
    void resolveNames(Date now);
    void resetNames();
    bool isResolving() const { return m_resolving; }
    const QHash<QString, Name> &names() const { return m_names; }
    const QHash<QString, Date> &commandHosts() const { return m_commandHosts; }

    // The part of a connection id the log keeps; none for sockets it does not record.
    struct Endpoint
    {
        QString address;
        QString port;
        QString transport;

        bool operator==(const Endpoint &) const = default;
    };
    [[nodiscard]] static std::optional<Endpoint> parseConnection(const QString &id);

Q_SIGNALS:
    void sessionsChanged();
    void pastHostsChanged();

private:
    struct Settled
    {
        AgentLogEntry entry;
        qsizetype records = 0;
        QList<std::pair<QString, bool>> hosts;
    };
    struct CachedReport
    {
        quint64 version = 0;
        QSet<QString> running;
        QList<AgentLogEntry> entries;
    };
    struct NamingPass;

    // Loading and saving.
    void load(Date now);
    void adopt(AgentLogFile loaded);
    bool fileWritable();
    AgentLogFile fileValue(Date now, const QList<AgentNetworkSession> &sessions,
                           const QSet<QString> &pastHosts) const;

    // Sampling.
    void openRuns(Date now);
    void sample(const TrafficSnapshot &snapshot, Date now);
    void recordEndpoint(const Endpoint &endpoint, const QString &process, quint64 received,
                        quint64 sent, bool newSocket, Date now, qsizetype run,
                        const QMap<QString, QString> &filterNames);
    std::optional<qsizetype> recordIndex(const QString &key, qsizetype run);
    void keepSamples(QHash<QString, SocketSample> fresh, Date now);
    void closeEndedRuns(Date now);
    void pruneIfDue(Date now);

    // Naming.
    void startForward(const std::shared_ptr<NamingPass> &pass);
    void startReverse(const std::shared_ptr<NamingPass> &pass);
    void applyNames(const QHash<QString, QString> &forward, const QHash<QString, QString> &reverse,
                    const QStringList &lookedUp, const QSet<QString> &tried, Date now);
    bool isRecent(const AgentNetworkSession &run, Date now) const;

    // A change of the runs. Byte and record changes made while the views are hidden wait.
    void sessionsTouched(bool quietable = false);
    void changed(bool structure);
    void flushNotifications();

    std::optional<QString> m_file;
    std::shared_ptr<AgentProcessTree> m_tree;
    HostLookup &m_lookup;
    const Clock &m_clock;
    QString m_home;
    bool m_movesFiles;
    Calendar m_calendar;
    FilterNames m_filterNames = [] { return QMap<QString, QString>(); };
    ViewsAreHidden m_viewsAreHidden = [] { return false; };

    QList<AgentNetworkSession> m_sessions;
    QSet<QString> m_pastHosts;
    QHash<QString, QUuid> m_live;
    QHash<QString, SocketSample> m_previous;
    std::optional<Date> m_lastSample;
    std::optional<Date> m_firstSample;

    QHash<QString, Name> m_names;
    QHash<QString, Date> m_commandHosts;
    QSet<QString> m_argumentsRead;
    QHash<QString, Date> m_forwardChecked;
    QSet<QString> m_reverseTried;
    bool m_resolving = false;
    quint64 m_lookupGeneration = 0;
    std::optional<Date> m_lastResolve;

    bool m_dirty = false;
    bool m_structureChanged = false;
    std::optional<Date> m_lastPersist;
    std::optional<Date> m_lastPrune;
    std::optional<QString> m_readError;
    QHash<QUuid, Settled> m_settled;
    quint64 m_reportVersion = 0;
    std::optional<CachedReport> m_cachedReport;
    bool m_quietSample = false;
    bool m_heldBack = false;
    bool m_notifySessions = false;
    QHash<QUuid, QHash<QString, qsizetype>> m_hostIndex;

    std::shared_ptr<PollingFlag> m_polling;
    std::shared_ptr<std::atomic_bool> m_treeBusy;
    QTimer m_treeTimer;
    AgentLogWriter m_writer;
    // Last: its queued tree work ends before the rest goes.
    SerialQueue m_treeQueue{QStringLiteral("co.orvel.zoradur.agent-tree")};
};

} // namespace zoradur
