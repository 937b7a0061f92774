#include "UnavailableVpnServiceList.h"

#include <QCoreApplication>

namespace zoradur {

Result<QString> UnavailableVpnServiceList::read() const
{
    return Result<QString>::failure(reason());
}

QString UnavailableVpnServiceList::reason()
{
    return QCoreApplication::translate("VpnServiceList",
                                       "The list of VPN services is not available on this system.");
}

} // namespace zoradur
