// /proc/net/dev lists every interface of the namespace with its counters. Whatever the bytes,
// each reading is named by the non-empty text before a line's first ":", and there is no
// more than one reading per line.
#include "Platform/Linux/LinuxInterfaceByteCounters.h"

#include <cstdlib>

using namespace zoradur;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray contents(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const InterfaceReadings readings = LinuxInterfaceByteCounters::parse(contents);
    if (readings.size() > contents.count('\n') + 1)
        std::abort();
    for (auto reading = readings.cbegin(); reading != readings.cend(); ++reading) {
        const QString &name = reading.key();
        if (name.isEmpty() || name.contains(u':') || name != name.trimmed())
            std::abort();
    }
    return 0;
}
