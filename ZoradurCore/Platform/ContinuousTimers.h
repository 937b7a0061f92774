#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace zoradur {

// Waits measured on a clock that keeps counting while the machine sleeps, so that a wait
// that began before a sleep is over right after the wake when its time has passed. Answers
// on the thread that asked, which must run an event loop.
class ContinuousTimers
{
public:
    // A pending wait. Destroying it before it fires means it never fires.
    class Wait
    {
    public:
        virtual ~Wait() = default;
    };

    virtual ~ContinuousTimers() = default;
    // Calls `fire` once, `seconds` from now, unless the wait or `context` is gone first.
    // `fire` may drop its own wait.
    [[nodiscard]] virtual std::unique_ptr<Wait> after(double seconds, QObject *context,
                                                      std::function<void()> fire) = 0;
};

} // namespace zoradur
