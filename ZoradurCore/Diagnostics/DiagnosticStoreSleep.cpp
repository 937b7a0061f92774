// The path monitor's reports, and sleep and wake: the journal hears of the pause, the radio
// and the checks rest while the machine sleeps, and after a wake the way back online is timed
// and a check runs.

#include "DiagnosticStore.h"

#include "Platform/Clock.h"

#include <QUuid>

namespace zoradur {

namespace {

// While the wake record waits for a running check: this often, at most this many times.
constexpr double wakeCheckWait = 0.1;
constexpr int wakeCheckWaits = 100;

} // namespace

void DiagnosticStore::pathChanged(bool satisfied, bool expensive)
{
    // A path that comes back makes a check due at once; the first report does not count.
    const bool restored = satisfied && m_pathSatisfied == false;
    assign(m_scheduleConnected, satisfied, &DiagnosticStore::scheduleConnectedChanged);
    assign(m_scheduleMetered, expensive, &DiagnosticStore::scheduleMeteredChanged);
    m_pathSatisfied = satisfied;
    if (restored) {
        m_check->setLastCheck(Date());
        cancelCheckPause();
    }
}

void DiagnosticStore::willSleep()
{
    m_use.neighbours.journal.recordPause(m_use.clock.now());
    m_use.neighbours.portal.forgetSession();
    setSleeping(true);
    noteSleep();
}

void DiagnosticStore::noteSleep()
{
    ++m_sleepCount;
    cancelWakeWatch();
    assign(m_sleptAt, std::optional(m_use.clock.now()), &DiagnosticStore::sleptAtChanged);
    if (!m_snapshot)
        m_sleptInterface.reset();
    else if (m_snapshot->wiredInterface)
        m_sleptInterface = SleptInterface{m_snapshot->wiredInterface, true};
    else
        m_sleptInterface = SleptInterface{m_snapshot->radio.interface, false};
    Q_EMIT sleptInterfaceChanged();
}

void DiagnosticStore::didWake()
{
    const Date woke = m_use.clock.now();
    setSleeping(false);
    watchWake(woke);
    diagnose();
}

void DiagnosticStore::watchWake(Date woke)
{
    const std::optional<SleptInterface> slept = m_sleptInterface;
    const std::optional<Date> sleptAt = m_sleptAt;
    cancelWakeWatch();
    m_wake.running = true;
    m_wakeTime = woke;
    const quint64 generation = m_wake.generation;
    m_use.neighbours.wakeTiming.watch(
        woke, sleptAt, slept ? slept->name : std::nullopt, slept && slept->wired, wakeWatchLimit,
        this, [this, generation](std::optional<WakeRecord> record) {
            // Cancelled while the way back was being timed: nothing is recorded.
            if (!m_wake.isCurrent(generation) || !record) {
                if (m_wake.isCurrent(generation))
                    m_wake.running = false;
                return;
            }
            m_wakeRecord = std::move(record);
            waitForCheckThenStore(generation, 0);
        });
}

// The check that follows the wake names the network the record belongs to.
void DiagnosticStore::waitForCheckThenStore(quint64 generation, int waits)
{
    if (!m_wake.isCurrent(generation))
        return;
    if (!m_check->diagnosing() || waits >= wakeCheckWaits)
        return storeWakeRecord();
    m_wake.wait = m_use.timers.after(wakeCheckWait, this, [this, generation, waits] {
        m_wake.wait.reset();
        waitForCheckThenStore(generation, waits + 1);
    });
}

void DiagnosticStore::storeWakeRecord()
{
    m_wake.cancel();
    if (!m_wakeRecord)
        return;
    WakeRecord record = *std::exchange(m_wakeRecord, std::nullopt);
    if (m_snapshot && m_snapshot->date >= m_wakeTime) {
        record.network = m_snapshot->networkName();
        record.networkKey = m_snapshot->canIdentifyNetwork()
            ? std::optional(m_snapshot->networkKey())
            : std::nullopt;
    }
    m_use.neighbours.journal.recordWake(record);
}

// A wake watch cancelled while it waits for a check stores its record at once; one cancelled
// before the way back was timed leaves none.
void DiagnosticStore::cancelWakeWatch()
{
    if (m_wakeRecord)
        return storeWakeRecord();
    m_wake.cancel();
}

} // namespace zoradur
