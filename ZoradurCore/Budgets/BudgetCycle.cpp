#include "BudgetCycle.h"

#include <algorithm>

namespace zoradur {

QList<qint64> alertPercentagesInRange(QList<qint64> percentages)
{
    percentages.removeIf([](qint64 percent) { return percent < 1 || percent > 100; });
    std::sort(percentages.begin(), percentages.end());
    percentages.erase(std::unique(percentages.begin(), percentages.end()), percentages.end());
    return percentages;
}

QList<qint64> BudgetCycle::alertThresholds() const
{
    if (alerts)
        return alertPercentagesInRange(*alerts);
    // A count that never starts over has no period to alert in by default.
    if (period == BudgetPeriod::session)
        return {};
    return {80, 100};
}

} // namespace zoradur
