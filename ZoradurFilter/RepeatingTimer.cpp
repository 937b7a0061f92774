#include "RepeatingTimer.h"

namespace zoradur {

RepeatingTimer::RepeatingTimer(std::chrono::milliseconds interval, std::function<void()> job)
    : m_interval(interval)
    , m_job(std::move(job))
    , m_thread([this] { run(); })
{ }

RepeatingTimer::~RepeatingTimer()
{
    {
        const std::lock_guard guard(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void RepeatingTimer::run()
{
    // Deadlines follow one another at the interval, so a slow run does not push the later ones.
    auto deadline = std::chrono::steady_clock::now() + m_interval;
    std::unique_lock lock(m_mutex);
    while (!m_wake.wait_until(lock, deadline, [this] { return m_stopping; })) {
        lock.unlock();
        m_job();
        lock.lock();
        deadline += m_interval;
        const auto now = std::chrono::steady_clock::now();
        if (deadline < now)
            deadline = now + m_interval;
    }
}

} // namespace zoradur
