#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

namespace zoradur {

class DisplayNames;

// Application names as the person knows them ("Example" for /Applications/Example.app),
// cached because the app list asks for every row on every refresh. Safe from any thread.
class AppDisplayNames
{
public:
    explicit AppDisplayNames(const DisplayNames &displayNames);

    QString appDisplayName(const QString &path);

private:
    // The cache is emptied whole when it outgrows this, not trimmed entry by entry.
    static constexpr qsizetype capacity = 1023;

    const DisplayNames &m_displayNames;
    QMutex m_lock;
    QHash<QString, QString> m_names;
};

} // namespace zoradur
