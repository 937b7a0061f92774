// The store's life: loading, the tree timer, saving, pruning, erasing and the cached report.

#include "AgentNetworkLogStore.h"

#include "AgentNetworkLog.h"
#include "FilterControl/HistoryEraser.h"
#include "Models/LocalFiles.h"
#include "Platform/Clock.h"
#include "PollingFlag.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(agentLogLog, "zoradur.agents.log")

namespace zoradur {

AgentNetworkLogStore::AgentNetworkLogStore(const std::optional<QString> &directory,
                                           std::shared_ptr<AgentProcessTree> tree,
                                           HostLookup &lookup, const Clock &clock, QString home,
                                           bool movesFiles, QObject *parent)
    : QObject(parent)
    , m_file(directory ? std::optional<QString>(QDir(*directory).filePath(
                             AgentLogFile::fileName.toString()))
                       : std::nullopt)
    , m_tree(std::move(tree))
    , m_lookup(lookup)
    , m_clock(clock)
    , m_home(std::move(home))
    , m_movesFiles(movesFiles)
    , m_calendar(Calendar::current())
    , m_polling(std::make_shared<PollingFlag>())
    , m_treeBusy(std::make_shared<std::atomic_bool>(false))
{
    m_treeTimer.setSingleShot(true);
    connect(&m_treeTimer, &QTimer::timeout, this, [this] {
        if (m_treeTimer.isSingleShot()) {
            m_treeTimer.setSingleShot(false);
            m_treeTimer.start(treeInterval);
        }
        tickTree(m_clock.now());
    });
    const Date now = m_clock.now();
    load(now);
    prune(now);
    flushNotifications();
}

AgentNetworkLogStore::~AgentNetworkLogStore() = default;

const QStringList &AgentNetworkLogStore::commandTools()
{
    static const QStringList tools{u"curl"_s, u"wget"_s, u"git-remote-https"_s,
                                   u"git-remote-http"_s, u"xh"_s, u"http"_s, u"aria2c"_s};
    return tools;
}

// Only "no such file" starts an empty log that may be written. A log that does not decode is
// moved aside first, with the change set that belongs to it; one that cannot be read is left
// alone, and nothing is written until it reads.
void AgentNetworkLogStore::load(Date now)
{
    Q_UNUSED(now);
    if (!m_file)
        return;
    AgentLogFile::Loading loading = AgentLogFile::read(*m_file, true);
    using Status = AgentLogFile::Loading::Status;
    const auto moveAside = [this](const QString &path, const QString &reason) {
        if (!m_movesFiles) {
            m_readError = reason;
            return false;
        }
        if (const Result<MovedAsideFile> moved = LocalFiles::moveAside(path, reason); !moved) {
            m_readError = moved.message();
            return false;
        }
        return true;
    };
    switch (loading.status) {
    case Status::missing:
        m_readError.reset();
        return;
    case Status::failed:
        m_readError = loading.error;
        qCWarning(agentLogLog) << "Cannot read the agent network log:" << loading.error;
        return;
    case Status::undecodable:
        if (moveAside(loading.path, loading.error)) {
            const QString changes = AgentLogFile::changesPath(*m_file);
            if (QFileInfo::exists(changes))
                moveAside(changes, loading.error);
        }
        return;
    case Status::loaded:
        if (loading.ignoredChanges && !moveAside(*loading.ignoredChanges, loading.ignoredReason))
            return;
        m_readError.reset();
        adopt(std::move(loading.value));
        return;
    }
}

// The loaded runs go before those gathered while the file could not be read.
void AgentNetworkLogStore::adopt(AgentLogFile loaded)
{
    for (const AgentNetworkSession &run : std::as_const(loaded.sessions)) {
        if (!run.end)
            m_live.insert(run.key, run.id);
        for (const AgentHostRecord &record : run.hosts) {
            if (record.host && record.nameSource)
                m_names.insert(record.address, Name{*record.host, *record.nameSource});
        }
    }
    loaded.sessions.append(m_sessions);
    m_sessions = std::move(loaded.sessions);
    const QSet<QString> before = m_pastHosts;
    m_pastHosts.unite(QSet<QString>(loaded.pastHosts.cbegin(), loaded.pastHosts.cend()));
    if (m_pastHosts != before)
        Q_EMIT pastHostsChanged();
    m_hostIndex.clear();
    ++m_reportVersion;
    sessionsTouched();
}

bool AgentNetworkLogStore::fileWritable()
{
    if (!m_readError)
        return true;
    AgentLogFile::Loading loading = AgentLogFile::read(*m_file, true);
    using Status = AgentLogFile::Loading::Status;
    if (loading.status == Status::missing) {
        m_readError.reset();
        return true;
    }
    if (loading.status != Status::loaded || loading.ignoredChanges)
        return false;
    m_readError.reset();
    adopt(std::move(loading.value));
    flushNotifications();
    return true;
}

void AgentNetworkLogStore::startTimer()
{
    if (m_treeTimer.isActive())
        return;
    m_treeTimer.start(treeFirstDelay);
}

void AgentNetworkLogStore::tickTree(Date now)
{
    if (!m_polling->value() || m_treeBusy->exchange(true))
        return;
    m_treeQueue.async([tree = m_tree, polling = m_polling, busy = m_treeBusy, now] {
        if (polling->value())
            tree->update(now);
        busy->store(false);
    });
}

AgentLogFile AgentNetworkLogStore::fileValue(Date now, const QList<AgentNetworkSession> &sessions,
                                             const QSet<QString> &pastHosts) const
{
    AgentLogFile value;
    value.updated = now;
    // Ended runs without records stay in memory only.
    for (const AgentNetworkSession &run : sessions) {
        if (!run.hosts.isEmpty() || !run.end)
            value.sessions.append(run);
    }
    value.pastHosts = QStringList(pastHosts.cbegin(), pastHosts.cend());
    std::ranges::sort(value.pastHosts);
    return value;
}

void AgentNetworkLogStore::persist(Date now, bool force)
{
    if (!m_file)
        return;
    if (!force) {
        if (!m_dirty)
            return;
        // A clock set back before the last write writes at once.
        if (m_lastPersist && now >= *m_lastPersist) {
            const double spacing = m_structureChanged ? structureWriteSpacing : byteWriteSpacing;
            if (now.secondsSince(*m_lastPersist) < spacing)
                return;
        }
    }
    if (!fileWritable())
        return;
    const bool wasDirty = m_dirty;
    m_dirty = false;
    m_structureChanged = false;
    m_lastPersist = now;
    AgentLogFile value = fileValue(now, m_sessions, m_pastHosts);
    if (force) {
        if (!m_writer.checkpoint(wasDirty, *m_file, value)) {
            m_dirty = true;
            m_structureChanged = true;
        }
        return;
    }
    m_writer.write(std::move(value), *m_file, [store = QPointer(this)] {
        QMetaObject::invokeMethod(
            store.data(),
            [store] {
                if (!store)
                    return;
                store->m_dirty = true;
                store->m_structureChanged = true;
            },
            Qt::QueuedConnection);
    });
}

void AgentNetworkLogStore::pruneIfDue(Date now)
{
    const bool due = !m_lastPrune || std::abs(now.secondsSince(*m_lastPrune)) >= pruneSpacing
        || m_sessions.size() > runLimit;
    if (!due)
        return;
    m_lastPrune = now;
    prune(now);
}

void AgentNetworkLogStore::prune(Date now)
{
    const Date cutoff = now.addingSeconds(-keptDays * 86'400.0);
    QList<const AgentNetworkSession *> stale;
    QList<const AgentNetworkSession *> endedInTime;
    for (const AgentNetworkSession &run : std::as_const(m_sessions)) {
        if (run.end.value_or(now) < cutoff)
            stale.append(&run);
        else if (run.end)
            endedInTime.append(&run);
    }
    if (stale.isEmpty() && m_sessions.size() <= runLimit)
        return;
    const qsizetype excess = m_sessions.size() - stale.size() - runLimit;
    if (excess > 0) {
        std::ranges::stable_sort(endedInTime, {},
                                 [](const AgentNetworkSession *run) { return run->start; });
        stale.append(endedInTime.first(std::min(excess, endedInTime.size())));
    }
    if (stale.isEmpty())
        return;

    QList<AgentNetworkSession> removed;
    QSet<QUuid> removedIDs;
    for (const AgentNetworkSession *run : std::as_const(stale)) {
        removed.append(*run);
        removedIDs.insert(run->id);
    }
    if (m_pastHosts.size() < pastHostLimit) {
        const QSet<QString> before = m_pastHosts;
        for (const QString &host : knownHosts(removed, {})) {
            if (m_pastHosts.size() >= pastHostLimit)
                break;
            m_pastHosts.insert(host);
        }
        if (m_pastHosts != before)
            Q_EMIT pastHostsChanged();
    }
    m_sessions.removeIf([&](const AgentNetworkSession &run) {
        return run.end && removedIDs.contains(run.id);
    });
    sessionsTouched();
    m_dirty = true;
    m_structureChanged = true;
    ++m_reportVersion;
}

Result<qsizetype> AgentNetworkLogStore::erase(const HistoryAction &action, Date now)
{
    QList<AgentNetworkSession> sessions = m_sessions;
    QSet<QString> pastHosts = m_pastHosts;
    const qsizetype removed =
        HistoryEraser::eraseAgentLog(action, sessions, pastHosts, now, m_calendar);

    std::optional<QString> failure;
    if (m_file && QFileInfo::exists(*m_file)) {
        if (!fileWritable()) {
            failure = *m_readError;
        } else {
            // What the read adopted joins the copies before they are written.
            if (m_sessions.size() != sessions.size() || m_pastHosts != pastHosts) {
                sessions = m_sessions;
                pastHosts = m_pastHosts;
                (void)HistoryEraser::eraseAgentLog(action, sessions, pastHosts, now, m_calendar);
            }
            if (const Result<void> written =
                    m_writer.checkpoint(true, *m_file, fileValue(now, sessions, pastHosts));
                !written)
                failure = written.message();
        }
    }

    if (sessions != m_sessions) {
        m_sessions = std::move(sessions);
        sessionsTouched();
    }
    if (pastHosts != m_pastHosts) {
        m_pastHosts = std::move(pastHosts);
        Q_EMIT pastHostsChanged();
    }
    if (const auto *match = std::get_if<HostMatch>(&action)) {
        ++m_lookupGeneration;
        m_names.removeIf([match](const auto &entry) {
            return match->matches(entry.key()) || match->matches(entry.value().host);
        });
        m_commandHosts.removeIf([match](const auto &entry) { return match->matches(entry.key()); });
    } else {
        resetNames();
    }
    m_settled.clear();
    m_hostIndex.clear();
    ++m_reportVersion;
    m_dirty = false;
    m_structureChanged = false;
    m_lastPersist = now;
    flushNotifications();
    if (failure)
        return Result<qsizetype>::failure(*failure);
    return removed;
}

QSet<QString> AgentNetworkLogStore::runningKeys() const
{
    QSet<QString> running;
    for (auto it = m_live.cbegin(); it != m_live.cend(); ++it) {
        if (m_tree->isActive(it.key()))
            running.insert(it.key());
    }
    return running;
}

QList<AgentLogEntry> AgentNetworkLogStore::report()
{
    const QSet<QString> running = runningKeys();
    if (m_cachedReport && m_cachedReport->version == m_reportVersion
        && m_cachedReport->running == running)
        return m_cachedReport->entries;

    const Date now = m_clock.now();
    QSet<QString> known = m_pastHosts;
    QList<AgentLogEntry> rows;
    QHash<QUuid, Settled> settled;
    QList<const AgentNetworkSession *> runs;
    for (const AgentNetworkSession &run : std::as_const(m_sessions))
        runs.append(&run);
    std::ranges::stable_sort(runs, {}, [](const AgentNetworkSession *run) { return run->start; });
    for (const AgentNetworkSession *run : std::as_const(runs)) {
        if (run->hosts.isEmpty())
            continue;
        // A run that ended an hour ago keeps its row while its records and the known status
        // of its hosts stay the same.
        if (const auto kept = m_settled.constFind(run->id);
            kept != m_settled.cend() && kept->records == run->hosts.size()
            && std::ranges::all_of(kept->hosts, [&](const auto &host) {
                   return known.contains(host.first) == host.second;
               })) {
            settled.insert(run->id, *kept);
            rows.append(kept->entry);
            known.unite(AgentNetworkLog::knownNames(kept->entry.hosts));
            continue;
        }
        QSet<QString> before = known;
        AgentLogEntry entry = AgentNetworkLog::entry(*run, known, running);
        if (run->end && now.secondsSince(*run->end) >= settledAge) {
            Settled kept{entry, run->hosts.size(), {}};
            QSet<QString> names;
            for (const AgentHostSummary &row : std::as_const(entry.hosts)) {
                const QString name = row.host.toLower();
                if (!names.contains(name)) {
                    names.insert(name);
                    kept.hosts.append({name, before.contains(name)});
                }
            }
            settled.insert(run->id, std::move(kept));
        }
        rows.append(std::move(entry));
    }
    m_settled = std::move(settled);
    std::ranges::reverse(rows);
    m_cachedReport = CachedReport{m_reportVersion, running, rows};
    return rows;
}

QList<AgentLogEntry> AgentNetworkLogStore::runningEntries()
{
    QHash<QUuid, Date> lastActivity;
    for (const AgentNetworkSession &run : std::as_const(m_sessions))
        lastActivity.insert(run.id, run.lastActivity());
    QList<AgentLogEntry> running;
    for (const AgentLogEntry &entry : report()) {
        if (entry.running)
            running.append(entry);
    }
    std::ranges::stable_sort(running, std::greater<>(), [&](const AgentLogEntry &entry) {
        return lastActivity.value(entry.id, entry.start);
    });
    return running;
}

void AgentNetworkLogStore::sessionsTouched(bool quietable)
{
    if (quietable && m_quietSample)
        m_heldBack = true;
    else
        m_notifySessions = true;
}

void AgentNetworkLogStore::changed(bool structure)
{
    m_dirty = true;
    if (structure)
        m_structureChanged = true;
    ++m_reportVersion;
}

void AgentNetworkLogStore::flushNotifications()
{
    if (std::exchange(m_notifySessions, false))
        Q_EMIT sessionsChanged();
}

} // namespace zoradur
