#include "AppInstance.h"

#include "Ipc/PeerRequirement.h"
#include "Ipc/SocketFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::AppInstance {

QString socketPath(const QString &dataFolder)
{
    // The folder's hash keeps the socket's path short.
    const QByteArray hash = QCryptographicHash::hash(
        QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath()).toUtf8(),
        QCryptographicHash::Sha256);
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return SocketFolder::socketPath(runtime + u"/co.orvel.zoradur"_s,
                                    u"app-"_s + QString::fromLatin1(hash.toHex().left(16)));
}

bool answers(const QString &socketPath)
{
    // Only the folder's owner can have put the socket there.
    const QString folder = QFileInfo(socketPath).absolutePath();
    if (!SocketFolder::check(folder, quint32(::geteuid())))
        return false;
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address{};
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    // A local connect waits only while the app's queue of new connections is full; a
    // hung app must not hang the caller with it.
    const timeval limit{1, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    int connected = 0;
    do {
        connected =
            ::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    } while (connected != 0 && errno == EINTR);
    const bool same = connected == 0 && PeerRequirement::sameUser().check(socket).ok();
    ::close(socket);
    return same;
}

bool isRunning(const QString &dataFolder)
{
    return answers(socketPath(dataFolder));
}

} // namespace zoradur::AppInstance
