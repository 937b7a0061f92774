#pragma once

#include "Models/Date.h"

namespace zoradur {

// Every read of the time goes through a Clock so tests can hold time still.
class Clock
{
public:
    virtual ~Clock() = default;
    // Wall-clock time.
    virtual Date now() const = 0;
    // Seconds on a clock that never jumps (CLOCK_MONOTONIC); only differences mean anything.
    virtual double monotonicSeconds() const = 0;
};

class SystemClock final : public Clock
{
public:
    Date now() const override;
    double monotonicSeconds() const override;
};

} // namespace zoradur
