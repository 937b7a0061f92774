#include "NetworkNamespace.h"

#include "LoopbackSockets.h"

#include <QProcess>
#include <QStandardPaths>

#include <atomic>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {

namespace {

QString runIp(const QStringList &arguments)
{
    QString program = QStandardPaths::findExecutable(u"ip"_s);
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(u"ip"_s, {u"/usr/sbin"_s, u"/sbin"_s});
    if (program.isEmpty())
        return u"the ip tool is not installed"_s;
    QProcess ip;
    ip.start(program, arguments);
    if (!ip.waitForFinished(10000) || ip.exitCode() != 0)
        return u"ip "_s + arguments.join(u' ') + u": "_s
            + QString::fromLocal8Bit(ip.readAllStandardError()).trimmed();
    return {};
}

} // namespace

std::unique_ptr<NetworkNamespace> NetworkNamespace::enter(QString &whyNot)
{
    if (::geteuid() != 0) {
        whyNot = u"needs root to create a network namespace and use netfilter"_s;
        return nullptr;
    }
    static std::atomic<int> counter = 0;
    std::unique_ptr<NetworkNamespace> space(new NetworkNamespace);
    space->m_name = u"zoradur-test-%1-%2"_s.arg(::getpid()).arg(counter++);
    if (whyNot = runIp({u"netns"_s, u"add"_s, space->m_name}); !whyNot.isEmpty())
        return nullptr;
    const QByteArray path = "/run/netns/" + space->m_name.toLatin1();
    const int target = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    space->m_original = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    if (target < 0 || space->m_original < 0 || ::setns(target, CLONE_NEWNET) != 0) {
        whyNot = u"cannot enter the network namespace"_s;
        if (target >= 0)
            ::close(target);
        return nullptr; // the destructor deletes the namespace
    }
    ::close(target);
    if (whyNot = runIp({u"link"_s, u"set"_s, u"lo"_s, u"up"_s}); !whyNot.isEmpty())
        return nullptr;
    return space;
}

QString NetworkNamespace::ip(const QStringList &arguments) const
{
    // The tool inherits the calling thread's namespace, which is this one.
    return runIp(arguments);
}

NetworkNamespace::~NetworkNamespace()
{
    if (m_original >= 0) {
        ::setns(m_original, CLONE_NEWNET);
        ::close(m_original);
    }
    if (!m_name.isEmpty())
        runIp({u"netns"_s, u"delete"_s, m_name});
}

std::unique_ptr<PeerNamespace> NetworkNamespace::linkPeer(QString &whyNot)
{
    std::unique_ptr<PeerNamespace> peer(new PeerNamespace);
    if (whyNot = runIp({u"netns"_s, u"add"_s, m_name + u"-peer"_s}); !whyNot.isEmpty())
        return nullptr;
    peer->m_name = m_name + u"-peer"_s;
    const QString local = QString::fromLatin1(PeerNamespace::localIPv4);
    const QString far = QString::fromLatin1(PeerNamespace::peerIPv4);
    // IPv6 addresses skip duplicate detection, so they work at once.
    const QList<QStringList> steps = {
        {u"link"_s, u"add"_s, u"zoradur0"_s, u"type"_s, u"veth"_s, u"peer"_s, u"name"_s,
         u"zoradur1"_s, u"netns"_s, peer->m_name},
        {u"addr"_s, u"add"_s, local + u"/24"_s, u"dev"_s, u"zoradur0"_s},
        {u"-6"_s, u"addr"_s, u"add"_s, QString::fromLatin1(PeerNamespace::localIPv6) + u"/64"_s,
         u"dev"_s, u"zoradur0"_s, u"nodad"_s},
        {u"link"_s, u"set"_s, u"zoradur0"_s, u"up"_s},
        {u"-n"_s, peer->m_name, u"addr"_s, u"add"_s, far + u"/24"_s, u"dev"_s, u"zoradur1"_s},
        {u"-n"_s, peer->m_name, u"-6"_s, u"addr"_s, u"add"_s,
         QString::fromLatin1(PeerNamespace::peerIPv6) + u"/64"_s, u"dev"_s, u"zoradur1"_s,
         u"nodad"_s},
        {u"-n"_s, peer->m_name, u"link"_s, u"set"_s, u"zoradur1"_s, u"up"_s},
        {u"-n"_s, peer->m_name, u"link"_s, u"set"_s, u"lo"_s, u"up"_s},
    };
    for (const QStringList &step : steps) {
        if (whyNot = runIp(step); !whyNot.isEmpty())
            return nullptr; // the destructor deletes the peer
    }
    return peer;
}

PeerNamespace::~PeerNamespace()
{
    if (!m_name.isEmpty())
        runIp({u"netns"_s, u"delete"_s, m_name});
}

QString PeerNamespace::ip(const QStringList &arguments) const
{
    return runIp(QStringList{u"-n"_s, m_name} + arguments);
}

int PeerNamespace::listenTcp(quint16 &port) const
{
    return makeInside([&port] { return LoopbackSockets::listenTcpOnEveryAddress(port); });
}

int PeerNamespace::bindUdp(quint16 &port, quint32 host) const
{
    return makeInside([&port, host] { return LoopbackSockets::bindUdp(port, host); });
}

int PeerNamespace::makeInside(const std::function<int()> &make) const
{
    // Made there, then back.
    const QByteArray path = "/run/netns/" + m_name.toLatin1();
    const int target = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    const int original = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    int socket = -1;
    if (target >= 0 && original >= 0 && ::setns(target, CLONE_NEWNET) == 0) {
        socket = make();
        ::setns(original, CLONE_NEWNET);
    }
    for (const int fd : {target, original}) {
        if (fd >= 0)
            ::close(fd);
    }
    return socket;
}

} // namespace zoradur::test
