#include "TrafficStore.h"

#include "Budgets/DataPacks.h"
#include "Models/LocalFiles.h"
#include "Models/Paths.h"
#include "Models/SerialQueue.h"
#include "Models/StoredJSON.h"
#include "NettopMonitor.h"
#include "Platform/Clock.h"
#include "Platform/InterfaceByteCounters.h"
#include "Platform/NetworkPathMonitor.h"
#include "Platform/SleepWake.h"
#include "Platform/WiFiClient.h"
#include "SampleMailbox.h"
#include "StoredSleep.h"
#include "TrafficStoreWrites.h"
#include "UsageCompaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcTraffic, "zoradur.traffic")

namespace zoradur {

namespace {

constexpr double secondsPerDay = 86400.0;
constexpr qint64 defaultHistoryDays = 365;

} // namespace

TrafficStore::TrafficStore(Dependencies dependencies, Options options, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_directory(options.directory)
    , m_recordHistory(options.recordHistory)
    , m_ownsFiles(options.ownsFiles)
    , m_startedAt(m_deps.clock.now())
    , m_downloadHistory(historyLength, 0.0)
    , m_uploadHistory(historyLength, 0.0)
    , m_lastFlush(m_startedAt)
    , m_sampleGeneration(QUuid::createUuid())
    , m_networkKind(QCoreApplication::translate("TrafficStore", "Connecting"))
    , m_networkKey(QString::fromLatin1(unknownNetwork))
    , m_networkName(QCoreApplication::translate("TrafficStore", "Current session"))
    , m_lastCompacted(Date::fromSecondsSince1970(-1e18))
    , m_usageRewritten(m_startedAt)
    , m_lastSightingWrite(Date::fromSecondsSince1970(-1e18))
    , m_filter(u"All apps"_s)
{
    // A folder that cannot be created shows up later as failed writes.
    if (const Result<void> made = Paths::ensureFolder(m_directory); !made)
        qCWarning(lcTraffic).noquote() << made.message();
    loadFiles(options.monitors);
    if (options.monitors && m_recordHistory) {
        // After construction, on the main thread; a store gone by then scans nothing.
        const QString home = options.homePath.isEmpty() ? QDir::homePath() : options.homePath;
        QMetaObject::invokeMethod(
                this, [this, home] { refreshInstalledRuleApps(home); }, Qt::QueuedConnection);
    }
    if (options.monitors)
        startObservers();
}

TrafficStore::~TrafficStore()
{
    if (m_samplerRunning && m_deps.sampler)
        m_deps.sampler->stop();
}

Calendar TrafficStore::calendar() const
{
    return m_deps.calendar ? m_deps.calendar() : Calendar::current();
}

QString TrafficStore::file(const QString &name) const
{
    return QDir(m_directory).filePath(name);
}

void TrafficStore::loadFiles(bool monitors)
{
    loadPreferences();
    if (monitors && m_recordHistory && m_preferences.fallbackProfile
        && m_preferences.existingProfile(*m_preferences.fallbackProfile))
        m_preferences.profile = NetworkProfile{*m_preferences.fallbackProfile};
    refreshScopedRules();

    // A store made right after another one's writes must see them.
    m_deps.writeQueue.drain();

    setNetworkSessions(
            loadStoreFile<QMap<QString, NetworkSession>>(u"network-sessions.json"_s, m_ownsFiles)
                    .value_or(QMap<QString, NetworkSession>{}));
    m_hotspotNames = loadStoreFile<QStringList>(u"hotspot-names.json"_s,
                                                m_deps.localFiles.moves())
                             .value_or(QStringList{});

    const Date now = m_deps.clock.now();
    QList<UsageEntry> history;
    QList<UsageEntry> allowance;
    bool usageFailed = false;
    for (UsageEntry &row : loadUsage(m_directory, true, m_deps.localFiles.moves(), &usageFailed)) {
        if (row.allowanceOnly.value_or(false))
            allowance.append(std::move(row));
        else
            history.append(std::move(row));
    }
    std::stable_sort(history.begin(), history.end(),
                     [](const UsageEntry &a, const UsageEntry &b) { return a.date < b.date; });
    const QList<DataPack> packs = m_preferences.dataPacks.value_or(QList<DataPack>{});
    m_usage = UsageCompaction::coarsen(history, now, calendar(), packs);
    m_allowanceHistory = std::move(allowance);
    m_lastCompacted = now;
    if (usageFailed)
        m_unreadableFiles.insert(u"usage.json"_s);

    setSleeps(StoredSleep::intervals(loadStoreFile<QList<StoredSleep>>(u"sleeps.json"_s, m_ownsFiles)
                                             .value_or(QList<StoredSleep>{})));

    if (m_recordHistory) {
        m_ruleSightings = loadStoreFile<QMap<QString, ProfileRuleCandidate>>(
                                  u"profile-rule-sightings.json"_s, m_ownsFiles)
                                  .value_or(QMap<QString, ProfileRuleCandidate>{});
    }
    for (const QString &name : std::as_const(m_unreadableFiles))
        qCWarning(lcTraffic).noquote() << name << "could not be read; it is left unchanged";
}

void TrafficStore::startObservers()
{
    m_wifiNames = m_deps.wifi ? m_deps.wifi->interfaceNames() : QSet<QString>{};
    if (m_deps.sleepWake) {
        connect(m_deps.sleepWake, &SleepWake::didWake, this, &TrafficStore::handleWake);
        connect(m_deps.sleepWake, &SleepWake::willSleep, this, &TrafficStore::noteSleep);
    }
    startMonitoring(trafficScope());
    if (m_deps.pathMonitor) {
        connect(m_deps.pathMonitor, &NetworkPathMonitor::pathChanged, this,
                [this](const NetworkPath &path) {
                    pathChanged(path.satisfied, path.expensive, path.kindText());
                });
        m_deps.pathMonitor->start();
    }
}

QString TrafficStore::trafficScope() const
{
    return m_preferences.trafficScope.value_or(u"external"_s);
}

void TrafficStore::startMonitoring(const QString &scope)
{
    m_sampleGeneration = QUuid::createUuid();
    if (!m_deps.sampler)
        return;
    const QUuid generation = m_sampleGeneration;
    QPointer<TrafficStore> self(this);
    m_mailbox = SampleMailbox::create(this, [self, generation](TrafficSnapshot sample) {
        if (self && self->m_sampleGeneration == generation)
            self->applySample(sample);
    });
    std::weak_ptr<SampleMailbox> mailbox = m_mailbox;
    m_deps.sampler->start(
            scope,
            [mailbox](TrafficSnapshot sample) {
                if (const std::shared_ptr<SampleMailbox> box = mailbox.lock())
                    box->deliver(std::move(sample));
            },
            [self, generation](const QString &message) {
                QMetaObject::invokeMethod(
                        QCoreApplication::instance(),
                        [self, generation, message] {
                            if (self)
                                self->reportMonitoringError(message, generation);
                        },
                        Qt::QueuedConnection);
            });
    m_samplerRunning = true;
}

void TrafficStore::reportMonitoringError(const QString &message, const QUuid &generation)
{
    if (generation == m_sampleGeneration)
        setMonitoringError(message);
}

void TrafficStore::reportWriteFailure(const QString &description)
{
    setActionError(QCoreApplication::translate("TrafficStore", saveFailedPrefix) + description);
}

void TrafficStore::postWriteFailure(const QPointer<TrafficStore> &store, const QString &message)
{
    QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [store, message] {
                if (store)
                    store->reportWriteFailure(message);
            },
            Qt::QueuedConnection);
}

void TrafficStore::writeSessions()
{
    writeStoreFile(m_networkSessions, u"network-sessions.json"_s);
}

void TrafficStore::resetBaselines()
{
    m_previous.clear();
    m_lastSample.reset();
    m_counters.tally.reset();
    m_localCarry = {};
    m_countedAhead = {};
    Q_EMIT pendingChanged();
}

void TrafficStore::noteSleep()
{
    m_sleptAt = m_deps.clock.now();
}

void TrafficStore::handleWake()
{
    resetBaselines();
    recordWake(m_deps.clock.now());
}

void TrafficStore::recordWake(Date at)
{
    const std::optional<Date> slept = std::exchange(m_sleptAt, std::nullopt);
    if (!m_recordHistory || !slept || !(at > *slept))
        return;
    const double keep = double(m_preferences.historyDays.value_or(defaultHistoryDays))
            * secondsPerDay;
    const Date cutoff = at.addingSeconds(-keep);
    QList<DateInterval> kept;
    for (const DateInterval &sleep : std::as_const(m_sleeps)) {
        if (sleep.end >= cutoff)
            kept.append(sleep);
    }
    if (at >= cutoff)
        kept.append({*slept, at});
    setSleeps(kept);
    writeStoreFile(StoredSleep::from(m_sleeps), u"sleeps.json"_s);
}

void TrafficStore::setSleeps(QList<DateInterval> sleeps)
{
    if (sleeps == m_sleeps)
        return;
    m_sleeps = std::move(sleeps);
    Q_EMIT sleepsChanged();
}

void TrafficStore::pathChanged(bool connected, bool expensive, const QString &kind)
{
    const bool changed
            = connected != m_connected || expensive != m_osExpensive || kind != m_networkKind;
    m_connected = connected;
    m_osExpensive = expensive;
    m_networkKind = kind;
    if (changed)
        Q_EMIT networkPathChanged();
    refreshMetered();
}

void TrafficStore::setNetworkSessions(QMap<QString, NetworkSession> sessions)
{
    m_networkSessions = std::move(sessions);
    Q_EMIT networkSessionsChanged();
}

void TrafficStore::addSnapshotObserver(std::function<void(const TrafficSnapshot &)> observer)
{
    m_snapshotObservers.append(std::move(observer));
}

void TrafficStore::setViewsAreHidden(std::function<bool()> hidden)
{
    m_viewsAreHidden = std::move(hidden);
}

QString TrafficStore::errorText() const
{
    if (m_preferencesSaveError)
        return *m_preferencesSaveError;
    if (m_actionError)
        return *m_actionError;
    return m_monitoringError.value_or(QString());
}

void TrafficStore::setErrorText(const std::optional<QString> &text)
{
    setActionError(text);
    if (!text)
        setMonitoringError(std::nullopt);
}

void TrafficStore::setActionError(const std::optional<QString> &text)
{
    if (text == m_actionError)
        return;
    m_actionError = text;
    Q_EMIT errorTextChanged();
}

void TrafficStore::setMonitoringError(const std::optional<QString> &text)
{
    if (text == m_monitoringError)
        return;
    m_monitoringError = text;
    Q_EMIT errorTextChanged();
}

void TrafficStore::setPreferencesSaveError(const std::optional<QString> &text)
{
    if (text == m_preferencesSaveError)
        return;
    const std::optional<QString> before = unsavedPreferencesReason();
    m_preferencesSaveError = text;
    Q_EMIT errorTextChanged();
    noteUnsavedPreferencesReason(before);
}

void TrafficStore::setReady(bool ready)
{
    if (ready == m_ready)
        return;
    m_ready = ready;
    Q_EMIT readyChanged();
}

void TrafficStore::setLastMetered(bool metered)
{
    if (m_lastMetered == metered)
        return;
    m_lastMetered = metered;
    Q_EMIT lastMeteredChanged();
}

void TrafficStore::stop()
{
    recordRuleSightings({}, {}, m_deps.clock.now(), true);
    flushPending(m_deps.clock.now());
    m_deps.writeQueue.drain();
    if (m_samplerRunning && m_deps.sampler) {
        m_deps.sampler->stop();
        m_samplerRunning = false;
    }
    m_sampleGeneration = QUuid::createUuid();
}

} // namespace zoradur
