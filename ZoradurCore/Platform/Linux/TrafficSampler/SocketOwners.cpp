#include "SocketOwners.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zoradur {

namespace {

std::optional<quint64> parseDecimal(const char *text, size_t length)
{
    if (length == 0 || length > 19)
        return std::nullopt;
    quint64 value = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + quint64(text[i] - '0');
    }
    return value;
}

std::optional<quint64> parseDecimal(const char *text)
{
    return parseDecimal(text, std::strlen(text));
}

// The inode of a descriptor link "socket:[12345]".
std::optional<quint32> socketInode(const char *link, size_t length)
{
    static constexpr char prefix[] = "socket:[";
    constexpr size_t prefixLength = sizeof prefix - 1;
    if (length <= prefixLength + 1 || std::memcmp(link, prefix, prefixLength) != 0
        || link[length - 1] != ']') {
        return std::nullopt;
    }
    const std::optional<quint64> inode =
        parseDecimal(link + prefixLength, length - prefixLength - 1);
    if (!inode || *inode > 0xffffffffu)
        return std::nullopt;
    return quint32(*inode);
}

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

SocketOwners::SocketOwners(QByteArray procRoot)
    : m_procRoot(std::move(procRoot))
    , m_endings(::epoll_create1(EPOLL_CLOEXEC))
{ }

SocketOwners::~SocketOwners()
{
    for (const Watched &process : std::as_const(m_processes)) {
        if (process.pidfd >= 0)
            ::close(process.pidfd);
    }
    if (m_endings >= 0)
        ::close(m_endings);
}

QList<qint32> SocketOwners::update(const QSet<quint32> &inodes, double monotonicNow)
{
    const QList<qint32> ended = collectEnded();

    // Sockets nobody was found to hold wait for their retry time rather than send every
    // refresh through all the processes.
    QSet<quint32> missing;
    qsizetype ownedNow = 0;
    qsizetype unownedNow = 0;
    for (const quint32 inode : inodes) {
        if (m_owners.contains(inode)) {
            ++ownedNow;
            continue;
        }
        const auto unowned = m_unowned.constFind(inode);
        if (unowned != m_unowned.cend()) {
            ++unownedNow;
            if (monotonicNow - *unowned < retrySeconds)
                continue;
        }
        missing.insert(inode);
    }

    // Sockets that closed leave the table; when every known one is still open, there is
    // nothing to look through.
    for (auto owner = m_owners.begin(); ownedNow != m_owners.size() && owner != m_owners.end();) {
        if (inodes.contains(owner.key())) {
            ++owner;
            continue;
        }
        auto process = m_processes.find(owner.value());
        if (process != m_processes.end())
            process->inodes.remove(owner.key());
        owner = m_owners.erase(owner);
    }
    for (auto unowned = m_unowned.begin();
         unownedNow != m_unowned.size() && unowned != m_unowned.end();) {
        if (inodes.contains(unowned.key()))
            ++unowned;
        else
            unowned = m_unowned.erase(unowned);
    }
    m_lastScanCount = 0;
    if (missing.isEmpty())
        return ended;
    scan(missing);
    for (const quint32 inode : std::as_const(missing)) {
        if (!m_owners.contains(inode))
            m_unowned.insert(inode, monotonicNow);
    }
    return ended;
}

std::optional<qint32> SocketOwners::owner(quint32 inode) const
{
    const auto found = m_owners.constFind(inode);
    if (found == m_owners.cend())
        return std::nullopt;
    return *found;
}

std::optional<qint32> SocketOwners::find(quint32 inode, double monotonicNow, QList<qint32> &ended)
{
    ended = collectEnded();
    if (const std::optional<qint32> known = owner(inode))
        return known;
    const auto unowned = m_unowned.constFind(inode);
    if (unowned != m_unowned.cend() && monotonicNow - *unowned < retrySeconds)
        return std::nullopt;
    scan({inode});
    const std::optional<qint32> found = owner(inode);
    if (!found)
        m_unowned.insert(inode, monotonicNow);
    return found;
}

void SocketOwners::forgetSocket(quint32 inode)
{
    m_unowned.remove(inode);
    const auto found = m_owners.constFind(inode);
    if (found == m_owners.cend())
        return;
    auto process = m_processes.find(*found);
    if (process != m_processes.end())
        process->inodes.remove(inode);
    m_owners.erase(found);
}

QList<qint32> SocketOwners::collectEnded()
{
    QList<qint32> ended;
    // A pidfd turns readable when its process ends. Those in the epoll set are asked about in
    // one call that returns only the ended ones; the rest (where pidfds or epoll are missing)
    // one by one.
    if (m_endings >= 0 && m_epollCount > 0) {
        epoll_event events[64];
        for (;;) {
            const int ready = ::epoll_wait(m_endings, events, std::size(events), 0);
            for (int i = 0; i < ready; ++i)
                ended.append(qint32(events[i].data.u64));
            if (ready < int(std::size(events)))
                break;
            // More may be waiting: those read so far stay readable until forgotten, so they
            // are taken out of the set before asking again.
            for (int i = 0; i < ready; ++i) {
                const auto process = m_processes.find(qint32(events[i].data.u64));
                if (process != m_processes.end() && process->isInEpoll) {
                    ::epoll_ctl(m_endings, EPOLL_CTL_DEL, process->pidfd, nullptr);
                    process->isInEpoll = false;
                    --m_epollCount;
                }
            }
        }
    }
    if (m_epollCount != m_processes.size()) {
        std::vector<pollfd> watched;
        std::vector<qint32> pids;
        for (auto process = m_processes.cbegin(); process != m_processes.cend(); ++process) {
            if (process->isInEpoll)
                continue;
            if (process->pidfd >= 0) {
                watched.push_back(pollfd{process->pidfd, POLLIN, 0});
                pids.push_back(process.key());
            } else if (!isAlive(process.key())) {
                ended.append(process.key());
            }
        }
        if (!watched.empty() && ::poll(watched.data(), watched.size(), 0) > 0) {
            for (size_t i = 0; i < watched.size(); ++i) {
                if (watched[i].revents != 0)
                    ended.append(pids[i]);
            }
        }
    }
    std::sort(ended.begin(), ended.end());
    ended.erase(std::unique(ended.begin(), ended.end()), ended.end());
    for (const qint32 pid : std::as_const(ended))
        forget(pid);
    return ended;
}

void SocketOwners::scan(QSet<quint32> missing)
{
    // Processes that held sockets before are the likeliest to have opened the new ones.
    const QList<qint32> likely = m_processes.keys();
    for (const qint32 pid : likely) {
        if (scanProcess(pid, missing))
            return;
    }
    DIR *proc = ::opendir(m_procRoot.constData());
    if (!proc)
        return;
    while (const dirent *entry = ::readdir(proc)) {
        const std::optional<quint64> pid = parseDecimal(entry->d_name);
        if (!pid || *pid == 0 || *pid > 0x7fffffff || m_processes.contains(qint32(*pid)))
            continue;
        if (scanProcess(qint32(*pid), missing))
            break;
    }
    ::closedir(proc);
}

bool SocketOwners::scanProcess(qint32 pid, QSet<quint32> &missing)
{
    const QByteArray path = m_procRoot + '/' + QByteArray::number(pid) + "/fd";
    const int descriptors = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptors < 0)
        return false; // ended, or another user's
    ++m_lastScanCount;
    DIR *listing = ::fdopendir(descriptors);
    if (!listing) {
        ::close(descriptors);
        return false;
    }
    // The newest descriptors are the likeliest to be the sockets looked for, so they are
    // read first, and the reading stops once every socket is found.
    std::vector<int> numbers;
    while (const dirent *entry = ::readdir(listing)) {
        if (const std::optional<quint64> number = parseDecimal(entry->d_name);
            number && *number <= 0x7fffffff) {
            numbers.push_back(int(*number));
        }
    }
    std::sort(numbers.begin(), numbers.end(), std::greater<>());
    char link[64];
    char name[16];
    for (const int number : numbers) {
        std::snprintf(name, sizeof name, "%d", number);
        const ssize_t length = ::readlinkat(descriptors, name, link, sizeof link);
        if (length <= 0)
            continue;
        const std::optional<quint32> inode = socketInode(link, size_t(length));
        if (!inode || !missing.remove(*inode))
            continue;
        watch(pid, *inode);
        if (missing.isEmpty())
            break;
    }
    ::closedir(listing);
    return missing.isEmpty();
}

void SocketOwners::watch(qint32 pid, quint32 inode)
{
    auto process = m_processes.find(pid);
    if (process == m_processes.end()) {
        const int pidfd = openPidfd(pid);
        // The process ended between reading its table and now.
        if (pidfd < 0 && errno == ESRCH)
            return;
        bool isInEpoll = false;
        if (pidfd >= 0 && m_endings >= 0) {
            epoll_event event{};
            event.events = EPOLLIN;
            event.data.u64 = quint64(pid);
            isInEpoll = ::epoll_ctl(m_endings, EPOLL_CTL_ADD, pidfd, &event) == 0;
            if (isInEpoll)
                ++m_epollCount;
        }
        process = m_processes.insert(pid, Watched{pidfd, isInEpoll, {}});
    }
    process->inodes.insert(inode);
    m_owners.insert(inode, pid);
}

void SocketOwners::forget(qint32 pid)
{
    const auto process = m_processes.constFind(pid);
    if (process == m_processes.cend())
        return;
    // Closing a pidfd also takes it out of the epoll set.
    if (process->pidfd >= 0)
        ::close(process->pidfd);
    if (process->isInEpoll)
        --m_epollCount;
    for (const quint32 inode : process->inodes)
        m_owners.remove(inode);
    m_processes.erase(process);
}

} // namespace zoradur
