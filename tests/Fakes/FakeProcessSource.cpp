#include "FakeProcessSource.h"

namespace zoradur::test {

QList<qint32> FakeProcessSource::all() const
{
    const std::scoped_lock guard(m_lock);
    QList<qint32> pids = m_order;
    pids.removeIf([](qint32 pid) { return pid <= 1; });
    return pids;
}

std::optional<ProcessEntry> FakeProcessSource::entry(qint32 pid) const
{
    const std::scoped_lock guard(m_lock);
    const auto found = m_processes.constFind(pid);
    if (pid < 1 || found == m_processes.cend())
        return std::nullopt;
    return found->entry;
}

QList<qint32> FakeProcessSource::children(qint32 pid) const
{
    const std::scoped_lock guard(m_lock);
    QList<qint32> children;
    for (const qint32 child : m_order) {
        if (m_processes.value(child).entry.ppid == pid)
            children.append(child);
    }
    return children;
}

std::optional<QString> FakeProcessSource::path(qint32 pid) const
{
    const std::scoped_lock guard(m_lock);
    return m_processes.value(pid).path;
}

std::optional<QStringList> FakeProcessSource::arguments(qint32 pid) const
{
    const std::scoped_lock guard(m_lock);
    ++m_argumentReads;
    return m_processes.value(pid).arguments;
}

std::optional<QString> FakeProcessSource::cwd(qint32 pid) const
{
    const std::scoped_lock guard(m_lock);
    return m_processes.value(pid).cwd;
}

void FakeProcessSource::add(qint32 pid, qint32 ppid, const QString &name,
                            std::optional<Date> start, std::optional<QString> path,
                            std::optional<QStringList> arguments, std::optional<QString> cwd)
{
    const std::scoped_lock guard(m_lock);
    if (!m_processes.contains(pid))
        m_order.append(pid);
    m_processes.insert(pid, Process{ProcessEntry{pid, ppid, name, start}, std::move(path),
                                    std::move(arguments), std::move(cwd)});
}

void FakeProcessSource::remove(qint32 pid)
{
    const std::scoped_lock guard(m_lock);
    m_processes.remove(pid);
    m_order.removeAll(pid);
}

void FakeProcessSource::setParent(qint32 pid, qint32 ppid)
{
    const std::scoped_lock guard(m_lock);
    if (const auto found = m_processes.find(pid); found != m_processes.end())
        found->entry.ppid = ppid;
}

void FakeProcessSource::rename(qint32 pid, const QString &name)
{
    const std::scoped_lock guard(m_lock);
    if (const auto found = m_processes.find(pid); found != m_processes.end())
        found->entry.name = name;
}

int FakeProcessSource::argumentReads() const
{
    const std::scoped_lock guard(m_lock);
    return m_argumentReads;
}

} // namespace zoradur::test
