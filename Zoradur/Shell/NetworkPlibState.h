#pragma once

#include "Diagnostics/ConnectionHealth.h"
#include "Models/Date.h"

#include <QString>

#include <optional>

namespace zoradur {

class DiagnosticStore;

// The connection's state as the mascot in the menu bar shows it; the widget status uses the
// same cases, rules and raw values.
enum class NetworkPlibState { healthy, unstable, poor, offline, checking, login };

// What the state needs of the diagnostics store's latest sample.
struct PlibSnapshotFacts
{
    Date date;
    std::optional<bool> captivePortal;
    ConnectionHealth health = ConnectionHealth::unknown;
};

namespace PlibState {

// A sample this old or older no longer says anything.
inline constexpr double staleSeconds = 180;

// Offline when not connected; checking without a fresh sample (one dated after now is fresh);
// login behind a sign-in page; otherwise the sample's health.
[[nodiscard]] NetworkPlibState evaluate(bool connected,
                                        const std::optional<PlibSnapshotFacts> &snapshot, Date now);
// What the state reads of the diagnostics store's latest sample; none without either.
[[nodiscard]] std::optional<PlibSnapshotFacts> snapshotFacts(const DiagnosticStore *diagnostics);

[[nodiscard]] QString rawValue(NetworkPlibState state);
[[nodiscard]] std::optional<NetworkPlibState> fromRawValue(const QString &rawValue);
// "Network healthy", "Offline", ...: translated.
[[nodiscard]] QString accessibilityText(NetworkPlibState state);
// The character of the badge beside the outline; none for healthy and checking.
[[nodiscard]] std::optional<QChar> badge(NetworkPlibState state);

} // namespace PlibState

} // namespace zoradur
