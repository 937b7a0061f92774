#pragma once

#include "Traffic/TrafficStore.h"

#include <QObject>
#include <QtQml/qqml.h>

namespace zoradur {

// The core's traffic store as the views name it; they reach the app's one through Services and
// hand it on to the views that read it.
struct TrafficStoreForeign
{
    Q_GADGET
    QML_FOREIGN(zoradur::TrafficStore)
    QML_NAMED_ELEMENT(TrafficStore)
    QML_UNCREATABLE("Reached through Services.trafficStore")
};

} // namespace zoradur
