#include "AppListRows.h"

#include "Traffic/TrafficStore.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QHash>

#include <algorithm>
#include <numeric>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

using Sort = AppListColumns::Sort;

quint64 totalOf(const AppTrafficGroup &group)
{
    return group.summary.totalBytes();
}

// The sort value of a column other than "App"; any column outside the table sorts by the
// combined rate.
double sortValue(const AppListRows::Reading &reading, const QString &column)
{
    const AppTraffic &summary = reading.group.summary;
    if (column == "Down"_L1)
        return summary.downloadRate;
    if (column == "Up"_L1)
        return summary.uploadRate;
    if (column == "Received"_L1)
        return static_cast<double>(summary.received);
    if (column == "Sent"_L1)
        return static_cast<double>(summary.sent);
    if (column == "Session"_L1)
        return static_cast<double>(summary.received) + static_cast<double>(summary.sent);
    if (column == "Rule"_L1) {
        const qsizetype members = reading.group.members.size();
        return members == 0
            ? 0.0
            : static_cast<double>(reading.allowedCount()) / static_cast<double>(members);
    }
    return summary.downloadRate + summary.uploadRate;
}

using Shown = QList<const AppListRows::Reading *>;

Shown byName(const Shown &readings, bool descending)
{
    const QCollator collator = AppListColumns::nameCollator();
    std::vector<std::pair<QCollatorSortKey, const AppListRows::Reading *>> keys;
    keys.reserve(size_t(readings.size()));
    for (const AppListRows::Reading *reading : readings)
        keys.emplace_back(collator.sortKey(reading->group.summary.name), reading);
    std::stable_sort(keys.begin(), keys.end(), [&](const auto &a, const auto &b) {
        const int order = a.first.compare(b.first);
        if (order != 0)
            return descending ? order > 0 : order < 0;
        return a.second->group.id < b.second->group.id;
    });
    Shown sorted;
    sorted.reserve(readings.size());
    for (const auto &key : keys)
        sorted.append(key.second);
    return sorted;
}

Shown byValue(Shown readings, const Sort &sort)
{
    QHash<const AppListRows::Reading *, double> values;
    values.reserve(readings.size());
    for (const AppListRows::Reading *reading : std::as_const(readings))
        values.insert(reading, sortValue(*reading, sort.column));
    std::stable_sort(readings.begin(), readings.end(), [&](const auto *a, const auto *b) {
        const double first = values.value(a);
        const double second = values.value(b);
        if (first != second)
            return sort.descending ? first > second : first < second;
        return a->group.id < b->group.id;
    });
    return readings;
}

// The matching readings in the order the list shows them; they point into `readings`.
Shown ordered(const QList<AppListRows::Reading> &readings, const QString &search,
              const QString &filter, const Sort &sort, bool compact, AppListOrder &order)
{
    Shown kept;
    kept.reserve(readings.size());
    for (const AppListRows::Reading &reading : readings) {
        if (AppListRows::matches(reading, search, filter))
            kept.append(&reading);
    }
    if (sort == Sort{}) {
        // The live traffic order compares the byte totals as whole numbers.
        kept = AppListOrder::sorted(
            std::move(kept), [](const auto *r) -> const QString & { return r->group.id; },
            [](const auto *r) { return totalOf(r->group); });
        if (compact)
            return order.ordered(kept, [](const auto *r) { return r->group.id; });
        return kept;
    }
    if (sort.column == "App"_L1)
        return byName(kept, sort.descending);
    return byValue(std::move(kept), sort);
}

} // namespace

qsizetype AppListRows::Reading::allowedCount() const
{
    return std::count(allowed.cbegin(), allowed.cend(), true);
}

bool AppListRows::Reading::hasBlockedMember() const
{
    return std::find(allowed.cbegin(), allowed.cend(), false) != allowed.cend();
}

bool AppListRows::isActive(const AppTrafficGroup &group, const QHash<QString, LiveSeries> &series)
{
    if (group.summary.downloadRate + group.summary.uploadRate > 0)
        return true;
    return std::any_of(group.members.cbegin(), group.members.cend(), [&](const AppTraffic &member) {
        const auto found = series.constFind(member.id);
        return found != series.cend() && found->hasTraffic(activeSamples);
    });
}

QList<AppListRows::Reading> AppListRows::read(const Sources &sources, bool groupHelpers)
{
    const TrafficStore &store = sources.store;
    QList<AppTrafficGroup> groups = AppTrafficGroup::make(
        store.apps(), groupHelpers, sources.agents, sources.bundles, sources.displayNames);
    QList<Reading> readings;
    readings.reserve(groups.size());
    for (AppTrafficGroup &made : groups) {
        Reading reading{std::move(made), {}, {}, false};
        const AppTrafficGroup &group = reading.group;
        reading.active = isActive(group, store.liveSeries());
        reading.allowed.reserve(group.members.size());
        reading.asking.reserve(group.members.size());
        for (const AppTraffic &member : group.members) {
            // One look at the rules that override the app's own serves both questions.
            const std::optional<bool> overridden = store.overrideRule(member);
            reading.allowed.append(overridden.value_or(store.storedRule(member.id)));
            reading.asking.append(!overridden && store.awaitsDecision(member.id));
        }
        readings.append(std::move(reading));
    }
    return readings;
}

AppListRows::ChipCounts AppListRows::count(const QList<Reading> &readings)
{
    ChipCounts counts;
    counts.all = readings.size();
    for (const Reading &reading : readings) {
        counts.active += reading.active ? 1 : 0;
        counts.blocked += reading.hasBlockedMember() ? 1 : 0;
    }
    return counts;
}

bool AppListRows::matches(const Reading &reading, const QString &search, const QString &filter)
{
    if (!search.isEmpty()) {
        const auto contains = [&search](const QString &name) {
            return name.contains(search, Qt::CaseInsensitive);
        };
        if (!contains(reading.group.summary.name)
            && std::none_of(reading.group.members.cbegin(), reading.group.members.cend(),
                            [&](const AppTraffic &member) { return contains(member.name); }))
            return false;
    }
    if (filter == AppListColumns::allApps)
        return true;
    if (filter == "Active"_L1)
        return reading.active;
    if (filter == "Allowed"_L1)
        return reading.allowedCount() > 0;
    if (filter == "Blocked"_L1)
        return reading.hasBlockedMember();
    return false;
}

QList<AppListRows::Reading> AppListRows::visible(const QList<Reading> &readings,
                                                 const QString &search, const QString &filter,
                                                 const Sort &sort, bool compact,
                                                 AppListOrder &order)
{
    QList<Reading> shown;
    for (const Reading *reading : ordered(readings, search, filter, sort, compact, order))
        shown.append(*reading);
    return shown;
}

std::optional<LiveSeries::Rates> AppListRows::recentSeries(const QList<AppTraffic> &members,
                                                           const QHash<QString, LiveSeries> &series,
                                                           bool *hasSeries)
{
    // One app, as most groups are: its own window, without summing.
    if (members.size() == 1) {
        const auto entry = series.constFind(members.first().id);
        if (hasSeries)
            *hasSeries = entry != series.cend();
        if (entry == series.cend() || !entry->hasTraffic(seriesLength))
            return std::nullopt;
        return entry->window(seriesLength);
    }
    QList<LiveSeries> found;
    found.reserve(members.size());
    for (const AppTraffic &member : members) {
        const auto entry = series.constFind(member.id);
        if (entry != series.cend())
            found.append(*entry);
    }
    if (hasSeries)
        *hasSeries = !found.isEmpty();
    return LiveSeries::recentSum(found, seriesLength);
}

bool AppListRows::memberOrder(const AppTraffic &a, const AppTraffic &b)
{
    if (a.totalRate() != b.totalRate())
        return a.totalRate() > b.totalRate();
    return a.id < b.id;
}

AppListRows::Result AppListRows::build(const Sources &sources, const State &state,
                                       AppListOrder &order)
{
    const TrafficStore &store = sources.store;
    const QList<Reading> readings = read(sources, state.groupHelpers);
    Result result;
    result.counts = count(readings);
    const Shown shown =
        ordered(readings, store.search(), store.filter(), state.sort, state.compact, order);
    result.visible = shown.size();

    const QString profile = store.preferences().profile.rawValue;
    const QMap<QString, bool> rules = store.preferences().rules.value(profile);
    const qsizetype limit = std::min(shown.size(), state.compact ? compactLimit : windowLimit);
    result.rows.reserve(limit);
    for (qsizetype at = 0; at < limit; ++at) {
        const Reading &reading = *shown.at(at);
        const AppTrafficGroup &group = reading.group;
        const AppTraffic &summary = group.summary;
        UnchangedRow row{group,        {}, std::nullopt, reading.allowedCount(), state.groupHelpers,
                         std::nullopt, {}};
        row.ownerKey = group.ownerRuleKey(sources.bundles);

        AppRowKey &key = row.key;
        const bool open = state.groupHelpers ? state.expandedGroups.contains(group.id)
                                             : state.expanded == summary.id;
        if (open)
            key.always = QUuid::createUuid();
        key.name = summary.name;
        key.down = summary.downloadRate;
        key.up = summary.uploadRate;
        key.received = summary.received;
        key.sent = summary.sent;
        key.total = totalOf(group);
        key.processes = summary.processIDs.size();
        for (qsizetype m = 0; m < group.members.size(); ++m) {
            const AppTraffic &member = group.members.at(m);
            key.members.append(member.id);
            if (reading.allowed.at(m))
                key.allowed.append(member.id);
            if (reading.asking.at(m))
                key.asking.append(member.id);
            key.carrier = key.carrier || member.carrier;
        }
        if (const std::optional<QString> owner = AppRowKey::ownerRuleState(row.ownerKey, rules))
            key.allowed.append(*owner);
        if (const std::optional<LiveSeries::Rates> recent =
                recentSeries(group.members, store.liveSeries(), &key.hasSeries)) {
            key.recentDown = recent->down;
            key.recentUp = recent->up;
        }
        key.showingBandwidth = state.bandwidth && row.hasRowKey(*state.bandwidth);
        key.steam = sources.steamLine ? sources.steamLine(summary.name) : std::nullopt;
        key.routes = sources.routeLine ? sources.routeLine(summary.name) : std::nullopt;
        key.profile = profile;
        key.compact = state.compact;
        key.bits = state.bits;

        const auto appRow = [&](qsizetype member, const std::optional<LiveSeries::Rates> &series,
                                bool hasSeries) {
            AppRowReading app;
            app.app = group.members.at(member);
            if (series) {
                app.recentDown = series->down;
                app.recentUp = series->up;
            }
            app.hasSeries = hasSeries;
            app.allowed = reading.allowed.at(member);
            app.asking = reading.asking.at(member);
            app.open = state.expanded == app.app.id;
            app.showingBandwidth = state.bandwidth == u"app:"_s + app.app.id;
            app.profile = profile;
            app.compact = state.compact;
            app.bits = state.bits;
            return app;
        };
        if (!state.groupHelpers && !group.members.isEmpty()) {
            row.app = appRow(0, LiveSeries::Rates{key.recentDown, key.recentUp}, key.hasSeries);
        } else if (open) {
            QList<qsizetype> order(group.members.size());
            std::iota(order.begin(), order.end(), 0);
            std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
                return memberOrder(group.members.at(a), group.members.at(b));
            });
            for (const qsizetype member : std::as_const(order)) {
                const auto entry = store.liveSeries().constFind(group.members.at(member).id);
                const bool hasSeries = entry != store.liveSeries().cend();
                std::optional<LiveSeries::Rates> series;
                if (hasSeries)
                    series = LiveSeries::recentSum({*entry}, seriesLength);
                row.members.append(appRow(member, series, hasSeries));
            }
        }
        result.rows.append(std::move(row));
    }
    return result;
}

} // namespace zoradur
