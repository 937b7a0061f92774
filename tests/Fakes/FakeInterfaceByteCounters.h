#pragma once

#include "Platform/InterfaceByteCounters.h"

#include <QList>

namespace zoradur::test {

// Gives the queued readings one per read (none stands for a failed read), then repeats the
// last one; counts the reads.
class FakeInterfaceByteCounters final : public InterfaceByteCounters
{
public:
    std::optional<InterfaceReadings> read() const override;

    QList<std::optional<InterfaceReadings>> readings;
    mutable int reads = 0;
};

} // namespace zoradur::test
