#include "AppIconImage.h"

#include "AppIconCache.h"

#include <QPainter>

namespace zoradur {

AppIconImage::AppIconImage(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void AppIconImage::setCache(AppIconCache *cache)
{
    if (m_cache == cache)
        return;
    m_cache = cache;
    reload();
    Q_EMIT cacheChanged();
}

void AppIconImage::setPath(const QString &path)
{
    if (m_path == path)
        return;
    m_path = path;
    reload();
    Q_EMIT pathChanged();
}

void AppIconImage::reload()
{
    m_image = m_cache && !m_path.isEmpty() ? m_cache->icon(m_path) : QImage();
    update();
}

void AppIconImage::paint(QPainter *painter)
{
    if (m_image.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(boundingRect(), m_image);
}

} // namespace zoradur
