#include "QuicInitial.h"

#include "QuicCryptoStream.h"
#include "QuicInitialKeys.h"

#include <optional>

namespace zoradur::QuicInitial {

namespace {

constexpr quint8 longHeaderWithFixedBit = 0xc0;
constexpr qsizetype maxConnectionIdLength = 20;
// The shortest destination id a client may choose for its first Initial packet.
constexpr qsizetype minInitialDestinationIdLength = 8;

quint8 packetType(quint8 firstByte)
{
    return (firstByte >> 4) & 0x03;
}

quint32 versionAt(QByteArrayView bytes, qsizetype at)
{
    quint32 number = 0;
    for (qsizetype i = 0; i < 4; ++i)
        number = number << 8 | static_cast<quint8>(bytes[at + i]);
    return number;
}

// A cursor over one datagram; every read fails rather than run past its end.
class DatagramReader
{
public:
    DatagramReader(QByteArrayView bytes, qsizetype at)
        : m_bytes(bytes)
        , m_at(at)
    { }

    qsizetype position() const { return m_at; }
    qsizetype remaining() const { return m_bytes.size() - m_at; }

    std::optional<quint8> byte()
    {
        if (remaining() < 1)
            return std::nullopt;
        return static_cast<quint8>(m_bytes[m_at++]);
    }

    std::optional<quint32> u32()
    {
        if (remaining() < 4)
            return std::nullopt;
        const quint32 value = versionAt(m_bytes, m_at);
        m_at += 4;
        return value;
    }

    std::optional<QByteArrayView> bytes(quint64 count)
    {
        if (count > quint64(remaining()))
            return std::nullopt;
        const QByteArrayView taken = m_bytes.sliced(m_at, qsizetype(count));
        m_at += qsizetype(count);
        return taken;
    }

    std::optional<quint64> varint()
    {
        const std::optional<quint8> first = byte();
        if (!first)
            return std::nullopt;
        const qsizetype extra = (qsizetype(1) << (*first >> 6)) - 1;
        if (remaining() < extra)
            return std::nullopt;
        quint64 value = *first & 0x3f;
        for (qsizetype i = 0; i < extra; ++i)
            value = value << 8 | static_cast<quint8>(m_bytes[m_at++]);
        return value;
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_at;
};

// What parsing one packet gives: the datagram's remaining packets follow `end`.
struct Packet
{
    enum class Outcome { skipped, stop, opened };
    Outcome outcome = Outcome::stop;
    qsizetype end = 0;
    QByteArray payload; // when opened
};

// One reading: the version chosen by the first datagram and the keys fixed by the first
// Initial packet.
class Reading
{
public:
    explicit Reading(const Version &version)
        : m_version(version)
    { }

    Packet parse(QByteArrayView datagram, qsizetype at)
    {
        const Packet stop{Packet::Outcome::stop, 0, {}};
        DatagramReader reader(datagram, at);
        const std::optional<quint8> first = reader.byte();
        if (!first || *first < longHeaderWithFixedBit)
            return stop;
        const std::optional<quint32> number = reader.u32();
        if (!number || *number != m_version.number)
            return stop;
        const quint8 type = packetType(*first);
        if (type == m_version.retryType)
            return stop;

        const std::optional<quint8> destinationLength = reader.byte();
        if (!destinationLength || *destinationLength > maxConnectionIdLength)
            return stop;
        const std::optional<QByteArrayView> destinationId = reader.bytes(*destinationLength);
        const std::optional<quint8> sourceLength = destinationId ? reader.byte() : std::nullopt;
        if (!sourceLength || *sourceLength > maxConnectionIdLength || !reader.bytes(*sourceLength))
            return stop;
        const bool isInitial = type == m_version.initialType;
        if (isInitial) {
            const std::optional<quint64> tokenLength = reader.varint();
            if (!tokenLength || !reader.bytes(*tokenLength))
                return stop;
        }
        const std::optional<quint64> length = reader.varint();
        if (!length || *length > quint64(reader.remaining()))
            return stop;
        const qsizetype numberOffset = reader.position();
        const qsizetype end = numberOffset + qsizetype(*length);
        const Packet skipped{Packet::Outcome::skipped, end, {}};
        if (!isInitial) // 0-RTT and Handshake packets carry no ClientHello
            return skipped;

        if (!m_keys) {
            if (destinationId->size() < minInitialDestinationIdLength)
                return stop;
            m_keys = QuicInitialKeys::derive(m_version, *destinationId);
            if (!m_keys)
                return stop;
            m_destinationId = destinationId->toByteArray();
        } else if (*destinationId != m_destinationId) {
            return skipped; // another connection's packet
        }
        std::optional<QByteArray> payload =
            m_keys->open(datagram.sliced(at, end - at), numberOffset - at);
        if (!payload)
            return skipped;
        return Packet{Packet::Outcome::opened, end, std::move(*payload)};
    }

private:
    const Version &m_version;
    std::optional<QuicInitialKeys> m_keys;
    QByteArray m_destinationId;
};

const Version *versionOf(QByteArrayView firstDatagram)
{
    const auto first = static_cast<quint8>(firstDatagram[0]);
    const quint32 number = versionAt(firstDatagram, 1);
    for (const Version &version : versions) {
        if (version.number == number)
            return packetType(first) == version.initialType ? &version : nullptr;
    }
    return nullptr;
}

} // namespace

Result serverName(const QList<QByteArray> &datagrams)
{
    if (datagrams.isEmpty() || datagrams.front().isEmpty())
        return Result::needMore();
    const QByteArray &first = datagrams.front();
    if (first.size() <= 4 || static_cast<quint8>(first[0]) < longHeaderWithFixedBit)
        return Result::notInitial();
    const Version *version = versionOf(first);
    if (!version)
        return Result::notInitial();

    Reading reading(*version);
    QuicCryptoStream stream;
    qsizetype datagramCount = 0;
    qsizetype byteCount = 0;
    qsizetype packetCount = 0;
    qsizetype openedCount = 0;
    for (const QByteArray &datagram : datagrams) {
        ++datagramCount;
        byteCount += datagram.size();
        if (datagramCount > maxDatagrams || byteCount > maxBytes)
            return Result::unreadable();
        for (qsizetype at = 0; at < datagram.size() && packetCount < maxPackets;) {
            // Zero bytes pad a datagram between and after its packets.
            if (datagram[at] == '\0') {
                ++at;
                continue;
            }
            Packet packet = reading.parse(datagram, at);
            ++packetCount;
            if (packet.outcome == Packet::Outcome::stop)
                break;
            if (packet.outcome == Packet::Outcome::opened) {
                ++openedCount;
                // A payload with a fault leaves the rest of the datagram unread.
                if (!stream.readFrames(packet.payload))
                    break;
            }
            at = packet.end;
        }
    }
    if (openedCount == 0)
        return Result::notInitial();
    return stream.serverName(datagramCount < maxDatagrams && byteCount < maxBytes);
}

} // namespace zoradur::QuicInitial
