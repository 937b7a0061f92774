#pragma once

#include "Models/Result.h"

#include <QString>
#include <QtGlobal>

namespace zoradur {

// The folders that hold the local services' sockets. Whoever can write a socket's folder can
// put another socket in its place, so a folder belongs to the server's user and nobody else
// may write it; a client checks that before it connects.
namespace SocketFolder {

enum class Access {
    // A service of one user: the folder 0700 and the socket 0600.
    Private,
    // A root service every local process may call: the folder 0755 and the socket 0666, and
    // the peer check decides whom the service answers.
    Shared,
};

// Creates the folder (its parent must exist) or takes it over when this process's user owns
// it, and gives it the access's mode. Refuses a symbolic link and a folder of another user.
[[nodiscard]] Result<void> prepare(const QString &folder, Access access);

// Whether the folder is a real folder of the given user that neither its group nor others
// may write.
[[nodiscard]] Result<void> check(const QString &folder, quint32 owner);

// The socket of a named service in the folder.
[[nodiscard]] QString socketPath(const QString &folder, const QString &service);

} // namespace SocketFolder

} // namespace zoradur
