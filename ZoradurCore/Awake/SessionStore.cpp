#include "SessionStore.h"

#include "AwakeSettings.h"
#include "LidHolding.h"
#include "Models/UserDefaults.h"
#include "Platform/Clock.h"
#include "Platform/FrontmostApps.h"
#include "Platform/PowerSources.h"
#include "Traffic/AppTraffic.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// The user defaults file keeps every value as text, so a Boolean or a number reads back as
// its text; what reads as neither is of the wrong type and gives the default.
std::optional<bool> storedBool(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        if (value.toString() == "true"_L1)
            return true;
        if (value.toString() == "false"_L1)
            return false;
    }
    return std::nullopt;
}

std::optional<int> storedInt(const QVariant &value)
{
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
        bool ok = false;
        const int number = value.toInt(&ok);
        return ok ? std::optional<int>(number) : std::nullopt;
    }
    if (value.typeId() == QMetaType::QString) {
        static const QRegularExpression digits(u"^-?[0-9]{1,9}$"_s);
        if (digits.match(value.toString()).hasMatch())
            return value.toString().toInt();
    }
    return std::nullopt;
}

} // namespace

SessionStore::SessionStore(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
{
    readSettings();
    if (!m_dependencies.directory.isEmpty())
        loadHistoryFile();
}

SessionStore::~SessionStore() = default;

void SessionStore::readSettings()
{
    const UserDefaults &defaults = m_dependencies.defaults;
    const auto strictBool = [&](const DefaultsKey<bool> &key) {
        return storedBool(defaults.value(key.key())).value_or(key.defaultValue);
    };
    const auto strictInt = [&](const DefaultsKey<int> &key) {
        return storedInt(defaults.value(key.key())).value_or(key.defaultValue);
    };
    // Any other Boolean reads as the platform reads one: absent is false.
    const auto plainBool = [&](const DefaultsKey<bool> &key) {
        return defaults.value(key.key()).toBool();
    };
    m_keepAwakeForAgents = strictBool(AwakeSettings::agents);
    m_keepAwakeWhileWaiting = plainBool(AwakeSettings::waiting);
    m_allowLidClosed = plainBool(AwakeSettings::lidClosed);
    m_lidClosedForAwake = plainBool(AwakeSettings::lidForAwake);
    m_lidBatteryFloor = strictInt(AwakeSettings::lidFloor);
    m_lidOnlyOnAC = plainBool(AwakeSettings::lidAC);
    m_lidMaxHours = strictInt(AwakeSettings::lidHours);
    m_notify = strictBool(AwakeSettings::notify);
    m_quietMinutes = strictInt(AwakeSettings::quietMinutes);
    m_keepDisplayOn = plainBool(AwakeSettings::display);
    m_awakeOnPower = plainBool(AwakeSettings::power);
    // A suppression lasts until the computer restarts.
    const QVariant powerOff = defaults.value(QString::fromLatin1(AwakeSettings::powerOff));
    m_powerSuppressed = powerOff.typeId() == QMetaType::QDateTime
        && Date::fromDateTime(powerOff.toDateTime()).secondsSince1970() > m_dependencies.bootTime;
    const QVariant webhook = defaults.value(AwakeSettings::webhook.key());
    m_webhook = webhook.typeId() == QMetaType::QString ? webhook.toString() : QString();
}

// --- Settings ------------------------------------------------------------------------------

namespace {

template<typename T>
bool assign(T &member, const T &value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}

} // namespace

void SessionStore::setKeepAwakeForAgents(bool on)
{
    if (assign(m_keepAwakeForAgents, on))
        Q_EMIT settingsChanged();
    m_dependencies.defaults.set(AwakeSettings::agents, on);
    updateAssertion(m_dependencies.clock.now());
}

void SessionStore::setKeepAwakeWhileWaiting(bool on)
{
    if (assign(m_keepAwakeWhileWaiting, on))
        Q_EMIT settingsChanged();
    m_dependencies.defaults.set(AwakeSettings::waiting, on);
    updateAssertion(m_dependencies.clock.now());
}

void SessionStore::setAllowLidClosed(bool on)
{
    if (assign(m_allowLidClosed, on))
        Q_EMIT settingsChanged();
    m_dependencies.defaults.set(AwakeSettings::lidClosed, on);
    updateAssertion(m_dependencies.clock.now());
}

void SessionStore::setLidClosedForAwake(bool on)
{
    if (assign(m_lidClosedForAwake, on))
        Q_EMIT settingsChanged();
    m_dependencies.defaults.set(AwakeSettings::lidForAwake, on);
    updateAssertion(m_dependencies.clock.now());
}

void SessionStore::setLidBatteryFloor(int percent)
{
    if (assign(m_lidBatteryFloor, percent))
        Q_EMIT settingsChanged();
    m_dependencies.defaults.set(AwakeSettings::lidFloor, percent);
    updateAssertion(m_dependencies.clock.now());
}

void SessionStore::setLidOnlyOnAC(bool on)
{
    if (assign(m_lidOnlyOnAC, on))
        Q_EMIT settingsChanged();
    m_dependencies.defaults.set(AwakeSettings::lidAC, on);
    updateAssertion(m_dependencies.clock.now());
}

void SessionStore::setLidMaxHours(int hours)
{
    if (assign(m_lidMaxHours, hours))
        Q_EMIT settingsChanged();
    m_dependencies.defaults.set(AwakeSettings::lidHours, hours);
    updateAssertion(m_dependencies.clock.now());
}

void SessionStore::setNotify(bool on)
{
    if (assign(m_notify, on))
        Q_EMIT settingsChanged();
    m_dependencies.defaults.set(AwakeSettings::notify, on);
}

void SessionStore::setQuietMinutes(int minutes)
{
    if (assign(m_quietMinutes, minutes))
        Q_EMIT settingsChanged();
    m_dependencies.defaults.set(AwakeSettings::quietMinutes, minutes);
}

void SessionStore::setWebhook(const QString &address)
{
    if (assign(m_webhook, address))
        Q_EMIT settingsChanged();
    m_dependencies.defaults.set(AwakeSettings::webhook, address);
}

void SessionStore::setKeepDisplayOn(bool on)
{
    if (assign(m_keepDisplayOn, on))
        Q_EMIT settingsChanged();
    m_dependencies.defaults.set(AwakeSettings::display, on);
    const Date now = m_dependencies.clock.now();
    updateAssertion(now);
    if (m_frontmost && m_frontmost->display != on) {
        FrontmostCondition condition = *m_frontmost;
        condition.display = on;
        setFrontmost(condition,
                     m_frontmostActive ? std::optional<QString>(condition.app) : std::nullopt, now);
    }
}

void SessionStore::setAwakeOnPower(bool on)
{
    const bool changed = assign(m_awakeOnPower, on);
    m_dependencies.defaults.set(AwakeSettings::power, on);
    if (!changed)
        return;
    Q_EMIT settingsChanged();
    const Date now = m_dependencies.clock.now();
    if (on)
        watchPower(now);
    else if (m_awakeByPower)
        finishAwake(QCoreApplication::translate("SessionStore", "Turned off"), now);
}

void SessionStore::setPowerSuppressed(bool suppressed, Date now)
{
    if (suppressed)
        m_dependencies.defaults.setValue(QString::fromLatin1(AwakeSettings::powerOff),
                                         now.toDateTime());
    else
        m_dependencies.defaults.remove(QString::fromLatin1(AwakeSettings::powerOff));
    if (assign(m_powerSuppressed, suppressed))
        Q_EMIT awakeChanged();
}

// --- Lid holder ----------------------------------------------------------------------------

void SessionStore::setLid(LidHolding *holder)
{
    m_lid = holder;
    pushLidRequest();
}

void SessionStore::pushLidRequest()
{
    if (m_lid)
        m_lid->want(m_lidRequest);
}

// --- Queries -------------------------------------------------------------------------------

QList<WorkSession> SessionStore::agentSessions() const
{
    QList<WorkSession> sessions = m_agents.values();
    std::stable_sort(sessions.begin(), sessions.end(),
                     [](const WorkSession &a, const WorkSession &b) { return a.start < b.start; });
    return sessions;
}

QStringList SessionStore::agentKeysByStart() const
{
    QStringList keys = m_agents.keys();
    std::stable_sort(keys.begin(), keys.end(), [this](const QString &a, const QString &b) {
        return m_agents[a].start < m_agents[b].start;
    });
    return keys;
}

QList<WorkSession> SessionStore::agentsKeepingAwake() const
{
    if (!m_keepAwakeForAgents)
        return {};
    QList<WorkSession> sessions = agentSessions();
    sessions.removeIf([this](const WorkSession &session) {
        return session.state == AgentState::stalled
            || (session.state == AgentState::waitingForYou && !m_keepAwakeWhileWaiting);
    });
    return sessions;
}

bool SessionStore::powerHoldActive() const
{
    return m_awakeOnPower && m_onAC == true && !m_powerSuppressed;
}

bool SessionStore::powerHoldSuppressed() const
{
    return m_awakeOnPower && m_onAC == true && m_powerSuppressed;
}

std::optional<QString> SessionStore::modeDescription() const
{
    if (m_awakeByPower)
        return QCoreApplication::translate("SessionStore", "While plugged in");
    if (m_mode)
        return m_mode->untilText();
    return std::nullopt;
}

// --- Traffic rows --------------------------------------------------------------------------

double SessionStore::totalRate(const QList<AppTraffic> &rows)
{
    double total = 0;
    for (const AppTraffic &row : rows)
        total += row.downloadRate + row.uploadRate;
    return total;
}

QList<qint32> SessionStore::processIDs(const QList<AppTraffic> &rows)
{
    QList<qint32> pids;
    for (const AppTraffic &row : rows)
        pids.append(row.processIDs);
    return pids;
}

std::optional<AppTraffic> SessionStore::firstProcessRow(const QList<AppTraffic> &rows)
{
    const auto found = std::find_if(rows.cbegin(), rows.cend(), [](const AppTraffic &row) {
        return row.id.startsWith("process:"_L1);
    });
    return found == rows.cend() ? std::nullopt : std::optional<AppTraffic>(*found);
}

// --- Shared steps --------------------------------------------------------------------------

bool SessionStore::sendsNotices() const
{
    return m_notify && m_dependencies.notifier;
}

void SessionStore::askForAlerts()
{
    // The desktop's notification service needs no permission: asking once is only noted.
    if (!sendsNotices() || storedBool(m_dependencies.defaults.value(AwakeSettings::askedAlerts.key()))
                               .value_or(false))
        return;
    m_dependencies.defaults.set(AwakeSettings::askedAlerts, true);
}

std::optional<qint64> SessionStore::batteryNow() const
{
    return m_dependencies.power.current().batteryPercent;
}

void SessionStore::setWatched(double rate, std::optional<Date> quietSince)
{
    const bool changed = assign(m_watchedRate, rate) | assign(m_quietSince, quietSince);
    if (changed)
        Q_EMIT watchChanged();
}

void SessionStore::setAwakeSession(std::optional<WorkSession> session)
{
    if (assign(m_awake, session))
        Q_EMIT awakeChanged();
}

QSet<qint32> SessionStore::descendants(const QList<qint32> &pids) const
{
    QSet<qint32> found;
    QList<qint32> stack = pids;
    while (!stack.isEmpty()) {
        const qint32 pid = stack.takeLast();
        if (found.contains(pid))
            continue;
        found.insert(pid);
        stack.append(childrenOf(pid));
    }
    return found;
}

QList<qint32> SessionStore::childrenOf(qint32 pid) const
{
    if (const ProcessProbe::Snapshot *snapshot = tickSnapshot())
        return snapshot->children.value(pid);
    return m_dependencies.probe.children ? m_dependencies.probe.children(pid) : QList<qint32>();
}

std::optional<quint64> SessionStore::cpuTimeOf(qint32 pid) const
{
    if (const ProcessProbe::Snapshot *snapshot = tickSnapshot()) {
        if (const auto found = snapshot->cpuTimes.constFind(pid);
            found != snapshot->cpuTimes.cend())
            return *found;
    }
    // A process missing from the snapshot may have started since it was read.
    return m_dependencies.probe.cpuTime ? m_dependencies.probe.cpuTime(pid) : std::nullopt;
}

const ProcessProbe::Snapshot *SessionStore::tickSnapshot() const
{
    if (!m_ticking || !m_dependencies.probe.snapshot)
        return nullptr;
    if (!m_tickSnapshot)
        m_tickSnapshot = m_dependencies.probe.snapshot();
    return &*m_tickSnapshot;
}

} // namespace zoradur
