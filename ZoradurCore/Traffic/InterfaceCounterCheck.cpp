#include "InterfaceCounterCheck.h"

#include <limits>

namespace zoradur {

std::optional<ByteCount>
InterfaceCounterCheck::take(const std::optional<InterfaceReadings> &readings, QStringView scope,
                            const QSet<QString> &wifiNames, double elapsed,
                            const InterfaceKinds &kinds)
{
    if (readings) {
        const ByteCount moved = tally.advance(*readings, scope, wifiNames, elapsed, kinds);
        if (tally.hasComparableReading) {
            failures = 0;
            return moved;
        }
    }
    if (failures < std::numeric_limits<int>::max())
        ++failures;
    // The tally is emptied when the run reaches the limit and not again while it lasts:
    // emptying it before every reading would keep every later reading incomparable.
    if (failures == failureLimit)
        tally.reset();
    return std::nullopt;
}

} // namespace zoradur
