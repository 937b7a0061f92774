#pragma once

#include "Diagnostics/ConnectionHealth.h"
#include "Models/Date.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// One stored connection check as the health strip reads it: when it ran and how it judged the
// connection. Views pass lists of them along; only C++ looks inside.
struct HealthCheck
{
    Q_GADGET
    QML_VALUE_TYPE(healthCheck)

public:
    Date date;
    ConnectionHealth health = ConnectionHealth::unknown;

    bool operator==(const HealthCheck &) const = default;
};

} // namespace zoradur
