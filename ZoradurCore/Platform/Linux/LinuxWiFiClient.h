#pragma once

#include "Platform/WiFiClient.h"

#include <QByteArray>

namespace zoradur {

// Wi-Fi interfaces as sysfs marks them, and the joined network's name as the kernel's
// wireless configuration (nl80211) reports it, which any user may ask without a daemon.
class LinuxWiFiClient final : public WiFiClient
{
public:
    explicit LinuxWiFiClient(QString sysfsRoot = QStringLiteral("/sys/class/net"));

    QSet<QString> interfaceNames() const override;
    std::optional<QString> networkName(const QString &interfaceName) const override;

    // Reading the kernel's replies; exposed for tests. Each takes the bytes of one or more
    // netlink messages and ignores messages of other types and anything cut short.
    [[nodiscard]] static std::optional<quint16> familyIdentifier(const QByteArray &reply);
    [[nodiscard]] static std::optional<QString> joinedNetworkName(const QByteArray &reply,
                                                                  quint16 family);

private:
    QString m_root;
};

} // namespace zoradur
