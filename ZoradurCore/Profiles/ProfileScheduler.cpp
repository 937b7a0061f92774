#include "ProfileScheduler.h"

#include "Models/Calendar.h"
#include "Settings/SavedPreferences.h"

#include <QTime>

#include <algorithm>

namespace zoradur::ProfileScheduler {

namespace {

// The profile the person is on: while an automatic switch holds the active profile, the one
// it will return to.
QString profileSlot(const SavedPreferences &preferences)
{
    return preferences.autoProfileFrom.value_or(preferences.profile.rawValue);
}

void setProfileSlot(SavedPreferences &preferences, const QString &id)
{
    if (preferences.autoProfileFrom)
        preferences.autoProfileFrom = id;
    else
        preferences.profile = NetworkProfile{id};
}

std::optional<QUuid> idOf(const std::optional<ProfileSchedule> &schedule)
{
    return schedule ? std::optional<QUuid>(schedule->id) : std::nullopt;
}

} // namespace

std::optional<ProfileSchedule> activeSchedule(const QList<ProfileSchedule> &schedules, Date date,
                                              const Calendar &calendar)
{
    std::optional<ProfileSchedule> chosen;
    std::optional<Date> chosenStart;
    for (const ProfileSchedule &schedule : schedules) {
        const std::optional<Date> since = schedule.activeSince(date, calendar);
        if (since && (!chosenStart || *since > *chosenStart)) {
            chosen = schedule;
            chosenStart = since;
        }
    }
    return chosen;
}

bool apply(SavedPreferences &preferences, Date date, bool focusHoldsProfile,
           const Calendar &calendar)
{
    QList<ProfileSchedule> usable = preferences.profileSchedules.value_or(QList<ProfileSchedule>{});
    usable.removeIf([&preferences](const ProfileSchedule &schedule) {
        return !preferences.existingProfile(schedule.profile);
    });
    const ProfileScheduleState state =
        preferences.profileScheduleState.value_or(ProfileScheduleState{});
    const std::optional<ProfileSchedule> active = activeSchedule(usable, date, calendar);
    if (idOf(active) == state.applied)
        return false;
    // A Focus filter holds the profile: the first run after it lets go makes the change.
    if (focusHoldsProfile)
        return false;

    const SavedPreferences before = preferences;
    const std::optional<QString> scheduled =
        active ? preferences.existingProfile(active->profile) : std::nullopt;
    if (scheduled) {
        // A hand-over between schedules keeps the profile from before the first of them.
        const std::optional<QString> previous =
            state.applied ? state.previous : std::optional<QString>(profileSlot(preferences));
        setProfileSlot(preferences, *scheduled);
        preferences.profileScheduleState = ProfileScheduleState{active->id, previous};
    } else {
        const QList<ProfileSchedule> all =
            preferences.profileSchedules.value_or(QList<ProfileSchedule>{});
        const auto applied =
            std::find_if(all.cbegin(), all.cend(), [&state](const ProfileSchedule &schedule) {
                return state.applied == schedule.id;
            });
        // Restored only while the slot still holds what the schedule put there: a profile the
        // person chose meanwhile stays.
        if (applied != all.cend() && state.previous
            && profileSlot(preferences) == applied->profile) {
            if (const auto previous = preferences.existingProfile(*state.previous))
                setProfileSlot(preferences, *previous);
        }
        preferences.profileScheduleState.reset();
    }
    return preferences != before;
}

std::optional<Change> nextChange(const QList<ProfileSchedule> &schedules, Date date,
                                 const Calendar &calendar)
{
    QList<ProfileSchedule> valid = schedules;
    valid.removeIf(
        [](const ProfileSchedule &schedule) { return !schedule.enabled || !schedule.isValid(); });
    if (valid.isEmpty())
        return std::nullopt;

    const QDate today = calendar.localDate(calendar.startOfDay(date));
    QList<Date> candidates;
    for (int offset = -1; offset <= 8; ++offset) {
        const QDate day = today.addDays(offset);
        for (const ProfileSchedule &schedule : std::as_const(valid)) {
            for (const qint64 minute : {schedule.start, schedule.end}) {
                const std::optional<Date> moment =
                    calendar.date(day, QTime(int(minute / 60), int(minute % 60)),
                                  Calendar::Gap::nextTime, Calendar::Repeated::first);
                if (moment && *moment > date)
                    candidates.append(*moment);
            }
        }
    }
    std::sort(candidates.begin(), candidates.end());

    const std::optional<QUuid> current = idOf(activeSchedule(valid, date, calendar));
    for (const Date candidate : std::as_const(candidates)) {
        const std::optional<ProfileSchedule> then = activeSchedule(valid, candidate, calendar);
        if (idOf(then) != current)
            return Change{candidate, then};
    }
    return std::nullopt;
}

} // namespace zoradur::ProfileScheduler
