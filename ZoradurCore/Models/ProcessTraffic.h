#pragma once

#include "ConnectionTraffic.h"
#include "Saturating.h"

#include <QList>
#include <QString>

namespace zoradur {

// One process row of a traffic sample: cumulative counters as the traffic table reports
// them and the process's sockets in table order. Rows carry no equality: the pid is their
// identity.
struct ProcessTraffic
{
    qint32 pid = 0;
    QString process;
    quint64 received = 0;
    quint64 sent = 0;
    QList<ConnectionTraffic> connections;

    qint32 id() const { return pid; }
    quint64 totalBytes() const { return saturatingAdd(received, sent); }
};

} // namespace zoradur
