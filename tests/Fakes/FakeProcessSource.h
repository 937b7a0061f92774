#pragma once

#include "Platform/ProcessSource.h"

#include <QHash>

#include <mutex>

namespace zoradur::test {

// A scripted process table: processes are added, retitled and removed by the test; children
// come from the parents of the listed processes. Counts the argument reads.
class FakeProcessSource final : public ProcessSource
{
public:
    struct Process
    {
        ProcessEntry entry;
        std::optional<QString> path;
        std::optional<QStringList> arguments;
        std::optional<QString> cwd;
    };

    QList<qint32> all() const override;
    std::optional<ProcessEntry> entry(qint32 pid) const override;
    QList<qint32> children(qint32 pid) const override;
    std::optional<QString> path(qint32 pid) const override;
    std::optional<QStringList> arguments(qint32 pid) const override;
    std::optional<QString> cwd(qint32 pid) const override;

    // Adds or replaces the process of that pid.
    void add(qint32 pid, qint32 ppid, const QString &name, std::optional<Date> start,
             std::optional<QString> path = std::nullopt,
             std::optional<QStringList> arguments = std::nullopt,
             std::optional<QString> cwd = std::nullopt);
    void remove(qint32 pid);
    void setParent(qint32 pid, qint32 ppid);
    void rename(qint32 pid, const QString &name);
    int argumentReads() const;

private:
    mutable std::mutex m_lock;
    QHash<qint32, Process> m_processes;
    QList<qint32> m_order;
    mutable int m_argumentReads = 0;
};

} // namespace zoradur::test
