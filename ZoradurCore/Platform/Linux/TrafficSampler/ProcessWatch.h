#pragma once

#include <QHash>
#include <QList>
#include <QtGlobal>

namespace zoradur {

// Tells which of the processes it watches have ended, at once and however many there are:
// each is watched through a pidfd in one epoll set, so a process id that is reused later is
// never taken for the process watched. Where the kernel has no pidfds, processes are probed by
// signal 0 instead.
class ProcessWatch
{
public:
    ProcessWatch();
    ~ProcessWatch();
    ProcessWatch(const ProcessWatch &) = delete;
    ProcessWatch &operator=(const ProcessWatch &) = delete;

    // Starts watching the process (once); false when it has already ended.
    bool watch(qint32 pid);
    bool isWatched(qint32 pid) const { return m_pidfds.contains(pid); }
    // The watched processes that ended since the last call; they are no longer watched.
    QList<qint32> collectEnded();
    void forget(qint32 pid);

private:
    QHash<qint32, int> m_pidfds; // -1 for a process probed by signal
    int m_ends = -1; // the epoll set of the pidfds
    int m_probed = 0;
};

} // namespace zoradur
