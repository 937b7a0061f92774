#include "NetworkPathMonitor.h"

#include <QCoreApplication>

namespace zoradur {

QString NetworkPath::kindText() const
{
    switch (kind) {
    case Kind::wifi:
        return QCoreApplication::translate("NetworkStatus", "Wi-Fi");
    case Kind::ethernet:
        return QCoreApplication::translate("NetworkStatus", "Ethernet");
    case Kind::cellular:
        return QCoreApplication::translate("NetworkStatus", "Cellular");
    case Kind::network:
        break;
    }
    return QCoreApplication::translate("NetworkStatus", "Network");
}

} // namespace zoradur
