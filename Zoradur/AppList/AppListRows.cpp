#include "AppListRows.h"

#include "Traffic/TrafficStore.h"

#include <QCollator>
#include <QCollatorSortKey>

#include <algorithm>
#include <numeric>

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

QList<AppListRows::Reading> byName(QList<AppListRows::Reading> readings, bool descending)
{
    // Names compare as the desktop sorts them: case aside, numbers by their value.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    QList<std::pair<QCollatorSortKey, qsizetype>> keys;
    keys.reserve(readings.size());
    for (qsizetype i = 0; i < readings.size(); ++i)
        keys.append({collator.sortKey(readings.at(i).group.summary.name), i});
    std::stable_sort(keys.begin(), keys.end(), [&](const auto &a, const auto &b) {
        const int order = a.first.compare(b.first);
        if (order != 0)
            return descending ? order > 0 : order < 0;
        return readings.at(a.second).group.id < readings.at(b.second).group.id;
    });
    QList<AppListRows::Reading> sorted;
    sorted.reserve(readings.size());
    for (const auto &key : std::as_const(keys))
        sorted.append(std::move(readings[key.second]));
    return sorted;
}

QList<AppListRows::Reading> byValue(QList<AppListRows::Reading> readings, const Sort &sort)
{
    QList<std::pair<double, qsizetype>> values;
    values.reserve(readings.size());
    for (qsizetype i = 0; i < readings.size(); ++i)
        values.append({sortValue(readings.at(i), sort.column), i});
    std::stable_sort(values.begin(), values.end(), [&](const auto &a, const auto &b) {
        if (a.first != b.first)
            return sort.descending ? a.first > b.first : a.first < b.first;
        return readings.at(a.second).group.id < readings.at(b.second).group.id;
    });
    QList<AppListRows::Reading> sorted;
    sorted.reserve(readings.size());
    for (const auto &value : std::as_const(values))
        sorted.append(std::move(readings[value.second]));
    return sorted;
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
    const QList<AppTrafficGroup> groups = AppTrafficGroup::make(
        store.apps(), groupHelpers, sources.agents, sources.bundles, sources.displayNames);
    QList<Reading> readings;
    readings.reserve(groups.size());
    for (const AppTrafficGroup &group : groups) {
        Reading reading{group, {}, {}, isActive(group, store.liveSeries())};
        reading.allowed.reserve(group.members.size());
        reading.asking.reserve(group.members.size());
        for (const AppTraffic &member : group.members) {
            reading.allowed.append(store.effectiveRule(member));
            reading.asking.append(store.needsDecision(member));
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
    QList<Reading> kept;
    for (const Reading &reading : readings) {
        if (matches(reading, search, filter))
            kept.append(reading);
    }
    if (sort == Sort{}) {
        // The live traffic order compares the byte totals as whole numbers.
        kept = AppListOrder::sorted(
            std::move(kept), [](const Reading &r) -> const QString & { return r.group.id; },
            [](const Reading &r) { return totalOf(r.group); });
        if (compact)
            return order.ordered(kept, [](const Reading &r) { return r.group.id; });
        return kept;
    }
    if (sort.column == "App"_L1)
        return byName(std::move(kept), sort.descending);
    return byValue(std::move(kept), sort);
}

std::optional<LiveSeries::Rates> AppListRows::recentSeries(const QList<AppTraffic> &members,
                                                           const QHash<QString, LiveSeries> &series,
                                                           bool *hasSeries)
{
    QList<LiveSeries> found;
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
    const QList<Reading> shown =
        visible(readings, store.search(), store.filter(), state.sort, state.compact, order);
    result.visible = shown.size();

    const QString profile = store.preferences().profile.rawValue;
    const QMap<QString, bool> rules = store.preferences().rules.value(profile);
    const qsizetype limit = std::min(shown.size(), state.compact ? compactLimit : windowLimit);
    result.rows.reserve(limit);
    for (qsizetype at = 0; at < limit; ++at) {
        const Reading &reading = shown.at(at);
        const AppTrafficGroup &group = reading.group;
        const AppTraffic &summary = group.summary;
        UnchangedRow row{
            group,        {}, {}, std::nullopt, reading.allowedCount(), state.groupHelpers,
            std::nullopt, {}};
        row.rowKey = state.groupHelpers ? u"group:"_s + group.id : u"app:"_s + summary.id;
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
        key.showingBandwidth = state.bandwidth == row.rowKey;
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
