#include "InterfaceTally.h"

#include "Traffic/InterfaceCounters.h"
#include "Models/Saturating.h"

#include <algorithm>

namespace zoradur {

namespace {

// No interface moves more than this many bytes a second; a larger growth is a damaged counter.
constexpr double plausibleBytesPerSecond = 2'500'000'000.0;

} // namespace

ByteCount InterfaceTally::advance(const InterfaceReadings &readings, QStringView scope,
                                  const QSet<QString> &wifiNames, double elapsed,
                                  const InterfaceKinds &kinds)
{
    // A short interval still allows a second's worth, so a burst between two quick samples
    // is not mistaken for damage.
    const quint64 largestChange = saturatingU64(std::max(elapsed, 1.0) * plausibleBytesPerSecond);
    const qsizetype previousCount = baseline.size();

    ByteCount moved;
    qsizetype counted = 0;
    InterfaceReadings next;
    for (auto reading = readings.cbegin(); reading != readings.cend(); ++reading) {
        if (!InterfaceCounters::counts(reading.key(), scope, wifiNames, kinds))
            continue;
        const ByteCount &now = reading.value();
        next.insert(reading.key(), now);
        const auto before = baseline.constFind(reading.key());
        if (before == baseline.cend() || now.received < before->received || now.sent < before->sent)
            continue;
        const quint64 received = now.received - before->received;
        const quint64 sent = now.sent - before->sent;
        if (received > largestChange || sent > largestChange)
            continue;
        moved.received = saturatingAdd(moved.received, received);
        moved.sent = saturatingAdd(moved.sent, sent);
        ++counted;
    }

    // Interfaces that left the readings or the scope leave the baseline.
    baseline = std::move(next);
    hasComparableReading = counted > 0 && counted == previousCount && counted == baseline.size();
    return moved;
}

} // namespace zoradur
