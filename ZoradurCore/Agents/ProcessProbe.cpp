#include "ProcessProbe.h"

#include "FilterModel/AgentHost.h"
#include "Platform/Linux/LinuxProcessTable.h"

#include <QFile>

#include <memory>

#include <csignal>

namespace zoradur {

namespace {

// "pid (name) state ppid …": the name may hold spaces and parentheses, so the fields are
// read after the last ")".
std::optional<qint32> parentInStat(qint32 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = file.read(1024);
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 2)
        return std::nullopt;
    bool ok = false;
    const qint32 parent = fields.at(1).toInt(&ok);
    return ok ? std::optional<qint32>(parent) : std::nullopt;
}

} // namespace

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
    probe.childTable = [table] {
        QHash<qint32, QList<qint32>> children;
        for (const qint32 pid : table->processIds()) {
            // The stat line alone: the full record's status file costs several times more.
            const std::optional<qint32> parent = parentInStat(pid);
            if (parent && pid > 0 && *parent > 0) {
                QList<qint32> &siblings = children[*parent];
                if (siblings.size() < childLimit)
                    siblings.append(pid);
            }
        }
        return children;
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
