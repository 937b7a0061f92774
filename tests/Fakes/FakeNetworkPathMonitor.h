#pragma once

#include "Platform/NetworkPathMonitor.h"

#include <optional>

namespace zoradur::test {

// Reports `current` after start (none: the system reports no path) and whatever the test
// changes it to; counts starts.
class FakeNetworkPathMonitor final : public NetworkPathMonitor
{
    Q_OBJECT

public:
    using NetworkPathMonitor::NetworkPathMonitor;

    void start() override;
    // Sets the path and reports it when watching.
    void change(const NetworkPath &path);

    std::optional<NetworkPath> current = NetworkPath{true, false, NetworkPath::Kind::wifi};
    int starts = 0;
};

} // namespace zoradur::test
