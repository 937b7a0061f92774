#include "FilterModel/QuicInitial.h"
#include "FilterModel/QuicCryptoStream.h"
#include "FilterModel/QuicFlowSniff.h"
#include "FilterModel/QuicInitialKeys.h"

#include "TestHandshakes.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

using Result = QuicInitial::Result;
using Step = QuicFlowSniff::Step;

namespace zoradur {

namespace QuicInitial {
inline void PrintTo(const Result &result, std::ostream *out)
{
    static const char *const kinds[] = {"name", "notInitial", "needMore", "unreadable"};
    *out << kinds[int(result.kind)] << ' ' << result.host.toStdString();
}
} // namespace QuicInitial

inline void PrintTo(const QuicFlowSniff::Step &step, std::ostream *out)
{
    static const char *const kinds[] = {"name", "more", "allow"};
    *out << kinds[int(step.kind)] << ' ' << step.host.toStdString();
}

} // namespace zoradur

namespace {

const QuicInitial::Version &version1 = QuicInitial::versions[0];
const QuicInitial::Version &version2 = QuicInitial::versions[1];
const QByteArray connectionId = QByteArray::fromHex("8394c8f03e515708");
const QByteArray hello = test::clientHello("quic.example.com");

// One 1,200-byte datagram holding one Initial packet with the given frames.
QByteArray datagram(const QByteArray &frames, quint32 packetNumber = 0,
                    const QuicInitial::Version &version = version1)
{
    return test::quicInitialPacket(version, connectionId, packetNumber, frames, 1200);
}

// The hello cut into `parts` CRYPTO frames of about equal size, each in its own packet.
QList<QByteArray> packetsOfHello(const QByteArray &message, qsizetype parts, qsizetype size)
{
    QList<QByteArray> packets;
    const qsizetype step = (message.size() + parts - 1) / parts;
    for (qsizetype at = 0, number = 0; at < message.size(); at += step, ++number) {
        packets.append(
            test::quicInitialPacket(version1, connectionId, quint32(number),
                                    test::cryptoFrame(quint64(at), message.mid(at, step)), size));
    }
    return packets;
}

} // namespace

TEST(QuicInitialKeys, DerivesTheKnownInitialKeysOfBothVersions)
{
    const std::optional<QuicInitialKeys> v1 = QuicInitialKeys::derive(version1, connectionId);
    ASSERT_TRUE(v1);
    EXPECT_EQ(v1->clientSecret.toHex(),
              "c00cf151ca5be075ed0ebfb5c80323c42d6b7db67881289af4008f1f6c357aea");
    EXPECT_EQ(v1->key.toHex(), "1f369613dd76d5467730efcbe3b1a22d");
    EXPECT_EQ(v1->iv.toHex(), "fa044b2f42a3fd3b46fb255c");
    EXPECT_EQ(v1->hp.toHex(), "9f50449e04a0e810283a1e9933adedd2");

    const std::optional<QuicInitialKeys> v2 = QuicInitialKeys::derive(version2, connectionId);
    ASSERT_TRUE(v2);
    EXPECT_EQ(v2->key.toHex(), "8b1a0bc121284290a29e0971b5cd045d");
    EXPECT_EQ(v2->iv.toHex(), "91f73e2351d8fa91660e909f");
    EXPECT_EQ(v2->hp.toHex(), "45b95e15235d6f45a6b19cbcb0294ba9");
}

TEST(QuicInitialKeys, OpensOnlyAnIntactPacket)
{
    const QByteArray frames = test::cryptoFrame(0, hello);
    const QByteArray packet = test::quicInitialPacket(version1, connectionId, 7, frames);
    // First byte, version, id lengths and ids (8 and 4), token length, 2-byte length.
    const qsizetype numberOffset = 1 + 4 + 1 + 8 + 1 + 4 + 1 + 2;
    const QuicInitialKeys keys = *QuicInitialKeys::derive(version1, connectionId);
    EXPECT_EQ(keys.open(packet, numberOffset), frames);

    QByteArray tampered = packet;
    tampered[packet.size() - 20] = char(tampered[packet.size() - 20] ^ 1);
    EXPECT_EQ(keys.open(tampered, numberOffset), std::nullopt);
    const QuicInitialKeys otherKeys =
        *QuicInitialKeys::derive(version1, QByteArray::fromHex("0001020304050607"));
    EXPECT_EQ(otherKeys.open(packet, numberOffset), std::nullopt);
    EXPECT_EQ(keys.open(packet.first(numberOffset + 19), numberOffset), std::nullopt);
}

TEST(QuicInitial, ReadsTheServerNameFromOneDatagramOfEitherVersion)
{
    for (const QuicInitial::Version *version : {&version1, &version2}) {
        SCOPED_TRACE(version->number);
        const QByteArray packet = datagram(test::cryptoFrame(0, hello), 0, *version);
        ASSERT_EQ(packet.size(), 1200);
        EXPECT_EQ(QuicInitial::serverName({packet}), Result::name(u"quic.example.com"_s));

        QuicFlowSniff sniff;
        EXPECT_EQ(sniff.add(packet), Step::name(u"quic.example.com"_s));
        EXPECT_TRUE(sniff.bytes.isEmpty());
    }
}

TEST(QuicInitial, ReadsAClientHelloSplitOverChunks)
{
    const QByteArray longHello = test::clientHello("split.quic.example", 1500);
    QuicFlowSniff sniff;
    EXPECT_EQ(sniff.add(datagram(test::cryptoFrame(0, longHello.first(1000)), 0)), Step::more());
    EXPECT_EQ(sniff.add(datagram(test::cryptoFrame(1000, longHello.sliced(1000)), 1)),
              Step::name(u"split.quic.example"_s));
}

TEST(QuicInitial, AssemblesCryptoFramesInAnyOrder)
{
    const QByteArray tail = test::cryptoFrame(100, hello.sliced(100));
    const QByteArray head = test::cryptoFrame(0, hello.first(100));
    EXPECT_EQ(QuicInitial::serverName({datagram(tail + head)}),
              Result::name(u"quic.example.com"_s));
    // With the start missing, more datagrams may still bring it.
    EXPECT_EQ(QuicInitial::serverName({datagram(tail)}), Result::needMore());
    // ACK, PING and PADDING frames around the data are passed over.
    const QByteArray ack = QByteArray::fromHex("0200000000");
    EXPECT_EQ(QuicInitial::serverName({datagram(ack + head + "\x01" + tail)}),
              Result::name(u"quic.example.com"_s));
}

TEST(QuicInitial, ReadsCoalescedPacketsAndSkipsOtherTypes)
{
    const QList<QByteArray> parts = packetsOfHello(hello, 2, 0);
    // A Handshake packet between them is skipped whole: its payload is never opened.
    const QByteArray handshake =
        test::quicInitialPacket(version1, connectionId, 0, QByteArray(40, 'h'), 0, quint8(2));
    const QByteArray coalesced = parts[0] + handshake + parts[1] + QByteArray(30, '\0');
    EXPECT_EQ(QuicInitial::serverName({coalesced}), Result::name(u"quic.example.com"_s));
    // The same packets in separate datagrams.
    EXPECT_EQ(QuicInitial::serverName({parts[0], handshake, parts[1]}),
              Result::name(u"quic.example.com"_s));
}

TEST(QuicInitial, TellsWhatIsNoInitialExchange)
{
    const QByteArray packet = datagram(test::cryptoFrame(0, hello));
    QByteArray shortHeader = packet;
    shortHeader[0] = 0x40;
    QByteArray otherVersion = packet;
    otherVersion[4] = 0x02;
    const QByteArray sevenByteId = test::quicInitialPacket(
        version1, QByteArray::fromHex("01020304050607"), 0, test::cryptoFrame(0, hello), 1200);
    const QByteArray retry = test::quicInitialPacket(version1, connectionId, 0,
                                                     test::cryptoFrame(0, hello), 1200, quint8(3));
    QByteArray tampered = packet;
    tampered[600] = char(tampered[600] ^ 0x10);
    struct Row
    {
        const char *name;
        QList<QByteArray> datagrams;
        Result result;
    };
    const Row rows[] = {
        {"no datagram", {}, Result::needMore()},
        {"empty datagram", {QByteArray()}, Result::needMore()},
        {"four bytes", {packet.first(4)}, Result::notInitial()},
        {"short header", {shortHeader}, Result::notInitial()},
        {"unknown version", {otherVersion}, Result::notInitial()},
        {"destination id of 7 bytes", {sevenByteId}, Result::notInitial()},
        {"retry packet", {retry}, Result::notInitial()},
        {"packet that fails to open", {tampered}, Result::notInitial()},
        {"opened, but no ClientHello in it",
         {datagram(test::cryptoFrame(0, QByteArray::fromHex("02000010")))},
         Result::unreadable()},
        {"opened, but a frame an Initial cannot carry",
         {datagram(QByteArray::fromHex("08"))},
         Result::needMore()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(QuicInitial::serverName(row.datagrams), row.result);
        if (!row.datagrams.isEmpty() && !row.datagrams[0].isEmpty()) {
            QuicFlowSniff sniff;
            EXPECT_EQ(sniff.add(row.datagrams[0]),
                      row.result == Result::needMore() ? Step::more() : Step::allow());
        }
    }
}

TEST(QuicInitial, BoundsTheReading)
{
    const QByteArray longHello = test::clientHello("bounded.example", 3000);
    const QList<QByteArray> tenParts = packetsOfHello(longHello, 10, 0);
    // Up to 8 datagrams are read; the eighth ends the chance of more.
    EXPECT_EQ(QuicInitial::serverName(tenParts.first(7)), Result::needMore());
    EXPECT_EQ(QuicInitial::serverName(tenParts.first(8)), Result::unreadable());
    EXPECT_EQ(QuicInitial::serverName(tenParts.first(9)), Result::unreadable());
    // No more than 16384 bytes of datagrams.
    const QList<QByteArray> whole = packetsOfHello(longHello, 1, 0);
    EXPECT_EQ(QuicInitial::serverName({whole[0], QByteArray(16384, '\0')}), Result::unreadable());
    // No more than 32 packets: the 33rd, which completes the hello, is not parsed.
    const QList<QByteArray> packets33 =
        packetsOfHello(test::clientHello("quic.example.com", 330), 33, 0);
    const QList<QByteArray> packets32 =
        packetsOfHello(test::clientHello("quic.example.com", 320), 32, 0);
    ASSERT_EQ(packets33.size(), 33);
    ASSERT_EQ(packets32.size(), 32);
    EXPECT_EQ(QuicInitial::serverName({packets33.join()}), Result::needMore());
    EXPECT_EQ(QuicInitial::serverName({packets32.join()}), Result::name(u"quic.example.com"_s));
}

TEST(QuicFlowSniff, GivesUpAfterEightChunksOrTooManyBytes)
{
    // Data that never starts at offset 0 keeps the reading incomplete.
    QuicFlowSniff sniff;
    for (quint32 chunk = 1; chunk <= 7; ++chunk) {
        SCOPED_TRACE(chunk);
        EXPECT_EQ(sniff.add(datagram(test::cryptoFrame(100 * chunk, "late"), chunk)), Step::more());
    }
    EXPECT_EQ(sniff.add(datagram(test::cryptoFrame(800, "late"), 8)), Step::allow());
    EXPECT_TRUE(sniff.bytes.isEmpty());
    EXPECT_EQ(sniff.add(datagram(test::cryptoFrame(0, hello), 9)), Step::allow());

    QuicFlowSniff flooded;
    EXPECT_EQ(flooded.add(QByteArray(QuicFlowSniff::maxBytes + 1, '\xc0')), Step::allow());
}

TEST(QuicFlowSniff, AppliesToPort443WhileNoHostIsKnown)
{
    const std::optional<QString> none;
    EXPECT_TRUE(QuicFlowSniff::applies(u"443"_s, none));
    EXPECT_FALSE(QuicFlowSniff::applies(u"443"_s, u"example.com"_s));
    EXPECT_FALSE(QuicFlowSniff::applies(u"8443"_s, none));
    EXPECT_FALSE(QuicFlowSniff::applies(none, none));
}

TEST(QuicCryptoStream, KeepsCryptoDataInsideItsBuffer)
{
    QuicCryptoStream stream;
    EXPECT_TRUE(stream.readFrames(test::cryptoFrame(16384, "beyond")));
    EXPECT_EQ(stream.rangeCount(), 0);
    EXPECT_TRUE(stream.readFrames(test::cryptoFrame(0, QByteArray(16380, 'a'))));
    EXPECT_TRUE(stream.readFrames(test::cryptoFrame(16380, QByteArray(10, 'b'))));
    EXPECT_EQ(stream.rangeCount(), 2);
    EXPECT_EQ(stream.contiguousPrefix(), 16384);
}

TEST(QuicCryptoStream, ReadsOnlyTheFramesOfAnInitialPacket)
{
    struct Row
    {
        const char *name;
        QByteArray payload;
        bool read;
    };
    const Row rows[] = {
        {"padding and ping", QByteArray::fromHex("00000100"), true},
        {"acknowledgement with two ranges", QByteArray::fromHex("020500020102030405"), true},
        {"acknowledgement with ECN counts", QByteArray::fromHex("03050000020a0b0c"), true},
        {"two-byte frame type", QByteArray::fromHex("4006") + test::cryptoFrame(0, "x").sliced(1),
         true},
        {"stream frame", QByteArray::fromHex("0800"), false},
        {"truncated acknowledgement", QByteArray::fromHex("0205"), false},
        {"acknowledgement counting more ranges than bytes", QByteArray::fromHex("020500050000"),
         false},
        {"CRYPTO data longer than the payload", test::cryptoFrame(0, "abcdef").chopped(1), false},
        {"truncated variable-length integer", QByteArray::fromHex("0640"), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QuicCryptoStream stream;
        EXPECT_EQ(stream.readFrames(row.payload), row.read);
    }

    QuicCryptoStream crowded;
    for (int range = 0; range < QuicCryptoStream::maxRanges; ++range)
        ASSERT_TRUE(crowded.readFrames(test::cryptoFrame(quint64(range) * 10, "x")));
    EXPECT_FALSE(crowded.readFrames(test::cryptoFrame(1000, "x")));
    EXPECT_FALSE(crowded.readFrames(test::cryptoFrame(1000, "")));
}
