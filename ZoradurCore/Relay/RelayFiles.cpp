#include "RelayFiles.h"

#include "Ipc/SocketFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <functional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::RelayFiles {

namespace {

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// Calls `visit` with the name and the link's own status of every entry of the folder.
void forEachEntry(const QString &folder,
                  const std::function<void(const QString &path, const struct stat &)> &visit)
{
    DIR *directory = ::opendir(native(folder).constData());
    if (!directory)
        return;
    while (const dirent *entry = ::readdir(directory)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QString path = folder + u'/' + QFile::decodeName(name);
        struct stat status
        { };
        if (::lstat(native(path).constData(), &status) == 0)
            visit(path, status);
    }
    ::closedir(directory);
}

Date modified(const struct stat &status)
{
    return Date::fromSecondsSince1970(double(status.st_mtim.tv_sec)
                                      + double(status.st_mtim.tv_nsec) / 1e9);
}

} // namespace

Result<void> prepareFolder(const QString &folder)
{
    // Each folder made on the way is private from its first moment: mkdir with 0700, not
    // QDir::mkpath under the process's umask.
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QStringList missing;
    QString probe = clean;
    while (!QFileInfo::exists(probe) && !QFileInfo(probe).isSymLink()) {
        missing.prepend(probe);
        const QString parent = QFileInfo(probe).absolutePath();
        if (parent == probe)
            break;
        probe = parent;
    }
    for (const QString &path : std::as_const(missing)) {
        if (::mkdir(native(path).constData(), S_IRWXU) != 0 && errno != EEXIST)
            return Result<void>::failure(
                QDir::toNativeSeparators(path) + u": "_s + QString::fromLocal8Bit(strerror(errno)));
    }
    return check(clean);
}

Result<void> check(const QString &folder)
{
    return SocketFolder::check(folder, quint32(::geteuid()));
}

Read read(const QString &path, qint64 limit)
{
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {errno == ENOENT ? Read::Status::missing
                                : (errno == ELOOP ? Read::Status::refused : Read::Status::failed),
                {}};
    Read result{Read::Status::refused, {}};
    struct stat status
    { };
    if (::fstat(fd, &status) != 0) {
        result.status = Read::Status::failed;
    } else if (S_ISREG(status.st_mode) && status.st_uid == ::geteuid()
               && status.st_size <= limit) {
        QFile file;
        if (file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
            // Read no further than the size seen: a file that grows meanwhile is cut there,
            // never read past the limit.
            result.bytes = file.read(qint64(status.st_size));
            result.status = file.error() == QFileDevice::NoError ? Read::Status::read
                                                                 : Read::Status::failed;
        } else {
            result.status = Read::Status::failed;
        }
    }
    ::close(fd);
    return result;
}

bool removeFile(const QString &path)
{
    struct stat status
    { };
    if (::lstat(native(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    return ::unlink(native(path).constData()) == 0;
}

void clear(const QString &folder)
{
    forEachEntry(folder, [](const QString &path, const struct stat &status) {
        if (S_ISREG(status.st_mode))
            ::unlink(native(path).constData());
    });
}

void sweep(const QString &folder, double age, Date now)
{
    const Date cutoff = now.addingSeconds(-age);
    forEachEntry(folder, [cutoff](const QString &path, const struct stat &status) {
        if (S_ISREG(status.st_mode) && modified(status) < cutoff)
            ::unlink(native(path).constData());
    });
}

} // namespace zoradur::RelayFiles
