#include "SocketOwners.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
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

} // namespace

SocketOwners::SocketOwners(QByteArray procRoot)
    : m_procRoot(std::move(procRoot))
{ }

SocketOwners::~SocketOwners() = default;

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
    const QList<qint32> ended = m_watch.collectEnded();
    for (const qint32 pid : ended)
        forget(pid);
    return ended;
}

void SocketOwners::scan(QSet<quint32> missing)
{
    // Processes that held sockets before are the likeliest to have opened the new ones, and of
    // them the one that opened the latest; first only where their latest sockets were found,
    // then through their whole tables.
    std::vector<std::pair<quint64, qint32>> likely;
    likely.reserve(size_t(m_processes.size()));
    for (auto process = m_processes.cbegin(); process != m_processes.cend(); ++process)
        likely.emplace_back(process->lastFound, process.key());
    std::sort(likely.begin(), likely.end(), std::greater<>());
    std::vector<std::array<int, 4>> read(likely.size());
    for (size_t i = 0; i < likely.size(); ++i) {
        read[i] = m_processes.value(likely[i].second).recentDescriptors;
        if (scanDescriptors(likely[i].second, read[i], missing))
            return;
    }
    for (size_t i = 0; i < likely.size(); ++i) {
        if (scanProcess(likely[i].second, read[i], missing))
            return;
    }

    const int proc = ::open(m_procRoot.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (proc < 0)
        return;
    std::vector<quint64> pids;
    const bool listed = listNumbers(proc, pids);
    ::close(proc);
    if (!listed)
        return;
    // A process new to the table most often is a new process: the highest ids come first.
    std::sort(pids.begin(), pids.end(), std::greater<>());
    for (const quint64 pid : pids) {
        if (pid == 0 || pid > 0x7fffffff || m_processes.contains(qint32(pid)))
            continue;
        if (scanProcess(qint32(pid), {-1, -1, -1, -1}, missing))
            return;
    }
}

bool SocketOwners::listNumbers(int directory, std::vector<quint64> &numbers)
{
    numbers.clear();
    m_listing.resize(32 * 1024);
    for (;;) {
        const ssize_t length = ::getdents64(directory, m_listing.data(), m_listing.size());
        if (length < 0)
            return false;
        if (length == 0)
            return true;
        for (ssize_t offset = 0; offset < length;) {
            dirent64 entry;
            std::memcpy(&entry, m_listing.data() + offset, offsetof(dirent64, d_name));
            if (const std::optional<quint64> number =
                    parseDecimal(m_listing.data() + offset + offsetof(dirent64, d_name))) {
                numbers.push_back(*number);
            }
            offset += entry.d_reclen;
        }
    }
}

bool SocketOwners::readDescriptor(qint32 pid, int directory, const char *name, int number,
                                  QSet<quint32> &missing)
{
    char link[64];
    const ssize_t length = ::readlinkat(directory, name, link, sizeof link);
    if (length <= 0)
        return false;
    const std::optional<quint32> inode = socketInode(link, size_t(length));
    if (!inode || !missing.remove(*inode))
        return false;
    watch(pid, *inode, number);
    return missing.isEmpty();
}

bool SocketOwners::scanDescriptors(qint32 pid, const std::array<int, 4> &numbers,
                                   QSet<quint32> &missing)
{
    // One link read by its whole path costs half what opening the table first would.
    const QByteArray folder = m_procRoot + '/' + QByteArray::number(pid) + "/fd/";
    for (const int number : numbers) {
        if (number < 0)
            continue;
        const QByteArray path = folder + QByteArray::number(number);
        if (readDescriptor(pid, AT_FDCWD, path.constData(), number, missing))
            return true;
    }
    return false;
}

bool SocketOwners::scanProcess(qint32 pid, const std::array<int, 4> &alreadyRead,
                               QSet<quint32> &missing)
{
    const QByteArray path = m_procRoot + '/' + QByteArray::number(pid) + "/fd";
    const int descriptors = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptors < 0)
        return false; // ended, or another user's
    ++m_lastScanCount;
    // The newest descriptors are the likeliest to be the sockets looked for, so they are read
    // first, and the reading stops once every socket is found.
    std::vector<quint64> &numbers = m_numbers;
    bool foundAll = false;
    if (listNumbers(descriptors, numbers)) {
        std::sort(numbers.begin(), numbers.end(), std::greater<>());
        char name[16];
        for (const quint64 number : numbers) {
            if (number > 0x7fffffff
                || std::find(alreadyRead.begin(), alreadyRead.end(), int(number))
                    != alreadyRead.end()) {
                continue;
            }
            std::snprintf(name, sizeof name, "%d", int(number));
            if (readDescriptor(pid, descriptors, name, int(number), missing)) {
                foundAll = true;
                break;
            }
        }
    }
    ::close(descriptors);
    return foundAll;
}

void SocketOwners::watch(qint32 pid, quint32 inode, int descriptor)
{
    auto process = m_processes.find(pid);
    if (process == m_processes.end()) {
        // The process ended between reading its table and now.
        if (!m_watch.watch(pid))
            return;
        process = m_processes.insert(pid, Watched{});
    }
    process->inodes.insert(inode);
    process->lastFound = ++m_findCount;
    std::array<int, 4> &recent = process->recentDescriptors;
    auto same = std::find(recent.begin(), recent.end(), descriptor);
    if (same == recent.end())
        same = recent.end() - 1;
    std::rotate(recent.begin(), same, same + 1);
    recent.front() = descriptor;
    m_owners.insert(inode, pid);
}

void SocketOwners::forget(qint32 pid)
{
    const auto process = m_processes.constFind(pid);
    if (process == m_processes.cend())
        return;
    m_watch.forget(pid);
    for (const quint32 inode : process->inodes)
        m_owners.remove(inode);
    m_processes.erase(process);
}

} // namespace zoradur
