#pragma once

#include "Models/JsonCoding.h"

#include <QString>

#include <optional>

namespace zoradur {

// The name and symbol of a profile: a user profile's own, or the person's renaming of a
// built-in one. Rules, options and schedules live elsewhere under the same id.
struct ProfileDefinition
{
    QString id;
    std::optional<QString> name;
    // The name of a symbol image.
    std::optional<QString> symbol;

    bool operator==(const ProfileDefinition &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"id", self.id);
        visit(u"name", self.name);
        visit(u"symbol", self.symbol);
    }
};

} // namespace zoradur
