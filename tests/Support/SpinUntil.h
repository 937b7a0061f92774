#pragma once

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <functional>

namespace zoradur::test {

// Runs the event loop until `done` holds or the limit has passed; whether it holds.
inline bool spinUntil(const std::function<bool()> &done,
                      std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(limit);
    while (!done() && deadline.isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

} // namespace zoradur::test
