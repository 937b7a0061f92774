#pragma once

#include "Models/ByteCount.h"
#include "Platform/InterfaceByteCounters.h"

#include <QSet>
#include <QStringView>

namespace zoradur {

class InterfaceKinds;

// The last counted reading of the interfaces in the traffic scope, and what moved since.
// Counters are never unwrapped: a counter that went down (the interface was reset or its
// counter wrapped) or grew implausibly fast only becomes the new baseline.
struct InterfaceTally
{
    InterfaceReadings baseline;
    // The last advance counted every interface of the baseline before it, and the set of
    // interfaces did not change: only then do the counted bytes stand for the whole scope.
    bool hasComparableReading = false;

    void reset() { *this = InterfaceTally{}; }

    // Counts the bytes each interface in scope moved since the baseline and makes the readings
    // the new baseline. `elapsed` is the seconds since the previous reading.
    ByteCount advance(const InterfaceReadings &readings, QStringView scope,
                      const QSet<QString> &wifiNames, double elapsed, const InterfaceKinds &kinds);

    bool operator==(const InterfaceTally &) const = default;
};

} // namespace zoradur
