#include "DiagnosticServices.h"

#include "Diagnostics/DiagnosticProbe.h"
#include "Diagnostics/DiagnosticStore.h"
#include "Diagnostics/InertNeighbours.h"
#include "Diagnostics/NetworkConnectionChecks.h"
#include "ExitPath/ExitPathSource.h"
#include "Platform/HttpFetch.h"
#include "Platform/Linux/LinuxContinuousTimers.h"
#include "Platform/Linux/LinuxCurrentRoute.h"
#include "Platform/Linux/LinuxDiagnosticTools.h"
#include "Platform/Linux/LinuxExitPathReader.h"
#include "Platform/Linux/LinuxInterfaceAddresses.h"
#include "Platform/Linux/LinuxInterfaceByteCounters.h"
#include "Platform/Linux/LinuxInterfaceKinds.h"
#include "Platform/Linux/LinuxLocationAccess.h"
#include "Platform/Linux/LinuxNetworkPathMonitor.h"
#include "Platform/Linux/LinuxPowerMode.h"
#include "Platform/Linux/LinuxProcessTable.h"
#include "Platform/Linux/LinuxResolverSource.h"
#include "Platform/Linux/LinuxRouteEvents.h"
#include "Platform/Linux/LinuxRouteLookup.h"
#include "Platform/Linux/LinuxSleepWake.h"
#include "Platform/Linux/LinuxWiFiClient.h"
#include "Platform/Linux/LinuxWiFiEvents.h"
#include "Platform/Linux/LinuxWiFiRadio.h"
#include "Platform/Linux/LinuxWiFiScanner.h"
#include "Platform/Linux/NetworkManagerCurrentRoute.h"

#include <QGuiApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// Whether the web answers: the resolver operator's trace page, which HTTPS is also timed
// against, and a second operator's front page.
QList<QUrl> webEndpoints()
{
    return {ExitPathSource::traceURL(), QUrl(u"https://dns.google/"_s)};
}

// Everything the store measures through, in the order each needs the ones before it.
struct LinuxParts
{
    LinuxInterfaceKinds kinds;
    LinuxWiFiClient wifi;
    LinuxCurrentRoute kernelRoute{kinds, wifi};
    NetworkManagerCurrentRoute route{kernelRoute};
    LinuxRouteLookup routes;
    LinuxInterfaceAddresses addresses;
    LinuxResolverSource resolvers;
    LinuxProcessTable processes;
    LinuxDiagnosticTools tools{routes, route, kinds, resolvers};
    LinuxWiFiRadio radio{wifi};
    LinuxWiFiScanner scanner{wifi};
    LinuxExitPathReader exitReader{
        LinuxExitPathReader::Sources{routes, kinds, &processes, &addresses},
        QDBusConnection::systemBus(), std::chrono::milliseconds(1000)};
    NetworkHttpFetch fetch;
    NetworkConnectionChecks checks{fetch, ExitPathSource::traceURL(), webEndpoints()};
    LinuxInterfaceByteCounters counters;
    LinuxContinuousTimers timers;
    LinuxPowerMode power;
    LinuxLocationAccess location;
    LinuxWiFiEvents wifiEvents;
    LinuxRouteEvents routeEvents{kinds};
    LinuxSleepWake sleepWake;
    LinuxNetworkPathMonitor pathMonitor;
    InertNeighbours neighbours;
};

} // namespace

std::unique_ptr<DiagnosticServices> DiagnosticServices::system(const Clock &clock,
                                                               UserDefaults &defaults,
                                                               ToolsStore &tools)
{
    auto parts = std::make_shared<LinuxParts>();
    auto exitPaths = std::make_shared<ExitPathSource>(parts->exitReader, parts->fetch, clock);
    auto probe = std::make_shared<DiagnosticProbe>(DiagnosticProbe::Dependencies{
        parts->tools, parts->radio, parts->scanner, *exitPaths, parts->checks, parts->route,
        parts->routes, parts->addresses, parts->kinds, clock});
    auto store = std::make_unique<DiagnosticStore>(DiagnosticStore::Dependencies{
        .probe = *probe,
        .exitPaths = *exitPaths,
        .counters = parts->counters,
        .kinds = parts->kinds,
        .addresses = parts->addresses,
        .route = parts->route,
        .defaults = defaults,
        .clock = clock,
        .timers = parts->timers,
        .power = parts->power,
        .location = parts->location,
        .tools = tools,
        .neighbours = parts->neighbours.neighbours(),
        .wifiEvents = &parts->wifiEvents,
        .routeEvents = &parts->routeEvents,
        .sleepWake = &parts->sleepWake,
        .pathMonitor = &parts->pathMonitor,
        .applicationActive =
            [] {
                return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                    && QGuiApplication::applicationState() == Qt::ApplicationActive;
            },
    });
    // Members go in reverse order: the probe, then the exit-path source, then the readers
    // they use.
    struct Owned
    {
        std::shared_ptr<LinuxParts> parts;
        std::shared_ptr<ExitPathSource> exitPaths;
        std::shared_ptr<DiagnosticProbe> probe;
    };
    auto owned = std::make_shared<Owned>(Owned{parts, exitPaths, probe});
    return std::make_unique<DiagnosticServices>(std::move(store), std::move(owned));
}

DiagnosticServices::DiagnosticServices(std::unique_ptr<DiagnosticStore> store,
                                       std::shared_ptr<void> parts)
    : m_parts(std::move(parts))
    , m_store(std::move(store))
{ }

DiagnosticServices::~DiagnosticServices() = default;

} // namespace zoradur
