#pragma once

#include "Platform/BootSession.h"

#include <QByteArray>

#include <mutex>

namespace zoradur {

// The kernel's random boot identifier and CLOCK_MONOTONIC. The monotonic clock stands still
// while the machine is suspended, as the uptime that state leases count does;
// CLOCK_BOOTTIME would keep running through sleep.
class LinuxBootSession final : public BootSession
{
public:
    // Read once, on the first call, and kept for the life of the object.
    std::optional<QString> bootSessionID() const override;
    std::optional<double> uptimeSeconds() const override;
    // The "btime" line of /proc/stat.
    std::optional<double> bootTime() const override;

    // The identifier in the contents of the boot-id file: the bytes before the first zero byte,
    // without the trailing newline, as UTF-8 with malformed sequences replaced.
    [[nodiscard]] static std::optional<QString> bootSessionIDFromBytes(const QByteArray &contents);

    // The boot time in the contents of /proc/stat.
    [[nodiscard]] static std::optional<double> bootTimeFromStat(const QByteArray &contents);

private:
    mutable std::once_flag m_readOnce;
    mutable std::optional<QString> m_bootSessionID;
};

} // namespace zoradur
