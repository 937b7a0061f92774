#pragma once

#include "Platform/NetworkPathMonitor.h"

#include <QNetworkInformation>

#include <optional>

namespace zoradur {

// The path as Qt's network information reports it (on Linux, NetworkManager's state, link
// type and metered flag). Without a backend, no path is reported. Lives on the main thread.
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

private:
    void publish();

    bool m_watching = false;
    std::optional<NetworkPath> m_last;
};

} // namespace zoradur
