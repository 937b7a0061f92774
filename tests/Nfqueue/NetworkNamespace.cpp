#include "NetworkNamespace.h"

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

QString NetworkNamespace::addPeer(const QString &address, const QString &linkName)
{
    const QString peer = m_name + u"-peer"_s;
    if (QString error = runIp({u"netns"_s, u"add"_s, peer}); !error.isEmpty())
        return error;
    m_peer = peer;
    // A /30 of the private ranges joins the two; the peer answers for the address on its
    // loopback, reached through a route, so the traffic is not local to either side.
    const QString peerLink = linkName + u"p"_s;
    const QList<QStringList> steps{
        {u"link"_s, u"add"_s, linkName, u"type"_s, u"veth"_s, u"peer"_s, u"name"_s, peerLink,
         u"netns"_s, peer},
        {u"addr"_s, u"add"_s, u"10.201.0.1/30"_s, u"dev"_s, linkName},
        {u"link"_s, u"set"_s, linkName, u"up"_s},
        {u"-n"_s, peer, u"addr"_s, u"add"_s, u"10.201.0.2/30"_s, u"dev"_s, peerLink},
        {u"-n"_s, peer, u"link"_s, u"set"_s, peerLink, u"up"_s},
        {u"-n"_s, peer, u"link"_s, u"set"_s, u"lo"_s, u"up"_s},
        {u"-n"_s, peer, u"addr"_s, u"add"_s, address + u"/32"_s, u"dev"_s, u"lo"_s},
        {u"route"_s, u"add"_s, address + u"/32"_s, u"via"_s, u"10.201.0.2"_s},
    };
    for (const QStringList &step : steps) {
        if (QString error = runIp(step); !error.isEmpty())
            return error;
    }
    return {};
}

bool NetworkNamespace::enterPeer() const
{
    if (m_peer.isEmpty())
        return false;
    const QByteArray path = "/run/netns/" + m_peer.toLatin1();
    const int target = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (target < 0)
        return false;
    const bool entered = ::setns(target, CLONE_NEWNET) == 0;
    ::close(target);
    return entered;
}

NetworkNamespace::~NetworkNamespace()
{
    if (m_original >= 0) {
        ::setns(m_original, CLONE_NEWNET);
        ::close(m_original);
    }
    // Deleting a namespace removes its end of the link pair, and with it the other end.
    if (!m_peer.isEmpty())
        runIp({u"netns"_s, u"delete"_s, m_peer});
    if (!m_name.isEmpty())
        runIp({u"netns"_s, u"delete"_s, m_name});
}

} // namespace zoradur::test
