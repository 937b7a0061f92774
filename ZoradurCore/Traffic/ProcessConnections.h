#pragma once

#include "OpenDestination.h"

#include <QList>

namespace zoradur {

// Where one process is connected right now.
struct ProcessConnections
{
    // Largest total first; equal totals by address.
    QList<OpenDestination> destinations;
    // Bytes of UDP sockets with no remote address or port.
    quint64 unlabelledUDP = 0;

    bool operator==(const ProcessConnections &) const = default;
};

} // namespace zoradur
