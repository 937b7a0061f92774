#pragma once

#include "Date.h"
#include "JsonCoding.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace zoradur {

// The running byte totals of one network, kept per network key.
struct NetworkSession
{
    QString name;
    quint64 received = 0;
    quint64 sent = 0;
    std::optional<bool> identified;
    // Signature of the route by which the network was recognised.
    std::optional<QString> routeSignature;
    std::optional<quint64> local;
    std::optional<quint64> unattributed;
    // The budget session in which the totals were counted.
    std::optional<QUuid> budgetSession;
    // Start of the totals.
    std::optional<Date> since;

    NetworkSession() = default;
    // The route signature and the start of the totals are filled in later.
    NetworkSession(QString name, quint64 received, quint64 sent,
                   std::optional<bool> identified = std::nullopt,
                   std::optional<quint64> local = std::nullopt,
                   std::optional<quint64> unattributed = std::nullopt,
                   std::optional<QUuid> budgetSession = std::nullopt);

    bool operator==(const NetworkSession &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"name", self.name);
        visit(u"received", self.received);
        visit(u"sent", self.sent);
        visit(u"identified", self.identified);
        visit(u"routeSignature", self.routeSignature);
        visit(u"local", self.local);
        visit(u"unattributed", self.unattributed);
        visit(u"budgetSession", self.budgetSession);
        visit(u"since", self.since);
    }
};

} // namespace zoradur
