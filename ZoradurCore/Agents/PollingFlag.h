#pragma once

#include <mutex>

namespace zoradur {

// A flag behind its own lock, through which the agent network log switches its tree timer's
// work on without the timer touching the log's own state.
class PollingFlag
{
public:
    bool value() const
    {
        const std::scoped_lock guard(m_lock);
        return m_value;
    }
    void set(bool value)
    {
        const std::scoped_lock guard(m_lock);
        m_value = value;
    }

private:
    mutable std::mutex m_lock;
    bool m_value = false;
};

} // namespace zoradur
