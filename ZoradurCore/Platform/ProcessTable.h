#pragma once

#include "Models/Date.h"

#include <QtGlobal>

#include <optional>

namespace zoradur {

// What the kernel's process table says about a process.
class ProcessTable
{
public:
    virtual ~ProcessTable() = default;
    // When the process started; none for a pid that is not positive, a process that is gone,
    // or a record that cannot be read. A process id reused by a new process gives the new
    // process's start time, which is how callers tell the two apart.
    virtual std::optional<Date> startTime(qint32 pid) const = 0;
};

} // namespace zoradur
