#include "BudgetPeriod.h"

#include <QCoreApplication>

namespace zoradur::BudgetPeriods {

QString title(BudgetPeriod period)
{
    switch (period) {
    case BudgetPeriod::session:
        return QCoreApplication::translate("BudgetPeriod", "In total");
    case BudgetPeriod::daily:
        return QCoreApplication::translate("BudgetPeriod", "Each day");
    case BudgetPeriod::weekly:
        return QCoreApplication::translate("BudgetPeriod", "Each week");
    case BudgetPeriod::monthly:
        return QCoreApplication::translate("BudgetPeriod", "Each month");
    }
    return {};
}

QString phrase(BudgetPeriod period)
{
    switch (period) {
    case BudgetPeriod::session:
        return QCoreApplication::translate("BudgetPeriod", "on this network");
    case BudgetPeriod::daily:
        return QCoreApplication::translate("BudgetPeriod", "today");
    case BudgetPeriod::weekly:
        return QCoreApplication::translate("BudgetPeriod", "this week");
    case BudgetPeriod::monthly:
        return QCoreApplication::translate("BudgetPeriod", "this month");
    }
    return {};
}

} // namespace zoradur::BudgetPeriods
