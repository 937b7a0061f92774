#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

class AppIconCache;

// The icon of the file at `path`, stretched to the item, read through the shared icon cache.
class AppIconImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("AppIconCache.h")
    Q_PROPERTY(zoradur::AppIconCache *cache READ cache WRITE setCache NOTIFY cacheChanged REQUIRED)
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)

public:
    explicit AppIconImage(QQuickItem *parent = nullptr);

    AppIconCache *cache() const { return m_cache; }
    void setCache(AppIconCache *cache);
    QString path() const { return m_path; }
    void setPath(const QString &path);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void cacheChanged();
    void pathChanged();

private:
    void reload();

    QPointer<AppIconCache> m_cache;
    QString m_path;
    QImage m_image;
};

} // namespace zoradur
