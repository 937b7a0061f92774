#include "SampleMailbox.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace zoradur {

std::shared_ptr<SampleMailbox> SampleMailbox::create(QObject *context, Apply apply)
{
    return std::shared_ptr<SampleMailbox>(new SampleMailbox(context, std::move(apply)));
}

SampleMailbox::SampleMailbox(QObject *context, Apply apply)
    : m_context(context)
    , m_apply(std::move(apply))
{
    Q_ASSERT(context && context->thread() == QCoreApplication::instance()->thread());
}

void SampleMailbox::deliver(TrafficSnapshot sample)
{
    {
        const QMutexLocker locker(&m_lock);
        // A run's first sample that is replaced before it was applied hands its part on: the
        // newer one holds the same traffic from before the run.
        if (m_latest && m_latest->startsRun)
            sample.startsRun = true;
        m_latest = std::move(sample);
        if (m_scheduled)
            return;
        m_scheduled = true;
    }
    // Posted to the application object rather than the context: the context may be destroyed
    // on the main thread at any moment, and only the main thread may look at it.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [mailbox = shared_from_this()] { mailbox->drain(); },
        Qt::QueuedConnection);
}

void SampleMailbox::drain()
{
    std::optional<TrafficSnapshot> sample;
    {
        const QMutexLocker locker(&m_lock);
        m_scheduled = false;
        sample = std::exchange(m_latest, std::nullopt);
    }
    if (sample && m_context)
        m_apply(std::move(*sample));
}

} // namespace zoradur
