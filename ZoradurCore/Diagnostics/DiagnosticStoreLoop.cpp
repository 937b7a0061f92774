// The check schedule: one check after another for as long as the app runs, spaced by who is
// looking, Low Power Mode and a network that stays down; prompt checks cut a wait short.

#include "DiagnosticStore.h"

#include "Platform/Clock.h"
#include "Platform/PowerMode.h"

#include <algorithm>

namespace zoradur {

namespace {

// The check while someone looks, in the background, in the background in Low Power Mode.
constexpr double visibleMinimum = 12;
constexpr double hiddenMinimum = 60;
constexpr double lowPowerSpacing = 120;

// Hidden and offline: the spacing after 1 or 2, 3, and 4 or more offline checks in a row.
double offlineFloor(int offlineChecks)
{
    if (offlineChecks <= 0)
        return 0;
    if (offlineChecks <= 2)
        return 60;
    if (offlineChecks == 3)
        return 120;
    return 300;
}

// How many 0.1-second waits a prompt check spends for a running one.
constexpr int checkNowWaits = 150;
constexpr double checkNowWait = 0.1;

} // namespace

double DiagnosticStore::checkDelay(int checkInterval, bool visible, bool lowPower,
                                   std::optional<bool> pathSatisfied, int offlineChecks)
{
    const double interval = checkInterval;
    double base = 0;
    if (visible)
        base = std::max(interval, visibleMinimum);
    else if (lowPower)
        // Low Power Mode spaces hidden checks this far apart, also when the setting asks for
        // longer.
        base = lowPowerSpacing;
    else
        base = std::max(interval, hiddenMinimum);
    if (pathSatisfied.value_or(true) || visible)
        return base;
    return std::max(base, offlineFloor(offlineChecks));
}

double DiagnosticStore::checkDelay() const
{
    return checkDelay(m_settings->checkInterval(), m_visible, m_use.power.isLowPowerModeEnabled(),
                      m_pathSatisfied, m_check->offlineChecks());
}

void DiagnosticStore::startCheckLoop()
{
    if (m_loop.running)
        return;
    m_loop.running = true;
    const quint64 generation = ++m_loop.generation;
    later([this, generation] { loopStep(generation); });
}

// One turn: wait out what is left of the spacing since the last check, then check (unless the
// machine sleeps) and go round again. Spacing, elapsed time and the store's state are read
// afresh after every wait.
void DiagnosticStore::loopStep(quint64 generation)
{
    if (!m_loop.isCurrent(generation))
        return;
    const double elapsed = m_use.clock.now().secondsSince(m_check->lastCheck());
    // A clock set back (elapsed time below zero) makes the check due at once.
    if (elapsed >= 0) {
        const double remaining = checkDelay() - elapsed;
        if (remaining > 0) {
            m_loop.wait = m_use.timers.after(remaining, this, [this, generation] {
                m_loop.wait.reset();
                loopStep(generation);
            });
            return;
        }
    }
    m_promptCheck = false;
    if (m_sleeping)
        return loopChecked(generation);
    diagnose([this, generation] { loopChecked(generation); });
}

void DiagnosticStore::loopChecked(quint64 generation)
{
    // A prompt check asked for while the check ran is due at once. A loop stopped during the
    // check still notes it, then ends.
    m_check->setLastCheck(m_promptCheck ? Date() : m_use.clock.now());
    if (!m_loop.isCurrent(generation))
        return;
    later([this, generation] { loopStep(generation); });
}

void DiagnosticStore::cancelCheckPause()
{
    if (!m_loop.running || !m_loop.wait)
        return;
    m_loop.wait.reset();
    later([this, generation = m_loop.generation] { loopStep(generation); });
}

void DiagnosticStore::requestPromptCheck()
{
    const Date now = m_use.clock.now();
    if (now.secondsSince(m_lastPromptCheck) <= promptCheckSpacing)
        return;
    m_lastPromptCheck = now;
    m_promptCheck = true;
    m_check->setLastCheck(Date());
    cancelCheckPause();
}

void DiagnosticStore::checkNow(std::function<void()> done)
{
    checkNowStep(0, std::move(done));
}

// A check that runs longer than the waits allow is not waited for: the fresh one is then
// asked for, and skipped while the old one still runs.
void DiagnosticStore::checkNowStep(int waits, std::function<void()> done)
{
    if (!m_check->diagnosing() || waits >= checkNowWaits)
        return diagnose(std::move(done));
    const auto entry = m_checkNowWaits.emplace(m_checkNowWaits.end());
    *entry = m_use.timers.after(checkNowWait, this, [this, entry, waits, done]() {
        m_checkNowWaits.erase(entry);
        checkNowStep(waits + 1, done);
    });
}

} // namespace zoradur
