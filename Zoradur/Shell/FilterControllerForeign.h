#pragma once

#include "FilterControl/FilterController.h"

#include <QObject>
#include <QtQml/qqml.h>

namespace zoradur {

// The network filter's controller as the views name it; they reach the app's one through Services
// and hand it on to the view models that read it.
struct FilterControllerForeign
{
    Q_GADGET
    QML_FOREIGN(zoradur::FilterController)
    QML_NAMED_ELEMENT(FilterController)
    QML_UNCREATABLE("Reached through Services.filter")
};

} // namespace zoradur
