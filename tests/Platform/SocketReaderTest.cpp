#include "Platform/Linux/LinuxSocketReader.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

using Row = LinuxSocketReader::Row;

TEST(LinuxSocketReader, ReadsTheKernelsTablesInTheInventorysForm)
{
    const QByteArray tcp =
            "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
            "   0: 0100007F:0277 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 1234 1 0\n"
            "   1: 0500000A:CE3F 14923911:01BB 01 00000000:00000000 00:00000000 00000000  1000        0 5678 1 0\n"
            "   2: garbage\n"
            "   3: 0500000A:CE3F 14923911:01BB 01 00000000:00000000 00:00000000 00000000  1000        0 0 1 0\n";
    EXPECT_EQ(LinuxSocketReader::parseTable(tcp, true),
              (QList<Row>{{u"127.0.0.1:631"_s, std::nullopt, u"LISTEN"_s, 1234},
                          {u"10.0.0.5:52799"_s, u"17.57.146.20:443"_s, u"ESTABLISHED"_s, 5678}}));
    const QByteArray tcp6 =
            "  sl  local_address                         remote_address                        st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
            "   0: 00000000000000000000000001000000:0277 00000000000000000000000001000000:A000 01 00000000:00000000 00:00000000 00000000     0        0 42 1 0\n";
    EXPECT_EQ(LinuxSocketReader::parseTable(tcp6, true),
              (QList<Row>{{u"[::1]:631"_s, u"[::1]:40960"_s, u"ESTABLISHED"_s, 42}}));
    EXPECT_TRUE(LinuxSocketReader::parseTable("header only\n", false).isEmpty());
}

TEST(LinuxSocketReader, FindsThisProcesssConnectedSocket)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    ASSERT_TRUE(client.waitForConnected(5000));
    const QString remote = u"127.0.0.1:"_s + QString::number(server.serverPort());
    const qint32 self = qint32(::getpid());

    LinuxSocketReader reader;
    std::optional<QList<SocketDestination>> read;
    QObject context;
    reader.read({self}, &context, [&](Result<QList<SocketDestination>> sockets) {
        read = sockets.toOptional();
    });
    ASSERT_TRUE(test::spinUntil([&] { return read.has_value(); }));
    const bool found = std::any_of(read->cbegin(), read->cend(), [&](const SocketDestination &s) {
        return s.pid == self && s.transport == u"TCP"_s && s.remote()
            && s.remote()->first + u':' + s.remote()->second == remote;
    });
    EXPECT_TRUE(found);
    EXPECT_TRUE(LinuxSocketReader::readNow({999'999'999}, u"/proc"_s, {}).isEmpty());
}

} // namespace
} // namespace zoradur
