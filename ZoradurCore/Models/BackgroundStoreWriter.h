#pragma once

#include "Paths.h"
#include "Result.h"
#include "SerialQueue.h"

#include <QByteArray>
#include <QFileDevice>
#include <QHash>
#include <QString>
#include <QUuid>

#include <functional>
#include <mutex>
#include <optional>

namespace zoradur {

// Writes store files off the main thread, one at a time, and coalesces rapid rewrites of one
// file: when a file is asked for again before the earlier job has run, only the newest
// contents reach the disk. Stores that write a snapshot often (the widget feed, home usage,
// service speed) use it; AppServices owns the one instance and flushes it at quit.
class BackgroundStoreWriter
{
public:
    // Produces the file's bytes on the writer's queue, or the reason it could not.
    using Producer = std::function<Result<QByteArray>()>;
    // Runs on the writer's queue; a caller updating observable state must hop to its thread.
    using ErrorHandler = std::function<void(const QString &message)>;

    struct Options
    {
        bool createDirectory = false;
        // Applied after a successful write; files are private to the user when unset.
        std::optional<QFileDevice::Permissions> permissions;
    };

    BackgroundStoreWriter();

    void write(const QString &path, Options options, Producer data, ErrorHandler onError = {});
    // Returns once every job queued before the call has finished. Not from the writer's queue.
    void flush();

private:
    bool isLatest(const QString &path, const QUuid &token);
    void finish(const QString &path, const QUuid &token);

    std::mutex m_mutex;
    QHash<QString, QUuid> m_pending;
    SerialQueue m_queue;
};

} // namespace zoradur
