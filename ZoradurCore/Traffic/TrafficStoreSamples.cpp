#include "TrafficStore.h"

#include "Traffic/AppDisplayNames.h"
#include "Models/CommandLineTools.h"
#include "Traffic/ProcessFlow.h"
#include "Models/ProxyRouting.h"
#include "Platform/Clock.h"
#include "Platform/InterfaceByteCounters.h"
#include "Platform/ProcessTable.h"

#include <QFileInfo>

#include <algorithm>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// Bytes the device-link service reports are checked against the interface counters.
const QString coreDeviceService = u"CoreDeviceService"_s;
constexpr double minimumElapsed = 0.1;
constexpr double baselineLifetime = 30.0;

void add(ByteCount &sum, ByteCount bytes)
{
    sum.received = saturatingAdd(sum.received, bytes.received);
    sum.sent = saturatingAdd(sum.sent, bytes.sent);
}

// Adds bytes to a map's entries, keys sorted as the map sorts them: one walk through the
// map instead of a search per key.
template<typename Entries, typename Bytes>
void addAllTo(QMap<QString, quint64> &map, const Entries &sorted, Bytes bytes)
{
    auto at = map.begin();
    for (const auto &entry : sorted) {
        const QString &key = entry->key;
        const std::optional<quint64> more = bytes(entry);
        if (!more)
            continue;
        while (at != map.end() && at.key() < key)
            ++at;
        if (at != map.end() && !(key < at.key()))
            *at = saturatingAdd(*at, *more);
        else
            at = map.insert(at, key, *more);
        ++at;
    }
}

template<typename T>
void appendKeepingLast(QList<T> &list, T value, qsizetype keep)
{
    list.append(value);
    if (list.size() > keep)
        list.remove(0, list.size() - keep);
}

} // namespace

std::optional<Date> TrafficStore::startTime(qint32 pid) const
{
    if (pid <= 0 || !m_deps.processes)
        return std::nullopt;
    return m_deps.processes->startTime(pid);
}

std::optional<QString> TrafficStore::owner(qint32 pid)
{
    const auto cached = m_owningApps.constFind(pid);
    if (cached != m_owningApps.cend())
        return cached->isEmpty() ? std::nullopt : std::optional<QString>(*cached);
    const std::optional<QString> found = m_deps.ownerPath ? m_deps.ownerPath(pid) : std::nullopt;
    m_owningApps.insert(pid, found.value_or(QString()));
    return found;
}

TrafficStore::Identity TrafficStore::identity(qint32 pid, const QString &processName)
{
    const auto cached = m_identities.constFind(pid);
    if (cached != m_identities.cend())
        return *cached;
    // No application registry hands out bundle identifiers here: every process is keyed by
    // its executable's name, the same way the filter keys it.
    const std::optional<QString> path
            = m_deps.processes ? m_deps.processes->executablePath(pid) : std::nullopt;
    QString base = path ? QFileInfo(*path).fileName() : QString();
    if (base.isEmpty())
        base = processName;
    Identity found{u"process:"_s + base, base, std::nullopt};
    m_identities.insert(pid, found);
    if (path && CommandLineTools::isTool(*path))
        m_executables.insert(pid, *path);
    return found;
}

void TrafficStore::pruneIdentities(const TrafficSnapshot &snapshot,
                                   const QHash<qint32, std::optional<Date>> &startTimes)
{
    const qsizetype before = m_identities.size();
    const auto sameProcess = [&](qint32 pid, const QString &name) {
        const auto seen = m_previous.constFind(pid);
        return seen != m_previous.cend() && seen->traffic.process == name
                && seen->started == startTimes.value(pid);
    };
    if (startTimes.size() == snapshot.processes.size()) {
        // Every pid occurs once: each process is its pid's first occurrence, and a pid
        // without a start-time entry is not in the snapshot.
        qsizetype kept = 0;
        for (const ProcessTraffic &process : snapshot.processes) {
            const auto it = m_identities.find(process.pid);
            if (it == m_identities.end())
                continue;
            if (sameProcess(process.pid, process.process))
                ++kept;
            else
                m_identities.erase(it);
        }
        if (kept != m_identities.size()) {
            for (auto it = m_identities.begin(); it != m_identities.end();)
                it = startTimes.contains(it.key()) ? std::next(it) : m_identities.erase(it);
        }
    } else {
        QHash<qint32, const QString *> names;
        names.reserve(snapshot.processes.size());
        for (const ProcessTraffic &process : snapshot.processes) {
            const QString *&name = names[process.pid];
            if (!name)
                name = &process.process;
        }
        for (auto it = m_identities.begin(); it != m_identities.end();) {
            const auto name = names.constFind(it.key());
            const bool keep = name != names.cend() && sameProcess(it.key(), **name);
            it = keep ? std::next(it) : m_identities.erase(it);
        }
    }
    // Executables and owners are only cached beside an identity, so while no identity went
    // they all still have theirs.
    if (m_identities.size() == before)
        return;
    for (auto it = m_executables.begin(); it != m_executables.end();)
        it = m_identities.contains(it.key()) ? std::next(it) : m_executables.erase(it);
    for (auto it = m_owningApps.begin(); it != m_owningApps.end();)
        it = m_identities.contains(it.key()) ? std::next(it) : m_owningApps.erase(it);
}

void TrafficStore::noteSightings(const TrafficSnapshot &snapshot)
{
    for (const ProcessTraffic &process : snapshot.processes) {
        if (m_identities.contains(process.pid))
            continue;
        const Identity found = identity(process.pid, process.process);
        AppTraffic row{.id = found.id, .name = found.name, .bundlePath = found.path};
        if (m_executables.contains(process.pid))
            row.executablePath = m_executables.value(process.pid);
        row.ownerPath = owner(process.pid);
        const QString agentKey = row.agentKey(m_deps.agents);
        m_pendingSightings.insert(agentKey,
                                  {agentKey, found.name, agentKey, snapshot.timestamp});
        if (const std::optional<QString> ownerKey = row.ownerKey(m_deps.bundles)) {
            const QString name = row.ownerPath
                    ? m_deps.displayNames.appDisplayName(*row.ownerPath)
                    : found.name;
            m_pendingSightings.insert(*ownerKey, {*ownerKey, name, *ownerKey, snapshot.timestamp});
        }
    }
}

void TrafficStore::rememberSample(const TrafficSnapshot &snapshot,
                                  const QHash<qint32, std::optional<Date>> &startTimes,
                                  bool hadPrevious)
{
    for (auto it = m_previous.begin(); it != m_previous.end();) {
        it = snapshot.timestamp.secondsSince(it->at) >= baselineLifetime ? m_previous.erase(it)
                                                                         : std::next(it);
    }
    for (const ProcessTraffic &process : snapshot.processes)
        m_previous.insert(process.pid, {process, startTimes.value(process.pid), snapshot.timestamp});
    m_lastSample = snapshot.timestamp;
    if (hadPrevious)
        setReady(true);
}

ByteCount TrafficStore::sessionBytes(const std::optional<ByteCount> &interfaceDelta,
                                     ByteCount attributed, ByteCount countedLocal)
{
    if (!m_deps.counters)
        return attributed;
    // The failure count was kept by the interface check when it took the reading.
    if (!interfaceDelta) {
        const int failures = m_counters.failures;
        if (failures < InterfaceCounterCheck::failureLimit) {
            add(m_localCarry, countedLocal);
            m_pending.attributed = saturatingAdd(m_pending.attributed, attributed.total());
            return {};
        }
        if (failures == InterfaceCounterCheck::failureLimit)
            m_localCarry = {};
        return attributed;
    }
    m_pending.attributed = saturatingAdd(m_pending.attributed, attributed.total());
    const auto split = [](quint64 delta, quint64 carry, quint64 counted, quint64 &newCarry) {
        const quint64 taken = saturatingAdd(carry, counted);
        newCarry = taken > delta ? std::min(taken - delta, counted) : 0;
        return saturatingSub(delta, taken);
    };
    ByteCount carry;
    const ByteCount session{
            split(interfaceDelta->received, m_localCarry.received, countedLocal.received,
                  carry.received),
            split(interfaceDelta->sent, m_localCarry.sent, countedLocal.sent, carry.sent)};
    m_localCarry = carry;
    return session;
}

ByteCount TrafficStore::coverApps(ByteCount session, ByteCount appsMoved, bool hadReading,
                                  bool comparable)
{
    if (m_deps.counters) {
        if (comparable)
            session = {saturatingSub(session.received, m_countedAhead.received),
                       saturatingSub(session.sent, m_countedAhead.sent)};
        // A reading that is there moved the baseline on, past the gap, whether it was
        // comparable or not; after the last failure the baseline starts afresh.
        if (hadReading || !m_counters.isUsable())
            m_countedAhead = {};
    }
    // The interface counters can see fewer bytes than the apps moved: traffic over an
    // interface they do not count, a reading taken a moment before the sockets moved, or
    // no usable reading at all. The totals then take what the apps moved, so that no usage
    // row holds an app above the row's own bytes.
    add(m_pending.appsSum, appsMoved);
    const ByteCount shortfall{
            saturatingSub(m_pending.appsSum.received,
                          saturatingAdd(m_pending.received, session.received)),
            saturatingSub(m_pending.appsSum.sent, saturatingAdd(m_pending.sent, session.sent))};
    add(session, shortfall);
    if (m_deps.counters && !hadReading && m_counters.isUsable())
        add(m_countedAhead, shortfall);
    return session;
}

void TrafficStore::applySample(const TrafficSnapshot &snapshot)
{
    // 1–3: the settings file and the metered state first; a reload that restarted the
    // sampler makes this sample one of the old sampler's.
    setMonitoringError(std::nullopt);
    const QUuid generation = m_sampleGeneration;
    reloadPreferencesIfChanged();
    if (!m_lastMetered || *m_lastMetered != isMetered())
        refreshMetered();
    if (m_sampleGeneration != generation)
        return;

    for (const auto &observer : std::as_const(m_snapshotObservers))
        observer(snapshot);

    const std::optional<InterfaceReadings> readings
            = m_deps.counters ? m_deps.counters->read() : std::nullopt;
    const QString scope = trafficScope();

    QHash<qint32, std::optional<Date>> startTimes;
    startTimes.reserve(snapshot.processes.size());
    for (const ProcessTraffic &process : snapshot.processes) {
        if (!startTimes.contains(process.pid))
            startTimes.insert(process.pid, startTime(process.pid));
    }
    const bool hadPrevious = m_lastSample.has_value();

    pruneIdentities(snapshot, startTimes);
    if (m_recordHistory)
        noteSightings(snapshot);

    if (!hadPrevious) {
        if (readings)
            m_counters.tally.advance(*readings, scope, m_wifiNames, 1.0, m_deps.interfaceKinds);
        rememberSample(snapshot, startTimes, hadPrevious);
        return;
    }

    const Date lastSample = *m_lastSample;
    double elapsed = snapshot.timestamp.secondsSince(lastSample);
    if (!(elapsed > minimumElapsed))
        elapsed = minimumElapsed;

    // The interface check is only asked when the counters exist: without them the process
    // sums decide and no failure is counted.
    std::optional<ByteCount> interfaceDelta;
    if (m_deps.counters) {
        interfaceDelta = m_counters.take(readings, scope, m_wifiNames, elapsed,
                                         m_deps.interfaceKinds);
    }

    // The rows are taken over rather than copied; new apps are appended, so the list keeps
    // the order in which the apps first appeared.
    QList<AppTraffic> rows = std::exchange(m_apps, {});
    QHash<QString, qsizetype> rowAt;
    rowAt.reserve(rows.size() + snapshot.processes.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        AppTraffic &row = rows[i];
        row.downloadRate = 0;
        row.uploadRate = 0;
        row.processIDs.clear();
        row.rates.clear();
        rowAt.insert(row.id, i);
    }
    // The owner the processes of each row agree on (by the row's place); an empty text when
    // they disagree or one has none, absent while the row has no process in this sample.
    QList<std::optional<QString>> owners(rows.size());
    // This sample's bytes per usage key, folded into the pending maps once per key. The
    // processes of a row mostly share a usage key, so each row remembers the last one.
    struct AppBytes
    {
        QString key;
        quint64 total = 0;
        quint64 sent = 0;
        quint64 local = 0;
    };
    QList<AppBytes> appBytes;
    QHash<QString, qsizetype> appBytesAt;
    QList<qsizetype> rowBytes(rows.size(), -1);
    ByteCount total, localSum, tunnelSum, attributed, countedLocal, appsMoved;
    const QSet<qint32> carriers = m_deps.proxies.carrierPIDs();

    // What every process of the sample shares is set once.
    ProcessFlow::Input input;
    input.elapsed = elapsed;
    input.lastSample = lastSample;
    input.startsRun = snapshot.startsRun;
    input.trafficScope = scope;
    input.wifiInterfaces = m_wifiNames;
    for (const ProcessTraffic &process : snapshot.processes) {
        const Identity who = identity(process.pid, process.process);
        const auto seen = m_previous.constFind(process.pid);
        const SeenProcess *previous = seen != m_previous.cend() ? &*seen : nullptr;
        const bool checksDevice = who.name == coreDeviceService && interfaceDelta
                && (!previous || previous->at == lastSample);

        input.name = process.process;
        input.received = process.received;
        input.sent = process.sent;
        input.connections = process.connections;
        input.started = startTimes.value(process.pid);
        input.previous = previous;
        input.counterBytes = checksDevice ? *interfaceDelta : ByteCount{};
        input.plainSplit = !checksDevice;
        const std::optional<ProcessFlow> flow = ProcessFlow::measure(input, m_deps.interfaceKinds);
        if (!flow)
            continue;

        qsizetype at = rows.size();
        if (const auto found = rowAt.constFind(who.id); found != rowAt.cend()) {
            at = *found;
        } else {
            rows.append(AppTraffic{.id = who.id, .name = who.name, .bundlePath = who.path});
            owners.append(std::nullopt);
            rowBytes.append(-1);
            rowAt.insert(who.id, at);
        }
        AppTraffic &row = rows[at];
        row.processIDs.append(process.pid);
        if (const auto executable = m_executables.constFind(process.pid);
            executable != m_executables.cend())
            row.executablePath = *executable;
        const std::optional<QString> ownerPath = owner(process.pid);
        std::optional<QString> &vote = owners[at];
        if (!vote)
            vote = ownerPath.value_or(QString());
        else if (*vote != ownerPath.value_or(QString()))
            vote = QString();

        row.received = saturatingAdd(row.received, flow->total.received);
        row.sent = saturatingAdd(row.sent, flow->total.sent);
        row.local = saturatingAdd(row.local, flow->local.total());
        row.tunnel = saturatingAdd(row.tunnel, flow->tunnel.total());
        const ProcessRate rate{double(flow->total.received) / elapsed,
                               double(flow->total.sent) / elapsed};
        row.rates.insert(process.pid, rate);
        row.downloadRate += rate.down;
        row.uploadRate += rate.up;

        const bool carrier = carriers.contains(process.pid);
        if (carrier) {
            row.carrier = true;
        } else {
            add(total, flow->total);
            add(localSum, flow->local);
            add(tunnelSum, flow->tunnel);
            add(attributed, flow->internet());
        }
        add(countedLocal, flow->physicalLocal);

        QString usageKey = who.name;
        if (ownerPath && (!who.path || *who.path != *ownerPath))
            usageKey = m_deps.displayNames.appDisplayName(*ownerPath);
        const ByteCount nonLocal = carrier
                ? ByteCount{}
                : ByteCount{saturatingSub(flow->total.received, flow->local.received),
                            saturatingSub(flow->total.sent, flow->local.sent)};
        qsizetype &slot = rowBytes[at];
        if (slot < 0 || appBytes.at(slot).key != usageKey) {
            if (const auto found = appBytesAt.constFind(usageKey); found != appBytesAt.cend()) {
                slot = *found;
            } else {
                slot = appBytes.size();
                appBytes.append(AppBytes{usageKey});
                appBytesAt.insert(usageKey, slot);
            }
        }
        add(appsMoved, nonLocal);
        AppBytes &bytes = appBytes[slot];
        bytes.total = saturatingAdd(bytes.total, nonLocal.total());
        bytes.sent = saturatingAdd(bytes.sent, nonLocal.sent);
        bytes.local = saturatingAdd(bytes.local, flow->local.total());
    }
    std::vector<const AppBytes *> sorted;
    sorted.reserve(size_t(appBytes.size()));
    for (const AppBytes &bytes : std::as_const(appBytes))
        sorted.push_back(&bytes);
    std::sort(sorted.begin(), sorted.end(),
              [](const AppBytes *a, const AppBytes *b) { return a->key < b->key; });
    addAllTo(m_pending.apps, sorted,
             [](const AppBytes *e) { return std::optional<quint64>(e->total); });
    addAllTo(m_pending.appsSent, sorted,
             [](const AppBytes *e) { return std::optional<quint64>(e->sent); });
    addAllTo(m_pending.appsLocal, sorted, [](const AppBytes *e) {
        return e->local != 0 ? std::optional<quint64>(e->local) : std::nullopt;
    });

    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!owners.at(i))
            continue;
        if (owners.at(i)->isEmpty())
            rows[i].ownerPath.reset();
        else
            rows[i].ownerPath = *owners.at(i);
    }

    const bool hidden = m_viewsAreHidden && m_viewsAreHidden();
    m_apps = std::move(rows);

    // Live series: a row without a process this sample gets a zero point from both passes.
    // Every pass appends a point, so the series change whenever there is one.
    QHash<QString, LiveSeries> series = std::exchange(m_liveSeries, {});
    bool seriesMoved = !series.isEmpty() || !m_apps.isEmpty();
    for (const AppTraffic &row : std::as_const(m_apps))
        series[row.id].append(row.downloadRate, row.uploadRate);
    for (auto it = series.begin(); it != series.end();) {
        const auto row = rowAt.constFind(it.key());
        if (row == rowAt.cend() || m_apps.at(*row).processIDs.isEmpty()) {
            it->append(0, 0);
            if (it->isIdle()) {
                it = series.erase(it);
                seriesMoved = true;
                continue;
            }
        }
        ++it;
    }
    m_liveSeries = std::move(series);

    const ByteCount session =
            coverApps(sessionBytes(interfaceDelta, attributed, countedLocal), appsMoved,
                      readings.has_value(), interfaceDelta.has_value());
    m_received = saturatingAdd(m_received, session.received);
    m_sent = saturatingAdd(m_sent, session.sent);
    m_pending.received = saturatingAdd(m_pending.received, session.received);
    m_pending.sent = saturatingAdd(m_pending.sent, session.sent);
    m_pending.local = saturatingAdd(m_pending.local, localSum.total());
    m_local = saturatingAdd(m_local, localSum.total());
    m_tunnel = saturatingAdd(m_tunnel, tunnelSum.total());
    const double download = double(total.received) / elapsed;
    const double upload = double(total.sent) / elapsed;
    const bool ratesMoved = download != m_download || upload != m_upload
            || m_downloadHistory.constLast() != download || m_uploadHistory.constLast() != upload;
    m_download = download;
    m_upload = upload;
    appendKeepingLast(m_downloadHistory, download, historyLength);
    appendKeepingLast(m_uploadHistory, upload, historyLength);

    if (hidden) {
        m_heldBack = true;
    } else {
        Q_EMIT appsChanged();
        Q_EMIT totalsChanged();
        if (seriesMoved)
            Q_EMIT liveSeriesChanged();
        if (ratesMoved)
            Q_EMIT ratesChanged();
        Q_EMIT pendingChanged();
        if (std::exchange(m_heldBack, false)) {
            Q_EMIT liveSeriesChanged();
            Q_EMIT ratesChanged();
        }
    }

    const double sinceFlush = snapshot.timestamp.secondsSince(m_lastFlush);
    if (sinceFlush < 0)
        m_lastFlush = snapshot.timestamp;
    else if (sinceFlush >= flushInterval)
        flushPending(m_deps.clock.now());

    rememberSample(snapshot, startTimes, hadPrevious);
}

quint64 TrafficStore::pendingUnattributed() const
{
    if (!m_deps.counters || m_counters.failures > 4)
        return 0;
    const quint64 pending = saturatingAdd(m_pending.received, m_pending.sent);
    return m_pending.attributed >= pending ? 0 : pending - m_pending.attributed;
}

quint64 TrafficStore::unattributed() const
{
    return saturatingAdd(m_unattributed, pendingUnattributed());
}

} // namespace zoradur
