#pragma once

#include "InetSocket.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace zoradur {

// The kernel's socket diagnostics (NETLINK_SOCK_DIAG): every TCP and UDP socket of the
// network namespace, with the byte counters of TCP sockets. Needs no privilege.
class SocketDiagnostics
{
public:
    SocketDiagnostics();
    ~SocketDiagnostics();
    SocketDiagnostics(const SocketDiagnostics &) = delete;
    SocketDiagnostics &operator=(const SocketDiagnostics &) = delete;

    // Empty when the diagnostics socket is open, else why it is not.
    const QString &openError() const { return m_openError; }

    // Appends the sockets of one family (AF_UNSPEC: both) and protocol whose state is in
    // `states` (a bit per TCP state number). Returns an empty text, or the reason the dump
    // failed.
    QString dump(int family, int protocol, quint32 states, QList<InetSocket> &sockets);
    // The one socket with the 5-tuple of `tuple` (its family, protocol, addresses and ports),
    // asked of the kernel without a dump; a TCP connection that is not yet accepted gives its
    // listening socket. Empty `found` with an empty text when there is none.
    QString find(const InetSocket &tuple, std::optional<InetSocket> &found);

private:
    QString exchange(const void *request, size_t length, int protocol, bool isDump,
                     QList<InetSocket> &sockets);

    int m_fd = -1;
    quint32 m_sequence = 0;
    QString m_openError;
    bool m_hasBothFamiliesDump = true;
    std::vector<quint8> m_buffer;
};

} // namespace zoradur
