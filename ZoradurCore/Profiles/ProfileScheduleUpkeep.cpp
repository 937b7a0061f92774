#include "ProfileScheduleUpkeep.h"

#include "Platform/Clock.h"
#include "Platform/SleepWake.h"
#include "Traffic/TrafficStore.h"

namespace zoradur {

ProfileScheduleUpkeep::ProfileScheduleUpkeep(const Clock &clock, SleepWake *wake, Hooks hooks,
                                             QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_wake(wake)
    , m_hooks(std::move(hooks))
{
    m_timer.setInterval(intervalMilliseconds);
    // A few seconds late is fine; the system may group the wake-up with others.
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(m_clock.now()); });
}

void ProfileScheduleUpkeep::start(TrafficStore &store)
{
    if (m_timer.isActive())
        return;
    m_store = &store;
    tick(m_clock.now());
    m_timer.start();
    if (m_wake)
        connect(m_wake, &SleepWake::didWake, this, [this] { tick(m_clock.now()); });
}

void ProfileScheduleUpkeep::tick(Date now)
{
    if (!m_store)
        return;
    const SavedPreferences &preferences = m_store->preferences();
    if (preferences.profileSchedules.value_or(QList<ProfileSchedule>()).isEmpty()
        && !preferences.profileScheduleState)
        return;
    const bool focusHolds = m_hooks.focusHoldsProfile && m_hooks.focusHoldsProfile();
    m_store->applyProfileSchedules(now, focusHolds,
                                   m_hooks.calendar ? m_hooks.calendar() : Calendar::current());
}

} // namespace zoradur
