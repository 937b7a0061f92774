// Each traffic snapshot: runs open for new agent roots, the socket bytes of their processes go
// to one record per process and destination, blocked attempts join their runs, and runs whose
// agent has gone end.

#include "AgentNetworkLogStore.h"

#include "Agents/SocketIdentifier.h"
#include "FilterModel/AgentHostRules.h"
#include "FilterModel/FilterEvent.h"
#include "FilterModel/HostName.h"
#include "Models/ConnectionTraffic.h"
#include "Models/Saturating.h"
#include "Models/TrafficSnapshot.h"
#include "Platform/Clock.h"
#include "Platform/ProcessSource.h"
#include "PollingFlag.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr auto filterSource = "filter"_L1;

} // namespace

std::optional<AgentNetworkLogStore::Endpoint>
AgentNetworkLogStore::parseConnection(const QString &id)
{
    const std::optional<SocketIdentifier> parsed = parseSocketIdentifier(id);
    if (!parsed)
        return std::nullopt;
    return Endpoint{parsed->address, parsed->port, parsed->transport};
}

void AgentNetworkLogStore::ingest(const TrafficSnapshot &snapshot)
{
    const Date now = snapshot.timestamp;
    m_quietSample = m_viewsAreHidden();
    if (!m_quietSample && std::exchange(m_heldBack, false))
        m_notifySessions = true;

    m_polling->set(true);
    if (!m_treeTimer.isActive()) {
        const std::optional<Date> last = m_tree->lastDiscovery();
        if (!last || now.secondsSince(*last) >= rescanSpacing || now < *last)
            m_tree->rescan(now);
        m_tree->refresh(now);
    }

    openRuns(now);
    if (!m_live.isEmpty())
        sample(snapshot, now);
    else
        keepSamples({}, now);
    if (!m_firstSample)
        m_firstSample = now;
    m_lastSample = now;

    closeEndedRuns(now);
    resolveNames(now);
    pruneIfDue(now);
    persist(now, false);
    flushNotifications();
}

void AgentNetworkLogStore::openRuns(Date now)
{
    for (const AgentProcessTree::Root &root : m_tree->currentRoots()) {
        const QString key = root.key();
        if (m_live.contains(key))
            continue;
        AgentNetworkSession run =
            AgentNetworkSession::make(key, root.agent, root.pid, root.start.value_or(now),
                                      root.cwd, root.path, root.hostApp, m_home);
        m_live.insert(key, run.id);
        m_sessions.append(std::move(run));
        m_structureChanged = true;
        ++m_reportVersion;
        sessionsTouched();
    }
}

void AgentNetworkLogStore::sample(const TrafficSnapshot &snapshot, Date now)
{
    QHash<QUuid, qsizetype> positions;
    const QSet<QUuid> liveIDs(m_live.cbegin(), m_live.cend());
    for (qsizetype i = 0; i < m_sessions.size(); ++i) {
        if (liveIDs.contains(m_sessions.at(i).id))
            positions.insert(m_sessions.at(i).id, i);
    }
    const QMap<QString, QString> filterNames = m_filterNames();
    QHash<QString, SocketSample> fresh;

    for (const ProcessTraffic &process : snapshot.processes) {
        const std::optional<AgentProcessTree::Member> member = m_tree->member(process.pid, now);
        if (!member)
            continue;
        const auto runID = m_live.constFind(member->root);
        if (runID == m_live.cend())
            continue;
        const auto position = positions.constFind(*runID);
        if (position == positions.cend())
            continue;
        const qsizetype run = *position;
        // The tree may know the name the process took after it started.
        const QString name =
            member->process.startsWith(process.process) ? member->process : process.process;
        const QString processKey = AgentProcessTree::key(process.pid, member->start);
        const auto previous = m_previous.constFind(processKey);
        const SocketSample *prev = previous == m_previous.cend() ? nullptr : &*previous;

        // Only sockets the log records take part: the bytes of listening, local and
        // unparseable ones stay in the process's remainder, which is unmatched.
        SocketSample current;
        current.at = now;
        current.total = {process.received, process.sent};
        QHash<QString, Endpoint> endpoints;
        const QHash<QString, ConnectionTraffic> sockets = connectionsByID(process.connections);
        for (auto it = sockets.cbegin(); it != sockets.cend(); ++it) {
            if (const std::optional<Endpoint> endpoint = parseConnection(it.key())) {
                endpoints.insert(it.key(), *endpoint);
                current.sockets.insert(it.key(), {it->received, it->sent});
            }
        }
        fresh.insert(processKey, current);

        // The first snapshot only primes the samples; a process that ran before sampling began
        // is primed by its first sample instead of having its whole history counted.
        if (!m_lastSample || !m_firstSample)
            continue;
        if (!prev && member->start && *member->start < *m_firstSample)
            continue;

        if (commandTools().contains(name) && !m_argumentsRead.contains(processKey)) {
            m_argumentsRead.insert(processKey);
            if (const std::optional<QStringList> arguments =
                    m_tree->source().arguments(process.pid)) {
                for (const QString &host : AgentHostRules::hosts(*arguments))
                    m_commandHosts.insert(host, now);
            }
        }

        const ByteCount rest = current.delta(
            prev, [&](const QString &socket, quint64 received, quint64 sent, bool isNew) {
                recordEndpoint(endpoints.value(socket), name, received, sent, isNew, now, run,
                               filterNames);
            });
        AgentNetworkSession &session = m_sessions[run];
        if (rest.received != 0) {
            session.unmatchedReceived = saturatingAdd(session.unmatchedReceived, rest.received);
            changed(false);
            sessionsTouched(true);
        }
        if (rest.sent != 0) {
            session.unmatchedSent = saturatingAdd(session.unmatchedSent, rest.sent);
            changed(false);
            sessionsTouched(true);
        }
    }
    keepSamples(std::move(fresh), now);
}

void AgentNetworkLogStore::keepSamples(QHash<QString, SocketSample> fresh, Date now)
{
    if (m_previous.isEmpty() && fresh.isEmpty())
        return;
    m_previous.removeIf([&](const auto &entry) {
        return now.secondsSince(entry.value().at) >= sampleRetention
            && !m_tree->isAlive(entry.key());
    });
    m_previous.insert(fresh);
    m_argumentsRead.removeIf([&](const QString &key) { return !m_previous.contains(key); });
}

void AgentNetworkLogStore::recordEndpoint(const Endpoint &endpoint, const QString &process,
                                          quint64 received, quint64 sent, bool newSocket,
                                          Date now, qsizetype run,
                                          const QMap<QString, QString> &filterNames)
{
    const QString key = AgentHostRecord::key(process, endpoint.address, endpoint.port,
                                             endpoint.transport, false);
    // The first name the filter gave an address stays.
    if (m_names.value(endpoint.address).source != filterSource) {
        if (const auto host = filterNames.constFind(endpoint.address); host != filterNames.cend())
            m_names.insert(endpoint.address, Name{*host, filterSource});
    }
    const auto naming = m_names.constFind(endpoint.address);
    const bool named = naming != m_names.cend();

    AgentNetworkSession &session = m_sessions[run];
    const std::optional<qsizetype> index = recordIndex(key, run);
    if (!index && session.hosts.size() >= recordLimit) {
        session.unmatchedReceived = saturatingAdd(session.unmatchedReceived, received);
        session.unmatchedSent = saturatingAdd(session.unmatchedSent, sent);
    } else if (!index) {
        AgentHostRecord record;
        record.process = process;
        record.address = endpoint.address;
        record.port = endpoint.port;
        record.transport = endpoint.transport;
        if (named) {
            record.host = naming->host;
            record.nameSource = naming->source;
        }
        record.first = now;
        record.last = now;
        record.sent = sent;
        record.received = received;
        record.connections = newSocket ? 1 : 0;
        if (const auto map = m_hostIndex.find(session.id); map != m_hostIndex.end())
            map->insert(key, session.hosts.size());
        session.hosts.append(std::move(record));
        m_structureChanged = true;
    } else {
        AgentHostRecord &record = session.hosts[*index];
        record.received = saturatingAdd(record.received, received);
        record.sent = saturatingAdd(record.sent, sent);
        record.last = now;
        if (newSocket)
            ++record.connections;
        if (named && record.nameSource != naming->source) {
            record.host = naming->host;
            record.nameSource = naming->source;
            m_structureChanged = true;
        }
    }
    changed(false);
    sessionsTouched(true);
}

std::optional<qsizetype> AgentNetworkLogStore::recordIndex(const QString &key, qsizetype run)
{
    if (m_hostIndex.size() > m_sessions.size() + hostIndexSlack)
        m_hostIndex.clear();
    const AgentNetworkSession &session = m_sessions.at(run);
    QHash<QString, qsizetype> &map = m_hostIndex[session.id];
    if (map.size() != session.hosts.size()) {
        map.clear();
        for (qsizetype i = 0; i < session.hosts.size(); ++i) {
            const QString recordKey = session.hosts.at(i).key();
            if (!map.contains(recordKey))
                map.insert(recordKey, i);
        }
    }
    const auto found = map.constFind(key);
    if (found == map.cend())
        return std::nullopt;
    return *found;
}

void AgentNetworkLogStore::closeEndedRuns(Date now)
{
    Q_UNUSED(now);
    // Runs loaded from the file stay open until the tree has looked.
    if (!m_tree->scanned())
        return;
    const QHash<QString, QUuid> live = m_live;
    for (auto it = live.cbegin(); it != live.cend(); ++it) {
        if (m_tree->isActive(it.key()))
            continue;
        m_live.remove(it.key());
        m_structureChanged = true;
        const auto run = std::ranges::find(m_sessions, it.value(), &AgentNetworkSession::id);
        if (run == m_sessions.end())
            continue;
        if (run->hosts.isEmpty() && run->unmatchedSent == 0 && run->unmatchedReceived == 0) {
            m_hostIndex.remove(run->id);
            m_sessions.erase(run);
        } else {
            run->end = std::max(run->start, run->lastActivity());
            m_dirty = true;
        }
        ++m_reportVersion;
        sessionsTouched();
    }
}

bool AgentNetworkLogStore::recordBlock(const FilterEvent &event)
{
    if (!event.protection || !event.protection->agentPID)
        return false;
    const ProtectionDetail &detail = *event.protection;
    // The newest open run of that agent process.
    qsizetype run = -1;
    for (qsizetype i = m_sessions.size() - 1; i >= 0; --i) {
        const AgentNetworkSession &session = m_sessions.at(i);
        if (session.pid == *detail.agentPID && !session.end && m_live.contains(session.key)) {
            run = i;
            break;
        }
    }
    if (run < 0)
        return false;

    const QString process = detail.process.value_or(detail.agent.value_or(event.app));
    QString port;
    if (const qsizetype colon = event.endpoint.lastIndexOf(u':'); colon >= 0) {
        const QStringView digits = QStringView(event.endpoint).sliced(colon + 1);
        if (std::ranges::all_of(digits, [](QChar c) { return c.isDigit(); }))
            port = digits.toString();
    }
    const QString kind = rawValue(detail.kind);
    const bool literal = HostName::isAddress(detail.host);
    const QString key = AgentHostRecord::key(process, detail.host, port, u"TCP"_s, true);

    AgentNetworkSession &session = m_sessions[run];
    const auto existing = std::ranges::find_if(
        session.hosts, [&](const AgentHostRecord &record) { return record.key() == key; });
    if (existing != session.hosts.end()) {
        ++existing->connections;
        existing->last = event.date;
        existing->blocked = kind;
        existing->blockedBy = detail.list;
        sessionsTouched();
    } else if (session.hosts.size() < recordLimit) {
        AgentHostRecord record;
        record.process = process;
        record.address = detail.host;
        record.port = port;
        record.transport = u"TCP"_s;
        if (!literal) {
            record.host = detail.host;
            record.nameSource = QString(filterSource);
        }
        record.first = event.date;
        record.last = event.date;
        record.connections = 1;
        record.blocked = kind;
        record.blockedBy = detail.list;
        session.hosts.append(std::move(record));
        sessionsTouched();
    }
    changed(true);
    persist(m_clock.now(), false);
    flushNotifications();
    return true;
}

} // namespace zoradur
