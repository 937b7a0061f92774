#include "ProfileSchedule.h"

#include <algorithm>

namespace zoradur {

bool ProfileSchedule::isValid() const
{
    const auto isMinute = [](qint64 minute) {
        return minute >= 0 && minute <= 1439;
    };
    const auto isWeekday = [](qint64 day) {
        return day >= 1 && day <= 7;
    };
    return !days.isEmpty() && std::all_of(days.cbegin(), days.cend(), isWeekday) && isMinute(start)
        && isMinute(end) && start != end;
}

} // namespace zoradur
