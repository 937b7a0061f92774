#include "OpenFlowSweepTrigger.h"

namespace zoradur {

bool OpenFlowSweepTrigger::due(const QVariantMap &newConfiguration, const FilterPolicy &policy,
                               const std::function<bool(const QString &)> &tunnelUp, Date now)
{
    const bool blocking = policy.killSwitch.blocks(now, tunnelUp);
    bool changed = (blocking && !killSwitchBlocked) || policy.profile != previousProfile
        || policy.restrictedKeys != previousRestrictions;
    if (!configuration || *configuration != newConfiguration) {
        configuration = newConfiguration;
        changed = true;
    }
    const std::optional<Date> timed = policy.nextTimedChange(lastSweep);
    const bool isDue = changed || (timed && *timed <= now);
    if (isDue)
        lastSweep = now;
    killSwitchBlocked = blocking;
    previousProfile = policy.profile;
    previousRestrictions = policy.restrictedKeys;
    return isDue;
}

} // namespace zoradur
