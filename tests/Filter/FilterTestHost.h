#pragma once

#include "ZoradurFilter/FilterConfigurationStore.h"
#include "ZoradurFilter/FilterDataProvider.h"
#include "ZoradurFilter/FilterEventServer.h"
#include "ZoradurFilter/FilterEventService.h"

#include "FakeFilterPlatform.h"
#include "FakeFlowSource.h"
#include "FakeSocketCounters.h"
#include "Ipc/PeerRequirement.h"
#include "Support/TemporaryFolder.h"

#include <QString>

#include <memory>

namespace zoradur::test {

// The filter's runtime and its event service on a real socket in a temporary folder, over a
// scripted flow source and faked system, for tests of the filter and of the app's clients end
// to end. The service accepts peers that meet `requirement` (by default this test's own
// user). Timers do not run: tests call the sweep and the approvals' expiry. Never shipped.
class FilterTestHost : public FakeFilterPlatform
{
public:
    explicit FilterTestHost(PeerRequirement requirement = PeerRequirement::sameUser());
    ~FilterTestHost();

    // The socket the app's client connects to, and what it asks of the service.
    QString socketPath() const;
    static PeerRequirement clientRequirement() { return PeerRequirement::sameUser(); }

    FakeFlowSource source;
    FakeSocketCounters socketCounters;
    TemporaryFolder folder;
    std::unique_ptr<FilterConfigurationStore> configuration;
    std::unique_ptr<FilterDataProvider> provider;
    // The provider's.
    FilterEventServer *server = nullptr;
    std::unique_ptr<FilterEventService> service;
};

} // namespace zoradur::test
