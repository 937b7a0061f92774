#include "Traffic/InterfaceCounters.h"

#include "Platform/InterfaceKinds.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur::InterfaceCounters {

bool counts(const QString &interfaceName, QStringView scope, const QSet<QString> &wifiNames,
            const InterfaceKinds &kinds)
{
    if (!kinds.isPhysical(interfaceName))
        return false;
    if (scope == "wifi"_L1)
        return wifiNames.contains(interfaceName);
    if (scope == "wired"_L1)
        return !wifiNames.contains(interfaceName);
    return true;
}

} // namespace zoradur::InterfaceCounters
