#pragma once

#include "AppListColumns.h"
#include "AppRowKey.h"
#include "Models/AppListOrder.h"
#include "Models/LiveSeries.h"
#include "Traffic/AppTrafficGroup.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace zoradur {

class AgentIdentification;
class AppBundles;
class AppDisplayNames;
class TrafficStore;

// What the app list shows at one tick of the traffic store: the store's apps grouped under
// the application they belong to, counted for the chips, filtered, searched and sorted, and
// the rows of the groups shown, each with the key that tells whether it changed.
class AppListRows
{
public:
    static constexpr qsizetype compactLimit = 30;
    static constexpr qsizetype windowLimit = 1000;
    // The samples the last-minute series and the "Active" test look at.
    static constexpr qsizetype seriesLength = 60;
    static constexpr qsizetype activeSamples = 10;

    // Where the rows come from.
    struct Sources
    {
        const TrafficStore &store;
        const AgentIdentification &agents;
        const AppBundles &bundles;
        AppDisplayNames &displayNames;
        // The Steam client's update line and the proxy route line for an app name; empty
        // until those features give one.
        std::function<std::optional<QString>(const QString &)> steamLine = {};
        std::function<std::optional<QString>(const QString &)> routeLine = {};
    };

    // The list's own choices.
    struct State
    {
        AppListColumns::Sort sort;
        bool groupHelpers = true;
        bool compact = false;
        QSet<QString> expandedGroups;
        std::optional<QString> expanded;
        std::optional<QString> bandwidth;
        bool bits = false;
    };

    // One group with what the store says of its members, in member order.
    struct Reading
    {
        AppTrafficGroup group;
        QList<bool> allowed;
        QList<bool> asking;
        bool active = false;

        qsizetype allowedCount() const;
        bool hasBlockedMember() const;
    };

    struct ChipCounts
    {
        qsizetype all = 0;
        qsizetype active = 0;
        qsizetype blocked = 0;
        bool operator==(const ChipCounts &) const = default;
    };

    struct Result
    {
        // The rows to draw: the first 30 (compact) or 1000 visible groups.
        QList<UnchangedRow> rows;
        // All groups that pass the filter and the search.
        qsizetype visible = 0;
        ChipCounts counts;
    };

    // The groups of the store's apps with their members' rules and activity.
    [[nodiscard]] static QList<Reading> read(const Sources &sources, bool groupHelpers);
    // Moved data now, or in any of a member's last ten samples.
    [[nodiscard]] static bool isActive(const AppTrafficGroup &group,
                                       const QHash<QString, LiveSeries> &series);
    // The counts ignore the filter and the search, so they stay put while the person types.
    [[nodiscard]] static ChipCounts count(const QList<Reading> &readings);
    [[nodiscard]] static bool matches(const Reading &reading, const QString &search,
                                      const QString &filter);
    // The matching groups in the order the sort column gives; in the live order of a compact
    // list, in the steady order that keeps rows where they were.
    [[nodiscard]] static QList<Reading> visible(const QList<Reading> &readings,
                                                const QString &search, const QString &filter,
                                                const AppListColumns::Sort &sort, bool compact,
                                                AppListOrder &order);
    // The members' series summed over the last minute; none when nothing moved in it.
    [[nodiscard]] static std::optional<LiveSeries::Rates>
    recentSeries(const QList<AppTraffic> &members, const QHash<QString, LiveSeries> &series,
                 bool *hasSeries);
    // Members by combined rate, highest first; equal rates by id.
    [[nodiscard]] static bool memberOrder(const AppTraffic &a, const AppTraffic &b);

    // One pass over the store.
    [[nodiscard]] static Result build(const Sources &sources, const State &state,
                                      AppListOrder &order);
};

} // namespace zoradur
