#pragma once

#include "Models/JsonCoding.h"

#include <QString>

#include <optional>

namespace zoradur {

// A site to forget from stored history: a canonical host name or address, and whether the
// names below it go too.
struct HostMatch
{
    QString host;
    // Never set for an address.
    bool subdomains = false;

    // The bare host of a stored host or endpoint text: a port, brackets and trailing dots
    // dropped; case is kept. None when nothing is left.
    [[nodiscard]] static std::optional<QString> normalizedHost(const QString &text);
    // What a person typed as a site: a host name, an address (with or without a port) or a URL
    // with a host. None when it is none of these.
    [[nodiscard]] static std::optional<HostMatch> fromInput(const QString &input, bool subdomains);

    // Whether a stored host or endpoint text names this site (or, with subdomains, a name
    // below it), in any letter case.
    [[nodiscard]] bool matches(const QString &stored) const;

    bool operator==(const HostMatch &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"host", self.host);
        visit(u"subdomains", self.subdomains);
    }
};

} // namespace zoradur
