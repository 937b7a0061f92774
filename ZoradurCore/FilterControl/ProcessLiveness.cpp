#include "ProcessLiveness.h"

#include "Platform/ProcessTable.h"

#include <cerrno>
#include <cmath>
#include <csignal>

namespace zoradur {

bool processAlive(qint32 pid)
{
    if (pid <= 0)
        return false;
    // The null signal checks existence and permission only. EPERM means the process exists
    // but runs as another user.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

bool pruneExitedProcessRules(QMap<QString, TemporaryRule> &rules, const ProcessTable &processes)
{
    return TemporaryRule::pruneExited(
        rules, [&processes](qint32 pid, std::optional<Date> started) {
            if (!processAlive(pid))
                return false;
            if (!started)
                return true;
            // A process whose start cannot be read is still there: keep its rule rather than
            // drop it on a failed read. The tolerance matches the rule's own comparison.
            const std::optional<Date> current = processes.startTime(pid);
            return !current || std::abs(current->secondsSince(*started)) < 0.5e-6;
        });
}

} // namespace zoradur
