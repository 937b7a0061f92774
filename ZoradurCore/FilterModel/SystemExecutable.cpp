#include "SystemExecutable.h"

#include "Platform/ProcessTable.h"

#include <QFile>

#include <cstdlib>

#include <sys/stat.h>

namespace zoradur {

namespace {

bool ownedByRootAlone(const PathStatus &status)
{
    return status.owner == 0 && (status.mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::optional<PathStatus> linkStatus(const QString &path)
{
    struct stat info
    { };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return PathStatus{info.st_uid, info.st_mode};
}

} // namespace

bool isRootOwnedSystemPath(const QString &path, const PathStatusReader &status)
{
    if (!path.startsWith(u'/') || path.size() < 2)
        return false;
    const QStringList components = path.sliced(1).split(u'/');
    for (const QString &component : components) {
        if (component.isEmpty() || component == u"." || component == u"..")
            return false;
    }
    const std::optional<PathStatus> file = status(path);
    if (!file || !S_ISREG(file->mode) || !ownedByRootAlone(*file))
        return false;
    // Each folder from the file's up to the root: any one a user could write lets that user
    // swap what lies below it.
    QString folder = path;
    do {
        folder.truncate(qMax(folder.lastIndexOf(u'/'), 1));
        const std::optional<PathStatus> entry = status(folder);
        if (!entry || !S_ISDIR(entry->mode) || !ownedByRootAlone(*entry))
            return false;
    } while (folder.size() > 1);
    return true;
}

bool isRootOwnedSystemPath(const QString &path)
{
    if (!path.startsWith(u'/'))
        return false;
    char *resolved = ::realpath(QFile::encodeName(path).constData(), nullptr);
    if (resolved == nullptr)
        return false;
    const QString canonical = QFile::decodeName(resolved);
    std::free(resolved);
    return isRootOwnedSystemPath(canonical, linkStatus);
}

bool runsSystemExecutable(const ProcessTable &processes, std::optional<qint32> pid)
{
    if (!pid)
        return false;
    const std::optional<QString> path = processes.executablePath(*pid);
    return path && isRootOwnedSystemPath(*path);
}

} // namespace zoradur
