// The filter's answer with the kernel's socket counters comes over a local socket. Any bytes
// decode to changes whose lengths add up to them, or to nothing, never to a part; and what
// decodes survives being written and read again unchanged.
#include "FilterModel/SocketTraffic.h"

#include <cstdlib>

using namespace zoradur;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<SocketTrafficChanges> changes = SocketTrafficChanges::decode(input);
    if (!changes)
        return 0;
    if (32 + changes->sockets.size() * SocketTraffic::recordSize + changes->gone.size() * 8
        != input.size())
        std::abort();
    const std::optional<SocketTrafficChanges> again =
        SocketTrafficChanges::decode(changes->encode());
    if (!again || *again != *changes)
        std::abort();
    return 0;
}
