#pragma once

#include "FilterControl/DestinationApp.h"
#include "Models/JsonCoding.h"

#include <QString>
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

    // Anything is recorded at all.
    bool isOn() const { return allApps || !apps.isEmpty(); }
    // Browsers and system processes are recorded only when chosen by name.
    bool includes(const DestinationApp &app) const;
    // Records the app or stops recording it, keeping both lists sorted.
    void setIncluded(const QString &name, bool included, bool browser, bool system);

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"allApps", self.allApps);
        visit(u"apps", self.apps);
        visit(u"excluded", self.excluded);
    }
};

} // namespace zoradur
