// Transfers of known size by real child processes over real TCP, in a private pair of network
// namespaces with a routed test address: the real sampler reads the kernel's counters and the
// store's sample path turns them into usage rows. Each process's usage must come within 2% of
// what it moved. Needs root (ctest --preset netns); skipped elsewhere.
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
#include "NetworkNamespace.h"
#include "SocketDiagnostics.h"
#include "Support/SpinUntil.h"
#include "Support/TemporaryFolder.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString serverAddress = u"198.51.100.7"_s;
// Every connection first asks for this many bytes: 8, the count the server is to send.
constexpr quint64 requestBytes = 8;

// The far end, in the peer namespace: sends each connection the bytes it asks for and reads
// what it sends until it ends.
class TransferServer
{
public:
    ~TransferServer()
    {
        if (m_listener >= 0)
            ::shutdown(m_listener, SHUT_RDWR);
        if (m_acceptor.joinable())
            m_acceptor.join();
        const std::lock_guard lock(m_lock);
        for (std::thread &connection : m_connections)
            connection.join();
        if (m_listener >= 0)
            ::close(m_listener);
    }

    // The port it listens on, or 0 when it could not.
    quint16 start(const PeerNamespace &peer)
    {
        quint16 port = 0;
        // A socket stays in the namespace it was made in.
        m_listener = peer.listenTcp(port);
        if (m_listener < 0)
            return 0;
        m_acceptor = std::thread([this] {
            for (;;) {
                const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (connection < 0)
                    return;
                const std::lock_guard lock(m_lock);
                m_connections.emplace_back([connection] { serve(connection); });
            }
        });
        return port;
    }

private:
    static void serve(int connection)
    {
        unsigned char request[requestBytes];
        if (::recv(connection, request, sizeof request, MSG_WAITALL) == ssize_t(sizeof request)) {
            quint64 asked = 0;
            for (const unsigned char byte : request)
                asked = asked << 8 | byte;
            std::thread sender([connection, asked] {
                std::vector<char> chunk(65536, 'd');
                for (quint64 done = 0; done < asked;) {
                    const ssize_t sent = ::send(connection, chunk.data(),
                                                size_t(std::min<quint64>(chunk.size(), asked - done)),
                                                MSG_NOSIGNAL);
                    if (sent <= 0)
                        return;
                    done += quint64(sent);
                }
            });
            std::vector<char> discard(65536);
            while (::recv(connection, discard.data(), discard.size(), 0) > 0) { }
            sender.join();
        }
        ::close(connection);
    }

    int m_listener = -1;
    std::thread m_acceptor;
    std::mutex m_lock;
    std::vector<std::thread> m_connections;
};

// The usage rows' bytes per app, summed.
struct AppUsage
{
    QMap<QString, quint64> total;
    QMap<QString, quint64> sent;
};

AppUsage sumRows(const QList<UsageEntry> &rows)
{
    AppUsage usage;
    for (const UsageEntry &row : rows) {
        for (auto app = row.apps.cbegin(); app != row.apps.cend(); ++app)
            usage.total[app.key()] += *app;
        if (row.appsSent) {
            for (auto app = row.appsSent->cbegin(); app != row.appsSent->cend(); ++app)
                usage.sent[app.key()] += *app;
        }
    }
    return usage;
}

} // namespace

TEST(TrafficAccuracy, UsageRowsHoldWhatEachProcessMoved)
{
    QString whyNot;
    const std::unique_ptr<NetworkNamespace> space = NetworkNamespace::enter(whyNot);
    if (!space)
        GTEST_SKIP() << whyNot.toStdString();
    const std::unique_ptr<PeerNamespace> peer = space->linkPeer(whyNot);
    if (!peer)
        GTEST_SKIP() << whyNot.toStdString();
    // The peer answers for a documentation address on its loopback, reached through a route
    // as a server on the internet is: the traffic is not local to the network.
    ASSERT_EQ(peer->ip({u"addr"_s, u"add"_s, serverAddress + u"/32"_s, u"dev"_s, u"lo"_s}),
              QString());
    ASSERT_EQ(space->ip({u"route"_s, u"add"_s, serverAddress + u"/32"_s, u"via"_s,
                         QString::fromLatin1(PeerNamespace::peerIPv4)}),
              QString());
    if (!SocketDiagnostics().openError().isEmpty())
        GTEST_SKIP() << "socket diagnostics are not available here";
    TransferServer server;
    const quint16 port = server.start(*peer);
    ASSERT_NE(port, 0) << "the server cannot listen in the peer namespace";

    // The store over the real sampler and the system's process table; no interface counters,
    // so the processes' own bytes make the totals.
    TemporaryFolder folder;
    SystemClock clock;
    LocalFiles localFiles;
    SerialQueue writeQueue{u"co.orvel.zoradur.usage-write"_s};
    const LinuxInterfaceKinds kinds;
    ProxyRouting proxies;
    FakeAgentIdentification agents;
    FakeAppBundles bundles;
    FakeDisplayNames names;
    AppDisplayNames displayNames{names};
    const LinuxProcessTable processes;
    NettopMonitor sampler(NettopCommand(ToolPlatform::linuxOS,
                                        QStringLiteral(ZORADUR_TRAFFIC_SAMPLER)),
                          proxies, kinds, clock);
    TrafficStore::Dependencies deps{.clock = clock,
                                    .localFiles = localFiles,
                                    .writeQueue = writeQueue,
                                    .interfaceKinds = kinds,
                                    .proxies = proxies,
                                    .agents = agents,
                                    .bundles = bundles,
                                    .displayNames = displayNames};
    deps.processes = &processes;
    deps.sampler = &sampler;
    TrafficStore store(deps, TrafficStore::Options{folder.path(), false, true, true});
    // Started from this thread, the sampler runs in the test's namespace.
    store.startMonitoring(u"external"_s);
    ASSERT_TRUE(spinUntil([&] { return store.lastSample().has_value(); }, 15s))
        << store.errorText().toStdString();

    // Each transfer holds its connection open past the next refresh of the table: bytes that
    // move between the last refresh and a close are not seen.
    struct Transfer
    {
        QString name;
        QStringList arguments;
        quint64 sent;
        quint64 received;
    };
    const Transfer transfers[] = {
        {u"upload"_s, {u"--send"_s, u"4000000"_s, u"--hold"_s, u"1.5"_s}, 4'000'000, 0},
        {u"download"_s, {u"--receive"_s, u"4000000"_s, u"--hold"_s, u"1.5"_s}, 0, 4'000'000},
        // Runs long before its first socket, sends everything at once, then keeps the socket
        // idle.
        {u"burst"_s,
         {u"--wait"_s, u"1.5"_s, u"--send"_s, u"5000000"_s, u"--hold"_s, u"2.5"_s},
         5'000'000,
         0},
        {u"paced-upload"_s,
         {u"--send"_s, u"3000000"_s, u"--rate"_s, u"2000000"_s, u"--hold"_s, u"1.5"_s},
         3'000'000,
         0},
        // Read slowly, so that the kernel has taken in much of it by the first reading.
        {u"paced-get-a"_s,
         {u"--receive"_s, u"6000000"_s, u"--rate"_s, u"3000000"_s, u"--hold"_s, u"1.5"_s},
         0,
         6'000'000},
        {u"paced-get-b"_s,
         {u"--receive"_s, u"6000000"_s, u"--rate"_s, u"3000000"_s, u"--hold"_s, u"1.5"_s},
         0,
         6'000'000},
        {u"both-ways"_s,
         {u"--send"_s, u"1500000"_s, u"--receive"_s, u"2500000"_s, u"--rate"_s, u"1500000"_s,
          u"--hold"_s, u"1.5"_s},
         1'500'000,
         2'500'000},
    };

    // Each transfer runs its own copy of the peer, so that each is an app of its own.
    std::vector<std::unique_ptr<QProcess>> children;
    for (const Transfer &transfer : transfers) {
        const QString program = folder.file(transfer.name);
        ASSERT_TRUE(QFile::copy(QStringLiteral(TRAFFIC_PEER), program));
        QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
        auto child = std::make_unique<QProcess>();
        child->start(program, QStringList{u"--connect"_s, serverAddress + u':' + QString::number(port)}
                                      + transfer.arguments);
        ASSERT_TRUE(child->waitForStarted()) << transfer.name.toStdString();
        children.push_back(std::move(child));
    }
    ASSERT_TRUE(spinUntil(
        [&] {
            return std::all_of(children.cbegin(), children.cend(), [](const auto &child) {
                return child->state() == QProcess::NotRunning;
            });
        },
        30s));
    for (std::size_t i = 0; i < children.size(); ++i) {
        ASSERT_EQ(children[i]->exitCode(), 0)
            << transfers[i].name.toStdString() << ": "
            << children[i]->readAllStandardError().toStdString();
    }
    // The samples taken before the last one ended are all in.
    const Date ended = clock.now();
    ASSERT_TRUE(spinUntil([&] { return *store.lastSample() > ended.addingSeconds(1.2); }, 10s));
    sampler.stop();
    store.flushPending(clock.now());

    const AppUsage usage = sumRows(store.usage());
    for (const Transfer &transfer : transfers) {
        SCOPED_TRACE(transfer.name.toStdString());
        const double sent = double(transfer.sent + requestBytes);
        const double moved = sent + double(transfer.received);
        EXPECT_NEAR(double(usage.total.value(transfer.name)), moved, moved * 0.02);
        // A download sends only its request (and the handshake's byte or two).
        EXPECT_NEAR(double(usage.sent.value(transfer.name)), sent,
                    std::max(sent * 0.02, double(requestBytes)));
    }
    for (const UsageEntry &row : store.usage()) {
        quint64 apps = 0;
        for (const quint64 bytes : row.apps)
            apps += bytes;
        EXPECT_LE(apps, row.total());
    }
}
