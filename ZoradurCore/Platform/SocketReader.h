#pragma once

#include "Explainer/SocketDestination.h"
#include "Models/Result.h"

#include <QList>

#include <functional>

class QObject;

namespace zoradur {

// The open TCP and UDP sockets of a set of processes, read off the calling thread.
class SocketReader
{
public:
    using Done = std::function<void(Result<QList<SocketDestination>> sockets)>;

    virtual ~SocketReader() = default;
    // `done` runs on the calling thread, never once `context` is gone.
    virtual void read(const QList<qint32> &pids, QObject *context, Done done) = 0;
};

} // namespace zoradur
