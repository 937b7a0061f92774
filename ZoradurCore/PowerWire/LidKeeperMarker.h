#pragma once

#include "Models/Date.h"

namespace zoradur {

// What the power helper keeps on disk (marker.json) from the start of a hold until the
// system's sleep setting is back as it was: whether that setting was already on, and when the
// hold began. The lid keeper's marker.
struct LidKeeperMarker
{
    bool previous = false;
    Date since;

    bool operator==(const LidKeeperMarker &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"previous", self.previous);
        visit(u"since", self.since);
    }
};

} // namespace zoradur
