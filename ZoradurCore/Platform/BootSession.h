#pragma once

#include <QString>

#include <optional>

namespace zoradur {

// The running boot of the machine and how long it has been up. State that the app hands to the
// filter is bound to both, so every process must read them from the same source.
// Header-only: the filter model includes it without linking the core.
class BootSession
{
public:
    virtual ~BootSession() = default;
    // Changes at every start of the machine and is fixed for the life of a process; none when
    // the system does not report one.
    virtual std::optional<QString> bootSessionID() const = 0;
    // Seconds since boot, not counting time spent asleep; none when the clock cannot be read.
    virtual std::optional<double> uptimeSeconds() const = 0;
    // When the machine started, in whole seconds since 1970; none when the system does not
    // say.
    virtual std::optional<double> bootTime() const { return std::nullopt; }
};

} // namespace zoradur
