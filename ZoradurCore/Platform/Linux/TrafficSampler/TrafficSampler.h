#pragma once

#include "Platform/InterfaceKinds.h"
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

// Which sockets the table counts, by the kind of interface their traffic leaves by.
enum class TrafficScope { all, external, wifi, wired };

struct SamplerOptions
{
    QList<TableColumn> columns{TableColumn::interface, TableColumn::bytesIn, TableColumn::bytesOut};
    TrafficScope scope = TrafficScope::all;
    // Counts loopback sockets whatever the scope, so tests see their own transfers.
    bool includeLoopback = false;
    int samples = 0; // 0: without end
    double interval = 1;
    bool showsHelp = false;

    bool operator==(const SamplerOptions &) const = default;

    // The sampler's command line (without the program name); a text says what is wrong.
    static std::variant<SamplerOptions, QString> parse(const QStringList &arguments);
    // What --help prints.
    static QString usage();
};

// Prints the per-process traffic table from the kernel's socket diagnostics, one refresh at
// a time.
class TrafficSampler
{
public:
    TrafficSampler(SamplerOptions options, const ProcessTable &processes,
                   SocketRoutes::KindReader readKind);

    // Empty when the socket diagnostics can be read, else why not.
    const QString &unavailableReason() const { return m_diagnostics.openError(); }

    // The table as of now, or why it could not be read.
    std::variant<QByteArray, QString> refresh(double monotonicNow);

    static bool isInScope(InterfaceKind kind, TrafficScope scope, bool includeLoopback);

    // The processes whose descriptor tables the last refresh read.
    int lastScanCount() const { return m_owners.lastScanCount(); }

private:
    QString processName(qint32 pid);

    SamplerOptions m_options;
    const ProcessTable &m_processes;
    SocketDiagnostics m_diagnostics;
    SocketRoutes m_routes;
    SocketOwners m_owners;
    TrafficLedger m_ledger;
    QHash<qint32, QString> m_names;
    // Kept so that their storage is reused from one refresh to the next.
    QList<InetSocket> m_sockets;
    std::vector<InetSocket> m_laterSockets;
    QList<ObservedSocket> m_observed;
    std::optional<quint32> m_onlyUid;
};

} // namespace zoradur
