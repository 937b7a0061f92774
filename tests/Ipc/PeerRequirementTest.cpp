#include "Ipc/PeerRequirement.h"

#include "Support/QtPrinters.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

// Both ends of a connected pair; the kernel records this process as the peer of each.
class SocketPair
{
public:
    SocketPair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, m_ends), 0); }
    ~SocketPair()
    {
        ::close(m_ends[0]);
        ::close(m_ends[1]);
    }
    int end() const { return m_ends[0]; }

private:
    int m_ends[2] = {-1, -1};
};

} // namespace

TEST(PeerRequirement, ReadsThePeerFromTheKernel)
{
    const SocketPair pair;
    EXPECT_EQ(PeerCredentials::of(pair.end()),
              (PeerCredentials{qint32(::getpid()), quint32(::geteuid()), quint32(::getegid())}));
    EXPECT_EQ(PeerCredentials::of(-1), std::nullopt);
}

TEST(PeerRequirement, AdmitsOnlyTheExpectedUserAndProgram)
{
    const quint32 me = ::geteuid();
    const QString myExecutable = QFile::symLinkTarget(u"/proc/self/exe"_s);
    ASSERT_FALSE(myExecutable.isEmpty());
    const struct
    {
        const char *name;
        PeerRequirement requirement;
        bool admitted;
    } rows[] = {
        {"same user", PeerRequirement::sameUser(), true},
        {"another user", PeerRequirement{me + 1, {}}, false},
        {"root service", PeerRequirement::rootService(), me == 0},
        {"installed program", PeerRequirement::installedProgram({u"/x"_s, myExecutable}), true},
        {"another program", PeerRequirement::installedProgram({u"/usr/bin/zoradur-app"_s}), false},
        {"program path in other case", PeerRequirement::installedProgram({myExecutable.toUpper()}),
         false},
        {"right program, wrong user", PeerRequirement{me + 1, {myExecutable}}, false},
        {"right user, wrong program", PeerRequirement{me, {myExecutable + u"2"_s}}, false},
        {"user and program", PeerRequirement{me, {myExecutable}}, true},
        {"empty requirement", PeerRequirement{}, false},
    };
    const SocketPair pair;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const Result<PeerCredentials> checked = row.requirement.check(pair.end());
        EXPECT_EQ(checked.ok(), row.admitted);
        if (checked) {
            EXPECT_EQ(checked->pid, ::getpid());
        }
    }
}
