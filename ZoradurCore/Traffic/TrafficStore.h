#pragma once

#include "Budgets/AppLimit.h"
#include "Budgets/BudgetCycle.h"
#include "Budgets/DataPack.h"
#include "Budgets/DataPackStatus.h"
#include "Budgets/NetworkBudgetMode.h"
#include "Budgets/UploadAnomaly.h"
#include "FilterModel/ProfileNetworkPath.h"
#include "InterfaceCounterCheck.h"
#include "Traffic/AppTraffic.h"
#include "Models/ByteCount.h"
#include "Models/Calendar.h"
#include "Models/Date.h"
#include "Models/LiveSeries.h"
#include "Models/NetworkCost.h"
#include "Models/NetworkSession.h"
#include "Models/Result.h"
#include "Settings/SavedPreferences.h"
#include "Models/SeenProcess.h"
#include "Models/TrafficSnapshot.h"
#include "Models/UsageEntry.h"
#include "Budgets/DataPacks.h"
#include "Profiles/ProfileRuleCandidate.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <QUuid>

#include <functional>
#include <map>
#include <tuple>
#include <memory>
#include <optional>

namespace zoradur {

class AgentIdentification;
class AppBundles;
class AppDisplayNames;
class Clock;
class InterfaceByteCounters;
class InterfaceKinds;
class LocalFiles;
class NettopMonitor;
class NetworkPathMonitor;
class ProcessTable;
class ProxyRouting;
class SampleMailbox;
class SerialQueue;
class SleepWake;
class WiFiClient;
struct DiagnosticSnapshot;
struct NetworkPath;

// The observable owner of what traffic accounting knows: the live per-app traffic, the
// current network and its session, the settings record, the usage history, the per-network
// sessions, the sleep record and the rule sightings. It is the only writer of
// preferences.json and of its own store files. Lives on the main thread; its files are
// written on the shared "co.orvel.zoradur.usage-write" queue.
class TrafficStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(double download READ download NOTIFY ratesChanged)
    Q_PROPERTY(double upload READ upload NOTIFY ratesChanged)
    Q_PROPERTY(quint64 received READ received NOTIFY totalsChanged)
    Q_PROPERTY(quint64 sent READ sent NOTIFY totalsChanged)
    Q_PROPERTY(bool connected READ connected NOTIFY networkPathChanged)
    Q_PROPERTY(bool osExpensive READ osExpensive NOTIFY networkPathChanged)
    Q_PROPERTY(QString networkKind READ networkKind NOTIFY networkPathChanged)
    Q_PROPERTY(QString networkKey READ networkKey NOTIFY networkKeyChanged)
    Q_PROPERTY(QString networkName READ networkName NOTIFY networkNameChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)

public:
    static constexpr auto unknownNetwork = "unknown";
    static constexpr auto writeQueueName = "co.orvel.zoradur.usage-write";
    static constexpr int historyLength = 60;
    static constexpr double flushInterval = 30.0;
    static constexpr int tailRowLimit = 240;
    static constexpr double rewriteInterval = 3600.0;
    static constexpr const char *saveFailedPrefix
            = QT_TRANSLATE_NOOP("TrafficStore", "Could not save local data: ");
    static constexpr const char *preferencesRefusedText = QT_TRANSLATE_NOOP(
            "TrafficStore",
            "preferences.json couldn’t be read by this version of Zoradur, so it was left "
            "unchanged. It was probably saved by a newer version: update this copy.");
    // %1: why the file could not be read.
    static constexpr const char *preferencesReadFailedText = QT_TRANSLATE_NOOP(
            "TrafficStore",
            "preferences.json could not be read, so it was left unchanged and settings changes "
            "are not being saved. %1");

    // What the store reads the system through. The references must outlive the store;
    // pointers may be null where the store runs without monitoring.
    struct Dependencies
    {
        const Clock &clock;
        LocalFiles &localFiles;
        SerialQueue &writeQueue;
        const InterfaceKinds &interfaceKinds;
        const ProxyRouting &proxies;
        const AgentIdentification &agents;
        const AppBundles &bundles;
        AppDisplayNames &displayNames;
        const ProcessTable *processes = nullptr;
        const InterfaceByteCounters *counters = nullptr;
        const WiFiClient *wifi = nullptr;
        SleepWake *sleepWake = nullptr;
        NetworkPathMonitor *pathMonitor = nullptr;
        NettopMonitor *sampler = nullptr;
        // The owning application of a process; none when it has none.
        std::function<std::optional<QString>(qint32)> ownerPath = {};
        // The app keys the organisation blocks, read at each check; none when not given.
        std::function<QSet<QString>()> organisationBlocked = {};
        // The current route, for confirming a network's route signature.
        std::function<std::optional<ProfileNetworkPath::Route>()> liveRoute = {};
        // The user's calendar, asked at each use; the system's when not given.
        std::function<Calendar()> calendar = {};
        // The watched online services whose hosts the profile editor offers; none when not
        // given.
        std::function<QList<ProfileRuleCandidate::WatchedService>()> watchedServices = {};
    };

    struct Options
    {
        // The store folder; it is created when missing.
        QString directory;
        // Starts the sampler, the path monitor and the sleep and wake observers.
        bool monitors = false;
        // Keeps sleeps, rule sightings and usage rows.
        bool recordHistory = true;
        // May write and repair the store files (the process's LocalFiles::moves()).
        bool ownsFiles = true;
        // The home folder whose applications a monitoring store scans; empty: the user's.
        QString homePath = {};
    };

    // The identity traffic of one process is counted under: the app key, the name the app
    // list shows, and the application's bundle path when the system knows one.
    struct Identity
    {
        QString id;
        QString name;
        std::optional<QString> path;
        bool operator==(const Identity &) const = default;
    };

    TrafficStore(Dependencies dependencies, Options options, QObject *parent = nullptr);

    // The clock the store dates everything by, for views that date what they add to it.
    const Clock &clock() const { return m_deps.clock; }
    ~TrafficStore() override;

    // --- State (read) ---
    bool ready() const { return m_ready; }
    double download() const { return m_download; }
    double upload() const { return m_upload; }
    const QList<double> &downloadHistory() const { return m_downloadHistory; }
    const QList<double> &uploadHistory() const { return m_uploadHistory; }
    quint64 received() const { return m_received; }
    quint64 sent() const { return m_sent; }
    quint64 local() const { return m_local; }
    quint64 tunnel() const { return m_tunnel; }
    // The session's bytes that no process accounts for, with those not yet flushed.
    quint64 unattributed() const;
    quint64 pendingUnattributed() const;
    bool connected() const { return m_connected; }
    bool osExpensive() const { return m_osExpensive; }
    const QString &networkKind() const { return m_networkKind; }
    const QString &networkKey() const { return m_networkKey; }
    const QString &networkName() const { return m_networkName; }
    bool networkIdentified() const { return m_networkIdentified; }
    const QList<AppTraffic> &apps() const { return m_apps; }
    const QHash<QString, LiveSeries> &liveSeries() const { return m_liveSeries; }
    const QHash<qint32, SeenProcess> &previous() const { return m_previous; }
    std::optional<Date> lastSample() const { return m_lastSample; }
    Date lastFlush() const { return m_lastFlush; }
    Date startedAt() const { return m_startedAt; }
    const QString &directory() const { return m_directory; }
    bool recordHistory() const { return m_recordHistory; }
    bool ownsFiles() const { return m_ownsFiles; }
    int counterFailures() const { return m_counters.failures; }
    const InterfaceCounterCheck &interfaceCheck() const { return m_counters; }
    ByteCount localCarry() const { return m_localCarry; }
    QUuid sampleGeneration() const { return m_sampleGeneration; }
    const QSet<QString> &wifiNames() const { return m_wifiNames; }
    const QMap<qint32, QString> &executables() const { return m_executables; }

    struct Pending
    {
        quint64 received = 0;
        quint64 sent = 0;
        QMap<QString, quint64> apps;
        QMap<QString, quint64> appsSent;
        quint64 local = 0;
        QMap<QString, quint64> appsLocal;
        quint64 attributed = 0;
        // What `apps` holds, split as `appsSent` splits it: the totals never fall below it.
        ByteCount appsSum;
        bool operator==(const Pending &) const = default;
    };
    const Pending &pending() const { return m_pending; }

    std::optional<QString> actionError() const { return m_actionError; }
    std::optional<QString> monitoringError() const { return m_monitoringError; }
    std::optional<QString> preferencesSaveError() const { return m_preferencesSaveError; }
    // The store's current problem as a view shows it: a failed save first, then a failed
    // action, then the sampler's problem.
    QString errorText() const;
    // Records a failed action; no text also clears the sampler's problem.
    void setErrorText(const std::optional<QString> &text);

    const QList<UsageEntry> &usage() const { return m_usage; }
    const QList<UsageEntry> &allowanceHistory() const { return m_allowanceHistory; }
    Date lastCompacted() const { return m_lastCompacted; }
    const QMap<QString, NetworkSession> &networkSessions() const { return m_networkSessions; }
    const QStringList &hotspotNames() const { return m_hotspotNames; }
    const QList<DateInterval> &sleeps() const { return m_sleeps; }
    std::optional<Date> sleptAt() const { return m_sleptAt; }
    const QMap<QString, ProfileRuleCandidate> &ruleSightings() const { return m_ruleSightings; }
    const QMap<QString, ProfileRuleCandidate> &pendingSightings() const
    {
        return m_pendingSightings;
    }
    std::optional<QUuid> budgetSession() const { return m_budgetSession; }
    std::optional<Date> countStart() const { return m_countStart; }
    std::optional<bool> lastMetered() const { return m_lastMetered; }

    // --- Samples ---
    // Applies one sample of the per-process traffic table.
    void applySample(const TrafficSnapshot &snapshot);
    // Every applied sample is handed to the observers, in the order they were added, before
    // it is counted.
    void addSnapshotObserver(std::function<void(const TrafficSnapshot &)> observer);
    // Tells whether no traffic view is on screen; while it says so, changes are kept quiet.
    void setViewsAreHidden(std::function<bool()> hidden);
    Identity identity(qint32 pid, const QString &processName);
    // Starts the sampler counting the traffic of `scope` ("external", "wifi", "wired") under a
    // new generation; samples and errors of earlier starts are dropped.
    void startMonitoring(const QString &scope);
    void reportMonitoringError(const QString &message, const QUuid &generation);
    void reportWriteFailure(const QString &description);
    // Forgets every per-process and per-interface baseline: the next sample only primes.
    void resetBaselines();

    // --- Sleep and path ---
    void noteSleep();
    void recordWake(Date at);
    void handleWake();
    void pathChanged(bool connected, bool expensive, const QString &kind);

    // --- Flush and usage files ---
    void flushPending(Date date);
    bool countersUsable() const;
    // The rows budgets count: the allowance-only rows, then the history, by date.
    const QList<UsageEntry> &allowanceUsage() const;
    void setUsage(QList<UsageEntry> rows);
    void setAllowanceHistory(QList<UsageEntry> rows);
    bool evaluateBudgets(Date date);
    int usageTailRows();
    // The rows of usage.json, then the newer rows of the tail, in file order; allowance-only
    // rows only when asked for.
    // `failed` is set when a file is there but could not be read.
    [[nodiscard]] static QList<UsageEntry> loadUsage(const QString &directory,
                                                     bool includeAllowanceOnly, bool moveAside,
                                                     bool *failed = nullptr);
    [[nodiscard]] static QList<UsageEntry> readUsageTail(const QString &directory);
    // The rows of a tail file's bytes; lines that do not decode are skipped.
    [[nodiscard]] static QList<UsageEntry> parseUsageTail(const QByteArray &bytes);
    // The usage history as CSV: a header line, then one line per row of the history.
    [[nodiscard]] static QByteArray usageCSV(const QList<UsageEntry> &usage);
    // Flushes, then writes the history's CSV to the path; failures go to the action error.
    bool exportCSV(const QString &path);
    // The orderly stop at quit: pending sightings and bytes are written and the write queue
    // drained before the sampler stops.
    void stop();

    // --- Preferences ---
    const SavedPreferences &preferences() const { return m_preferences; }
    void setPreferences(SavedPreferences preferences);
    // Changes the record in place: observers are always told and the change handler runs.
    void modifyPreferences(const std::function<void(SavedPreferences &)> &change);
    // One run of the profile scheduler on the settings, installed when it changed them; only
    // while the store records history. Returns whether the settings changed.
    bool applyProfileSchedules(Date now, bool focusHoldsProfile, const Calendar &calendar);

    // What the profile editor offers rules for: sightings, saved rule keys, the built-in
    // catalogue and the installed apps, merged and ordered; kept until one of them changes.
    QList<ProfileRuleCandidate> ruleCandidates() const;
    const QList<ProfileRuleCandidate> &installedRuleApps() const { return m_installedRuleApps; }
    void setInstalledRuleApps(QList<ProfileRuleCandidate> apps);
    // Scans the application folders off the main thread and stores what it finds.
    void refreshInstalledRuleApps(const QString &homePath);
    void savePreferences();
    void reloadPreferencesIfChanged();
    // Replaces the whole record by an imported one; when it cannot be saved the previous
    // record is back in force and the save error is returned.
    [[nodiscard]] Result<void> reload(SavedPreferences imported);
    bool preferencesUnreadable() const { return m_preferencesUnreadable; }
    // Why changes of the settings are not being saved now: the last save's failure, or, while
    // preferences.json may not be written, the refusal every save meets. None while they are
    // saved.
    std::optional<QString> unsavedPreferencesReason() const;
    const QJsonObject &cachedForeignPreferences() const { return m_foreignPreferences; }
    std::optional<QByteArray> lastPreferencesData() const { return m_lastPreferencesData; }
    // [modification seconds, nanoseconds, size, inode]; none when the file cannot be examined.
    [[nodiscard]] static std::optional<QList<qint64>> fileStamp(const QString &path);
    [[nodiscard]] static std::optional<QMap<QString, BudgetCycle>>
    mirrorNetworkCycle(std::optional<QMap<QString, BudgetCycle>> cycles,
                       const std::optional<BudgetCycle> &cycle, const QString &key);
    template<typename T>
    [[nodiscard]] static QMap<QString, T> knownNetworkEntries(const QMap<QString, T> &map)
    {
        QMap<QString, T> known;
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (!it.key().isEmpty() && it.key() != QLatin1String(unknownNetwork))
                known.insert(it.key(), it.value());
        }
        return known;
    }
    // The entry of one network, when there is one.
    [[nodiscard]] static QMap<QString, NetworkSession>
    sessionsOfNetwork(const QMap<QString, NetworkSession> &sessions, const QString &networkKey);
    // The scope of the traffic the sampler counts.
    QString trafficScope() const;
    void setTrafficScope(const QString &scope);

    // --- Metered state ---
    bool isMetered() const;
    NetworkCost cost() const;
    bool setCost(NetworkCost cost);
    void refreshMetered();
    void applyMetered(bool metered);
    // Turns the hotspot names an older version kept into metered costs of the networks of
    // those names; gives back the names that matched no network.
    QStringList migrateHotspotNames(const QStringList &names);

    // --- Budgets ---
    // The widget's budget block.
    struct WidgetBudget
    {
        quint64 usedBytes = 0;
        quint64 limitBytes = 0;
        QString period; // "pack", "daily", "weekly", "monthly" or "session"
        std::optional<Date> packEnds;
        bool operator==(const WidgetBudget &) const = default;
    };
    struct DayTotals
    {
        quint64 received = 0;
        quint64 sent = 0;
        QList<quint64> hours; // 24 entries, by the calendar's hour of the day
        bool operator==(const DayTotals &) const = default;
    };
    quint64 total() const;
    quint64 allowanceBytes() const;
    NetworkBudgetMode budgetMode() const;
    bool budgetActive() const;
    quint64 periodUsed() const;
    quint64 displayedUsage() const;
    double budgetFraction() const;
    quint64 remainingBytes() const;
    bool budgetReached() const;
    BudgetCycle budgetCycle() const;
    BudgetCycle storedCycle(const QString &networkKey) const;
    std::optional<DateInterval> currentPeriod() const;
    quint64 periodUsage(const QString &networkKey, const std::optional<BudgetCycle> &cycle,
                        Date at) const;
    BudgetCycle budgetCycleForNetwork(const AppLimit &limit) const;
    BudgetCycle limitCycle(const AppLimit &limit) const;
    quint64 appLimitUsage(const AppLimit &limit, Date at,
                          const std::optional<BudgetCycle> &cycle = std::nullopt) const;
    std::optional<AppLimit> appLimit(const QString &name) const;
    QStringList quotaReachedApps() const;
    quint64 todayHere(Date now, const Calendar &calendar) const;
    DayTotals dayTotals(Date now, const Calendar &calendar) const;
    std::optional<WidgetBudget> widgetBudget() const;
    std::optional<Date> countingSince() const;
    std::optional<quint64> sentSoFar(qint32 pid) const;
    // The apps that sent far more in the last hour before the date than they usually do.
    QList<UploadAnomaly> unusualUploads(Date at) const;
    void setCurrentBudgetMode(NetworkBudgetMode mode);

    // --- Data packs ---
    QList<DataPack> dataPacks() const;
    std::optional<DataPack> activePack() const;
    DataPackStatus packStatus(const DataPack &pack, Date at) const;
    QList<DataPackStatus> packStatuses(Date at) const;
    std::optional<QString> networkNameFor(const QString &networkKey) const;
    QMap<QString, QString> identifiedNetworkNames() const;
    QList<DataPack> addPack(DataPack pack, Date now);
    void updatePack(DataPack pack);
    [[nodiscard]] Result<void> correctPack(const QUuid &id, quint64 leftBytes, Date at);
    void endPack(const QUuid &id, Date at);
    void removePack(const QUuid &id);
    bool packsHoldUploads() const;
    void setPacksHoldUploads(bool hold);

    // --- App rules ---
    // A temporary block a feature placed; only its own token releases it.
    struct OwnedTemporary
    {
        QString id;
        NetworkProfile profile;
        QUuid ownership;
        bool operator==(const OwnedTemporary &) const = default;
    };
    // The rule that decides whether an app row may connect, as the filter ranks them: which
    // kind of rule, the key it is stored under, and what it says.
    struct RuleInForce
    {
        enum class Source {
            organisation, // the organisation's block list
            networks, // a key limited to networks other than this one
            unrestricted, // the Unrestricted profile
            owner, // the rule of the application the row belongs to
            agent, // the rule of the AI agent the row is
            temporary, // an unexpired temporary rule
            own, // the row's own rule (its key or its process prefix key)
            profile, // the profile's choice for apps without a rule
        };
        Source source = Source::profile;
        QString key;
        bool allowed = true;
        bool operator==(const RuleInForce &) const = default;
    };
    RuleInForce ruleInForce(const AppTraffic &row) const;
    bool effectiveRule(const AppTraffic &row) const;
    std::optional<bool> overrideRule(const AppTraffic &row) const;
    bool ruleOutOfScope(const QString &appKey) const;
    bool storedRule(const QString &appKey) const;
    std::optional<TemporaryRule> temporaryRule(const QString &appKey) const;
    bool awaitsDecision(const QString &appKey) const;
    bool needsDecision(const AppTraffic &row) const;
    QList<AppTraffic> visibleApps() const;
    bool passesListFilter(const AppTraffic &row) const;
    [[nodiscard]] static bool listOrder(const AppTraffic &a, const AppTraffic &b);
    QList<AppTraffic> allowedApps() const;
    void setRule(const QString &appKey, bool allowed,
                 const std::optional<QString> &profile = std::nullopt);
    void setTemporaryRule(const QString &appKey, bool allowed, int minutes,
                          const std::optional<QString> &profile = std::nullopt);
    // An organisation blocks the app: no rule of the person's lets it connect.
    bool organisationBlocks(const QString &appKey) const;
    void setProcessRule(const QString &appKey, bool allowed, qint32 pid,
                        const std::optional<QString> &profile = std::nullopt);
    OwnedTemporary holdTemporary(const QString &appKey, int minutes);
    void releaseTemporary(const OwnedTemporary &token);
    // Stores several permanent rules of the active profile in one write, each as setRule does
    // (an allow the organisation forbids is left out; the key's temporary rule goes), and
    // drops the rules under `droppedRules` and the temporary rules under `droppedTemporary`:
    // rules of the rows' own keys that would otherwise still decide before the ones written.
    void setRules(const QList<std::pair<QString, bool>> &rules,
                  const QStringList &droppedRules = {}, const QStringList &droppedTemporary = {});
    bool removeRule(const QString &appKey, const std::optional<QString> &profile = std::nullopt);
    void clearTemporaryRules(const QString &appKey);
    void setRuleNetworks(const QString &appKey, const std::optional<QStringList> &networks);
    // Allows or blocks every app of the live list in the active profile.
    void setAllApps(bool allowed);
    const QString &search() const { return m_search; }
    void setSearch(const QString &search);
    const QString &filter() const { return m_filter; }
    void setFilter(const QString &filter);
    // The app the traffic views show selected.
    const std::optional<QString> &selectedApp() const { return m_selectedApp; }
    void setSelectedApp(const std::optional<QString> &app);

    // --- Rule sightings ---
    // An app seen by the filter or in the connection log: its rule key, the name to give it
    // when it has none yet, and when it was seen.
    struct SeenApp
    {
        QString app;
        QString name;
        Date seen;
    };
    // One pass over the pending sightings, the live rows and the apps the filter saw; at
    // most one pass every 15 seconds unless forced.
    void recordRuleSightings(const QList<SeenApp> &events, const QList<SeenApp> &rows, Date now,
                             bool force);

    // --- Known networks ---
    NetworkBudgetMode budgetModeFor(const QString &networkKey) const;
    double limitGBFor(const QString &networkKey) const;
    void setBudgetModeFor(NetworkBudgetMode mode, const QString &networkKey);
    void setLimitGBFor(double limitGB, const QString &networkKey);
    void setCycleFor(const std::optional<BudgetCycle> &cycle, const QString &networkKey);
    std::optional<DataPack> activePackFor(const QString &networkKey, Date at) const;
    struct NetworkDates
    {
        QMap<QString, Date> last;
        QMap<QString, Date> first;
    };
    NetworkDates networkDates() const;
    // Which networks the settings page lists, with what the caller knows of them.
    struct NetworkFacts
    {
        QSet<QString> home;
        QSet<QString> hotspots;
        QSet<QString> signIn;
        QMap<QString, QString> names;
    };
    struct NetworkListing
    {
        enum class Role { pack, hotspot, metered, home, signIn, other };
        QString id;
        QString name;
        bool current = false;
        Role role = Role::other;
        bool metered = false;
        std::optional<double> budgetGB;
        std::optional<QString> packName;
        std::optional<Date> lastSeen;
        bool operator==(const NetworkListing &) const = default;
    };
    QList<NetworkListing> knownNetworks(const NetworkFacts &facts, Date now) const;

    // --- Sessions and networks ---
    // The current network's session record as network-sessions.json keeps it.
    NetworkSession currentSession() const;
    void resetSession();
    // A diagnostic sample names the network: another network closes the running session
    // and loads that network's session, limit, cycle and profile.
    void networkChanged(const DiagnosticSnapshot &sample);
    void confirmRouteSignature(const DiagnosticSnapshot &sample);
    void saveHotspotNames(const DiagnosticSnapshot &sample);
    bool isMeteredNetwork(const std::optional<QString> &name, bool includeSystem) const;
    void setNetworkProfile(const std::optional<QString> &profile, const QString &networkKey);
    void rememberNetworkSettings();
    void flushNow();
    qint64 networkRevision() const { return m_networkRevision; }
    qint64 confirmedRouteRevision() const { return m_confirmedRouteRevision; }

Q_SIGNALS:
    void readyChanged();
    void ratesChanged();
    void totalsChanged();
    void appsChanged();
    void liveSeriesChanged();
    void pendingChanged();
    void networkPathChanged();
    void networkKeyChanged();
    void networkNameChanged();
    void networkIdentifiedChanged();
    void errorTextChanged();
    void preferencesChanged();
    void preferencesUnreadableChanged();
    void unsavedPreferencesReasonChanged();
    void usageChanged();
    void allowanceHistoryChanged();
    void networkSessionsChanged();
    void hotspotNamesChanged();
    void sleepsChanged();
    void ruleSightingsChanged();
    void installedRuleAppsChanged();
    void selectedAppChanged();
    void lastMeteredChanged();
    void budgetSessionChanged();

private:
    friend class TrafficStoreTestAccess;
    struct TodayHereBase
    {
        QString network;
        Date dayStart;
        quint64 bytes = 0;
        Date maxDate;
        Date nextAfterNow;
    };

    Calendar calendar() const;
    QString file(const QString &name) const;
    void loadFiles(bool monitors);
    void loadPreferences();
    void startObservers();
    template<typename T>
    void writeStoreFile(const T &value, const QString &name);
    // Loads a store file; one that is there but cannot be read is never written over.
    template<typename T>
    std::optional<T> loadStoreFile(const QString &name, bool moveAside);
    // From the write queue: reports a failed write to the store, if it still exists, on the
    // main thread.
    static void postWriteFailure(const QPointer<TrafficStore> &store, const QString &message);
    void writeUsage();
    void appendUsageRow(const UsageEntry &row);
    void writeSessions();
    void storeCurrentSession();

    // Sample steps.
    void rememberSample(const TrafficSnapshot &snapshot,
                        const QHash<qint32, std::optional<Date>> &startTimes, bool hadPrevious);
    void pruneIdentities(const TrafficSnapshot &snapshot,
                         const QHash<qint32, std::optional<Date>> &startTimes);
    void noteSightings(const TrafficSnapshot &snapshot);
    ByteCount sessionBytes(const std::optional<ByteCount> &interfaceDelta, ByteCount attributed,
                           ByteCount countedLocal);
    ByteCount coverApps(ByteCount session, ByteCount appsMoved, bool hadReading,
                        bool comparable);
    std::optional<QString> owner(qint32 pid);
    std::optional<Date> startTime(qint32 pid) const;

    void usageDidChange();
    void dropRowCaches();
    void preferencesDidChange(const SavedPreferences &old);
    void setActionError(const std::optional<QString> &text);
    void setMonitoringError(const std::optional<QString> &text);
    void setPreferencesSaveError(const std::optional<QString> &text);
    void setPreferencesUnreadable(bool unreadable);
    // The file is there but could not be read: it is not written over until a read succeeds.
    void preferencesReadFailed(const QString &error);
    void refusePreferencesSave();
    QString preferencesRefusal() const;
    // Says so when the reason settings are not saved differs from `before`.
    void noteUnsavedPreferencesReason(const std::optional<QString> &before);
    void setLastMetered(bool metered);
    void setReady(bool ready);
    void setSleeps(QList<DateInterval> sleeps);
    void setNetworkSessions(QMap<QString, NetworkSession> sessions);
    void setNetworkKey(const QString &key);
    void setNetworkName(const QString &name);
    void setNetworkIdentified(bool identified);
    bool activePackApplies() const;
    const QMap<QString, bool> &activeTable() const;
    // The unexpired temporary rule of the active profile for the key, else its prefix key,
    // with the key it is stored under.
    std::optional<std::pair<QString, TemporaryRule>> liveTemporaryRule(const QString &appKey) const;
    std::optional<RuleInForce> overridingRule(const AppTraffic &row) const;
    RuleInForce storedRuleInForce(const QString &appKey) const;
    NetworkNameLookup nameLookup() const;
    void storePacks(std::optional<QList<DataPack>> packs);
    void refreshScopedRules();

    Dependencies m_deps;
    const QString m_directory;
    const bool m_recordHistory;
    const bool m_ownsFiles;
    const Date m_startedAt;

    // Live traffic.
    QList<AppTraffic> m_apps;
    double m_download = 0.0;
    double m_upload = 0.0;
    QList<double> m_downloadHistory;
    QList<double> m_uploadHistory;
    quint64 m_received = 0;
    quint64 m_sent = 0;
    quint64 m_local = 0;
    quint64 m_unattributed = 0;
    quint64 m_tunnel = 0;
    QHash<QString, LiveSeries> m_liveSeries;
    QHash<qint32, SeenProcess> m_previous;
    std::optional<Date> m_lastSample;
    Pending m_pending;
    InterfaceCounterCheck m_counters;
    ByteCount m_localCarry;
    // Bytes the totals took from the apps while the interface reading was missing; the next
    // comparable reading spans the gap and holds them again.
    ByteCount m_countedAhead;
    QSet<QString> m_wifiNames;
    QHash<qint32, Identity> m_identities;
    QMap<qint32, QString> m_executables;
    QHash<qint32, QString> m_owningApps; // "" records that the process has no owner
    Date m_lastFlush;
    bool m_ready = false;
    bool m_heldBack = false;
    std::function<bool()> m_viewsAreHidden;
    QList<std::function<void(const TrafficSnapshot &)>> m_snapshotObservers;
    QUuid m_sampleGeneration;
    std::shared_ptr<SampleMailbox> m_mailbox;
    bool m_samplerRunning = false;

    // Path and network.
    bool m_connected = false;
    bool m_osExpensive = false;
    QString m_networkKind;
    QString m_networkKey;
    QString m_networkName;
    bool m_networkIdentified = false;
    qint64 m_networkRevision = 0;
    qint64 m_confirmedRouteRevision = 0;
    std::optional<QUuid> m_budgetSession;
    std::optional<Date> m_countStart;
    std::optional<bool> m_lastMetered;
    QMap<QString, NetworkSession> m_networkSessions;
    QStringList m_hotspotNames;

    // Errors.
    std::optional<QString> m_actionError;
    std::optional<QString> m_monitoringError;
    std::optional<QString> m_preferencesSaveError;

    // Preferences.
    SavedPreferences m_preferences;
    bool m_preferencesUnreadable = false;
    // Why the last read of preferences.json failed; none once a read succeeds.
    std::optional<QString> m_preferencesReadError;
    std::optional<QByteArray> m_lastPreferencesData;
    QJsonObject m_foreignPreferences;
    QList<qint64> m_preferencesStamp;
    bool m_reloading = false;
    bool m_applyingImport = false;
    bool m_activeRulesHaveScoped = false;

    // Usage history.
    QList<UsageEntry> m_usage;
    QList<UsageEntry> m_allowanceHistory;
    bool m_appendingUsageRow = false;
    Date m_lastCompacted;
    Date m_usageRewritten;
    std::optional<int> m_usageTailRows;
    mutable std::optional<QList<UsageEntry>> m_cachedAllowanceUsage;
    mutable std::optional<TodayHereBase> m_cachedTodayHereBase;
    // Row sums per (network, period start, period end) and per (limit name, limit network,
    // upload only, period start, period end); emptied whole past 255 entries.
    mutable std::map<std::tuple<QString, double, double>, quint64> m_cachedBudgetBase;
    mutable std::map<std::tuple<QString, std::optional<QString>, bool, double, double>, quint64>
            m_cachedLimitBase;
    // The row sums of one pack, with the moments that bound their validity.
    struct PackBaseCache
    {
        DataPack pack;
        Date countsFrom;
        DataPackStatus::RowScan scan;
        Date upper;
        Date recentFrom;
    };
    mutable QHash<QUuid, PackBaseCache> m_cachedPackBase;
    // Each network's last and first row dates.
    mutable std::optional<NetworkDates> m_cachedNetworkDates;

    // Files that were there but could not be read at start: written over by nothing.
    QSet<QString> m_unreadableFiles;

    // Sleeps and sightings.
    QList<DateInterval> m_sleeps;
    std::optional<Date> m_sleptAt;
    QMap<QString, ProfileRuleCandidate> m_ruleSightings;
    QList<ProfileRuleCandidate> m_installedRuleApps;
    // The merged candidates with the sources they were built from; a source that no longer
    // equals its copy here makes the list stale.
    struct RuleCandidateCache
    {
        QMap<QString, ProfileRuleCandidate> sightings;
        QMap<QString, QMap<QString, bool>> rules;
        std::optional<QMap<QString, QStringList>> allowedRuleNetworks;
        QList<ProfileRuleCandidate> installed;
        QList<ProfileRuleCandidate> candidates;
    };
    mutable std::optional<RuleCandidateCache> m_ruleCandidateCache;
    QMap<QString, ProfileRuleCandidate> m_pendingSightings;
    Date m_lastSightingWrite;

    // App list.
    QString m_search;
    QString m_filter;
    std::optional<QString> m_selectedApp;

    // Runs the installed-apps scan; destroyed first, so that a scan still running finishes
    // while the readers it uses are still there.
    QThreadPool m_scanPool;
};

} // namespace zoradur
