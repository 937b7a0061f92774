#include "LoopbackSockets.h"

#include "FilterModel/AuditToken.h"
#include "FlowKey.h"
#include "FlowOwners.h"
#include "Platform/Linux/LinuxProcessTable.h"
#include "SocketDiagnostics.h"
#include "SocketOwners.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zoradur;
namespace Sockets = zoradur::test::LoopbackSockets;

namespace {

FlowKey keyOf(int socket, int protocol)
{
    sockaddr_in local{};
    sockaddr_in remote{};
    socklen_t length = sizeof local;
    ::getsockname(socket, reinterpret_cast<sockaddr *>(&local), &length);
    length = sizeof remote;
    ::getpeername(socket, reinterpret_cast<sockaddr *>(&remote), &length);
    FlowKey key;
    key.family = AF_INET;
    key.protocol = protocol;
    std::memcpy(key.localAddress.data(), &local.sin_addr, 4);
    std::memcpy(key.remoteAddress.data(), &remote.sin_addr, 4);
    key.localPort = ntohs(local.sin_port);
    key.remotePort = ntohs(remote.sin_port);
    return key;
}

quint32 inodeOf(int socket)
{
    struct stat status
    { };
    ::fstat(socket, &status);
    return quint32(status.st_ino);
}

class FlowOwnersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!m_diagnostics.openError().isEmpty())
            GTEST_SKIP() << "socket diagnostics are not available here";
    }

    SocketDiagnostics m_diagnostics;
    SocketOwners m_sockets;
    LinuxProcessTable m_processes;
    FlowOwners m_owners{m_diagnostics, m_sockets, m_processes};
};

TEST_F(FlowOwnersTest, NamesTheProcessOfALoopbackSocketByOneExactQuery)
{
    quint16 tcpPort = 0;
    const int listener = Sockets::listenTcp(tcpPort);
    int error = 0;
    const int tcp = Sockets::connectTcp(tcpPort, 1000, error).value_or(-1);
    ASSERT_GE(tcp, 0);
    quint16 udpPort = 0;
    const int receiver = Sockets::bindUdp(udpPort);
    const int udp = Sockets::connectedUdp(udpPort);

    const quint64 started = m_processes.record(::getpid())->startMicroseconds;
    for (const auto &[socket, protocol] : {std::pair{tcp, IPPROTO_TCP}, {udp, IPPROTO_UDP}}) {
        SCOPED_TRACE(protocol);
        const FlowOwners::Owner owner =
            m_owners.find(keyOf(socket, protocol), ::geteuid(), ::getegid(), 0);
        EXPECT_EQ(owner.socketInode, inodeOf(socket));
        EXPECT_EQ(AuditToken::processID(owner.auditToken), ::getpid());
        EXPECT_EQ(AuditToken::startMicroseconds(owner.auditToken), started);
    }

    // A 5-tuple no socket holds (the connection's ends swapped) has no owner.
    FlowKey nobody = keyOf(tcp, IPPROTO_TCP);
    nobody.localPort = quint16(nobody.remotePort + 1);
    const FlowOwners::Owner none = m_owners.find(nobody, std::nullopt, std::nullopt, 0);
    EXPECT_TRUE(none.auditToken.isEmpty());
    EXPECT_EQ(none.socketInode, 0u);

    for (const int socket : {listener, tcp, receiver, udp})
        Sockets::closeSocket(socket);
}

// The listening end of a connection that nobody has accepted yet is held by no descriptor: the
// process that listens is its owner, until the accepted socket is.
TEST_F(FlowOwnersTest, NamesTheListenerOfAConnectionNotAcceptedYet)
{
    quint16 port = 0;
    const int listener = Sockets::listenTcp(port);
    int error = 0;
    const int client = Sockets::connectTcp(port, 1000, error).value_or(-1);
    ASSERT_GE(client, 0);
    FlowKey listeningEnd = keyOf(client, IPPROTO_TCP);
    std::swap(listeningEnd.localAddress, listeningEnd.remoteAddress);
    std::swap(listeningEnd.localPort, listeningEnd.remotePort);

    const FlowOwners::Owner waiting = m_owners.find(listeningEnd, std::nullopt, std::nullopt, 0);
    EXPECT_EQ(waiting.socketInode, inodeOf(listener));
    EXPECT_EQ(AuditToken::processID(waiting.auditToken), ::getpid());
    EXPECT_EQ(AuditToken::effectiveUserID(waiting.auditToken), ::geteuid());

    const int accepted = Sockets::acceptWithin(listener, 1000);
    ASSERT_GE(accepted, 0);
    EXPECT_EQ(m_owners.find(listeningEnd, std::nullopt, std::nullopt, 0).socketInode,
              inodeOf(accepted));

    for (const int socket : {listener, client, accepted})
        Sockets::closeSocket(socket);
}

} // namespace
