#include "DesktopEntries.h"

#include <QStringView>

namespace zoradur {

bool DesktopEntries::Launched::contains(const QString &path) const
{
    if (path.isEmpty())
        return false;
    if (paths.contains(path))
        return true;
    const qsizetype slash = path.lastIndexOf(u'/');
    return names.contains(slash < 0 ? path : path.sliced(slash + 1));
}

} // namespace zoradur
