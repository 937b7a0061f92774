#pragma once

#include "PowerWire/PowerState.h"

#include <functional>
#include <memory>

namespace zoradur {

// Calls its owner when the computer moves between mains and battery, while it lives.
class PowerSourceWatcher
{
public:
    virtual ~PowerSourceWatcher() = default;
};

// The computer's power source, thermal state and Low Power Mode, and news of mains and
// battery changes.
class PowerSources
{
public:
    virtual ~PowerSources() = default;
    // Now; never fails.
    [[nodiscard]] virtual PowerState current() const = 0;
    // `changed` runs on the calling thread at each change until the watcher goes; none when
    // the system offers no news of changes.
    [[nodiscard]] virtual std::unique_ptr<PowerSourceWatcher>
    watch(std::function<void()> changed) = 0;
};

} // namespace zoradur
