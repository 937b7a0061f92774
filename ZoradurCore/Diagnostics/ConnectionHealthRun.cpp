#include "ConnectionHealthRun.h"

namespace zoradur::ConnectionHealths {

QList<ConnectionHealthRun> runs(const QList<ConnectionHealth> &healths)
{
    QList<ConnectionHealthRun> result;
    for (const ConnectionHealth health : healths) {
        if (!result.isEmpty() && result.last().health == health)
            ++result.last().count;
        else
            result.append({health, 1});
    }
    return result;
}

} // namespace zoradur::ConnectionHealths
