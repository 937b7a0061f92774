// `agent-log`: answered from the agent network log's file by the command itself, also while
// the app is not running. The file is only read, never written or moved.

#include "CommandLineProgram.h"

#include "Agents/AgentLogFile.h"
#include "Agents/AgentLogQuery.h"
#include "Agents/AgentNetworkLog.h"
#include "Agents/AgentProcessTree.h"
#include "Platform/Clock.h"
#include "Platform/Linux/LinuxProcessSource.h"
#include "Platform/Linux/LinuxProcessTable.h"

#include <QDir>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// This command's own process and its ancestors: an agent asking about its own run is among
// them.
QList<qint32> ownLineage(const ProcessTable &table)
{
    QList<qint32> lineage;
    qint32 pid = static_cast<qint32>(::getpid());
    for (int step = 0; step < AgentProcessTree::lineageLimit && pid > 1; ++step) {
        lineage.append(pid);
        const std::optional<ProcessRecord> record = table.record(pid);
        if (!record || record->parentPid == pid)
            break;
        pid = record->parentPid;
    }
    return lineage;
}

} // namespace

void CommandLineProgram::runAgentLog(const QStringList &words)
{
    const Date now = m_environment.clock->now();
    const auto parsed = AgentLogQuery::parse(words, now);
    if (const auto *failure = std::get_if<AgentLogQuery::Failure>(&parsed))
        return fail(failure->message, 2);
    const AgentLogQuery &query = std::get<AgentLogQuery>(parsed);

    const QString file = QDir(m_environment.dataFolder).filePath(AgentLogFile::fileName.toString());
    const AgentLogFile::Loading loading = AgentLogFile::read(file, true);
    switch (loading.status) {
    case AgentLogFile::Loading::Status::failed:
        return fail(loading.error);
    case AgentLogFile::Loading::Status::undecodable:
        return fail(tr("The agent network log (%1) couldn’t be read: %2")
                        .arg(loading.path, loading.error));
    case AgentLogFile::Loading::Status::missing:
    case AgentLogFile::Loading::Status::loaded:
        break;
    }

    // Which runs are still running: one scan of the processes for agent roots.
    const LinuxProcessTable table;
    const LinuxProcessSource source(table);
    AgentProcessTree tree(source, *m_environment.clock);
    tree.rescan(now);
    QSet<QString> liveKeys;
    for (const AgentProcessTree::Root &root : tree.currentRoots())
        liveKeys.insert(root.key());

    const AgentLogFile &log = loading.value;
    const QList<AgentLogEntry> entries = AgentNetworkLog::entries(
        log.sessions, QSet<QString>(log.pastHosts.cbegin(), log.pastHosts.cend()), liveKeys);
    const QList<AgentLogEntry> selected = query.select(entries, ownLineage(table));

    if (query.json) {
        const Result<QByteArray> bytes = json::encodeBytes(selected, AgentLogFile::coding);
        if (!bytes)
            return fail(bytes.message());
        printBytes(*bytes);
        return finish(0);
    }
    if (selected.isEmpty()) {
        print(tr("No agent runs to show."));
        return finish(0);
    }
    QStringList reports;
    for (const AgentLogEntry &entry : selected)
        reports.append(entry.markdown(query.flagged, false));
    print(reports.join(u"\n\n"_s));
    finish(0);
}

} // namespace zoradur
