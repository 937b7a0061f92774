#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace zoradur {

class BootSession;

// Bounds state that only the running app can keep true (a spent budget, apps at their limit,
// paused updaters and sync clients). The app issues a lease with that state; the filter drops
// the state once the machine has restarted or its uptime has passed the lease's end, so
// nothing stays blocked after the app quit or hung.
struct StateLease
{
    // Leases are issued in steps of this many seconds of uptime.
    static constexpr double length = 900.0;

    // The boot in which the lease was issued; empty means the boot is not compared.
    QString boot;
    // Uptime in seconds up to which the lease holds (exclusive).
    double until = 0.0;

    // Every lease issued within one step is the same, so a dictionary rewritten in that step
    // stays equal to the previous one. It ends 900 to 1800 seconds after `uptime`.
    [[nodiscard]] static StateLease issued(const QString &boot, double uptime);

    // An empty identifier on either side switches the boot comparison off.
    [[nodiscard]] bool holds(const QString &currentBoot, double uptime) const;

    // The form written under "stateLease" in the vendor dictionary.
    [[nodiscard]] QVariantMap configuration() const;
    // Lenient: anything but a non-empty dictionary with a numeric "until" gives no lease, and a
    // "boot" that is not text reads as empty.
    [[nodiscard]] static std::optional<StateLease> fromConfiguration(const QVariant &value);

    // The running boot's identifier, or empty when the system reports none, which leaves
    // leases bounded by uptime alone.
    [[nodiscard]] static QString currentBoot(const BootSession &session);

    bool operator==(const StateLease &) const = default;
};

} // namespace zoradur
