#include "FakeProcessTable.h"

#include <cmath>

namespace zoradur::test {

std::optional<ProcessRecord> FakeProcessTable::record(qint32 pid) const
{
    {
        const std::lock_guard guard(m_requestsLock);
        recordRequests.append(pid);
    }
    if (pid <= 0)
        return std::nullopt;
    if (const auto found = records.constFind(pid); found != records.cend())
        return *found;
    return std::nullopt;
}

std::optional<QString> FakeProcessTable::executablePath(qint32 pid) const
{
    {
        const std::lock_guard guard(m_requestsLock);
        pathRequests.append(pid);
    }
    if (const auto found = paths.constFind(pid); found != paths.cend())
        return *found;
    return std::nullopt;
}

std::optional<QStringList> FakeProcessTable::arguments(qint32 pid) const
{
    {
        const std::lock_guard guard(m_requestsLock);
        argumentRequests.append(pid);
    }
    if (const auto found = argumentLists.constFind(pid); found != argumentLists.cend())
        return *found;
    return std::nullopt;
}

QList<qint32> FakeProcessTable::processIds() const
{
    return records.keys();
}

void FakeProcessTable::add(ProcessRecord record, std::optional<QString> path,
                           std::optional<QStringList> arguments)
{
    const qint32 pid = record.pid;
    records.insert(pid, std::move(record));
    if (path)
        paths.insert(pid, *path);
    else
        paths.remove(pid);
    if (arguments)
        argumentLists.insert(pid, *arguments);
    else
        argumentLists.remove(pid);
}

void FakeProcessTable::remove(qint32 pid)
{
    records.remove(pid);
    paths.remove(pid);
    argumentLists.remove(pid);
}

void FakeProcessTable::setStartTime(qint32 pid, Date started)
{
    ProcessRecord record = records.value(pid);
    record.pid = pid;
    record.startMicroseconds = static_cast<quint64>(std::llround(started.secondsSince1970() * 1e6));
    records.insert(pid, record);
}

} // namespace zoradur::test
