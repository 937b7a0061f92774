#pragma once

#include <QString>

#include <optional>

namespace zoradur {

// Who the code behind an audit token is, as its signature (or, without signatures, its
// executable) says: the identifier rules are keyed by, the executable's file name, and the
// team the signature claims, unchecked.
struct CodeIdentity
{
    QString identifier;
    QString process;
    std::optional<QString> team;

    bool operator==(const CodeIdentity &) const = default;
};

} // namespace zoradur
