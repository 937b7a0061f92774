#pragma once

#include "FilterModel/ProtectionSettings.h"
#include "Protection/ProtectionList.h"

#include <QList>
#include <QString>

#include <optional>

namespace zoradur {

struct SavedPreferences;

// Reads the person's Protection choices out of the settings: which parts are on, which lists
// are in force, and the options the filter is handed. Absent switches take their defaults:
// threats on, trackers and the agent guard off.
namespace ProtectionPreferences {

inline constexpr qint64 defaultUploadLimitMB = 10;
inline constexpr qint64 minimumUploadLimitMB = 1;
inline constexpr qint64 maximumUploadLimitMB = 10'000;

[[nodiscard]] bool threats(const SavedPreferences &preferences);
[[nodiscard]] bool trackers(const SavedPreferences &preferences);
[[nodiscard]] bool agentGuard(const SavedPreferences &preferences);
[[nodiscard]] QList<ProtectionList> lists(const SavedPreferences &preferences);
[[nodiscard]] QList<ProtectionList> subscriptions(const SavedPreferences &preferences);
// The options for the filter, with the digest of the index in force.
[[nodiscard]] ProtectionSettings settings(const SavedPreferences &preferences,
                                          const std::optional<QString> &digest);

} // namespace ProtectionPreferences

} // namespace zoradur
