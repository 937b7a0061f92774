#pragma once

#include "FilterModel/FilterEvent.h"
#include "Models/Date.h"

#include <QList>
#include <QMap>

#include <array>
#include <optional>

namespace zoradur {

class Calendar;

// Per-day counts of the connections Protection stopped over the last seven days, from the
// filter events of the journal. Computed on demand for the activity popover and the
// history chart; nothing of it is stored.
struct ProtectionActivity
{
    enum class Group { threats, trackers, agentGuard };
    static constexpr std::array allGroups{Group::threats, Group::trackers, Group::agentGuard};

    struct Day
    {
        // Midnight of the day in the calendar used.
        Date date;
        // A group without blocks that day has no entry.
        QMap<Group, qint64> counts;

        [[nodiscard]] qint64 total() const;
        [[nodiscard]] static qint64 sum(const QList<Day> &days);
        [[nodiscard]] static qint64 groupSum(Group group, const QList<Day> &days);

        bool operator==(const Day &) const = default;
    };

    // Oldest first, today last.
    QList<Day> days;

    // The seven days up to `now`; with `within`, only the days that overlap it, counting only
    // events inside it.
    [[nodiscard]] static ProtectionActivity make(const QList<FilterEvent> &events,
                                                 const std::optional<DateInterval> &within,
                                                 Date now, const Calendar &calendar);

    [[nodiscard]] static Group groupOf(ProtectionDetail::Kind kind);

    bool operator==(const ProtectionActivity &) const = default;
};

} // namespace zoradur
