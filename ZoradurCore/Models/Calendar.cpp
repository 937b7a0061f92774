#include "Calendar.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zoradur {

namespace {

constexpr qint64 secondsPerDay = 86400;

// Wall time counted as if it were UTC: the "local seconds" that offsets are subtracted from.
qint64 wallSeconds(QDate day, QTime time)
{
    return QDateTime(day, time, QTimeZone::utc()).toSecsSinceEpoch();
}

int offsetAt(const QTimeZone &zone, qint64 utcSeconds)
{
    return zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(utcSeconds, QTimeZone::utc()));
}

} // namespace

Calendar::Calendar(QTimeZone zone, int firstWeekday, QLocale locale)
    : m_zone(std::move(zone))
    , m_firstWeekday(std::clamp(firstWeekday, 1, 7))
    , m_locale(std::move(locale))
{
    if (!m_zone.isValid())
        m_zone = QTimeZone::utc();
}

Calendar Calendar::current()
{
    const QLocale locale;
    return Calendar(QTimeZone::systemTimeZone(), weekdayFromQt(locale.firstDayOfWeek()), locale);
}

Calendar Calendar::withLocale(const QLocale &locale) const
{
    return Calendar(m_zone, m_firstWeekday, locale);
}

Calendar::Components Calendar::components(Date date) const
{
    const double seconds = date.secondsSince1970();
    const double whole = std::floor(seconds);
    const auto utc = static_cast<qint64>(whole);
    const QDateTime local = QDateTime::fromSecsSinceEpoch(utc + offsetAt(m_zone, utc),
                                                          QTimeZone::utc());
    const QDate day = local.date();
    const QTime time = local.time();
    return Components{day.year(),   day.month(),    day.day(),
                      time.hour(),  time.minute(),  time.second() + (seconds - whole),
                      weekdayFromQt(day.dayOfWeek())};
}

QDate Calendar::localDate(Date date) const
{
    const Components parts = components(date);
    return QDate(parts.year, parts.month, parts.day);
}

std::optional<Date> Calendar::date(QDate day, QTime time, Gap gap, Repeated repeated) const
{
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    const qint64 wall = wallSeconds(day, time);
    // Around any wall time the zone has at most two offsets in force: the one before a
    // transition and the one after it. A day either side is far enough to see both.
    const int offsetBefore = offsetAt(m_zone, wall - secondsPerDay);
    const int offsetAfter = offsetAt(m_zone, wall + secondsPerDay);

    std::vector<qint64> matches;
    for (const int offset : {offsetBefore, offsetAfter}) {
        const qint64 candidate = wall - offset;
        if (offsetAt(m_zone, candidate) == offset
            && std::find(matches.begin(), matches.end(), candidate) == matches.end())
            matches.push_back(candidate);
    }
    const double fraction = time.msec() / 1000.0;
    if (!matches.empty()) {
        std::sort(matches.begin(), matches.end());
        const qint64 chosen = repeated == Repeated::first ? matches.front() : matches.back();
        return Date::fromSecondsSince1970(static_cast<double>(chosen) + fraction);
    }

    // The wall time is skipped. Read with the earlier offset it lands after the jump, by
    // exactly the gap's length; the jump itself is the zone's next transition.
    const qint64 shifted = wall - offsetBefore;
    if (gap == Gap::nextTimePreservingSmallerComponents)
        return Date::fromSecondsSince1970(static_cast<double>(shifted) + fraction);
    const QTimeZone::OffsetData transition = m_zone.nextTransition(
            QDateTime::fromSecsSinceEpoch(wall - offsetAfter - 1, QTimeZone::utc()));
    if (transition.atUtc.isValid())
        return Date::fromSecondsSince1970(static_cast<double>(transition.atUtc.toSecsSinceEpoch()));
    return Date::fromSecondsSince1970(static_cast<double>(shifted));
}

Date Calendar::startOfDay(Date date) const
{
    return *this->date(localDate(date), QTime(0, 0), Gap::nextTime, Repeated::first);
}

DateInterval Calendar::dayInterval(Date date) const
{
    const QDate day = localDate(date);
    const Date start = *this->date(day, QTime(0, 0), Gap::nextTime);
    const Date end = *this->date(day.addDays(1), QTime(0, 0), Gap::nextTime);
    return {start, end};
}

DateInterval Calendar::hourInterval(Date date) const
{
    // Hours are the same length everywhere the offsets are whole hours; the zone's offset is
    // still consulted so half-hour zones start their hours at the right moment.
    const double seconds = date.secondsSince1970();
    const auto utc = static_cast<qint64>(std::floor(seconds));
    const int offset = offsetAt(m_zone, utc);
    const qint64 local = utc + offset;
    const qint64 hourStart = local - (((local % 3600) + 3600) % 3600) - offset;
    return {Date::fromSecondsSince1970(static_cast<double>(hourStart)),
            Date::fromSecondsSince1970(static_cast<double>(hourStart + 3600))};
}

DateInterval Calendar::weekInterval(Date date, std::optional<int> startWeekday) const
{
    const int anchor = std::clamp(startWeekday.value_or(m_firstWeekday), 1, 7);
    const QDate day = localDate(date);
    const int weekday = weekdayFromQt(day.dayOfWeek());
    const QDate first = day.addDays(-((weekday - anchor + 7) % 7));
    return {*this->date(first, QTime(0, 0)), *this->date(first.addDays(7), QTime(0, 0))};
}

DateInterval Calendar::monthInterval(Date date) const
{
    const QDate day = localDate(date);
    const QDate first(day.year(), day.month(), 1);
    return {*this->date(first, QTime(0, 0)), *this->date(first.addMonths(1), QTime(0, 0))};
}

std::optional<Date> Calendar::sameWallTimeOn(Date date, QDate (*move)(QDate, int),
                                             int amount) const
{
    const Components parts = components(date);
    const QDate day = move(QDate(parts.year, parts.month, parts.day), amount);
    const double whole = std::floor(parts.second);
    const auto result = this->date(day, QTime(parts.hour, parts.minute, static_cast<int>(whole)),
                                   Gap::nextTimePreservingSmallerComponents);
    if (!result)
        return std::nullopt;
    return result->addingSeconds(parts.second - whole);
}

std::optional<Date> Calendar::addingDays(Date date, int days) const
{
    return sameWallTimeOn(date, [](QDate day, int n) { return day.addDays(n); }, days);
}

std::optional<Date> Calendar::addingMonths(Date date, int months) const
{
    return sameWallTimeOn(date, [](QDate day, int n) { return day.addMonths(n); }, months);
}

std::optional<Date> Calendar::addingHours(Date date, int hours) const
{
    return date.addingSeconds(hours * 3600.0);
}

Date Calendar::monthResetStart(int year, int month, int resetDay) const
{
    const int day = std::clamp(resetDay, 1, daysInMonth(year, month));
    return *date(QDate(year, month, day), QTime(0, 0));
}

int Calendar::daysInMonth(int year, int month)
{
    return QDate(year, month, 1).daysInMonth();
}

} // namespace zoradur
