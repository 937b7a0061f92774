#pragma once

#include "Models/LocalFiles.h"
#include "Models/ProxyRouting.h"
#include "Models/SerialQueue.h"
#include "Platform/Clock.h"
#include "Platform/Linux/LinuxInterfaceKinds.h"
#include "Platform/Linux/LinuxProcessTable.h"
#include "Traffic/AppDisplayNames.h"
#include "Traffic/NettopMonitor.h"
#include "Traffic/TrafficStore.h"

#include "FakeAgentIdentification.h"
#include "FakeAppBundles.h"
#include "FakeDisplayNames.h"
#include "Support/TemporaryFolder.h"

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

// What the traffic accuracy tests share: the far ends of their transfers in the peer
// namespace, the transfer programs they run, and the store over the real sampler that counts
// them. Needs root and a namespace pair (NetworkNamespace::linkPeer).
namespace zoradur::test {

class PeerNamespace;

// The documentation address the peer answers for on its loopback, reached through a route as
// a server on the internet is.
inline const QString serverAddress = QStringLiteral("198.51.100.7");

// The TCP far end: sends each connection the bytes it asks for (8 bytes, big-endian) and reads
// what it sends until it ends.
class TransferServer
{
public:
    ~TransferServer();
    // The port it listens on, or 0 when it could not.
    quint16 start(const PeerNamespace &peer);

private:
    static void serve(int connection);

    int m_listener = -1;
    std::thread m_acceptor;
    std::mutex m_lock;
    std::vector<std::thread> m_connections;
};

// The UDP far end: answers each request datagram (DatagramShapes.h) with the bytes it asks
// for, shaped as the request was, paced; takes every other datagram and drops it.
class DatagramServer
{
public:
    ~DatagramServer();
    quint16 start(const PeerNamespace &peer);

private:
    void serve();

    int m_socket = -1;
    std::thread m_receiver;
    std::mutex m_lock;
    std::vector<std::thread> m_senders;
};

// A transfer program run under a name of its own, so that each is an app of its own, with
// its arguments (the server's address among them), and what it says it moved.
struct Transfer
{
    QString name;
    QStringList arguments;
};
struct Moved
{
    quint64 sent = 0;
    quint64 sentDatagrams = 0;
    quint64 received = 0;
    quint64 receivedDatagrams = 0;

    quint64 bytes() const { return sent + received; }
    quint64 datagrams() const { return sentDatagrams + receivedDatagrams; }
};

// Runs the transfers side by side, each a copy of the transfer program in the folder, and
// waits for all to end: what each moved, in order, or why one failed.
std::variant<QList<Moved>, QString> runTransfers(const QList<Transfer> &transfers,
                                                 const TemporaryFolder &folder);

// The per-app bytes of usage rows, summed.
struct AppUsage
{
    QMap<QString, quint64> total;
    QMap<QString, quint64> sent;
};
AppUsage sumRows(const QList<UsageEntry> &rows);
// No row gives its apps more than its own total.
void expectAppsWithinTotals(const QList<UsageEntry> &rows);

// A traffic store over the real sampler and the system's process table, counting external
// traffic, with no interface counters, so the processes' own bytes make the totals. The
// arguments go to the sampler.
class MonitoredStore
{
public:
    explicit MonitoredStore(const QStringList &samplerArguments);

    // Starts the sampler from the calling thread, so it runs in that thread's namespace, and
    // waits for its first sample; false when none comes.
    bool start();
    // Waits for a sample taken a while after now, stops and flushes: the usage rows.
    std::optional<QList<UsageEntry>> finish();
    QString errorText() const { return m_store->errorText(); }

private:
    TemporaryFolder m_folder;
    SystemClock m_clock;
    LocalFiles m_localFiles;
    SerialQueue m_writeQueue{QStringLiteral("co.orvel.zoradur.usage-write")};
    const LinuxInterfaceKinds m_kinds;
    ProxyRouting m_proxies;
    FakeAgentIdentification m_agents;
    FakeAppBundles m_bundles;
    FakeDisplayNames m_names;
    AppDisplayNames m_displayNames{m_names};
    const LinuxProcessTable m_processes;
    std::unique_ptr<NettopMonitor> m_sampler;
    std::unique_ptr<TrafficStore> m_store;
};

} // namespace zoradur::test
