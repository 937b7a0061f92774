#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace zoradur {

class AppIconSource;

// Long lists redraw app icons often and the lookups behind them are slow, so answers are kept:
// icons by path (at most 256, older ones may be dropped) and application paths by identifier,
// misses included (the table is emptied whole once it holds more than 512). Safe from any
// thread; the slow lookups run without the lock held.
class AppIconCache : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The icon cache belongs to the kit's services.")

public:
    static constexpr int iconLimit = 256;
    static constexpr qsizetype pathLimit = 512;

    explicit AppIconCache(AppIconSource &source, QObject *parent = nullptr);

    QImage icon(const QString &path);
    std::optional<QString> bundlePath(const QString &identifier);

    qsizetype cachedPathCount() const;

private:
    AppIconSource &m_source;
    mutable QMutex m_iconLock;
    QCache<QString, QImage> m_icons;
    mutable QMutex m_pathLock;
    QHash<QString, std::optional<QString>> m_bundlePaths;
};

} // namespace zoradur
