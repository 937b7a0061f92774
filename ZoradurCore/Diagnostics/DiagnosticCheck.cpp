#include "DiagnosticCheck.h"

#include "DiagnosticProbe.h"
#include "ExitRefresh.h"
#include "IdleCounters.h"

#include "LAN/DeviceNotesStore.h"
#include "LAN/SetupNetworks.h"
#include "Platform/Clock.h"
#include "Platform/InterfaceKinds.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// Rates of traffic that make the network count as busy, in bytes a second: during the check,
// and since the previous one.
constexpr double busyDuringCheck = 125'000;
constexpr double busySinceLastCheck = 500'000;

} // namespace

struct DiagnosticCheck::Run
{
    std::function<void()> done;
    bool online = true;
    double spacing = 60;
    std::optional<quint64> startBytes;
    Date startDate;
    quint64 sleepCount = 0;
    quint64 pathRevision = 0;
    std::optional<quint64> endBytes;
    Date endDate;
    DiagnosticSnapshot sample;
    QList<double> secondary;
    bool busy = false;
};

DiagnosticCheck::DiagnosticCheck(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_use(dependencies)
{ }

double DiagnosticCheck::checkSpacing(int checkInterval, int offlineChecks)
{
    double spacing = std::max(checkInterval, 60);
    if (offlineChecks == 3)
        spacing = std::max(spacing, 120.0);
    else if (offlineChecks >= 4)
        spacing = std::max(spacing, 300.0);
    return spacing;
}

std::optional<quint64> DiagnosticCheck::portBytes(const std::optional<InterfaceReadings> &readings,
                                                  const InterfaceKinds &kinds)
{
    if (!readings)
        return std::nullopt;
    quint64 total = 0;
    for (auto it = readings->cbegin(); it != readings->cend(); ++it) {
        if (kinds.isPhysical(it.key()))
            total += it.value().received + it.value().sent;
    }
    return total;
}

bool DiagnosticCheck::busy(bool speedRunning, std::optional<quint64> startBytes,
                           std::optional<quint64> endBytes, Date start, Date end,
                           const std::optional<PortBytes> &last)
{
    if (speedRunning)
        return true;
    // A counter that went backwards (a link that came back) counts as nothing moved.
    const quint64 during =
        startBytes && endBytes && *endBytes >= *startBytes ? *endBytes - *startBytes : 0;
    const double seconds = end.secondsSince(start);
    const bool busyNow = seconds > 0 && double(during) / seconds >= busyDuringCheck;
    if (busyNow || !last || !endBytes)
        return busyNow;
    const quint64 since = *endBytes >= last->bytes ? *endBytes - last->bytes : 0;
    const double elapsed = end.secondsSince(last->date);
    return elapsed > 0 && double(since) / elapsed >= busySinceLastCheck;
}

std::optional<SetupNetworkMatch> DiagnosticCheck::setupNetwork(const DiagnosticSnapshot &sample,
                                                               bool internetReached,
                                                               const UserDefaults &defaults)
{
    if (internetReached || !sample.radio.ssid)
        return std::nullopt;
    return SetupNetworks::match(sample.radio.ssid, false,
                                DeviceNotesStore::byNetworkName(defaults));
}

std::optional<QUuid> DiagnosticCheck::outageToTrace(const QList<JournalEvent> &events,
                                                    const std::optional<QUuid> &traced)
{
    for (auto it = events.crbegin(); it != events.crend(); ++it) {
        if (it->kind == u"Unreachable"_s && it->open)
            return it->id == traced ? std::nullopt : std::optional<QUuid>(it->id);
    }
    return std::nullopt;
}

FastestDNSWatch::Context DiagnosticCheck::fastestDNSContext(const DiagnosticSnapshot &sample,
                                                            const QList<double> &secondary,
                                                            bool busy,
                                                            const Situation &situation)
{
    FastestDNSWatch::Context context;
    const bool identified = sample.canIdentifyNetwork();
    if (identified)
        context.network = sample.networkKey();
    context.name = sample.networkName();
    context.service = sample.networkService;
    context.interface = sample.wiredInterface ? sample.wiredInterface : sample.radio.interface;
    context.gateway = sample.gateway;
    context.resolvers = sample.dnsServers;
    context.lookupWorked = sample.dnsMilliseconds.has_value();
    context.networkUp = (sample.router && sample.router->average()) || sample.internet.average()
        || !secondary.isEmpty();
    FastestDNS::Moment &moment = context.moment;
    moment.network = context.network;
    moment.identified = identified;
    moment.connected = sample.gateway.has_value();
    moment.metered = situation.metered;
    moment.vpn = situation.exitPath && situation.exitPath->vpn() != ExitPath::VPN::off;
    moment.portal = situation.portalFound;
    moment.busy = busy || situation.speedRunning;
    moment.lowPower = situation.lowPower;
    return context;
}

void DiagnosticCheck::diagnose(std::function<void()> done)
{
    const Situation situation = m_use.store.situation();
    if (m_diagnosing || situation.sleeping) {
        if (done)
            done();
        return;
    }
    setDiagnosing(true);
    IdleCounters::count(situation.visible ? u"check visible"_s : u"check hidden"_s);

    auto run = std::make_shared<Run>();
    run->done = std::move(done);
    run->online = situation.pathSatisfied.value_or(true);
    const int inARow = run->online ? m_offlineChecks : m_offlineChecks + 1;
    run->spacing = checkSpacing(situation.checkInterval, inARow);
    if (run->online) {
        m_offlineChecks = 0;
    } else {
        ++m_offlineChecks;
        IdleCounters::count(u"check offline"_s);
    }
    run->startBytes = portBytes(m_use.counters.read(), m_use.kinds);
    run->startDate = m_use.clock.now();
    run->sleepCount = situation.sleepCount;
    run->pathRevision = situation.pathRevision;
    // The check probes the sign-in page in a step of its own.
    m_use.probe.sample(false, !run->online, situation.exitPath, this,
                       [this, run](DiagnosticSnapshot sample) { complete(run, std::move(sample)); });
}

void DiagnosticCheck::complete(std::shared_ptr<Run> run, DiagnosticSnapshot sample)
{
    if (m_use.store.situation().sleepCount != run->sleepCount) {
        // The machine slept while the probe ran: the sample describes no network now.
        m_lastCheck = Date();
        setDiagnosing(false);
        Q_EMIT voidedBySleep();
        if (run->done)
            run->done();
        return;
    }
    run->endBytes = portBytes(m_use.counters.read(), m_use.kinds);
    run->endDate = m_use.clock.now();
    const bool internetReached = sample.internet.average()
        || (sample.secondary && sample.secondary->average()) || sample.httpReachable == true;
    const bool httpFailed = sample.httpReachable == false;
    run->secondary = sample.secondary ? sample.secondary->samples : QList<double>();

    QPointer<DiagnosticCheck> self(this);
    m_use.store.checkPortal(
        sample, httpFailed, internetReached,
        [self, run, internetReached](DiagnosticSnapshot checked) {
            if (!self)
                return;
            DiagnosticCheck &check = *self;
            // A wired sample keeps what the probe run gave it.
            if (!checked.wiredInterface)
                checked.setupNetwork =
                    setupNetwork(checked, internetReached, check.m_use.defaults);
            run->sample = checked;
            Participants &store = check.m_use.store;

            const Situation now = store.situation();
            if (now.pathRevision == run->pathRevision && now.sleepCount == run->sleepCount) {
                store.recordJoinCheck(checked, run->startDate, run->online);
                if (run->online && now.associatedAt && checked.radio.ssid == now.radioName)
                    store.dismissJoinNotice(checked, *now.associatedAt, run->startDate);
            }
            store.publish(checked);
            store.observeLocalReach(checked);
            store.updateDeviceNetworks(checked);
            check.m_use.exit.refresh(false, false, [self, run] {
                if (!self)
                    return;
                DiagnosticCheck &check = *self;
                Participants &store = check.m_use.store;
                store.refreshFollowUps();
                if (store.situation().sleeping)
                    return check.end(run);
                store.ingest(run->sample, run->secondary, check.m_use.clock.now(), run->spacing);
                run->busy = busy(store.situation().speedRunning, run->startBytes, run->endBytes,
                                 run->startDate, run->endDate, check.m_lastPortBytes);
                check.m_lastPortBytes = run->endBytes
                    ? std::optional<PortBytes>(PortBytes{*run->endBytes, run->endDate})
                    : std::nullopt;
                Q_EMIT check.lastPortBytesChanged();
                check.feedObservers(run);
            });
        });
}

void DiagnosticCheck::feedObservers(std::shared_ptr<Run> run)
{
    QPointer<DiagnosticCheck> self(this);
    const auto trace = [self, run] {
        if (!self)
            return;
        if (self->m_use.store.situation().automaticTrace) {
            if (const std::optional<QUuid> outage =
                    outageToTrace(self->m_use.store.journalEvents(), self->m_tracedIncident)) {
                self->m_tracedIncident = outage;
                Q_EMIT self->tracedIncidentChanged();
                self->m_use.store.traceOutage();
            }
        }
        self->end(run);
    };
    // On a device's own Wi-Fi the router, mesh and DNS watchers learn nothing.
    if (run->sample.setupNetwork)
        return trace();
    Participants &store = m_use.store;
    store.observeRouter(run->sample, run->busy, run->spacing, [self, run, trace] {
        if (!self)
            return;
        Participants &store = self->m_use.store;
        store.observeNodes(run->sample, store.situation().locationAllowed, [self, run, trace] {
            if (!self)
                return;
            Participants &store = self->m_use.store;
            store.observeFastestDNS(
                fastestDNSContext(run->sample, run->secondary, run->busy, store.situation()),
                self->m_use.clock.now(), trace);
        });
    });
}

void DiagnosticCheck::end(const std::shared_ptr<Run> &run)
{
    m_lastCheck = m_use.clock.now();
    setDiagnosing(false);
    if (run->done)
        run->done();
}

void DiagnosticCheck::setDiagnosing(bool diagnosing)
{
    if (diagnosing == m_diagnosing)
        return;
    m_diagnosing = diagnosing;
    Q_EMIT diagnosingChanged();
}

} // namespace zoradur
