#pragma once

#include "Date.h"
#include "ProcessTraffic.h"

#include <optional>

namespace zoradur {

// The baseline kept per process id: the row last seen, the process's start time (which
// tells a reused process id from the process seen before) and the sample it came from.
struct SeenProcess
{
    ProcessTraffic traffic;
    std::optional<Date> started;
    Date at;
};

} // namespace zoradur
