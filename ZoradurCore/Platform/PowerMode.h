#pragma once

namespace zoradur {

// Whether the person asked the machine to save power, which background work honours by
// running less often.
class PowerMode
{
public:
    virtual ~PowerMode() = default;
    // Cheap: callers ask at every decision.
    [[nodiscard]] virtual bool isLowPowerModeEnabled() const = 0;
};

} // namespace zoradur
