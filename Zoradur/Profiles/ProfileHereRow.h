#pragma once

#include "Models/Result.h"
#include "Profiles/NetworkProfile.h"

#include <QString>

#include <optional>

namespace zoradur {

struct SavedPreferences;
struct CurrentNetwork;

// The switcher's row that ties the profile in use to the network the computer is on now, and
// the sentence that says how long a hand-picked profile stays.
namespace ProfileHereRow {

// The network's own profile, when it still exists.
[[nodiscard]] std::optional<NetworkProfile> ownProfile(const SavedPreferences &preferences,
                                                       const QString &networkKey);
[[nodiscard]] bool isRemembered(const SavedPreferences &preferences, const QString &networkKey,
                                const NetworkProfile &current);
[[nodiscard]] std::optional<QString> note(const SavedPreferences &preferences,
                                          const CurrentNetwork &network,
                                          const NetworkProfile &current);

} // namespace ProfileHereRow

} // namespace zoradur
