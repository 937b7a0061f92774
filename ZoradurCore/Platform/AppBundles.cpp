#include "AppBundles.h"

#include <QMutexLocker>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

std::optional<QString> AppBundles::ownerApplicationPath(const QString &executable) const
{
    // The last path component, trailing slashes aside; the app list asks for every row at
    // every sample, so the path is not split into a list.
    QStringView path(executable);
    while (path.endsWith(u'/'))
        path.chop(1);
    const QString name = path.sliced(path.lastIndexOf(u'/') + 1).toString();
    if (name.isEmpty())
        return std::nullopt;
    // The system's own services belong to no application a rule could name.
    if (name.startsWith("com.apple."_L1))
        return std::nullopt;
    {
        const QMutexLocker locker(&m_ownersLock);
        if (const auto cached = m_owners.constFind(name); cached != m_owners.cend()) {
            if (cached->isEmpty())
                return std::nullopt;
            return *cached;
        }
    }

    // Asked outside the lock: the system may be slow to answer, and two threads that work
    // out the same name reach the same answer.
    QString found;
    QStringList parts = name.split(u'.', Qt::SkipEmptyParts);
    // Two parts are a vendor's domain, never an application's identifier.
    if (parts.size() > 2) {
        while (parts.size() > 1) {
            const std::optional<QString> path = applicationPath(parts.join(u'.'));
            if (path && path->endsWith(".app"_L1)) {
                found = *path;
                break;
            }
            parts.removeLast();
        }
    }

    const QMutexLocker locker(&m_ownersLock);
    m_owners.insert(name, found);
    if (found.isEmpty())
        return std::nullopt;
    return found;
}

} // namespace zoradur
