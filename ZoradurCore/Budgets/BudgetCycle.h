#pragma once

#include "BudgetPeriod.h"
#include "Models/JsonCoding.h"

#include <QList>
#include <QtGlobal>

#include <optional>

namespace zoradur {

// When a budget's count starts over and at which percentages of the allowance it alerts.
struct BudgetCycle
{
    BudgetPeriod period = BudgetPeriod::session;
    // Weekly: the weekday the week starts on (1 Sunday to 7 Saturday); monthly: the day of the
    // month it starts on. Absent: the calendar's first weekday, or day 1.
    std::optional<qint64> anchor;
    // Alert percentages the person chose. Absent: the period's default; empty: no alerts.
    std::optional<QList<qint64>> alerts;

    // The percentages at which alerts fire, from 1 to 100, each once, ascending.
    QList<qint64> alertThresholds() const;

    bool operator==(const BudgetCycle &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"period", self.period);
        visit(u"anchor", self.anchor);
        visit(u"alerts", self.alerts);
    }
};

// Keeps the percentages from 1 to 100, each once, in ascending order. Budgets and data packs
// clean the person's alert choices the same way.
QList<qint64> alertPercentagesInRange(QList<qint64> percentages);

} // namespace zoradur
