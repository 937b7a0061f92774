#include "SessionStore.h"

#include "AwakeSettings.h"
#include "Models/UserDefaults.h"
#include "Platform/Clock.h"
#include "Platform/FrontmostApps.h"
#include "Platform/PowerAssertions.h"
#include "Platform/PowerSources.h"

#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// Ends the person chose, or unplugging, need no notice.
bool isSilentEnd(const QString &note)
{
    return note == SessionStore::turnedOffNote() || note == SessionStore::replacedNote()
        || note == SessionStore::unpluggedNote();
}

QString assertionName(const QString &description)
{
    return u"Zoradur: "_s + description;
}

} // namespace

QString SessionStore::turnedOffNote() { return tr("Turned off"); }
QString SessionStore::replacedNote() { return tr("Replaced"); }
QString SessionStore::unpluggedNote() { return tr("Unplugged"); }
QString SessionStore::timerEndedNote() { return tr("Timer ended"); }
QString SessionStore::wentQuietNote() { return tr("Went quiet"); }
QString SessionStore::finishedNote() { return tr("Finished"); }
QString SessionStore::exitedNote() { return tr("Exited"); }

// --- The keep-awake session ----------------------------------------------------------------

void SessionStore::start(const AwakeMode &mode, bool byPower, Date now)
{
    if (m_awake)
        finishAwake(replacedNote(), now);
    m_mode = mode;
    m_awakeByPower = byPower;
    m_samples.clear();
    setWatched(m_watchedRate, std::nullopt);

    WorkSession session;
    session.id = QUuid::createUuid();
    session.kind = WorkSession::Kind::awake;
    session.title = byPower ? tr("While plugged in") : mode.untilText();
    session.start = now;
    session.lastActive = now;
    session.batteryStart = batteryNow();
    m_awake = session;
    Q_EMIT awakeChanged();

    updateAssertion(now);
    askForAlerts();
}

void SessionStore::finishAwake(const QString &note, Date now)
{
    if (!m_awake)
        return;
    WorkSession session = *m_awake;
    session.end = now;
    session.ended = note;
    session.batteryEnd = batteryNow();

    m_awake.reset();
    m_mode.reset();
    m_awakeByPower = false;
    m_samples.clear();
    setWatched(0, std::nullopt);
    Q_EMIT awakeChanged();

    updateAssertion(now);
    recordEnded(session);
    if (note == timerEndedNote() || note == wentQuietNote())
        checkPowerHold(now);
    if (isSilentEnd(note))
        return;

    // Read after the plugged-in hold had its chance to take over.
    const bool stillHeld = holdsAssertion();
    QString body = tr("Stayed awake %1").arg(session.summary(now));
    if (stillHeld)
        body += tr(" · still kept awake");
    QString title;
    if (note == wentQuietNote())
        title = stillHeld ? session.title : tr("Done. Your computer can sleep again");
    else
        title = tr("Awake timer ended");
    sendNotice(title, body, session);
}

void SessionStore::endAwake(Date now)
{
    if (!m_mode || m_awakeByPower)
        return;
    finishAwake(turnedOffNote(), now);
    checkPowerHold(now);
}

void SessionStore::turnOff(Date now)
{
    if (m_awakeByPower)
        setPowerSuppressed(true, now);
    finishAwake(turnedOffNote(), now);
    endFrontmost(turnedOffNote());
}

void SessionStore::stop()
{
    endFrontmost(turnedOffNote());
}

// --- The plugged-in hold -------------------------------------------------------------------

void SessionStore::watchPower(Date now)
{
    if (!m_awakeOnPower)
        return;
    if (m_dependencies.observesWorkspace && !m_powerWatcher) {
        const QPointer<SessionStore> self(this);
        m_powerWatcher = m_dependencies.power.watch([self] {
            if (self)
                self->powerChanged(self->m_dependencies.clock.now());
        });
    }
    if (!m_onAC)
        m_onAC = m_dependencies.power.current().onAC;
    if (m_onAC == false)
        setPowerSuppressed(false, now);
    checkPowerHold(now);
}

void SessionStore::checkPowerHold(Date now)
{
    if (m_awakeOnPower && m_onAC == true && !m_powerSuppressed && !m_awake)
        start(AwakeMode::indefinite(), true, now);
}

void SessionStore::powerChanged(Date now)
{
    const bool onAC = m_dependencies.power.current().onAC;
    if (m_onAC == onAC)
        return;
    m_onAC = onAC;
    setPowerSuppressed(false, now);
    if (onAC)
        checkPowerHold(now);
    else if (m_awakeByPower)
        finishAwake(unpluggedNote(), now);
}

// --- While an app is in front --------------------------------------------------------------

void SessionStore::setFrontmost(const FrontmostCondition &condition,
                                const std::optional<QString> &frontApp, Date now)
{
    m_frontmost = condition;
    m_frontmostEnded.reset();
    m_frontmostActive = frontApp == condition.app;
    setFrontmostAssertion(nullptr);
    if (m_dependencies.observesWorkspace && !m_frontmostWatcher && m_dependencies.frontmostApps) {
        const QPointer<SessionStore> self(this);
        m_frontmostWatcher = m_dependencies.frontmostApps->watch(
                [self](const std::optional<QString> &app) {
                    if (self)
                        self->frontAppChanged(app, self->m_dependencies.clock.now());
                },
                [self](const QString &app) {
                    if (self)
                        self->frontAppQuit(app);
                });
    }
    Q_EMIT frontmostChanged();
    checkFrontmost(now, std::nullopt);
}

std::optional<QString> SessionStore::frontmostApp() const
{
    if (!m_dependencies.frontmostApps || !m_dependencies.frontmostApps->knowsFrontmost())
        return std::nullopt;
    return m_dependencies.frontmostApps->frontmostID();
}

void SessionStore::frontAppChanged(const std::optional<QString> &app, Date now)
{
    if (!m_frontmost)
        return;
    const bool active = app && *app == m_frontmost->app;
    if (active != m_frontmostActive) {
        m_frontmostActive = active;
        Q_EMIT frontmostChanged();
    }
    checkFrontmost(now, std::nullopt);
}

void SessionStore::frontAppQuit(const QString &app)
{
    if (m_frontmost && app == m_frontmost->app)
        endFrontmost(tr("%1 quit").arg(m_frontmost->name));
}

void SessionStore::endFrontmost(const QString &note)
{
    if (!m_frontmost)
        return;
    m_frontmost.reset();
    m_frontmostActive = false;
    m_frontmostEnded = note;
    m_frontmostWatcher.reset();
    setFrontmostAssertion(nullptr);
    Q_EMIT frontmostChanged();
}

void SessionStore::checkFrontmost(Date now, std::optional<PowerState> power)
{
    if (!m_frontmost)
        return;
    if (m_frontmost->until && now >= *m_frontmost->until) {
        endFrontmost(timerEndedNote());
        return;
    }
    const PowerState reading = power ? *power : m_dependencies.power.current();
    if (!reading.onAC && reading.batteryPercent && m_lidBatteryFloor >= *reading.batteryPercent) {
        const qint64 percent = *reading.batteryPercent;
        const QString name = m_frontmost->name;
        endFrontmost(tr("Battery at %1%").arg(percent));
        sendNotice(tr("Let the computer sleep: battery at %1%").arg(percent),
                   tr("Zoradur stopped keeping it awake while %1 is in front.").arg(name),
                   std::nullopt);
        return;
    }
    if (m_frontmostActive && !m_frontmostAssertion)
        setFrontmostAssertion(m_dependencies.assertions.create(
                assertionName(m_frontmost->label()), m_frontmost->display));
    else if (!m_frontmostActive)
        setFrontmostAssertion(nullptr);
}

void SessionStore::setFrontmostAssertion(std::unique_ptr<SleepAssertion> assertion)
{
    if (!m_frontmostAssertion && !assertion)
        return;
    if (m_frontmostAssertion)
        m_frontmostAssertion->release();
    m_frontmostAssertion = std::move(assertion);
    Q_EMIT assertionChanged();
}

// --- The store's own assertion -------------------------------------------------------------

void SessionStore::updateAssertion(Date now)
{
    const QList<WorkSession> keeping = agentsKeepingAwake();
    if (m_mode || !keeping.isEmpty()) {
        // A held assertion keeps its name until the display choice changes.
        if (!m_assertion || m_displayHeld != m_keepDisplayOn) {
            QString name;
            if (const std::optional<QString> description = modeDescription()) {
                name = assertionName(*description);
            } else {
                QStringList titles;
                for (const WorkSession &session : keeping)
                    titles.append(session.title);
                titles.removeDuplicates();
                titles.sort();
                name = assertionName(titles.join(u", "_s) + tr(" working"));
            }
            if (m_assertion)
                m_assertion->release();
            m_assertion = m_dependencies.assertions.create(name, m_keepDisplayOn);
            Q_EMIT assertionChanged();
        }
        m_displayHeld = m_assertion && m_keepDisplayOn;
    } else {
        if (m_assertion) {
            m_assertion->release();
            m_assertion.reset();
            Q_EMIT assertionChanged();
        }
        m_displayHeld = false;
    }
    syncLidRequest(now);
}

// --- Lid owners ----------------------------------------------------------------------------

std::optional<LidLease> SessionStore::addLidOwner(qint32 pid, Date until, const QString &reason,
                                                  Date now)
{
    if (pid <= 0 || !m_allowLidClosed || !(until > now))
        return std::nullopt;
    m_lidOwners.insert(pid, LidOwner{until, reason.left(80)});
    updateAssertion(now);
    return m_lidRequest;
}

void SessionStore::removeLidOwner(qint32 pid, Date now)
{
    if (m_lidOwners.remove(pid) > 0)
        updateAssertion(now);
}

} // namespace zoradur
