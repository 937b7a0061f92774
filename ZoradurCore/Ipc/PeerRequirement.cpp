#include "PeerRequirement.h"

#include <QFile>

#include <cerrno>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// The kernel's link to the executable the process runs now. Reading it for another user's
// process needs root.
std::optional<QString> executableOf(qint32 pid)
{
    if (pid <= 0)
        return std::nullopt;
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    QByteArray target(4096, Qt::Uninitialized);
    const ssize_t length = ::readlink(link.constData(), target.data(), size_t(target.size()));
    if (length <= 0 || length >= target.size())
        return std::nullopt;
    target.truncate(length);
    return QFile::decodeName(target);
}

} // namespace

PeerRequirement PeerRequirement::sameUser()
{
    return PeerRequirement{quint32(::geteuid()), {}};
}

PeerRequirement PeerRequirement::rootService()
{
    return PeerRequirement{0u, {}};
}

PeerRequirement PeerRequirement::installedProgram(QStringList executables)
{
    return PeerRequirement{std::nullopt, std::move(executables)};
}

Result<PeerCredentials> PeerRequirement::check(int socket) const
{
    if (!uid && executables.isEmpty())
        return Error{u"No peer can meet an empty requirement."_s};
    const std::optional<PeerCredentials> peer = PeerCredentials::of(socket);
    if (!peer)
        return Error{u"The peer's credentials could not be read."_s};
    if (uid && peer->uid != *uid) {
        return Error{u"The peer runs as user %1, not as user %2."_s.arg(peer->uid).arg(*uid)};
    }
    if (!executables.isEmpty()) {
        // A replaced executable reads as its old path with " (deleted)" behind it, so it is
        // not taken for the installed program.
        const std::optional<QString> executable = executableOf(peer->pid);
        if (!executable)
            return Error{u"The executable of peer %1 could not be read."_s.arg(peer->pid)};
        if (!executables.contains(*executable))
            return Error{u"The peer runs %1, which is not an expected program."_s.arg(*executable)};
    }
    return *peer;
}

} // namespace zoradur
