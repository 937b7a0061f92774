#pragma once

#include "Models/TrafficSnapshot.h"

#include <QMutex>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace zoradur {

// Carries samples from the sampler's queue to the traffic store's thread, one slot deep: a
// sample that arrives before the previous one was taken replaces it, so a store that falls
// behind applies only the newest and never a backlog; the newest then also starts the run
// when the sample it replaced did. One mailbox per monitoring binding.
class SampleMailbox : public std::enable_shared_from_this<SampleMailbox>
{
public:
    using Apply = std::function<void(TrafficSnapshot sample)>;

    // `apply` runs on the main thread, where the context lives, and never after the context
    // is gone. It checks that its binding is still the store's current one.
    static std::shared_ptr<SampleMailbox> create(QObject *context, Apply apply);

    // From any thread.
    void deliver(TrafficSnapshot sample);
    // On the main thread: takes the newest sample and applies it.
    void drain();

private:
    SampleMailbox(QObject *context, Apply apply);

    QPointer<QObject> m_context;
    Apply m_apply;
    QMutex m_lock;
    std::optional<TrafficSnapshot> m_latest;
    bool m_scheduled = false;
};

} // namespace zoradur
