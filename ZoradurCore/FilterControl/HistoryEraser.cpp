#include "HistoryEraser.h"

#include "Models/Calendar.h"

#include <QSet>

#include <algorithm>

namespace zoradur::HistoryEraser {

QList<QUuid> eraseEvents(const HistoryAction &action, QList<FilterEvent> &events, Date now,
                         const Calendar &calendar)
{
    const auto selected = [&](const FilterEvent &event) {
        if (const auto *match = std::get_if<HostMatch>(&action)) {
            const QStringList hosts = event.historyHosts();
            return std::any_of(hosts.begin(), hosts.end(),
                               [&](const QString &host) { return match->matches(host); });
        }
        const std::optional<Date> start =
            historyRangeStart(std::get<HistoryRange>(action), now, calendar);
        return !start || event.date >= *start;
    };
    QList<QUuid> taken;
    for (const FilterEvent &event : std::as_const(events)) {
        if (selected(event))
            taken.append(event.id);
    }
    if (taken.isEmpty())
        return taken;
    const QSet<QUuid> gone(taken.begin(), taken.end());
    events.removeIf([&](const FilterEvent &event) { return gone.contains(event.id); });
    return taken;
}

} // namespace zoradur::HistoryEraser
