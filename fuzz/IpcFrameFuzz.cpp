// A frame arrives from another process, so its reader treats every byte as hostile. The input
// is fed in pieces whose sizes the first byte picks, as a socket would hand it over. The
// reader must take every byte up to its frame's end and none after it, must keep to its
// limits, and a frame it accepts must read back the same once written.
#include "Ipc/IpcFrame.h"
#include "Ipc/IpcFrameReader.h"

#include <QByteArrayView>
#include <QJsonObject>

#include <algorithm>
#include <cstdlib>

namespace {

using namespace zoradur;

constexpr IpcFrameLimits limits{4096, 65536};

// A stand-in for a service's per-method limits: the more members the header has, the more
// payload it may carry.
quint32 payloadLimit(const QJsonObject &header)
{
    return quint32(header.size()) * 1000;
}

// Feeds the bytes in pieces of `step` (at least one) and returns how many the reader took.
qsizetype read(IpcFrameReader &reader, QByteArrayView bytes, qsizetype step)
{
    qsizetype taken = 0;
    while (taken < bytes.size() && reader.status() == IpcFrameReader::Status::NeedMore) {
        const QByteArrayView piece =
            bytes.sliced(taken).first(std::min(step, bytes.size() - taken));
        const qsizetype count = reader.feed(piece);
        // Only the frame's end or a refusal may leave bytes of a piece untaken.
        if (count > piece.size()
            || (count < piece.size() && reader.status() == IpcFrameReader::Status::NeedMore))
            std::abort();
        taken += count;
    }
    return taken;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype step = data[0] % 64 + 1;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size) - 1);

    IpcFrameReader reader(limits, payloadLimit);
    const qsizetype taken = read(reader, bytes, step);
    switch (reader.status()) {
    case IpcFrameReader::Status::NeedMore:
        if (taken != bytes.size() || reader.wanted() <= 0)
            std::abort();
        return 0;
    case IpcFrameReader::Status::Failed:
        if (!reader.failure() || reader.wanted() != 0
            || taken > IpcFrame::prefixSize + limits.header)
            std::abort();
        // A payload refused by its header is refused before any of it is taken.
        if (reader.failure() == IpcFrameReader::Failure::PayloadRefused
            && !reader.frame().payload.isEmpty())
            std::abort();
        return 0;
    case IpcFrameReader::Status::Complete:
        break;
    }

    const IpcFrame &frame = reader.frame();
    if (frame.payload.size() > qsizetype(std::min(limits.payload, payloadLimit(frame.header)))
        || reader.wanted() != 0)
        std::abort();
    // Writing may normalise the header once (number forms, unpaired surrogates); after that
    // reading and writing again must change nothing.
    const std::optional<QByteArray> encoded = frame.encoded();
    if (!encoded)
        std::abort();
    IpcFrameReader again(IpcFrameLimits{});
    if (read(again, *encoded, encoded->size()) != encoded->size()
        || again.status() != IpcFrameReader::Status::Complete
        || again.frame().payload != frame.payload || again.frame().encoded() != encoded)
        std::abort();
    return 0;
}
