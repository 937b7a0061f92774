#pragma once

#include "Models/JsonCoding.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace zoradur {

// What the profile scheduler remembers between runs, kept in the settings file so that a
// restart continues where it left off.
struct ProfileScheduleState
{
    // The schedule whose profile the scheduler put in force last.
    std::optional<QUuid> applied;
    // The profile in force before an unbroken run of schedules began; restored when it ends.
    std::optional<QString> previous;

    bool operator==(const ProfileScheduleState &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"applied", self.applied);
        visit(u"previous", self.previous);
    }
};

} // namespace zoradur
