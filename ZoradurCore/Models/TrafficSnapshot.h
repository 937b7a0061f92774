#pragma once

#include "Date.h"
#include "ProcessTraffic.h"

#include <QList>

namespace zoradur {

// One reading of the per-process traffic table, processes in the order printed.
struct TrafficSnapshot
{
    Date timestamp;
    QList<ProcessTraffic> processes;
};

} // namespace zoradur
