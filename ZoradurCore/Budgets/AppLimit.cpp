#include "AppLimit.h"

#include "Models/Calendar.h"
#include "UsageInInterval.h"

namespace zoradur {

AppLimit AppLimit::make(QString name, QStringList apps, quint64 bytes, bool uploadOnly,
                        std::optional<QString> network, std::optional<NetworkBudgetMode> mode,
                        std::optional<BudgetCycle> cycle)
{
    return AppLimit{QUuid::createUuid(),
                    std::move(name),
                    std::move(apps),
                    bytes,
                    uploadOnly,
                    std::move(network),
                    mode,
                    std::move(cycle)};
}

NetworkBudgetMode AppLimit::effectiveMode() const
{
    return mode.value_or(NetworkBudgetMode::block);
}

bool AppLimit::blocks() const
{
    return effectiveMode() == NetworkBudgetMode::block;
}

bool AppLimit::appliesTo(QStringView networkKey) const
{
    return !network || *network == networkKey;
}

BudgetCycle AppLimit::effectiveCycle(const BudgetCycle &fallback) const
{
    BudgetCycle result =
        cycle.value_or(BudgetCycle{fallback.period, fallback.anchor, QList<qint64>{100}});
    if (result.period == BudgetPeriod::session) {
        result.period = BudgetPeriod::daily;
        result.anchor.reset();
    }
    return result;
}

quint64 AppLimit::used(const QList<UsageEntry> &rows, const BudgetCycle &fallback, Date date,
                       const Calendar &calendar) const
{
    const DateInterval interval = effectiveCycle(fallback).countingInterval(date, calendar);
    return usageInInterval(rows, RowOrder::any, interval, network, name, uploadOnly);
}

} // namespace zoradur
