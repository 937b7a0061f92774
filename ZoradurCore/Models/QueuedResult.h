#pragma once

#include "SerialQueue.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <utility>

namespace zoradur {

// Runs `job` on `queue` and hands its result to `done` on the thread of `receiver`, unless
// `context` is gone by then. The receiver must outlive the queue's jobs (an owner that joins
// its queue before it goes); the context may go at any time.
template<typename Job, typename Done>
void runQueued(SerialQueue &queue, QObject *receiver, QObject *context, Job job, Done done)
{
    QPointer<QObject> guard(context);
    queue.async([receiver, guard, job = std::move(job), done = std::move(done)]() mutable {
        auto result = job();
        QMetaObject::invokeMethod(
            receiver,
            [guard, done = std::move(done), result = std::move(result)]() mutable {
                if (guard)
                    done(std::move(result));
            },
            Qt::QueuedConnection);
    });
}

} // namespace zoradur
