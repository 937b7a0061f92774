#pragma once

#include "FilterModel/FilterEvent.h"
#include "Models/Date.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zoradur {

class Calendar;

// One row of the recent-blocks popover: an app with the blocks of the last half hour folded
// into it, why the latest was blocked, and the app keys an hour's allowance would release.
struct RecentBlockRow
{
    // The app key of the blocked events.
    QString id;
    QString title;
    // Why the most recent of the row's events was blocked.
    QString detail;
    // The symbol of a system feature; none for an app.
    std::optional<QString> symbol;
    // The installed application, for its icon; none for process keys.
    std::optional<QString> path;
    // In ascending order; empty when no event of the row can be allowed for an hour.
    QStringList keys;
    qint64 count = 0;
    Date last;

    bool operator==(const RecentBlockRow &) const = default;
};

// Where an app key's installed application is, and the name it is known by.
struct RecentBlockLookups
{
    std::function<std::optional<QString>(const QString &app)> bundlePath;
    std::function<QString(const QString &path)> appDisplayName;
};

// How far back the popover looks.
inline constexpr double recentBlockWindow = 1800;

// The firewall's blocks of the last 30 minutes (later-dated ones too), one row per app, most
// recent first; Protection's blocks have a line of their own and are left out. No system
// feature here spans several processes, so every row is one app.
[[nodiscard]] QList<RecentBlockRow> recentBlockRows(const QList<FilterEvent> &events, Date now,
                                                    const RecentBlockLookups &lookups);
// The deciding rule of the event's trace in the person's words; the filter's own text without
// a trace or for a rule the words do not cover.
[[nodiscard]] QString blockReasonText(const FilterEvent &event);
// Only a block by the person's own app rules, or by a new app left unanswered, can be lifted
// by an hour's allowance of the app.
[[nodiscard]] bool canAllowForAnHour(const FilterEvent &event);
// The journal's blocks from the start of today up to now, both included, Protection's too.
[[nodiscard]] qint64 blockedTodayCount(const QList<FilterEvent> &events, Date now,
                                       const Calendar &calendar);

} // namespace zoradur
