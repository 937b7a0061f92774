#pragma once

#include "Platform/ExitPathReader.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace zoradur::test {

// Answers with the exit path the test set, from any thread, and counts the readings and
// whether the last one listed the ports; a test may hold readings until it lets them go.
// Tells of a change when the test says so.
class FakeExitPathReader final : public ExitPathReader
{
    Q_OBJECT

public:
    using ExitPathReader::ExitPathReader;
    using ExitPathReader::read;

    ExitPath read(bool listPorts) const override
    {
        std::unique_lock lock(m_lock);
        m_released.wait(lock, [this] { return !m_holding; });
        ++reads;
        portsListed = listPorts;
        return m_path;
    }
    void setWatching(bool on) override { watching = on; }

    void set(const ExitPath &path)
    {
        const std::lock_guard lock(m_lock);
        m_path = path;
    }
    void hold(bool holding)
    {
        {
            const std::lock_guard lock(m_lock);
            m_holding = holding;
        }
        m_released.notify_all();
    }
    void change() { Q_EMIT changed(); }

    mutable std::atomic<int> reads = 0;
    mutable std::atomic<bool> portsListed = false;
    bool watching = false;

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_released;
    ExitPath m_path;
    bool m_holding = false;
};

} // namespace zoradur::test
