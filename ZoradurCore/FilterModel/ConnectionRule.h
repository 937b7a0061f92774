#pragma once

#include "Models/Date.h"
#include "Models/JsonCoding.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace zoradur {

// Allows or blocks one app's connections to one destination. The app builds these and hands
// the active profile's list to the filter, which compiles it once per policy; both sides read
// the same JSON. Decoded rules keep their fields exactly as written, canonical or not.
struct ConnectionRule
{
    QUuid id;
    // A bundle identifier, or "process:" followed by a process name.
    QString app;
    // A lower-case host name, an address, or an address range "address/prefix".
    QString host;
    // Decimal text; empty means any port.
    QString port;
    // "any", "outgoing" or "incoming".
    QString direction;
    bool allowed = false;
    QString profile;
    // Absent: the rule never expires.
    std::optional<Date> expires;
    // "tcp" or "udp"; absent means any transport.
    std::optional<QString> transport;
    // True limits a host-name rule to that exact name; absent includes its subdomains.
    std::optional<bool> exact;

    bool operator==(const ConnectionRule &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"id", self.id);
        visit(u"app", self.app);
        visit(u"host", self.host);
        visit(u"port", self.port);
        visit(u"direction", self.direction);
        visit(u"allowed", self.allowed);
        visit(u"profile", self.profile);
        visit(u"expires", self.expires);
        visit(u"transport", self.transport);
        visit(u"exact", self.exact);
    }
};

} // namespace zoradur
