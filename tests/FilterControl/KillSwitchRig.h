#pragma once

#include "FilterControl/FilterController.h"
#include "FilterControl/KillSwitchMonitor.h"
#include "Ipc/FilterService.h"
#include "Models/UserDefaults.h"
#include "Traffic/TrafficStore.h"

#include "FakeBootSession.h"
#include "FakeExitPathReader.h"
#include "FakeFilterApprovals.h"
#include "FakeFilterPreferences.h"
#include "FakeNotifier.h"
#include "FakeProcessTable.h"
#include "FakeSystemExtensions.h"
#include "FakeVpnServiceList.h"
#include "Support/ManualClock.h"
#include "Support/SpinUntil.h"

#include <QCoreApplication>
#include <QDir>

#include <functional>
#include <memory>

namespace zoradur::test {

// A kill-switch monitor over fakes, with a filter controller over fakes in front of an
// installed, enabled filter; the traffic store and the clock are the test's.
struct KillSwitchRig
{
    static inline const ExitPath vpnUp{.interface = QStringLiteral("wg0"),
                                       .tunnel = true,
                                       .connected = {QStringLiteral("Mullvad")}};
    static inline const ExitPath vpnDown{.interface = QStringLiteral("wlan0")};

    KillSwitchRig(ManualClock &clock, const QString &folder)
        : clock(clock)
        , folder(folder)
        , defaults(QDir(folder).filePath(QStringLiteral("user-defaults.ini")))
        , monitor({clock, defaults, boot, reader, services, notifier})
    {
        reader.set(vpnDown);
        services.answer =
            QStringLiteral("* (Disconnected)   5C1F2E30 VPN (net.mullvad.vpn) \"Mullvad\"\n");
    }

    // The controller learns the filter's state at once, or only when the test settles it.
    void makeController(bool known = true)
    {
        filterPreferences.stored = {true, true, QVariantMap{{QStringLiteral("enabled"), true}}};
        controller = std::make_unique<FilterController>(FilterController::Dependencies{
            .clock = clock,
            .preferences = filterPreferences,
            .extensions = extensions,
            .approvals = approvals,
            .service = service,
            .boot = boot,
            .processes = processes,
            .client = nullptr,
            .folder = folder,
        });
        if (known)
            learnFilterState();
    }

    void learnFilterState()
    {
        filterPreferences.settle();
        extensions.answerProperties(extensions.last(FakeSystemExtensions::Kind::properties),
                                    {{QStringLiteral("co.orvel.zoradur.filter"),
                                      QStringLiteral("2"), true}});
    }

    // Started over the store and the controller, its first reading done.
    void start(TrafficStore &store)
    {
        if (!controller)
            makeController();
        monitor.start(&store, controller.get());
        settle();
    }

    // Runs what is queued, and the reading under way to its end.
    void settle()
    {
        QCoreApplication::processEvents();
        spinUntil([this] { return !monitor.isReading(); });
        QCoreApplication::processEvents();
    }

    // One pass of the loop, `seconds` after the last.
    void pass(double seconds = 1)
    {
        clock.advance(seconds);
        monitor.tick(clock.now());
        settle();
    }

    void changeExit(const ExitPath &exit)
    {
        reader.set(exit);
        reader.change();
        pass();
    }

    // Turned on, armed while the VPN carried all traffic, then the VPN gone.
    void block(TrafficStore &store)
    {
        start(store);
        store.modifyPreferences([](SavedPreferences &p) { p.killSwitch = true; });
        settle();
        changeExit(vpnUp);
        changeExit(vpnDown);
    }

    ManualClock &clock;
    QString folder;
    FakeFilterPreferences filterPreferences;
    FakeSystemExtensions extensions;
    FakeFilterApprovals approvals;
    FilterService service;
    FakeBootSession boot;
    FakeProcessTable processes;
    std::unique_ptr<FilterController> controller;
    UserDefaults defaults;
    FakeExitPathReader reader;
    FakeVpnServiceList services;
    FakeNotifier notifier;
    KillSwitchMonitor monitor;
};

} // namespace zoradur::test
