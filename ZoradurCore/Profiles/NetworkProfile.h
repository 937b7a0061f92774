#pragma once

#include "Models/JsonCoding.h"

#include <QString>

namespace zoradur {

// The identity of one firewall profile: its id, compared as case-sensitive text. Everything a
// profile owns is stored elsewhere in the settings under this id.
struct NetworkProfile
{
    // The three built-in profiles. Essentials keeps its old stored id "Travel".
    static const NetworkProfile essentials;
    static const NetworkProfile work;
    static const NetworkProfile unrestricted;

    QString rawValue;

    bool isBuiltIn() const;

    bool operator==(const NetworkProfile &) const = default;
};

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
