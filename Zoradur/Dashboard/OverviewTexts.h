#pragma once

#include "Diagnostics/ConnectionHealth.h"
#include "Models/Date.h"

#include <QLocale>
#include <QString>

#include <optional>

// The texts of the Overview page's cards. Each reading may be missing (no check has finished,
// no radio, no speed test yet), and then the card says so in its own words.
namespace zoradur::OverviewTexts {

// The Overview counts the events of the last 24 hours.
inline constexpr double eventWindow = 86400;

// "Offline" when not connected, else the word for the latest check's health ("Checking" with
// no level yet).
[[nodiscard]] QString health(bool connected, std::optional<ConnectionHealth> level);
// The network kind, " · " and whether it is metered.
[[nodiscard]] QString network(const QString &kind, bool metered);
// The round-trip average in whole milliseconds, "—" without one.
[[nodiscard]] QString latency(std::optional<double> average, const QLocale &locale);
// "Jitter 1.2 ms", or "Waiting for replies" without a jitter.
[[nodiscard]] QString jitter(std::optional<double> jitter, const QLocale &locale);
// "-61 dBm", "—" without a reading.
[[nodiscard]] QString signal(std::optional<int> rssi);
// "Channel 36", or "No radio sample".
[[nodiscard]] QString channel(std::optional<int> channel);
// The last test's download speed with one decimal, "—" without a test.
[[nodiscard]] QString speed(std::optional<double> downloadMbps, const QLocale &locale);
// When the last test ran (short date and time), or "Run a test in Speed".
[[nodiscard]] QString speedTime(std::optional<Date> date, const QLocale &locale);

} // namespace zoradur::OverviewTexts
