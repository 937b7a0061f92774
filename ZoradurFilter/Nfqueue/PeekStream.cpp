#include "PeekStream.h"

#include <algorithm>

namespace zoradur {

PeekStream::PeekStream(quint64 peekBytes)
    : m_windowEnd(peekBytes)
{ }

void PeekStream::startStream(quint32 initialSequence)
{
    m_initialSequence = initialSequence;
    m_started = true;
}

PeekStream::Step PeekStream::addSegment(quint32 packetId, quint32 sequence,
                                        const QByteArray &payload, bool fin)
{
    // Sequence numbers wrap; a segment numbered before offset 0 (a repeated SYN, a keep-alive
    // probe) carries nothing the filter has to see.
    const quint32 relative = sequence - (m_initialSequence + 1);
    if (m_outcome != Outcome::inspecting || !m_started || relative >= 0x80000000u)
        return Step{{packetId}, {}, std::nullopt, {}, false};
    return addAt(packetId, relative, payload, fin);
}

PeekStream::Step PeekStream::addDatagram(quint32 packetId, const QByteArray &payload)
{
    if (m_outcome != Outcome::inspecting)
        return Step{{packetId}, {}, std::nullopt, {}, false};
    const quint64 start = m_datagramEnd;
    m_datagramEnd += quint64(payload.size());
    return addAt(packetId, start, payload, false);
}

PeekStream::Step PeekStream::addAt(quint32 packetId, quint64 start, const QByteArray &payload,
                                   bool fin)
{
    const quint64 end = start + quint64(payload.size());
    if ((payload.isEmpty() && !fin) || end < m_passed || (end == m_passed && !payload.isEmpty()))
        return Step{{packetId}, {}, std::nullopt, {}, false};
    if (fin && end <= m_passed) {
        m_finOffset = end;
        return advance(Step{{packetId}, {}, std::nullopt, {}, false});
    }
    // A retransmission of bytes already held: the first copy goes when they are passed.
    if (!fin && end <= m_contiguousEnd)
        return Step{{}, {packetId}, std::nullopt, {}, false};
    store(start, payload);
    if (fin)
        m_finOffset = end;
    m_held.append(HeldPacket{packetId, end});
    return advance(Step{});
}

void PeekStream::store(quint64 start, const QByteArray &payload)
{
    const quint64 end = start + quint64(payload.size());
    if (end <= m_contiguousEnd)
        return;
    if (start > m_contiguousEnd) {
        QByteArray &pending = m_pending[start];
        if (pending.size() < payload.size())
            pending = payload;
        return;
    }
    m_bytes.append(payload.mid(qsizetype(m_contiguousEnd - start)));
    m_contiguousEnd = end;
    // Segments that came early join once the gap before them is filled.
    while (!m_pending.empty() && m_pending.begin()->first <= m_contiguousEnd) {
        const auto [pendingStart, bytes] = *m_pending.begin();
        m_pending.erase(m_pending.begin());
        const quint64 pendingEnd = pendingStart + quint64(bytes.size());
        if (pendingEnd > m_contiguousEnd) {
            m_bytes.append(bytes.mid(qsizetype(m_contiguousEnd - pendingStart)));
            m_contiguousEnd = pendingEnd;
        }
    }
}

void PeekStream::trimToPassed()
{
    if (m_passed >= m_contiguousEnd) {
        m_bytes.clear();
        m_contiguousEnd = m_passed;
        // What arrived past the gap and lies past the passed offset still counts.
        std::map<quint64, QByteArray> pending;
        pending.swap(m_pending);
        for (const auto &[start, bytes] : pending) {
            const quint64 end = start + quint64(bytes.size());
            if (end <= m_passed)
                continue;
            if (start < m_passed)
                store(m_passed, bytes.mid(qsizetype(m_passed - start)));
            else
                store(start, bytes);
        }
        return;
    }
    const quint64 bytesStart = m_contiguousEnd - quint64(m_bytes.size());
    if (m_passed > bytesStart)
        m_bytes.remove(0, qsizetype(m_passed - bytesStart));
}

PeekStream::Step PeekStream::advance(Step step)
{
    for (auto packet = m_held.begin(); packet != m_held.end();) {
        if (packet->end <= m_passed) {
            step.accept.append(packet->id);
            packet = m_held.erase(packet);
        } else {
            ++packet;
        }
    }
    const quint64 showEnd = std::min(m_contiguousEnd, m_windowEnd);
    // The same bytes are not shown twice: a filter that asked for more waits for more.
    const bool seen = m_lastShown == std::pair{m_passed, showEnd};
    if (showEnd > m_shownEnd && showEnd > m_passed && !seen) {
        const quint64 bytesStart = m_contiguousEnd - quint64(m_bytes.size());
        step.showOffset = m_passed;
        step.show = m_bytes.mid(qsizetype(m_passed - bytesStart), qsizetype(showEnd - m_passed));
        m_shownEnd = showEnd;
        m_lastShown = {m_passed, showEnd};
    } else if (m_finOffset && m_contiguousEnd >= *m_finOffset && !m_completeAsked
               && (seen || m_shownEnd >= m_contiguousEnd || m_passed >= m_contiguousEnd)) {
        m_completeAsked = true;
        step.complete = true;
    }
    return step;
}

PeekStream::Step PeekStream::finish(Outcome outcome, Step step)
{
    m_outcome = outcome;
    for (const HeldPacket &packet : std::as_const(m_held))
        (outcome == Outcome::allowed ? step.accept : step.drop).append(packet.id);
    m_held.clear();
    m_bytes.clear();
    m_pending.clear();
    return step;
}

PeekStream::Step PeekStream::apply(const DataVerdict &verdict, quint64 shownOffset)
{
    if (m_outcome != Outcome::inspecting)
        return {};
    switch (verdict.kind) {
    case DataVerdict::Kind::allow:
        return finish(Outcome::allowed, {});
    case DataVerdict::Kind::drop:
        return finish(Outcome::dropped, {});
    case DataVerdict::Kind::passPeek:
        break;
    }
    m_passed = std::max(m_passed, shownOffset + verdict.pass);
    // Nothing more to read, or a pass that reaches past where TCP sequence numbers wrap (what
    // a filter says to keep a flow it may cut later, which needs no queued packets here): the
    // rest of the stream goes uninspected.
    if (verdict.peek == 0 || m_passed >= passesEverything)
        return finish(Outcome::allowed, {});
    m_windowEnd = m_passed + verdict.peek;
    m_shownEnd = m_passed;
    trimToPassed();
    return advance(Step{});
}

PeekStream::Step PeekStream::applyComplete(const DataVerdict &verdict)
{
    if (m_outcome != Outcome::inspecting)
        return {};
    return finish(verdict.kind == DataVerdict::Kind::drop ? Outcome::dropped : Outcome::allowed,
                  {});
}

QList<quint32> PeekStream::heldPackets() const
{
    QList<quint32> ids;
    for (const HeldPacket &packet : m_held)
        ids.append(packet.id);
    return ids;
}

} // namespace zoradur
