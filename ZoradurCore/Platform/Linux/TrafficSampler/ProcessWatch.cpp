#include "ProcessWatch.h"

#include <cerrno>

#include <signal.h>
#include <sys/epoll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zoradur {

namespace {

int openPidfd(qint32 pid)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid, 0));
#else
    Q_UNUSED(pid);
    errno = ENOSYS;
    return -1;
#endif
}

bool isAlive(qint32 pid)
{
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

} // namespace

ProcessWatch::ProcessWatch()
    : m_ends(::epoll_create1(EPOLL_CLOEXEC))
{ }

ProcessWatch::~ProcessWatch()
{
    for (const int pidfd : std::as_const(m_pidfds)) {
        if (pidfd >= 0)
            ::close(pidfd);
    }
    if (m_ends >= 0)
        ::close(m_ends);
}

bool ProcessWatch::watch(qint32 pid)
{
    if (m_pidfds.contains(pid))
        return true;
    int pidfd = openPidfd(pid);
    if (pidfd < 0 && errno == ESRCH)
        return false;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u32 = quint32(pid);
    if (pidfd >= 0 && (m_ends < 0 || ::epoll_ctl(m_ends, EPOLL_CTL_ADD, pidfd, &event) != 0)) {
        ::close(pidfd);
        pidfd = -1;
    }
    if (pidfd < 0) {
        if (!isAlive(pid))
            return false;
        ++m_probed;
    }
    m_pidfds.insert(pid, pidfd);
    return true;
}

QList<qint32> ProcessWatch::collectEnded()
{
    QList<qint32> ended;
    if (m_probed > 0) {
        for (auto process = m_pidfds.cbegin(); process != m_pidfds.cend(); ++process) {
            if (*process < 0 && !isAlive(process.key()))
                ended.append(process.key());
        }
    }
    // A pidfd turns readable when its process ends; the epoll set of them all answers with
    // just those, however many are watched.
    if (m_ends >= 0) {
        epoll_event events[64];
        for (;;) {
            const int count = ::epoll_wait(m_ends, events, 64, 0);
            for (int i = 0; i < count; ++i)
                ended.append(qint32(events[i].data.u32));
            if (count < 64)
                break;
            // Those read stay readable until forgotten: forget them before asking again.
            for (const qint32 pid : std::as_const(ended))
                forget(pid);
        }
    }
    for (const qint32 pid : std::as_const(ended))
        forget(pid);
    return ended;
}

void ProcessWatch::forget(qint32 pid)
{
    const auto process = m_pidfds.constFind(pid);
    if (process == m_pidfds.cend())
        return;
    // Closing the pidfd also takes it out of the epoll set.
    if (*process >= 0)
        ::close(*process);
    else
        --m_probed;
    m_pidfds.erase(process);
}

} // namespace zoradur
