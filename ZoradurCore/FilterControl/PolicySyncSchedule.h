#pragma once

#include "Models/Date.h"
#include "Settings/SavedPreferences.h"

#include <QString>

#include <functional>
#include <optional>

namespace zoradur {

// When the policy poll rebuilds and pushes the filter's policy: at once when anything it is
// built from changed or a temporary rule of the active profile ran out, else every 5 seconds.
// The push itself saves only a policy that differs from the saved one.
struct PolicySyncSchedule
{
    struct Inputs
    {
        SavedPreferences preferences;
        QString network;
        bool metered = false;
        qint64 confirmedRouteRevision = 0;

        bool operator==(const Inputs &) const = default;
    };

    static constexpr double minimumInterval = 5.0;

    bool wanted = false;
    // The inputs of the latest enabled tick, synced or not.
    std::optional<Inputs> last;
    std::optional<Date> lastSync;

    // Asks `inputs` only while enabled. A disabled tick forgets everything, so the next
    // enabled one syncs.
    [[nodiscard]] bool shouldSync(bool enabled, Date now, const std::function<Inputs()> &inputs);

    // Whether a temporary rule of the active profile ended after `lastSync` and by `now`.
    [[nodiscard]] static bool expiryDue(const Inputs &inputs, Date lastSync, Date now);

    bool operator==(const PolicySyncSchedule &) const = default;
};

} // namespace zoradur
