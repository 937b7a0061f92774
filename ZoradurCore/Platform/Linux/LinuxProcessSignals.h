#pragma once

#include "Platform/ProcessSignals.h"

namespace zoradur {

// Holds processes through process file descriptors: a descriptor names one process for its
// whole life and is never handed on to a process that reuses the id.
class LinuxProcessSignals final : public ProcessSignals
{
public:
    Result<std::unique_ptr<ProcessHandle>> open(qint32 pid) override;
};

} // namespace zoradur
