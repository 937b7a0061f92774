#pragma once

#include "Models/Result.h"
#include "ProcessSelection.h"

namespace zoradur {

class ProcessSignals;
class ProcessTable;
class RunningApplications;

// Quits or force-quits a process the user chose in the live app list, but only the very
// process the user chose, only the user's own, and never this application or the system's
// first processes.
class ProcessControl
{
public:
    // The process that asks and the user it runs as.
    struct Caller
    {
        qint32 pid = 0;
        quint32 uid = 0;

        static Caller current();
    };

    ProcessControl(const ProcessTable &table, RunningApplications &applications,
                   ProcessSignals &processSignals, Caller caller = Caller::current());

    // Identifies the process now running as `pid`. Reads the process table only, so it may
    // run on any thread.
    [[nodiscard]] Result<ProcessSelection> select(qint32 pid) const;
    // Asks the process to quit (`force`: kills it), after checking that it is still the
    // selected process. Call on the main thread.
    [[nodiscard]] Result<void> stop(const ProcessSelection &selection, bool force);

private:
    const ProcessTable &m_table;
    RunningApplications &m_applications;
    ProcessSignals &m_signals;
    Caller m_caller;
};

} // namespace zoradur
