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

} // namespace zoradur::test
