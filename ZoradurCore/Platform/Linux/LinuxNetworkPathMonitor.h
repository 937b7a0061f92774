#pragma once

#include "Platform/NetworkPathMonitor.h"

#include <QNetworkInformation>

#include <optional>

namespace zoradur {

// The path as Qt's network information reports it (on Linux, NetworkManager's state, link
// type and metered flag). A backend that does not know the metered flag leaves it to
// NetworkManager's own "Metered" property, read over the system bus. Without a backend, no
// path is reported. Lives on the main thread.
class LinuxNetworkPathMonitor final : public NetworkPathMonitor
{
    Q_OBJECT

public:
    using NetworkPathMonitor::NetworkPathMonitor;

    void start() override;
    // Whether paths are being reported; false before start and without a backend.
    bool isWatching() const { return m_watching; }

    // A default route is needed for the path to count as satisfied: a link that reaches only
    // its own subnet or link-local addresses does not.
    [[nodiscard]] static NetworkPath pathFrom(QNetworkInformation::Reachability reachability,
                                              QNetworkInformation::TransportMedium medium,
                                              bool metered);
    // NetworkManager's metered values: yes (1) and guessed yes (3) are metered; unknown (0),
    // no (2) and guessed no (4) are not.
    [[nodiscard]] static bool meteredFrom(uint networkManagerMetered);

private Q_SLOTS:
    void networkManagerChanged(const QString &interface, const QVariantMap &changed,
                               const QStringList &invalidated);

private:
    void publish();
    // Asks NetworkManager for its metered flag and publishes the path again with it.
    void readNetworkManagerMetered();

    bool m_watching = false;
    // The backend reports the metered flag itself; otherwise NetworkManager's is used.
    bool m_backendMetered = true;
    bool m_networkManagerMetered = false;
    std::optional<NetworkPath> m_last;
};

} // namespace zoradur
