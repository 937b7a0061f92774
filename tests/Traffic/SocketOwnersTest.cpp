#include "SocketOwners.h"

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
