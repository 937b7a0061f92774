#pragma once

#include "Models/Date.h"
#include "Models/RawValue.h"

#include <array>
#include <optional>
#include <utility>

namespace zoradur {

class Calendar;

// A recent period of stored history to clear.
enum class HistoryRange {
    hour, // the last 3600 seconds
    today, // since the start of the current day
    all,
};

template<>
struct RawValues<HistoryRange>
{
    static constexpr std::array table{std::pair{HistoryRange::hour, u"hour"},
                                      std::pair{HistoryRange::today, u"today"},
                                      std::pair{HistoryRange::all, u"all"}};
};

// Items dated at or after the start are in the range; `all` has no start.
[[nodiscard]] std::optional<Date> historyRangeStart(HistoryRange range, Date now,
                                                    const Calendar &calendar);

} // namespace zoradur
