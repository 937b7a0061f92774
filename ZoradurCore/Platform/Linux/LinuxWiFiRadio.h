#pragma once

#include "Platform/WiFiRadio.h"

#include <QString>

namespace zoradur {

class WiFiClient;

// The Wi-Fi radio as the kernel's wireless configuration (nl80211) reports it, which any user
// may ask without a daemon: the interface and its channel, the access point from the station
// table, the noise floor from the channel survey where the driver keeps one, the link's
// security from the joined access point's beacon, the regulatory country. A radio counts as
// switched off while its interface is down.
class LinuxWiFiRadio final : public WiFiRadio
{
public:
    // The client must outlive the radio; it names the Wi-Fi interfaces.
    explicit LinuxWiFiRadio(const WiFiClient &client,
                            QString sysfsRoot = QStringLiteral("/sys/class/net"));

    std::optional<WiFiInterfaceReading> read() const override;
    QSet<WiFiChannelBand> supportedBands() const override;

private:
    bool isUp(const QString &interfaceName) const;

    const WiFiClient &m_client;
    QString m_root;
};

} // namespace zoradur
