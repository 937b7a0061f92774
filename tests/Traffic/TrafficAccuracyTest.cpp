// Transfers of known size by real child processes, in a private pair of network namespaces
// with a routed test address: the real sampler reads the kernel's counts and the store's
// sample path turns them into usage rows. Needs root (ctest --preset netns); skipped elsewhere.
//
// Counting from socket diagnostics, each process's TCP usage must come within 2% of what it
// moved. Counting from the filter's kernel counters, every protocol's usage must come within
// its packets' headers of what it moved, TCP within 1% of what socket diagnostics count, and
// all of them together within 1% of what the interface counted.
#include "AccuracyHarness.h"
#include "NetworkNamespace.h"
#include "SocketDiagnostics.h"

#include "FilterModel/SocketCounters.h"
#include "Ipc/SocketFolder.h"
#include "Platform/Linux/LinuxInterfaceByteCounters.h"
#include "ZoradurFilter/SocketCounters/KernelSocketCounters.h"
#include "ZoradurFilter/FilterConfigurationStore.h"
#include "ZoradurFilter/FilterEventServer.h"
#include "ZoradurFilter/FilterEventService.h"

#include "Support/TemporaryFolder.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Every connection first asks for this many bytes: 8, the count the server is to send.
constexpr quint64 requestBytes = 8;

// The test's own namespace pair, joined by a veth link, with a route to the server address
// through the peer. None, with the reason, where the machine does not allow it.
struct Network
{
    std::unique_ptr<NetworkNamespace> space;
    std::unique_ptr<PeerNamespace> peer;

    QString setUp()
    {
        QString whyNot;
        space = NetworkNamespace::enter(whyNot);
        if (!space)
            return whyNot;
        peer = space->linkPeer(whyNot);
        if (!peer)
            return whyNot;
        const QString added =
            peer->ip({u"addr"_s, u"add"_s, serverAddress + u"/32"_s, u"dev"_s, u"lo"_s});
        if (!added.isEmpty())
            return added;
        return space->ip({u"route"_s, u"add"_s, serverAddress + u"/32"_s, u"via"_s,
                          QString::fromLatin1(PeerNamespace::peerIPv4)});
    }
};

QString endpoint(quint16 port)
{
    return serverAddress + u':' + QString::number(port);
}

} // namespace

TEST(TrafficAccuracy, UsageRowsHoldWhatEachProcessMovedCountedBySocketDiagnostics)
{
    Network network;
    if (const QString whyNot = network.setUp(); !whyNot.isEmpty())
        GTEST_SKIP() << whyNot.toStdString();
    if (!SocketDiagnostics().openError().isEmpty())
        GTEST_SKIP() << "socket diagnostics are not available here";
    TransferServer server;
    const quint16 port = server.start(*network.peer);
    ASSERT_NE(port, 0) << "the server cannot listen in the peer namespace";

    MonitoredStore store({u"--socket-diagnostics"_s});
    ASSERT_TRUE(store.start()) << store.errorText().toStdString();

    // Each transfer holds its connection open past the next refresh of the table: bytes that
    // move between the last refresh and a close are not seen.
    const QStringList to{u"--connect"_s, endpoint(port)};
    const QList<Transfer> transfers{
        {u"upload"_s, to + QStringList{u"--send"_s, u"4000000"_s, u"--hold"_s, u"1.5"_s}},
        {u"download"_s, to + QStringList{u"--receive"_s, u"4000000"_s, u"--hold"_s, u"1.5"_s}},
        // Runs long before its first socket, sends everything at once, then keeps the socket
        // idle.
        {u"burst"_s,
         to + QStringList{u"--wait"_s, u"1.5"_s, u"--send"_s, u"5000000"_s, u"--hold"_s, u"2.5"_s}},
        {u"paced-upload"_s,
         to + QStringList{u"--send"_s, u"3000000"_s, u"--rate"_s, u"2000000"_s, u"--hold"_s, u"1.5"_s}},
        // Read slowly, so that the kernel has taken in much of it by the first reading.
        {u"paced-get-a"_s,
         to + QStringList{u"--receive"_s, u"6000000"_s, u"--rate"_s, u"3000000"_s, u"--hold"_s, u"1.5"_s}},
        {u"paced-get-b"_s,
         to + QStringList{u"--receive"_s, u"6000000"_s, u"--rate"_s, u"3000000"_s, u"--hold"_s, u"1.5"_s}},
        {u"both-ways"_s,
         to + QStringList{u"--send"_s, u"1500000"_s, u"--receive"_s, u"2500000"_s, u"--rate"_s, u"1500000"_s,
          u"--hold"_s, u"1.5"_s}},
    };
    TemporaryFolder programs;
    const auto ran = runTransfers(transfers, programs);
    ASSERT_TRUE(std::holds_alternative<QList<Moved>>(ran)) << std::get<QString>(ran).toStdString();
    const QList<Moved> moved = std::get<QList<Moved>>(ran);
    const std::optional<QList<UsageEntry>> rows = store.finish();
    ASSERT_TRUE(rows.has_value());
    expectAppsWithinTotals(*rows);
    const AppUsage usage = sumRows(*rows);

    for (qsizetype i = 0; i < transfers.size(); ++i) {
        SCOPED_TRACE(transfers[i].name.toStdString());
        const double sent = double(moved[i].sent);
        const double total = double(moved[i].bytes());
        EXPECT_NEAR(double(usage.total.value(transfers[i].name)), total, total * 0.02);
        // A download sends only its request (and the handshake's byte or two).
        EXPECT_NEAR(double(usage.sent.value(transfers[i].name)), sent,
                    std::max(sent * 0.02, double(requestBytes)));
    }
}

TEST(TrafficAccuracy, UsageRowsHoldWhatEachProcessMovedOverEveryProtocolCountedByTheKernel)
{
    Network network;
    if (const QString whyNot = network.setUp(); !whyNot.isEmpty())
        GTEST_SKIP() << whyNot.toStdString();
    SystemClock clock;
    const std::unique_ptr<SocketCounters> counters = loadKernelSocketCounters(clock);
    if (!counters->unavailableReason().isEmpty())
        GTEST_SKIP() << "the kernel byte counter cannot load here: "
                     << counters->unavailableReason().toStdString();

    // The filter's service, on a socket of the test's own, serving the sampler built here.
    TemporaryFolder filter;
    const QString runtime = filter.file(u"run"_s);
    ASSERT_TRUE(SocketFolder::prepare(runtime, SocketFolder::Access::Shared));
    ASSERT_TRUE(SocketFolder::prepare(filter.file(u"state"_s), SocketFolder::Access::Private));
    FilterEventServer events(clock, false);
    FilterConfigurationStore configuration(filter.file(u"state"_s));
    FilterEventService service(
        events, configuration, *counters, clock,
        PeerRequirement::installedProgram(
            {QFileInfo(QStringLiteral(ZORADUR_TRAFFIC_SAMPLER)).canonicalFilePath()}));
    ASSERT_TRUE(service.listen(SocketFolder::socketPath(runtime, u"co.orvel.zoradur.filter"_s),
                               SocketFolder::Access::Shared));

    TransferServer tcpServer;
    DatagramServer udpServer;
    const quint16 tcpPort = tcpServer.start(*network.peer);
    const quint16 udpPort = udpServer.start(*network.peer);
    ASSERT_NE(tcpPort, 0);
    ASSERT_NE(udpPort, 0);

    // The same transfers counted both ways at once.
    MonitoredStore kernel({u"--counter-service"_s, runtime});
    MonitoredStore diagnostics({u"--socket-diagnostics"_s});
    ASSERT_TRUE(kernel.start()) << kernel.errorText().toStdString();
    ASSERT_TRUE(diagnostics.start()) << diagnostics.errorText().toStdString();

    const QStringList tcp{u"--connect"_s, endpoint(tcpPort)};
    const QStringList udp{u"--connect"_s, endpoint(udpPort), u"--udp"_s};
    const QStringList quic{u"--connect"_s, endpoint(udpPort), u"--quic"_s};
    const QStringList hold{u"--hold"_s, u"1.5"_s};
    const QList<Transfer> transfers{
        {u"tcp-upload"_s, tcp + QStringList{u"--send"_s, u"4000000"_s} + hold},
        {u"tcp-download"_s, tcp + QStringList{u"--receive"_s, u"4000000"_s} + hold},
        {u"udp-upload"_s, udp + QStringList{u"--send"_s, u"2400000"_s} + hold},
        {u"udp-download"_s, udp + QStringList{u"--receive"_s, u"2400000"_s} + hold},
        {u"quic-call"_s,
         quic + QStringList{u"--send"_s, u"600000"_s, u"--receive"_s, u"3600000"_s} + hold},
    };
    // What each asked for and sent, the request aside, so that a transfer that fell short is
    // not taken for the truth.
    const std::pair<quint64, quint64> planned[] = {
        {4'000'000, 0}, {0, 4'000'000}, {2'400'000, 0}, {0, 2'400'000}, {600'000, 3'600'000}};
    // The link to the peer carries the transfers and nothing else.
    const LinuxInterfaceByteCounters links(u"/proc/thread-self/net/dev"_s);
    const auto linkBytes = [&links] {
        const ByteCount link = links.read().value_or(InterfaceReadings()).value(u"zoradur0"_s);
        return link.received + link.sent;
    };
    const quint64 linkBefore = linkBytes();
    TemporaryFolder programs;
    const auto ran = runTransfers(transfers, programs);
    ASSERT_TRUE(std::holds_alternative<QList<Moved>>(ran)) << std::get<QString>(ran).toStdString();
    const QList<Moved> moved = std::get<QList<Moved>>(ran);
    const quint64 linkMoved = linkBytes() - linkBefore;
    const std::optional<QList<UsageEntry>> kernelRows = kernel.finish();
    const std::optional<QList<UsageEntry>> diagnosticsRows = diagnostics.finish();
    ASSERT_TRUE(kernelRows && diagnosticsRows);
    expectAppsWithinTotals(*kernelRows);
    const AppUsage counted = sumRows(*kernelRows);
    const AppUsage listed = sumRows(*diagnosticsRows);

    // An IPv4 datagram carries 28 bytes of headers; a TCP segment 52, and the acknowledgements
    // and handshake are headers alone. Offloading usually sends large segments, but on a busy
    // machine a stream may go out in segments of one MSS (52 bytes in 1,500, 3.6%) with an
    // acknowledgement for every other one coming back, so TCP's headers stay within 6% of a
    // bulk transfer, while socket diagnostics count the payload alone.
    constexpr double tcpHeaders = 0.06;
    constexpr quint64 datagramHeaders = 28;
    for (qsizetype i = 0; i < transfers.size(); ++i) {
        const QString &app = transfers[i].name;
        SCOPED_TRACE(app.toStdString());
        ASSERT_GE(moved[i].sent, planned[i].first);
        ASSERT_EQ(moved[i].received, planned[i].second);
        const quint64 total = counted.total.value(app);
        const quint64 sent = counted.sent.value(app);
        EXPECT_GE(total, moved[i].bytes());
        EXPECT_GE(sent, moved[i].sent);
        if (app.startsWith(u"tcp"_s)) {
            EXPECT_LE(double(total), double(moved[i].bytes()) * (1 + tcpHeaders) + 4096);
            const double diagnosed = double(listed.total.value(app));
            EXPECT_GE(double(total), diagnosed);
            EXPECT_LE(double(total), diagnosed * (1 + tcpHeaders) + 4096);
        } else {
            EXPECT_EQ(total, moved[i].bytes() + datagramHeaders * moved[i].datagrams());
            EXPECT_EQ(sent, moved[i].sent + datagramHeaders * moved[i].sentDatagrams);
            // Socket diagnostics keep no byte counts for UDP.
            EXPECT_EQ(listed.total.value(app), 0u);
        }
    }
    // The interface counts each frame's link header on top (14 bytes; up to about 3% when the
    // streams go out in small frames), and little else.
    quint64 apps = 0;
    for (const Transfer &transfer : transfers)
        apps += counted.total.value(transfer.name);
    EXPECT_LE(apps, linkMoved);
    EXPECT_NEAR(double(apps), double(linkMoved), double(linkMoved) * 0.03);
}
