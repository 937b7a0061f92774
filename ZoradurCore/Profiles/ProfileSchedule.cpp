#include "ProfileSchedule.h"

#include "Models/Calendar.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSet>
#include <QTime>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// The start minute on a day, found as a person's wall clock shows it.
std::optional<Date> startOn(const Calendar &calendar, QDate day, qint64 minute)
{
    return calendar.date(day, QTime(int(minute / 60), int(minute % 60)), Calendar::Gap::nextTime,
                         Calendar::Repeated::first);
}

} // namespace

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

std::optional<Date> ProfileSchedule::activeSince(Date date, const Calendar &calendar) const
{
    if (!enabled || !isValid())
        return std::nullopt;
    const Calendar::Components parts = calendar.components(date);
    const qint64 now = qint64(parts.hour) * 60 + parts.minute;
    const qint64 today = parts.weekday;
    const QDate day(parts.year, parts.month, parts.day);

    if (end > start) {
        if (days.contains(today) && start <= now && now < end)
            return startOn(calendar, day, start);
        return std::nullopt;
    }
    if (days.contains(today) && now >= start)
        return startOn(calendar, day, start);
    const qint64 yesterday = today == 1 ? 7 : today - 1;
    if (days.contains(yesterday) && now < end)
        return startOn(calendar, day.addDays(-1), start);
    return std::nullopt;
}

QString ProfileSchedule::summary(const Calendar &calendar, const QLocale &locale) const
{
    return QCoreApplication::translate("ProfileSchedule", "%1, %2–%3")
        .arg(daysText(days, calendar, locale), timeText(start, locale), timeText(end, locale));
}

QString ProfileSchedule::daysText(const QList<qint64> &days, const Calendar &calendar,
                                  const QLocale &locale)
{
    const QSet<qint64> set(days.cbegin(), days.cend());
    if (set == QSet<qint64>{1, 2, 3, 4, 5, 6, 7})
        return QCoreApplication::translate("ProfileSchedule", "Every day");
    if (set == QSet<qint64>{2, 3, 4, 5, 6})
        return QCoreApplication::translate("ProfileSchedule", "Weekdays");
    if (set == QSet<qint64>{1, 7})
        return QCoreApplication::translate("ProfileSchedule", "Weekends");
    QStringList names;
    const int first = calendar.firstWeekday();
    for (int i = 0; i < 7; ++i) {
        const int weekday = (first - 1 + i) % 7 + 1;
        if (!set.contains(weekday))
            continue;
        // Qt numbers Monday 1 to Sunday 7.
        const int qtDay = weekday == 1 ? 7 : weekday - 1;
        names.append(locale.dayName(qtDay, QLocale::ShortFormat));
    }
    return locale.createSeparatedList(names);
}

QString ProfileSchedule::timeText(qint64 minute, const QLocale &locale)
{
    // A bare wall time: no zone or daylight-saving change can move it.
    const QTime time(int(minute / 60), int(minute % 60));
    return locale.toString(time.isValid() ? time : QTime(0, 0), QLocale::ShortFormat);
}

} // namespace zoradur
