#include "ConnectionTraffic.h"

#include "Saturating.h"

namespace zoradur {

QHash<QString, ConnectionTraffic> connectionsByID(const QList<ConnectionTraffic> &connections)
{
    QHash<QString, ConnectionTraffic> byID;
    byID.reserve(connections.size());
    for (const ConnectionTraffic &connection : connections) {
        const auto existing = byID.find(connection.id);
        if (existing == byID.end()) {
            byID.insert(connection.id, connection);
            continue;
        }
        existing->route = connection.route;
        existing->interface = connection.interface;
        existing->received = saturatingAdd(existing->received, connection.received);
        existing->sent = saturatingAdd(existing->sent, connection.sent);
    }
    return byID;
}

} // namespace zoradur
