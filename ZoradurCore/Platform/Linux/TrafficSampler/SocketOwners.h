#pragma once

#include "ProcessWatch.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>

#include <array>
#include <optional>
#include <vector>

namespace zoradur {

// Which process holds each socket, found through the processes' descriptor tables
// (/proc/<pid>/fd). A full scan is costly, so the table is kept between refreshes and only
// sockets it does not know send it looking: first among the processes that held sockets
// before, the latest to open one first, then among the others, the newest first. Processes
// are watched through pidfds, so an owner that ends is noticed at once and a reused process
// id never inherits another's sockets. Only descriptor tables this user may read are seen: as
// an ordinary user, other users' sockets stay without an owner.
class SocketOwners
{
public:
    // A socket nobody was found to hold is looked for again after this long.
    static constexpr double retrySeconds = 30;

    explicit SocketOwners(QByteArray procRoot = QByteArrayLiteral("/proc"));
    ~SocketOwners();
    SocketOwners(const SocketOwners &) = delete;
    SocketOwners &operator=(const SocketOwners &) = delete;

    // Brings the table up to date for the sockets open now (by inode). Returns the
    // processes seen to end since the previous update.
    QList<qint32> update(const QSet<quint32> &inodes, double monotonicNow);
    std::optional<qint32> owner(quint32 inode) const;
    // The holder of one socket, looked for at once when the table does not know it, without
    // forgetting the others; for callers that follow sockets one at a time and say when each
    // closed (forgetSocket). `ended` gets the processes seen to end since the last look.
    std::optional<qint32> find(quint32 inode, double monotonicNow, QList<qint32> &ended);
    void forgetSocket(quint32 inode);

    // How many descriptor tables the last update read (for measurements).
    int lastScanCount() const { return m_lastScanCount; }

private:
    struct Watched
    {
        QSet<quint32> inodes;
        // When it was last found holding a new socket (a count of finds), and at which
        // descriptors, the latest first: a program that closes a connection and opens the
        // next is usually given the same lowest free descriptor again.
        quint64 lastFound = 0;
        std::array<int, 4> recentDescriptors{-1, -1, -1, -1};
    };

    QList<qint32> collectEnded();
    void scan(QSet<quint32> missing);
    // These return true when every missing socket was found. The descriptors at `numbers`:
    bool scanDescriptors(qint32 pid, const std::array<int, 4> &numbers, QSet<quint32> &missing);
    // All the process's descriptors but those at `alreadyRead`:
    bool scanProcess(qint32 pid, const std::array<int, 4> &alreadyRead, QSet<quint32> &missing);
    bool readDescriptor(qint32 pid, int directory, const char *name, int number,
                        QSet<quint32> &missing);
    // Lists the numeric names of an open directory into `numbers`; false when it cannot be read.
    bool listNumbers(int directory, std::vector<quint64> &numbers);
    void watch(qint32 pid, quint32 inode, int descriptor);
    void forget(qint32 pid);

    QByteArray m_procRoot;
    QHash<quint32, qint32> m_owners;
    QHash<qint32, Watched> m_processes;
    QHash<quint32, double> m_unowned; // inode → when it was last looked for
    ProcessWatch m_watch;
    quint64 m_findCount = 0;
    int m_lastScanCount = 0;
    // Kept between scans: each flow's lookup may read a directory or two.
    std::vector<char> m_listing;
    std::vector<quint64> m_numbers;
};

} // namespace zoradur
