#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace zoradur {

// Runs a job on a thread of its own, first after `interval` and then every `interval`, until
// it is destroyed. The thread is its serial queue: one run at a time, never overlapping. For
// the filter's periodic work, which must go on whether or not an event loop runs.
class RepeatingTimer
{
public:
    RepeatingTimer(std::chrono::milliseconds interval, std::function<void()> job);
    // Waits for a running job to end; no run starts after.
    ~RepeatingTimer();

    RepeatingTimer(const RepeatingTimer &) = delete;
    RepeatingTimer &operator=(const RepeatingTimer &) = delete;

private:
    void run();

    const std::chrono::milliseconds m_interval;
    const std::function<void()> m_job;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace zoradur
