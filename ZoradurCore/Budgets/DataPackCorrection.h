#pragma once

#include "Models/Date.h"
#include "Models/JsonCoding.h"

#include <QtGlobal>

namespace zoradur {

// The latest figure the carrier gave for a pack, beside what this machine had counted then.
struct DataPackCorrection
{
    Date at;
    // What the carrier said was left.
    quint64 leftBytes = 0;
    // What this machine had counted for the pack at that moment.
    quint64 macBytes = 0;

    bool operator==(const DataPackCorrection &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"at", self.at);
        visit(u"leftBytes", self.leftBytes);
        visit(u"macBytes", self.macBytes);
    }
};

} // namespace zoradur
