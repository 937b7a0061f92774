#pragma once

#include "Platform/ContinuousTimers.h"
#include "Support/ManualClock.h"

#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace zoradur::test {

// Waits on a manual clock: nothing fires until the test moves time on with `advance`, which
// fires every wait that falls due on the way, in order, with the clock at its due time.
class FakeContinuousTimers final : public ContinuousTimers
{
public:
    explicit FakeContinuousTimers(ManualClock &clock)
        : m_clock(clock)
    {
    }

    std::unique_ptr<Wait> after(double seconds, QObject *context,
                                std::function<void()> fire) override
    {
        requested.append(seconds);
        const Key key{m_clock.monotonicSeconds() + std::max(seconds, 0.0), ++m_sequence};
        m_pending->emplace(key, Entry{QPointer<QObject>(context), std::move(fire)});
        return std::make_unique<PendingWait>(m_pending, key);
    }

    // Moves time on by `seconds`. After each firing `settle` runs, so that the test can let
    // the work it started finish before time moves on.
    void advance(double seconds)
    {
        const double target = m_clock.monotonicSeconds() + seconds;
        while (!m_pending->empty() && m_pending->begin()->first.first <= target) {
            const auto next = m_pending->begin();
            m_clock.advance(next->first.first - m_clock.monotonicSeconds());
            const Entry entry = next->second;
            m_pending->erase(next);
            if (entry.context)
                entry.fire();
            if (settle)
                settle();
        }
        m_clock.advance(target - m_clock.monotonicSeconds());
    }

    int pending() const { return int(m_pending->size()); }
    // Seconds until the earliest pending wait; none without one.
    std::optional<double> nextDue() const
    {
        if (m_pending->empty())
            return std::nullopt;
        return m_pending->begin()->first.first - m_clock.monotonicSeconds();
    }

    std::function<void()> settle;
    // Every wait asked for, in seconds, in order.
    QList<double> requested;

private:
    using Key = std::pair<double, quint64>;
    struct Entry
    {
        QPointer<QObject> context;
        std::function<void()> fire;
    };
    using Pending = std::map<Key, Entry>;

    class PendingWait final : public Wait
    {
    public:
        PendingWait(std::weak_ptr<Pending> pending, Key key)
            : m_pending(std::move(pending))
            , m_key(key)
        {
        }
        ~PendingWait() override
        {
            if (const std::shared_ptr<Pending> pending = m_pending.lock())
                pending->erase(m_key);
        }

    private:
        std::weak_ptr<Pending> m_pending;
        Key m_key;
    };

    ManualClock &m_clock;
    std::shared_ptr<Pending> m_pending = std::make_shared<Pending>();
    quint64 m_sequence = 0;
};

} // namespace zoradur::test
