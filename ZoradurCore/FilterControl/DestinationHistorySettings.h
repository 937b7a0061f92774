#pragma once

#include "Models/JsonCoding.h"

#include <QStringList>

namespace zoradur {

// Which apps' destinations are recorded per day. Kept in the settings file; absent there
// means nothing is recorded.
struct DestinationHistorySettings
{
    // Every app except web browsers, system processes and those in `excluded`.
    bool allApps = false;
    // App names always recorded, in ascending order.
    QStringList apps;
    // App names `allApps` would cover but that are not recorded, in ascending order.
    QStringList excluded;

    bool operator==(const DestinationHistorySettings &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"allApps", self.allApps);
        visit(u"apps", self.apps);
        visit(u"excluded", self.excluded);
    }
};

} // namespace zoradur
