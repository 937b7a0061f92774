#include "LocalDataRemoval.h"

#include "Models/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::LocalDataRemoval {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("LocalDataRemoval", text);
}

QString markerPath(const QString &folder)
{
    return QDir(folder).filePath(QString::fromLatin1(markerFile));
}

// A folder that is the home folder or holds it.
bool containsHome(const QString &folder, const QString &home)
{
    const QString cleanHome = QDir::cleanPath(home);
    return cleanHome == folder || cleanHome.startsWith(folder + u'/') || folder == "/"_L1;
}

} // namespace

Result<void> markOwnFolder(const QString &folder)
{
    QSaveFile marker(markerPath(folder));
    if (!marker.open(QIODevice::WriteOnly))
        return Result<void>::failure(marker.errorString());
    marker.write("Zoradur keeps its local data in this folder.\n");
    if (!marker.commit())
        return Result<void>::failure(marker.errorString());
    QFile::setPermissions(markerPath(folder), Paths::filePermissions);
    return {};
}

bool isOwnFolder(const QString &folder, const QString &home)
{
    const QFileInfo info(folder);
    if (info.isSymLink() || !info.isDir())
        return false;
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || containsHome(canonical, QFileInfo(home).canonicalFilePath()))
        return false;
    const QFileInfo marker(markerPath(canonical));
    return marker.isFile() && !marker.isSymLink();
}

Result<void> remove(const QString &folder, const QString &home, const QStringList &knownFiles)
{
    const QFileInfo info(folder);
    if (!info.exists() && !info.isSymLink())
        return {};
    if (isOwnFolder(folder, home)) {
        if (!QDir(folder).removeRecursively())
            return Result<void>::failure(tr("Some files could not be deleted."));
        return {};
    }
    QStringList failed;
    for (const QString &name : knownFiles + QStringList{QString::fromLatin1(markerFile)}) {
        const QString path = QDir(folder).filePath(name);
        const QFileInfo entry(path);
        if (!entry.exists() && !entry.isSymLink())
            continue;
        // A known folder (the Protection lists) goes whole; a link in its place is only unlinked.
        const bool removed = entry.isDir() && !entry.isSymLink() ? QDir(path).removeRecursively()
                                                                 : QFile::remove(path);
        if (!removed)
            failed.append(name);
    }
    if (!failed.isEmpty())
        return Result<void>::failure(tr("Some files could not be deleted."));
    return {};
}

} // namespace zoradur::LocalDataRemoval
