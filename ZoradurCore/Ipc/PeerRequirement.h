#pragma once

#include "Models/Result.h"
#include "PeerCredentials.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace zoradur {

// What the process at the other end of a local service connection must be. Checked on the
// connected socket before any byte of the peer is read; a peer that fails is sent nothing.
// The user id comes from the kernel and is the real boundary. The executable adds that the
// peer runs an installed program, which only a root server can read of another user's
// process; a client of a root service checks instead that the service's socket lies in a
// folder only root can write (see SocketFolder).
struct PeerRequirement
{
    // The peer's effective user id. Absent: any user, which a requirement allows only
    // together with executables.
    std::optional<quint32> uid;
    // When not empty, the peer's executable (the kernel's link, exactly) must be one of these
    // installed paths.
    QStringList executables;

    // A service of the user that runs this process, and its clients.
    [[nodiscard]] static PeerRequirement sameUser();
    // What a client asks of a root service.
    [[nodiscard]] static PeerRequirement rootService();
    // What a root service asks of its clients: one of these installed programs, run by any
    // user.
    [[nodiscard]] static PeerRequirement installedProgram(QStringList executables);

    // The peer's credentials when the process at the other end of the connected socket meets
    // the requirement; otherwise why it does not.
    [[nodiscard]] Result<PeerCredentials> check(int socket) const;

    bool operator==(const PeerRequirement &) const = default;
};

} // namespace zoradur
