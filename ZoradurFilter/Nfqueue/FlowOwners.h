#pragma once

#include "FlowKey.h"

#include <QByteArray>
#include <QHash>

#include <optional>

namespace zoradur {

class ProcessTable;
class SocketDiagnostics;
class SocketOwners;

// Who opened a queued connection: its socket found by one exact socket-diagnostics query
// for the 5-tuple (for a connection not accepted yet, its listener by a second one), the
// socket's process through the cached descriptor tables, and the process's start time, made
// into an audit token. Not thread-safe: one caller at a time.
class FlowOwners
{
public:
    struct Owner
    {
        QByteArray auditToken; // empty when no process was found
        quint32 socketInode = 0; // 0 when no socket was found
    };

    FlowOwners(SocketDiagnostics &diagnostics, SocketOwners &sockets,
               const ProcessTable &processes);

    // `uid` and `gid` are what the queue reports for a local socket's packets.
    Owner find(const FlowKey &key, std::optional<quint32> uid, std::optional<quint32> gid,
               double monotonicNow);
    // The socket of a connection that ended may be held by none, or reused.
    void forget(quint32 socketInode);

private:
    SocketDiagnostics &m_diagnostics;
    SocketOwners &m_sockets;
    const ProcessTable &m_processes;
    QHash<qint32, quint64> m_startTimes;
};

} // namespace zoradur
