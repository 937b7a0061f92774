#include "FakeInterfaceByteCounters.h"

namespace zoradur::test {

std::optional<InterfaceReadings> FakeInterfaceByteCounters::read() const
{
    const qsizetype index = reads++;
    if (readings.isEmpty())
        return std::nullopt;
    return readings.at(std::min(index, readings.size() - 1));
}

} // namespace zoradur::test
