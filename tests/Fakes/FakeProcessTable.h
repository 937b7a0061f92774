#pragma once

#include "Platform/ProcessTable.h"

#include <QHash>
#include <QList>

#include <mutex>

namespace zoradur::test {

// A process table of the listed processes; records the pids it was asked about.
class FakeProcessTable final : public ProcessTable
{
public:
    std::optional<ProcessRecord> record(qint32 pid) const override;
    std::optional<QString> executablePath(qint32 pid) const override;
    std::optional<QStringList> arguments(qint32 pid) const override;
    QList<qint32> processIds() const override;

    // Adds or replaces a process; a pid that is not positive is refused like the kernel does.
    void add(ProcessRecord record, std::optional<QString> path = std::nullopt,
             std::optional<QStringList> arguments = std::nullopt);
    void remove(qint32 pid);
    // The start time alone, for callers that need nothing else.
    void setStartTime(qint32 pid, Date started);

    QHash<qint32, ProcessRecord> records;
    QHash<qint32, QString> paths;
    QHash<qint32, QStringList> argumentLists;
    mutable QList<qint32> recordRequests;
    mutable QList<qint32> pathRequests;
    mutable QList<qint32> argumentRequests;

private:
    // The table is read from many threads at once, as the filter's flow paths read it; the
    // records of the requests are the fake's only writes while it is read.
    mutable std::mutex m_requestsLock;
};

} // namespace zoradur::test
