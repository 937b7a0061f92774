#pragma once

#include "InterfaceTally.h"

#include <optional>

namespace zoradur {

// Whether the interface counters can vouch for a sample's bytes, sample after sample. A
// reading that is missing or not comparable is a failure; after `failureLimit` failures in a
// row the counters are not usable and the tally is emptied once, so that its next readings
// rebuild the baseline. Any later comparable reading ends the run of failures: a change of
// the interfaces in scope, a radio switched off for a while or a few unreadable samples never
// disable the check for good.
struct InterfaceCounterCheck
{
    static constexpr int failureLimit = 5;

    InterfaceTally tally;
    // Failed readings in a row.
    int failures = 0;

    bool isUsable() const { return failures < failureLimit; }

    // Takes one sample's reading (none when the counters could not be read) and gives the
    // bytes the interfaces in scope moved since the previous reading when the reading is
    // comparable, else none.
    std::optional<ByteCount> take(const std::optional<InterfaceReadings> &readings,
                                  QStringView scope, const QSet<QString> &wifiNames, double elapsed,
                                  const InterfaceKinds &kinds);

    bool operator==(const InterfaceCounterCheck &) const = default;
};

} // namespace zoradur
