#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace zoradur {

// One worker thread that runs jobs one at a time in the order they were queued. Named after
// its role ("co.orvel.zoradur.store-writer"). Results go back to the main thread with
// QMetaObject::invokeMethod(context, ..., Qt::QueuedConnection).
class SerialQueue
{
public:
    explicit SerialQueue(QString name);
    // Runs every job already queued, then stops the worker.
    ~SerialQueue();

    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    const QString &name() const { return m_name; }

    void async(std::function<void()> job);
    // Returns once every job queued before the call has finished. Must not be called from a
    // job of this queue, which would wait for itself.
    void drain();
    // True when called from this queue's worker.
    bool isCurrent() const;

private:
    void run();

    QString m_name;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_jobs;
    quint64 m_queued = 0;
    quint64 m_finished = 0;
    bool m_stopping = false;
    std::thread m_worker;
};

} // namespace zoradur
