#include "AppSessions.h"

#include "Agents/AgentEventSpool.h"
#include "Platform/Clock.h"
#include "Traffic/TrafficStore.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

FrontApps::FrontApps(FrontmostApps *apps, QObject *parent)
    : QObject(parent)
    , m_apps(apps)
{
    refresh();
}

void FrontApps::refresh()
{
    QList<RunningApp> list = m_apps ? m_apps->runningApps() : QList<RunningApp>();
    if (list == m_list)
        return;
    m_list = std::move(list);
    Q_EMIT listChanged();
}

AppSessions::AppSessions(SessionStore::Dependencies store, AgentTree tree, QString spool,
                         FrontmostApps *frontmostApps, QObject *parent)
    : QObject(parent)
    , m_store(std::make_unique<SessionStore>(std::move(store)))
    , m_frontApps(std::make_unique<FrontApps>(frontmostApps))
    , m_tree(std::move(tree))
    , m_spool(std::move(spool))
    , m_clock(m_store->clock())
{
    m_timer.setInterval(tickInterval);
    // Coarse: the system may bunch these wake-ups with others.
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Without the traffic store there is nothing to feed the store with.
        if (!m_traffic)
            return;
        tick({m_traffic->apps(), m_traffic->networkKey(), m_traffic->networkName(),
              m_traffic->connected()},
             m_clock.now());
    });
}

AppSessions::~AppSessions() = default;

void AppSessions::start(TrafficStore &traffic)
{
    if (m_started)
        return;
    m_traffic = &traffic;
    start({{}, traffic.networkKey(), traffic.networkName(), traffic.connected()}, m_clock.now());
    m_timer.start();
}

void AppSessions::start(const Readings &readings, Date now)
{
    if (m_started)
        return;
    m_started = true;
    // The lid holder (the power helper's client) joins here once it exists.
    m_store->watchPower(now);
    if (m_store->keepAwakeForAgents())
        queueRescan(now);
    m_lastNetworkKey = readings.networkKey;
}

void AppSessions::queueRescan(Date now)
{
    m_lastTreeScan = now;
    if (m_tree.queueRescan)
        m_tree.queueRescan();
}

void AppSessions::tick(const Readings &readings, Date now)
{
    // 1. Hook events, in spool order.
    if (!m_spool.isEmpty()) {
        for (const AgentEvent &event : AgentEventSpool::drain(m_spool, now))
            m_store->handleAgentEvent(event);
    }
    // 2, 3. The agents' processes: a rescan now and then, the last one's roots now.
    QList<AgentProcessTree::Root> roots;
    if (m_store->keepAwakeForAgents()) {
        if (!m_lastTreeScan || now.secondsSince(*m_lastTreeScan) >= rescanSpacing)
            queueRescan(now);
        if (m_tree.roots)
            roots = m_tree.roots();
        roots.removeIf([](const AgentProcessTree::Root &root) { return root.agent.app; });
    }
    // 4.
    m_store->tick(readings.apps, roots, now, period);
    // 6. A switch between known networks, or a loss.
    if (readings.networkKey != m_lastNetworkKey) {
        if (!m_lastNetworkKey.isEmpty() && m_lastNetworkKey != "unknown"_L1)
            m_store->networkChanged(readings.connected
                                            ? tr("Switched to %1").arg(readings.networkName)
                                            : SessionStore::tr("Lost the network"),
                                    now);
        m_lastNetworkKey = readings.networkKey;
    }
    // 7. Outages recorded by the network journal join here once it exists.
}

// --- The relay's view ----------------------------------------------------------------------

std::optional<QString> AppSessions::modeDescription() const { return m_store->modeDescription(); }
bool AppSessions::awakeByPower() const { return m_store->awakeByPower(); }

QStringList AppSessions::agentSessionTitles() const
{
    QStringList titles;
    for (const WorkSession &session : m_store->agentSessions())
        titles.append(session.displayTitle());
    return titles;
}

bool AppSessions::allowLidClosed() const { return m_store->allowLidClosed(); }

std::optional<LidLease> AppSessions::addLidOwner(qint32 owner, Date until, const QString &reason,
                                                 Date now)
{
    return m_store->addLidOwner(owner, until, reason, now);
}

void AppSessions::removeLidOwner(qint32 owner, Date now) { m_store->removeLidOwner(owner, now); }
bool AppSessions::awakeOnPower() const { return m_store->awakeOnPower(); }
bool AppSessions::keepDisplayOn() const { return m_store->keepDisplayOn(); }
void AppSessions::setAwakeOnPower(bool on) { m_store->setAwakeOnPower(on); }
void AppSessions::setKeepDisplayOn(bool on) { m_store->setKeepDisplayOn(on); }
void AppSessions::handleAgentEvent(const AgentEvent &event) { m_store->handleAgentEvent(event); }

std::optional<RunningApp> AppSessions::openApp(const QString &nameOrID)
{
    m_frontApps->refresh();
    const QList<RunningApp> &apps = m_frontApps->list();
    const auto byID = std::find_if(apps.cbegin(), apps.cend(),
                                   [&](const RunningApp &app) { return app.id == nameOrID; });
    if (byID != apps.cend())
        return *byID;
    const QString name = nameOrID.trimmed();
    const auto byName = std::find_if(apps.cbegin(), apps.cend(), [&](const RunningApp &app) {
        return app.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (byName != apps.cend())
        return *byName;
    return std::nullopt;
}

Result<QString> AppSessions::startHold(const AwakeRelayRequest &request, Date now)
{
    if (const auto *quiet = std::get_if<AwakeRelayRequest::UntilQuiet>(&request.form)) {
        if (quiet->quietMinutes)
            m_store->setQuietMinutes(*quiet->quietMinutes);
        // Rows are matched by the app's id and by its name: a process's name, or an open
        // app's own name (an app not open yet goes by its id).
        QString name = u"Downloads"_s;
        if (quiet->app && quiet->app->startsWith("process:"_L1)) {
            name = quiet->app->sliced(QStringView(u"process:").size());
        } else if (quiet->app) {
            const std::optional<RunningApp> open =
                    m_frontApps->isAvailable() ? openApp(*quiet->app) : std::nullopt;
            name = open ? open->name : *quiet->app;
        }
        m_store->start(AwakeMode::untilQuiet(quiet->app, name), now);
        return m_store->modeDescription().value_or(QString());
    }
    const auto &front = std::get<AwakeRelayRequest::WhileFrontmost>(request.form);
    if (!m_frontApps->isAvailable())
        return Result<QString>::failure(
                tr("--while-frontmost isn’t available on this desktop: it doesn’t say which app "
                   "is in front."));
    const std::optional<RunningApp> app = openApp(front.app);
    if (!app)
        return Result<QString>::failure(tr("%1 isn’t open.").arg(front.app.trimmed()));
    const FrontmostCondition condition{
            app->id, app->name, front.display,
            front.seconds ? std::optional<Date>(now.addingSeconds(double(*front.seconds)))
                          : std::nullopt};
    m_store->setFrontmost(condition, m_store->frontmostApp(), now);
    return condition.label();
}

} // namespace zoradur
