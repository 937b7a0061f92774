#pragma once

#include "Platform/ProcessTable.h"

#include <QHash>
#include <QList>

namespace zoradur::test {

// A process table of the listed processes; records the pids it was asked about.
class FakeProcessTable final : public ProcessTable
{
public:
    std::optional<Date> startTime(qint32 pid) const override;

    QHash<qint32, Date> startTimes;
    mutable QList<qint32> startTimeRequests;
};

} // namespace zoradur::test
