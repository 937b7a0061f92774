#include "SocketOwners.h"

#include "Support/TemporaryFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <signal.h>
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
