#include "HistoryEraser.h"

#include "Models/Calendar.h"

#include <QSet>

#include <algorithm>

namespace zoradur::HistoryEraser {

Outcome run(const QList<Step> &steps)
{
    HistoryEraseFailure result;
    for (const Step &step : steps) {
        const Result<qsizetype> removed = step.perform();
        if (removed) {
            result.change[step.kind] = *removed;
        } else {
            result.failed.append(step.kind);
            result.messages.append(removed.message());
        }
    }
    if (result.failed.isEmpty())
        return result.change;
    return result;
}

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

qsizetype eraseAgentLog(const HistoryAction &action, QList<AgentNetworkSession> &sessions,
                        QSet<QString> &pastHosts, Date now, const Calendar &calendar)
{
    const HostMatch *match = std::get_if<HostMatch>(&action);
    const std::optional<HistoryRange> range =
        match ? std::nullopt : std::optional(std::get<HistoryRange>(action));
    const std::optional<Date> start =
        range ? historyRangeStart(*range, now, calendar) : std::nullopt;
    const bool everything = range == HistoryRange::all;

    qsizetype removed = 0;
    for (AgentNetworkSession &session : sessions) {
        removed += session.hosts.removeIf([&](const AgentHostRecord &record) {
            if (match)
                return (record.host && match->matches(*record.host))
                    || match->matches(record.address);
            return !start || record.last >= *start;
        });
        if (everything) {
            session.unmatchedSent = 0;
            session.unmatchedReceived = 0;
        }
    }
    sessions.removeIf(
        [](const AgentNetworkSession &session) { return session.end && session.hosts.isEmpty(); });

    if (match) {
        removed +=
            pastHosts.removeIf([match](const QString &host) { return match->matches(host); });
    } else if (everything) {
        removed += pastHosts.size();
        pastHosts.clear();
    }
    return removed;
}

qsizetype eraseSessions(const HistoryAction &action, QList<WorkSession> &sessions, Date now,
                        const Calendar &calendar)
{
    qsizetype removed = 0;
    if (const auto *match = std::get_if<HostMatch>(&action)) {
        for (WorkSession &session : sessions)
            removed += session.destinations.removeIf(
                [match](const QString &host) { return match->matches(host); });
        return removed;
    }
    const std::optional<Date> start =
        historyRangeStart(std::get<HistoryRange>(action), now, calendar);
    for (WorkSession &session : sessions) {
        if (start && session.end.value_or(now) < *start)
            continue;
        removed += session.destinations.size();
        session.destinations.clear();
    }
    return removed;
}

qsizetype eraseNotices(const HistoryAction &action, QMap<QString, Date> &sent, Date now,
                       const Calendar &calendar)
{
    if (const auto *match = std::get_if<HostMatch>(&action)) {
        // Keys are the app's text, "|" and the host. A host never holds "|" but an app's
        // text may, so the host is the last piece; an empty key has no host and stays.
        return sent.removeIf([&](const auto &entry) {
            const QString host = entry.key().section(u'|', -1, -1, QString::SectionSkipEmpty);
            return !host.isEmpty() && match->matches(host);
        });
    }
    const std::optional<Date> start =
        historyRangeStart(std::get<HistoryRange>(action), now, calendar);
    return sent.removeIf([&](const auto &entry) { return !start || entry.value() >= *start; });
}

} // namespace zoradur::HistoryEraser
