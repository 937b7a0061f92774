#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace zoradur {

class ProcessTable;

// Whether a program may be trusted for what it is called. A name is chosen by whoever starts
// the program, and a file in a folder a user can write can be any program; only a file that
// root owns, in folders that root owns all the way up, and that no one else may change, was
// put there by the administrator. Every exemption granted to a process for what it is (a VPN
// daemon the kill switch lets through, the app's own processes) asks this first.

// What the system says about one path, without following a final symbolic link.
struct PathStatus
{
    quint32 owner = 0; // user id
    quint32 mode = 0; // file type and permission bits, as stat gives them
};
using PathStatusReader = std::function<std::optional<PathStatus>(const QString &path)>;

// `path` must be absolute and canonical (no symbolic links, "." or ".." in it): the file and
// every folder above it, up to and including "/", are owned by root and writable by no group
// and no other user; the file is a regular file and each folder a folder.
[[nodiscard]] bool isRootOwnedSystemPath(const QString &path, const PathStatusReader &status);
// The same for any absolute path, resolved first; false when it does not resolve.
[[nodiscard]] bool isRootOwnedSystemPath(const QString &path);

// Whether the process runs an executable at such a path; false without a pid or a readable
// executable.
[[nodiscard]] bool runsSystemExecutable(const ProcessTable &processes, std::optional<qint32> pid);

} // namespace zoradur
