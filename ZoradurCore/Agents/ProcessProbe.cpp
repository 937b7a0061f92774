#include "ProcessProbe.h"

#include "FilterModel/AgentHost.h"
#include "Platform/Linux/LinuxProcessTable.h"

#include <memory>

#include <csignal>

namespace zoradur {

ProcessProbe ProcessProbe::live()
{
    const auto table = std::make_shared<LinuxProcessTable>();
    ProcessProbe probe;
    // The kernel's per-task child lists are not built into every kernel; the table is.
    probe.children = [table](qint32 pid) {
        QList<qint32> children;
        if (pid <= 0)
            return children;
        for (const qint32 candidate : table->processIds()) {
            const std::optional<ProcessRecord> record = table->record(candidate);
            if (record && record->parentPid == pid && candidate > 0) {
                children.append(candidate);
                if (children.size() == childLimit)
                    break;
            }
        }
        return children;
    };
    probe.snapshot = [table] {
        Snapshot snapshot;
        const QList<LinuxProcessTable::StatSummary> summaries = table->statSummaries();
        snapshot.cpuTimes.reserve(summaries.size());
        for (const LinuxProcessTable::StatSummary &process : summaries) {
            snapshot.cpuTimes.insert(process.pid, process.cpuNanoseconds);
            if (process.parent > 0) {
                QList<qint32> &siblings = snapshot.children[process.parent];
                if (siblings.size() < childLimit)
                    siblings.append(process.pid);
            }
        }
        return snapshot;
    };
    probe.cpuTime = [table](qint32 pid) { return table->cpuTime(pid); };
    probe.alive = [](qint32 pid) { return pid > 0 && ::kill(pid, 0) == 0; };
    probe.path = [table](qint32 pid) { return table->executablePath(pid); };
    probe.parent = [table](qint32 pid) -> std::optional<qint32> {
        if (pid < 1)
            return std::nullopt;
        const std::optional<ProcessRecord> record = table->record(pid);
        if (!record)
            return std::nullopt;
        return record->parentPid;
    };
    return probe;
}

std::optional<QString> ProcessProbe::hostApp(qint32 pid, const QString &agentName) const
{
    // The agent is a command-line agent here: a desktop-app agent has no host.
    return AgentHost::find(pid, AgentIdentity{{}, agentName, false}, parent, path);
}

} // namespace zoradur
