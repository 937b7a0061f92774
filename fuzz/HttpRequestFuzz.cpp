// The first bytes of a flow are whatever the app, or anyone on the machine, sends: the HTTP
// reader must answer every one of them within its limits, and a name it reads must already
// be in the canonical host form that every lookup compares against.
#include "FilterModel/FlowSniffer.h"
#include "FilterModel/HostName.h"

#include <cstdlib>

using namespace zoradur;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const FlowSniffer::Result result = FlowSniffer::sniffHTTP(bytes);
    switch (result.kind) {
    case FlowSniffer::Result::Kind::name:
        if (HostName::normalize(result.host) != result.host || isAddressLiteral(result.host))
            std::abort();
        break;
    case FlowSniffer::Result::Kind::needMore:
        // Always more than it has, never past the limit.
        if (result.count <= bytes.size() || result.count > FlowSniffer::maxHttpBytes)
            std::abort();
        break;
    default:
        break;
    }
    if (!bytes.isEmpty() && bytes.front() != 22 && FlowSniffer::sniff(bytes) != result)
        std::abort();
    return 0;
}
