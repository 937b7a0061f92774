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
    // The first reading of a run of the table: its counters hold traffic from before the
    // run, so a process it shows for the first time only sets a baseline. In every later
    // reading a process seen for the first time counts from zero.
    bool startsRun = false;
};

} // namespace zoradur
