#include "AppIconCache.h"

#include "AppIconSource.h"

#include <QMutexLocker>

namespace zoradur {

AppIconCache::AppIconCache(AppIconSource &source, QObject *parent)
    : QObject(parent)
    , m_source(source)
    , m_icons(iconLimit)
{ }

QImage AppIconCache::icon(const QString &path)
{
    {
        const QMutexLocker locker(&m_iconLock);
        if (const QImage *cached = m_icons.object(path))
            return *cached;
    }
    // Two simultaneous misses both ask the source and store equal images.
    QImage image = m_source.iconForPath(path);
    const QMutexLocker locker(&m_iconLock);
    m_icons.insert(path, new QImage(image));
    return image;
}

std::optional<QString> AppIconCache::bundlePath(const QString &identifier)
{
    {
        const QMutexLocker locker(&m_pathLock);
        if (const auto known = m_bundlePaths.constFind(identifier);
            known != m_bundlePaths.constEnd())
            return *known;
    }
    std::optional<QString> answer = m_source.applicationPath(identifier);
    const QMutexLocker locker(&m_pathLock);
    if (m_bundlePaths.size() > pathLimit)
        m_bundlePaths.clear();
    m_bundlePaths.insert(identifier, answer);
    return answer;
}

qsizetype AppIconCache::cachedPathCount() const
{
    const QMutexLocker locker(&m_pathLock);
    return m_bundlePaths.size();
}

} // namespace zoradur
