#pragma once

#include "LidLease.h"
#include "LidRelease.h"

#include <optional>

namespace zoradur {

// The power helper's answer to every lid call: the hold in force and since when (both absent
// when nothing is held), and the most recent end or refusal, kept across later holds.
struct LidHoldStatus
{
    std::optional<LidLease> lease;
    std::optional<Date> since;
    std::optional<LidRelease> released;

    bool operator==(const LidHoldStatus &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"lease", self.lease);
        visit(u"since", self.since);
        visit(u"released", self.released);
    }
};

} // namespace zoradur
