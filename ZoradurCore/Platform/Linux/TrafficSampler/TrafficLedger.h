#pragma once

#include "InetSocket.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace zoradur {

enum class TableColumn { interface, bytesIn, bytesOut };

// A socket of this refresh with the process that holds it and where its traffic goes.
struct ObservedSocket
{
    InetSocket socket;
    qint32 pid = 0;
    QString interfaceName;
    // The interface of an IPv6 link-local address's zone, written after "%".
    QString zone;
    // Bytes over loopback that the kernel's counters keep apart from the socket's counts; the
    // sampler adds them in where its scope takes in loopback, before the ledger sees them.
    quint64 loopbackReceived = 0;
    quint64 loopbackSent = 0;
};

// Keeps each process's traffic cumulative from refresh to refresh, as the traffic table
// reports it: the bytes of a socket that closed, or whose counters began again, stay with its
// process until the process ends. Writes the table in the format the traffic parsers read: a header, then each
// process row followed by the rows of its sockets.
class TrafficLedger
{
public:
    using ProcessNames = std::function<QString(qint32 pid)>;

    // `sockets` are the sockets in the table's scope; `ended` the processes that ended since
    // the last refresh.
    void update(const std::vector<ObservedSocket> &sockets, const QList<qint32> &ended);
    // Asks a process's name once for as long as the process stays in the table.
    [[nodiscard]] QByteArray table(const QList<TableColumn> &columns,
                                   const ProcessNames &processName) const;

    [[nodiscard]] static QByteArray header(const QList<TableColumn> &columns);
    // "<protocol> <local><-><remote>": IPv4 endpoints as address:port, IPv6 as address.port;
    // an unset address or port is "*".
    [[nodiscard]] static QByteArray socketLabel(const InetSocket &socket, const QString &zone);
    // "<name>.<pid>", with what would break the row (commas, line breaks, the socket mark)
    // replaced in the name.
    [[nodiscard]] static QByteArray processLabel(const QString &name, qint32 pid);

private:
    // What a socket's label is written from: a UDP socket may bind or connect later.
    struct Endpoints
    {
        int family = 0;
        int protocol = 0;
        std::array<quint8, 16> localAddress{};
        std::array<quint8, 16> remoteAddress{};
        quint16 localPort = 0;
        quint16 remotePort = 0;
        QString zone;
    };
    struct SocketState;
    struct Process
    {
        quint64 closedReceived = 0;
        quint64 closedSent = 0;
        std::vector<const SocketState *> sockets; // into m_seen
        std::vector<const SocketState *> lastSockets; // those of the refresh before
        mutable QByteArray label; // written by the first table that lists the process
        // The process's rows as the last table wrote them; most processes' stay the same from
        // one refresh to the next, and are written again as they were.
        mutable QByteArray rows;
        mutable bool changed = true;
    };

    struct SocketState
    {
        quint64 cookie = 0;
        qint32 pid = 0;
        // As the kernel gave them: unknown stays empty in the table.
        std::optional<quint64> reportedReceived;
        std::optional<quint64> reportedSent;
        // What the process keeps once the socket is gone.
        quint64 received = 0;
        quint64 sent = 0;
        QString interfaceName;
        // The label is kept from refresh to refresh while its endpoints stay the same.
        Endpoints endpoints;
        QByteArray label;
        quint64 generation = 0; // the last refresh that saw the socket
        // Where its process was, valid while no process has left m_processes since.
        Process *process = nullptr;
        qint32 processPid = 0;
        quint64 processesErased = 0;
    };

    static Endpoints endpointsOf(const ObservedSocket &observed);
    static bool hasEndpoints(const Endpoints &endpoints, const ObservedSocket &observed);

    // How many sockets ahead the next states are fetched into the cache.
    static constexpr size_t prefetchDistance = 8;

    // By socket cookie; a node map, so that the processes can point at their sockets.
    std::unordered_map<quint64, SocketState> m_seen;
    // The states in the order of the last refresh's sockets, all in m_seen.
    std::vector<SocketState *> m_lastOrder;
    quint64 m_generation = 0;
    mutable QList<TableColumn> m_rowColumns; // the columns of the rows kept
    quint64 m_processesErased = 0; // counts the updates that took processes out of the map
    std::map<qint32, Process> m_processes; // by pid, the table's order
};

} // namespace zoradur
