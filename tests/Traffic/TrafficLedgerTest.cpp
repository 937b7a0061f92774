#include "TrafficLedger.h"
#include "Models/ProxyRouting.h"
#include "Traffic/NettopMonitor.h"
#include "Traffic/NettopTableReader.h"
#include "Traffic/OpenConnections.h"

#include "FakeInterfaceKinds.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

std::array<quint8, 16> address(int family, const char *text)
{
    std::array<quint8, 16> bytes{};
    EXPECT_EQ(::inet_pton(family, text, bytes.data()), 1) << text;
    return bytes;
}

InetSocket tcp4(quint64 cookie, const char *local, quint16 localPort, const char *remote,
                quint16 remotePort, quint64 received, quint64 sent)
{
    InetSocket socket;
    socket.family = AF_INET;
    socket.protocol = IPPROTO_TCP;
    socket.localAddress = address(AF_INET, local);
    socket.localPort = localPort;
    socket.remoteAddress = address(AF_INET, remote);
    socket.remotePort = remotePort;
    socket.cookie = cookie;
    socket.inode = quint32(cookie);
    socket.received = received;
    socket.sent = sent;
    return socket;
}

InetSocket udp(int family, const char *local, quint16 localPort)
{
    InetSocket socket;
    socket.family = family;
    socket.protocol = IPPROTO_UDP;
    socket.localAddress = address(family, local);
    socket.localPort = localPort;
    socket.cookie = 900 + localPort;
    return socket;
}

const QList<TableColumn> loggingColumns{TableColumn::interface, TableColumn::bytesIn,
                                        TableColumn::bytesOut};
const QList<TableColumn> onceColumns{TableColumn::bytesIn, TableColumn::bytesOut};

QString nameOf(qint32 pid)
{
    return pid == 7 ? u"curl"_s : u"ssh"_s;
}

} // namespace

TEST(TrafficLedger, WritesTheTableTheParsersRead)
{
    TrafficLedger ledger;
    ledger.update(
        {{tcp4(1, "192.168.1.20", 52345, "17.253.144.10", 443, 90, 10), 7, u"wlan0"_s, {}},
         {udp(AF_INET, "0.0.0.0", 5353), 7, {}, {}},
         {tcp4(2, "192.168.1.20", 52500, "10.8.0.1", 22, 30, 40), 9, u"wg0"_s, {}}},
        {});

    const QByteArray table = ledger.table(loggingColumns, nameOf);
    EXPECT_EQ(table,
              ",interface,bytes_in,bytes_out,\n"
              "curl.7,,90,10,\n"
              "tcp4 192.168.1.20:52345<->17.253.144.10:443,wlan0,90,10,\n"
              "udp4 *:5353<->*:*,,,,\n"
              "ssh.9,,30,40,\n"
              "tcp4 192.168.1.20:52500<->10.8.0.1:22,wg0,30,40,\n");

    // The sampler's reader takes it as one sample once the next header arrives; the UDP row
    // with unknown counters is left out, never read as zero.
    ProxyRouting proxies;
    test::FakeInterfaceKinds kinds;
    NettopTableReader reader(proxies, kinds);
    QList<QList<ProcessTraffic>> samples;
    reader.append(QByteArray(table + TrafficLedger::header(loggingColumns)),
                  [&](QList<ProcessTraffic> rows) { samples.append(rows); });
    ASSERT_EQ(samples.size(), 1);
    ASSERT_EQ(samples[0].size(), 2);
    EXPECT_EQ(samples[0][0].pid, 7);
    EXPECT_EQ(samples[0][0].connections.size(), 1);
    EXPECT_EQ(samples[0][1].connections[0].interface, u"wg0"_s);

    // The one-shot table has no interface column.
    const QString once = QString::fromUtf8(ledger.table(onceColumns, nameOf));
    EXPECT_TRUE(once.startsWith(u",bytes_in,bytes_out,\ncurl.7,90,10,\n"_s));
    const OpenConnections::Connections connections = OpenConnections::parse(once, {7, 9});
    EXPECT_EQ(connections[7].destinations.size(), 1);
    EXPECT_EQ(connections[9].destinations[0].address, u"10.8.0.1"_s);
}

TEST(TrafficLedger, KeepsTheBytesOfClosedSocketsUntilTheProcessEnds)
{
    TrafficLedger ledger;
    ledger.update({{tcp4(1, "10.0.0.2", 40000, "1.1.1.1", 443, 100, 50), 7, u"eth0"_s, {}},
                   {tcp4(2, "10.0.0.2", 40001, "1.1.1.1", 443, 10, 5), 7, u"eth0"_s, {}}},
                  {});
    ledger.update({{tcp4(2, "10.0.0.2", 40001, "1.1.1.1", 443, 20, 6), 7, u"eth0"_s, {}}}, {});
    EXPECT_EQ(ledger.table(onceColumns, nameOf),
              ",bytes_in,bytes_out,\ncurl.7,120,56,\ntcp4 10.0.0.2:40001<->1.1.1.1:443,20,6,\n");

    // With no socket left the process keeps its totals.
    ledger.update({}, {});
    EXPECT_EQ(ledger.table(onceColumns, nameOf), ",bytes_in,bytes_out,\ncurl.7,120,56,\n");

    ledger.update({}, {7});
    EXPECT_EQ(ledger.table(onceColumns, nameOf), ",bytes_in,bytes_out,\n");
}

TEST(TrafficLedger, KeepsWhatASocketMovedWhenItsCountersBeginAgain)
{
    // The kernel's counters of a socket that went quiet are dropped, and made anew from zero
    // should it move bytes again: the socket keeps its cookie, and its earlier bytes count.
    TrafficLedger ledger;
    ledger.update({{tcp4(1, "10.0.0.2", 40000, "1.1.1.1", 443, 100, 50), 7, u"eth0"_s, {}}}, {});
    ledger.update({{tcp4(1, "10.0.0.2", 40000, "1.1.1.1", 443, 3, 50), 7, u"eth0"_s, {}}}, {});
    EXPECT_EQ(ledger.table(onceColumns, nameOf),
              ",bytes_in,bytes_out,\ncurl.7,103,100,\ntcp4 10.0.0.2:40000<->1.1.1.1:443,3,50,\n");
}

TEST(TrafficLedger, WritesEachRefreshWholeThoughItKeepsTheRowsOfQuietProcesses)
{
    TrafficLedger ledger;
    const auto refresh = [&ledger](quint64 curlReceived, QList<TableColumn> columns) {
        ledger.update({{tcp4(1, "10.0.0.2", 40000, "1.1.1.1", 443, curlReceived, 5), 7,
                        u"eth0"_s, {}},
                       {tcp4(2, "10.0.0.2", 40001, "1.1.1.1", 22, 30, 40), 9, u"eth0"_s, {}}},
                      {});
        return ledger.table(columns, nameOf);
    };
    const QByteArray first = refresh(100, onceColumns);
    EXPECT_EQ(refresh(100, onceColumns), first);
    EXPECT_EQ(refresh(150, onceColumns),
              ",bytes_in,bytes_out,\ncurl.7,150,5,\ntcp4 10.0.0.2:40000<->1.1.1.1:443,150,5,\n"
              "ssh.9,30,40,\ntcp4 10.0.0.2:40001<->1.1.1.1:22,30,40,\n");
    // Other columns, every row anew.
    EXPECT_EQ(refresh(150, loggingColumns),
              ",interface,bytes_in,bytes_out,\ncurl.7,,150,5,\n"
              "tcp4 10.0.0.2:40000<->1.1.1.1:443,eth0,150,5,\n"
              "ssh.9,,30,40,\ntcp4 10.0.0.2:40001<->1.1.1.1:22,eth0,30,40,\n");
}

TEST(TrafficLedger, FollowsASocketWhoseEndpointsOrHolderChange)
{
    TrafficLedger ledger;
    InetSocket resolver = udp(AF_INET, "0.0.0.0", 5353);
    const InetSocket download = tcp4(1, "10.0.0.2", 40000, "1.1.1.1", 443, 100, 50);
    ledger.update({{resolver, 7, {}, {}}, {download, 7, u"eth0"_s, {}}}, {});

    // A UDP socket keeps its identity when it connects later, and shows its new remote end;
    // a socket passed to another process leaves its bytes so far with the one that had it.
    resolver.remoteAddress = address(AF_INET, "10.0.0.9");
    resolver.remotePort = 53;
    InetSocket passed = download;
    passed.received = 120;
    passed.sent = 60;
    ledger.update({{resolver, 7, {}, {}}, {passed, 9, u"eth0"_s, {}}}, {});
    EXPECT_EQ(ledger.table(onceColumns, nameOf),
              ",bytes_in,bytes_out,\n"
              "curl.7,100,50,\n"
              "udp4 *:5353<->10.0.0.9:53,,,\n"
              "ssh.9,120,60,\n"
              "tcp4 10.0.0.2:40000<->1.1.1.1:443,120,60,\n");
}

TEST(TrafficLedger, WritesSocketEndpoints)
{
    struct Row
    {
        const char *name;
        InetSocket socket;
        QString zone;
        QByteArray label;
    };
    InetSocket ipv6 = tcp4(1, "0.0.0.0", 52346, "0.0.0.0", 443, 0, 0);
    ipv6.family = AF_INET6;
    ipv6.localAddress = address(AF_INET6, "2001:db8::5");
    ipv6.remoteAddress = address(AF_INET6, "2606:4700::6810:84e5");
    InetSocket linkLocal = ipv6;
    linkLocal.localAddress = address(AF_INET6, "fe80::1");
    InetSocket mapped = ipv6;
    mapped.localAddress = address(AF_INET6, "::ffff:10.0.0.2");
    mapped.remoteAddress = address(AF_INET6, "::ffff:1.1.1.1");
    const Row rows[] = {
        {"ipv4",
         tcp4(1, "10.0.0.2", 40000, "1.1.1.1", 443, 0, 0),
         {},
         "tcp4 10.0.0.2:40000<->1.1.1.1:443"},
        {"ipv6 in the dot form", ipv6, {}, "tcp6 2001:db8::5.52346<->2606:4700::6810:84e5.443"},
        {"link-local with its zone", linkLocal, u"wlan0"_s,
         "tcp6 fe80::1%wlan0.52346<->2606:4700::6810:84e5.443"},
        {"ipv4-mapped", mapped, {}, "tcp6 ::ffff:10.0.0.2.52346<->::ffff:1.1.1.1.443"},
        {"unconnected udp4", udp(AF_INET, "0.0.0.0", 5353), {}, "udp4 *:5353<->*:*"},
        {"unconnected udp6", udp(AF_INET6, "::", 5353), {}, "udp6 *.5353<->*.*"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TrafficLedger::socketLabel(row.socket, row.zone), row.label);
    }
}

TEST(TrafficLedger, KeepsAProcessNameInItsField)
{
    // An executable may be named anything; its name must not add fields, rows or sockets.
    const QByteArray label = TrafficLedger::processLabel(u"a,1,2,\nb<->c"_s, 42);
    EXPECT_EQ(label, "a_1_2__b<_>c.42");
    const std::optional<ProcessTraffic> parsed =
        NettopMonitor::parseProcessLine(QString::fromUtf8(label + ",5,6,"));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->pid, 42);
}
