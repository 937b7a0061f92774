#include "DataPack.h"

#include "BudgetCycle.h"

#include <algorithm>

namespace zoradur {

Date DataPack::finish() const
{
    return std::min(ended.value_or(end), end);
}

bool DataPack::covers(Date date) const
{
    return start <= date && date < finish();
}

NetworkBudgetMode DataPack::effectiveMode() const
{
    return mode.value_or(NetworkBudgetMode::alert);
}

QList<qint64> DataPack::alertThresholds() const
{
    return alertPercentagesInRange(
        alerts.value_or(QList<qint64>(defaultAlerts.cbegin(), defaultAlerts.cend())));
}

} // namespace zoradur
