#pragma once

#include "Date.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <QTimeZone>

#include <optional>

namespace zoradur {

// Wall-clock calendar arithmetic in one explicit time zone. Qt 6.4 gives no choice of how a
// wall time inside a daylight-saving gap or overlap is resolved, so this resolves both by
// hand and lets each caller say which reading it wants.
class Calendar
{
public:
    // What a wall time that the clock skips becomes.
    enum class Gap {
        nextTime, // the first existing moment after the gap (02:30 in a 02:00→03:00 jump is 03:00)
        nextTimePreservingSmallerComponents, // moved forward by the gap's length (03:30)
    };
    // Which moment a wall time that occurs twice stands for.
    enum class Repeated { first, last };

    struct Components
    {
        int year = 0;
        int month = 0; // 1 to 12
        int day = 0; // 1 to 31
        int hour = 0;
        int minute = 0;
        double second = 0.0; // fractions kept
        int weekday = 0; // 1 Sunday … 7 Saturday

        bool operator==(const Components &) const = default;
    };

    // firstWeekday: 1 Sunday … 7 Saturday.
    explicit Calendar(QTimeZone zone, int firstWeekday = 1, QLocale locale = QLocale());

    // The user's calendar: the system time zone, the locale's first weekday.
    static Calendar current();

    const QTimeZone &timeZone() const { return m_zone; }
    int firstWeekday() const { return m_firstWeekday; }
    const QLocale &locale() const { return m_locale; }
    Calendar withLocale(const QLocale &locale) const;

    Components components(Date date) const;
    QDate localDate(Date date) const;
    int weekday(Date date) const { return components(date).weekday; }

    // The moment at which a wall time happens; absent only for an invalid date or time.
    std::optional<Date> date(QDate day, QTime time, Gap gap = Gap::nextTime,
                             Repeated repeated = Repeated::first) const;

    // Midnight of the date's day, or the first moment of that day when midnight is skipped.
    Date startOfDay(Date date) const;
    DateInterval dayInterval(Date date) const;
    DateInterval hourInterval(Date date) const;
    // The week that contains the date, starting on firstWeekday (or the given weekday).
    DateInterval weekInterval(Date date, std::optional<int> startWeekday = std::nullopt) const;
    DateInterval monthInterval(Date date) const;

    // The same wall time n days later (earlier for negative n); a wall time skipped on the
    // target day moves forward by the gap, as a person's "same time tomorrow" does.
    std::optional<Date> addingDays(Date date, int days) const;
    // The same wall time n months later; the day is clamped to the target month's length.
    std::optional<Date> addingMonths(Date date, int months) const;
    std::optional<Date> addingHours(Date date, int hours) const;

    // The start of the day on which a month's count starts over, for a reset day that may
    // exceed the month's length: the reset falls on the month's last day then.
    Date monthResetStart(int year, int month, int resetDay) const;

    static int daysInMonth(int year, int month);
    // Converts Qt's Monday-first numbering to the Sunday-first one used here.
    static int weekdayFromQt(int qtDayOfWeek) { return qtDayOfWeek % 7 + 1; }

private:
    // The date's wall time on the day `move` gives, skipped times moved forward by the gap.
    std::optional<Date> sameWallTimeOn(Date date, QDate (*move)(QDate, int), int amount) const;

    QTimeZone m_zone;
    int m_firstWeekday;
    QLocale m_locale;
};

} // namespace zoradur
