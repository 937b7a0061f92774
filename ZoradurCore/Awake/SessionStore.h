#pragma once

#include "Agents/AgentEvent.h"
#include "Agents/AgentProcessTree.h"
#include "Agents/ProcessProbe.h"
#include "AwakeMode.h"
#include "FilterControl/HistoryAction.h"
#include "FrontmostCondition.h"
#include "NoticeKind.h"
#include "Platform/SleepAssertion.h"
#include "PowerWire/LidLease.h"
#include "PowerWire/PowerState.h"
#include "WorkSession.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zoradur {

class Calendar;
class Clock;
class FrontmostApps;
class FrontmostWatcher;
class HostLookup;
class LidHolding;
class Notifier;
class PowerAssertions;
class PowerSourceWatcher;
class PowerSources;
class SocketReader;
class UserDefaults;
struct AppTraffic;
struct SocketDestination;
struct WebhookRequest;

// The one owner of keeping the computer awake and of the AI agents' work sessions: the
// person's keep-awake hold and its mode, the plugged-in hold, the while-an-app-is-in-front
// condition, the agent runs opened from hook events and from sampling their processes, the
// power assertions these take, the lid-closed lease they want, the notices and the webhook
// that tell how sessions ended, and the history of ended sessions (sessions.json).
//
// Main thread only. Timer work is a step the caller runs (`tick`); every operation takes the
// time it acts at, so tests walk it on a manual clock.
class SessionStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool keepAwakeForAgents READ keepAwakeForAgents WRITE setKeepAwakeForAgents
                   NOTIFY settingsChanged)
    Q_PROPERTY(bool keepAwakeWhileWaiting READ keepAwakeWhileWaiting WRITE
                   setKeepAwakeWhileWaiting NOTIFY settingsChanged)
    Q_PROPERTY(bool awakeOnPower READ awakeOnPower WRITE setAwakeOnPower NOTIFY settingsChanged)
    Q_PROPERTY(bool keepDisplayOn READ keepDisplayOn WRITE setKeepDisplayOn NOTIFY settingsChanged)
    Q_PROPERTY(bool awakeByPower READ awakeByPower NOTIFY awakeChanged)
    Q_PROPERTY(bool holdsAssertion READ holdsAssertion NOTIFY assertionChanged)

public:
    // Who sends a webhook request (fire and forget: nobody reads the answer).
    using WebhookSender = std::function<void(const WebhookRequest &)>;

    struct Dependencies
    {
        // The folder of sessions.json; empty: no file is read or written.
        QString directory;
        UserDefaults &defaults;
        // Seconds since 1970; 0 when unknown.
        double bootTime = 0;
        const Clock &clock;
        PowerAssertions &assertions;
        PowerSources &power;
        ProcessProbe probe = ProcessProbe::live();
        // Without one, no notice is shown (the webhook is still sent).
        Notifier *notifier = nullptr;
        WebhookSender sendWebhook = {};
        // Without one, agent runs gain no destinations.
        SocketReader *sockets = nullptr;
        HostLookup *hostLookup = nullptr;
        // Without them, the front-app condition never finds its app in front.
        FrontmostApps *frontmostApps = nullptr;
        // Off: no power-source or front-app watcher is ever started.
        bool observesWorkspace = true;
        // Where agent installs are looked for.
        QString home = {};
    };

    struct LidOwner
    {
        Date until;
        QString reason;
        bool operator==(const LidOwner &) const = default;
    };

    struct CpuWindowEntry
    {
        Date at;
        double seconds = 0;
        bool operator==(const CpuWindowEntry &) const = default;
    };

    // Ended sessions kept at most.
    static constexpr qsizetype historyLimit = 200;
    static constexpr QStringView fileName = u"sessions.json";
    // Address → name entries the reverse-lookup cache keeps; the least recently used go.
    static constexpr qsizetype hostNameLimit = 4096;
    // Destinations of one session kept at most.
    static constexpr qsizetype destinationLimit = 60;

    explicit SessionStore(Dependencies dependencies, QObject *parent = nullptr);
    ~SessionStore() override;

    const Clock &clock() const { return m_dependencies.clock; }

    // --- State ---------------------------------------------------------------------------
    const std::optional<AwakeMode> &mode() const { return m_mode; }
    const std::optional<WorkSession> &awake() const { return m_awake; }
    const QMap<QString, WorkSession> &agents() const { return m_agents; }
    const QList<WorkSession> &history() const { return m_history; }
    double watchedRate() const { return m_watchedRate; }
    const std::optional<Date> &quietSince() const { return m_quietSince; }
    const QList<double> &samples() const { return m_samples; }
    const std::optional<LidLease> &lidRequest() const { return m_lidRequest; }
    const std::optional<FrontmostCondition> &frontmost() const { return m_frontmost; }
    bool frontmostActive() const { return m_frontmostActive; }
    const std::optional<QString> &frontmostEnded() const { return m_frontmostEnded; }
    bool awakeByPower() const { return m_awakeByPower; }
    bool powerSuppressed() const { return m_powerSuppressed; }
    std::optional<bool> onAC() const { return m_onAC; }
    bool displayHeld() const { return m_displayHeld; }
    bool hasAssertion() const { return m_assertion != nullptr; }
    bool hasFrontmostAssertion() const { return m_frontmostAssertion != nullptr; }
    Date lastDestinationSample() const { return m_lastDestinationSample; }
    const QHash<QString, QString> &hostNames() const { return m_hostNames; }
    const QMap<QString, qint32> &pids() const { return m_pids; }
    const QMap<QString, AgentEvent::Kind> &lastKinds() const { return m_lastKinds; }
    const QHash<qint32, quint64> &cpuTimes() const { return m_cpuTimes; }
    const QMap<QString, QList<CpuWindowEntry>> &cpuWindows() const { return m_cpuWindows; }
    const QMap<QString, qint64> &busyTasks() const { return m_busyTasks; }
    const QMap<QString, Date> &finishing() const { return m_finishing; }
    const std::optional<Date> &lidSince() const { return m_lidSince; }
    const QMap<QString, Date> &waitingSince() const { return m_waitingSince; }
    const QMap<qint32, LidOwner> &lidOwners() const { return m_lidOwners; }
    // sessions.json could not be read: nothing is written over it until a read succeeds.
    bool isHistoryFileBlocked() const { return m_historyBlocked; }

    // --- Settings (written to the user defaults at every assignment) -----------------------
    bool keepAwakeForAgents() const { return m_keepAwakeForAgents; }
    bool keepAwakeWhileWaiting() const { return m_keepAwakeWhileWaiting; }
    bool allowLidClosed() const { return m_allowLidClosed; }
    bool lidClosedForAwake() const { return m_lidClosedForAwake; }
    int lidBatteryFloor() const { return m_lidBatteryFloor; }
    bool lidOnlyOnAC() const { return m_lidOnlyOnAC; }
    int lidMaxHours() const { return m_lidMaxHours; }
    bool notify() const { return m_notify; }
    int quietMinutes() const { return m_quietMinutes; }
    bool keepDisplayOn() const { return m_keepDisplayOn; }
    bool awakeOnPower() const { return m_awakeOnPower; }
    const QString &webhook() const { return m_webhook; }

    // These also refresh the assertion and the lid-closed request.
    void setKeepAwakeForAgents(bool on);
    void setKeepAwakeWhileWaiting(bool on);
    void setAllowLidClosed(bool on);
    void setLidClosedForAwake(bool on);
    void setLidBatteryFloor(int percent);
    void setLidOnlyOnAC(bool on);
    void setLidMaxHours(int hours);
    void setNotify(bool on);
    void setQuietMinutes(int minutes);
    void setKeepDisplayOn(bool on);
    // On: watches the power source and starts the plugged-in hold when due; off: ends it.
    void setAwakeOnPower(bool on);
    void setWebhook(const QString &address);

    // Told of every session recorded into the history.
    void setOnEnd(std::function<void(const WorkSession &)> onEnd) { m_onEnd = std::move(onEnd); }

    // --- Lid-closed lease ------------------------------------------------------------------
    LidHolding *lid() const { return m_lid; }
    // Hands the new holder the current request at once.
    void setLid(LidHolding *holder);
    void pushLidRequest();
    // Merges the keep-awake hold, the agents and the lid owners into the one lease wanted now,
    // capped per episode, and hands it to the holder when it changed.
    void syncLidRequest(Date now);
    // An outside process's hold with the lid closed; none, changing nothing, for an owner that
    // is not above 0, with lid-closed holds off, or for an end not after now.
    std::optional<LidLease> addLidOwner(qint32 pid, Date until, const QString &reason, Date now);
    void removeLidOwner(qint32 pid, Date now);

    // --- Keep-awake holds ------------------------------------------------------------------
    void start(const AwakeMode &mode, Date now) { start(mode, false, now); }
    void start(const AwakeMode &mode, bool byPower, Date now);
    void finishAwake(const QString &note, Date now);
    // Ends the person's hold only, never the plugged-in one.
    void endAwake(Date now);
    // Lets the computer sleep: the hold and the front-app condition end, and a plugged-in hold
    // stays off until the power source next changes.
    void turnOff(Date now);
    // Ends the front-app condition only.
    void stop();
    void watchPower(Date now);
    void checkPowerHold(Date now);
    void powerChanged(Date now);
    void setFrontmost(const FrontmostCondition &condition, const std::optional<QString> &frontApp,
                      Date now);
    void frontAppChanged(const std::optional<QString> &app, Date now);
    void frontAppQuit(const QString &app);
    void endFrontmost(const QString &note);
    void checkFrontmost(Date now, std::optional<PowerState> power);
    // The desktop id of the app in front, when the desktop tells.
    std::optional<QString> frontmostApp() const;
    // Keeps the store's own assertion in line with the hold and the agents, then the lid
    // request.
    void updateAssertion(Date now);

    bool holdsAssertion() const { return m_assertion || m_frontmostAssertion; }
    // Running agent sessions, oldest start first.
    QList<WorkSession> agentSessions() const;
    // Those that keep the computer awake now.
    QList<WorkSession> agentsKeepingAwake() const;
    bool agentsKeepAwake() const { return !agentsKeepingAwake().isEmpty(); }
    bool powerHoldActive() const;
    bool powerHoldSuppressed() const;
    // "While plugged in", or the running mode's until-text.
    std::optional<QString> modeDescription() const;

    // --- Tick and agents -------------------------------------------------------------------
    void tick(const QList<AppTraffic> &apps, const QList<AgentProcessTree::Root> &roots,
              Date now, double period);
    void sampleAgents(const QList<AppTraffic> &apps, const QList<AgentProcessTree::Root> &roots,
                      const PowerState &power, Date now, double period);
    void handleAgentEvent(const AgentEvent &event);
    void markAgent(const QString &key, AgentState state, const std::optional<QString> &message,
                   Date at);
    void endAgentSession(const QString &key, const QString &reason, Date at);
    void networkChanged(const QString &message, Date at);
    // A local notification (when notices are on) and the webhook (whatever that says).
    void sendNotice(const QString &title, const QString &body,
                    const std::optional<WorkSession> &session);

    // --- History ---------------------------------------------------------------------------
    void recordEnded(const WorkSession &session);
    void saveHistory();
    void clearHistory();
    // The history eraser's work-session step over the history and the running sessions; the
    // count of destinations removed. The file's failure is reported after memory changed.
    Result<qsizetype> forgetDestinations(const HistoryAction &action, Date now,
                                         const Calendar &calendar);
    // The same over sessions.json alone, for when no store runs; one element that does not
    // decode fails it, and nothing is written.
    [[nodiscard]] static Result<qsizetype> forgetDestinationsInFile(const HistoryAction &action,
                                                                    const QString &directory,
                                                                    Date now,
                                                                    const Calendar &calendar);

    // How sessions end, as their `ended` says.
    static QString turnedOffNote();
    static QString replacedNote();
    static QString unpluggedNote();
    static QString timerEndedNote();
    static QString wentQuietNote();
    static QString finishedNote();
    static QString exitedNote();

    // --- Pure helpers ----------------------------------------------------------------------
    // "agent|session", "agent|cwd" or "agent".
    [[nodiscard]] static QString agentKey(const QString &agent,
                                          const std::optional<QString> &session,
                                          const std::optional<QString> &cwd);
    // Each key's sockets: its processes in ascending order, each process's sockets by
    // "pid:transport:endpoint".
    [[nodiscard]] static QMap<QString, QList<SocketDestination>>
    destinationsBySession(const QList<SocketDestination> &sockets,
                          const QMap<QString, QSet<qint32>> &pids);
    [[nodiscard]] static double totalRate(const QList<AppTraffic> &rows);
    [[nodiscard]] static QList<qint32> processIDs(const QList<AppTraffic> &rows);
    [[nodiscard]] static std::optional<AppTraffic> firstProcessRow(const QList<AppTraffic> &rows);
    // The agent a traffic row stands for.
    [[nodiscard]] static std::optional<QString> agentName(const AppTraffic &row);
    // Adds the rows' traffic over one period and the peak thermal state.
    static void addTraffic(WorkSession &session, const QList<AppTraffic> &rows,
                           const QString &thermal, double period);

Q_SIGNALS:
    // The hold, its mode or its session changed.
    void awakeChanged();
    void agentsChanged();
    void historyChanged();
    // The watched rate or the quiet time.
    void watchChanged();
    void settingsChanged();
    void frontmostChanged();
    void lidRequestChanged();
    void assertionChanged();
    void hostNamesChanged();

private:
    class CpuMeter;

    void readSettings();
    void setFrontmostAssertion(std::unique_ptr<SleepAssertion> assertion);
    // The running agent sessions' keys, oldest start first.
    QStringList agentKeysByStart() const;
    WorkSession newAgentSession(const QString &name, Date at) const;
    void inspectInstall(WorkSession &session, const QString &path) const;
    void decideHooked(const QString &key, const WorkSession &session,
                      const QList<AppTraffic> &agentRows, double averageCPU, CpuMeter &cpu,
                      Date now);
    bool sendsNotices() const;
    void askForAlerts();
    void setPowerSuppressed(bool suppressed, Date now);
    void setWatched(double rate, std::optional<Date> quietSince);
    void setAwakeSession(std::optional<WorkSession> session);
    std::optional<qint64> batteryNow() const;
    QSet<qint32> descendants(const QList<qint32> &pids) const;
    QList<qint32> childrenOf(qint32 pid) const;
    std::optional<quint64> cpuTimeOf(qint32 pid) const;
    // The process table of the tick that runs, read on first need: a tick that asks about no
    // process reads none. Null between ticks or without a snapshot probe.
    const ProcessProbe::Snapshot *tickSnapshot() const;
    void sampleDestinations(const QList<AppTraffic> &apps);
    void recordDestinations(const QList<SocketDestination> &sockets,
                            const QMap<QString, QSet<qint32>> &pids);
    void hostName(const QString &address, std::function<void(const QString &)> done);
    void rememberHostName(const QString &address, const QString &name);
    void loadHistoryFile();
    bool retryHistoryRead();
    void writeHistory() const;

    Dependencies m_dependencies;
    std::optional<AwakeMode> m_mode;
    std::optional<WorkSession> m_awake;
    QMap<QString, WorkSession> m_agents;
    QList<WorkSession> m_history;
    double m_watchedRate = 0;
    std::optional<Date> m_quietSince;
    bool m_keepAwakeForAgents = true;
    bool m_keepAwakeWhileWaiting = false;
    bool m_allowLidClosed = false;
    bool m_lidClosedForAwake = false;
    int m_lidBatteryFloor = 20;
    bool m_lidOnlyOnAC = false;
    int m_lidMaxHours = 4;
    LidHolding *m_lid = nullptr;
    bool m_notify = true;
    int m_quietMinutes = 3;
    bool m_keepDisplayOn = false;
    QString m_webhook;
    std::function<void(const WorkSession &)> m_onEnd;
    std::optional<LidLease> m_lidRequest;
    std::optional<FrontmostCondition> m_frontmost;
    bool m_frontmostActive = false;
    std::optional<QString> m_frontmostEnded;
    bool m_awakeOnPower = false;
    bool m_awakeByPower = false;
    bool m_powerSuppressed = false;
    bool m_displayHeld = false;
    std::unique_ptr<SleepAssertion> m_assertion;
    std::unique_ptr<SleepAssertion> m_frontmostAssertion;
    std::unique_ptr<FrontmostWatcher> m_frontmostWatcher;
    std::unique_ptr<PowerSourceWatcher> m_powerWatcher;
    std::optional<bool> m_onAC;
    QList<double> m_samples;
    Date m_lastDestinationSample = Date::fromSecondsSince1970(-1e12);
    QHash<QString, QString> m_hostNames;
    // Cache keys, least recently used first.
    QList<QString> m_hostNameOrder;
    QMap<QString, qint32> m_pids;
    QMap<QString, AgentEvent::Kind> m_lastKinds;
    QHash<qint32, quint64> m_cpuTimes;
    QMap<QString, QList<CpuWindowEntry>> m_cpuWindows;
    QMap<QString, qint64> m_busyTasks;
    QMap<QString, Date> m_finishing;
    std::optional<Date> m_lidSince;
    QMap<QString, Date> m_waitingSince;
    QMap<qint32, LidOwner> m_lidOwners;
    bool m_historyBlocked = false;
    bool m_ticking = false;
    mutable std::optional<ProcessProbe::Snapshot> m_tickSnapshot;
    // What each kind of row stands for, by its id, name and paths: asked of every row at every
    // tick, and the same for the same row.
    mutable QHash<QString, std::optional<QString>> m_rowAgents;
    std::optional<QString> rowAgent(const AppTraffic &row) const;
};

} // namespace zoradur
