#include "Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

Paths::Paths(QString root)
    : m_root(QDir::cleanPath(std::move(root)))
{
}

Paths Paths::fromEnvironment()
{
    const QString home = qEnvironmentVariable("ZORADUR_HOME");
    if (!home.isEmpty())
        return Paths(QDir(home).absolutePath());
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return Paths(data + u"/Zoradur"_s);
}

QString Paths::file(QStringView name) const
{
    return m_root + u'/' + name;
}

Result<void> Paths::ensureRoot() const
{
    return ensureFolder(m_root);
}

Result<void> Paths::ensureFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        return Result<void>::failure(u"Could not create the folder %1."_s.arg(path));
    if (!QFile::setPermissions(path, folderPermissions))
        return Result<void>::failure(u"Could not make the folder %1 private."_s.arg(path));
    return {};
}

Result<void> Paths::createMissingFolders(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    QStringList missing;
    for (QString folder = clean; !QFileInfo::exists(folder);
         folder = QFileInfo(folder).absolutePath()) {
        missing.prepend(folder);
        if (QFileInfo(folder).absolutePath() == folder)
            break;
    }
    for (const QString &folder : std::as_const(missing)) {
        // Another process may make it at the same moment; what counts is that it is there.
        if (QDir().mkdir(folder))
            QFile::setPermissions(folder, folderPermissions);
        else if (!QFileInfo(folder).isDir())
            return Result<void>::failure(u"Could not create the folder %1."_s.arg(folder));
    }
    if (!QFileInfo(clean).isDir())
        return Result<void>::failure(u"%1 is not a folder."_s.arg(clean));
    return {};
}

} // namespace zoradur
