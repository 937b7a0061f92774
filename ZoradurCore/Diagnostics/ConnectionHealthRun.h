#pragma once

#include "ConnectionHealth.h"

#include <QList>

namespace zoradur {

// Consecutive samples of one health: how a row of checks reads at a glance.
struct ConnectionHealthRun
{
    ConnectionHealth health = ConnectionHealth::unknown;
    int count = 0;

    bool operator==(const ConnectionHealthRun &) const = default;
};

namespace ConnectionHealths {

// The runs of equal values in order; none for no values.
[[nodiscard]] QList<ConnectionHealthRun> runs(const QList<ConnectionHealth> &healths);

} // namespace ConnectionHealths

} // namespace zoradur
