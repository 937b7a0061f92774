#pragma once

#include "UserDefaults.h"

#include <QLocale>
#include <QString>

namespace zoradur {

// The short byte and rate texts the whole application shows. Units are decimal (1 KB is
// 1000 bytes). Locales that write ASCII digits get texts built here with fixed rounding, so a
// list of rows reads the same everywhere; other locales get Qt's locale-aware formatting.
// Every function may be called from any thread.
namespace TrafficFormat {

// "Rates in bits per second", set from the menu-bar settings.
inline constexpr DefaultsKey<bool> menuBitsKey {"menu.bits", false};

// "999 B", "12 KB", "1.3 MB", "1.05 GB"; terabytes and up in the locale's own style.
[[nodiscard]] QString bytes(quint64 count, const QLocale &locale = QLocale());

// A rate in bytes per second: "1.3 MB/s", or in bits per second when the user asked for bits.
// The choice is read from the defaults on every call, so a change applies at once.
[[nodiscard]] QString rate(double bytesPerSecond, const UserDefaults &defaults,
                           const QLocale &locale = QLocale());

// A rate in bytes per second shown in bits per second: "800 bps", "10 kbps", "1.0 Mbps",
// "1.00 Gbps".
[[nodiscard]] QString bitRate(double bytesPerSecond, const QLocale &locale = QLocale());

// A whole-number rate for the narrow menu-bar readings: "999 B/s", "1 KB/s", "1 Mbps".
[[nodiscard]] QString compactRate(double bytesPerSecond, bool bits,
                                  const QLocale &locale = QLocale());

} // namespace TrafficFormat

} // namespace zoradur
