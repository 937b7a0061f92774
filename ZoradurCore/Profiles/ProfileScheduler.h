#pragma once

#include "ProfileSchedule.h"

#include "Models/Date.h"

#include <QList>

#include <optional>

namespace zoradur {

class Calendar;
struct SavedPreferences;

// Turns the person's profile schedules into profile changes. Driven from outside (at start,
// every 30 seconds and after each wake); it keeps no state of its own: what it remembers is
// the settings record's profileScheduleState.
namespace ProfileScheduler {

struct Change
{
    Date at;
    // The schedule in force from then on; absent when the previous profile returns.
    std::optional<ProfileSchedule> schedule;

    bool operator==(const Change &) const = default;
};

// The schedule in force: the one that began most recently, the earlier in the list on a tie.
[[nodiscard]] std::optional<ProfileSchedule> activeSchedule(const QList<ProfileSchedule> &schedules,
                                                            Date date, const Calendar &calendar);

// Switches the person's profile slot to the schedule in force, or back when a run of
// schedules ends. Does nothing while a Focus filter holds the profile. Returns whether the
// record changed.
bool apply(SavedPreferences &preferences, Date date, bool focusHoldsProfile,
           const Calendar &calendar);

// When the schedule in force next changes, looking from yesterday to eight days ahead.
[[nodiscard]] std::optional<Change> nextChange(const QList<ProfileSchedule> &schedules, Date date,
                                               const Calendar &calendar);

} // namespace ProfileScheduler

} // namespace zoradur
