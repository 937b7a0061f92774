#include "AgentNetworkLog.h"

#include "FilterModel/AgentHostRules.h"
#include "Models/Saturating.h"

#include <QHash>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::AgentNetworkLog {

namespace {

constexpr QStringView filterSource = u"filter";
constexpr QStringView lookupSource = u"lookup";
constexpr QStringView reverseSource = u"reverse";

// Records fold into one row per process, lower-case name, port, transport and blockedness.
QList<AgentHostSummary> fold(const AgentNetworkSession &run)
{
    QList<AgentHostSummary> rows;
    QHash<QString, qsizetype> positions;
    for (const AgentHostRecord &record : run.hosts) {
        const QString name = record.host.value_or(record.address);
        QString key = record.process + u'|' + name.toLower() + u'|' + record.port + u'|'
            + record.transport;
        if (record.blocked)
            key += "|blocked"_L1;
        const auto found = positions.constFind(key);
        if (found == positions.cend()) {
            positions.insert(key, rows.size());
            AgentHostSummary row;
            row.process = record.process;
            row.host = name;
            row.nameSource = record.host ? record.nameSource : std::nullopt;
            row.addresses = {record.address};
            row.port = record.port;
            row.transport = record.transport;
            row.first = record.first;
            row.last = record.last;
            row.sent = record.sent;
            row.received = record.received;
            row.connections = record.connections;
            row.blocked = record.blocked;
            row.blockedBy = record.blockedBy;
            rows.append(std::move(row));
            continue;
        }
        AgentHostSummary &row = rows[*found];
        if (!row.addresses.contains(record.address))
            row.addresses.append(record.address);
        row.first = std::min(row.first, record.first);
        row.last = std::max(row.last, record.last);
        row.sent = saturatingAdd(row.sent, record.sent);
        row.received = saturatingAdd(row.received, record.received);
        row.connections += record.connections;
        // A name the filter saw outranks one a lookup found.
        if (record.nameSource
            && (!row.nameSource
                || (*record.nameSource == filterSource && *row.nameSource != filterSource)))
            row.nameSource = record.nameSource;
        if (record.blocked) {
            row.blocked = record.blocked;
            row.blockedBy = record.blockedBy;
        }
    }
    return rows;
}

void flag(QList<AgentHostSummary> &rows, const QString &agentID, const QSet<QString> &knownHosts)
{
    // The upload per host spans every process, port and transport of the run.
    QHash<QString, quint64> uploads;
    for (const AgentHostSummary &row : std::as_const(rows)) {
        quint64 &total = uploads[row.host.toLower()];
        total = saturatingAdd(total, row.sent);
    }
    for (AgentHostSummary &row : rows) {
        const QString name = row.host.toLower();
        const bool named = row.nameSource == filterSource || row.nameSource == lookupSource;
        const bool ownService = named && AgentHostRules::ownService(name, agentID);
        QList<AgentHostFlag> flags;
        if (!knownHosts.contains(name)
            && !(named && (AgentHostRules::isWellKnown(name) || ownService)))
            flags.append(AgentHostFlag::newHost);
        if (row.transport == u"TCP" && row.port == u"80")
            flags.append(AgentHostFlag::plainHTTP);
        if (uploads.value(name) > AgentHostRules::largeUpload && !ownService)
            flags.append(AgentHostFlag::largeUpload);
        if (named) {
            row.category = AgentHostRules::share(name);
            if (row.category)
                flags.append(AgentHostFlag::shareOrTunnel);
        } else {
            flags.append(AgentHostFlag::addressOnly);
        }
        if (row.blocked)
            flags = {AgentHostFlag::blocked};
        row.flags = std::move(flags);
    }
}

void order(QList<AgentHostSummary> &rows)
{
    QHash<QString, quint64> sentByProcess;
    for (const AgentHostSummary &row : std::as_const(rows)) {
        quint64 &total = sentByProcess[row.process];
        total = saturatingAdd(total, row.sent);
    }
    std::ranges::stable_sort(rows, [&](const AgentHostSummary &a, const AgentHostSummary &b) {
        if (a.process == b.process) {
            if (a.sent != b.sent)
                return a.sent > b.sent;
            if (a.received != b.received)
                return a.received > b.received;
            return a.host < b.host;
        }
        const quint64 sumA = sentByProcess.value(a.process);
        const quint64 sumB = sentByProcess.value(b.process);
        if (sumA != sumB)
            return sumA > sumB;
        return a.process < b.process;
    });
}

} // namespace

QList<AgentHostSummary> summaries(const AgentNetworkSession &run, const QSet<QString> &knownHosts)
{
    QList<AgentHostSummary> rows = fold(run);
    flag(rows, run.agentID, knownHosts);
    order(rows);
    return rows;
}

QSet<QString> knownNames(const QList<AgentHostSummary> &rows)
{
    QSet<QString> names;
    for (const AgentHostSummary &row : rows) {
        if (!row.blocked && row.nameSource != reverseSource)
            names.insert(row.host.toLower());
    }
    return names;
}

AgentLogEntry entry(const AgentNetworkSession &run, QSet<QString> &knownHosts,
                    const QSet<QString> &liveKeys)
{
    AgentLogEntry entry;
    entry.id = run.id;
    entry.agent = run.agent;
    entry.agentID = run.agentID;
    entry.pid = run.pid;
    entry.start = run.start;
    entry.end = run.end;
    entry.running = !run.end && liveKeys.contains(run.key);
    entry.cwd = run.cwd;
    entry.project = run.project;
    entry.executable = run.executable;
    entry.hostApp = run.hostApp;
    entry.sent = run.totalSent();
    entry.received = run.totalReceived();
    entry.unmatchedSent = run.unmatchedSent;
    entry.unmatchedReceived = run.unmatchedReceived;
    entry.hosts = summaries(run, knownHosts);
    QSet<QString> hosts;
    QSet<QString> flagged;
    for (const AgentHostSummary &row : std::as_const(entry.hosts)) {
        hosts.insert(row.host.toLower());
        if (row.isFlagged())
            flagged.insert(row.host.toLower());
    }
    entry.hostCount = hosts.size();
    entry.flaggedCount = flagged.size();
    knownHosts.unite(knownNames(entry.hosts));
    return entry;
}

QList<AgentLogEntry> entries(const QList<AgentNetworkSession> &sessions,
                             const QSet<QString> &knownHosts, const QSet<QString> &liveKeys)
{
    QList<const AgentNetworkSession *> runs;
    for (const AgentNetworkSession &session : sessions) {
        if (!session.hosts.isEmpty())
            runs.append(&session);
    }
    std::ranges::stable_sort(runs, {}, [](const AgentNetworkSession *run) { return run->start; });
    QSet<QString> known = knownHosts;
    QList<AgentLogEntry> result;
    result.reserve(runs.size());
    for (const AgentNetworkSession *run : std::as_const(runs))
        result.append(entry(*run, known, liveKeys));
    std::ranges::reverse(result);
    return result;
}

} // namespace zoradur::AgentNetworkLog
