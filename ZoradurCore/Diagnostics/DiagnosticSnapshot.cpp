#include "DiagnosticSnapshot.h"

#include "FilterModel/ProfileNetworkPath.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

bool DiagnosticSnapshot::canIdentifyNetwork() const
{
    const std::optional<QString> &reachable = physicalGateway ? physicalGateway : gateway;
    if (!reachable || reachable->isEmpty())
        return false;
    if (wiredInterface)
        return gatewayMAC && !gatewayMAC->isEmpty();
    return radio.ssid && !radio.ssid->isEmpty();
}

QString DiagnosticSnapshot::networkKey() const
{
    if (!canIdentifyNetwork())
        return u"unknown"_s;
    const QString gatewayText = physicalGateway.value_or(gateway.value_or(u"no gateway"_s));
    const QString interfaceText = radio.interface.value_or(networkService.value_or(u"unknown"_s));
    return ProfileNetworkPath::key(radio.ssid, gatewayText, interfaceText, wiredInterface,
                                   wiredInterface ? gatewayMAC : std::nullopt);
}

QString DiagnosticSnapshot::networkName() const
{
    if (!wiredInterface && radio.ssid)
        return *radio.ssid;
    if (networkService)
        return *networkService;
    return QCoreApplication::translate("DiagnosticSnapshot", "Unknown network");
}

} // namespace zoradur
