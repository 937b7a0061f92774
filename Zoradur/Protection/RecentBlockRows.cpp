#include "RecentBlockRows.h"

#include "Models/Calendar.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

QString tr(const char *source)
{
    return QCoreApplication::translate("RecentBlocksPopover", source);
}

// The deciding match of the event's trace; none without a trace or for an index a trace from
// the filter cannot carry.
const DecisionTrace::Match *decidingMatch(const FilterEvent &event)
{
    if (!event.trace || event.trace->decided < 0
        || event.trace->decided >= event.trace->matches.size())
        return nullptr;
    return &event.trace->matches.at(event.trace->decided);
}

// The verdict a reason's payload carries for the kinds that carry one; none for the others.
std::optional<bool> allowedFlag(const FilterReason &reason)
{
    using Kind = FilterReason::Kind;
    switch (reason.kind()) {
    case Kind::appRule:
    case Kind::recentDecision:
    case Kind::newAppDefault:
        return reason.get<bool>();
    case Kind::inheritedRule:
        return reason.get<FilterReason::KeyDecision>().allowed;
    case Kind::teamRule:
        return reason.get<FilterReason::TeamDecision>().allowed;
    case Kind::temporaryRule:
        return reason.get<TemporaryRule>().allowed;
    default:
        return std::nullopt;
    }
}

struct Entry
{
    QString title;
    QString detail;
    std::optional<QString> path;
    QSet<QString> keys;
    qint64 count = 0;
    Date last;
};

} // namespace

QString blockReasonText(const FilterEvent &event)
{
    const DecisionTrace::Match *match = decidingMatch(event);
    if (!match)
        return event.reason;
    using Kind = FilterReason::Kind;
    const FilterReason &reason = match->reason;
    const bool blocks = allowedFlag(reason) == false;
    switch (reason.kind()) {
    case Kind::connectionRule:
        return tr("A destination rule blocked one site");
    case Kind::temporaryRule:
        return tr("Blocked for a while by your rule");
    case Kind::quota:
    case Kind::budget:
        return tr("A data limit was reached");
    case Kind::updaterPaused:
    case Kind::syncPaused:
        return tr("Paused on a metered network");
    case Kind::networkRestriction:
        return tr("Only allowed on some networks");
    case Kind::appRule:
    case Kind::inheritedRule:
    case Kind::teamRule:
        return blocks ? tr("Blocked by your rule") : event.reason;
    case Kind::recentDecision:
        return blocks ? tr("You blocked it in the approval window") : event.reason;
    case Kind::newAppDefault:
        return blocks ? tr("New app, blocked by this profile") : event.reason;
    case Kind::killSwitch:
        return tr("The VPN kill switch: the VPN is down");
    case Kind::askNewApps:
        return tr("New app, not answered in time");
    default:
        return event.reason;
    }
}

bool canAllowForAnHour(const FilterEvent &event)
{
    const DecisionTrace::Match *match = decidingMatch(event);
    if (!match)
        return false;
    using Kind = FilterReason::Kind;
    switch (match->reason.kind()) {
    case Kind::temporaryRule:
    case Kind::inheritedRule:
    case Kind::teamRule:
    case Kind::appRule:
    case Kind::recentDecision:
    case Kind::newAppDefault:
        return allowedFlag(match->reason) == false;
    case Kind::askNewApps:
        return true;
    default:
        return false;
    }
}

QList<RecentBlockRow> recentBlockRows(const QList<FilterEvent> &events, Date now,
                                      const RecentBlockLookups &lookups)
{
    QHash<QString, Entry> entries;
    QStringList order;
    for (const FilterEvent &event : events) {
        if (event.protection || now.secondsSince(event.date) >= recentBlockWindow)
            continue;
        const QString &key = event.app;
        const bool allowable = canAllowForAnHour(event);
        const auto found = entries.find(key);
        if (found != entries.end()) {
            ++found->count;
            if (allowable)
                found->keys.insert(key);
            if (event.date > found->last) {
                found->last = event.date;
                found->detail = blockReasonText(event);
            }
            continue;
        }
        Entry entry;
        if (!key.startsWith("process:"_L1) && lookups.bundlePath)
            entry.path = lookups.bundlePath(key);
        if (entry.path && lookups.appDisplayName)
            entry.title = lookups.appDisplayName(*entry.path);
        else
            entry.title = key.startsWith("process:"_L1) ? key.mid(8) : key;
        entry.detail = blockReasonText(event);
        if (allowable)
            entry.keys.insert(key);
        entry.count = 1;
        entry.last = event.date;
        entries.insert(key, entry);
        order.append(key);
    }

    QList<RecentBlockRow> rows;
    rows.reserve(order.size());
    for (const QString &key : std::as_const(order)) {
        const Entry &entry = entries[key];
        QStringList keys(entry.keys.cbegin(), entry.keys.cend());
        keys.sort();
        rows.append({key, entry.title, entry.detail, std::nullopt, entry.path, keys, entry.count,
                     entry.last});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const RecentBlockRow &a, const RecentBlockRow &b) {
        return b.last < a.last;
    });
    return rows;
}

qint64 blockedTodayCount(const QList<FilterEvent> &events, Date now, const Calendar &calendar)
{
    const Date start = calendar.startOfDay(now);
    return std::count_if(events.cbegin(), events.cend(), [start, now](const FilterEvent &event) {
        return event.date >= start && event.date <= now;
    });
}

} // namespace zoradur
