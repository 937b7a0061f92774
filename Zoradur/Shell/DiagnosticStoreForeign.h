#pragma once

#include "Diagnostics/DiagnosticStore.h"

#include <QObject>
#include <QtQml/qqml.h>

namespace zoradur {

// The core's diagnostics store as the views name it; they reach the app's one through
// Services and hand it on to the view models that register their surfaces with it.
struct DiagnosticStoreForeign
{
    Q_GADGET
    QML_FOREIGN(zoradur::DiagnosticStore)
    QML_NAMED_ELEMENT(DiagnosticStore)
    QML_UNCREATABLE("Reached through Services.diagnostics")
};

} // namespace zoradur
