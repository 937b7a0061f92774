#pragma once

#include "Models/Date.h"

#include <QStringList>

#include <optional>

namespace zoradur {

// One work session and the hosts it reached.
struct WorkSession
{
    // Absent while the session runs.
    std::optional<Date> end;
    QStringList destinations;

    bool operator==(const WorkSession &) const = default;
};

} // namespace zoradur
