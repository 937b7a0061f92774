#pragma once

#include "Models/Date.h"
#include "Models/JsonCoding.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace zoradur {

// A block list the person added by its https address, kept in the settings file.
struct BlocklistSubscription
{
    // Most subscriptions a person may have, and most that are in force.
    static constexpr qsizetype maximumLists = 8;
    // Largest download of a subscribed list (16 MB).
    static constexpr qint64 maximumBytes = 16'777'216;
    // Most entries a subscribed list may hold.
    static constexpr qint64 maximumEntries = 500'000;

    // "sub-" followed by eight lower-case hexadecimal digits.
    QString id;
    // At most 60 characters.
    QString name;
    // The absolute https address as normalised when the list was added.
    QString url;
    // Absent means on; only an explicit false turns the list off.
    std::optional<bool> enabled;
    std::optional<Date> added;

    bool operator==(const BlocklistSubscription &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"id", self.id);
        visit(u"name", self.name);
        visit(u"url", self.url);
        visit(u"enabled", self.enabled);
        visit(u"added", self.added);
    }
};

} // namespace zoradur
