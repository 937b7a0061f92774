#pragma once

#include "Platform/ContinuousTimers.h"

namespace zoradur {

// Each wait is a timer of the kernel on the boot-time clock (CLOCK_BOOTTIME), which counts
// the time spent suspended, watched by the event loop. Where that clock cannot be had, the
// event loop's own timer stands in; it stops while the machine sleeps.
class LinuxContinuousTimers final : public ContinuousTimers
{
public:
    std::unique_ptr<Wait> after(double seconds, QObject *context,
                                std::function<void()> fire) override;
};

} // namespace zoradur
