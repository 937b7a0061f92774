#pragma once

#include "Models/UserDefaults.h"

#include <QVariant>

#include <optional>

namespace zoradur::ShellDefaults {

// Whether each menu-bar item is shown; the status menus and settings write the same keys.
inline constexpr DefaultsKey<bool> mainMenuVisible{"mainMenuVisible", true};
inline constexpr DefaultsKey<bool> wifiMenuVisible{"wifiMenuVisible", true};
inline constexpr DefaultsKey<bool> awakeMenuVisible{"awakeMenuVisible", false};
// Keep the window-list icon with no window open.
inline constexpr DefaultsKey<bool> dockIconAlways{"dockIconAlways", false};
inline const DefaultsKey<QString> appIcon{"appIcon", QString()};
// Set once the app has made its one automatic login-item registration.
inline constexpr DefaultsKey<bool> loginItemDefaulted{"loginItemDefaulted", false};
inline constexpr DefaultsKey<bool> measurementFirstValue{"measurement.firstValue", false};
inline constexpr DefaultsKey<bool> measurementInvitationSeen{"measurement.invitationSeen", false};
inline constexpr DefaultsKey<int> hintsMenuOpens{"hints.menuOpens", 0};
// Set once the command-line tool was linked by itself at launch.
inline constexpr DefaultsKey<bool> cliAutoLinked{"cli.autoLinked", false};
// A guided repair turned the filter off for a test and the run ended before it came back.
inline constexpr DefaultsKey<bool> healthGuideFilterOff{"healthGuide.filterOff", false};

// A stored Boolean, read strictly: the defaults file keeps Booleans as "true" and "false",
// and any other value is not one.
[[nodiscard]] std::optional<bool> storedBool(const QVariant &value);

// The key's Boolean when one is stored, else its default.
[[nodiscard]] bool flag(const UserDefaults &defaults, const DefaultsKey<bool> &key);

} // namespace zoradur::ShellDefaults
