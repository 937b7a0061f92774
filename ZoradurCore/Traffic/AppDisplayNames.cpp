#include "AppDisplayNames.h"

#include "Platform/DisplayNames.h"

#include <QMutexLocker>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

AppDisplayNames::AppDisplayNames(const DisplayNames &displayNames)
    : m_displayNames(displayNames)
{ }

QString AppDisplayNames::appDisplayName(const QString &path)
{
    {
        const QMutexLocker locker(&m_lock);
        if (const auto cached = m_names.constFind(path); cached != m_names.cend())
            return *cached;
    }
    // Asked without the lock, so a slow file system holds up no other caller; two threads
    // may work out the same name and both store it.
    QString name = m_displayNames.displayName(path);
    if (name.endsWith(".app"_L1))
        name.chop(4);

    const QMutexLocker locker(&m_lock);
    if (m_names.size() > capacity)
        m_names.clear();
    m_names.insert(path, name);
    return name;
}

} // namespace zoradur
