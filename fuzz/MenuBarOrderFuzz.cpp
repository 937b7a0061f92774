// The reading order comes from the settings, which imported settings files and agents may
// write: any text must give every reading exactly once.
#include "PathSoftware/MenuBarReadings.h"

#include <cstdlib>
#include <set>

using namespace zoradur;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString order =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QList<MenuBarReadings::Key> keys = MenuBarReadings::parse(order);
    if (keys.size() != qsizetype(MenuBarReadings::defaultOrder.size()))
        std::abort();
    if (std::set<MenuBarReadings::Key>(keys.begin(), keys.end()).size() != std::size_t(keys.size()))
        std::abort();
    return 0;
}
