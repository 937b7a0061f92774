#include "AccuracyHarness.h"

#include "DatagramShapes.h"
#include "NetworkNamespace.h"
#include "Support/SpinUntil.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace zoradur::test {

TransferServer::~TransferServer()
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

quint16 TransferServer::start(const PeerNamespace &peer)
{
    quint16 port = 0;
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

void TransferServer::serve(int connection)
{
    unsigned char request[8];
    if (::recv(connection, request, sizeof request, MSG_WAITALL) == ssize_t(sizeof request)) {
        const quint64 asked = DatagramShapes::takeCount(request);
        std::thread sender([connection, asked] {
            std::vector<char> chunk(65536, 'd');
            for (quint64 done = 0; done < asked;) {
                const ssize_t sent =
                    ::send(connection, chunk.data(),
                           size_t(std::min<quint64>(chunk.size(), asked - done)), MSG_NOSIGNAL);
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

DatagramServer::~DatagramServer()
{
    if (m_socket >= 0)
        ::shutdown(m_socket, SHUT_RDWR);
    if (m_receiver.joinable())
        m_receiver.join();
    const std::lock_guard lock(m_lock);
    for (std::thread &sender : m_senders)
        sender.join();
    if (m_socket >= 0)
        ::close(m_socket);
}

quint16 DatagramServer::start(const PeerNamespace &peer)
{
    quint16 port = 0;
    // A connected client takes datagrams from the address it sent to only.
    in_addr address{};
    ::inet_pton(AF_INET, serverAddress.toLatin1().constData(), &address);
    m_socket = peer.bindUdp(port, ntohl(address.s_addr));
    if (m_socket < 0)
        return 0;
    const int buffer = 8 << 20;
    ::setsockopt(m_socket, SOL_SOCKET, SO_RCVBUFFORCE, &buffer, sizeof buffer);
    ::setsockopt(m_socket, SOL_SOCKET, SO_SNDBUFFORCE, &buffer, sizeof buffer);
    m_receiver = std::thread([this] { serve(); });
    return port;
}

void DatagramServer::serve()
{
    std::vector<unsigned char> datagram(65536);
    for (;;) {
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t size = ::recvfrom(m_socket, datagram.data(), datagram.size(), 0,
                                        reinterpret_cast<sockaddr *>(&from), &length);
        // A shut-down socket reads as empty.
        if (size <= 0)
            return;
        const std::optional<std::uint64_t> asked =
            DatagramShapes::askedIn(datagram.data(), size_t(size));
        if (!asked)
            continue;
        const bool quic = size_t(size) == DatagramShapes::datagramSize;
        const std::lock_guard lock(m_lock);
        m_senders.emplace_back([this, from, quic, asked = *asked] {
            // At the transfer program's pace, so that no datagram is dropped on the way.
            constexpr double rate = 8'000'000;
            std::vector<unsigned char> data(DatagramShapes::datagramSize, 'd');
            const auto start = std::chrono::steady_clock::now();
            std::uint32_t number = 0;
            for (quint64 done = 0; done < asked;) {
                std::this_thread::sleep_until(
                    start + std::chrono::duration<double>(double(done) / rate));
                const size_t size = size_t(std::min<quint64>(data.size(), asked - done));
                if (quic)
                    DatagramShapes::shapeData(data.data(), size, ++number);
                const ssize_t sent = ::sendto(m_socket, data.data(), size, 0,
                                              reinterpret_cast<const sockaddr *>(&from),
                                              sizeof from);
                if (sent < 0 && (errno == EINTR || errno == ENOBUFS || errno == EAGAIN))
                    continue;
                if (sent <= 0)
                    return;
                done += quint64(sent);
            }
        });
    }
}

std::variant<QList<Moved>, QString> runTransfers(const QList<Transfer> &transfers,
                                                 const TemporaryFolder &folder)
{
    std::vector<std::unique_ptr<QProcess>> children;
    for (const Transfer &transfer : transfers) {
        const QString program = folder.file(transfer.name);
        if (!QFile::copy(QStringLiteral(TRAFFIC_PEER), program))
            return u"cannot copy the transfer program for "_s + transfer.name;
        QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
        auto child = std::make_unique<QProcess>();
        child->start(program, transfer.arguments);
        if (!child->waitForStarted())
            return transfer.name + u" did not start"_s;
        children.push_back(std::move(child));
    }
    const bool ended = spinUntil(
        [&] {
            return std::all_of(children.cbegin(), children.cend(), [](const auto &child) {
                return child->state() == QProcess::NotRunning;
            });
        },
        60s);
    if (!ended)
        return u"the transfers did not end"_s;
    QList<Moved> moved;
    for (qsizetype i = 0; i < transfers.size(); ++i) {
        QProcess &child = *children[size_t(i)];
        const QStringList words =
            QString::fromUtf8(child.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts);
        if (child.exitCode() != 0 || words.size() != 6)
            return transfers[i].name + u": "_s + QString::fromUtf8(child.readAllStandardError());
        moved.append(Moved{words[1].toULongLong(), words[2].toULongLong(),
                           words[4].toULongLong(), words[5].trimmed().toULongLong()});
    }
    return moved;
}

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

void expectAppsWithinTotals(const QList<UsageEntry> &rows)
{
    for (const UsageEntry &row : rows) {
        quint64 apps = 0;
        for (const quint64 bytes : row.apps)
            apps += bytes;
        EXPECT_LE(apps, row.total());
    }
}

MonitoredStore::MonitoredStore(const QStringList &samplerArguments)
{
    NettopCommand command(ToolPlatform::linuxOS, QStringLiteral(ZORADUR_TRAFFIC_SAMPLER));
    command.samplerArguments = samplerArguments;
    m_sampler = std::make_unique<NettopMonitor>(command, m_proxies, m_kinds, m_clock);
    TrafficStore::Dependencies deps{.clock = m_clock,
                                    .localFiles = m_localFiles,
                                    .writeQueue = m_writeQueue,
                                    .interfaceKinds = m_kinds,
                                    .proxies = m_proxies,
                                    .agents = m_agents,
                                    .bundles = m_bundles,
                                    .displayNames = m_displayNames};
    deps.processes = &m_processes;
    deps.sampler = m_sampler.get();
    m_store = std::make_unique<TrafficStore>(
        deps, TrafficStore::Options{m_folder.path(), false, true, true});
}

bool MonitoredStore::start()
{
    m_store->startMonitoring(u"external"_s);
    return spinUntil([&] { return m_store->lastSample().has_value(); }, 15s);
}

std::optional<QList<UsageEntry>> MonitoredStore::finish()
{
    // The samples taken before now are all in.
    const Date moment = m_clock.now();
    if (!spinUntil([&] { return *m_store->lastSample() > moment.addingSeconds(1.2); }, 10s))
        return std::nullopt;
    m_sampler->stop();
    m_store->flushPending(m_clock.now());
    return m_store->usage();
}

} // namespace zoradur::test
