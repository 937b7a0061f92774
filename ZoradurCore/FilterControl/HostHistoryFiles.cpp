#include "HostHistoryFiles.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <system_error>
#include <unistd.h>

namespace zoradur::HostHistoryFiles {

Result<void> removeIfPresent(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::unlink(native.constData()) == 0)
        return {};
    const int code = errno;
    if (code == ENOENT)
        return {};
    const std::string reason = std::generic_category().message(code > 0 ? code : EIO);
    return Result<void>::failure(
        QCoreApplication::translate("HostHistoryFiles", "%1 couldn’t be removed: %2.")
            .arg(path, QString::fromLocal8Bit(reason.c_str())));
}

} // namespace zoradur::HostHistoryFiles
