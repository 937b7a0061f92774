#pragma once

#include "Explainer/ToolsStore.h"

#include <QObject>
#include <QtQml/qqml.h>

namespace zoradur {

// The expert tools' state as the views name it; they reach the app's one through Services
// and hand it on to the view models that read it.
struct ToolsStoreForeign
{
    Q_GADGET
    QML_FOREIGN(zoradur::ToolsStore)
    QML_NAMED_ELEMENT(ToolsStore)
    QML_UNCREATABLE("Reached through Services.tools")
};

} // namespace zoradur
