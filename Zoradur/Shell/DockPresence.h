#pragma once

#include <QList>

#include <optional>

namespace zoradur {

class UserDefaults;

// When the app shows an icon in the desktop's window list: while one of its ordinary windows
// is open, or always when the person keeps it or has hidden every menu-bar item (then it is
// the only way back in). Linux desktops show a running app's icon for its open windows on
// their own, so nothing applies a policy there; the rule is kept for the settings that
// describe it.
namespace DockPresence {

enum class ActivationPolicy { regular, accessory };

// What the rule needs to know of one of the app's windows.
struct WindowFacts
{
    bool isClosing = false;
    bool isVisibleOrMinimized = false;
    bool isNormalLevel = true;
    bool hasTitleBar = true;
    bool canBecomeMain = true;
};

struct Change
{
    ActivationPolicy policy = ActivationPolicy::regular;
    // Only a window that appeared brings the app forward.
    bool activates = false;

    bool operator==(const Change &) const = default;
};

[[nodiscard]] bool keepsIcon(const UserDefaults &defaults);

// The change the windows and the keep-icon test call for; none when the policy in force is
// already right.
[[nodiscard]] std::optional<Change> refresh(const QList<WindowFacts> &windows, bool keepsIcon,
                                            ActivationPolicy current);

} // namespace DockPresence

} // namespace zoradur
