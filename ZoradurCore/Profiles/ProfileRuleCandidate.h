#pragma once

#include "Models/Date.h"
#include "Models/JsonCoding.h"

#include <QString>

#include <optional>

namespace zoradur {

// An app, owner or agent that the profile editor offers as a rule target: seen in traffic,
// in filter events or among the installed applications.
struct ProfileRuleCandidate
{
    QString id;
    QString name;
    QString detail;
    std::optional<Date> lastSeen;

    bool operator==(const ProfileRuleCandidate &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"id", self.id);
        visit(u"name", self.name);
        visit(u"detail", self.detail);
        visit(u"lastSeen", self.lastSeen);
    }
};

} // namespace zoradur
