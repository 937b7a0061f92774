#include "FakeDisplayNames.h"

#include <QMutexLocker>

namespace zoradur::test {

QString FakeDisplayNames::displayName(const QString &path) const
{
    {
        const QMutexLocker locker(&m_lock);
        m_requests.append(path);
    }
    if (const auto found = names.constFind(path); found != names.cend())
        return *found;
    return path.sliced(path.lastIndexOf(u'/') + 1);
}

QStringList FakeDisplayNames::requests() const
{
    const QMutexLocker locker(&m_lock);
    return m_requests;
}

} // namespace zoradur::test
