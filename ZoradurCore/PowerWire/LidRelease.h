#pragma once

#include "Models/Date.h"

#include <QString>

namespace zoradur {

// Why and when a lid-closed hold ended, or why a request for one was refused.
struct LidRelease
{
    QString reason;
    Date date;

    bool operator==(const LidRelease &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"reason", self.reason);
        visit(u"date", self.date);
    }
};

} // namespace zoradur
