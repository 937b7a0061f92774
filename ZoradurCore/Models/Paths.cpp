#include "Paths.h"

#include <QDir>
#include <QFile>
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

} // namespace zoradur
