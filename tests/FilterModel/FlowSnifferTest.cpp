#include "FilterModel/FlowSniffer.h"

#include "TestHandshakes.h"

#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

using Result = FlowSniffer::Result;

namespace zoradur::FlowSniffer {
inline void PrintTo(const Result &result, std::ostream *out)
{
    static const char *const kinds[] = {"name", "needMore", "address", "tooLarge", "unknown"};
    *out << kinds[int(result.kind)];
    if (result.kind == Result::Kind::name)
        *out << '(' << result.host.toStdString() << ')';
    if (result.kind == Result::Kind::needMore)
        *out << '(' << result.count << ')';
}
} // namespace zoradur::FlowSniffer

namespace {

QByteArray capturedHello()
{
    return test::fixture(u"filtermodel/clienthello-example-com.bin"_s);
}

QByteArray withByte(QByteArray bytes, qsizetype at, int value)
{
    bytes[at] = char(value);
    return bytes;
}

} // namespace

TEST(FlowSniffer, ReadsTheHostOfAnHttpRequest)
{
    struct Row
    {
        const char *name;
        QByteArray bytes;
        Result result;
    };
    const Row rows[] = {
        {"mixed-case name with a port",
         "GET /index.html HTTP/1.1\r\nHost: WWW.Example.COM:8080\r\nAccept: */*\r\n\r\n",
         Result::name(u"www.example.com"_s)},
        {"bracketed IPv6 with a port", "GET / HTTP/1.1\r\nHost: [2001:db8::1]:443\r\n\r\n",
         Result::address()},
        {"unbracketed IPv6 stays whole", "GET / HTTP/1.1\r\nHost: 2001:db8::1\r\n\r\n",
         Result::address()},
        {"IPv4 with a port", "POST /form HTTP/1.0\r\nHost: 10.0.0.1:80\r\n\r\n", Result::address()},
        {"header name in any case, tabs around the value",
         "PUT / HTTP/1.1\r\nUser-Agent: test\r\nhOsT:\texample.org \r\n\r\n",
         Result::name(u"example.org"_s)},
        {"bare line feeds", "HEAD / HTTP/1.1\nHost: example.net\n\n",
         Result::name(u"example.net"_s)},
        {"first Host header decides",
         "GET / HTTP/1.1\r\nHost: first.example\r\nHost: second.example\r\n\r\n",
         Result::name(u"first.example"_s)},
        {"CONNECT through a proxy",
         "CONNECT example.com:443 HTTP/1.1\r\nHost: example.com:443\r\n\r\n",
         Result::name(u"example.com"_s)},
        {"no Host header", "GET / HTTP/1.0\r\nAccept: */*\r\n\r\n", Result::address()},
        {"Host after the header block is body", "GET / HTTP/1.1\r\n\r\nHost: example.com\r\n",
         Result::address()},
        {"empty Host value", "GET / HTTP/1.1\r\nHost: \r\n\r\n", Result::unknown()},
        {"folded Host value is not joined", "GET / HTTP/1.1\r\nHost:\r\n example.com\r\n\r\n",
         Result::unknown()},
        {"Host with a space inside", "GET / HTTP/1.1\r\nHost: exa mple.com\r\n\r\n",
         Result::unknown()},
        {"lower-case method", "get / HTTP/1.1\r\nHost: example.com\r\n\r\n", Result::unknown()},
        {"another protocol", "SSH-2.0-OpenSSH_9.2\r\n", Result::unknown()},
        {"request line of another protocol version", "GET / SPDY/3\r\nHost: example.com\r\n",
         Result::unknown()},
        {"nothing yet", "", Result::needMore(1024)},
        {"the start of a method", "GE", Result::needMore(1026)},
        {"request line still arriving", "GET /", Result::needMore(1029)},
        {"headers still arriving", "GET / HTTP/1.1\r\nHost: example.com\r\n",
         Result::needMore(35 + 1024)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FlowSniffer::sniffHTTP(row.bytes), row.result);
        if (!row.bytes.isEmpty()) {
            EXPECT_EQ(FlowSniffer::sniff(row.bytes), row.result) << "sniff picks HTTP";
        }
    }
}

TEST(FlowSniffer, LooksAtNoMoreThanTheHttpLimit)
{
    const QByteArray requestLine = "GET / HTTP/1.1\r\n";
    const auto headers = [&](qsizetype size) {
        QByteArray bytes = requestLine;
        while (bytes.size() < size)
            bytes.append("X-Filler: " + QByteArray(40, 'x') + "\r\n");
        return bytes.left(size);
    };
    EXPECT_EQ(FlowSniffer::sniffHTTP(headers(8000)), Result::needMore(8192));
    EXPECT_EQ(FlowSniffer::sniffHTTP(headers(8192)), Result::tooLarge());
    // The end of the header block lies past the limit, so it is never seen.
    EXPECT_EQ(FlowSniffer::sniffHTTP(QByteArray(headers(8200) + "\r\nHost: example.com\r\n\r\n")),
              Result::tooLarge());
}

TEST(FlowSniffer, ReadsTheServerNameOfACapturedClientHello)
{
    EXPECT_EQ(FlowSniffer::sniff(capturedHello()), Result::name(u"example.com"_s));
    EXPECT_EQ(
        FlowSniffer::sniff(test::fixture(u"filtermodel/clienthello-without-server-name.bin"_s)),
        Result::address());
}

TEST(FlowSniffer, AsksForTheRestOfATruncatedHello)
{
    const QByteArray hello = capturedHello();
    ASSERT_GT(hello.size(), 5);
    EXPECT_EQ(FlowSniffer::sniff({}), Result::needMore(5));
    for (qsizetype received = 1; received < hello.size(); ++received) {
        SCOPED_TRACE(received);
        EXPECT_EQ(FlowSniffer::sniff(hello.first(received)),
                  Result::needMore(received < 5 ? 5 : hello.size()));
    }
}

TEST(FlowSniffer, GathersAClientHelloSplitOverRecords)
{
    const QByteArray hello = test::clientHello("split.example.com");
    struct Row
    {
        const char *name;
        QList<qsizetype> cuts;
    };
    const Row rows[] = {
        {"two records", {100}},
        {"handshake header split", {2}},
        {"many small records", {1, 2, 3, 50, 51, 52}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray records = test::tlsRecords(hello, row.cuts);
        EXPECT_EQ(FlowSniffer::sniffTLS(records), Result::name(u"split.example.com"_s));
    }
    // Before the second record is complete, the answer names where it ends.
    const QByteArray twoRecords = test::tlsRecords(hello, {100});
    EXPECT_EQ(FlowSniffer::sniffTLS(twoRecords.first(5 + 100 + 5 + 10)),
              Result::needMore(twoRecords.size()));
}

TEST(FlowSniffer, RefusesWhatIsNotAClientHelloInRecords)
{
    const QByteArray records = test::tlsRecords(test::clientHello("example.com"), {100});
    QByteArray serverHello = test::clientHello("example.com");
    serverHello[0] = 2;
    QByteArray oversizedHello = QByteArray::fromHex("01003ffd") + QByteArray(100, 'x');
    QByteArray emptyHello = QByteArray::fromHex("01000000");
    struct Row
    {
        const char *name;
        QByteArray bytes;
        Result result;
    };
    const Row rows[] = {
        {"record version 2", QByteArray::fromHex("1602000005") + QByteArray(5, 'x'),
         Result::unknown()},
        {"empty record", QByteArray::fromHex("1603010000"), Result::unknown()},
        {"second record of another type", withByte(records, 5 + 100, 23), Result::unknown()},
        {"ServerHello", test::tlsRecords(serverHello), Result::unknown()},
        {"handshake length 0", test::tlsRecords(emptyHello), Result::unknown()},
        {"handshake longer than the limit", test::tlsRecords(oversizedHello), Result::tooLarge()},
        {"record past the limit", QByteArray::fromHex("160301ffff"), Result::tooLarge()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FlowSniffer::sniffTLS(row.bytes), row.result);
    }
}

TEST(FlowSniffer, StopsWhenRecordsRunPastTheLimit)
{
    // A ClientHello of the largest length in 100-byte records: their headers push the
    // records past the 16384-byte mark before the message is complete.
    QByteArray hello = QByteArray::fromHex("01003ffc") + QByteArray(16380, 'x');
    QList<qsizetype> cuts;
    for (qsizetype cut = 100; cut < hello.size(); cut += 100)
        cuts.append(cut);
    EXPECT_EQ(FlowSniffer::sniffTLS(test::tlsRecords(hello, cuts)), Result::tooLarge());
    // In one record it fits and is read (it names no server).
    EXPECT_EQ(FlowSniffer::sniffTLS(test::tlsRecords(hello)), Result::unknown());
}

TEST(FlowSniffer, ReadsTheServerNameEntryOfAClientHello)
{
    struct Row
    {
        const char *name;
        std::optional<QByteArray> serverName;
        Result result;
    };
    const Row rows[] = {
        {"name", "Mail.Example.COM.", Result::name(u"mail.example.com"_s)},
        {"IPv4 literal", "192.0.2.1", Result::address()},
        {"IPv6 literal", "2001:db8::1", Result::address()},
        {"no server_name extension", std::nullopt, Result::address()},
        {"malformed name", "bad name.example", Result::unknown()},
        {"empty name", "", Result::unknown()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray hello = test::clientHello(row.serverName);
        EXPECT_EQ(FlowSniffer::clientHelloServerName(hello, hello.size()), row.result);
        EXPECT_EQ(FlowSniffer::sniff(test::tlsRecords(hello)), row.result);
    }
}

TEST(FlowSniffer, ReadsNothingPastTheDeclaredMessage)
{
    const QByteArray hello = test::clientHello("example.com");
    const qsizetype nameEnd = hello.indexOf("example.com") + 11;
    // Cut inside the server_name extension: it no longer fits, so no name is read.
    EXPECT_EQ(FlowSniffer::clientHelloServerName(hello, nameEnd - 1), Result::address());
    EXPECT_EQ(FlowSniffer::clientHelloServerName(hello, nameEnd), Result::name(u"example.com"_s));
    // Every shorter message, whether the bytes stop there or the length does, reads safely.
    for (qsizetype length = 0; length <= hello.size(); ++length) {
        SCOPED_TRACE(length);
        const Result cut = FlowSniffer::clientHelloServerName(hello.first(length), hello.size());
        EXPECT_EQ(FlowSniffer::clientHelloServerName(hello, length), cut);
        EXPECT_NE(cut.kind, Result::Kind::needMore);
        EXPECT_NE(cut.kind, Result::Kind::tooLarge);
    }
}

TEST(FlowSniffer, TellsMalformedClientHelloFieldsApart)
{
    const QByteArray hello = test::clientHello("example.com");
    const qsizetype sessionIdLength = 38;
    const qsizetype cipherSuitesLength = 39 + 32;
    const qsizetype compressionLength = cipherSuitesLength + 2 + 6;
    const qsizetype extensionsLength = compressionLength + 2;
    // The server_name extension comes first: type, length, list length, entry.
    const qsizetype entry = extensionsLength + 2 + 4 + 2;
    struct Row
    {
        const char *name;
        QByteArray bytes;
        Result result;
    };
    const Row rows[] = {
        {"session id overruns", withByte(hello, sessionIdLength, 255), Result::unknown()},
        {"cipher suites overrun",
         withByte(withByte(hello, cipherSuitesLength, 0xff), cipherSuitesLength + 1, 0xff),
         Result::unknown()},
        {"no extensions", hello.first(extensionsLength), Result::address()},
        {"extensions length shorter than the server_name extension",
         withByte(withByte(hello, extensionsLength, 0), extensionsLength + 1, 6),
         Result::address()},
        {"entry name overruns the extension", withByte(hello, entry + 2, 200), Result::unknown()},
        {"entry of another name type", withByte(hello, entry, 1), Result::address()},
        {"only the header and random", hello.first(38), Result::unknown()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FlowSniffer::clientHelloServerName(row.bytes, row.bytes.size()), row.result);
    }
}

TEST(FlowSniffer, CopiesPeekedData)
{
    const char peeked[] = {'G', 'E', 'T', ' '};
    const QByteArray bytes = FlowSniffer::dataBytes(QByteArrayView(peeked, 4));
    EXPECT_EQ(bytes, "GET ");
    EXPECT_NE(bytes.constData(), peeked);
    EXPECT_TRUE(FlowSniffer::dataBytes({}).isEmpty());
}
