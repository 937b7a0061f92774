// One whole diagnostic sample. About a dozen measurements start at once; their results are
// taken in a fixed order, the route facts are worked out from them, and a proxy tunnel or a
// connection where no ping answers gets web and HTTPS measurements on top. Nothing here fails:
// a measurement that fails is missing from the sample or counts as lost.
#include "DiagnosticProbe.h"

#include "ConnectionChecks.h"
#include "DiagnosticTools.h"

#include "ExitPath/ExitPathSource.h"
#include "FilterModel/KillSwitchPolicy.h"
#include "Models/QueuedResult.h"
#include "Platform/Clock.h"
#include "Platform/CurrentRoute.h"
#include "Platform/InterfaceKinds.h"

#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// A result a later step waits for: the step runs once the value is there.
template<typename T>
class Slot
{
public:
    void set(T value)
    {
        m_value = std::move(value);
        if (m_waiter)
            std::exchange(m_waiter, nullptr)();
    }
    void then(std::function<void()> step)
    {
        if (m_value)
            step();
        else
            m_waiter = std::move(step);
    }
    const T &value() const { return *m_value; }

private:
    std::optional<T> m_value;
    std::function<void()> m_waiter;
};

// The stand-in for a ping that was not made: the target, nothing answered, all lost.
PingResult skippedPing(const QString &host)
{
    return PingResult{host, {}, 100, std::nullopt};
}

const QStringList directTargets{u"1.1.1.1"_s, u"8.8.8.8"_s, u"9.9.9.9"_s, u"223.5.5.5"_s};
constexpr double portalTimeout = 4;
constexpr double httpsTimeout = 4;
constexpr int proxiedRequests = 4;
constexpr int fallbackRequests = 3;
constexpr int directRounds = 3;

} // namespace

class ProbeRun final : public QObject
{
public:
    using Done = std::function<void(DiagnosticSnapshot)>;

    ProbeRun(DiagnosticProbe &probe, bool checkPortal, bool offline,
             std::optional<ExitPath> exitPath, QObject *context, Done done)
        : QObject(&probe)
        , m_probe(probe)
        , m_use(probe.m_dependencies)
        , m_checkPortal(checkPortal)
        , m_offline(offline)
        , m_givenExit(std::move(exitPath))
        , m_context(context)
        , m_done(std::move(done))
    { }

    void start()
    {
        m_probe.radioSample(this, [this](RadioSample radio) {
            m_radio = std::move(radio);
            startMeasurements();
        });
    }

private:
    void startMeasurements()
    {
        if (m_givenExit || m_offline)
            m_exit.set(m_givenExit);
        else
            m_use.exitPaths.read(false, true, this,
                                 [this](ExitPath exit) { m_exit.set(std::move(exit)); });
        m_probe.routeQuery(this, [this](CommandResult r) { m_route.set(std::move(r)); });
        m_probe.serviceOrderQuery(this, [this](CommandResult r) { m_services.set(std::move(r)); });
        m_probe.resolverQuery(this, [this](CommandResult r) { m_resolvers.set(std::move(r)); });
        const QString internet = QString::fromLatin1(DiagnosticProbe::internetTarget);
        const QString secondary = QString::fromLatin1(DiagnosticProbe::secondaryTarget);
        if (m_offline) {
            m_internet.set(skippedPing(internet));
            m_secondary.set(skippedPing(secondary));
            m_dig.set(CommandResult{QString(), -1});
        } else {
            m_probe.ping(internet, DiagnosticProbe::internetCount, DiagnosticProbe::pingInterval,
                         this, [this](PingResult r) { m_internet.set(std::move(r)); });
            m_probe.ping(secondary, DiagnosticProbe::secondaryCount,
                         DiagnosticProbe::pingInterval, this,
                         [this](PingResult r) { m_secondary.set(std::move(r)); });
            m_probe.dnsTimingQuery(this, [this](CommandResult r) { m_dig.set(std::move(r)); });
        }
        if (m_checkPortal && !m_offline)
            m_use.checks.captivePortal(false, portalTimeout, this, [this](std::optional<bool> found) {
                m_portal.set(found);
            });
        else
            m_portal.set(std::nullopt);
        m_route.then([this] { takeRoute(); });
    }

    // The default route, and under a tunnel the physical network beneath it.
    void takeRoute()
    {
        const DiagnosticProbe::DefaultRoute route =
            DiagnosticProbe::parseDefaultRoute(m_route.value().output);
        m_routeInterface = route.interface;
        if (route.interface && m_use.kinds.isTunnel(*route.interface)) {
            m_tunnelled = true;
            runQueued(
                m_probe.m_queue, &m_probe, this,
                [this] { return DiagnosticProbe::physicalRoute(m_use.route.read(), m_use.kinds); },
                [this](std::optional<DiagnosticProbe::PhysicalRoute> physical) {
                    if (physical) {
                        m_interface = physical->interface;
                        m_gateway = physical->router;
                    }
                    startRouterMeasurements();
                });
            return;
        }
        m_interface = route.interface;
        m_gateway = route.gateway;
        startRouterMeasurements();
    }

    void startRouterMeasurements()
    {
        if (m_interface && m_use.kinds.isPhysical(*m_interface)
            && m_interface != m_radio.interface)
            m_wired = m_interface;
        if (m_gateway)
            m_probe.ping(*m_gateway, m_offline ? 1 : DiagnosticProbe::internetCount,
                         DiagnosticProbe::pingInterval, this,
                         [this](PingResult r) { m_router.set(std::move(r)); });
        else
            m_router.set(std::nullopt);
        if (m_wired && m_gateway)
            runQueued(
                m_probe.m_queue, &m_probe, this,
                [this, wired = *m_wired, gateway = *m_gateway] {
                    return gatewayHardwareAddress(m_use.route.read(), wired, gateway);
                },
                [this](std::optional<QString> mac) { m_mac.set(std::move(mac)); });
        else
            m_mac.set(std::nullopt);
        m_exit.then([this] { takeExitPath(); });
    }

    static std::optional<QString> gatewayHardwareAddress(const std::optional<RouteSnapshot> &route,
                                                         const QString &interface,
                                                         const QString &gateway)
    {
        if (!route)
            return std::nullopt;
        for (const RouteSnapshot::Service &service : route->services) {
            if (service.interfaceName == interface && service.router == gateway)
                return service.routerHardwareAddress;
        }
        return std::nullopt;
    }

    void takeExitPath()
    {
        const std::optional<ExitPath> &exit = m_exit.value();
        m_proxyTunnel = !m_offline && exit && exit->tunnelIsProxy();
        if (m_proxyTunnel) {
            m_use.checks.httpsTimings(proxiedRequests, httpsTimeout, this,
                                      [this](PingResult r) { m_https.set(std::move(r)); });
            const std::optional<QString> over = m_interface ? m_interface : m_radio.interface;
            if (over)
                m_use.checks.directTimings(*over, directTargets, directRounds, this,
                                           [this](PingResult r) { m_direct.set(std::move(r)); });
            else
                m_direct.set(std::nullopt);
        }
        if (m_tunnelled || (exit && exit->tunnel)) {
            m_tunneledRoute = true;
            collect();
            return;
        }
        runQueued(
            m_probe.m_queue, &m_probe, this,
            [this] {
                const std::optional<QString> carrier =
                    KillSwitchPolicy::ipv4CarrierName(m_use.routes);
                return carrier && m_use.kinds.isTunnel(*carrier);
            },
            [this](bool tunnelled) {
                m_tunneledRoute = tunnelled;
                collect();
            });
    }

    // Taken in a fixed order: a slow early measurement delays the use of later ones, not
    // their running.
    void collect()
    {
        m_router.then([this] {
            m_mac.then([this] {
                m_services.then([this] {
                    m_dig.then([this] {
                        m_resolvers.then([this] {
                            m_date = m_use.clock.now();
                            m_internet.then([this] { m_portal.then([this] { build(); }); });
                        });
                    });
                });
            });
        });
    }

    void build()
    {
        DiagnosticSnapshot &sample = m_sample;
        sample.date = m_date;
        sample.radio = m_radio;
        sample.gateway = m_gateway;
        sample.router = m_router.value();
        sample.internet = m_internet.value();
        sample.dnsMilliseconds = DiagnosticProbe::dnsMilliseconds(m_dig.value().output);
        sample.dnsServers = DiagnosticProbe::resolvers(m_resolvers.value().output);
        sample.captivePortal = m_portal.value();
        // The route's own interface as it printed it, where nothing better is known; with no
        // interface at all the sample names no service.
        const std::optional<QString> device =
            m_wired ? m_wired : (m_radio.interface ? m_radio.interface : m_routeInterface);
        if (device)
            sample.networkService =
                DiagnosticProbe::serviceName(m_services.value().output, *device);
        sample.wiredInterface = m_wired;
        sample.physicalGateway = m_gateway;
        sample.gatewayMAC = m_mac.value();
        sample.tunneledRoute = m_tunneledRoute;
        if (m_radio.interface)
            sample.radioAddress =
                DiagnosticProbe::linkAddressState(*m_radio.interface, m_use.addresses.read());
        m_secondary.then([this] {
            m_sample.secondary = m_secondary.value();
            nameTheExit();
            followUp();
        });
    }

    void nameTheExit()
    {
        const std::optional<ExitPath> &exit = m_exit.value();
        if (exit && exit->tunnelInUse())
            m_sample.via = exit->vpnName() ? exit->vpnName() : exit->interface;
    }

    void followUp()
    {
        if (m_proxyTunnel) {
            m_sample.viaProxy = true;
            m_https.then([this] {
                m_sample.https = m_https.value();
                m_direct.then([this] {
                    m_sample.direct = m_direct.value();
                    if (!m_sample.https->samples.isEmpty())
                        return finish();
                    // Every proxied request failed: is the web there at all?
                    m_use.checks.webReachable(this, [this](bool reachable) {
                        m_sample.httpReachable = reachable;
                        finish();
                    });
                });
            });
            return;
        }
        if (m_offline) {
            m_sample.httpReachable = false;
            return finish();
        }
        if (!m_sample.internet.samples.isEmpty() || !m_sample.secondary->samples.isEmpty())
            return finish();
        // No ping answered: ask the web, and time HTTPS meanwhile.
        m_use.checks.webReachable(this, [this](bool reachable) { m_web.set(reachable); });
        m_use.checks.httpsTimings(fallbackRequests, httpsTimeout, this,
                                  [this](PingResult r) { m_https.set(std::move(r)); });
        m_web.then([this] {
            m_https.then([this] {
                const bool answered = !m_https.value()->samples.isEmpty();
                m_sample.httpReachable = m_web.value() || answered;
                if (answered)
                    m_sample.https = m_https.value();
                finish();
            });
        });
    }

    void finish()
    {
        if (m_context)
            m_done(m_sample);
        deleteLater();
    }

    DiagnosticProbe &m_probe;
    const DiagnosticProbe::Dependencies &m_use;
    const bool m_checkPortal;
    const bool m_offline;
    const std::optional<ExitPath> m_givenExit;
    QPointer<QObject> m_context;
    Done m_done;

    RadioSample m_radio;
    Slot<std::optional<ExitPath>> m_exit;
    Slot<CommandResult> m_route;
    Slot<CommandResult> m_services;
    Slot<CommandResult> m_resolvers;
    Slot<CommandResult> m_dig;
    Slot<PingResult> m_internet;
    Slot<PingResult> m_secondary;
    Slot<std::optional<bool>> m_portal;
    Slot<std::optional<PingResult>> m_router;
    Slot<std::optional<QString>> m_mac;
    Slot<std::optional<PingResult>> m_https;
    Slot<std::optional<PingResult>> m_direct;
    Slot<bool> m_web;

    std::optional<QString> m_routeInterface;
    std::optional<QString> m_interface;
    std::optional<QString> m_gateway;
    std::optional<QString> m_wired;
    bool m_tunnelled = false;
    bool m_tunneledRoute = false;
    bool m_proxyTunnel = false;
    Date m_date;
    DiagnosticSnapshot m_sample;
};

void DiagnosticProbe::sample(bool checkPortal, bool offline, std::optional<ExitPath> exitPath,
                             QObject *context, std::function<void(DiagnosticSnapshot)> done)
{
    auto *run = new ProbeRun(*this, checkPortal, offline, std::move(exitPath), context,
                             std::move(done));
    run->start();
}

} // namespace zoradur
