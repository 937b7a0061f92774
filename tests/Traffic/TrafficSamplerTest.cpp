#include "TrafficSampler.h"
#include "Diagnostics/CommandRunner.h"
#include "Models/ProxyRouting.h"
#include "Platform/Clock.h"
#include "SocketDiagnostics.h"
#include "Traffic/NettopMonitor.h"

#include "FakeInterfaceKinds.h"
#include "FakeSocketCounters.h"
#include "Platform/Linux/LinuxProcessTable.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMutex>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

TEST(TrafficSampler, TakesTheCommandLinesOfTheToolTable)
{
    const NettopCommand command(ToolPlatform::linuxOS, u"/unused"_s);
    SamplerOptions logging;
    logging.scope = TrafficScope::wifi;
    EXPECT_EQ(SamplerOptions::parse(command.logging(u"wifi"_s).arguments),
              (std::variant<SamplerOptions, QString>(logging)));

    SamplerOptions once;
    once.columns = {TableColumn::bytesIn, TableColumn::bytesOut};
    once.samples = 1;
    EXPECT_EQ(SamplerOptions::parse(command.once().arguments),
              (std::variant<SamplerOptions, QString>(once)));

    // The filter's counters: where to find them, or not to.
    SamplerOptions diagnostics;
    diagnostics.counterService = u"/run/test"_s;
    diagnostics.usesSocketDiagnostics = true;
    EXPECT_EQ(SamplerOptions::parse({u"--counter-service"_s, u"/run/test"_s,
                                     u"--socket-diagnostics"_s}),
              (std::variant<SamplerOptions, QString>(diagnostics)));
    EXPECT_EQ(SamplerOptions().counterService, u"/run/co.orvel.zoradur.filter"_s);

    for (const QStringList &wrong :
         {QStringList{u"--traffic"_s, u"cellular"_s}, QStringList{u"--interval"_s, u"0"_s},
          QStringList{u"--counter-service"_s, QString()},
          QStringList{u"--interval"_s, u"1e300"_s},
          QStringList{u"--samples"_s, u"-1"_s}, QStringList{u"--columns"_s, u"state"_s},
          QStringList{u"--samples"_s}, QStringList{u"-L"_s, u"0"_s}}) {
        SCOPED_TRACE(wrong.join(u' ').toStdString());
        EXPECT_TRUE(std::holds_alternative<QString>(SamplerOptions::parse(wrong)));
    }
}

TEST(TrafficSampler, HelpPrintsTheUsageAndEnds)
{
    SamplerOptions help;
    help.showsHelp = true;
    EXPECT_EQ(SamplerOptions::parse({u"--help"_s}), (std::variant<SamplerOptions, QString>(help)));

    QProcess sampler;
    sampler.start(QStringLiteral(ZORADUR_TRAFFIC_SAMPLER), {u"--help"_s});
    ASSERT_TRUE(sampler.waitForFinished(10'000));
    EXPECT_EQ(sampler.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sampler.exitCode(), 0);
    EXPECT_EQ(QString::fromLocal8Bit(sampler.readAllStandardOutput()), SamplerOptions::usage());

    sampler.start(QStringLiteral(ZORADUR_TRAFFIC_SAMPLER), {u"--traffic"_s, u"cellular"_s});
    ASSERT_TRUE(sampler.waitForFinished(10'000));
    EXPECT_EQ(sampler.exitCode(), 2);
    EXPECT_TRUE(sampler.readAllStandardError().contains("--help"));
}

TEST(TrafficSampler, CountsTheSocketsOfItsScope)
{
    using enum InterfaceKind;
    struct Row
    {
        TrafficScope scope;
        bool includeLoopback;
        QList<InterfaceKind> counted;
    };
    const Row rows[] = {
        {TrafficScope::all, false, {loopback, wifi, wired, tunnel, virtualLink, other}},
        {TrafficScope::external, false, {wifi, wired, tunnel, virtualLink, other}},
        {TrafficScope::external, true, {loopback, wifi, wired, tunnel, virtualLink, other}},
        {TrafficScope::wifi, false, {wifi}},
        {TrafficScope::wired, true, {loopback, wired}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(int(row.scope));
        for (const InterfaceKind kind : {loopback, wifi, wired, tunnel, virtualLink, other}) {
            EXPECT_EQ(TrafficSampler::isInScope(kind, row.scope, row.includeLoopback),
                      row.counted.contains(kind))
                << int(kind);
        }
    }
}

namespace {

bool socketDiagnosticsWork()
{
    SocketDiagnostics diagnostics;
    QList<InetSocket> sockets;
    return diagnostics.openError().isEmpty()
        && diagnostics.dump(AF_INET, IPPROTO_TCP, ~0u, sockets).isEmpty();
}

// Both ends of one loopback TCP connection, held by this process.
class LoopbackConnection
{
public:
    LoopbackConnection()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0
            || ::listen(m_listener, 1) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
            return;
        }
        client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(client, reinterpret_cast<sockaddr *>(&address), length) != 0)
            return;
        server = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        sockaddr_in local{};
        length = sizeof local;
        ::getsockname(client, reinterpret_cast<sockaddr *>(&local), &length);
        clientPort = ntohs(local.sin_port);
    }
    ~LoopbackConnection()
    {
        close();
        ::close(m_listener);
    }

    // Sends from the client and reads it all at the server.
    bool transfer(qsizetype bytes)
    {
        const QByteArray payload(bytes, 'z');
        if (::send(client, payload.constData(), size_t(bytes), 0) != bytes)
            return false;
        QByteArray received(bytes, Qt::Uninitialized);
        for (qsizetype got = 0; got < bytes;) {
            const ssize_t count = ::recv(server, received.data() + got, size_t(bytes - got), 0);
            if (count <= 0)
                return false;
            got += count;
        }
        return true;
    }

    void close()
    {
        for (int *fd : {&client, &server}) {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
    }

    int client = -1;
    int server = -1;
    quint16 clientPort = 0;

private:
    int m_listener = -1;
};

// The newest sample's row of this process, waiting up to ten seconds for one that passes.
std::optional<ProcessTraffic>
waitForOwnRow(const std::function<std::optional<TrafficSnapshot>()> &latest,
              const std::function<bool(const ProcessTraffic &)> &passes)
{
    QElapsedTimer elapsed;
    elapsed.start();
    std::optional<ProcessTraffic> row;
    while (elapsed.elapsed() < 10'000) {
        if (const std::optional<TrafficSnapshot> sample = latest()) {
            for (const ProcessTraffic &process : sample->processes) {
                if (process.pid == qint32(::getpid()))
                    row = process;
            }
            if (row && passes(*row))
                return row;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return row;
}

constexpr qsizetype transferBytes = 300'000;

} // namespace

TEST(SocketDiagnostics, DumpsTheTcpSocketsOfBothFamiliesInOneRequest)
{
    if (!socketDiagnosticsWork())
        GTEST_SKIP() << "socket diagnostics are not available here";
    LoopbackConnection ipv4;
    ASSERT_GE(ipv4.server, 0);
    ASSERT_TRUE(ipv4.transfer(1000));
    // An IPv6 listener on ::1 with one client: the listener's socket is enough to show the
    // family, and the client's counters that TCP details come with it.
    const int listener = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr *>(&address), length) != 0
        || ::listen(listener, 1) != 0
        || ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(listener);
        GTEST_SKIP() << "no IPv6 loopback here";
    }
    const int client = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr *>(&address), length), 0);

    SocketDiagnostics diagnostics;
    QList<InetSocket> sockets;
    ASSERT_EQ(diagnostics.dump(AF_UNSPEC, IPPROTO_TCP, ~0u, sockets), QString());
    const auto find = [&](int descriptor) -> std::optional<InetSocket> {
        struct stat status
        { };
        ::fstat(descriptor, &status);
        for (const InetSocket &socket : std::as_const(sockets)) {
            if (socket.inode == quint32(status.st_ino))
                return socket;
        }
        return std::nullopt;
    };
    const std::optional<InetSocket> ipv4Client = find(ipv4.client);
    const std::optional<InetSocket> ipv6Client = find(client);
    ASSERT_TRUE(ipv4Client.has_value());
    ASSERT_TRUE(ipv6Client.has_value());
    EXPECT_EQ(ipv4Client->family, AF_INET);
    EXPECT_EQ(ipv4Client->protocol, IPPROTO_TCP);
    EXPECT_GE(ipv4Client->sent.value_or(0), 1000u);
    EXPECT_EQ(ipv6Client->family, AF_INET6);
    EXPECT_EQ(ipv6Client->remotePort, ntohs(address.sin6_port));
    EXPECT_TRUE(ipv6Client->received.has_value());
    ::close(client);
    ::close(listener);
}

TEST(TrafficSampler, AttributesLoopbackTransfersToTheirProcess)
{
    if (!socketDiagnosticsWork())
        GTEST_SKIP() << "socket diagnostics are not available here";
    LoopbackConnection connection;
    ASSERT_GE(connection.server, 0);
    ASSERT_TRUE(connection.transfer(transferBytes));

    ProxyRouting proxies;
    test::FakeInterfaceKinds kinds;
    SystemClock clock;
    NettopCommand command(ToolPlatform::linuxOS, QStringLiteral(ZORADUR_TRAFFIC_SAMPLER));
    command.countsLoopback = true;
    QMutex lock;
    std::optional<TrafficSnapshot> latest;
    QStringList errors;
    NettopMonitor monitor(command, proxies, kinds, clock);
    monitor.start(
        u"external"_s,
        [&](TrafficSnapshot sample) {
            const QMutexLocker locker(&lock);
            latest = std::move(sample);
        },
        [&](const QString &error) {
            const QMutexLocker locker(&lock);
            errors.append(error);
        });
    const auto newest = [&] {
        const QMutexLocker locker(&lock);
        return latest;
    };

    // Both ends are this process's: what the client sent, the server received.
    const std::optional<ProcessTraffic> open = waitForOwnRow(newest, [](const ProcessTraffic &row) {
        return row.received >= quint64(transferBytes) && row.sent >= quint64(transferBytes);
    });
    ASSERT_TRUE(open.has_value()) << "no row for this process";
    EXPECT_GE(open->received, quint64(transferBytes));
    EXPECT_GE(open->sent, quint64(transferBytes));
    const QString clientSide = u":%1<->127.0.0.1:"_s.arg(connection.clientPort);
    const auto client = std::find_if(
        open->connections.cbegin(), open->connections.cend(),
        [&](const ConnectionTraffic &socket) { return socket.id.contains(clientSide); });
    ASSERT_NE(client, open->connections.cend());
    EXPECT_TRUE(client->id.startsWith(u"tcp4 127.0.0.1:"_s));
    EXPECT_EQ(client->interface, u"lo"_s);
    EXPECT_EQ(client->route, TrafficRoute::local);
    EXPECT_GE(client->sent, quint64(transferBytes));

    // Closed, the connection leaves the table but not the process's totals.
    connection.close();
    const std::optional<ProcessTraffic> closed =
        waitForOwnRow(newest, [&](const ProcessTraffic &row) {
            return std::none_of(
                row.connections.cbegin(), row.connections.cend(),
                [&](const ConnectionTraffic &socket) { return socket.id.contains(clientSide); });
        });
    ASSERT_TRUE(closed.has_value());
    EXPECT_GE(closed->received, open->received);
    EXPECT_GE(closed->sent, open->sent);

    monitor.stop();
    const QMutexLocker locker(&lock);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST(TrafficSampler, PrintsOneTableAndEnds)
{
    if (!socketDiagnosticsWork())
        GTEST_SKIP() << "socket diagnostics are not available here";
    LoopbackConnection connection;
    ASSERT_GE(connection.server, 0);
    ASSERT_TRUE(connection.transfer(transferBytes));

    NettopCommand command(ToolPlatform::linuxOS, QStringLiteral(ZORADUR_TRAFFIC_SAMPLER));
    command.countsLoopback = true;
    const ToolCommand once = command.once();
    std::optional<CommandResult> result;
    QObject context;
    CommandRunner::run(once.program, once.arguments, 10, CommandRunner::defaultLimit, &context,
                       [&](CommandResult done) { result = std::move(done); });
    QElapsedTimer elapsed;
    elapsed.start();
    while (!result && elapsed.elapsed() < 15'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_TRUE(result.has_value());
    ASSERT_EQ(result->status, 0) << result->output.toStdString();

    const QStringList lines = result->output.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0], u",bytes_in,bytes_out,"_s);
    std::optional<ProcessTraffic> own;
    for (const QString &line : lines) {
        if (const std::optional<ProcessTraffic> row = NettopMonitor::parseProcessLine(line);
            row && row->pid == qint32(::getpid())) {
            own = row;
        }
    }
    ASSERT_TRUE(own.has_value());
    EXPECT_GE(own->received, quint64(transferBytes));
    EXPECT_GE(own->sent, quint64(transferBytes));
    EXPECT_EQ(own->process, u"TrafficTests"_s);
}

namespace {

SocketTraffic counted(quint64 cookie, int protocol, const char *local, quint16 localPort,
                      const char *remote, quint16 remotePort)
{
    SocketTraffic socket;
    socket.cookie = cookie;
    socket.pid = qint32(::getpid());
    socket.uid = ::geteuid();
    socket.family = AF_INET;
    socket.protocol = protocol;
    ::inet_pton(AF_INET, local, socket.localAddress.data());
    ::inet_pton(AF_INET, remote, socket.remoteAddress.data());
    socket.localPort = localPort;
    socket.remotePort = remotePort;
    return socket;
}

InterfaceKind kindByName(const QString &name)
{
    if (name.isEmpty())
        return InterfaceKind::other;
    return name == "lo"_L1 ? InterfaceKind::loopback : InterfaceKind::wired;
}

// This process's row of one refresh of the sampler, if it has one.
std::optional<ProcessTraffic> ownRow(TrafficSampler &sampler)
{
    const auto table = sampler.refresh(1);
    if (const QString *error = std::get_if<QString>(&table)) {
        ADD_FAILURE() << error->toStdString();
        return std::nullopt;
    }
    for (const QByteArray &line : std::get<QByteArray>(table).split('\n')) {
        const std::optional<ProcessTraffic> row =
            NettopMonitor::parseProcessLine(QString::fromUtf8(line));
        if (row && row->pid == qint32(::getpid()))
            return row;
    }
    return std::nullopt;
}

SamplerOptions onceOptions(TrafficScope scope, bool includeLoopback)
{
    SamplerOptions options;
    options.columns = {TableColumn::bytesIn, TableColumn::bytesOut};
    options.scope = scope;
    options.includeLoopback = includeLoopback;
    return options;
}

} // namespace

TEST(TrafficSampler, CountsEveryProtocolFromTheKernelsCountersAsItsScopeSays)
{
    // An unconnected UDP socket that talked both out and over loopback, and a TCP connection
    // over loopback alone.
    SocketTraffic udp = counted(1, IPPROTO_UDP, "0.0.0.0", 5353, "0.0.0.0", 0);
    udp.received = 1000;
    udp.sent = 2000;
    udp.loopbackReceived = 300;
    udp.loopbackSent = 400;
    SocketTraffic local = counted(2, IPPROTO_TCP, "127.0.0.1", 40000, "127.0.0.1", 8080);
    local.loopbackReceived = 5000;
    local.loopbackSent = 6000;

    const struct
    {
        const char *name;
        TrafficScope scope;
        bool includeLoopback;
        std::optional<std::pair<quint64, quint64>> counted;
    } rows[] = {
        {"external", TrafficScope::external, false, std::pair{1000, 2000}},
        {"external and loopback", TrafficScope::external, true, std::pair{6300, 8400}},
        {"everything", TrafficScope::all, false, std::pair{6300, 8400}},
        {"wired, where neither goes", TrafficScope::wired, false, std::nullopt},
        {"loopback alone", TrafficScope::wifi, true, std::pair{5300, 6400}},
    };
    const LinuxProcessTable processes;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        test::FakeSocketCounters counters;
        counters.sockets = {udp, local};
        TrafficSampler sampler(onceOptions(row.scope, row.includeLoopback), processes,
                               kindByName, &counters);
        EXPECT_TRUE(sampler.countsFromKernel());
        const std::optional<ProcessTraffic> own = ownRow(sampler);
        ASSERT_EQ(own.has_value(), row.counted.has_value());
        if (own) {
            EXPECT_EQ(std::pair(own->received, own->sent), *row.counted);
            EXPECT_EQ(own->process, u"TrafficTests"_s);
        }
    }

    test::FakeSocketCounters failing;
    failing.failure = u"The service didn’t answer in time."_s;
    TrafficSampler sampler(onceOptions(TrafficScope::all, false), processes, kindByName,
                           &failing);
    EXPECT_EQ(sampler.refresh(1),
              (std::variant<QByteArray, QString>(u"The service didn’t answer in time."_s)));
}

TEST(TrafficSampler, TiesASocketOfNoLivingMakerToTheProcessThatHoldsIt)
{
    if (!socketDiagnosticsWork())
        GTEST_SKIP() << "socket diagnostics are not available here";
    // Two connected UDP sockets of this process, as the kernel's counters would see sockets
    // made before they were loaded, and sockets whose maker handed them on and ended.
    const int peer = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(peer, reinterpret_cast<sockaddr *>(&address), length), 0);
    ASSERT_EQ(::getsockname(peer, reinterpret_cast<sockaddr *>(&address), &length), 0);
    int held[2];
    for (int &fd : held) {
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&address), length), 0);
    }
    SocketDiagnostics diagnostics;
    QList<InetSocket> sockets;
    ASSERT_EQ(diagnostics.dump(AF_INET, IPPROTO_UDP, ~0u, sockets), QString());
    const auto counterOf = [&](int fd) {
        struct stat status
        { };
        ::fstat(fd, &status);
        SocketTraffic counter;
        for (const InetSocket &socket : std::as_const(sockets)) {
            if (socket.inode != quint32(status.st_ino))
                continue;
            counter = counted(socket.cookie, IPPROTO_UDP, "127.0.0.1", socket.localPort,
                              "127.0.0.1", socket.remotePort);
            counter.sent = 800;
            counter.received = 700;
        }
        return counter;
    };
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);

    test::FakeSocketCounters counters;
    SocketTraffic unknownMaker = counterOf(held[0]);
    unknownMaker.pid = 0;
    SocketTraffic endedMaker = counterOf(held[1]);
    endedMaker.pid = child;
    // Nobody holds a socket of this cookie and these ends.
    SocketTraffic nobodys = counted(77, IPPROTO_UDP, "127.0.0.1", 9, "127.0.0.1", 9);
    nobodys.pid = 0;
    nobodys.sent = 50;
    counters.sockets = {unknownMaker, endedMaker, nobodys};
    ASSERT_NE(unknownMaker.cookie, 0u);
    ASSERT_NE(endedMaker.cookie, 0u);

    const LinuxProcessTable processes;
    TrafficSampler sampler(onceOptions(TrafficScope::external, true), processes, kindByName,
                           &counters);
    const std::optional<ProcessTraffic> own = ownRow(sampler);
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->received, 1400u);
    EXPECT_EQ(own->sent, 1600u);
    for (const int fd : held)
        ::close(fd);
    ::close(peer);
}
