#include "FakeProcessTable.h"

namespace zoradur::test {

std::optional<Date> FakeProcessTable::startTime(qint32 pid) const
{
    startTimeRequests.append(pid);
    if (pid <= 0)
        return std::nullopt;
    if (const auto found = startTimes.constFind(pid); found != startTimes.cend())
        return *found;
    return std::nullopt;
}

} // namespace zoradur::test
