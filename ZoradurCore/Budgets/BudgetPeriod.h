#pragma once

#include "Models/RawValue.h"

#include <QString>

#include <array>

namespace zoradur {

// How often a budget's or an app limit's count starts over. `session` counts everything on
// the network until the person resets it.
enum class BudgetPeriod { session, daily, weekly, monthly };

template<>
struct RawValues<BudgetPeriod>
{
    static constexpr std::array table{
        std::pair{BudgetPeriod::session, u"session"}, std::pair{BudgetPeriod::daily, u"daily"},
        std::pair{BudgetPeriod::weekly, u"weekly"}, std::pair{BudgetPeriod::monthly, u"monthly"}};
};

namespace BudgetPeriods {

// The periods that start over, for editors where a count that never does makes no sense.
inline constexpr std::array repeatingPeriods{BudgetPeriod::daily, BudgetPeriod::weekly,
                                             BudgetPeriod::monthly};

// Names the period in a chooser: "In total", "Each day", "Each week", "Each month".
QString title(BudgetPeriod period);
// Completes summaries and alerts: "on this network", "today", "this week", "this month".
QString phrase(BudgetPeriod period);

} // namespace BudgetPeriods

} // namespace zoradur
