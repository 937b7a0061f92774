#include "TrafficSampler.h"

#include "Platform/ProcessTable.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr quint32 stateBit(int state)
{
    return quint32(1) << state;
}

// Listening sockets carry no traffic; sockets in TIME_WAIT or still in the handshake belong
// to no descriptor table and have no counters.
constexpr quint32 tcpStates = stateBit(TCP_ESTABLISHED) | stateBit(TCP_SYN_SENT)
    | stateBit(TCP_FIN_WAIT1) | stateBit(TCP_FIN_WAIT2) | stateBit(TCP_CLOSE_WAIT)
    | stateBit(TCP_LAST_ACK) | stateBit(TCP_CLOSING);
// A UDP socket is "established" once connected and "closed" otherwise.
constexpr quint32 udpStates = stateBit(TCP_ESTABLISHED) | stateBit(TCP_CLOSE);

std::optional<QList<TableColumn>> parseColumns(const QString &text)
{
    QList<TableColumn> columns;
    for (const QString &name : text.split(u',')) {
        if (name == "interface"_L1)
            columns.append(TableColumn::interface);
        else if (name == "bytes_in"_L1)
            columns.append(TableColumn::bytesIn);
        else if (name == "bytes_out"_L1)
            columns.append(TableColumn::bytesOut);
        else
            return std::nullopt;
    }
    return columns;
}

} // namespace

std::variant<SamplerOptions, QString> SamplerOptions::parse(const QStringList &arguments)
{
    SamplerOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &option = arguments[i];
        if (option == "--include-loopback"_L1) {
            options.includeLoopback = true;
            continue;
        }
        if (option == "--help"_L1 || option == "-h"_L1) {
            options.showsHelp = true;
            continue;
        }
        if (i + 1 >= arguments.size())
            return u"unknown option or missing value: "_s + option;
        const QString &value = arguments[++i];
        bool ok = true;
        if (option == "--samples"_L1) {
            options.samples = value.toInt(&ok);
            ok = ok && options.samples >= 0;
        } else if (option == "--interval"_L1) {
            options.interval = value.toDouble(&ok);
            // The pause between samples is slept as whole seconds of a time_t.
            ok = ok && std::isfinite(options.interval) && options.interval > 0
                && options.interval < static_cast<double>(std::numeric_limits<time_t>::max());
        } else if (option == "--columns"_L1) {
            const std::optional<QList<TableColumn>> columns = parseColumns(value);
            ok = columns.has_value();
            if (ok)
                options.columns = *columns;
        } else if (option == "--traffic"_L1) {
            if (value == "external"_L1)
                options.scope = TrafficScope::external;
            else if (value == "wifi"_L1)
                options.scope = TrafficScope::wifi;
            else if (value == "wired"_L1)
                options.scope = TrafficScope::wired;
            else
                ok = false;
        } else {
            return u"unknown option: "_s + option;
        }
        if (!ok)
            return u"invalid value for "_s + option + u": "_s + value;
    }
    return options;
}

QString SamplerOptions::usage()
{
    return u"Usage: zoradur-traffic-sampler [options]\n"
           "Prints the per-process traffic table from the kernel's socket diagnostics as CSV,\n"
           "once per interval: a header, then each process with the TCP bytes its sockets\n"
           "moved, followed by the rows of its sockets.\n"
           "\n"
           "  --samples N           tables to print before ending; 0 (the default) for no end\n"
           "  --interval SECONDS    time between tables (default 1)\n"
           "  --columns LIST        columns after the name, from interface, bytes_in and\n"
           "                        bytes_out (default all three, in that order)\n"
           "  --traffic KIND        count only sockets whose traffic leaves by: external (any\n"
           "                        interface but loopback), wifi or wired (default: every\n"
           "                        interface)\n"
           "  --include-loopback    count loopback sockets whatever the kind\n"
           "  -h, --help            print this text and end\n"_s;
}

TrafficSampler::TrafficSampler(SamplerOptions options, const ProcessTable &processes,
                               SocketRoutes::KindReader readKind)
    : m_options(std::move(options))
    , m_processes(processes)
    , m_routes(std::move(readKind))
{
    // Other users' descriptor tables are closed to an ordinary user: their sockets could
    // never be given an owner, so they are not looked for.
    if (const uid_t uid = ::geteuid(); uid != 0)
        m_onlyUid = uid;
}

bool TrafficSampler::isInScope(InterfaceKind kind, TrafficScope scope, bool includeLoopback)
{
    if (kind == InterfaceKind::loopback && includeLoopback)
        return true;
    switch (scope) {
    case TrafficScope::all:
        return true;
    case TrafficScope::external:
        return kind != InterfaceKind::loopback;
    case TrafficScope::wifi:
        return kind == InterfaceKind::wifi;
    case TrafficScope::wired:
        return kind == InterfaceKind::wired;
    }
    return false;
}

std::variant<QByteArray, QString> TrafficSampler::refresh(double monotonicNow)
{
    QList<InetSocket> &sockets = m_sockets;
    sockets.clear();
    // Both families of a protocol in one request where the kernel allows: each TCP request
    // walks the kernel's whole connection table, however few sockets it holds.
    for (const auto &[protocol, states] :
         {std::pair{IPPROTO_TCP, tcpStates}, std::pair{IPPROTO_UDP, udpStates}}) {
        const qsizetype first = sockets.size();
        if (const QString error = m_diagnostics.dump(AF_UNSPEC, protocol, states, sockets);
            !error.isEmpty()) {
            return error;
        }
        // The table lists IPv4 sockets before IPv6 ones, each family in the kernel's order.
        m_laterSockets.clear();
        auto kept = sockets.begin() + first;
        for (auto socket = kept; socket != sockets.end(); ++socket) {
            if (socket->family != AF_INET) {
                m_laterSockets.push_back(std::move(*socket));
                continue;
            }
            if (kept != socket)
                *kept = std::move(*socket);
            ++kept;
        }
        std::move(m_laterSockets.begin(), m_laterSockets.end(), kept);
    }

    // An inode of 0 is a socket its process has already closed.
    const auto isOwnable = [this](const InetSocket &socket) {
        return socket.inode != 0 && (!m_onlyUid || socket.uid == *m_onlyUid);
    };
    QSet<quint32> inodes;
    inodes.reserve(sockets.size());
    for (const InetSocket &socket : std::as_const(sockets)) {
        if (isOwnable(socket))
            inodes.insert(socket.inode);
    }
    const QList<qint32> ended = m_owners.update(inodes, monotonicNow);
    for (const qint32 pid : ended)
        m_names.remove(pid);

    m_routes.beginRefresh(monotonicNow);
    QList<ObservedSocket> &observed = m_observed;
    observed.clear();
    observed.reserve(sockets.size());
    for (const InetSocket &socket : std::as_const(sockets)) {
        if (!isOwnable(socket))
            continue;
        const std::optional<qint32> pid = m_owners.owner(socket.inode);
        if (!pid)
            continue;
        const SocketRoutes::Route &route = m_routes.routeOf(socket);
        if (!isInScope(route.kind, m_options.scope, m_options.includeLoopback))
            continue;
        // A bound socket's traffic leaves by its interface, which is also its zone.
        const QString zone = socket.boundInterface != 0 ? route.interfaceName : QString();
        observed.append(ObservedSocket{socket, *pid, route.interfaceName, zone});
    }

    m_ledger.update(observed, ended);
    // Emptied while still in the cache, rather than at the start of the next refresh.
    observed.clear();
    return m_ledger.table(m_options.columns, [this](qint32 pid) { return processName(pid); });
}

QString TrafficSampler::processName(qint32 pid)
{
    auto cached = m_names.constFind(pid);
    if (cached == m_names.cend())
        cached = m_names.insert(pid, m_processes.processName(pid).value_or(QString()));
    return *cached;
}

} // namespace zoradur
