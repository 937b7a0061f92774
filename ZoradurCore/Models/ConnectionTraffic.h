#pragma once

#include "TrafficRoute.h"

#include <QHash>
#include <QList>
#include <QString>

namespace zoradur {

// One socket of a process in a traffic sample, with its cumulative counters. The id (the
// socket's protocol and endpoints) matches the same socket from one sample to the next.
struct ConnectionTraffic
{
    QString id;
    TrafficRoute route = TrafficRoute::internet;
    QString interface;
    quint64 received = 0;
    quint64 sent = 0;

    bool operator==(const ConnectionTraffic &) const = default;
};

// The connections keyed by id. Rows sharing an id are one socket seen twice: their
// counters add up, and the later row's route and interface hold.
[[nodiscard]] QHash<QString, ConnectionTraffic>
connectionsByID(const QList<ConnectionTraffic> &connections);

} // namespace zoradur
