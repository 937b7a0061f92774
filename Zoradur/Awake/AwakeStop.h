#pragma once

#include <QString>

namespace zoradur {

class SessionStore;

// The one control that ends what keeps the computer awake, as the panel and the menus offer
// it: its title, its tip and which of the store's ends it runs.
struct AwakeStop
{
    enum class Action { turnOff, endAwake, stop };

    QString title;
    QString tip;
    Action action = Action::stop;

    bool operator==(const AwakeStop &) const = default;

    [[nodiscard]] static AwakeStop of(const SessionStore &store);
};

} // namespace zoradur
