#include "ProtectionActivity.h"

#include "Models/Calendar.h"

namespace zoradur {

qint64 ProtectionActivity::Day::total() const
{
    qint64 total = 0;
    for (const qint64 count : counts)
        total += count;
    return total;
}

qint64 ProtectionActivity::Day::sum(const QList<Day> &days)
{
    qint64 sum = 0;
    for (const Day &day : days)
        sum += day.total();
    return sum;
}

qint64 ProtectionActivity::Day::groupSum(Group group, const QList<Day> &days)
{
    qint64 sum = 0;
    for (const Day &day : days)
        sum += day.counts.value(group, 0);
    return sum;
}

ProtectionActivity::Group ProtectionActivity::groupOf(ProtectionDetail::Kind kind)
{
    switch (kind) {
    case ProtectionDetail::Kind::tracker:
        return Group::trackers;
    case ProtectionDetail::Kind::agentGuard:
        return Group::agentGuard;
    case ProtectionDetail::Kind::malware:
    case ProtectionDetail::Kind::phishing:
    case ProtectionDetail::Kind::scam:
    case ProtectionDetail::Kind::threat:
        break;
    }
    return Group::threats;
}

ProtectionActivity ProtectionActivity::make(const QList<FilterEvent> &events,
                                            const std::optional<DateInterval> &within, Date now,
                                            const Calendar &calendar)
{
    // Day starts come from calendar arithmetic, not 86,400-second steps, so the window and
    // the counting keys agree across daylight-saving changes.
    const Date today = calendar.startOfDay(now);
    QList<Date> window;
    for (int offset = -6; offset <= 0; ++offset) {
        if (const std::optional<Date> day = calendar.addingDays(today, offset))
            window.append(calendar.startOfDay(*day));
    }
    const Date first = window.isEmpty() ? today : window.first();

    QMap<Date, QMap<Group, qint64>> counts;
    for (const FilterEvent &event : events) {
        if (!event.protection || event.date < first || event.date > now)
            continue;
        if (within && !within->contains(event.date))
            continue;
        ++counts[calendar.startOfDay(event.date)][groupOf(event.protection->kind)];
    }

    ProtectionActivity activity;
    for (const Date &day : std::as_const(window)) {
        if (within) {
            const DateInterval interval = calendar.dayInterval(day);
            if (interval.end <= within->start || interval.start >= within->end)
                continue;
        }
        activity.days.append(Day{day, counts.value(day)});
    }
    return activity;
}

} // namespace zoradur
