#include "FlowOwners.h"

#include "FilterModel/AuditToken.h"
#include "Platform/ProcessTable.h"
#include "SocketDiagnostics.h"
#include "SocketOwners.h"

#include <netinet/in.h>
#include <netinet/tcp.h>

namespace zoradur {

FlowOwners::FlowOwners(SocketDiagnostics &diagnostics, SocketOwners &sockets,
                       const ProcessTable &processes)
    : m_diagnostics(diagnostics)
    , m_sockets(sockets)
    , m_processes(processes)
{ }

FlowOwners::Owner FlowOwners::find(const FlowKey &key, std::optional<quint32> uid,
                                   std::optional<quint32> gid, double monotonicNow)
{
    InetSocket tuple;
    tuple.family = key.family;
    tuple.protocol = key.protocol;
    tuple.localAddress = key.localAddress;
    tuple.remoteAddress = key.remoteAddress;
    tuple.localPort = key.localPort;
    tuple.remotePort = key.remotePort;
    std::optional<InetSocket> socket;
    if (!m_diagnostics.find(tuple, socket).isEmpty() || !socket)
        return {};
    // A TCP connection that its listener has not accepted yet (its SYN-ACK on its way, or
    // waiting in the accept queue) has no descriptor, and so no process: it is the listener's,
    // whose owner will accept it. Asked for with no remote end, the kernel gives the socket
    // that listens on the local end.
    if (socket->inode == 0 && key.protocol == IPPROTO_TCP) {
        InetSocket listening = tuple;
        listening.remoteAddress = {};
        listening.remotePort = 0;
        if (!m_diagnostics.find(listening, socket).isEmpty() || !socket
            || socket->state != TCP_LISTEN)
            return {};
    }
    if (socket->inode == 0)
        return {};

    Owner owner;
    owner.socketInode = socket->inode;
    QList<qint32> ended;
    const std::optional<qint32> pid = m_sockets.find(socket->inode, monotonicNow, ended);
    for (const qint32 gone : std::as_const(ended))
        m_startTimes.remove(gone);
    if (!pid)
        return owner;
    // A start time read once holds while the process lives; the socket table sees it end,
    // so a reused process id is read afresh.
    auto started = m_startTimes.constFind(*pid);
    if (started == m_startTimes.cend()) {
        const std::optional<ProcessRecord> process = m_processes.record(*pid);
        if (!process)
            return owner;
        started = m_startTimes.insert(*pid, process->startMicroseconds);
    }
    owner.auditToken = AuditToken::make(uid.value_or(socket->uid), gid.value_or(0), *pid, *started);
    return owner;
}

void FlowOwners::forget(quint32 socketInode)
{
    if (socketInode != 0)
        m_sockets.forgetSocket(socketInode);
}

} // namespace zoradur
