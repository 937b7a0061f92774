#pragma once

#include <QString>

namespace zoradur {

class Calendar;
class Date;

// The calendar day of a date as "YYYY-MM-DD" in the calendar's time zone. For years 0 to 9999
// the texts sort in date order, so days are compared by comparing their keys.
[[nodiscard]] QString dayKey(Date date, const Calendar &calendar);

} // namespace zoradur
