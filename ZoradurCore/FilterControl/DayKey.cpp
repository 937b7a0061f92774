#include "DayKey.h"

#include "Models/Calendar.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

QString dayKey(Date date, const Calendar &calendar)
{
    const Calendar::Components parts = calendar.components(date);
    return u"%1-%2-%3"_s.arg(parts.year, 4, 10, QChar(u'0'))
        .arg(parts.month, 2, 10, QChar(u'0'))
        .arg(parts.day, 2, 10, QChar(u'0'));
}

} // namespace zoradur
