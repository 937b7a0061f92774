#include "LinuxContinuousTimers.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include <sys/timerfd.h>
#include <unistd.h>

namespace zoradur {

namespace {

class BootTimeWait final : public ContinuousTimers::Wait
{
public:
    BootTimeWait(int descriptor, QObject *context, std::function<void()> fire)
        : m_descriptor(descriptor)
        , m_notifier(descriptor, QSocketNotifier::Read)
    {
        // The callback runs in a turn of its own, so that it may drop this wait (and its
        // notifier) freely; a wait dropped in between never fires.
        QObject::connect(&m_notifier, &QSocketNotifier::activated, &m_notifier,
                         [this, context = QPointer<QObject>(context), fire = std::move(fire)] {
                             m_notifier.setEnabled(false);
                             quint64 expirations = 0;
                             [[maybe_unused]] const ssize_t read =
                                 ::read(m_descriptor, &expirations, sizeof expirations);
                             if (!context)
                                 return;
                             QMetaObject::invokeMethod(
                                 context,
                                 [alive = std::weak_ptr<bool>(m_alive), fire] {
                                     if (alive.lock())
                                         fire();
                                 },
                                 Qt::QueuedConnection);
                         });
    }
    ~BootTimeWait() override { ::close(m_descriptor); }

private:
    int m_descriptor;
    QSocketNotifier m_notifier;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class EventLoopWait final : public ContinuousTimers::Wait
{
public:
    EventLoopWait(double seconds, QObject *context, std::function<void()> fire)
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, context,
                         [alive = std::weak_ptr<bool>(m_alive), context, fire = std::move(fire)] {
                             QMetaObject::invokeMethod(
                                 context,
                                 [alive, fire] {
                                     if (alive.lock())
                                         fire();
                                 },
                                 Qt::QueuedConnection);
                         });
        m_timer.start(std::chrono::milliseconds(qint64(std::ceil(seconds * 1000))));
    }

private:
    QTimer m_timer;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace

std::unique_ptr<ContinuousTimers::Wait>
LinuxContinuousTimers::after(double seconds, QObject *context, std::function<void()> fire)
{
    seconds = std::max(seconds, 0.0);
    const int descriptor = ::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (descriptor < 0)
        return std::make_unique<EventLoopWait>(seconds, context, std::move(fire));
    itimerspec when{};
    const double whole = std::floor(seconds);
    when.it_value.tv_sec = time_t(whole);
    when.it_value.tv_nsec = long((seconds - whole) * 1e9);
    // A zero value would disarm the timer: the shortest wait is a nanosecond.
    if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0)
        when.it_value.tv_nsec = 1;
    if (::timerfd_settime(descriptor, 0, &when, nullptr) != 0) {
        ::close(descriptor);
        return std::make_unique<EventLoopWait>(seconds, context, std::move(fire));
    }
    return std::make_unique<BootTimeWait>(descriptor, context, std::move(fire));
}

} // namespace zoradur
