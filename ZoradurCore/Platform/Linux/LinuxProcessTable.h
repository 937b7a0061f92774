#pragma once

#include "Platform/ProcessTable.h"

#include <mutex>

namespace zoradur {

// The process table from /proc. Other users' processes answer as far as /proc shows them.
class LinuxProcessTable final : public ProcessTable
{
public:
    std::optional<Date> startTime(qint32 pid) const override;

private:
    std::optional<double> bootTime() const;

    mutable std::once_flag m_bootTimeRead;
    mutable std::optional<double> m_bootTime;
};

} // namespace zoradur
