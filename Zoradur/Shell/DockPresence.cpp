#include "DockPresence.h"

#include "ShellDefaults.h"

#include <algorithm>

namespace zoradur::DockPresence {

bool keepsIcon(const UserDefaults &defaults)
{
    if (ShellDefaults::flag(defaults, ShellDefaults::dockIconAlways))
        return true;
    return !ShellDefaults::flag(defaults, ShellDefaults::mainMenuVisible)
        && !ShellDefaults::flag(defaults, ShellDefaults::wifiMenuVisible)
        && !ShellDefaults::flag(defaults, ShellDefaults::awakeMenuVisible);
}

std::optional<Change> refresh(const QList<WindowFacts> &windows, bool keepsIcon,
                              ActivationPolicy current)
{
    const bool windowOpen = std::ranges::any_of(windows, [](const WindowFacts &window) {
        return !window.isClosing && window.isVisibleOrMinimized && window.isNormalLevel
            && window.hasTitleBar && window.canBecomeMain;
    });
    const ActivationPolicy target =
        windowOpen || keepsIcon ? ActivationPolicy::regular : ActivationPolicy::accessory;
    if (target == current)
        return std::nullopt;
    return Change{target, windowOpen};
}

} // namespace zoradur::DockPresence
