// The snapshot of the kernel's socket counters comes from the filter over a local socket. Any
// bytes decode to a record for every 96 bytes or to nothing, never to a partial list, and the
// records decoded survive being written and read again unchanged.
#include "FilterModel/SocketTraffic.h"

#include <cstdlib>

using namespace zoradur;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QList<SocketTraffic>> sockets = SocketTraffic::decode(input);
    if (!sockets)
        return 0;
    if (sockets->size() * SocketTraffic::recordSize != input.size())
        std::abort();
    const std::optional<QList<SocketTraffic>> again =
        SocketTraffic::decode(SocketTraffic::encode(*sockets));
    if (!again || *again != *sockets)
        std::abort();
    return 0;
}
