#pragma once

#include "Approvals/NewAppPolicy.h"
#include "Profiles/ProfileOptions.h"

#include <QString>

namespace zoradur {

struct SavedPreferences;

// What one profile chooses for itself, falling back to the global settings. Read by the
// policy the filter receives and by the kill switch's state.
namespace ProfileChoices {

// The profile's own mode; else ask, block, alert or allow from the global flags.
[[nodiscard]] NewAppPolicy::Mode newAppMode(const SavedPreferences &preferences,
                                            const QString &profile);
// Inherit when the profile sets none.
[[nodiscard]] ProfileVPNRequirement vpnRequirement(const SavedPreferences &preferences,
                                                   const QString &profile);
// The profile's own choice, else the global one, else no.
[[nodiscard]] bool allowsApple(const SavedPreferences &preferences, const QString &profile);
// Whether the kill switch is on for the active profile: its own VPN requirement decides when
// it has one, else the global switch.
[[nodiscard]] bool killSwitchEnabled(const SavedPreferences &preferences);

} // namespace ProfileChoices

} // namespace zoradur
