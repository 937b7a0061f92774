#pragma once

#include "Models/UserDefaults.h"

#include <QString>

namespace zoradur::AppListDefaults {

// The sort column every app list shares; its direction is each list's own.
inline const DefaultsKey<QString> sort{"apps.sort", QStringLiteral("Session")};
// Helpers, services and command-line tools listed under the application they belong to.
inline constexpr DefaultsKey<bool> groupHelpers{"apps.groupHelpers", true};
// Whether the per-app firewall section is expanded, in every app's panel at once.
inline constexpr DefaultsKey<bool> firewallOpen{"appPanel.firewallOpen", false};

} // namespace zoradur::AppListDefaults
