#pragma once

#include "Models/Date.h"
#include "Models/JsonCoding.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace zoradur {

// Allows or blocks one app's connections to one destination. The app builds these and hands
// the active profile's list to the filter, which compiles it once per policy; both sides read
// the same JSON. Decoded rules keep their fields exactly as written, canonical or not: only
// `make` and `copy` bring host, transport and exact to their canonical forms.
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

    // A new rule with a random id. An unknown transport is dropped (any transport); `exact`
    // is kept only as true and only for a host name.
    [[nodiscard]] static ConnectionRule make(QString app, const QString &host, QString port,
                                             QString direction, bool allowed, QString profile,
                                             std::optional<Date> expires,
                                             const std::optional<QString> &transport,
                                             std::optional<bool> exact);
    // The same rule for another profile, with a new id and canonical forms again.
    [[nodiscard]] ConnectionRule copy(const QString &profile) const;

    // Lower-cased without surrounding dots and spaces; a range is written masked, as
    // "address/prefix", the prefix left out when every bit counts.
    static QString normalizeHost(const QString &host);
    // The canonical destination for what a person typed, or none when it cannot be a rule's
    // destination (a range of everything, a malformed or reserved name).
    [[nodiscard]] static std::optional<QString> validDestination(const QString &text);

    // True when the host is an address or an address range.
    bool isAddressRule() const;

    // Whether this rule applies to a flow with these values. Says nothing of `allowed` or
    // `profile`: what a match means is the caller's.
    bool matches(const QString &flowApp, const QString &process,
                 const std::optional<QString> &flowHost, const std::optional<QString> &flowAddress,
                 const std::optional<QString> &flowPort, const QString &flowDirection,
                 const std::optional<QString> &flowTransport, Date now) const;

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

private:
    friend struct CompiledConnectionRule;

    // The matching steps before and after the address test, shared with the compiled form.
    bool matchesAppAndScope(const QString &flowApp, const QString &process,
                            const std::optional<QString> &flowPort, const QString &flowDirection,
                            const std::optional<QString> &flowTransport, Date now) const;
    bool matchesName(const std::optional<QString> &flowHost,
                     const std::optional<QString> &flowAddress) const;
};

} // namespace zoradur
