// A ClientHello arrives from the flow's app as it pleases: the record walk and the hello
// reader must stay inside the bytes and the limits, ask only for more than they have, and
// give a name only in the canonical host form.
#include "FilterModel/FlowSniffer.h"
#include "FilterModel/HostName.h"

#include <cstdlib>

using namespace zoradur;

namespace {

void checkName(const FlowSniffer::Result &result)
{
    if (result.kind == FlowSniffer::Result::Kind::name
        && (HostName::normalize(result.host) != result.host || isAddressLiteral(result.host)))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const FlowSniffer::Result records = FlowSniffer::sniffTLS(bytes);
    checkName(records);
    if (records.kind == FlowSniffer::Result::Kind::needMore
        && (records.count <= bytes.size() || records.count > FlowSniffer::maxTlsBytes))
        std::abort();

    // The input read as one handshake message, whole and with a shorter declared length.
    for (const qsizetype length : {bytes.size(), bytes.size() / 2}) {
        const FlowSniffer::Result hello = FlowSniffer::clientHelloServerName(bytes, length);
        checkName(hello);
        if (hello.kind == FlowSniffer::Result::Kind::needMore
            || hello.kind == FlowSniffer::Result::Kind::tooLarge)
            std::abort();
    }
    return 0;
}
