#include "TemporaryRule.h"

#include <QList>

#include <cmath>
#include <utility>

namespace zoradur {

namespace {

// Start times are read from the process table in whole microseconds; allowing half of one
// keeps a start time that went through a file's date coding equal to a freshly read one.
bool sameStart(Date a, Date b)
{
    return std::abs(a.secondsSince(b)) < 0.5e-6;
}

} // namespace

bool TemporaryRule::applies(std::optional<qint32> flowPid, std::optional<Date> flowPidStarted,
                            Date now) const
{
    if (!(now < expires))
        return false;
    if (!pid)
        return true;
    if (!flowPid || *flowPid != *pid)
        return false;
    if (!pidStarted)
        return true;
    return flowPidStarted && sameStart(*flowPidStarted, *pidStarted);
}

bool TemporaryRule::pruneExited(QMap<QString, TemporaryRule> &rules, const AliveCheck &alive)
{
    // One answer per process instance: several app keys can hold rules for the same process.
    using Instance = std::pair<qint32, std::optional<Date>>;
    QList<std::pair<Instance, bool>> answers;
    const auto isAlive = [&](const TemporaryRule &rule) {
        const Instance instance{*rule.pid, rule.pidStarted};
        for (const auto &[known, answer] : std::as_const(answers)) {
            if (known == instance)
                return answer;
        }
        const bool answer = alive(*rule.pid, rule.pidStarted);
        answers.append({instance, answer});
        return answer;
    };

    bool removed = false;
    for (auto it = rules.begin(); it != rules.end();) {
        if (it->pid && !isAlive(*it)) {
            it = rules.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    return removed;
}

} // namespace zoradur
