#include "FakeAppIconSource.h"

#include <QColor>

namespace zoradur::test {

QImage FakeAppIconSource::iconForPath(const QString &path)
{
    iconLookups.append(path);
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    // A colour of its own per path, so a test can tell the icons apart.
    image.fill(QColor::fromHsv(static_cast<int>(qHash(path) % 360), 160, 220));
    return image;
}

std::optional<QString> FakeAppIconSource::applicationPath(const QString &identifier)
{
    pathLookups.append(identifier);
    const auto found = applications.constFind(identifier);
    if (found == applications.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace zoradur::test
