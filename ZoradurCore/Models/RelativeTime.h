#pragma once

#include "Date.h"

#include <QLocale>
#include <QString>

namespace zoradur {

// "2 hours ago", "yesterday", "in 3 days": how far a date lies from now, in the largest whole
// unit, with the named forms for a single day, week, month or year and "now" within a second.
namespace RelativeTime {

[[nodiscard]] QString named(Date date, Date now, const QLocale &locale = QLocale());

} // namespace RelativeTime

} // namespace zoradur
