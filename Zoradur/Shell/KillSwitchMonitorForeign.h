#pragma once

#include "FilterControl/KillSwitchMonitor.h"

#include <QObject>
#include <QtQml/qqml.h>

namespace zoradur {

// The kill-switch monitor as the views name it; they reach the app's one through Services
// and hand it on to the view models that read it.
struct KillSwitchMonitorForeign
{
    Q_GADGET
    QML_FOREIGN(zoradur::KillSwitchMonitor)
    QML_NAMED_ELEMENT(KillSwitchMonitor)
    QML_UNCREATABLE("Reached through Services.killSwitch")
};

} // namespace zoradur
