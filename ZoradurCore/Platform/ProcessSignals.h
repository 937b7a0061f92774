#pragma once

#include "Models/Result.h"

#include <QtGlobal>

#include <memory>

namespace zoradur {

enum class ProcessSignal {
    terminate, // the process may clean up first
    kill, // ends the process at once
};

// A hold on one process: signals sent through it reach that process or fail once it has ended,
// never another process that was given the same id later.
class ProcessHandle
{
public:
    virtual ~ProcessHandle() = default;
    // Fails with the system's description of the error.
    virtual Result<void> send(ProcessSignal signal) = 0;
};

// Sends signals to processes by way of a hold taken before the process is checked, so the
// process that was checked is the one signalled.
class ProcessSignals
{
public:
    virtual ~ProcessSignals() = default;
    // A hold on the process now running as `pid`; fails with the system's description of the
    // error.
    virtual Result<std::unique_ptr<ProcessHandle>> open(qint32 pid) = 0;
};

} // namespace zoradur
