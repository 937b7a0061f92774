#pragma once

#include "Models/Calendar.h"
#include "Models/Date.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace zoradur {

class Clock;
class SleepWake;
class TrafficStore;

// Keeps the profile schedules applied while the app runs: the traffic store evaluates them
// once at the start, then every 30 seconds and right after each wake, since the timer is late
// across a sleep. It lasts for the life of the process; the store is held weakly.
class ProfileScheduleUpkeep : public QObject
{
    Q_OBJECT

public:
    static constexpr int intervalMilliseconds = 30'000;

    struct Hooks
    {
        // A Focus filter holds the profile; none holds it when absent.
        std::function<bool()> focusHoldsProfile;
        // The user's calendar, asked at each run; the system's when absent.
        std::function<Calendar()> calendar;
    };

    // `wake` may be absent (nothing tells of wakes); it and the clock must outlive this.
    ProfileScheduleUpkeep(const Clock &clock, SleepWake *wake, Hooks hooks = {},
                          QObject *parent = nullptr);

    // Runs once now and starts the timer and the wake observer; a second call does nothing.
    void start(TrafficStore &store);
    bool isStarted() const { return m_timer.isActive(); }

    // One run at `now`; nothing once the store is gone, and nothing to evaluate while there
    // is no schedule and none has to end.
    void tick(Date now);

private:
    const Clock &m_clock;
    SleepWake *m_wake;
    Hooks m_hooks;
    QPointer<TrafficStore> m_store;
    QTimer m_timer;
};

} // namespace zoradur
