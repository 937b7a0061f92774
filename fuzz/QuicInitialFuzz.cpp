// QUIC Initial packets come from the flow's app: the packet walk, the header-protection and
// decryption steps, the frame reader and the CRYPTO reassembly must all stay inside their
// bounds. Random bytes rarely decrypt, so the frame reader and the reassembled ClientHello
// are also fed the input directly, as if it were a decrypted payload.
#include "FilterModel/HostName.h"
#include "FilterModel/QuicCryptoStream.h"
#include "FilterModel/QuicFlowSniff.h"
#include "FilterModel/QuicInitial.h"

#include <cstdlib>

using namespace zoradur;

namespace {

void checkName(const QString &host)
{
    if (HostName::normalize(host) != host || isAddressLiteral(host))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    const QuicInitial::Result whole = QuicInitial::serverName({bytes});
    if (whole.kind == QuicInitial::Result::Kind::name)
        checkName(whole.host);

    // The same bytes as the chunks of one flow, 1200 at a time as datagrams often are.
    QuicFlowSniff sniff;
    for (qsizetype at = 0; at < bytes.size(); at += 1200) {
        const QuicFlowSniff::Step step = sniff.add(
            QByteArrayView(bytes).sliced(at).first(std::min<qsizetype>(1200, bytes.size() - at)));
        if (step.kind == QuicFlowSniff::Step::Kind::name)
            checkName(step.host);
        if (sniff.bytes.size() > QuicFlowSniff::maxBytes)
            std::abort();
        if (step.kind != QuicFlowSniff::Step::Kind::more)
            break;
    }

    QuicCryptoStream stream;
    (void)stream.readFrames(bytes);
    if (stream.contiguousPrefix() > QuicCryptoStream::bufferSize
        || stream.rangeCount() > QuicCryptoStream::maxRanges)
        std::abort();
    const QuicInitial::Result hello = stream.serverName(true);
    if (hello.kind == QuicInitial::Result::Kind::name)
        checkName(hello.host);
    return 0;
}
