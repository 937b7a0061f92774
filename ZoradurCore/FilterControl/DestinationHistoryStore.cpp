#include "DestinationHistoryStore.h"

#include "Agents/SocketIdentifier.h"
#include "FilterModel/HostName.h"
#include "Models/StoredJSON.h"
#include "Models/TrafficSnapshot.h"

#include <QDir>
#include <QLoggingCategory>
#include <QPointer>

#include <cmath>

Q_LOGGING_CATEGORY(destinationHistoryLog, "zoradur.destinations")

namespace zoradur {

DestinationHistoryStore::DestinationHistoryStore(const std::optional<QString> &folder, Date now,
                                                 Calendar calendar, QObject *parent)
    : QObject(parent)
    , m_lastPrune(now)
    , m_calendar(std::move(calendar))
{
    if (folder)
        m_file = QDir(*folder).filePath(DestinationHistory::fileName.toString());
    load();
    if (DestinationHistory::prune(m_records, now, m_calendar)) {
        Q_EMIT recordsChanged();
        m_dirty = true;
        persist(now, true);
    }
}

DestinationHistoryStore::~DestinationHistoryStore()
{
    // Failed writes report back through queued calls; those are dropped with the object.
    m_writeQueue.drain();
}

void DestinationHistoryStore::load()
{
    if (!m_file)
        return;
    Loaded<DestinationHistoryFile> loaded =
        StoredJSON::load<DestinationHistoryFile>(*m_file, true, DestinationHistory::fileCoding);
    switch (loaded.kind) {
    case Loaded<DestinationHistoryFile>::Kind::value:
        m_readError.reset();
        m_records = std::move(loaded.value->records);
        break;
    case Loaded<DestinationHistoryFile>::Kind::missing:
        m_readError.reset();
        break;
    case Loaded<DestinationHistoryFile>::Kind::unreadable:
        // Moved aside: the history starts afresh.
        m_readError.reset();
        break;
    case Loaded<DestinationHistoryFile>::Kind::failed:
        m_readError = loaded.error;
        qCWarning(destinationHistoryLog) << "Cannot read the destination history:" << loaded.error;
        break;
    }
}

bool DestinationHistoryStore::fileWritable()
{
    if (!m_readError)
        return true;
    // Rows gathered meanwhile go after those the file held.
    QList<DestinationRecord> gathered = std::move(m_records);
    m_records.clear();
    load();
    if (m_readError) {
        m_records = std::move(gathered);
        return false;
    }
    m_records.append(gathered);
    m_index.clear();
    Q_EMIT recordsChanged();
    return true;
}

void DestinationHistoryStore::setRecords(QList<DestinationRecord> records)
{
    if (records == m_records)
        return;
    m_records = std::move(records);
    Q_EMIT recordsChanged();
}

bool DestinationHistoryStore::isRecording() const
{
    const std::optional<DestinationHistorySettings> settings = m_settings();
    return settings && settings->isOn();
}

void DestinationHistoryStore::ingest(const TrafficSnapshot &snapshot)
{
    const Date now = snapshot.timestamp;
    const bool hidden = m_viewsAreHidden();
    if (!hidden && m_heldBack) {
        m_heldBack = false;
        Q_EMIT recordsChanged();
    }

    if (std::abs(now.secondsSince(m_lastPrune)) >= pruneInterval) {
        m_lastPrune = now;
        if (DestinationHistory::prune(m_records, now, m_calendar)) {
            Q_EMIT recordsChanged();
            m_index.clear();
            m_dirty = true;
        }
    }

    const std::optional<DestinationHistorySettings> settings = m_settings();
    if (!settings || !settings->isOn()) {
        m_previous.clear();
        m_seen.clear();
        m_watching = false;
        persist(now, false);
        return;
    }
    if (m_lastSettings != settings) {
        m_previous.removeIf([&settings](const auto &entry) {
            return !settings->includes(entry.value().app);
        });
        m_lastSettings = settings;
        m_watching = false;
    }
    // A new run of the table starts every count afresh; a long run is forgotten rather than
    // remembered without end.
    if (snapshot.startsRun || m_seen.size() > maxSeenProcesses) {
        m_seen.clear();
        m_watching = false;
    }

    QHash<QString, Watched> fresh;
    std::optional<QHash<QString, QString>> names;
    bool changed = false;
    for (const ProcessTraffic &process : snapshot.processes) {
        if (process.connections.isEmpty())
            continue;
        const std::optional<DestinationApp> app = m_resolve(process);
        if (!app || !settings->includes(*app))
            continue;
        const QString key = QString::number(process.pid) + u'|' + process.process;
        SocketSample sample{now, ByteCount{process.received, process.sent}, {}};
        for (const ConnectionTraffic &connection : process.connections) {
            if (connection.route == TrafficRoute::local)
                continue;
            ByteCount &socket = sample.sockets[connection.id];
            socket.received = saturatingAdd(socket.received, connection.received);
            socket.sent = saturatingAdd(socket.sent, connection.sent);
        }
        const auto credit = [&](const QString &socket, quint64 received, quint64 sent, bool) {
            creditSocket(socket, received, sent, app->name, now, names, changed);
        };
        // A process seen again under the same app adds its growth; one that opened its first
        // socket since the last sample adds everything it has; one seen before without a base
        // (a long absence, another app) only sets the base.
        if (const auto previous = m_previous.constFind(key);
            previous != m_previous.cend() && previous->app == *app)
            (void)sample.delta(&previous->sample, credit);
        else if (m_watching && !m_seen.contains(key))
            (void)sample.delta(nullptr, credit);
        m_seen.insert(key);
        fresh.insert(key, Watched{*app, std::move(sample)});
    }
    m_watching = true;

    if (!m_previous.isEmpty() || !fresh.isEmpty()) {
        m_previous.removeIf([now](const auto &entry) {
            const double age = now.secondsSince(entry.value().sample.at);
            return !(age >= 0.0 && age < sampleFreshness);
        });
        m_previous.insert(fresh);
    }

    if (changed) {
        m_dirty = true;
        if (hidden)
            m_heldBack = true;
        else
            Q_EMIT recordsChanged();
    }
    persist(now, false);
}

void DestinationHistoryStore::creditSocket(const QString &socket, quint64 received, quint64 sent,
                                           const QString &app, Date now,
                                           std::optional<QHash<QString, QString>> &names,
                                           bool &changed)
{
    if (received == 0 && sent == 0)
        return;
    const std::optional<SocketIdentifier> remote = parseSocketIdentifier(socket);
    if (!remote)
        return;
    if (!names)
        names = m_names();
    QString host = remote->address;
    if (const auto name = names->constFind(remote->address); name != names->cend()) {
        if (const std::optional<QString> canonical = HostName::normalize(*name))
            host = *canonical;
    }
    DestinationHistory::add(app, host, remote->address, received, sent, now, m_records, m_index,
                            m_calendar);
    changed = true;
}

void DestinationHistoryStore::persist(Date now, bool forced)
{
    if (!m_file || !m_dirty)
        return;
    // A clock set back does not hold a write off.
    if (!forced && m_lastPersist && !(now < *m_lastPersist)
        && now.secondsSince(*m_lastPersist) < writeInterval)
        return;
    if (!fileWritable())
        return;
    m_dirty = false;
    m_lastPersist = now;

    auto job = [records = m_records, file = *m_file, store = QPointer(this)] {
        if (const Result<void> written = DestinationHistory::write(records, fileVersion, file);
            !written) {
            QMetaObject::invokeMethod(
                store.data(),
                [store] {
                    if (store)
                        store->m_dirty = true;
                },
                Qt::QueuedConnection);
        }
    };
    m_writeQueue.async(std::move(job));
    if (forced)
        m_writeQueue.drain();
}

Result<void> DestinationHistoryStore::commit(QList<DestinationRecord> replacement, Date now)
{
    if (m_file) {
        if (!fileWritable())
            return Result<void>::failure(*m_readError);
        Result<void> written = Result<void>::success();
        m_writeQueue.async([&written, &replacement, file = *m_file] {
            written = DestinationHistory::write(replacement, fileVersion, file);
        });
        m_writeQueue.drain();
        if (!written)
            return written;
    }
    setRecords(std::move(replacement));
    m_index.clear();
    m_dirty = false;
    m_lastPersist = now;
    return Result<void>::success();
}

QList<DestinationTotal> DestinationHistoryStore::totals(const QString &app, Date now) const
{
    return DestinationHistory::totals(m_records, app, DestinationHistory::retentionDays, now,
                                      m_calendar);
}

Result<qsizetype> DestinationHistoryStore::forget(const QString &app, Date now)
{
    QList<DestinationRecord> copy = m_records;
    const qsizetype removed = DestinationHistory::forget(app, copy);
    if (removed == 0)
        return removed;
    if (const Result<void> committed = commit(std::move(copy), now); !committed)
        return Result<qsizetype>::failure(committed.message());
    return removed;
}

Result<qsizetype> DestinationHistoryStore::apply(const HistoryAction &action, Date now)
{
    QList<DestinationRecord> copy = m_records;
    const qsizetype removed = DestinationHistory::apply(action, copy, now, m_calendar);
    // Clearing everything always rewrites, and so removes, the file.
    if (removed == 0 && action != HistoryAction(HistoryRange::all))
        return qsizetype(0);
    if (const Result<void> committed = commit(std::move(copy), now); !committed)
        return Result<qsizetype>::failure(committed.message());
    return removed;
}

void DestinationHistoryStore::flush(Date now)
{
    persist(now, true);
    m_writeQueue.drain();
}

} // namespace zoradur
