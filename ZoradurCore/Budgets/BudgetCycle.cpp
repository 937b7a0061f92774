#include "BudgetCycle.h"

#include "BudgetFormat.h"
#include "Models/Calendar.h"

#include <QCoreApplication>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr double bytesPerGB = 1e9;

QString weekdayName(int sundayFirstWeekday, const Calendar &calendar)
{
    // Qt numbers weekdays from Monday (1) to Sunday (7).
    const int qtWeekday = (sundayFirstWeekday + 5) % 7 + 1;
    return calendar.locale().dayName(qtWeekday, QLocale::LongFormat);
}

// The weekday a weekly count starts on (1 Sunday to 7 Saturday).
int weekAnchor(const BudgetCycle &cycle, const Calendar &calendar)
{
    return static_cast<int>(
        std::clamp<qint64>(cycle.anchor.value_or(calendar.firstWeekday()), 1, 7));
}

// The day of the month a monthly count starts on; months without it start on their last day.
int monthAnchor(const BudgetCycle &cycle)
{
    return static_cast<int>(std::clamp<qint64>(cycle.anchor.value_or(1), 1, 31));
}

} // namespace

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

std::optional<DateInterval> BudgetCycle::interval(Date date, const Calendar &calendar) const
{
    switch (period) {
    case BudgetPeriod::session:
        return std::nullopt;
    case BudgetPeriod::daily:
        return calendar.dayInterval(date);
    case BudgetPeriod::weekly:
        // Seven calendar days from midnight, so a week across a clock change is 167 or 169
        // hours long.
        return calendar.weekInterval(date, weekAnchor(*this, calendar));
    case BudgetPeriod::monthly: {
        const QDate day = calendar.localDate(date);
        const int resetDay = monthAnchor(*this);
        const Date thisReset = calendar.monthResetStart(day.year(), day.month(), resetDay);
        // A month without the reset day starts over on its last day.
        const auto resetOf = [&](QDate month) {
            return calendar.monthResetStart(month.year(), month.month(), resetDay);
        };
        const QDate first(day.year(), day.month(), 1);
        if (date >= thisReset)
            return DateInterval{thisReset, resetOf(first.addMonths(1))};
        return DateInterval{resetOf(first.addMonths(-1)), thisReset};
    }
    }
    return std::nullopt;
}

DateInterval BudgetCycle::countingInterval(Date date, const Calendar &calendar) const
{
    return interval(date, calendar).value_or(calendar.dayInterval(date));
}

QString BudgetCycle::resetPhrase(const Calendar &calendar) const
{
    switch (period) {
    case BudgetPeriod::session:
        return QCoreApplication::translate("BudgetCycle", "counts until you reset it");
    case BudgetPeriod::daily:
        return QCoreApplication::translate("BudgetCycle", "starts over each day");
    case BudgetPeriod::weekly:
        return QCoreApplication::translate("BudgetCycle", "starts over each %1")
            .arg(weekdayName(weekAnchor(*this, calendar), calendar));
    case BudgetPeriod::monthly:
        return QCoreApplication::translate("BudgetCycle", "starts over on day %1 of each month")
            .arg(calendar.locale().toString(monthAnchor(*this)));
    }
    return {};
}

QString BudgetCycle::cycleText(const Calendar &calendar) const
{
    switch (period) {
    case BudgetPeriod::session:
    case BudgetPeriod::daily:
        return BudgetPeriods::title(period);
    case BudgetPeriod::weekly:
        return QCoreApplication::translate("BudgetCycle", "Each week from %1")
            .arg(weekdayName(weekAnchor(*this, calendar), calendar));
    case BudgetPeriod::monthly:
        return QCoreApplication::translate("BudgetCycle", "Each month from day %1")
            .arg(calendar.locale().toString(monthAnchor(*this)));
    }
    return {};
}

QString BudgetCycle::resetText(quint64 usedBytes, double limitGB, Date date,
                               const Calendar &calendar) const
{
    const QLocale &locale = calendar.locale();
    const double usedGB = static_cast<double>(usedBytes) / bytesPerGB;
    // Small amounts keep a second digit so that 50 MB does not read as nothing.
    const QString used = BudgetFormat::decimal(usedGB, usedGB < 0.1 ? 2 : 1, locale);
    // The plain decimal style: up to three fraction digits.
    const QString limit = BudgetFormat::decimal(limitGB, 3, locale);
    QString text = QCoreApplication::translate("BudgetCycle", "%1 of %2 GB %3",
                                               "used GB, limit GB, period phrase")
                       .arg(used, limit, BudgetPeriods::phrase(period));
    if (const std::optional<DateInterval> current = interval(date, calendar)) {
        text += u" · "_s
            + QCoreApplication::translate("BudgetCycle", "resets %1")
                  .arg(BudgetFormat::dayMonth(current->end, calendar));
    }
    return text;
}

} // namespace zoradur
