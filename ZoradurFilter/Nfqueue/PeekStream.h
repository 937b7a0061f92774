#pragma once

#include "ZoradurFilter/FlowVerdicts.h"

#include <QByteArray>
#include <QList>

#include <map>
#include <optional>
#include <utility>

namespace zoradur {

// The outbound side of one peeked connection: its packets are held while the filter reads
// the bytes they carry, put back in stream order from offset 0 whatever order they came in,
// and released or dropped as the filter's data verdicts say. No I/O: the queue feeds it packets
// and carries out the steps it returns.
class PeekStream
{
public:
    enum class Outcome { inspecting, allowed, dropped };

    // What to do after a packet or a verdict: packets to release and to drop, bytes to show the
    // filter next, or that the stream ended and the filter has its last word.
    struct Step
    {
        QList<quint32> accept;
        QList<quint32> drop;
        std::optional<quint64> showOffset;
        QByteArray show;
        bool complete = false;

        bool operator==(const Step &) const = default;
    };

    // Passing this many bytes lets the whole stream through.
    static constexpr quint64 passesEverything = 1ull << 31;

    explicit PeekStream(quint64 peekBytes);

    // TCP: the stream's offset 0 is the byte after the one the SYN numbers.
    void startStream(quint32 initialSequence);
    bool isStarted() const { return m_started; }
    Step addSegment(quint32 packetId, quint32 sequence, const QByteArray &payload, bool fin);
    // UDP: each datagram follows the one before in the stream.
    Step addDatagram(quint32 packetId, const QByteArray &payload);
    // `shownOffset` is the offset of the bytes the verdict answers.
    Step apply(const DataVerdict &verdict, quint64 shownOffset);
    // The filter's last word once the stream ended: only allow or drop remain.
    Step applyComplete(const DataVerdict &verdict);

    Outcome outcome() const { return m_outcome; }
    // Every packet still held, for a flow that is cut.
    QList<quint32> heldPackets() const;

private:
    struct HeldPacket
    {
        quint32 id = 0;
        quint64 end = 0; // the stream offset after its last byte (or its FIN)
    };

    Step addAt(quint32 packetId, quint64 start, const QByteArray &payload, bool fin);
    void store(quint64 start, const QByteArray &payload);
    void trimToPassed();
    Step advance(Step step);
    Step finish(Outcome outcome, Step step);

    Outcome m_outcome = Outcome::inspecting;
    bool m_started = false;
    quint32 m_initialSequence = 0;
    quint64 m_datagramEnd = 0;
    quint64 m_passed = 0;
    quint64 m_windowEnd = 0;
    quint64 m_shownEnd = 0;
    bool m_completeAsked = false;
    std::pair<quint64, quint64> m_lastShown{0, 0};
    std::optional<quint64> m_finOffset;
    // The bytes from m_passed to m_contiguousEnd, and those past a gap, by offset.
    QByteArray m_bytes;
    quint64 m_contiguousEnd = 0;
    std::map<quint64, QByteArray> m_pending;
    QList<HeldPacket> m_held;
};

} // namespace zoradur
