#pragma once

#include "Diagnostics/DiagnosticStore.h"
#include "Explainer/ToolsStore.h"
#include "Models/UserDefaults.h"

#include "FakeContinuousTimers.h"
#include "FakeInterfaceByteCounters.h"
#include "FakeLocationAccess.h"
#include "FakeNeighbours.h"
#include "FakeNetworkPathMonitor.h"
#include "FakePowerMode.h"
#include "FakeRouteEvents.h"
#include "FakeSleepWake.h"
#include "ProbeRig.h"
#include "Support/SpinUntil.h"

#include <QCoreApplication>

#include <memory>

namespace zoradur::test {

// A diagnostics store over a probe of fakes (the healthy Wi-Fi laptop of ProbeRig), fake
// neighbours and platform events, and waits on the manual clock: time moves only through
// `advance`, which lets the store finish what each due wait started before moving on.
struct StoreRig : ProbeRig
{
    explicit StoreRig(const QString &folder)
        : defaults(folder + QStringLiteral("/defaults.ini"))
    {
        counters.readings = {InterfaceReadings{{QStringLiteral("en0"), ByteCount{1000, 1000}}}};
        reader.set(ExitPath{.interface = QStringLiteral("en0")});
        timers.settle = [this] { settle(); };
    }

    DiagnosticStore &make()
    {
        store = std::make_unique<DiagnosticStore>(dependencies(defaults, toolsStore));
        settle();
        return *store;
    }

    // The store's collaborators, with the defaults and tools store of whoever owns it (the
    // app's, where the app builds the store over this rig).
    DiagnosticStore::Dependencies dependencies(UserDefaults &storeDefaults, ToolsStore &tools)
    {
        return DiagnosticStore::Dependencies{
            .probe = probe,
            .exitPaths = exitPaths,
            .counters = counters,
            .kinds = kinds,
            .addresses = addresses,
            .route = route,
            .defaults = storeDefaults,
            .clock = clock,
            .timers = timers,
            .power = power,
            .location = location,
            .tools = tools,
            .neighbours = neighbours.neighbours(),
            .wifiEvents = &wifiEvents,
            .routeEvents = &routeEvents,
            .sleepWake = &sleepWake,
            .pathMonitor = &pathMonitor,
            .applicationActive = [this] { return applicationActive; },
        };
    }

    // Lets the store finish what it started: checks, radio readings and the steps queued
    // between them.
    void settle()
    {
        for (int round = 0; round < 4; ++round) {
            spinUntil([this] { return !store || (!store->diagnosing() && !store->readingRadio()); });
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // Runs one check to its end.
    void diagnose()
    {
        bool done = false;
        store->diagnose([&done] { done = true; });
        spinUntil([&done] { return done; });
        settle();
    }

    void advance(double seconds)
    {
        timers.advance(seconds);
        settle();
    }

    // Connects the radio to another network (or none: not associated).
    void joinWiFi(std::optional<QString> name, int rssi = -55)
    {
        WiFiInterfaceReading wifi = *radio.reading;
        wifi.ssid = std::move(name);
        wifi.rssi = wifi.ssid ? rssi : 0;
        wifi.bssid = wifi.ssid ? std::optional(QStringLiteral("a4:2b:b0:11:22:33")) : std::nullopt;
        radio.set(wifi);
    }

    int checkCount() const { return int(tools.requestsOf(DiagnosticTool::dnsTiming).size()); }

    UserDefaults defaults;
    FakeInterfaceByteCounters counters;
    FakeContinuousTimers timers{clock};
    FakePowerMode power;
    FakeLocationAccess location;
    ToolsStore toolsStore{clock, [](QObject *, ExpertTools::SocketsDone) {}};
    FakeNeighbours neighbours;
    FakeWiFiEvents wifiEvents;
    FakeRouteEvents routeEvents;
    FakeSleepWake sleepWake;
    FakeNetworkPathMonitor pathMonitor;
    bool applicationActive = false;
    std::unique_ptr<DiagnosticStore> store;
};

} // namespace zoradur::test
