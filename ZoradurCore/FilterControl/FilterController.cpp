#include "FilterController.h"

#include "FilterControl/PolicyDictionary.h"
#include "Ipc/FilterService.h"
#include "Platform/Clock.h"
#include "Profiles/NetworkProfile.h"
#include "Traffic/TrafficStore.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

const char *const approveExtension = QT_TRANSLATE_NOOP(
    "FilterController",
    "Open your desktop’s settings, where the system asks you to allow Zoradur’s network "
    "extension.");
const char *const cannotManage = QT_TRANSLATE_NOOP(
    "FilterController",
    "This build cannot manage the network filter. Use the signed release to change filtering.");
const char *const restartToInstall = QT_TRANSLATE_NOOP(
    "FilterController", "Restart your computer to finish installing the network extension.");
const char *const filterEnabled = QT_TRANSLATE_NOOP("FilterController", "Network filter enabled.");
const char *const filterDisabled =
    QT_TRANSLATE_NOOP("FilterController", "Network filter disabled. All traffic allowed.");
const char *const filterRemoved = QT_TRANSLATE_NOOP("FilterController", "Network filter removed.");
const char *const removedAfterRestart = QT_TRANSLATE_NOOP(
    "FilterController", "The network filter is turned off and will be removed after a restart.");
const char *const notRemoved =
    QT_TRANSLATE_NOOP("FilterController", "The network filter couldn’t be removed.");
const char *const leftOutInProfile = QT_TRANSLATE_NOOP("FilterController", "In %1: %2");
const char *const unexpectedResult =
    QT_TRANSLATE_NOOP("FilterController", "The system reported a result this app doesn’t know.");

QString text(const char *source)
{
    return QCoreApplication::translate("FilterController", source);
}

QString identifier()
{
    return QString::fromUtf16(FilterController::filterIdentifier);
}

FilterError errorOf(const Error &error)
{
    return FilterError{FilterError::Domain::other, 0, error.message};
}

} // namespace

FilterController::FilterController(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_clock(dependencies.clock)
    , m_preferences(dependencies.preferences)
    , m_extensions(dependencies.extensions)
    , m_approvals(dependencies.approvals)
    , m_service(dependencies.service)
    , m_boot(dependencies.boot)
    , m_processes(dependencies.processes)
    , m_teamsBlockedApps(std::move(dependencies.teamsBlockedApps))
    , m_calendar(std::move(dependencies.calendar))
{
    const QDir folder(dependencies.folder);
    m_journal = new FilterEventJournal(folder.filePath(FilterEventJournal::fileName.toString()),
                                       true, m_clock, dependencies.client, this);
    m_connectionLog = new ConnectionLogStore(this);
    m_ruleHits = new RuleHitStore(folder.filePath(RuleHitStore::fileName.toString()), this);

    connect(&m_extensions, &SystemExtensions::needsUserApproval, this,
            &FilterController::extensionNeedsApproval);
    connect(&m_extensions, &SystemExtensions::finished, this, &FilterController::extensionFinished);
    connect(&m_extensions, &SystemExtensions::failed, this, &FilterController::extensionFailed);
    connect(&m_extensions, &SystemExtensions::foundProperties, this,
            &FilterController::handleFoundProperties);

    m_policyTimer.setSingleShot(true);
    connect(&m_policyTimer, &QTimer::timeout, this, &FilterController::runPolicyPass);

    if (!filterAvailable()) {
        // Nothing to learn: no observer, loop or load runs.
        setStateKnown(true);
        return;
    }
    refreshConfiguration(true);
    connect(&m_preferences, &FilterPreferences::configurationChanged, this, [this] {
        if (!m_busy)
            refreshConfiguration(false);
    });
    m_stateKnownTimer.setSingleShot(true);
    connect(&m_stateKnownTimer, &QTimer::timeout, this, [this] { setStateKnown(true); });
    m_stateKnownTimer.start(stateKnownDelay);
    connect(&m_eventTimer, &QTimer::timeout, this, &FilterController::pollEvents);
    m_eventTimer.start(eventPollInterval);
}

FilterController::~FilterController() = default;

bool FilterController::filterAvailable() const
{
    return m_extensions.filterAvailable();
}

TrafficStore *FilterController::observedStore() const
{
    return m_store;
}

Calendar FilterController::calendar() const
{
    return m_calendar ? m_calendar() : Calendar::current();
}

// --- Delivery of the kill switch and protection ---

void FilterController::setKillSwitch(const KillSwitchPolicy &killSwitch)
{
    // A seed never counts as a delivery, so a delivered value is never overwritten by one.
    if (!m_seeding)
        m_killSwitchDelivered = true;
    if (killSwitch == m_killSwitch)
        return;
    m_killSwitch = killSwitch;
    Q_EMIT killSwitchChanged();
    if (m_lastInputs)
        pushPolicy(*m_lastInputs);
}

void FilterController::setProtection(const ProtectionSettings &protection)
{
    if (!m_seeding)
        m_protectionDelivered = true;
    if (protection == m_protection)
        return;
    m_protection = protection;
    Q_EMIT protectionChanged();
    if (m_lastInputs)
        pushPolicy(*m_lastInputs);
}

// --- Learning the configuration ---

void FilterController::refreshConfiguration(bool upgradeDiscovery)
{
    if (!filterAvailable())
        return;
    m_preferences.load(this,
                       [this, upgradeDiscovery](Result<FilterPreferences::Configuration> loaded) {
                           configurationLoaded(loaded, upgradeDiscovery);
                       });
}

void FilterController::configurationLoaded(const Result<FilterPreferences::Configuration> &loaded,
                                           bool upgradeDiscovery)
{
    if (!loaded) {
        setMessage(loaded.message());
        setStateKnown(true);
        return;
    }
    setEnabled(loaded->enabled);
    setLeftOutRules(loaded->leftOutRules, loaded->leftOutRuleCount);
    if (!m_stateKnown)
        seed(loaded->vendorConfiguration);
    checkUpgrade(upgradeDiscovery);
}

void FilterController::seed(const std::optional<QVariantMap> &vendor)
{
    const auto dictionary = [&](const QString &key) -> std::optional<QVariantMap> {
        if (!vendor || !vendor->contains(key))
            return std::nullopt;
        const QVariant value = vendor->value(key);
        if (value.typeId() != QMetaType::QVariantMap)
            return std::nullopt;
        return value.toMap();
    };
    // A profile with its own VPN requirement stores the global kill switch apart.
    const QString killSwitchKey = vendor && vendor->contains(u"inheritedKillSwitch"_s)
        ? u"inheritedKillSwitch"_s
        : u"killSwitch"_s;
    const KillSwitchPolicy killSwitch =
        KillSwitchPolicy::fromConfiguration(dictionary(killSwitchKey));
    const ProtectionSettings protection =
        ProtectionSettings::fromConfiguration(dictionary(u"protection"_s));
    m_seeding = true;
    if (!m_killSwitchDelivered)
        setKillSwitch(killSwitch);
    if (!m_protectionDelivered)
        setProtection(protection);
    m_seeding = false;
}

void FilterController::checkUpgrade(bool upgradeDiscovery)
{
    const QUuid request = m_extensions.properties(identifier());
    if (upgradeDiscovery)
        m_upgradeDiscovery = request;
}

// --- Saving the configuration ---

void FilterController::loadConfiguration(bool enable)
{
    setBusy(true);
    m_preferences.load(this, [this, enable](Result<FilterPreferences::Configuration> loaded) {
        saveConfiguration(loaded ? std::nullopt : std::optional(errorOf(loaded.error())), enable);
    });
}

void FilterController::saveConfiguration(const std::optional<FilterError> &loadError, bool enable)
{
    if (loadError)
        return configurationFailed(*loadError);
    m_preferences.save(m_configuration, enable, this,
                       [this, enable](std::optional<FilterError> saveError) {
                           configurationSaved(saveError, enable);
                       });
}

void FilterController::configurationSaved(const std::optional<FilterError> &saveError, bool enable)
{
    if (saveError)
        return configurationFailed(*saveError);
    setEnabled(enable);
    setLastPolicy(PolicyDictionary::policyJSON(m_configuration));
    setBusy(false);
    setFailure(std::nullopt);
    if (!enable) {
        setMessage(text(filterDisabled));
        m_pendingPolicy.reset();
        return refreshConfiguration(true);
    }
    setMessage(text(filterEnabled));
    if (const std::optional<QVariantMap> pending = std::exchange(m_pendingPolicy, std::nullopt)) {
        if (PolicyDictionary::policyJSON(*pending) != m_lastPolicy) {
            // One further cycle for the newest policy built while this one ran.
            m_configuration = *pending;
            return loadConfiguration(true);
        }
    }
    refreshConfiguration(true);
}

void FilterController::configurationFailed(const FilterError &error)
{
    m_pendingPolicy.reset();
    setBusy(false);
    setAwaitingApproval(false);
    setMessage(std::nullopt);
    setFailure(filterErrorText(error));
    setMissingEntitlement(error.domain == FilterError::Domain::systemExtension
                          && error.code == FilterError::missingEntitlement);
    refreshConfiguration(true);
}

void FilterController::turnOff()
{
    if (filterAvailable() && !m_busy)
        loadConfiguration(false);
}

// --- Installation, upgrade and removal ---

void FilterController::activate(const PolicyInputs &inputs)
{
    if (m_busy)
        return;
    if (!filterAvailable()) {
        setMessage(m_extensions.unavailableReason().value_or(text(cannotManage)));
        return;
    }
    m_lastInputs = inputs;
    m_configuration = networkPolicyDictionary(inputs);
    setBusy(true);
    setFailure(std::nullopt);
    setAwaitingApproval(false);
    setMessage(text(approveExtension));
    m_explicitActivation = true;
    m_activationRequest = m_extensions.activate(identifier());
}

void FilterController::extensionNeedsApproval(const QUuid &)
{
    setAwaitingApproval(true);
    setMessage(text(approveExtension));
}

void FilterController::extensionFailed(const QUuid &request, const FilterError &error)
{
    if (m_removal && m_removal->request == request) {
        const Removal removal = *std::exchange(m_removal, std::nullopt);
        return removal.resume(error);
    }
    if (m_activationRequest == request) {
        m_activationRequest.reset();
        m_explicitActivation = false;
        return configurationFailed(error);
    }
    setFailure(filterErrorText(error));
    setStateKnown(true);
}

void FilterController::extensionFinished(const QUuid &request,
                                         SystemExtensions::RequestResult result)
{
    if (m_removal && m_removal->request == request) {
        const Removal removal = *std::exchange(m_removal, std::nullopt);
        return removal.resume(result);
    }
    if (m_activationRequest != request)
        return;
    setAwaitingApproval(false);
    m_activationRequest.reset();
    const bool explicitActivation = std::exchange(m_explicitActivation, false);
    if (result != SystemExtensions::RequestResult::completed) {
        setBusy(false);
        m_pendingPolicy.reset();
        setMessage(text(restartToInstall));
        return;
    }
    setExtensionEnabled(true);
    if (explicitActivation)
        return loadConfiguration(true);
    // An upgrade leaves the configuration as it is.
    setBusy(false);
    m_pendingPolicy.reset();
}

void FilterController::handleFoundProperties(const QUuid &request,
                                             const QList<SystemExtensions::Properties> &properties)
{
    QList<SystemExtensions::Properties> enabledCopies;
    for (const SystemExtensions::Properties &copy : properties) {
        if (copy.bundleIdentifier == identifier() && copy.isEnabled)
            enabledCopies.append(copy);
    }
    setExtensionEnabled(!enabledCopies.isEmpty());
    m_service.noteActive(enabledCopies.isEmpty()
                             ? std::nullopt
                             : std::optional<QString>(enabledCopies.first().bundleVersion));
    setStateKnown(true);
    if (m_upgradeDiscovery != request)
        return;
    m_upgradeDiscovery.reset();

    // One attempt per inner build, whether the installed copy is older or newer.
    const std::optional<QString> inner = m_extensions.localExtensionVersion();
    const bool current = std::any_of(
        enabledCopies.begin(), enabledCopies.end(),
        [&](const SystemExtensions::Properties &copy) { return copy.bundleVersion == inner; });
    if (!m_extensionEnabled || m_busy || m_activationRequest || !inner
        || inner == m_attemptedUpgrade || current)
        return;
    m_attemptedUpgrade = inner;
    setBusy(true);
    m_activationRequest = m_extensions.activate(identifier());
}

void FilterController::remove(std::function<void(RemovalResult)> done)
{
    if (!done)
        done = [](RemovalResult) {
        };
    if (!filterAvailable() || m_busy)
        return done(RemovalResult::failed);
    setBusy(true);
    setFailure(std::nullopt);
    m_preferences.load(this, [this, done](Result<FilterPreferences::Configuration> loaded) {
        if (!loaded)
            return removalFailed(errorOf(loaded.error()), done);
        m_preferences.remove(this, [this, done](std::optional<FilterError> removeError) {
            if (removeError)
                return removalFailed(*removeError, done);
            setEnabled(false);
            setLastPolicy(std::nullopt);
            const QUuid request = m_extensions.deactivate(identifier());
            m_removal = Removal{
                request,
                [this, done](std::variant<SystemExtensions::RequestResult, FilterError> outcome) {
                    if (const auto *error = std::get_if<FilterError>(&outcome))
                        return removalFailed(*error, done);
                    const auto result = std::get<SystemExtensions::RequestResult>(outcome);
                    if (result == SystemExtensions::RequestResult::completed) {
                        setExtensionEnabled(false);
                        setMessage(text(filterRemoved));
                        finishRemoval();
                        return done(RemovalResult::removed);
                    }
                    if (result == SystemExtensions::RequestResult::willCompleteAfterReboot) {
                        setMessage(text(removedAfterRestart));
                        finishRemoval();
                        return done(RemovalResult::restartRequired);
                    }
                    removalFailed(
                        FilterError{FilterError::Domain::other, 0, text(unexpectedResult)}, done);
                }};
        });
    });
}

void FilterController::removalFailed(const FilterError &error,
                                     const std::function<void(RemovalResult)> &done)
{
    setFailure(filterErrorText(error));
    setMessage(std::nullopt);
    refreshConfiguration(false);
    finishRemoval();
    done(RemovalResult::failed);
}

void FilterController::finishRemoval()
{
    setBusy(false);
    m_pendingPolicy.reset();
}

QString FilterController::removalText(RemovalResult result, const std::optional<QString> &failure)
{
    switch (result) {
    case RemovalResult::removed:
        return text(filterRemoved);
    case RemovalResult::restartRequired:
        return text(removedAfterRestart);
    case RemovalResult::failed:
        break;
    }
    return failure ? text(notRemoved) + u' ' + *failure : text(notRemoved);
}

// --- State ---

void FilterController::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    const bool wasActive = isActive();
    m_enabled = enabled;
    Q_EMIT enabledChanged();
    if (isActive() != wasActive)
        Q_EMIT activeChanged();
}

void FilterController::setExtensionEnabled(bool enabled)
{
    if (enabled == m_extensionEnabled)
        return;
    const bool wasActive = isActive();
    m_extensionEnabled = enabled;
    Q_EMIT extensionEnabledChanged();
    if (isActive() != wasActive)
        Q_EMIT activeChanged();
}

void FilterController::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void FilterController::setMessage(const std::optional<QString> &message)
{
    if (message == m_message)
        return;
    m_message = message;
    Q_EMIT messageChanged();
}

void FilterController::setAwaitingApproval(bool awaiting)
{
    if (awaiting == m_awaitingApproval)
        return;
    m_awaitingApproval = awaiting;
    Q_EMIT awaitingApprovalChanged();
}

void FilterController::setFailure(const std::optional<QString> &failure)
{
    if (failure == m_failure)
        return;
    m_failure = failure;
    Q_EMIT failureChanged();
}

void FilterController::setMissingEntitlement(bool missing)
{
    if (missing == m_missingEntitlement)
        return;
    m_missingEntitlement = missing;
    Q_EMIT missingEntitlementChanged();
}

void FilterController::setStateKnown(bool known)
{
    if (known == m_stateKnown)
        return;
    m_stateKnown = known;
    Q_EMIT stateKnownChanged();
}

void FilterController::setLeftOutRules(const QList<LeftOutRule> &rules, qint64 count)
{
    QStringList texts;
    for (const LeftOutRule &rule : rules) {
        // A rule of another profile's policy is named by that profile, as the person knows it.
        const QString text = rule.policy
            ? QCoreApplication::translate("FilterController", leftOutInProfile)
                  .arg(NetworkProfile{*rule.policy}.title(), rule.reason)
            : rule.reason;
        if (!texts.contains(text))
            texts.append(text);
    }
    const int total = int(std::clamp<qint64>(count, texts.size(), std::numeric_limits<int>::max()));
    if (texts == m_leftOutRules && total == m_leftOutRuleCount)
        return;
    m_leftOutRules = texts;
    m_leftOutRuleCount = total;
    Q_EMIT leftOutRulesChanged();
}

void FilterController::setLastPolicy(const std::optional<QByteArray> &policy)
{
    if (policy == m_lastPolicy)
        return;
    m_lastPolicy = policy;
    Q_EMIT lastPolicyChanged();
}

} // namespace zoradur
