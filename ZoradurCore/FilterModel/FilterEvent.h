#pragma once

#include "DecisionTrace.h"
#include "ProtectionDetail.h"

#include "Models/Date.h"
#include "Models/JsonCoding.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace zoradur {

// One connection the filter blocked, as the filter reports it to the app and the app keeps it
// in its journal. Several events about one flow share its identifier.
struct FilterEvent
{
    QUuid id;
    Date date;
    QString app;
    // "Unknown endpoint" when the flow named none.
    QString endpoint;
    QString direction; // "outgoing" or "incoming"
    QString reason;
    // For a delegated flow, the process that made the connection on the app's behalf.
    std::optional<QString> via;
    std::optional<ProtectionDetail> protection;
    std::optional<DecisionTrace> trace;

    // The distinct hosts the event names (endpoint, protection host, reason, trace), lower
    // case, in the order first met; what erasing a host's history searches.
    [[nodiscard]] QStringList historyHosts() const;

    bool operator==(const FilterEvent &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"id", self.id);
        visit(u"date", self.date);
        visit(u"app", self.app);
        visit(u"endpoint", self.endpoint);
        visit(u"direction", self.direction);
        visit(u"reason", self.reason);
        visit(u"via", self.via);
        visit(u"protection", self.protection);
        visit(u"trace", self.trace);
    }
};

} // namespace zoradur
