#pragma once

#include "Models/Saturating.h"

#include <QSet>
#include <QString>

namespace zoradur {

// The sockets of one or more processes to one remote address, added up.
struct OpenDestination
{
    QString address;
    QSet<QString> ports;
    QSet<QString> protocols; // "TCP" and/or "UDP"
    quint64 received = 0;
    quint64 sent = 0;
    qint64 connections = 0;

    quint64 total() const { return saturatingAdd(received, sent); }
    bool operator==(const OpenDestination &) const = default;
};

} // namespace zoradur
