#include "PlibSceneScheme.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::PlibSceneScheme {

std::optional<QString> resolve(const QString &root, const QString &requestPath)
{
    const QString folder = QDir::cleanPath(root);
    const QString file = QDir::cleanPath(folder + u'/' + requestPath);
    if (!file.startsWith(folder + u'/'))
        return std::nullopt;
    return file;
}

QString mimeType(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix == u"js"_s)
        return u"text/javascript"_s;
    // Only the extension counts, as a kind of data: the file's contents are never sniffed.
    const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(u"file."_s + suffix);
    if (suffix.isEmpty() || types.isEmpty())
        return u"application/octet-stream"_s;
    return types.first().name();
}

} // namespace zoradur::PlibSceneScheme
