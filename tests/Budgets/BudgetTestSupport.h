#pragma once

#include "Models/Calendar.h"
#include "Models/Date.h"
#include "Models/UsageEntry.h"

#include <QLocale>
#include <QMap>
#include <QTimeZone>

#include <optional>
#include <ostream>

namespace zoradur {

inline void PrintTo(const Date &date, std::ostream *out)
{
    *out << date.toIso8601().toStdString();
}

inline void PrintTo(const DateInterval &interval, std::ostream *out)
{
    *out << '[' << interval.start.toIso8601().toStdString() << ", "
         << interval.end.toIso8601().toStdString() << ')';
}

namespace test {

inline QLocale usEnglish()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

// Weeks start on Sunday.
inline Calendar utcCalendar()
{
    return Calendar(QTimeZone::utc(), 1, usEnglish());
}

// Weeks start on Monday. Clocks jump from 02:00 to 03:00 on 2025-03-30 and fall back from
// 03:00 to 02:00 on 2025-10-26.
inline Calendar berlinCalendar()
{
    return Calendar(QTimeZone("Europe/Berlin"), 2, usEnglish());
}

// A wall time in the calendar's zone; a repeated hour gives its first occurrence.
inline Date wall(const Calendar &calendar, int year, int month, int day, int hour = 0,
                 int minute = 0, int second = 0)
{
    return *calendar.date(QDate(year, month, day), QTime(hour, minute, second));
}

inline UsageEntry usageRow(Date date, quint64 received, quint64 sent,
                           std::optional<QString> network, QMap<QString, quint64> apps = {})
{
    UsageEntry row = UsageEntry::make(date, received, sent);
    row.networkKey = std::move(network);
    row.apps = std::move(apps);
    return row;
}

} // namespace test

} // namespace zoradur
