#pragma once

#include "Platform/ProcessSource.h"

#include <QByteArray>
#include <QHash>

#include <mutex>

namespace zoradur {

class ProcessTable;

// The agent process tree's view of /proc, over the process table. The name is the kernel's
// short name (what a node-based agent sets through its process title, so the tree recognises
// it); the executable and the current directory are readable for this user's own processes
// only. Children come from one map of parents built after each listing of all processes and
// checked against each child's present parent, so a pid reused meanwhile is never taken for a
// child; a child born after the listing shows up at the next one.
class LinuxProcessSource final : public ProcessSource
{
public:
    // The table must outlive the source.
    explicit LinuxProcessSource(const ProcessTable &table);

    QList<qint32> all() const override;
    std::optional<ProcessEntry> entry(qint32 pid) const override;
    QList<qint32> children(qint32 pid) const override;
    std::optional<QString> path(qint32 pid) const override;
    std::optional<QStringList> arguments(qint32 pid) const override;
    std::optional<QString> cwd(qint32 pid) const override;

    // The arguments of a cmdline file's bytes. A process that retitled itself (node does for
    // its process title) leaves its old command line padded with zero bytes, so every empty
    // argument at the end goes.
    [[nodiscard]] static QStringList argumentsFromCmdline(const QByteArray &cmdline);
    [[nodiscard]] static QStringList withoutTrailingEmpty(QStringList arguments);

private:
    const ProcessTable &m_table;
    mutable std::mutex m_lock;
    // Children by parent, as of the last listing; rebuilt on first use after it.
    mutable QHash<qint32, QList<qint32>> m_children;
    mutable bool m_childrenStale = true;
};

} // namespace zoradur
