#pragma once

#include "FilterControl/DestinationHistoryStore.h"

#include <QObject>
#include <QtQml/qqml.h>

namespace zoradur {

// The destination history as the views name it; they reach the app's one through Services.
struct DestinationHistoryStoreForeign
{
    Q_GADGET
    QML_FOREIGN(zoradur::DestinationHistoryStore)
    QML_NAMED_ELEMENT(DestinationHistoryStore)
    QML_UNCREATABLE("Reached through Services.destinationHistory")
};

} // namespace zoradur
