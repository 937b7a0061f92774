#pragma once

#include "Platform/WiFiScanner.h"

#include <QDBusConnection>
#include <QDBusError>

#include <chrono>

namespace zoradur {

class WiFiClient;

// Scans through NetworkManager, which owns the radio on a desktop: it is asked for a fresh
// scan and waited for until it reports one, then the results are read from the kernel's
// wireless configuration (nl80211), where every user may read them. Without NetworkManager the
// results the kernel holds from its last scan are read as they are.
class LinuxWiFiScanner final : public WiFiScanner
{
public:
    struct Timing
    {
        // The longest wait for NetworkManager's scan to finish.
        std::chrono::milliseconds scanLimit{15000};
        std::chrono::milliseconds poll{250};
        std::chrono::milliseconds callTimeout{1000};
    };

    // The client must outlive the scanner; it names the Wi-Fi interfaces.
    explicit LinuxWiFiScanner(const WiFiClient &client,
                              QDBusConnection bus = QDBusConnection::systemBus());
    LinuxWiFiScanner(const WiFiClient &client, QDBusConnection bus, Timing timing);

    std::variant<QList<ScannedNetwork>, WiFiScanFailure> scan() override;

    // Whether NetworkManager refused a scan because one is under way.
    [[nodiscard]] static bool isBusy(const QDBusError &error);

private:
    // None when NetworkManager is not there; a failure when it refused.
    std::optional<WiFiScanFailure> requestScan(const QString &interfaceName) const;

    const WiFiClient &m_client;
    QDBusConnection m_bus;
    Timing m_timing;
};

} // namespace zoradur
