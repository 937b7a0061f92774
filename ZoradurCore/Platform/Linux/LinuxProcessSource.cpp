#include "LinuxProcessSource.h"

#include "LinuxProcessTable.h"

namespace zoradur {

LinuxProcessSource::LinuxProcessSource(const ProcessTable &table)
    : m_table(table)
{ }

QList<qint32> LinuxProcessSource::all() const
{
    QList<qint32> pids = m_table.processIds();
    pids.removeIf([](qint32 pid) { return pid <= 1; });
    const std::scoped_lock lock(m_lock);
    m_childrenStale = true;
    return pids;
}

std::optional<ProcessEntry> LinuxProcessSource::entry(qint32 pid) const
{
    if (pid < 1)
        return std::nullopt;
    const std::optional<ProcessRecord> record = m_table.record(pid);
    if (!record)
        return std::nullopt;
    return ProcessEntry{record->pid, record->parentPid, record->command, record->started()};
}

QList<qint32> LinuxProcessSource::children(qint32 pid) const
{
    if (pid < 1)
        return {};
    QList<qint32> listed;
    {
        const std::scoped_lock lock(m_lock);
        if (m_childrenStale) {
            // Built under the lock: only the tree's own queue asks for children, so nobody
            // waits on the walk over /proc but the walk's caller.
            QHash<qint32, QList<qint32>> map;
            for (const qint32 child : m_table.processIds()) {
                if (const std::optional<ProcessRecord> record = m_table.record(child))
                    map[record->parentPid].append(child);
            }
            m_children = std::move(map);
            m_childrenStale = false;
        }
        listed = m_children.value(pid);
    }
    listed.removeIf([&](qint32 child) {
        const std::optional<ProcessRecord> record = m_table.record(child);
        return !record || record->parentPid != pid;
    });
    return listed;
}

std::optional<QString> LinuxProcessSource::path(qint32 pid) const
{
    return m_table.executablePath(pid);
}

std::optional<QStringList> LinuxProcessSource::arguments(qint32 pid) const
{
    std::optional<QStringList> arguments = m_table.arguments(pid);
    if (!arguments)
        return std::nullopt;
    return withoutTrailingEmpty(std::move(*arguments));
}

std::optional<QString> LinuxProcessSource::cwd(qint32 pid) const
{
    return LinuxProcessTable::procLink(pid, "cwd");
}

QStringList LinuxProcessSource::argumentsFromCmdline(const QByteArray &cmdline)
{
    QStringList arguments;
    for (const QByteArray &argument : cmdline.split('\0'))
        arguments.append(QString::fromUtf8(argument));
    return withoutTrailingEmpty(std::move(arguments));
}

QStringList LinuxProcessSource::withoutTrailingEmpty(QStringList arguments)
{
    while (!arguments.isEmpty() && arguments.constLast().isEmpty())
        arguments.removeLast();
    return arguments;
}

} // namespace zoradur
