#include "SocketOwners.h"

#include "Support/TemporaryFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

// A /proc of descriptor tables written as links, for live processes (the owners are watched
// through pidfds, so the ids must be real): this test's own and init's.
class FakeProc
{
public:
    explicit FakeProc(const test::TemporaryFolder &folder)
        : m_root(folder.path())
    { }

    QByteArray root() const { return QFile::encodeName(m_root); }

    void link(qint32 pid, int descriptor, const QString &target) const
    {
        const QString table = m_root + u'/' + QString::number(pid) + u"/fd"_s;
        QDir().mkpath(table);
        const QString path = table + u'/' + QString::number(descriptor);
        QFile::remove(path);
        ASSERT_EQ(
            ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()),
            0);
    }
    void socket(qint32 pid, int descriptor, quint32 inode) const
    {
        link(pid, descriptor, u"socket:[%1]"_s.arg(inode));
    }

private:
    QString m_root;
};

TEST(SocketOwners, FindsEachNewSocketWhereverItsProcessHoldsIt)
{
    const test::TemporaryFolder folder;
    const FakeProc proc(folder);
    const qint32 self = ::getpid();
    proc.link(self, 0, u"/dev/null"_s);
    proc.socket(self, 3, 100);
    proc.link(1, 1, u"pipe:[7]"_s);
    proc.socket(1, 4, 900);

    SocketOwners owners(proc.root());
    QList<qint32> ended;
    EXPECT_EQ(owners.find(100, 0, ended), self);
    EXPECT_EQ(owners.find(900, 0, ended), 1);

    // The connections a process opens one after another, closing each first, come back on one
    // descriptor; the ones it holds open at once on new ones; and a table it replaced is read
    // afresh. Each is found, at its process, whatever the earlier finds suggest.
    struct Step
    {
        const char *what;
        qint32 pid;
        int descriptor;
        quint32 inode;
    };
    const Step steps[] = {
        {"the same descriptor again", self, 3, 101},
        {"a new descriptor, the old one still open", self, 5, 102},
        {"a socket of the other process", 1, 4, 901},
        {"an older descriptor freed and reused", self, 0, 103},
        {"a descriptor far beyond the others", self, 1000, 104},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        proc.socket(step.pid, step.descriptor, step.inode);
        EXPECT_EQ(owners.find(step.inode, 0, ended), step.pid);
    }
    // The earlier sockets of a descriptor now used by another are no longer where they were,
    // but the table remembers who held them until told they closed.
    EXPECT_EQ(owners.owner(100), self);
    owners.forgetSocket(100);
    EXPECT_EQ(owners.owner(100), std::nullopt);
}

TEST(SocketOwners, LooksForASocketNobodyHoldsOnlyAfterTheRetryTime)
{
    const test::TemporaryFolder folder;
    const FakeProc proc(folder);
    proc.socket(::getpid(), 3, 100);

    SocketOwners owners(proc.root());
    QList<qint32> ended;
    EXPECT_EQ(owners.find(555, 0, ended), std::nullopt);
    proc.socket(1, 6, 555);
    EXPECT_EQ(owners.find(555, SocketOwners::retrySeconds / 2, ended), std::nullopt);
    EXPECT_EQ(owners.find(555, SocketOwners::retrySeconds, ended), 1);
}

TEST(SocketOwners, RefreshFindsManyNewSocketsAcrossProcesses)
{
    const test::TemporaryFolder folder;
    const FakeProc proc(folder);
    const qint32 self = ::getpid();
    proc.socket(self, 3, 100);
    SocketOwners owners(proc.root());
    QList<qint32> ended;
    ASSERT_EQ(owners.find(100, 0, ended), self);

    proc.socket(self, 3, 101);
    proc.socket(self, 8, 102);
    proc.socket(1, 3, 200);
    owners.update({101, 102, 200, 300}, 0);
    EXPECT_EQ(owners.owner(101), self);
    EXPECT_EQ(owners.owner(102), self);
    EXPECT_EQ(owners.owner(200), 1);
    EXPECT_EQ(owners.owner(300), std::nullopt);
    // Sockets gone from the refresh leave the table.
    EXPECT_EQ(owners.owner(100), std::nullopt);
}

TEST(SocketOwners, ForgetsTheSocketsOfAProcessThatEnded)
{
    const test::TemporaryFolder folder;
    const FakeProc proc(folder);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    proc.socket(child, 3, 100);
    proc.socket(::getpid(), 3, 200);
    SocketOwners owners(proc.root());
    QList<qint32> ended;
    EXPECT_EQ(owners.find(100, 0, ended), child);
    EXPECT_EQ(owners.find(200, 0, ended), ::getpid());
    EXPECT_TRUE(ended.isEmpty());

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    proc.socket(::getpid(), 4, 201);
    EXPECT_EQ(owners.find(201, 0, ended), ::getpid());
    EXPECT_EQ(ended, QList<qint32>{child});
    EXPECT_EQ(owners.owner(100), std::nullopt);
    EXPECT_EQ(owners.owner(200), ::getpid());
}

} // namespace

namespace {

// Child processes that each hold one UDP socket and wait. They die with the test (a
// parent-death signal, and a time limit of their own), and are killed and reaped at the end.
class SocketHolders
{
public:
    explicit SocketHolders(int count)
    {
        const pid_t parent = ::getpid();
        for (int i = 0; i < count; ++i) {
            int ready[2];
            if (::pipe2(ready, O_CLOEXEC) != 0)
                return;
            const pid_t child = ::fork();
            if (child == 0) {
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (::getppid() != parent)
                    ::_exit(1);
                ::alarm(60);
                const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
                struct stat status
                { };
                if (socket < 0 || ::fstat(socket, &status) != 0)
                    ::_exit(1);
                const auto inode = quint32(status.st_ino);
                if (::write(ready[1], &inode, sizeof inode) != sizeof inode)
                    ::_exit(1);
                for (;;)
                    ::pause();
            }
            ::close(ready[1]);
            if (child < 0) {
                ::close(ready[0]);
                return;
            }
            m_pids.push_back(child);
            pollfd waiting{ready[0], POLLIN, 0};
            quint32 inode = 0;
            if (::poll(&waiting, 1, 5'000) == 1
                && ::read(ready[0], &inode, sizeof inode) == sizeof inode) {
                m_inodes.push_back(inode);
            }
            ::close(ready[0]);
        }
    }
    ~SocketHolders() { end(); }

    void end()
    {
        for (const pid_t child : m_pids)
            ::kill(child, SIGKILL);
        for (const pid_t child : m_pids) {
            while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) { }
        }
    }

    // Both in the order the children started; the lists are as long only when all started.
    const std::vector<pid_t> &pids() const { return m_pids; }
    const std::vector<quint32> &inodes() const { return m_inodes; }

private:
    std::vector<pid_t> m_pids;
    std::vector<quint32> m_inodes;
};

} // namespace

TEST(SocketOwners, NoticesEveryHolderThatEnds)
{
    // More holders than the owner table takes in one look at the ended ones.
    constexpr int holderCount = 70;
    SocketHolders holders(holderCount);
    ASSERT_EQ(holders.inodes().size(), size_t(holderCount));
    QSet<quint32> inodes;
    for (const quint32 inode : holders.inodes())
        inodes.insert(inode);

    SocketOwners owners;
    EXPECT_TRUE(owners.update(inodes, 0).isEmpty());
    for (int i = 0; i < holderCount; ++i)
        EXPECT_EQ(owners.owner(holders.inodes()[i]), holders.pids()[i]) << i;

    holders.end();
    QList<qint32> ended = owners.update({}, 1);
    std::sort(ended.begin(), ended.end());
    std::vector<qint32> expected(holders.pids().cbegin(), holders.pids().cend());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(std::vector<qint32>(ended.cbegin(), ended.cend()), expected);
    for (const quint32 inode : holders.inodes())
        EXPECT_FALSE(owners.owner(inode).has_value());
    EXPECT_TRUE(owners.update({}, 2).isEmpty());
}
