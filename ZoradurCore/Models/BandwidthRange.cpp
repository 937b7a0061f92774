#include "BandwidthRange.h"

#include "Calendar.h"

#include <limits>

namespace zoradur::BandwidthRanges {

namespace {

constexpr std::array shapes {
    std::pair {BandwidthRange::live, Shape {Unit::hour, 5.0}},
    std::pair {BandwidthRange::hour, Shape {Unit::hour, 60.0}},
    std::pair {BandwidthRange::day, Shape {Unit::day, 3'600.0}},
    std::pair {BandwidthRange::week, Shape {Unit::week, 21'600.0}},
    std::pair {BandwidthRange::month, Shape {Unit::month, 86'400.0}},
};

// `date` moved back by whole units with the calendar; absent when the calendar cannot reach
// that far.
std::optional<Date> movedBack(Unit unit, qint64 count, Date date, const Calendar &calendar)
{
    constexpr qint64 limit = std::numeric_limits<int>::max();
    if (count < -limit || count > limit)
        return std::nullopt;
    const auto units = static_cast<int>(-count);
    switch (unit) {
    case Unit::hour:
        return calendar.addingHours(date, units);
    case Unit::day:
        return calendar.addingDays(date, units);
    case Unit::week:
        if (-7 * count < -limit || -7 * count > limit)
            return std::nullopt;
        return calendar.addingDays(date, static_cast<int>(-7 * count));
    case Unit::month:
        return calendar.addingMonths(date, units);
    }
    return std::nullopt;
}

DateInterval unitInterval(Unit unit, Date date, const Calendar &calendar)
{
    switch (unit) {
    case Unit::hour:
        return calendar.hourInterval(date);
    case Unit::day:
        return calendar.dayInterval(date);
    case Unit::week:
        return calendar.weekInterval(date);
    case Unit::month:
        return calendar.monthInterval(date);
    }
    return {date, date.addingSeconds(3'600.0)};
}

} // namespace

Shape shape(BandwidthRange range)
{
    for (const auto &[candidate, result] : shapes) {
        if (candidate == range)
            return result;
    }
    return shapes.front().second;
}

DateInterval interval(BandwidthRange range, qint64 periodsBack, Date now, const Calendar &calendar)
{
    const Unit unit = shape(range).unit;
    const Date anchor = movedBack(unit, periodsBack, now, calendar).value_or(now);
    return unitInterval(unit, anchor, calendar);
}

} // namespace zoradur::BandwidthRanges
