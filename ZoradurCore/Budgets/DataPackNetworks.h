#pragma once

#include "Models/JsonCoding.h"

#include <QMap>
#include <QString>

#include <optional>

namespace zoradur {

// Which networks use a data pack: networks chosen one by one, and any network whose name
// contains some text. The key "unknown" (a network that could not be identified) never
// belongs to a pack.
struct DataPackNetworks
{
    // Network key to the network's display name when it was chosen.
    QMap<QString, QString> keys;
    std::optional<QString> nameContains;

    bool isEmpty() const;
    // What the pack editors store: without "unknown", and without a blank name text.
    DataPackNetworks normalized() const;
    // The name is compared ignoring letter case and diacritics.
    bool matches(QStringView networkKey, const std::optional<QString> &networkName) const;
    // Whether this choice and another can both apply to one network: a shared key, a known
    // network both take (knownNames maps network keys to display names), or name texts of
    // which one contains the other.
    bool overlaps(const DataPackNetworks &other, const QMap<QString, QString> &knownNames) const;
    // One line for the views: the chosen networks' names in code-point order, then
    // names with “text”, joined with ", ".
    QString summary() const;

    bool operator==(const DataPackNetworks &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"keys", self.keys);
        visit(u"nameContains", self.nameContains);
    }
};

} // namespace zoradur
