#pragma once

#include "Models/Date.h"
#include "Models/JsonCoding.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <QtGlobal>

#include <optional>

class QLocale;

namespace zoradur {

class Calendar;

// Makes one profile active on chosen weekdays between two minutes of the day. The scheduler
// remembers the schedule it applied by `id`.
struct ProfileSchedule
{
    // Days are numbered as the calendar numbers weekdays: 1 Sunday to 7 Saturday.
    static inline const QList<qint64> weekdays{2, 3, 4, 5, 6};
    static inline const QList<qint64> everyDay{1, 2, 3, 4, 5, 6, 7};

    QUuid id;
    // A profile id.
    QString profile;
    // Weekdays on which an occurrence starts; order and repetitions carry no meaning.
    QList<qint64> days;
    // Minutes after midnight, 0 to 1439. An `end` below `start` ends on the following day.
    qint64 start = 0;
    qint64 end = 0;
    bool enabled = false;

    // A schedule that is not valid is never in force and never exported.
    bool isValid() const;
    bool crossesMidnight() const { return end < start; }

    // When the occurrence in force at the date began, judged in the calendar's time zone;
    // absent when the schedule is not in force then. A start time the clock skips begins at
    // the next existing time; one it repeats, at its first occurrence.
    std::optional<Date> activeSince(Date date, const Calendar &calendar) const;

    // "Weekdays, 09:00–18:00" in the locale's words and time style.
    QString summary(const Calendar &calendar, const QLocale &locale) const;
    // "Every day", "Weekdays", "Weekends", or the days' short names in the locale's week order.
    static QString daysText(const QList<qint64> &days, const Calendar &calendar,
                            const QLocale &locale);
    // The minute as a time of day in the locale's short style, whatever the time zone.
    static QString timeText(qint64 minute, const QLocale &locale);

    bool operator==(const ProfileSchedule &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"id", self.id);
        visit(u"profile", self.profile);
        visit(u"days", self.days);
        visit(u"start", self.start);
        visit(u"end", self.end);
        visit(u"enabled", self.enabled);
    }
};

} // namespace zoradur
