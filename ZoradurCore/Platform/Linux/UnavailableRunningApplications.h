#pragma once

#include "Platform/RunningApplications.h"

namespace zoradur {

// No registry of running applications to ask: every process is treated as a plain process,
// which is then stopped with a signal.
class UnavailableRunningApplications final : public RunningApplications
{
public:
    Termination terminate(qint32 pid, bool force) override;
};

} // namespace zoradur
