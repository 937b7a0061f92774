#pragma once

#include "Models/JsonCoding.h"

#include <QString>

#include <optional>

namespace zoradur {

// Destination rules a filter configuration holds that the policy cannot read, and so leaves
// out while the other rules apply: what the filter tells the app, so a person learns that a
// rule they made is not enforced.
struct LeftOutRule
{
    // The key under "networkPolicies" of the policy that holds the rule (a profile id); none
    // for the policy at the top level.
    std::optional<QString> policy;
    // Why, in one sentence for people.
    QString reason;

    bool operator==(const LeftOutRule &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"policy", self.policy);
        visit(u"reason", self.reason);
    }
};

} // namespace zoradur
