#include "PolicySyncSchedule.h"

namespace zoradur {

bool PolicySyncSchedule::shouldSync(bool enabled, Date now, const std::function<Inputs()> &inputs)
{
    if (!enabled) {
        wanted = false;
        last.reset();
        lastSync.reset();
        return false;
    }
    Inputs current = inputs();
    const bool wasWanted = wanted;
    const bool changed = !last || *last != current;
    const bool due = lastSync && expiryDue(current, *lastSync, now);
    // A clock set back counts as stale too.
    const bool stale = !lastSync || now < *lastSync || now.secondsSince(*lastSync) >= minimumInterval;

    wanted = true;
    last = std::move(current);
    if (!wasWanted || changed || due || stale) {
        lastSync = now;
        return true;
    }
    return false;
}

bool PolicySyncSchedule::expiryDue(const Inputs &inputs, Date lastSync, Date now)
{
    const SavedPreferences &preferences = inputs.preferences;
    if (!preferences.temporaryRules)
        return false;
    const QString prefix = preferences.profile.rawValue + u'|';
    for (auto it = preferences.temporaryRules->cbegin(); it != preferences.temporaryRules->cend();
         ++it) {
        if (it.key().startsWith(prefix) && it->expires > lastSync && it->expires <= now)
            return true;
    }
    return false;
}

} // namespace zoradur
