#include "TrafficStore.h"

#include "Models/LocalFiles.h"
#include "Models/StoredJSON.h"
#include "Platform/Clock.h"
#include "Profiles/ProfileCatalog.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QLoggingCategory>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

Q_DECLARE_LOGGING_CATEGORY(lcTraffic)

namespace zoradur {

namespace {

const QString preferencesFile = u"preferences.json"_s;

QJsonObject foreignMembersOf(const std::optional<QByteArray> &bytes)
{
    if (!bytes)
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes);
    return document.isObject() ? SavedPreferences::foreignMembers(document.object())
                               : QJsonObject{};
}

bool hasScopedKey(const QMap<QString, bool> &table)
{
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        if (it.key().startsWith("owner:"_L1) || it.key().startsWith("agent:"_L1))
            return true;
    }
    return false;
}

} // namespace

std::optional<QList<qint64>> TrafficStore::fileStamp(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return QList<qint64>{qint64(status.st_mtim.tv_sec), qint64(status.st_mtim.tv_nsec),
                         qint64(status.st_size), qint64(status.st_ino)};
}

std::optional<QMap<QString, BudgetCycle>>
TrafficStore::mirrorNetworkCycle(std::optional<QMap<QString, BudgetCycle>> cycles,
                                 const std::optional<BudgetCycle> &cycle, const QString &key)
{
    if (cycle) {
        if (!cycles)
            cycles.emplace();
        cycles->insert(key, *cycle);
    } else if (cycles) {
        cycles->remove(key);
    }
    return cycles;
}

QMap<QString, NetworkSession>
TrafficStore::sessionsOfNetwork(const QMap<QString, NetworkSession> &sessions,
                                const QString &networkKey)
{
    QMap<QString, NetworkSession> ofNetwork;
    if (const auto found = sessions.constFind(networkKey); found != sessions.cend())
        ofNetwork.insert(found.key(), found.value());
    return ofNetwork;
}

void TrafficStore::loadPreferences()
{
    SavedPreferences record;
    const QString path = file(preferencesFile);
    const Loaded<SavedPreferences> loaded = StoredJSON::load<SavedPreferences>(
            path, m_ownsFiles, {DateCoding::secondsSinceReference});
    switch (loaded.kind) {
    case Loaded<SavedPreferences>::Kind::value:
        record = *loaded.value;
        m_preferencesUnreadable = !m_ownsFiles && record.isFromNewerVersion();
        break;
    case Loaded<SavedPreferences>::Kind::missing:
        record.profile = NetworkProfile::unrestricted;
        break;
    case Loaded<SavedPreferences>::Kind::unreadable:
        // A store that owns the file has moved it aside (and said so); any other leaves it.
        m_preferencesUnreadable = !m_ownsFiles;
        if (!m_ownsFiles)
            qCWarning(lcTraffic).noquote()
                << "preferences.json does not decode and is left in place:" << loaded.error;
        break;
    case Loaded<SavedPreferences>::Kind::failed:
        // The file is there but could not be read: starting on "Unrestricted" and saving
        // would replace the person's rules, so the store keeps its hands off the file until
        // a read succeeds.
        m_preferencesUnreadable = true;
        m_preferencesReadError = loaded.error;
        qCWarning(lcTraffic).noquote() << loaded.error;
        break;
    }
    // Profile names resolve through the registry, so it follows every record installed here.
    ProfileCatalog::registerDefinitions(record.profileDefinitions);
    record.repairProfileReferences();
    m_preferences = std::move(record);

    const FileRead bytes = LocalFiles::read(path);
    if (bytes.ok())
        m_lastPreferencesData = bytes.bytes;
    m_foreignPreferences = foreignMembersOf(m_lastPreferencesData);
    m_preferencesStamp = fileStamp(path).value_or(QList<qint64>{});
}

void TrafficStore::refreshScopedRules()
{
    const auto table = m_preferences.rules.constFind(m_preferences.profile.rawValue);
    m_activeRulesHaveScoped = table != m_preferences.rules.cend() && hasScopedKey(*table);
}

void TrafficStore::setPreferences(SavedPreferences preferences)
{
    SavedPreferences old = std::exchange(m_preferences, std::move(preferences));
    if (!(old == m_preferences))
        Q_EMIT preferencesChanged();
    preferencesDidChange(old);
}

void TrafficStore::modifyPreferences(const std::function<void(SavedPreferences &)> &change)
{
    const SavedPreferences old = m_preferences;
    change(m_preferences);
    Q_EMIT preferencesChanged();
    preferencesDidChange(old);
}

void TrafficStore::preferencesDidChange(const SavedPreferences &old)
{
    if (m_preferences == old) {
        if (!m_reloading && m_preferencesSaveError)
            savePreferences();
        return;
    }
    SavedPreferences &record = m_preferences;
    const SavedPreferences beforeRepairs = record;
    ProfileCatalog::registerDefinitions(record.profileDefinitions);
    record.repairProfileReferences();

    if (!m_applyingImport && record.fallbackProfile != old.fallbackProfile
        && record.fallbackProfile && record.existingProfile(*record.fallbackProfile)) {
        record.autoProfileFrom.reset();
        std::optional<QString> bound;
        if (record.networkProfiles && record.networkProfiles->contains(m_networkKey))
            bound = record.existingProfile(record.networkProfiles->value(m_networkKey));
        record.profile = NetworkProfile{bound.value_or(*record.fallbackProfile)};
    }
    if (!(record.profile == old.profile))
        record.killSwitchAllowedUntil.reset();
    if (!m_applyingImport && m_recordHistory && m_networkKey != QLatin1String(unknownNetwork)
        && (!(record.limitGB == old.limitGB) || record.budgetCycle != old.budgetCycle)) {
        if (!record.networkLimits)
            record.networkLimits.emplace();
        record.networkLimits->insert(m_networkKey, record.limitGB);
        record.networkCycles
                = mirrorNetworkCycle(record.networkCycles, record.budgetCycle, m_networkKey);
    }
    if (!(record == beforeRepairs))
        Q_EMIT preferencesChanged();
    if (record.dataPacks != old.dataPacks)
        m_cachedPackBase.clear();
    refreshScopedRules();
    if (!m_reloading)
        savePreferences();
    if ((record.networkCost != old.networkCost || record.dataPacks != old.dataPacks)
        && m_lastMetered)
        refreshMetered();
}

void TrafficStore::setPreferencesUnreadable(bool unreadable)
{
    if (unreadable == m_preferencesUnreadable)
        return;
    const std::optional<QString> before = unsavedPreferencesReason();
    m_preferencesUnreadable = unreadable;
    Q_EMIT preferencesUnreadableChanged();
    noteUnsavedPreferencesReason(before);
}

void TrafficStore::preferencesReadFailed(const QString &error)
{
    if (!m_preferencesReadError)
        qCWarning(lcTraffic).noquote() << error;
    const std::optional<QString> before = unsavedPreferencesReason();
    m_preferencesReadError = error;
    if (!m_preferencesUnreadable) {
        m_preferencesUnreadable = true;
        Q_EMIT preferencesUnreadableChanged();
    }
    noteUnsavedPreferencesReason(before);
}

QString TrafficStore::preferencesRefusal() const
{
    return m_preferencesReadError
            ? QCoreApplication::translate("TrafficStore", preferencesReadFailedText)
                      .arg(*m_preferencesReadError)
            : QCoreApplication::translate("TrafficStore", preferencesRefusedText);
}

void TrafficStore::refusePreferencesSave()
{
    m_deps.localFiles.noteRefusedSave();
    setPreferencesSaveError(preferencesRefusal());
}

std::optional<QString> TrafficStore::unsavedPreferencesReason() const
{
    if (m_preferencesSaveError)
        return m_preferencesSaveError;
    // Nothing was refused yet, but the next change will be.
    if (m_preferencesUnreadable)
        return preferencesRefusal();
    return std::nullopt;
}

void TrafficStore::noteUnsavedPreferencesReason(const std::optional<QString> &before)
{
    if (unsavedPreferencesReason() != before)
        Q_EMIT unsavedPreferencesReasonChanged();
}

void TrafficStore::savePreferences()
{
    if (m_preferencesUnreadable) {
        refusePreferencesSave();
        return;
    }
    const QString path = file(preferencesFile);
    const QList<qint64> stamp = fileStamp(path).value_or(QList<qint64>{});
    if (stamp != m_preferencesStamp) {
        // Another program wrote the file since: carry its unknown members over.
        const FileRead bytes = LocalFiles::read(path);
        if (bytes.status == FileRead::Status::failed) {
            preferencesReadFailed(bytes.error);
            refusePreferencesSave();
            return;
        }
        m_foreignPreferences = foreignMembersOf(bytes.ok() ? std::optional(bytes.bytes)
                                                           : std::nullopt);
    }
    const Result<QByteArray> bytes = m_preferences.fileData(m_foreignPreferences);
    const Result<void> written = bytes ? LocalFiles::writeAtomically(path, *bytes)
                                       : Result<void>::failure(bytes.message());
    if (!written) {
        setPreferencesSaveError(QCoreApplication::translate("TrafficStore", saveFailedPrefix)
                                + written.message());
        return;
    }
    m_lastPreferencesData = *bytes;
    m_preferencesStamp = fileStamp(path).value_or(QList<qint64>{});
    setPreferencesSaveError(std::nullopt);
}

void TrafficStore::reloadPreferencesIfChanged()
{
    const QString path = file(preferencesFile);
    // A file that failed to read is tried again although its stamp is the same: mending its
    // permissions changes none of the stamp's parts.
    const bool readHadFailed = m_preferencesReadError.has_value();
    const std::optional<QList<qint64>> stamp = fileStamp(path);
    if (stamp) {
        if (*stamp == m_preferencesStamp && !readHadFailed)
            return;
        m_preferencesStamp = *stamp;
    }
    const FileRead read = LocalFiles::read(path);
    switch (read.status) {
    case FileRead::Status::failed:
        preferencesReadFailed(read.error);
        return;
    case FileRead::Status::missing:
        if (readHadFailed) {
            // Gone: no settings are left that a save could destroy, so a refused save is
            // made now.
            m_preferencesReadError.reset();
            setPreferencesUnreadable(false);
            if (m_preferencesSaveError)
                savePreferences();
        }
        return;
    case FileRead::Status::read:
        m_preferencesReadError.reset();
        break;
    }
    // After a failed read the bytes decide again, even when they are the ones last seen.
    if (!readHadFailed && m_lastPreferencesData && *m_lastPreferencesData == read.bytes)
        return;
    const Result<SavedPreferences> decoded = SavedPreferences::fromFileData(read.bytes);
    if (!decoded) {
        qCWarning(lcTraffic).noquote()
                << "preferences.json was changed outside and does not decode:"
                << decoded.message();
        // It reads now but this copy cannot use it: still left unchanged, for that reason.
        if (readHadFailed && m_preferencesSaveError)
            setPreferencesSaveError(
                    QCoreApplication::translate("TrafficStore", preferencesRefusedText));
        return;
    }
    qCInfo(lcTraffic) << "preferences.json was changed outside; reloading it";
    const bool sameScope = m_preferences.trafficScope == decoded->trafficScope;
    m_lastPreferencesData = read.bytes;
    m_foreignPreferences = foreignMembersOf(read.bytes);
    setPreferencesSaveError(std::nullopt);
    setPreferencesUnreadable(m_ownsFiles ? false : decoded->isFromNewerVersion());
    m_reloading = true;
    setPreferences(*decoded);
    m_reloading = false;
    if (!(m_preferences == *decoded))
        savePreferences();
    if (!sameScope)
        setTrafficScope(decoded->trafficScope.value_or(u"external"_s));
}

Result<void> TrafficStore::reload(SavedPreferences imported)
{
    const QString scopeBefore = trafficScope();
    const QString scopeAfter = imported.trafficScope.value_or(u"external"_s);
    const bool scopeChanges = scopeBefore != scopeAfter;
    if (scopeChanges)
        flushPending(m_deps.clock.now());
    const SavedPreferences previous = m_preferences;
    m_applyingImport = true;
    setPreferences(std::move(imported));
    if (m_preferencesSaveError) {
        m_reloading = true;
        setPreferences(previous);
        m_reloading = false;
        m_applyingImport = false;
        return Result<void>::failure(*m_preferencesSaveError);
    }
    if (scopeChanges) {
        resetBaselines();
        if (m_download != 0 || m_upload != 0) {
            m_download = m_upload = 0;
            Q_EMIT ratesChanged();
        }
        if (m_deps.counters)
            startMonitoring(scopeAfter);
    }
    m_applyingImport = false;
    return {};
}

void TrafficStore::setTrafficScope(const QString &scope)
{
    if (scope != "external"_L1 && scope != "wifi"_L1 && scope != "wired"_L1)
        return;
    flushPending(m_deps.clock.now());
    if (m_preferences.trafficScope.value_or(u"external"_s) != scope) {
        modifyPreferences([&scope](SavedPreferences &preferences) {
            preferences.trafficScope = scope;
        });
    }
    resetBaselines();
    if (m_download != 0 || m_upload != 0) {
        m_download = m_upload = 0;
        Q_EMIT ratesChanged();
    }
    startMonitoring(scope);
}

bool TrafficStore::isMetered() const
{
    switch (m_preferences.cost(m_networkKey)) {
    case NetworkCost::metered:
        return true;
    case NetworkCost::unmetered:
        return false;
    case NetworkCost::automatic:
        break;
    }
    return activePackApplies() || m_osExpensive;
}

NetworkCost TrafficStore::cost() const
{
    return m_preferences.cost(m_networkKey);
}

bool TrafficStore::setCost(NetworkCost cost)
{
    if (m_networkKey == QLatin1String(unknownNetwork) || !m_networkIdentified)
        return false;
    modifyPreferences([&](SavedPreferences &preferences) { preferences.setCost(cost, m_networkKey); });
    return true;
}

void TrafficStore::refreshMetered()
{
    if (m_networkKey == QLatin1String(unknownNetwork) && m_preferences.networkCost)
        return;
    applyMetered(isMetered());
}

void TrafficStore::applyMetered(bool metered)
{
    if (!m_recordHistory || m_preferences.fallbackProfile) {
        setLastMetered(metered);
        return;
    }
    if (m_lastMetered == metered)
        return;
    if (metered) {
        const bool bound = m_preferences.networkProfiles
                && m_preferences.networkProfiles->contains(m_networkKey);
        if (m_preferences.autoHotspot && !(m_preferences.profile == NetworkProfile::essentials)
            && !bound) {
            SavedPreferences copy = m_preferences;
            copy.autoProfileFrom = copy.profile.rawValue;
            copy.profile = NetworkProfile::essentials;
            setPreferences(std::move(copy));
        }
    } else {
        SavedPreferences copy = m_preferences;
        if (copy.autoProfileFrom) {
            if (copy.profile == NetworkProfile::essentials
                && copy.existingProfile(*copy.autoProfileFrom))
                copy.profile = NetworkProfile{*copy.autoProfileFrom};
            copy.autoProfileFrom.reset();
        }
        setPreferences(std::move(copy));
    }
    setLastMetered(metered);
}

} // namespace zoradur
