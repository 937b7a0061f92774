#include "XdgAppIconSource.h"

#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

QString XdgAppIconSource::desktopEntryIcon(const QByteArray &desktopFile)
{
    bool inEntry = false;
    for (const QByteArray &rawLine : desktopFile.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('[')) {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry || !line.startsWith("Icon"))
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0 || line.left(equals).trimmed() != "Icon")
            continue;
        return QString::fromUtf8(line.mid(equals + 1).trimmed());
    }
    return {};
}

QImage XdgAppIconSource::iconForPath(const QString &path)
{
    QIcon icon;
    if (path.endsWith(u".desktop"_s)) {
        QFile file(path);
        const QString name =
            file.open(QIODevice::ReadOnly) ? desktopEntryIcon(file.readAll()) : QString();
        if (QFileInfo(name).isAbsolute())
            icon = QIcon(name);
        else if (!name.isEmpty())
            icon = QIcon::fromTheme(name);
    }
    if (icon.isNull()) {
        const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
        icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    }
    return icon.isNull() ? QImage() : icon.pixmap(iconPixels, iconPixels).toImage();
}

std::optional<QString> XdgAppIconSource::applicationPath(const QString &identifier)
{
    if (identifier.isEmpty() || identifier.contains(u'/'))
        return std::nullopt;
    const QString path =
        QStandardPaths::locate(QStandardPaths::ApplicationsLocation, identifier + u".desktop"_s);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

} // namespace zoradur
