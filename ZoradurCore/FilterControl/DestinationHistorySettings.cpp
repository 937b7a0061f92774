#include "DestinationHistorySettings.h"

#include <algorithm>

namespace zoradur {

bool DestinationHistorySettings::includes(const DestinationApp &app) const
{
    if (apps.contains(app.name))
        return true;
    return allApps && !app.browser && !app.system && !excluded.contains(app.name);
}

void DestinationHistorySettings::setIncluded(const QString &name, bool included, bool browser,
                                             bool system)
{
    apps.removeAll(name);
    excluded.removeAll(name);
    const bool covered = allApps && !browser && !system;
    if (included && !covered)
        apps.append(name);
    else if (!included && covered)
        excluded.append(name);
    std::sort(apps.begin(), apps.end());
    std::sort(excluded.begin(), excluded.end());
}

} // namespace zoradur
