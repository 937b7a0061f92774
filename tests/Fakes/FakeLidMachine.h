#pragma once

#include "PowerWire/LidKeeper.h"

#include <QList>

namespace zoradur::test {

// The machine as the lid keeper sees it: the sleep-disable setting (none: unreadable), whether
// each way of setting it is refused, and the power state; every set is recorded.
struct FakeLidMachine
{
    std::optional<bool> setting = false;
    bool refuseOn = false;
    bool refuseOff = false;
    PowerState power{80, true, QStringLiteral("nominal"), false};
    QList<bool> sets;

    LidKeeper::System system()
    {
        return {[this] { return setting; },
                [this](bool value) {
                    sets.append(value);
                    if (value ? refuseOn : refuseOff)
                        return false;
                    setting = value;
                    return true;
                },
                [this] { return power; }};
    }
};

} // namespace zoradur::test
