#pragma once

#include "BudgetPeriod.h"
#include "Models/Date.h"
#include "Models/JsonCoding.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

namespace zoradur {

class Calendar;

// Budget sizes in GB of 10^9 bytes that the budget editors offer.
inline constexpr std::array<double, 7> budgetSizeChoices{1, 2, 5, 10, 20, 50, 100};
// Alert percentages that the budget and limit editors offer.
inline constexpr std::array<qint64, 4> alertPercentChoices{50, 80, 95, 100};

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

    // The counting period that contains the date; none for a session, which never starts over.
    std::optional<DateInterval> interval(Date date, const Calendar &calendar) const;
    // The period an app limit counts in: the interval, or the calendar day for a session.
    DateInterval countingInterval(Date date, const Calendar &calendar) const;

    // How the count starts over, shown after a "·": "starts over each Monday".
    QString resetPhrase(const Calendar &calendar) const;
    // The cycle in a settings preview: "Each month from day 20".
    QString cycleText(const Calendar &calendar) const;
    // A budget card's line: "1.2 of 5 GB this week · resets 3 Mar".
    QString resetText(quint64 usedBytes, double limitGB, Date date, const Calendar &calendar) const;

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
