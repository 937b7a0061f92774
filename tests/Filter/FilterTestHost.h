#pragma once

#include "ZoradurFilter/FilterConfigurationStore.h"
#include "ZoradurFilter/FilterEventServer.h"
#include "ZoradurFilter/FilterEventService.h"

#include "Ipc/PeerRequirement.h"
#include "Support/ManualClock.h"
#include "Support/TemporaryFolder.h"

#include <QString>

#include <memory>

namespace zoradur::test {

// The filter's event service on a real socket in a temporary folder, over the filter's own
// state, for tests of the filter's service and of the app's clients end to end. The service
// accepts peers that meet `requirement` (by default this test's own user). Never shipped.
class FilterTestHost
{
public:
    explicit FilterTestHost(PeerRequirement requirement = PeerRequirement::sameUser());
    ~FilterTestHost();

    // The socket the app's client connects to, and what it asks of the service.
    QString socketPath() const;
    static PeerRequirement clientRequirement() { return PeerRequirement::sameUser(); }

    ManualClock clock;
    TemporaryFolder folder;
    std::unique_ptr<FilterConfigurationStore> configuration;
    std::unique_ptr<FilterEventServer> server;
    std::unique_ptr<FilterEventService> service;
};

} // namespace zoradur::test
