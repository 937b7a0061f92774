#pragma once

#include "Platform/WiFiEvents.h"

#include <memory>

class QSocketNotifier;

namespace zoradur {

// Hears the kernel's wireless configuration (nl80211) announce joins, leaves, roams and
// interfaces coming and going, on its "mlme" and "config" multicast groups. Without the
// wireless module nothing is heard, as on a machine without Wi-Fi.
class LinuxWiFiEvents final : public WiFiEvents
{
    Q_OBJECT

public:
    explicit LinuxWiFiEvents(QObject *parent = nullptr);
    ~LinuxWiFiEvents() override;

    void start() override;
    bool isListening() const override { return m_notifier != nullptr; }

private:
    void drain();

    bool m_started = false;
    int m_socket = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace zoradur
