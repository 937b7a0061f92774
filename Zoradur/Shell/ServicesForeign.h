#pragma once

#include "Explainer/ToolsStore.h"
#include "FilterControl/FilterController.h"
#include "FilterControl/KillSwitchMonitor.h"
#include "Models/UserDefaults.h"
#include "Traffic/TrafficStore.h"

#include <QObject>
#include <QtQml/qqml.h>

namespace zoradur {

// The core's stores as the views name them. Views never create them: they take the app's
// through Services and hand them to the view models that read them.

struct TrafficStoreForeign
{
    Q_GADGET
    QML_FOREIGN(zoradur::TrafficStore)
    QML_NAMED_ELEMENT(TrafficStore)
    QML_UNCREATABLE("Reached through Services.traffic")
};

struct FilterControllerForeign
{
    Q_GADGET
    QML_FOREIGN(zoradur::FilterController)
    QML_NAMED_ELEMENT(FilterController)
    QML_UNCREATABLE("Reached through Services.filter")
};

struct KillSwitchMonitorForeign
{
    Q_GADGET
    QML_FOREIGN(zoradur::KillSwitchMonitor)
    QML_NAMED_ELEMENT(KillSwitchMonitor)
    QML_UNCREATABLE("Reached through Services.killSwitch")
};

struct ToolsStoreForeign
{
    Q_GADGET
    QML_FOREIGN(zoradur::ToolsStore)
    QML_NAMED_ELEMENT(ToolsStore)
    QML_UNCREATABLE("Reached through Services.tools")
};

struct UserDefaultsForeign
{
    Q_GADGET
    QML_FOREIGN(zoradur::UserDefaults)
    QML_NAMED_ELEMENT(UserDefaults)
    QML_UNCREATABLE("Reached through Services.defaults")
};

} // namespace zoradur
