#pragma once

#include "Platform/ForkWatcher.h"

#include <QSet>

namespace zoradur::test {

// Fork and exec events fired by the test; remembers the pids it was asked to watch.
class FakeForkWatcher final : public ForkWatcher
{
public:
    void start(Event event) override { m_event = std::move(event); }
    void watch(const QList<qint32> &pids) override { watched.unite(QSet<qint32>(pids.cbegin(), pids.cend())); }

    void fork(qint32 pid) { m_event(pid, false); }
    void exec(qint32 pid) { m_event(pid, true); }

    QSet<qint32> watched;

private:
    Event m_event;
};

} // namespace zoradur::test
