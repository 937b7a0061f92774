#include "IpcServer.h"

#include "IpcServerConnection.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace zoradur {

Q_LOGGING_CATEGORY(ipcServerLog, "zoradur.ipc")

namespace {

const char *const alreadyRunning =
    QT_TRANSLATE_NOOP("IpcServer", "Another copy of the service is already running.");
const char *const pathInTheWay =
    QT_TRANSLATE_NOOP("IpcServer", "Another file is in the way of the service’s socket.");
const char *const pathTooLong =
    QT_TRANSLATE_NOOP("IpcServer", "The path of the service’s socket is too long.");
const char *const cannotListen =
    QT_TRANSLATE_NOOP("IpcServer", "The service couldn’t listen on its socket.");

Error error(const char *source)
{
    return Error{QCoreApplication::translate("IpcServer", source)};
}

// A socket file stays behind when its server dies. It is stale when nobody accepts on it;
// one that accepts or is too busy to belongs to a running server.
Result<void> clearStaleSocket(const sockaddr_un &address)
{
    struct stat status
    { };
    if (::lstat(address.sun_path, &status) != 0)
        return errno == ENOENT ? Result<void>() : error(pathInTheWay);
    if (!S_ISSOCK(status.st_mode))
        return error(pathInTheWay);
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return error(cannotListen);
    const int connected =
        ::connect(probe, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    const int reason = errno;
    ::close(probe);
    if (connected == 0 || reason == EAGAIN)
        return error(alreadyRunning);
    if (reason != ECONNREFUSED || ::unlink(address.sun_path) != 0)
        return error(pathInTheWay);
    return {};
}

} // namespace

IpcServer::IpcServer(PeerRequirement requirement, Handler handler, IpcServerOptions options,
                     QObject *parent)
    : QObject(parent)
    , m_requirement(std::move(requirement))
    , m_handler(std::move(handler))
    , m_options(options)
{ }

IpcServer::~IpcServer()
{
    close();
}

Result<void> IpcServer::listen(const QString &socketPath, SocketFolder::Access access)
{
    if (isListening())
        return error(alreadyRunning);
    const Result<void> folder =
        SocketFolder::check(QFileInfo(socketPath).path(), quint32(::geteuid()));
    if (!folder)
        return folder;

    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return error(pathTooLong);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    if (const Result<void> cleared = clearStaleSocket(address); !cleared)
        return cleared;

    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener < 0)
        return error(cannotListen);
    struct stat status
    { };
    // Connecting needs write permission on the socket file. Until the chmod the socket has
    // the umask's mode, which never grants more than the final one.
    const mode_t mode = access == SocketFolder::Access::Shared ? 0666 : 0600;
    if (::bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(listener);
        return error(cannotListen);
    }
    if (::chmod(path.constData(), mode) != 0 || ::listen(listener, SOMAXCONN) != 0
        || ::lstat(path.constData(), &status) != 0) {
        ::close(listener);
        ::unlink(path.constData());
        return error(cannotListen);
    }

    m_listener = listener;
    m_path = path;
    m_device = status.st_dev;
    m_inode = status.st_ino;
    m_notifier = new QSocketNotifier(listener, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &IpcServer::acceptPending);
    return {};
}

Result<void> IpcServer::adopt(int listener)
{
    if (isListening())
        return error(alreadyRunning);
    int listening = 0;
    socklen_t length = sizeof listening;
    if (::getsockopt(listener, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) != 0 || !listening
        || ::fcntl(listener, F_SETFL, ::fcntl(listener, F_GETFL) | O_NONBLOCK) != 0
        || ::fcntl(listener, F_SETFD, FD_CLOEXEC) != 0)
        return error(cannotListen);
    m_listener = listener;
    m_path.clear();
    m_notifier = new QSocketNotifier(listener, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &IpcServer::acceptPending);
    return {};
}

void IpcServer::close()
{
    if (!isListening())
        return;
    delete m_notifier;
    m_notifier = nullptr;
    ::close(m_listener);
    m_listener = -1;
    struct stat status
    { };
    if (!m_path.isEmpty() && ::lstat(m_path.constData(), &status) == 0 && status.st_dev == m_device
        && status.st_ino == m_inode)
        ::unlink(m_path.constData());
}

void IpcServer::acceptPending()
{
    while (isListening()) {
        const int socket = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (socket < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                qCWarning(ipcServerLog) << "accept failed:" << std::strerror(errno);
            return;
        }
        if (isFull()) {
            ::close(socket);
            qCWarning(ipcServerLog) << "refused a call: too many calls are open";
            continue;
        }
        // Nothing of the peer is read before it has passed.
        const Result<PeerCredentials> peer = m_requirement.check(socket);
        if (!peer) {
            ::close(socket);
            qCWarning(ipcServerLog) << "refused a peer:" << peer.message();
            Q_EMIT peerRefused(peer.message());
            continue;
        }
        auto *connection = new IpcServerConnection(socket, *peer, m_options, m_handler, this);
        ++m_open;
        connection->setOnFinished([this] { --m_open; });
    }
}

bool IpcServer::isFull() const
{
    return m_open >= m_options.maxConnections;
}

} // namespace zoradur
