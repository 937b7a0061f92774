#include "KillSwitchMonitor.h"

#include "FilterControl/FilterController.h"
#include "FilterControl/ProfileChoices.h"
#include "FilterModel/KillSwitchPolicy.h"
#include "Models/Calendar.h"
#include "Models/UserDefaults.h"
#include "Platform/BootSession.h"
#include "Platform/Clock.h"
#include "Platform/ExitPathReader.h"
#include "Platform/Notifier.h"
#include "Platform/VpnServiceList.h"
#include "Settings/SavedPreferences.h"
#include "Traffic/TrafficStore.h"

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

using Status = KillSwitchState::Status;

QString key()
{
    return QString::fromLatin1(KillSwitchMonitor::armedBootKey);
}

bool isBlocking(const std::optional<KillSwitchState> &state)
{
    return state && state->isBlocking();
}

bool isActive(const std::optional<KillSwitchState> &state)
{
    return state && state->isArmedStatus();
}

} // namespace

KillSwitchMonitor::KillSwitchMonitor(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_clock(dependencies.clock)
    , m_defaults(dependencies.defaults)
    , m_boot(dependencies.boot)
    , m_reader(dependencies.reader)
    , m_services(dependencies.services)
    , m_notifier(dependencies.notifier)
{
    // A change is only noted here; the next pass, a second later at most, reads the exit path.
    connect(&m_reader, &ExitPathReader::changed, this, [this] { m_changed = true; });
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(m_clock.now()); });
}

KillSwitchMonitor::~KillSwitchMonitor()
{
    setWatching(false);
}

void KillSwitchMonitor::start(TrafficStore *store, FilterController *filter)
{
    if (m_stopped)
        return;
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    if (m_filter)
        disconnect(m_filter, nullptr, this, nullptr);
    m_store = store;
    m_filter = filter;
    // Queued: the monitor changes the settings itself while it evaluates.
    const auto refreshNow = [this] {
        if (!m_stopped)
            refresh(m_clock.now());
    };
    if (store)
        connect(store, &TrafficStore::preferencesChanged, this, refreshNow, Qt::QueuedConnection);
    if (filter) {
        connect(filter, &FilterController::activeChanged, this, refreshNow, Qt::QueuedConnection);
        connect(filter, &FilterController::stateKnownChanged, this, refreshNow,
                Qt::QueuedConnection);
    }
    if (m_timer.isActive())
        return;
    m_timer.start(idleInterval);
    tick(m_clock.now());
}

void KillSwitchMonitor::stop()
{
    m_stopped = true;
    m_timer.stop();
    setWatching(false);
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    if (m_filter)
        disconnect(m_filter, nullptr, this, nullptr);
}

bool KillSwitchMonitor::engaged() const
{
    return m_state && (m_state->status == Status::blocking || m_state->status == Status::allowed);
}

void KillSwitchMonitor::tick(Date now)
{
    if (m_stopped)
        return;
    refresh(now);
    const int interval = wanted() ? wantedInterval : idleInterval;
    if (m_timer.isActive() && m_timer.interval() != interval)
        m_timer.setInterval(interval);
}

bool KillSwitchMonitor::wanted() const
{
    if (!m_store)
        return false;
    const SavedPreferences &preferences = m_store->preferences();
    return preferences.killSwitch.value_or(false) || preferences.anyProfileRequiresVPN();
}

void KillSwitchMonitor::refresh(Date now)
{
    if (!m_store)
        return;
    if (!wanted()) {
        setWatching(false);
        // Handed over once, and again only while the filter still holds an armed policy.
        if (m_state || (m_filter && m_filter->killSwitch().armed)) {
            m_exit.reset();
            if (m_filter && m_filter->stateKnown())
                m_filter->setKillSwitch(KillSwitchPolicy{});
            publish(std::nullopt, now);
        }
        if (m_defaults.contains(key()))
            m_defaults.remove(key());
        return;
    }
    setWatching(true);
    // A reading under way: this pass works with the exit path already held.
    if (m_reading)
        return evaluate(now);
    const double elapsed = m_lastRead ? now.secondsSince(*m_lastRead)
                                      : std::numeric_limits<double>::infinity();
    if (!KillSwitchState::readDue(m_changed, m_exit.has_value(), elapsed))
        return evaluate(now);
    startReading();
}

void KillSwitchMonitor::startReading()
{
    m_reading = true;
    m_changed = false;
    m_readings.async([this] {
        const ExitPath exit = m_reader.read();
        // Without the list no VPN app is known; the ones built in still pass.
        const QString serviceList = m_services.read().toOptional().value_or(QString());
        // The queue is joined before the monitor goes, so `this` is alive to post to.
        QMetaObject::invokeMethod(
            this, [this, exit, serviceList] { finishReading(exit, serviceList); },
            Qt::QueuedConnection);
    });
}

void KillSwitchMonitor::finishReading(const ExitPath &exit, const QString &serviceList)
{
    m_reading = false;
    if (m_stopped)
        return;
    const Date now = m_clock.now();
    m_lastRead = now;
    m_exit = exit;
    m_vpnApps = KillSwitchPolicy::configuredApps(serviceList);
    evaluate(now);
}

void KillSwitchMonitor::evaluate(Date now)
{
    // Before the filter's configuration has loaded, what it holds is unknown: a policy handed
    // over now would keep the stored one from being taken up.
    if (!m_store || !m_filter || !m_exit || !m_filter->stateKnown())
        return;
    const bool full = m_exit->isFullTunnel();
    const bool armed = syncArmedBoot(m_store->preferences().killSwitch.value_or(false), full);

    // The allowance ends when it runs out, or as soon as the VPN is back.
    if (const std::optional<Date> until = m_store->preferences().killSwitchAllowedUntil;
        until && (full || !(*until > now))) {
        m_store->modifyPreferences(
            [](SavedPreferences &preferences) { preferences.killSwitchAllowedUntil.reset(); });
    }

    // The filter's policy follows the global switch and the arming alone: a profile's own VPN
    // requirement reaches the filter with that profile's policy.
    SavedPreferences inheriting = m_store->preferences();
    inheriting.setVPNRequirement(inheriting.profile.rawValue, ProfileVPNRequirement::inherit);
    const KillSwitchState policyState =
        KillSwitchState::evaluate(inheriting, m_filter->isActive(), *m_exit, armed, now);
    KillSwitchPolicy policy = policyState.policy(m_vpnApps);
    policy.vpnApps = m_vpnApps;
    m_filter->setKillSwitch(policy);

    std::optional<KillSwitchState> next;
    if (const SavedPreferences &preferences = m_store->preferences();
        ProfileChoices::killSwitchEnabled(preferences))
        next = KillSwitchState::evaluate(preferences, m_filter->isActive(), *m_exit, armed, now);
    publish(next, now);
}

bool KillSwitchMonitor::syncArmedBoot(bool killSwitchOn, bool vpnUp)
{
    const QString boot = KillSwitchState::bootSession(m_boot);
    const QVariant stored = m_defaults.value(key());
    const std::optional<QString> armedBoot = KillSwitchState::armedSession(
        KillSwitchState::storedArmedSession(stored, boot, m_boot.bootTime().value_or(0.0)), boot,
        killSwitchOn, vpnUp);
    if (stored.typeId() == QMetaType::QString) {
        if (!armedBoot)
            m_defaults.remove(key());
        else if (*armedBoot != stored.toString())
            m_defaults.setValue(key(), *armedBoot);
    } else if (armedBoot) {
        // An older form (a number) is left alone until there is a boot to write.
        m_defaults.setValue(key(), *armedBoot);
    }
    return armedBoot.has_value();
}

void KillSwitchMonitor::publish(const std::optional<KillSwitchState> &next, Date now)
{
    const std::optional<KillSwitchState> old = m_state;
    if (old != next) {
        m_state = next;
        Q_EMIT stateChanged();
    }
    if (isBlocking(next) && !isBlocking(old))
        noticeBlocked();
    if (isBlocking(old) && !isBlocking(next))
        m_notifier.withdraw(QString::fromUtf16(blockedNotice));
    // While the filter is being turned on, off or reconfigured, a lapse is expected.
    if (isActive(old) && next && next->status == Status::needsFilter
        && !(m_filter && m_filter->busy()))
        noticeLapsed(*next, now);
    if (isActive(next) && !isActive(old))
        m_notifier.withdraw(QString::fromUtf16(lapsedNotice));
}

void KillSwitchMonitor::noticeBlocked()
{
    const double at = m_clock.monotonicSeconds();
    if (m_lastNotice && !(at - *m_lastNotice > noticeInterval))
        return;
    m_lastNotice = at;
    m_notifier.post(NotificationRequest{
        QString::fromUtf16(blockedNotice),
        tr("Blocked: VPN is down"),
        tr("Zoradur holds new connections back until your VPN is back, so nothing leaks over "
           "this network. Reconnect it, or allow traffic for 5 minutes."),
        QString::fromUtf16(noticeCategory),
        {},
    });
}

void KillSwitchMonitor::noticeLapsed(const KillSwitchState &state, Date now)
{
    m_notifier.post(NotificationRequest{QString::fromUtf16(lapsedNotice),
                                        state.title(now, Calendar::current()), state.detail(),
                                        QString(), {}});
}

void KillSwitchMonitor::setWatching(bool watching)
{
    if (m_watching == watching)
        return;
    m_watching = watching;
    m_reader.setWatching(watching);
}

void KillSwitchMonitor::allowFor(int minutes)
{
    const Date now = m_clock.now();
    if (m_store) {
        m_store->modifyPreferences([now, minutes](SavedPreferences &preferences) {
            preferences.killSwitchAllowedUntil = now.addingSeconds(minutes * 60.0);
        });
    }
    evaluate(now);
}

void KillSwitchMonitor::blockAgain()
{
    if (m_store) {
        m_store->modifyPreferences(
            [](SavedPreferences &preferences) { preferences.killSwitchAllowedUntil.reset(); });
    }
    evaluate(m_clock.now());
}

void KillSwitchMonitor::setEnabled(bool on)
{
    if (m_store)
        m_store->modifyPreferences(
            [on](SavedPreferences &preferences) { preferences.setProfileKillSwitch(on); });
    refreshSoon();
}

void KillSwitchMonitor::setKillSwitch(bool on)
{
    if (m_store)
        m_store->modifyPreferences(
            [on](SavedPreferences &preferences) { preferences.setDefaultKillSwitch(on); });
    refreshSoon();
}

void KillSwitchMonitor::setVPNRequirement(ProfileVPNRequirement requirement,
                                          const QString &profile)
{
    if (!m_store)
        return;
    m_store->modifyPreferences([&](SavedPreferences &preferences) {
        preferences.setVPNRequirement(profile, requirement);
        if (!ProfileChoices::killSwitchEnabled(preferences))
            preferences.killSwitchAllowedUntil.reset();
    });
    refreshSoon();
}

void KillSwitchMonitor::refreshSoon()
{
    m_changed = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_stopped)
                refresh(m_clock.now());
        },
        Qt::QueuedConnection);
}

QJsonObject KillSwitchMonitor::report(const Calendar &calendar) const
{
    std::optional<SavedPreferences> preferences;
    if (m_store)
        preferences = m_store->preferences();
    return KillSwitchState::statusRecord(m_state, preferences, m_clock.now(), calendar);
}

} // namespace zoradur
