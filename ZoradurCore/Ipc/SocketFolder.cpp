#include "SocketFolder.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::SocketFolder {

namespace {

const char *const notProtected =
    QT_TRANSLATE_NOOP("SocketFolder", "The service’s socket isn’t in a protected folder.");
const char *const notPrepared =
    QT_TRANSLATE_NOOP("SocketFolder", "The folder for the service’s socket couldn’t be prepared.");

QString text(const char *source)
{
    return QCoreApplication::translate("SocketFolder", source);
}

mode_t modeOf(Access access)
{
    return access == Access::Private ? 0700 : 0755;
}

} // namespace

Result<void> prepare(const QString &folder, Access access)
{
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), modeOf(access)) != 0 && errno != EEXIST)
        return Error{text(notPrepared)};
    // The mode is set on the opened folder, so a link put in its place is never followed.
    const int descriptor =
        ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return Error{text(notPrepared)};
    struct stat status
    { };
    // mkdir's mode passes through the umask, and a folder left from an earlier run may have
    // another mode.
    const bool ready = ::fstat(descriptor, &status) == 0 && status.st_uid == ::geteuid()
        && ::fchmod(descriptor, modeOf(access)) == 0;
    ::close(descriptor);
    if (!ready)
        return Error{text(notPrepared)};
    return check(folder, quint32(::geteuid()));
}

Result<void> check(const QString &folder, quint32 owner)
{
    struct stat status
    { };
    if (::lstat(QFile::encodeName(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode)
        || status.st_uid != owner || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return Error{text(notProtected)};
    return {};
}

QString socketPath(const QString &folder, const QString &service)
{
    return folder + u'/' + service + u".sock"_s;
}

} // namespace zoradur::SocketFolder
