// The flow source on real connections, in a network namespace the test makes: runs as root
// only, and is skipped with the reason elsewhere.

#include "ConntrackTable.h"
#include "LoopbackSockets.h"
#include "NetworkNamespace.h"

#include "FilterModel/AuditToken.h"
#include "NfqueueFlowSource.h"
#include "Platform/Clock.h"
#include "Platform/Linux/LinuxProcessTable.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <atomic>
#include <cerrno>
#include <functional>
#include <mutex>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace zoradur;
using namespace zoradur::test;
namespace Sockets = zoradur::test::LoopbackSockets;

namespace {

// Answers new flows and their bytes as the test scripts, and keeps what it was shown.
class ScriptedHandler final : public FlowHandler
{
public:
    std::function<NewFlowVerdict(const SocketFlow &)> onFlow = [](const SocketFlow &) {
        return NewFlowVerdict::allow();
    };
    // Moved by a test that changes the scripted policy.
    std::atomic<quint64> generation = 1;
    std::function<DataVerdict(quint64, const QByteArray &)> onData = [](quint64,
                                                                        const QByteArray &) {
        return DataVerdict::allow();
    };

    NewFlowVerdict handleNewFlow(const FlowPointer &flow) override
    {
        {
            const std::lock_guard guard(m_lock);
            m_flows.append(flow);
        }
        return onFlow(*flow);
    }
    DataVerdict handleOutboundData(const FlowPointer &, quint64 offset,
                                   const QByteArray &bytes) override
    {
        {
            const std::lock_guard guard(m_lock);
            m_shown.append({offset, bytes});
        }
        return onData(offset, bytes);
    }
    DataVerdict handleOutboundDataComplete(const FlowPointer &) override
    {
        return DataVerdict::allow();
    }
    quint64 policyGeneration() override { return generation; }

    QList<FlowPointer> flows() const
    {
        const std::lock_guard guard(m_lock);
        return m_flows;
    }
    QList<std::pair<quint64, QByteArray>> shown() const
    {
        const std::lock_guard guard(m_lock);
        return m_shown;
    }

private:
    mutable std::mutex m_lock;
    QList<FlowPointer> m_flows;
    QList<std::pair<quint64, QByteArray>> m_shown;
};

class NfqueueEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString whyNot;
        m_namespace = NetworkNamespace::enter(whyNot);
        if (!m_namespace)
            GTEST_SKIP() << "skipped: " << qPrintable(whyNot);
        m_listener = Sockets::listenTcp(m_port);
        ASSERT_GE(m_listener, 0);
    }

    void TearDown() override
    {
        m_source.reset();
        Sockets::closeSocket(m_listener);
        m_namespace.reset();
    }

    // Starts a source over the handler; skips where this kernel has no queue for it.
    void startSource(bool removesTableOnExit = true)
    {
        m_source = std::make_unique<NfqueueFlowSource>(
            m_processes, m_clock, NfqueueFlowSource::Options{7321, {}, removesTableOnExit});
        std::optional<QString> error;
        m_source->applySettings(m_handler, FilterSettings{},
                                [&error](const std::optional<QString> &e) { error = e; });
        if (error)
            GTEST_SKIP() << "skipped: netfilter's queue is not usable here: " << qPrintable(*error);
    }

    int connectResult(int timeoutMs, int *connected = nullptr)
    {
        return Sockets::connectError(m_port, timeoutMs, connected);
    }

    std::unique_ptr<NetworkNamespace> m_namespace;
    LinuxProcessTable m_processes;
    SystemClock m_clock;
    ScriptedHandler m_handler;
    std::unique_ptr<NfqueueFlowSource> m_source;
    int m_listener = -1;
    quint16 m_port = 0;
};

TEST_F(NfqueueEndToEnd, AllowedConnectionConnectsAndNamesItsProcess)
{
    startSource();
    EXPECT_EQ(connectResult(2000), 0);

    const QList<FlowPointer> flows = m_handler.flows();
    ASSERT_EQ(flows.size(), 1);
    const SocketFlow &flow = *flows.first();
    EXPECT_EQ(flow.direction, SocketFlow::Direction::outbound);
    EXPECT_EQ(flow.socketProtocol, IPPROTO_TCP);
    ASSERT_TRUE(flow.remoteEndpoint);
    EXPECT_EQ(flow.remoteEndpoint->host, u"127.0.0.1"_s);
    EXPECT_EQ(flow.remoteEndpoint->port, m_port);
    EXPECT_EQ(AuditToken::processID(flow.sourceAppAuditToken), ::getpid());
    EXPECT_EQ(AuditToken::effectiveUserID(flow.sourceAppAuditToken), ::geteuid());
    EXPECT_EQ(AuditToken::startMicroseconds(flow.sourceAppAuditToken),
              m_processes.record(::getpid())->startMicroseconds);
}

TEST_F(NfqueueEndToEnd, BlockedConnectionIsRefusedAtOnce)
{
    m_handler.onFlow = [](const SocketFlow &) {
        return NewFlowVerdict::drop();
    };
    startSource();
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(connectResult(3000), ECONNREFUSED);
    EXPECT_LT(timer.elapsed(), 1000);
}

TEST_F(NfqueueEndToEnd, HeldConnectionWaitsForTheAnswer)
{
    m_handler.onFlow = [](const SocketFlow &) {
        return NewFlowVerdict::pause();
    };
    startSource();

    for (const bool allowed : {true, false}) {
        SCOPED_TRACE(allowed ? "allowed" : "dropped");
        std::thread answer([this, allowed] {
            // Long enough for the kernel to repeat the SYN once (after about a second).
            std::this_thread::sleep_for(std::chrono::milliseconds(1300));
            const QList<FlowPointer> flows = m_handler.flows();
            if (!flows.isEmpty())
                m_source->resume(flows.last(),
                                 allowed ? NewFlowVerdict::allow() : NewFlowVerdict::drop());
        });
        QElapsedTimer timer;
        timer.start();
        const int result = connectResult(5000);
        answer.join();
        EXPECT_EQ(result, allowed ? 0 : ECONNREFUSED);
        EXPECT_GE(timer.elapsed(), 1200);
    }
    // The repeated SYNs joined their flows.
    EXPECT_EQ(m_handler.flows().size(), 2);
}

TEST_F(NfqueueEndToEnd, PeekedBytesArriveInOrderAndTheirVerdictHolds)
{
    m_handler.onFlow = [](const SocketFlow &) {
        return NewFlowVerdict::peek(64);
    };
    m_handler.onData = [](quint64, const QByteArray &bytes) {
        if (bytes.contains("blocked.example"))
            return DataVerdict::drop();
        if (!bytes.contains("\r\n\r\n"))
            return DataVerdict::passPeek(0, 64);
        return DataVerdict::allow();
    };
    startSource();

    const QByteArray allowed = "GET / HTTP/1.1\r\nHost: allowed.example\r\n\r\n";
    int client = -1;
    ASSERT_EQ(connectResult(2000, &client), 0);
    const int server = Sockets::acceptWithin(m_listener, 2000);
    ASSERT_GE(server, 0);
    // Two segments, so the filter reads the request only once it is whole.
    ASSERT_TRUE(Sockets::sendAll(client, allowed.left(10)));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(Sockets::sendAll(client, allowed.mid(10)));
    QByteArray received;
    int error = 0;
    while (received.size() < allowed.size()) {
        const std::optional<QByteArray> bytes = Sockets::receiveWithin(server, 2000, error);
        if (!bytes)
            break;
        received += *bytes;
    }
    EXPECT_EQ(received, allowed);
    ASSERT_FALSE(m_handler.shown().isEmpty());
    EXPECT_EQ(m_handler.shown().first().first, 0u);
    EXPECT_EQ(m_handler.shown().last().second, allowed);
    Sockets::closeSocket(client);
    Sockets::closeSocket(server);

    ASSERT_EQ(connectResult(2000, &client), 0);
    const int blockedServer = Sockets::acceptWithin(m_listener, 2000);
    ASSERT_TRUE(Sockets::sendAll(client, "GET / HTTP/1.1\r\nHost: blocked.example\r\n\r\n"));
    EXPECT_FALSE(Sockets::receiveWithin(blockedServer, 500, error));
    EXPECT_EQ(error, ETIMEDOUT);
    // The refused bytes end the client's connection with a reset.
    EXPECT_FALSE(Sockets::receiveWithin(client, 2000, error));
    EXPECT_EQ(error, ECONNRESET);
    Sockets::closeSocket(client);
    Sockets::closeSocket(blockedServer);
}

TEST_F(NfqueueEndToEnd, CutClosesAnOpenConnection)
{
    startSource();
    int client = -1;
    ASSERT_EQ(connectResult(2000, &client), 0);
    const int server = Sockets::acceptWithin(m_listener, 2000);
    ASSERT_GE(server, 0);
    ASSERT_TRUE(Sockets::sendAll(client, "before"));
    int error = 0;
    EXPECT_EQ(Sockets::receiveWithin(server, 2000, error), QByteArray("before"));

    m_source->cut(m_handler.flows().first());
    // The cut is carried out on the source's own thread: the first send after it fails.
    EXPECT_TRUE(Sockets::isResetSoon(client));
    Sockets::closeSocket(client);
    Sockets::closeSocket(server);
}

TEST_F(NfqueueEndToEnd, UnjudgedTrafficFlowsWhileNoFilterListens)
{
    m_handler.onFlow = [](const SocketFlow &) {
        return NewFlowVerdict::drop();
    };
    // A filter that ends without removing its table, as one that was killed.
    startSource(false);
    if (HasFatalFailure() || IsSkipped())
        return;
    m_source.reset();
    EXPECT_EQ(connectResult(2000), 0);

    // Starting again restores judgement.
    startSource();
    EXPECT_EQ(connectResult(2000), ECONNREFUSED);
}

TEST_F(NfqueueEndToEnd, DatagramFlowsAreJudgedOnTheirFirstPacket)
{
    quint16 udpPort = 0;
    const int receiver = Sockets::bindUdp(udpPort);
    m_handler.onFlow = [udpPort](const SocketFlow &flow) {
        return flow.remoteEndpoint && flow.remoteEndpoint->port == udpPort ? NewFlowVerdict::allow()
                                                                           : NewFlowVerdict::drop();
    };
    startSource();
    const int sender = Sockets::connectedUdp(udpPort);
    ASSERT_TRUE(Sockets::sendAll(sender, "first"));
    ASSERT_TRUE(Sockets::sendAll(sender, "second"));
    int error = 0;
    EXPECT_EQ(Sockets::receiveWithin(receiver, 2000, error), QByteArray("first"));
    EXPECT_EQ(Sockets::receiveWithin(receiver, 2000, error), QByteArray("second"));
    EXPECT_EQ(m_handler.flows().size(), 1);
    Sockets::closeSocket(sender);
    Sockets::closeSocket(receiver);
}

TEST_F(NfqueueEndToEnd, ConnectionOnTheEndsOfOneJustResetIsJudgedAnew)
{
    startSource();
    int client = -1;
    ASSERT_EQ(connectResult(2000, &client), 0);
    sockaddr_in local{};
    socklen_t length = sizeof local;
    ::getsockname(client, reinterpret_cast<sockaddr *>(&local), &length);
    Sockets::closeSocket(Sockets::acceptWithin(m_listener, 2000));
    // Reset, so the port is free at once and the kernel ends its connection on the next SYN.
    const linger abort{1, 0};
    ::setsockopt(client, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    Sockets::closeSocket(client);

    const int again = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int reuse = 1;
    ::setsockopt(again, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    ASSERT_EQ(::bind(again, reinterpret_cast<const sockaddr *>(&local), sizeof local), 0);
    sockaddr_in remote = local;
    remote.sin_port = htons(m_port);
    // Less than the kernel waits before repeating a SYN: a first SYN taken for a repeat of the
    // old connection's would be dropped and the connect would not finish in time.
    const timeval wait{0, 900'000};
    ::setsockopt(again, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    EXPECT_EQ(::connect(again, reinterpret_cast<const sockaddr *>(&remote), sizeof remote), 0)
        << qPrintable(qt_error_string(errno));
    EXPECT_EQ(m_handler.flows().size(), 2);
    Sockets::closeSocket(again);
}

TEST_F(NfqueueEndToEnd, FlowWhoseConnectionTheKernelEndedIsJudgedAnewOnItsNextPacket)
{
    quint16 udpPort = 0;
    const int receiver = Sockets::bindUdp(udpPort);
    startSource();
    const int sender = Sockets::connectedUdp(udpPort);
    ASSERT_TRUE(Sockets::sendAll(sender, "first"));
    int error = 0;
    EXPECT_EQ(Sockets::receiveWithin(receiver, 2000, error), QByteArray("first"));
    ASSERT_EQ(m_handler.flows().size(), 1);

    ASSERT_TRUE(ConntrackTable::remove(AF_INET, IPPROTO_UDP, sender));
    // The source takes the kernel's report of the end on its own thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(Sockets::sendAll(sender, "second"));
    EXPECT_EQ(Sockets::receiveWithin(receiver, 2000, error), QByteArray("second"));
    EXPECT_EQ(m_handler.flows().size(), 2);
    Sockets::closeSocket(sender);
    Sockets::closeSocket(receiver);
}

// A SYN from the ends of a connection refused a moment ago is taken for a late repeat of it
// and refused unjudged, but not once the policy has changed since the refusal: then it opens
// a new flow that is judged by the new policy.
TEST_F(NfqueueEndToEnd, ConnectionOnTheEndsOfOneRefusedIsJudgedAnewOnceThePolicyChanged)
{
    std::atomic<bool> allowing = false;
    m_handler.onFlow = [&allowing](const SocketFlow &) {
        return allowing ? NewFlowVerdict::allow() : NewFlowVerdict::drop();
    };
    startSource();
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Connects from `local`, which keeps the port the first connect was given; 0 or the error.
    const auto connectFromLocal = [this, &local] {
        const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int reuse = 1;
        ::setsockopt(client, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
        ::bind(client, reinterpret_cast<const sockaddr *>(&local), sizeof local);
        socklen_t length = sizeof local;
        ::getsockname(client, reinterpret_cast<sockaddr *>(&local), &length);
        sockaddr_in remote = local;
        remote.sin_port = htons(m_port);
        // Less than the kernel waits before repeating a SYN.
        const timeval wait{0, 900'000};
        ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
        const int result =
            ::connect(client, reinterpret_cast<const sockaddr *>(&remote), sizeof remote) == 0
            ? 0
            : errno;
        Sockets::closeSocket(client);
        return result;
    };

    EXPECT_EQ(connectFromLocal(), ECONNREFUSED);
    EXPECT_EQ(connectFromLocal(), ECONNREFUSED);
    EXPECT_EQ(m_handler.flows().size(), 1);

    allowing = true;
    ++m_handler.generation;
    EXPECT_EQ(connectFromLocal(), 0) << qPrintable(qt_error_string(errno));
    EXPECT_EQ(m_handler.flows().size(), 2);
}

} // namespace
