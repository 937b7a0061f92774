#include "FlowKey.h"
#include "NftRuleset.h"
#include "PacketHeaders.h"
#include "PeekStream.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

using namespace Qt::Literals::StringLiterals;
using namespace zoradur;

namespace {

// An IPv4 packet from 10.0.0.1:40000 to 192.0.2.7:443 with the transport header and payload.
QByteArray ipv4(quint8 protocol, const QByteArray &transport, quint16 fragment = 0)
{
    QByteArray packet(20, '\0');
    packet[0] = char(0x45);
    const int total = 20 + transport.size();
    packet[2] = char(total >> 8);
    packet[3] = char(total & 0xff);
    packet[6] = char(fragment >> 8);
    packet[7] = char(fragment & 0xff);
    packet[8] = 64;
    packet[9] = char(protocol);
    const char addresses[] = {10, 0, 0, 1, char(192), 0, 2, 7};
    packet.replace(12, 8, QByteArray(addresses, 8));
    return packet + transport;
}

QByteArray tcp(quint32 sequence, quint8 flags, const QByteArray &payload = {})
{
    QByteArray header(20, '\0');
    header[0] = char(40000 >> 8);
    header[1] = char(40000 & 0xff);
    header[2] = char(443 >> 8);
    header[3] = char(443 & 0xff);
    for (int i = 0; i < 4; ++i)
        header[4 + i] = char(sequence >> (24 - 8 * i));
    header[12] = char(5 << 4);
    header[13] = char(flags);
    return header + payload;
}

QByteArray udp(const QByteArray &payload)
{
    QByteArray header(8, '\0');
    header[0] = char(53000 >> 8);
    header[1] = char(53000 & 0xff);
    header[2] = 0;
    header[3] = char(53);
    const int length = 8 + payload.size();
    header[4] = char(length >> 8);
    header[5] = char(length & 0xff);
    return header + payload;
}

std::optional<PacketHeaders> parse(const QByteArray &packet)
{
    return parsePacketHeaders(reinterpret_cast<const quint8 *>(packet.constData()), packet.size());
}

TEST(PacketHeaders, ReadsTcpOverIPv4)
{
    const QByteArray packet = ipv4(IPPROTO_TCP, tcp(1000, PacketHeaders::tcpSyn, "hello"));
    const std::optional<PacketHeaders> headers = parse(packet);
    ASSERT_TRUE(headers);
    EXPECT_EQ(headers->family, AF_INET);
    EXPECT_TRUE(headers->isTcp());
    EXPECT_TRUE(headers->hasPorts);
    EXPECT_EQ(headers->sourcePort, 40000);
    EXPECT_EQ(headers->destinationPort, 443);
    EXPECT_EQ(headers->sequence, 1000u);
    EXPECT_EQ(headers->tcpFlags, PacketHeaders::tcpSyn);
    EXPECT_EQ(packet.mid(headers->payloadOffset, headers->payloadLength), "hello");

    const FlowKey sent = FlowKey::fromPacket(*headers, true);
    const FlowKey received = FlowKey::fromPacket(*headers, false);
    EXPECT_EQ(addressText(sent.family, sent.remoteAddress), u"192.0.2.7"_s);
    EXPECT_EQ(sent.remotePort, 443);
    EXPECT_EQ(addressText(received.family, received.remoteAddress), u"10.0.0.1"_s);
    EXPECT_EQ(received.remotePort, 40000);
}

TEST(PacketHeaders, WalksIPv6ExtensionHeaders)
{
    QByteArray packet(40, '\0');
    packet[0] = char(0x60);
    packet[6] = char(IPPROTO_DSTOPTS);
    packet[8 + 15] = 1; // ::1
    packet[24 + 15] = 1;
    QByteArray options(8, '\0');
    options[0] = char(IPPROTO_UDP);
    const QByteArray transport = options + udp("quic");
    packet[4] = char(transport.size() >> 8);
    packet[5] = char(transport.size() & 0xff);
    packet += transport;
    const std::optional<PacketHeaders> headers = parse(packet);
    ASSERT_TRUE(headers);
    EXPECT_EQ(headers->family, AF_INET6);
    EXPECT_EQ(headers->protocol, IPPROTO_UDP);
    EXPECT_EQ(headers->destinationPort, 53);
    EXPECT_EQ(packet.mid(headers->payloadOffset, headers->payloadLength), "quic");
    EXPECT_EQ(addressText(AF_INET6, headers->source), u"::1"_s);
}

TEST(PacketHeaders, GivesNoPortsWhereThePacketHasNone)
{
    struct Row
    {
        const char *name;
        QByteArray packet;
        bool isPacket;
    };
    const Row rows[] = {
        {"later fragment", ipv4(IPPROTO_TCP, tcp(1, 0), 0x0010), true},
        {"truncated TCP header", ipv4(IPPROTO_TCP, tcp(1, 0).left(12)), true},
        {"ICMP", ipv4(IPPROTO_ICMP, QByteArray(8, '\0')), true},
        {"short IPv4 header", ipv4(IPPROTO_TCP, {}).left(12), false},
        {"no IP version", QByteArray(40, '\x20'), false},
        {"empty", {}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<PacketHeaders> headers = parse(row.packet);
        EXPECT_EQ(headers.has_value(), row.isPacket);
        if (headers) {
            EXPECT_FALSE(headers->hasPorts);
        }
    }
}

TEST(PeekStream, ShowsBytesInStreamOrderFromOffsetZero)
{
    PeekStream stream(100);
    stream.startStream(0xfffffff0); // the stream's numbers wrap past zero
    const quint32 first = 0xfffffff1;
    // The second segment comes first: held, nothing to show yet.
    PeekStream::Step step = stream.addSegment(2, first + 6, "world", false);
    EXPECT_TRUE(step.accept.isEmpty());
    EXPECT_FALSE(step.showOffset);
    step = stream.addSegment(1, first, "hello ", false);
    ASSERT_TRUE(step.showOffset);
    EXPECT_EQ(*step.showOffset, 0u);
    EXPECT_EQ(step.show, "hello world");
    // A repeat of held bytes is dropped; the first copy stays held.
    EXPECT_EQ(stream.addSegment(3, first, "hello ", false).drop, QList<quint32>{3});

    // Passing the first word releases its packet and shows the rest again from there.
    step = stream.apply(DataVerdict::passPeek(6, 50), 0);
    EXPECT_EQ(step.accept, QList<quint32>{1});
    EXPECT_EQ(step.showOffset, 6u);
    EXPECT_EQ(step.show, "world");

    step = stream.apply(DataVerdict::allow(), 6);
    EXPECT_EQ(step.accept, QList<quint32>{2});
    EXPECT_EQ(stream.outcome(), PeekStream::Outcome::allowed);
    // Later packets pass untouched.
    EXPECT_EQ(stream.addSegment(4, first + 11, "more", false).accept, QList<quint32>{4});
}

TEST(PeekStream, ShowsNoMoreThanThePeekAsksFor)
{
    PeekStream stream(4);
    stream.startStream(99);
    const PeekStream::Step step = stream.addSegment(1, 100, "abcdefgh", false);
    EXPECT_EQ(step.show, "abcd");
    // Bytes past the window wait for the next verdict rather than being shown twice.
    EXPECT_FALSE(stream.addSegment(2, 108, "ij", false).showOffset);
    const PeekStream::Step next = stream.apply(DataVerdict::passPeek(4, 100), 0);
    EXPECT_EQ(next.show, "efghij");
    EXPECT_TRUE(next.accept.isEmpty()); // packet 1 ends past the passed bytes
}

TEST(PeekStream, DropDropsEveryHeldPacket)
{
    PeekStream stream(100);
    stream.startStream(0);
    stream.addSegment(1, 1, "GET ", false);
    stream.addSegment(2, 9, "late", false); // after a gap
    const PeekStream::Step step = stream.apply(DataVerdict::drop(), 0);
    EXPECT_EQ(step.drop, (QList<quint32>{1, 2}));
    EXPECT_EQ(stream.outcome(), PeekStream::Outcome::dropped);
}

TEST(PeekStream, AsksForTheLastWordWhenTheStreamEnds)
{
    PeekStream stream(100);
    stream.startStream(0);
    PeekStream::Step step = stream.addSegment(1, 1, "bye", true);
    EXPECT_EQ(step.show, "bye");
    EXPECT_FALSE(step.complete);
    step = stream.apply(DataVerdict::passPeek(0, 100), 0);
    EXPECT_TRUE(step.complete);
    step = stream.applyComplete(DataVerdict::drop());
    EXPECT_EQ(step.drop, QList<quint32>{1});
}

TEST(PeekStream, PassingBeyondWhatArrivedLetsItThrough)
{
    PeekStream stream(10);
    stream.startStream(0);
    stream.addSegment(1, 1, "0123456789", false);
    PeekStream::Step step = stream.apply(DataVerdict::passPeek(15, 10), 0);
    EXPECT_EQ(step.accept, QList<quint32>{1});
    EXPECT_FALSE(step.showOffset);
    // A segment straddling the passed offset shows only the bytes after it.
    step = stream.addSegment(2, 11, "abcdefgh", false);
    EXPECT_EQ(step.showOffset, 15u);
    EXPECT_EQ(step.show, "fgh");
    // No more to read: the rest goes uninspected.
    step = stream.apply(DataVerdict::passPeek(3, 0), 15);
    EXPECT_EQ(step.accept, QList<quint32>{2});
    EXPECT_EQ(stream.outcome(), PeekStream::Outcome::allowed);

    // So does a pass past the reach of sequence numbers, with a peek after it.
    PeekStream tracked(10);
    tracked.startStream(0);
    tracked.addSegment(1, 1, "x", false);
    EXPECT_EQ(tracked.apply(DataVerdict::passPeek(1ull << 40, 1ull << 40), 0).accept,
              QList<quint32>{1});
    EXPECT_EQ(tracked.outcome(), PeekStream::Outcome::allowed);
}

TEST(PeekStream, DatagramsFollowEachOther)
{
    PeekStream stream(1200);
    PeekStream::Step step = stream.addDatagram(7, "initial");
    EXPECT_EQ(step.showOffset, 0u);
    EXPECT_EQ(step.show, "initial");
    step = stream.apply(DataVerdict::passPeek(7, 1200), 0);
    EXPECT_EQ(step.accept, QList<quint32>{7});
    step = stream.addDatagram(8, "second");
    EXPECT_EQ(step.showOffset, 7u);
    EXPECT_EQ(step.show, "second");
}

TEST(NfqueueVerdicts, MapTheFiltersAnswerOntoTheFirstPacket)
{
    EXPECT_EQ(firstPacketVerdict(NewFlowVerdict::allow()),
              PacketVerdict::marking(ConnectionMark::allowed));
    EXPECT_EQ(firstPacketVerdict(NewFlowVerdict::drop()),
              PacketVerdict::marking(ConnectionMark::rejected));
    EXPECT_EQ(firstPacketVerdict(NewFlowVerdict::peek(10)),
              PacketVerdict::marking(ConnectionMark::peeked));
    EXPECT_EQ(firstPacketVerdict(NewFlowVerdict::pause()), std::nullopt);
    // Other software's bits of the packet mark survive ours.
    EXPECT_EQ(ConnectionMark::applied(0x80300001u, ConnectionMark::allowed), 0x80100001u);
}

TEST(NftRuleset, QueuesNewConnectionsWithBypassInOneTransaction)
{
    const QStringList arguments = NftRuleset::installArguments(7321);
    const QString joined = arguments.join(u' ');
    // One argument per token: nothing a shell would have to split.
    for (const QString &argument : arguments)
        EXPECT_FALSE(argument.contains(u' ')) << qPrintable(argument);
    EXPECT_TRUE(joined.startsWith(u"add table inet zoradur ; delete table inet zoradur ; "_s));
    EXPECT_EQ(joined.count(u"queue num 7321 bypass"_s), NftRuleset::queueRules().size());
    EXPECT_TRUE(joined.contains(
        u"add rule inet zoradur output ct mark and 0x00700000 == 0x00000000 ct state new "
        "queue num 7321 bypass"_s));
    EXPECT_TRUE(joined.contains(u"add rule inet zoradur input iif != lo ct mark and "
                                "0x00700000 == 0x00000000 ct state new queue"_s));
    // A cut connection is refused with a reset, but the reset itself passes.
    EXPECT_TRUE(joined.contains(u"ct mark and 0x00700000 == 0x00400000 tcp flags and rst == 0 "
                                "reject with tcp reset"_s));
    EXPECT_FALSE(NftRuleset::installArguments(7321, false).join(u' ').contains(u"queue"_s));
}

} // namespace
