#pragma once

#include "Models/ByteCount.h"

#include <QMap>
#include <QString>

#include <optional>

namespace zoradur {

// Bytes received and sent by each network interface since it came up, by interface name.
using InterfaceReadings = QMap<QString, ByteCount>;

// The kernel's per-interface byte counters. Callers may read from any thread.
class InterfaceByteCounters
{
public:
    virtual ~InterfaceByteCounters() = default;
    // None when the counters cannot be read at all; an empty table when there is no interface.
    virtual std::optional<InterfaceReadings> read() const = 0;
};

} // namespace zoradur
