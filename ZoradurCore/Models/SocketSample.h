#pragma once

#include "ByteCount.h"
#include "Date.h"

#include <QMap>
#include <QString>

#include <functional>

namespace zoradur {

// Cumulative counters of a whole (a process) and of the sockets that make it up, under
// socket keys the caller keeps stable between samples.
struct SocketSample
{
    // Called with a socket key, its received and sent bytes, and whether the socket is new
    // (unknown before, or its counters went backwards).
    using Visitor =
        std::function<void(const QString &key, quint64 received, quint64 sent, bool isNew)>;

    Date at;
    ByteCount total;
    QMap<QString, ByteCount> sockets;

    // Shares the growth of the total since the previous sample among the sockets, so that
    // no socket is credited with more than the whole moved, and returns what no socket took.
    // Continuing sockets are served first; new sockets share what is left only when they
    // all fit in it (or there is just one of them), since their whole counters may include
    // traffic from before the previous sample.
    [[nodiscard]] ByteCount delta(const SocketSample *previous, const Visitor &visit) const;
};

} // namespace zoradur
