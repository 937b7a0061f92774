#pragma once

#include "CountedSockets.h"
#include "Platform/InterfaceKinds.h"
#include "ProcessWatch.h"
#include "SocketDiagnostics.h"
#include "SocketOwners.h"
#include "SocketRoutes.h"
#include "TrafficLedger.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

namespace zoradur {

class ProcessTable;
class SocketCounters;
struct SocketTraffic;

// Which sockets the table counts, by the kind of interface their traffic leaves by.
enum class TrafficScope { all, external, wifi, wired };

struct SamplerOptions
{
    QList<TableColumn> columns{TableColumn::interface, TableColumn::bytesIn, TableColumn::bytesOut};
    TrafficScope scope = TrafficScope::all;
    // Counts loopback sockets whatever the scope, so tests see their own transfers.
    bool includeLoopback = false;
    // Where the filter's service offers the kernel's byte counters.
    QString counterService = defaultCounterService();
    // Counts from socket diagnostics even where the kernel's counters are offered.
    bool usesSocketDiagnostics = false;
    int samples = 0; // 0: without end
    double interval = 1;
    bool showsHelp = false;

    bool operator==(const SamplerOptions &) const = default;

    // The sampler's command line (without the program name); a text says what is wrong.
    static std::variant<SamplerOptions, QString> parse(const QStringList &arguments);
    // What --help prints.
    static QString usage();
    static QString defaultCounterService();
};

// Prints the per-process traffic table, one refresh at a time, from one of two sources. The
// filter's kernel counters give every TCP and UDP socket's bytes, whole IP packets counted as
// they pass, with the process that made the socket; sockets older than the counters, or whose
// maker has ended, are tied to a process through the descriptor tables. Socket diagnostics,
// where the counters are not offered, give TCP bytes only (payload received, and sent and
// acknowledged), and every socket is tied to a process through the descriptor tables.
class TrafficSampler
{
public:
    // Counts from `counters` when given (they must outlive the sampler), else from socket
    // diagnostics.
    TrafficSampler(SamplerOptions options, const ProcessTable &processes,
                   SocketRoutes::KindReader readKind, SocketCounters *counters = nullptr);

    // Empty when the source can be read, else why not.
    const QString &unavailableReason() const;
    bool countsFromKernel() const { return m_counters != nullptr; }

    // The table as of now, or why it could not be read.
    std::variant<QByteArray, QString> refresh(double monotonicNow);

    static bool isInScope(InterfaceKind kind, TrafficScope scope, bool includeLoopback);

    // The processes whose descriptor tables the last refresh read.
    int lastScanCount() const { return m_owners.lastScanCount(); }

private:
    // Each fills m_observed with the sockets of this refresh and their processes, and returns
    // the processes that ended, or why it could not read.
    std::variant<QList<qint32>, QString> readDiagnostics(double monotonicNow);
    std::variant<QList<qint32>, QString> readCounters(double monotonicNow);
    // The process that holds a counted socket whose maker is unknown or gone, looked for in
    // the descriptor tables; `ended` gets the processes seen to end meanwhile.
    std::optional<qint32> holderOf(const SocketTraffic &socket, double monotonicNow,
                                   QList<qint32> &ended);
    QString processName(qint32 pid);

    SamplerOptions m_options;
    const ProcessTable &m_processes;
    SocketCounters *m_counters = nullptr;
    SocketDiagnostics m_diagnostics;
    SocketRoutes m_routes;
    SocketOwners m_owners;
    TrafficLedger m_ledger;
    QHash<qint32, QString> m_names;
    // Kept so that their storage is reused from one refresh to the next.
    QList<InetSocket> m_sockets;
    std::vector<InetSocket> m_laterSockets;
    std::vector<ObservedSocket> m_observed;
    std::optional<quint32> m_onlyUid;

    CountedSockets m_counted;
    // The makers of counted sockets, watched while they live, and those found ended lately.
    ProcessWatch m_makers;
    QHash<qint32, double> m_endedMakers; // when found ended
    // The holders found for counted sockets of no known maker, by cookie.
    struct Holder
    {
        qint32 pid = 0; // none found yet
        double lookedAt = 0;
        quint64 refresh = 0; // the last refresh that counted the socket
    };
    QHash<quint64, Holder> m_holders;
    quint64 m_refreshes = 0;
};

} // namespace zoradur
