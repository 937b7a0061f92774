#include "SerialQueue.h"

#include <QtGlobal>

#include <pthread.h>

namespace zoradur {

SerialQueue::SerialQueue(QString name)
    : m_name(std::move(name))
{
    m_worker = std::thread([this] { run(); });
    // Thread names are limited to 15 bytes; the role at the end of the label is what a
    // debugger needs to see.
    const QByteArray label = m_name.section(u'.', -1).toUtf8().left(15);
    pthread_setname_np(m_worker.native_handle(), label.constData());
}

SerialQueue::~SerialQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_worker.join();
}

void SerialQueue::async(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        Q_ASSERT(!m_stopping);
        m_jobs.push_back(std::move(job));
        ++m_queued;
    }
    m_wake.notify_one();
}

void SerialQueue::drain()
{
    Q_ASSERT(!isCurrent());
    std::unique_lock lock(m_mutex);
    const quint64 target = m_queued;
    m_idle.wait(lock, [&] { return m_finished >= target; });
}

bool SerialQueue::isCurrent() const
{
    return std::this_thread::get_id() == m_worker.get_id();
}

void SerialQueue::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stopping || !m_jobs.empty(); });
        if (m_jobs.empty())
            return; // stopping and nothing left
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        lock.unlock();
        job();
        lock.lock();
        ++m_finished;
        m_idle.notify_all();
    }
}

} // namespace zoradur
