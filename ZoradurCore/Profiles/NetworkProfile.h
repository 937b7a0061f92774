#pragma once

#include "Models/JsonCoding.h"

#include <QList>
#include <QString>

#include <optional>

namespace zoradur {

// The identity of one firewall profile: its id, compared as case-sensitive text. Everything a
// profile owns is stored elsewhere in the settings under this id. Names and symbols of user
// profiles come from the process-wide ProfileCatalog, so a profile in hand can be named
// anywhere without the settings record.
struct NetworkProfile
{
    // The three built-in profiles. Essentials keeps its old stored id "Travel".
    static const NetworkProfile essentials;
    static const NetworkProfile work;
    static const NetworkProfile unrestricted;

    QString rawValue;

    // Essentials, Work, Unrestricted.
    static QList<NetworkProfile> builtIns();
    // The built-ins, then the registered user profiles in their stored order.
    static QList<NetworkProfile> allCases();
    // Every profile that keeps rules: all of them but Unrestricted.
    static QList<NetworkProfile> ruleProfiles();
    // A built-in id, or the id of a registered user profile.
    static std::optional<NetworkProfile> fromRawValue(const QString &id);
    // Resolves a profile name a person typed: command words, titles, then name keys.
    static std::optional<NetworkProfile> matching(const QString &typed);

    // Lower case, split at runs of white space, the words joined with "-": "My  Office" and
    // "my-office" share the key "my-office".
    static QString nameKey(const QString &name);

    bool isBuiltIn() const;
    bool isCustom() const { return !isBuiltIn(); }
    // Only Unrestricted keeps no rules; an id that names no profile still counts as having them.
    bool hasRules() const;

    std::optional<QString> builtInTitle() const;
    // The registered name when not empty, else the built-in title, else the id.
    QString title() const;
    QString subtitle() const;
    QString defaultSymbol() const;
    // The registered symbol when it is one of ProfileSymbols::all(), else the default.
    QString symbol() const;
    // "essentials", "work", "unrestricted", or the name key of a user profile's title.
    QString commandName() const;

    bool operator==(const NetworkProfile &) const = default;
};

namespace ProfileSymbols {
// The symbols a profile may carry, in the order they are offered.
const QList<QString> &all();
bool contains(const QString &symbol);
} // namespace ProfileSymbols

namespace json {

// Written as the bare id. Any text reads: whether such a profile exists is checked where
// references are repaired or looked up.
template<>
struct Codec<NetworkProfile>
{
    static QJsonValue encode(Encoder &, const NetworkProfile &profile) { return profile.rawValue; }
    static bool decode(Decoder &decoder, const QJsonValue &value, NetworkProfile &out)
    {
        return Codec<QString>::decode(decoder, value, out.rawValue);
    }
};

} // namespace json

} // namespace zoradur
