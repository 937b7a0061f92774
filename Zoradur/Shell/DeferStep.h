#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace zoradur {

// Runs `step` after `milliseconds` (0: once the event loop has turned), unless `context` is
// gone by then. Views wait this way for a page to be laid out; their tests hand a queue that
// they run themselves.
using DeferStep = std::function<void(int milliseconds, QObject *context, std::function<void()> step)>;

// The event loop's timers.
[[nodiscard]] inline DeferStep timerDefer()
{
    return [](int milliseconds, QObject *context, std::function<void()> step) {
        QTimer::singleShot(milliseconds, context, std::move(step));
    };
}

} // namespace zoradur
