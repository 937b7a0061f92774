// Packets in the filter's queue come from any app and any peer: the header reader must stay
// inside the captured bytes, and the stream reassembly fed those packets, in any order and
// with any verdicts, must never show bytes outside the stream or release a packet twice.
#include "PacketHeaders.h"
#include "PeekStream.h"

#include <QSet>

#include <cstdlib>

using namespace zoradur;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void account(const PeekStream::Step &step, QSet<quint32> &released)
{
    for (const QList<quint32> *ids : {&step.accept, &step.drop}) {
        for (const quint32 id : *ids) {
            check(!released.contains(id));
            released.insert(id);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (const std::optional<PacketHeaders> headers = parsePacketHeaders(data, qsizetype(size))) {
        check(headers->payloadOffset >= 0 && headers->payloadLength >= 0);
        check(headers->payloadOffset + headers->payloadLength <= qsizetype(size));
    }

    // The same bytes as a run of packets of one stream: a length byte, a verdict byte, then
    // the packet.
    PeekStream stream(64);
    QSet<quint32> released;
    bool started = false;
    quint32 id = 0;
    size_t offset = 0;
    while (offset + 2 <= size) {
        const size_t length = data[offset];
        const quint8 verdictByte = data[offset + 1];
        offset += 2;
        if (offset + length > size)
            break;
        const std::optional<PacketHeaders> headers =
            parsePacketHeaders(data + offset, qsizetype(length));
        if (headers && headers->hasPorts) {
            const QByteArray payload(reinterpret_cast<const char *>(data + offset)
                                         + headers->payloadOffset,
                                     headers->payloadLength);
            if (!started) {
                stream.startStream(headers->sequence);
                started = true;
            }
            PeekStream::Step step = stream.addSegment(++id, headers->sequence, payload,
                                                      headers->tcpFlags & PacketHeaders::tcpFin);
            account(step, released);
            if (step.showOffset) {
                check(step.show.size() <= 64 + 255);
                const DataVerdict verdict = verdictByte < 16 ? DataVerdict::drop()
                    : verdictByte < 32                       ? DataVerdict::allow()
                                       : DataVerdict::passPeek(verdictByte % 16, verdictByte % 40);
                account(stream.apply(verdict, *step.showOffset), released);
            } else if (step.complete) {
                account(stream.applyComplete(DataVerdict::allow()), released);
            }
        }
        offset += length;
    }
    // Whatever is still held is what a cut would drop: none of it was released before.
    for (const quint32 held : stream.heldPackets())
        check(!released.contains(held));
    return 0;
}
