#include "DiagnosticStore.h"

#include "DiagnosticProbe.h"

#include "Models/UserDefaults.h"
#include "Platform/Clock.h"
#include "Platform/PowerMode.h"
#include "Platform/NetworkPathMonitor.h"
#include "Platform/RouteEvents.h"
#include "Platform/SleepWake.h"
#include "Platform/WiFiEvents.h"

#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

void DiagnosticStore::Task::cancel()
{
    running = false;
    ++generation;
    wait.reset();
}

DiagnosticStore::DiagnosticStore(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_use(std::move(dependencies))
{
    DiagnosticNeighbours &neighbours = m_use.neighbours;
    m_exit = std::make_unique<ExitRefresh>(ExitRefresh::Dependencies{
        m_use.exitPaths,
        m_use.clock,
        [this] { return m_settings && m_settings->publicLookup(); },
        [this] { return m_snapshot; },
        [&journal = neighbours.journal](const QString &kind, const QString &detail,
                                        const QString &network, Date date) {
            journal.addEvent(kind, detail, network, date);
        },
    });
    m_settings = std::make_unique<DiagnosticSettings>(m_use.defaults, *m_exit);
    m_check = std::make_unique<DiagnosticCheck>(DiagnosticCheck::Dependencies{
        m_use.probe, *m_exit, *this, m_use.counters, m_use.kinds, m_use.defaults, m_use.clock});
    connect(m_check.get(), &DiagnosticCheck::diagnosingChanged, this,
            &DiagnosticStore::diagnosingChanged);
    // The check dropped a sample taken across a sleep and made the next check due at once.
    connect(m_check.get(), &DiagnosticCheck::voidedBySleep, this, [this] {
        m_promptCheck = true;
        cancelCheckPause();
    });

    QPointer<DiagnosticStore> self(this);
    neighbours.stutter.setHooks(
        [self] { return self && self->m_use.neighbours.starlink.isFresh(); },
        [self] {
            if (!self)
                return false;
            const std::optional<PortalCheck> last = self->m_use.neighbours.portal.lastCheck();
            return last && last->state == PortalCheck::State::portal;
        });

    m_nextScheduledTest =
        DiagnosticSettings::nextScheduledTest(m_settings->scheduleHours(), m_use.clock.now());
    connect(m_settings.get(), &DiagnosticSettings::scheduleHoursSet, this, [this](int hours) {
        assign(m_nextScheduledTest, DiagnosticSettings::nextScheduledTest(hours, m_use.clock.now()),
               &DiagnosticStore::nextScheduledTestChanged);
    });

    // Path reports, the location decision and Wi-Fi and route events each run as a step of
    // their own; sleep is heard directly, so that its bookkeeping is done before the system
    // lets the machine sleep.
    if (NetworkPathMonitor *monitor = m_use.pathMonitor) {
        connect(
            monitor, &NetworkPathMonitor::pathChanged, this,
            [this](const NetworkPath &path) { pathChanged(path.satisfied, path.expensive); },
            Qt::QueuedConnection);
        monitor->start();
    }
    applyLocationStatus(m_use.location.status());
    connect(&m_use.location, &LocationAccess::statusChanged, this,
            [this] { applyLocationStatus(m_use.location.status()); });
    if (SleepWake *sleepWake = m_use.sleepWake) {
        connect(sleepWake, &SleepWake::willSleep, this, &DiagnosticStore::willSleep);
        connect(sleepWake, &SleepWake::didWake, this, &DiagnosticStore::didWake);
    }
}

DiagnosticStore::~DiagnosticStore() = default;

void DiagnosticStore::later(std::function<void()> step)
{
    QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
}

void DiagnosticStore::start()
{
    startRadioTask();
    if (WiFiEvents *events = m_use.wifiEvents; events && !m_wifiEventsStarted) {
        m_wifiEventsStarted = true;
        connect(events, &WiFiEvents::changed, this, &DiagnosticStore::wifiChanged,
                Qt::QueuedConnection);
        events->start();
    }
    if (RouteEvents *events = m_use.routeEvents; events && !m_routeEventsStarted) {
        m_routeEventsStarted = true;
        connect(events, &RouteEvents::changed, this, &DiagnosticStore::routeChanged,
                Qt::QueuedConnection);
        events->start();
    }
    if (!m_starlinkStarted) {
        m_starlinkStarted = true;
        QPointer<DiagnosticStore> self(this);
        m_use.neighbours.starlink.start(
            [self] { return self && self->m_visible; },
            [self]() -> std::optional<QString> {
                if (!self || !self->m_snapshot)
                    return std::nullopt;
                return self->m_snapshot->networkKey();
            });
    }
    startCheckLoop();
}

void DiagnosticStore::stop()
{
    m_use.neighbours.journal.recordPause(m_use.clock.now());
    m_use.neighbours.portal.forgetSession();
    Q_EMIT speakingStopped();
    m_radioLoop.cancel();
    m_loop.cancel();
}

bool DiagnosticStore::metered() const
{
    return m_metered ? m_metered() : true;
}

void DiagnosticStore::diagnose(std::function<void()> done)
{
    m_check->diagnose(std::move(done));
}

// --- Latest sample and findings ---

void DiagnosticStore::setSnapshot(const DiagnosticSnapshot &sample)
{
    const std::optional<QString> previous =
        m_snapshot ? std::optional(m_snapshot->networkKey()) : std::nullopt;
    m_snapshot = sample;
    if (previous != sample.networkKey())
        ++m_networkRevision;
    Q_EMIT snapshotChanged();
}

void DiagnosticStore::setFindingsLevel(std::optional<ConnectionHealth> level)
{
    const std::optional<QString> network =
        m_snapshot ? std::optional(m_snapshot->networkKey()) : std::nullopt;
    if (level == m_findingsLevel && network == m_findingsNetwork)
        return;
    assign(m_findingsLevel, level, &DiagnosticStore::findingsLevelChanged);
    m_findingsNetwork = network;
}

std::optional<ConnectionHealth> DiagnosticStore::currentFindingsLevel() const
{
    if (!m_snapshot || !m_findingsNetwork || *m_findingsNetwork != m_snapshot->networkKey())
        return std::nullopt;
    return m_findingsLevel;
}

std::optional<ConnectionHealth> DiagnosticStore::overallHealth() const
{
    if (!m_snapshot)
        return std::nullopt;
    if (m_briefHealth) {
        if (const std::optional<ConnectionHealth> brief = m_briefHealth())
            return brief;
    }
    return merged(m_snapshot->health(), currentFindingsLevel());
}

// --- Messages ---

void DiagnosticStore::setError(const std::optional<QString> &error)
{
    assign(m_error, error, &DiagnosticStore::errorChanged);
}

void DiagnosticStore::setNotice(const std::optional<QString> &notice)
{
    assign(m_notice, notice, &DiagnosticStore::noticeChanged);
}

void DiagnosticStore::setScanning(bool scanning)
{
    assign(m_scanning, scanning, &DiagnosticStore::scanningChanged);
}

void DiagnosticStore::setCheckingProxy(bool checking)
{
    assign(m_checkingProxy, checking, &DiagnosticStore::checkingProxyChanged);
}

void DiagnosticStore::setSleeping(bool sleeping)
{
    assign(m_sleeping, sleeping, &DiagnosticStore::sleepingChanged);
}

// --- What the check asks of the store ---

DiagnosticCheck::Situation DiagnosticStore::situation() const
{
    DiagnosticCheck::Situation situation;
    situation.sleeping = m_sleeping;
    situation.visible = m_visible;
    situation.pathSatisfied = m_pathSatisfied;
    situation.checkInterval = m_settings->checkInterval();
    situation.sleepCount = quint64(m_sleepCount);
    situation.pathRevision = m_pathRevision;
    situation.exitPath = m_exit->exitPath();
    situation.associatedAt = m_associatedAt;
    situation.radioName = m_radio ? m_radio->ssid : std::nullopt;
    // No speed test runs until the app has them.
    situation.speedRunning = false;
    situation.locationAllowed = m_locationAllowed;
    situation.automaticTrace = m_settings->automaticTrace();
    situation.metered = metered();
    const std::optional<PortalCheck> portal = m_use.neighbours.portal.lastCheck();
    situation.portalFound = portal && portal->state == PortalCheck::State::portal;
    situation.lowPower = m_use.power.isLowPowerModeEnabled();
    return situation;
}

void DiagnosticStore::recordJoinCheck(const DiagnosticSnapshot &sample, Date start, bool online)
{
    m_use.neighbours.journal.recordJoinCheck(sample, start, online);
}

void DiagnosticStore::dismissJoinNotice(const DiagnosticSnapshot &sample, Date associatedAt,
                                        Date start)
{
    m_use.neighbours.journal.dismissJoinNotice(sample, associatedAt, start);
}

void DiagnosticStore::publish(const DiagnosticSnapshot &sample)
{
    setSnapshot(sample);
    if (m_onSnapshot)
        m_onSnapshot(sample);
}

void DiagnosticStore::observeLocalReach(const DiagnosticSnapshot &sample)
{
    m_use.neighbours.localReach.observe(sample,
                                        m_use.neighbours.portal.knowsCurrentNetwork());
}

void DiagnosticStore::ingest(const DiagnosticSnapshot &sample, const QList<double> &secondary,
                             Date now, double spacing)
{
    m_use.neighbours.journal.ingest(sample, secondary, now, spacing);
}

void DiagnosticStore::observeRouter(const DiagnosticSnapshot &sample, bool busy, double spacing,
                                    std::function<void()> done)
{
    m_use.neighbours.router.observe(sample, busy, spacing, this, std::move(done));
}

void DiagnosticStore::observeNodes(const DiagnosticSnapshot &sample, bool locationAllowed,
                                   std::function<void()> done)
{
    m_use.neighbours.nodes.observe(sample, locationAllowed, this, std::move(done));
}

void DiagnosticStore::observeFastestDNS(const FastestDNSWatch::Context &context, Date now,
                                        std::function<void()> done)
{
    m_use.neighbours.fastestDNS.observe(context, now, this, std::move(done));
}

QList<DiagnosticCheck::JournalEvent> DiagnosticStore::journalEvents() const
{
    return m_use.neighbours.journal.events();
}

} // namespace zoradur
