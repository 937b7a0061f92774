#include "TrafficSampler.h"

#include "FilterModel/SocketCounters.h"
#include "Ipc/FilterServiceClient.h"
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

// The addresses and ports of a counted socket, as socket diagnostics would give them.
InetSocket tupleOf(const SocketTraffic &counter)
{
    InetSocket socket;
    socket.family = counter.family;
    socket.protocol = counter.protocol;
    socket.localAddress = counter.localAddress;
    socket.remoteAddress = counter.remoteAddress;
    socket.localPort = counter.localPort;
    socket.remotePort = counter.remotePort;
    socket.boundInterface = counter.boundInterface;
    return socket;
}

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
        if (option == "--socket-diagnostics"_L1) {
            options.usesSocketDiagnostics = true;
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
        } else if (option == "--counter-service"_L1) {
            options.counterService = value;
            ok = !value.isEmpty();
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
           "Prints the per-process traffic table as CSV, once per interval: a header, then each\n"
           "process with the bytes its sockets moved, followed by the rows of its sockets.\n"
           "The bytes are the filter's kernel counters of every TCP and UDP socket (whole IP\n"
           "packets) where the filter offers them, else the TCP bytes of the kernel's socket\n"
           "diagnostics.\n"
           "\n"
           "  --samples N           tables to print before ending; 0 (the default) for no end\n"
           "  --interval SECONDS    time between tables (default 1)\n"
           "  --columns LIST        columns after the name, from interface, bytes_in and\n"
           "                        bytes_out (default all three, in that order)\n"
           "  --traffic KIND        count only sockets whose traffic leaves by: external (any\n"
           "                        interface but loopback), wifi or wired (default: every\n"
           "                        interface)\n"
           "  --include-loopback    count loopback sockets whatever the kind\n"
           "  --counter-service FOLDER\n"
           "                        the folder of the filter's socket (default\n"
           "                        /run/co.orvel.zoradur.filter)\n"
           "  --socket-diagnostics  count from socket diagnostics, not the filter's counters\n"
           "  -h, --help            print this text and end\n"_s;
}

QString SamplerOptions::defaultCounterService()
{
    return FilterServiceClient::defaultRuntimeFolder();
}

TrafficSampler::TrafficSampler(SamplerOptions options, const ProcessTable &processes,
                               SocketRoutes::KindReader readKind, SocketCounters *counters)
    : m_options(std::move(options))
    , m_processes(processes)
    , m_counters(counters)
    , m_routes(std::move(readKind))
{
    // Other users' descriptor tables are closed to an ordinary user: their sockets could
    // never be given an owner, so they are not looked for.
    if (const uid_t uid = ::geteuid(); uid != 0)
        m_onlyUid = uid;
}

const QString &TrafficSampler::unavailableReason() const
{
    // With the kernel's counters, socket diagnostics only help find the holders of a few
    // sockets: they are not needed.
    static const QString none;
    return m_counters ? none : m_diagnostics.openError();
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
    std::vector<ObservedSocket> &observed = m_observed;
    observed.clear();
    auto read = m_counters ? readCounters(monotonicNow) : readDiagnostics(monotonicNow);
    if (const QString *error = std::get_if<QString>(&read))
        return *error;
    const QList<qint32> &ended = std::get<QList<qint32>>(read);
    for (const qint32 pid : ended)
        m_names.remove(pid);

    // The sockets outside the scope leave the list, which keeps its order.
    m_routes.beginRefresh(monotonicNow);
    const bool countsLoopback =
        isInScope(InterfaceKind::loopback, m_options.scope, m_options.includeLoopback);
    auto kept = observed.begin();
    for (ObservedSocket &socket : observed) {
        const SocketRoutes::Route &route = m_routes.routeOf(socket.socket);
        const bool countsRoute = isInScope(route.kind, m_options.scope, m_options.includeLoopback);
        const bool hasLoopback = socket.loopbackReceived != 0 || socket.loopbackSent != 0;
        if (!countsRoute && !(countsLoopback && hasLoopback))
            continue;
        // An unconnected socket's traffic may go over loopback and out alike: each part
        // counts as its own interface does.
        if (!countsRoute) {
            socket.socket.received = 0;
            socket.socket.sent = 0;
        }
        if (countsLoopback && hasLoopback) {
            socket.socket.received = socket.socket.received.value_or(0) + socket.loopbackReceived;
            socket.socket.sent = socket.socket.sent.value_or(0) + socket.loopbackSent;
        }
        socket.interfaceName = route.interfaceName;
        // A bound socket's traffic leaves by its interface, which is also its zone.
        if (socket.socket.boundInterface != 0)
            socket.zone = route.interfaceName;
        if (&*kept != &socket)
            *kept = std::move(socket);
        ++kept;
    }
    observed.erase(kept, observed.end());

    m_ledger.update(observed, ended);
    // Emptied while still in the cache, rather than at the start of the next refresh.
    observed.clear();
    return m_ledger.table(m_options.columns, [this](qint32 pid) { return processName(pid); });
}

std::variant<QList<qint32>, QString> TrafficSampler::readDiagnostics(double monotonicNow)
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
    QList<qint32> ended = m_owners.update(inodes, monotonicNow);
    m_observed.reserve(size_t(sockets.size()));
    for (const InetSocket &socket : std::as_const(sockets)) {
        if (!isOwnable(socket))
            continue;
        if (const std::optional<qint32> pid = m_owners.owner(socket.inode)) {
            ObservedSocket &observed = m_observed.emplace_back();
            observed.socket = socket;
            observed.pid = *pid;
        }
    }
    return ended;
}

std::variant<QList<qint32>, QString> TrafficSampler::readCounters(double monotonicNow)
{
    Result<SocketTrafficChanges> changes = m_counters->read(m_counted.mark());
    if (!changes)
        return changes.message();
    m_counted.apply(std::move(*changes));
    const std::vector<SocketTraffic> &counted = m_counted.sockets();
    ++m_refreshes;

    QList<qint32> ended = m_makers.collectEnded();
    if (!ended.isEmpty()) {
        // Their sockets, where still open, are held by another process now: looked for again.
        for (Holder &holder : m_holders) {
            if (ended.contains(holder.pid))
                holder = Holder{0, -SocketOwners::retrySeconds, m_refreshes};
        }
    }
    m_endedMakers.removeIf([monotonicNow](const auto &maker) {
        return monotonicNow - maker.value() >= SocketOwners::retrySeconds;
    });

    m_observed.reserve(counted.size());
    for (const SocketTraffic &counter : counted) {
        std::optional<qint32> pid;
        if (counter.pid > 0 && !m_endedMakers.contains(counter.pid)) {
            if (m_makers.watch(counter.pid))
                pid = counter.pid;
            else
                m_endedMakers.insert(counter.pid, monotonicNow);
        }
        if (!pid)
            pid = holderOf(counter, monotonicNow, ended);
        if (!pid)
            continue;
        ObservedSocket &observed = m_observed.emplace_back();
        observed.socket = tupleOf(counter);
        observed.socket.uid = counter.uid;
        observed.socket.cookie = counter.cookie;
        observed.socket.received = counter.received;
        observed.socket.sent = counter.sent;
        observed.pid = *pid;
        observed.loopbackReceived = counter.loopbackReceived;
        observed.loopbackSent = counter.loopbackSent;
    }
    // Sockets no longer counted are forgotten.
    if (!m_holders.isEmpty())
        m_holders.removeIf([this](const auto &holder) { return holder.value().refresh != m_refreshes; });
    return ended;
}

std::optional<qint32> TrafficSampler::holderOf(const SocketTraffic &counter, double monotonicNow,
                                               QList<qint32> &ended)
{
    auto holder = m_holders.find(counter.cookie);
    if (holder == m_holders.end())
        holder = m_holders.insert(counter.cookie, Holder{0, -SocketOwners::retrySeconds, 0});
    holder->refresh = m_refreshes;
    if (holder->pid != 0)
        return holder->pid;
    if (monotonicNow - holder->lookedAt < SocketOwners::retrySeconds)
        return std::nullopt;
    holder->lookedAt = monotonicNow;
    if (m_onlyUid && counter.uid != *m_onlyUid)
        return std::nullopt;

    // The descriptor tables name sockets by inode, which the kernel's socket lookup gives.
    std::optional<InetSocket> found;
    if (!m_diagnostics.find(tupleOf(counter), found).isEmpty() || !found || found->inode == 0
        || found->cookie != counter.cookie)
        return std::nullopt;
    QList<qint32> endedMeanwhile;
    const std::optional<qint32> pid = m_owners.find(found->inode, monotonicNow, endedMeanwhile);
    ended += endedMeanwhile;
    // The socket is followed by its cookie from here on, its holder watched like a maker.
    m_owners.forgetSocket(found->inode);
    if (!pid || !m_makers.watch(*pid))
        return std::nullopt;
    holder->pid = *pid;
    return pid;
}

QString TrafficSampler::processName(qint32 pid)
{
    auto cached = m_names.constFind(pid);
    if (cached == m_names.cend())
        cached = m_names.insert(pid, m_processes.processName(pid).value_or(QString()));
    return *cached;
}

} // namespace zoradur
