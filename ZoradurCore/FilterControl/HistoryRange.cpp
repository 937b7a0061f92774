#include "HistoryRange.h"

#include "Models/Calendar.h"

namespace zoradur {

std::optional<Date> historyRangeStart(HistoryRange range, Date now, const Calendar &calendar)
{
    switch (range) {
    case HistoryRange::hour:
        return now.addingSeconds(-3600.0);
    case HistoryRange::today:
        return calendar.startOfDay(now);
    case HistoryRange::all:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace zoradur
