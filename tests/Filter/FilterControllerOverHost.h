#pragma once

#include "FilterTestHost.h"

#include "Approvals/ApprovalCenter.h"
#include "FilterControl/FilterController.h"
#include "Ipc/FilterServiceClient.h"
#include "Platform/Linux/LinuxFilterPreferences.h"

#include "FakeBootSession.h"
#include "FakeSystemExtensions.h"

namespace zoradur::test {

// What the app's filter controller talks to in end-to-end tests: the filter's real service on
// the test host, reached through the app's own client, with the system extensions and the boot
// session faked. A test fixture derives from it beside its store fixture.
class FilterControllerOverHost
{
protected:
    explicit FilterControllerOverHost(const Clock &clock)
        : approvals(client, clock)
    { }

    // The controller's collaborators; the processes and folder are the test's.
    FilterController::Dependencies controllerDependencies(const ProcessTable &processes,
                                                          const QString &folder)
    {
        return FilterController::Dependencies{
            .clock = host.clock,
            .preferences = preferences,
            .extensions = extensions,
            .approvals = approvals,
            .service = names,
            .boot = boot,
            .processes = processes,
            .client = &client,
            .folder = folder,
        };
    }

    FilterTestHost host;
    FilterService names;
    FilterServiceClient client{names, host.folder.file(QStringLiteral("run")),
                               FilterTestHost::clientRequirement(), std::nullopt};
    LinuxFilterPreferences preferences{client};
    FakeSystemExtensions extensions;
    ApprovalCenter approvals;
    FakeBootSession boot;
};

} // namespace zoradur::test
