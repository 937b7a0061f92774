#pragma once

#include <QList>
#include <QtGlobal>

#include <functional>

namespace zoradur {

// Follows the forks and execs of chosen processes as they happen, so that children living
// shorter than a refresh of the agent process tree still find their run.
class ForkWatcher
{
public:
    // A watched process forked (exec false) or ran a new program (exec true). Called on the
    // watcher's own thread.
    using Event = std::function<void(qint32 pid, bool exec)>;

    virtual ~ForkWatcher() = default;

    // Events from now on go to `event`; called once, before the first watch.
    virtual void start(Event event) = 0;
    // Adds processes to those watched; pids already watched are left as they are.
    virtual void watch(const QList<qint32> &pids) = 0;
};

} // namespace zoradur
