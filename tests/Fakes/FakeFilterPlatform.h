#pragma once

#include "FakeAppBundles.h"
#include "FakeBootSession.h"
#include "FakeCurrentRoute.h"
#include "FakeGuestCodeSigning.h"
#include "FakeInterfaceKinds.h"
#include "FakeProcessTable.h"
#include "FakeRouteLookup.h"
#include "Support/ManualClock.h"
#include "ZoradurFilter/FilterDataProvider.h"

namespace zoradur::test {

// Every part of the system the filter's provider asks about, faked, for tests and benchmarks
// that run the provider without the machine's own.
struct FakeFilterPlatform
{
    FilterPlatform platform() const
    {
        return {clock, boot, currentRoute, kinds, routes, processes, signing, bundles};
    }

    ManualClock clock;
    FakeBootSession boot;
    FakeCurrentRoute currentRoute;
    FakeInterfaceKinds kinds;
    FakeRouteLookup routes;
    FakeProcessTable processes;
    FakeGuestCodeSigning signing;
    FakeAppBundles bundles;
};

} // namespace zoradur::test
