// What a check does besides probing: the sign-in page step, the split proxy check, the
// watchers that follow every sample, and the route trace of a new outage.

#include "DiagnosticStore.h"

#include "Platform/Clock.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// An internet ping this slow on average suggests a proxy in the path.
constexpr double proxySuspicionMilliseconds = 250;
constexpr double portalProbeTimeout = 5;

constexpr auto outageTraceHost = "1.1.1.1";
constexpr int outageTraceHops = 12;

} // namespace

// --- Split proxy check ---

bool DiagnosticStore::offersProxyCheck() const
{
    if (!m_snapshot)
        return false;
    const bool tunnel = exitPath() && exitPath()->tunnel;
    if (tunnel || m_snapshot->captivePortal.value_or(false))
        return false;
    if (const std::optional<double> average = m_snapshot->internet.average())
        return *average >= proxySuspicionMilliseconds;
    return m_snapshot->dnsMilliseconds.has_value();
}

void DiagnosticStore::checkProxy(std::function<void()> done)
{
    if (m_checkingProxy) {
        if (done)
            done();
        return;
    }
    setCheckingProxy(true);
    const std::optional<QString> network =
        m_snapshot ? std::optional(m_snapshot->networkKey()) : std::nullopt;
    const bool tunnel = exitPath() && exitPath()->tunnel;
    const bool portal = m_snapshot && m_snapshot->captivePortal == true;
    const auto finish = [this, network, done](QList<SplitProxyCheck::Host> hosts,
                                              SplitProxyCheck::Verdict verdict) {
        assign(m_proxyCheck,
               std::optional(SplitProxyCheck{m_use.clock.now(), network, std::move(hosts),
                                             verdict}),
               &DiagnosticStore::proxyCheckChanged);
        setCheckingProxy(false);
        if (done)
            done();
    };
    if (tunnel)
        return finish({}, SplitProxyCheck::Verdict::behindVPN);
    if (portal)
        return finish({}, SplitProxyCheck::Verdict::signInFirst);
    m_use.neighbours.splitProxy.measure(this,
                                        [this, finish](const QList<SplitProxyCheck::Host> &hosts) {
                                            finish(hosts,
                                                   m_use.neighbours.splitProxy.verdict(hosts));
                                        });
}

// --- The sign-in page step of a check ---

void DiagnosticStore::checkPortal(const DiagnosticSnapshot &sample, bool httpFailed,
                                  bool internetReached,
                                  std::function<void(DiagnosticSnapshot)> done)
{
    DiagnosticNeighbours::Portal &portal = m_use.neighbours.portal;
    DiagnosticNeighbours::PortalAlternative &alternative = m_use.neighbours.portalAlternative;
    const QString key = sample.networkKey();
    const bool wifiWithGateway = !sample.wiredInterface && sample.gateway;
    const bool identifiable = sample.canIdentifyNetwork();

    // The alternative check belongs to one network: a new one starts it over.
    if (alternative.network() != key) {
        alternative.setNetwork(key);
        alternative.reset();
    }
    alternative.setCanRemember(identifiable && wifiWithGateway);
    if (!(wifiWithGateway && internetReached))
        alternative.reset();
    const bool remembered = identifiable && alternative.rememberedNetworks().contains(key);
    const Date now = m_use.clock.now();
    // A first failure of the alternative check is followed by another probe, so that a
    // second one can be counted.
    const bool due = portal.checkDue(key, httpFailed, now)
        || (alternative.failures() == 1 && alternative.isHidden() && internetReached);

    const auto finish = [this, sample, done] {
        DiagnosticNeighbours::Portal &portal = m_use.neighbours.portal;
        DiagnosticSnapshot checked = sample;
        portal.warnIfNeeded(m_use.clock.now());
        // A sample taken when no probe was due still carries the last answer.
        const std::optional<PortalCheck> last = portal.lastCheck();
        checked.captivePortal = last ? last->portalFound() : std::nullopt;
        if (portal.status().kind == PortalStatus::Kind::loggedOut
            && checked.captivePortal == true)
            checked.portalLoggedOut = true;
        done(checked);
    };
    if (!due)
        return finish();
    portal.probe(remembered, portalProbeTimeout, this,
                 [this, key, name = sample.networkName(), identifiable, remembered,
                  internetReached, wifiWithGateway, finish](const PortalCheck &check) mutable {
                     DiagnosticNeighbours::Portal &portal = m_use.neighbours.portal;
                     const Date now = m_use.clock.now();
                     portal.record(check, key, name, identifiable, now);
                     const bool countFailures = !remembered && !portal.prefersRegionalProbe();
                     m_use.neighbours.portalAlternative.record(check, countFailures,
                                                               internetReached,
                                                               wifiWithGateway, now);
                     finish();
                 });
}

// --- Follow-ups of a stored sample ---

void DiagnosticStore::updateDeviceNetworks(const DiagnosticSnapshot &sample)
{
    const bool portalKnown = m_use.neighbours.portal.knowsCurrentNetwork();
    later([this, sample, portalKnown] {
        m_use.neighbours.deviceNetworks.update(sample, portalKnown);
    });
}

void DiagnosticStore::refreshFollowUps()
{
    // Each in a step of its own, dated when it runs; none waits for another.
    later([this] { m_use.neighbours.wired.refresh(false, m_use.clock.now()); });
    later([this] { m_use.neighbours.shares.refresh(false, m_use.clock.now()); });
    later([this] { refreshIPv6(false); });
}

void DiagnosticStore::refreshIPv6(bool force, std::function<void()> done)
{
    if (!m_snapshot) {
        if (done)
            done();
        return;
    }
    m_use.neighbours.ipv6.refresh(m_snapshot->networkKey(), m_snapshot->captivePortal, metered(),
                                  force, m_use.clock.now(), this, [done] {
                                      if (done)
                                          done();
                                  });
}

void DiagnosticStore::traceOutage()
{
    const QString host = QString::fromLatin1(outageTraceHost);
    m_use.neighbours.trace.run(host, 1, false, outageTraceHops, this,
                               [this, host](const Result<QString> &output) {
                                   // A trace that could not run leaves nothing behind.
                                   if (!output)
                                       return;
                                   m_use.neighbours.survey.saveRoute(
                                       host, u"Automatic outage trace\n"_s + *output);
                               });
}

} // namespace zoradur
