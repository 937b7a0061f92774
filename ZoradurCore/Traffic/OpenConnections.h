#pragma once

#include "Models/Result.h"
#include "NettopCommand.h"
#include "ProcessConnections.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringView>

#include <functional>

class QObject;

namespace zoradur {

// Where a set of processes is connected right now, read once and on demand from one refresh
// of the traffic table and added up per remote address. Independent of the long-running
// sampler.
class OpenConnections
{
public:
    using Connections = QHash<qint32, ProcessConnections>;

    static constexpr double timeout = 10;
    static constexpr qsizetype outputCap = 8'388'608;

    explicit OpenConnections(NettopCommand command = NettopCommand());

    // The connections of each of the processes. `done` runs on the calling thread, unless
    // `context` is gone. A table that could not be read is a failure, never "no
    // connections". An empty set answers an empty map and runs nothing.
    void nettopOnce(const QSet<qint32> &pids, QObject *context,
                    std::function<void(Result<Connections>)> done) const;
    // The destinations of all the processes merged into one list.
    void destinations(const QSet<qint32> &pids, QObject *context,
                      std::function<void(Result<QList<OpenDestination>>)> done) const;

    [[nodiscard]] static QList<OpenDestination> merge(const QList<QList<OpenDestination>> &lists);
    [[nodiscard]] static Connections parse(QStringView output, const QSet<qint32> &pids);

private:
    NettopCommand m_command;
};

} // namespace zoradur
