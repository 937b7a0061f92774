#include "UsageSummary.h"

#include "Calendar.h"
#include "Saturating.h"

#include <QHash>

#include <algorithm>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// The start of the window: the start of today moved back to the first day it covers.
Date windowStart(int days, Date now, const Calendar &calendar)
{
    const qint64 offset = 1 - static_cast<qint64>(days);
    if (offset < std::numeric_limits<int>::min() || offset > std::numeric_limits<int>::max())
        return now;
    return calendar.addingDays(calendar.startOfDay(now), static_cast<int>(offset)).value_or(now);
}

QString dayKey(const Calendar::Components &parts)
{
    return u"%1-%2-%3"_s.arg(parts.year)
        .arg(parts.month, 2, 10, QChar(u'0'))
        .arg(parts.day, 2, 10, QChar(u'0'));
}

// Rows mostly arrive in date order, so the key of the last day seen is kept with its span
// and a calendar lookup happens once per day rather than once per row.
class DayKeys
{
public:
    explicit DayKeys(const Calendar &calendar)
        : m_calendar(calendar)
    { }

    const QString &keyOf(Date date)
    {
        if (!m_day.contains(date)) {
            m_day = m_calendar.dayInterval(date);
            m_key = dayKey(m_calendar.components(m_day.start));
        }
        return m_key;
    }

private:
    const Calendar &m_calendar;
    DateInterval m_day;
    QString m_key;
};

} // namespace

UsageSummary UsageSummary::make(const QList<UsageEntry> &rows, int days, Date now,
                                const Calendar &calendar)
{
    UsageSummary summary;
    summary.days = days;
    const Date start = windowStart(days, now, calendar);

    QHash<QString, Day> perDay;
    perDay.reserve(std::clamp(days, 0, 400));
    QHash<QString, quint64> perApp;
    DayKeys dayKeys(calendar);

    for (const UsageEntry &row : rows) {
        if (row.date < start || now < row.date)
            continue;
        ++summary.samples;
        summary.downloadBytes = saturatingAdd(summary.downloadBytes, row.received);
        summary.uploadBytes = saturatingAdd(summary.uploadBytes, row.sent);
        summary.localBytes = saturatingAdd(summary.localBytes, row.localBytes.value_or(0));

        const QString &key = dayKeys.keyOf(row.date);
        Day &day = perDay[key];
        day.day = key;
        day.downloadBytes = saturatingAdd(day.downloadBytes, row.received);
        day.uploadBytes = saturatingAdd(day.uploadBytes, row.sent);

        for (auto it = row.apps.cbegin(); it != row.apps.cend(); ++it) {
            quint64 &bytes = perApp[it.key()];
            bytes = saturatingAdd(bytes, it.value());
        }
    }

    summary.daily = perDay.values();
    std::sort(summary.daily.begin(), summary.daily.end(),
              [](const Day &a, const Day &b) { return a.day < b.day; });

    summary.topApps.reserve(perApp.size());
    for (auto it = perApp.cbegin(); it != perApp.cend(); ++it)
        summary.topApps.append(App {it.key(), it.value()});
    std::sort(summary.topApps.begin(), summary.topApps.end(), [](const App &a, const App &b) {
        return a.bytes != b.bytes ? a.bytes > b.bytes : a.name < b.name;
    });
    if (summary.topApps.size() > topAppCount)
        summary.topApps.resize(topAppCount);
    return summary;
}

} // namespace zoradur
