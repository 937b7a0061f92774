#include "LinuxDisplayNames.h"

#include <QFileInfo>

namespace zoradur {

QString LinuxDisplayNames::displayName(const QString &path) const
{
    return QFileInfo(path).fileName();
}

} // namespace zoradur
