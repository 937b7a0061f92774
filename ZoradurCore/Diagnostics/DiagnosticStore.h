#pragma once

#include "DiagnosticCheck.h"
#include "DiagnosticNeighbours.h"
#include "DiagnosticSettings.h"
#include "DiagnosticSnapshot.h"
#include "ExitRefresh.h"
#include "NearbyNetwork.h"
#include "RadioSample.h"
#include "WiFiAttention.h"

#include "Models/Date.h"
#include "Models/SerialQueue.h"
#include "Platform/ContinuousTimers.h"
#include "Platform/LocationAccess.h"
#include "WiFi/WiFiSpeedPath.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QUuid>

#include <functional>
#include <list>
#include <memory>
#include <optional>

namespace zoradur {

class Clock;
class CurrentRoute;
class DiagnosticProbe;
class ExitPathSource;
class InterfaceAddresses;
class InterfaceByteCounters;
class InterfaceKinds;
class NetworkPathMonitor;
class PowerMode;
class RouteEvents;
class SleepWake;
class ToolsStore;
class UserDefaults;
class WiFiEvents;
struct NetworkPath;

// The one owner of what the diagnostics know: the latest sample and radio reading, the exit
// path, the check schedule, the surfaces that watch, sleep and wake, the nearby scan, and the
// stores that learn from every sample. It checks the connection on an adaptive schedule
// (often while someone looks, rarely in the background, more rarely while the network stays
// down), reads the radio at a pace set by who is looking, and reacts to Wi-Fi events, route
// changes and the path monitor. Lives on the main thread; every wait is on a clock that keeps
// counting while the machine sleeps.
class DiagnosticStore : public QObject, private DiagnosticCheck::Participants
{
    Q_OBJECT
    Q_PROPERTY(bool diagnosing READ diagnosing NOTIFY diagnosingChanged)
    Q_PROPERTY(bool visible READ visible NOTIFY visibleChanged)
    Q_PROPERTY(bool radar READ radar NOTIFY radarChanged)
    Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)
    Q_PROPERTY(bool checkingProxy READ checkingProxy NOTIFY checkingProxyChanged)
    Q_PROPERTY(bool joining READ joining WRITE setJoining NOTIFY joiningChanged)
    Q_PROPERTY(bool sleeping READ sleeping NOTIFY sleepingChanged)
    Q_PROPERTY(bool wifiAddressed READ wifiAddressed NOTIFY wifiAddressedChanged)
    Q_PROPERTY(bool locationAllowed READ locationAllowed NOTIFY locationAllowedChanged)
    Q_PROPERTY(bool locationAsked READ locationAsked NOTIFY locationAskedChanged)
    Q_PROPERTY(int bestScore READ bestScore WRITE setBestScore NOTIFY bestScoreChanged)
    Q_PROPERTY(bool speakDirections READ speakDirections WRITE setSpeakDirections
                   NOTIFY speakDirectionsChanged)
    Q_PROPERTY(QList<double> signalHistory READ signalHistory WRITE setSignalHistory
                   NOTIFY signalHistoryChanged)

public:
    // A view that shows live diagnostics while it is registered.
    struct Surface
    {
        // It shows the placement radar, which wants fast radio readings.
        bool radar = false;
        // It is a menu-bar panel, which counts as seen even while the app is not active.
        bool menuBar = false;

        bool operator==(const Surface &) const = default;
    };

    // The link that carried the latest sample when the machine went to sleep.
    struct SleptInterface
    {
        std::optional<QString> name;
        bool wired = false;

        bool operator==(const SleptInterface &) const = default;
    };

    struct Dependencies
    {
        DiagnosticProbe &probe;
        ExitPathSource &exitPaths;
        const InterfaceByteCounters &counters;
        const InterfaceKinds &kinds;
        const InterfaceAddresses &addresses;
        // The primary interfaces, for vouching for a speed test's Wi-Fi path.
        const CurrentRoute &route;
        UserDefaults &defaults;
        const Clock &clock;
        ContinuousTimers &timers;
        const PowerMode &power;
        LocationAccess &location;
        ToolsStore &tools;
        DiagnosticNeighbours neighbours;
        // Sources of change; a missing one is never heard, and a missing path monitor leaves
        // the path unknown.
        WiFiEvents *wifiEvents = nullptr;
        RouteEvents *routeEvents = nullptr;
        SleepWake *sleepWake = nullptr;
        NetworkPathMonitor *pathMonitor = nullptr;
        // Whether the application is the active one; a surface of the main window counts
        // only then. Never active without one.
        std::function<bool()> applicationActive = {};
    };

    // Waits, in seconds.
    static constexpr double radarPace = 0.25;
    static constexpr double watchedPace = 2;
    static constexpr double idlePace = 15;
    static constexpr double routeSettle = 0.4;
    static constexpr double promptCheckSpacing = 3;
    static constexpr qsizetype signalHistoryLimit = 120;
    static constexpr double wakeWatchLimit = 90;

    explicit DiagnosticStore(Dependencies dependencies, QObject *parent = nullptr);
    ~DiagnosticStore() override;

    // Starts the radio readings, the Wi-Fi and route watches, the dish polling and the check
    // loop; each only once, so calling again starts only what was stopped.
    void start();
    // At quit: a monitoring pause goes to the journal and the loops stop.
    void stop();

    // --- Owned parts ---
    DiagnosticSettings &settings() { return *m_settings; }
    const DiagnosticSettings &settings() const { return *m_settings; }
    ExitRefresh &exit() { return *m_exit; }
    const std::optional<ExitPath> &exitPath() const { return m_exit->exitPath(); }
    ToolsStore &tools() { return m_use.tools; }
    const Clock &clock() const { return m_use.clock; }
    const DiagnosticNeighbours &neighbours() const { return m_use.neighbours; }
    DiagnosticProbe &probe() { return m_use.probe; }

    // --- Providers the application installs ---
    // Whether the current network is metered; without one, every network counts as metered.
    void setMetered(std::function<bool()> metered) { m_metered = std::move(metered); }
    // The health briefing's level for the latest sample; first answer of `overallHealth`.
    void setBriefHealth(std::function<std::optional<ConnectionHealth>()> provider)
    {
        m_briefHealth = std::move(provider);
    }
    // Told of every new sample, before any watcher.
    void setOnSnapshot(std::function<void(const DiagnosticSnapshot &)> hook)
    {
        m_onSnapshot = std::move(hook);
    }
    bool metered() const;

    // --- Checks ---
    // One check now; returns at once while one runs or the machine sleeps. `done` runs when
    // this call is over, either way.
    void diagnose(std::function<void()> done = {});
    // Waits (at most about 15 seconds) for a running check, then runs a fresh one.
    void checkNow(std::function<void()> done = {});
    bool diagnosing() const { return m_check->diagnosing(); }
    int offlineChecks() const { return m_check->offlineChecks(); }
    Date lastCheck() const { return m_check->lastCheck(); }
    // The wanted spacing of checks now, in seconds.
    [[nodiscard]] double checkDelay() const;
    [[nodiscard]] static double checkDelay(int checkInterval, bool visible, bool lowPower,
                                           std::optional<bool> pathSatisfied, int offlineChecks);
    // The check loop runs.
    bool isChecking() const { return m_loop.running; }
    // A check was asked for at once: the loop checks now, or right after the running check.
    // At most one is taken every three seconds.
    void requestPromptCheck();

    // --- Latest sample and findings ---
    const std::optional<DiagnosticSnapshot> &snapshot() const { return m_snapshot; }
    // Raised whenever a sample names another network than the one before.
    int networkRevision() const { return m_networkRevision; }
    // The level of the findings the diagnostics view shows, for the network it was told on.
    void setFindingsLevel(std::optional<ConnectionHealth> level);
    std::optional<ConnectionHealth> findingsLevel() const { return m_findingsLevel; }
    [[nodiscard]] std::optional<ConnectionHealth> currentFindingsLevel() const;
    // The connection's health in a word for the dashboard; none before the first sample.
    [[nodiscard]] std::optional<ConnectionHealth> overallHealth() const;

    // --- Wi-Fi radio ---
    const std::optional<RadioSample> &radio() const { return m_radio; }
    bool wifiAddressed() const { return m_wifiAddressed; }
    const std::optional<Date> &associatedAt() const { return m_associatedAt; }
    bool joining() const { return m_joining; }
    void setJoining(bool joining);
    quint64 pathRevision() const { return m_pathRevision; }
    // A fresh reading through the probe, kept with whether its interface has an address.
    void refreshRadio(std::function<void()> done = {});
    // A reading is being taken.
    bool readingRadio() const { return m_radioReadings > 0; }
    // A Wi-Fi event: the radio is read again twice, 0.15 s and 1.5 s on.
    void wifiChanged();
    // A change of routes: one refresh 0.4 s after the last of a burst.
    void routeChanged();
    // Whether the joined Wi-Fi needs the person's attention now.
    [[nodiscard]] std::optional<WiFiAttention> wifiPhase(Date now) const;
    // A new association: connected now, and before not connected or on another named
    // network. Roaming within one network is none.
    [[nodiscard]] static bool networkChanged(const RadioSample &reading,
                                             const RadioSample &previous);
    // The Wi-Fi path of `sample` when it is still the one the machine uses and nothing
    // could have changed it unseen; none otherwise.
    void wifiSpeedPath(const std::optional<DiagnosticSnapshot> &sample, QObject *context,
                       std::function<void(std::optional<WiFiSpeedPath>)> done);

    // --- Surfaces, radar and location ---
    // Registers a surface under its id, or removes it (none).
    void setSurface(const QUuid &id, std::optional<Surface> flags);
    const QHash<QUuid, Surface> &surfaces() const { return m_surfaces; }
    bool visible() const { return m_visible; }
    bool radar() const { return m_radar; }
    // The application became active or stopped being so.
    void recomputeSurfaces();
    const QList<double> &signalHistory() const { return m_signalHistory; }
    void setSignalHistory(const QList<double> &history);
    int bestScore() const { return m_bestScore; }
    void setBestScore(int score);
    bool speakDirections() const { return m_speakDirections; }
    void setSpeakDirections(bool speak);
    Date lastSpoken() const { return m_lastSpoken; }
    const QString &lastDirection() const { return m_lastDirection; }
    // The radar's walking hint for the current reading.
    [[nodiscard]] QString spotHint() const;
    [[nodiscard]] static QString spotHint(const std::optional<RadioSample> &radio, int bestScore);
    // 2 × (rssi + 90), within 0...100; none without a signal reading.
    [[nodiscard]] static std::optional<int> signalScore(const std::optional<RadioSample> &radio);
    bool isReadingRadio() const { return m_radioLoop.running; }
    bool locationAllowed() const { return m_locationAllowed; }
    bool locationAsked() const { return m_locationAsked; }
    void requestLocation();

    // --- Nearby scan ---
    void scanNearby(bool save);
    bool scanning() const { return m_scanning; }
    const QList<NearbyNetwork> &networks() const { return m_networks; }
    void setNetworks(const QList<NearbyNetwork> &networks);
    const std::optional<Date> &scannedAt() const { return m_scannedAt; }

    // --- Split proxy check ---
    [[nodiscard]] bool offersProxyCheck() const;
    void checkProxy(std::function<void()> done = {});
    const std::optional<SplitProxyCheck> &proxyCheck() const { return m_proxyCheck; }
    bool checkingProxy() const { return m_checkingProxy; }

    // --- Follow-ups ---
    void refreshIPv6(bool force, std::function<void()> done = {});

    // --- Path, sleep and wake ---
    void pathChanged(bool satisfied, bool expensive);
    const std::optional<bool> &pathSatisfied() const { return m_pathSatisfied; }
    bool scheduleConnected() const { return m_scheduleConnected; }
    bool scheduleMetered() const { return m_scheduleMetered; }
    const std::optional<Date> &nextScheduledTest() const { return m_nextScheduledTest; }
    void willSleep();
    void didWake();
    bool sleeping() const { return m_sleeping; }
    const std::optional<Date> &sleptAt() const { return m_sleptAt; }
    int sleepCount() const { return m_sleepCount; }
    const std::optional<SleptInterface> &sleptInterface() const { return m_sleptInterface; }
    bool isWatchingWake() const { return m_wake.running; }

    // --- Messages ---
    const std::optional<QString> &error() const { return m_error; }
    void setError(const std::optional<QString> &error);
    const std::optional<QString> &notice() const { return m_notice; }
    void setNotice(const std::optional<QString> &notice);

Q_SIGNALS:
    // Each when the value changed, unless said otherwise.
    void nextScheduledTestChanged();
    void scheduleConnectedChanged();
    void scheduleMeteredChanged();
    // On every new sample, also one equal to the last.
    void snapshotChanged();
    void findingsLevelChanged();
    void radioChanged();
    void wifiAddressedChanged();
    void joiningChanged();
    void associatedAtChanged();
    void diagnosingChanged();
    void proxyCheckChanged();
    void checkingProxyChanged();
    // On every assignment.
    void networksChanged();
    void scannedAtChanged();
    void scanningChanged();
    void signalHistoryChanged();
    void bestScoreChanged();
    void speakDirectionsChanged();
    void lastSpokenChanged();
    void lastDirectionChanged();
    // On every change of the registrations.
    void surfacesChanged();
    void radarChanged();
    void visibleChanged();
    void errorChanged();
    void noticeChanged();
    void locationAllowedChanged();
    void locationAskedChanged();
    void sleepingChanged();
    void sleptAtChanged();
    void sleptInterfaceChanged();
    // A walking hint to speak aloud at the default rate, and the end of all speaking.
    void hintSpoken(const QString &hint);
    void speakingStopped();

private:
    // A chain of waits and steps standing for one long-running task: `generation` tells a
    // step whether its task was cancelled or replaced meanwhile.
    struct Task
    {
        bool running = false;
        quint64 generation = 0;
        std::unique_ptr<ContinuousTimers::Wait> wait;

        // Cancels the running task: its pending wait never fires and late steps see a new
        // generation.
        void cancel();
        bool isCurrent(quint64 step) const { return running && step == generation; }
    };

    // DiagnosticCheck::Participants.
    DiagnosticCheck::Situation situation() const override;
    void checkPortal(const DiagnosticSnapshot &sample, bool httpFailed, bool internetReached,
                     std::function<void(DiagnosticSnapshot)> done) override;
    void recordJoinCheck(const DiagnosticSnapshot &sample, Date start, bool online) override;
    void dismissJoinNotice(const DiagnosticSnapshot &sample, Date associatedAt,
                           Date start) override;
    void publish(const DiagnosticSnapshot &sample) override;
    void observeLocalReach(const DiagnosticSnapshot &sample) override;
    void updateDeviceNetworks(const DiagnosticSnapshot &sample) override;
    void refreshFollowUps() override;
    void ingest(const DiagnosticSnapshot &sample, const QList<double> &secondary, Date now,
                double spacing) override;
    void observeRouter(const DiagnosticSnapshot &sample, bool busy, double spacing,
                       std::function<void()> done) override;
    void observeNodes(const DiagnosticSnapshot &sample, bool locationAllowed,
                      std::function<void()> done) override;
    void observeFastestDNS(const FastestDNSWatch::Context &context, Date now,
                           std::function<void()> done) override;
    QList<DiagnosticCheck::JournalEvent> journalEvents() const override;
    void traceOutage() override;

    // Runs `step` in a later turn of the event loop, unless the store is gone by then.
    void later(std::function<void()> step);

    // The check loop.
    void startCheckLoop();
    void loopStep(quint64 generation);
    void loopChecked(quint64 generation);
    void cancelCheckPause();
    void checkNowStep(int waits, std::function<void()> done);

    // The radio loop and the re-reads after a Wi-Fi event.
    void startRadioTask();
    void radioStep(quint64 generation);
    void radioRead(quint64 generation);
    void takeReading(const RadioSample &reading);
    void setRadio(const RadioSample &reading);
    void wifiEventRead(quint64 generation, int delayIndex);
    void routeRefresh();
    void promptCheckAfterRouteChange();

    // Surfaces.
    void setVisible(bool visible);
    void visibleDidChange(bool previous);
    void applyLocationStatus(LocationAccess::Status status);

    // Sleep and wake.
    void noteSleep();
    void watchWake(Date woke);
    void cancelWakeWatch();
    void waitForCheckThenStore(quint64 generation, int waits);
    void storeWakeRecord();

    void setSnapshot(const DiagnosticSnapshot &sample);
    void setSleeping(bool sleeping);
    void setScanning(bool scanning);
    void setCheckingProxy(bool checking);
    void setAssociatedAt(Date date);
    void setWifiAddressed(bool addressed);
    // Stores the value and tells its signal, when it differs from the one held.
    template<typename T>
    bool assign(T &field, T value, void (DiagnosticStore::*changed)())
    {
        if (field == value)
            return false;
        field = std::move(value);
        Q_EMIT(this->*changed)();
        return true;
    }

    Dependencies m_use;
    std::unique_ptr<ExitRefresh> m_exit;
    std::unique_ptr<DiagnosticSettings> m_settings;
    std::unique_ptr<DiagnosticCheck> m_check;
    SerialQueue m_routeReads{QStringLiteral("co.orvel.zoradur.diagnostics.routes")};

    std::optional<Date> m_nextScheduledTest;
    bool m_scheduleConnected = false;
    // Until the path monitor has reported, the network counts as metered.
    bool m_scheduleMetered = true;
    std::function<bool()> m_metered;
    std::function<std::optional<ConnectionHealth>()> m_briefHealth;
    std::function<void(const DiagnosticSnapshot &)> m_onSnapshot;

    std::optional<DiagnosticSnapshot> m_snapshot;
    int m_networkRevision = 0;
    std::optional<ConnectionHealth> m_findingsLevel;
    std::optional<QString> m_findingsNetwork;

    std::optional<RadioSample> m_radio;
    int m_radioReadings = 0;
    bool m_wifiAddressed = false;
    quint64 m_pathRevision = 0;
    bool m_joining = false;
    std::optional<Date> m_associatedAt;
    bool m_promptCheck = false;
    Date m_lastPromptCheck;
    std::optional<bool> m_pathSatisfied;

    std::optional<SplitProxyCheck> m_proxyCheck;
    bool m_checkingProxy = false;
    QList<NearbyNetwork> m_networks;
    std::optional<Date> m_scannedAt;
    bool m_scanning = false;

    QList<double> m_signalHistory;
    int m_bestScore = 0;
    bool m_speakDirections = false;
    Date m_lastSpoken;
    QString m_lastDirection;

    QHash<QUuid, Surface> m_surfaces;
    bool m_radar = false;
    bool m_visible = false;

    std::optional<QString> m_error;
    std::optional<QString> m_notice;
    bool m_locationAllowed = false;
    bool m_locationAsked = false;

    bool m_sleeping = false;
    std::optional<Date> m_sleptAt;
    int m_sleepCount = 0;
    std::optional<SleptInterface> m_sleptInterface;

    // The tasks: the check loop (its pause is its wait), the radio loop, the re-reads after
    // the last Wi-Fi event, the refresh after the last route change, and the wake watch.
    Task m_loop;
    Task m_radioLoop;
    Task m_wifiEventRead;
    Task m_routeRefresh;
    Task m_wake;
    // The waits of prompt checks for a running one.
    std::list<std::unique_ptr<ContinuousTimers::Wait>> m_checkNowWaits;
    // The wake watch's record while it waits for a running check; its wake time.
    std::optional<WakeRecord> m_wakeRecord;
    Date m_wakeTime;
    bool m_wifiEventsStarted = false;
    bool m_routeEventsStarted = false;
    bool m_starlinkStarted = false;
};

} // namespace zoradur
