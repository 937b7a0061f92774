#pragma once

#include "Date.h"
#include "RawValue.h"

#include <array>
#include <optional>

namespace zoradur {

class Calendar;

// The span a bandwidth chart covers. The raw values are what the chart's settings store.
enum class BandwidthRange { live, hour, day, week, month };

template<>
struct RawValues<BandwidthRange>
{
    static constexpr std::array table {
        std::pair {BandwidthRange::live, u"5 Minutes"}, std::pair {BandwidthRange::hour, u"Hour"},
        std::pair {BandwidthRange::day, u"Day"}, std::pair {BandwidthRange::week, u"Week"},
        std::pair {BandwidthRange::month, u"Month"}};
};

namespace BandwidthRanges {

// The calendar unit one period of a range spans.
enum class Unit { hour, day, week, month };

struct Shape
{
    Unit unit;
    // Length of one bucket; a month's buckets are calendar days instead.
    double bucketSeconds;
};

Shape shape(BandwidthRange range);

// The calendar unit of the range that contains `now` moved back by `periodsBack` units:
// 0 is the current hour, day, week (from the calendar's first weekday) or month.
DateInterval interval(BandwidthRange range, qint64 periodsBack, Date now, const Calendar &calendar);

} // namespace BandwidthRanges

} // namespace zoradur
