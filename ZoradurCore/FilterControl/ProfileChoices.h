#pragma once

namespace zoradur {

struct SavedPreferences;

// The kill switch as the active profile's choices make it, read by the kill switch's state.
namespace ProfileChoices {

// Whether the kill switch is on for the active profile: its own VPN requirement decides when
// it has one, else the global switch.
[[nodiscard]] bool killSwitchEnabled(const SavedPreferences &preferences);

} // namespace ProfileChoices

} // namespace zoradur
