#pragma once

#include "ZoradurFilter/FlowVerdicts.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zoradur {

// The marks our verdicts set and our nftables table reads. The queue hands a verdict back with
// a packet mark and sends the packet through the table again, which copies the mark onto the
// connection and clears it from the packet; the connection's mark then decides its later
// packets. Only a few bits are used, so marks other software sets stay.
namespace ConnectionMark {
inline constexpr quint32 mask = 0x00700000;
// Judged and let through: leaves the queue.
inline constexpr quint32 allowed = 0x00100000;
// Refused on its first packet: the table answers it with a reset or an ICMP error.
inline constexpr quint32 rejected = 0x00200000;
// Let through while its outbound bytes are shown to the filter: those packets keep coming.
inline constexpr quint32 peeked = 0x00300000;
// Cut after it was let through: every further packet is refused.
inline constexpr quint32 cut = 0x00400000;
inline constexpr quint32 all[] = {allowed, rejected, peeked, cut};

// `packetMark` with our bits replaced by `mark`.
[[nodiscard]] constexpr quint32 applied(quint32 packetMark, quint32 mark)
{
    return (packetMark & ~mask) | mark;
}
} // namespace ConnectionMark

// What the queue does with a packet it holds.
struct PacketVerdict
{
    enum class Kind {
        accept,
        drop,
        // Carries `connectionMark` through the table again, which marks the connection and then
        // lets the packet go or refuses it.
        mark,
    };

    Kind kind = Kind::accept;
    quint32 connectionMark = 0;

    static PacketVerdict accept() { return {Kind::accept, 0}; }
    static PacketVerdict drop() { return {Kind::drop, 0}; }
    static PacketVerdict marking(quint32 mark) { return {Kind::mark, mark}; }

    bool operator==(const PacketVerdict &) const = default;
};

// The verdict on a connection's first packet for the filter's answer; none for a pause, which
// holds the packet.
[[nodiscard]] std::optional<PacketVerdict> firstPacketVerdict(const NewFlowVerdict &verdict);

// Our nftables table, as argument lists for the `nft` tool (never a shell line).
namespace NftRuleset {
inline constexpr char16_t tableName[] = u"zoradur";

// A rule that sends packets to the queue, with `bypass`: they pass unjudged while no filter
// listens.
struct QueueRule
{
    QString hook; // "output" or "input"
    quint32 connectionMark = 0; // the connection's bits under ConnectionMark::mask
    bool newOnly = false; // only packets of connections in the state "new"
    bool skipsLoopback = false; // not packets that arrive on the loopback interface

    bool operator==(const QueueRule &) const = default;
};

// The first packet of each new connection, sent or received, goes to the queue, and peeked
// connections keep sending their outbound packets there. A loopback connection's first packet
// is judged once, when it leaves through the output hook; while it is peeked, the listening
// side's answer leaves there too and is judged as that side's own flow.
[[nodiscard]] QList<QueueRule> queueRules();

// Replaces the table in one transaction: both hooks' chains, the rules that move a verdict's
// packet mark onto the connection, and those that refuse rejected and cut connections with a
// reset (TCP) or an ICMP error. With `withQueueRules` false the queue rules are left for the
// caller to add by other means (kernels without the nftables queue statement).
[[nodiscard]] QStringList installArguments(quint16 queue, bool withQueueRules = true);
[[nodiscard]] QStringList removeArguments();
} // namespace NftRuleset

} // namespace zoradur
