#pragma once

#include "Platform/Clock.h"

namespace zoradur::test {

// A clock that moves only when the test moves it.
class ManualClock final : public Clock
{
public:
    explicit ManualClock(Date start = Date::fromSecondsSince1970(1'750'000'000.0))
        : m_now(start)
    {
    }

    Date now() const override { return m_now; }
    double monotonicSeconds() const override { return m_monotonic; }

    void set(Date date) { m_now = date; }
    void advance(double seconds)
    {
        m_now = m_now.addingSeconds(seconds);
        m_monotonic += seconds;
    }

private:
    Date m_now;
    double m_monotonic = 1000.0;
};

} // namespace zoradur::test
