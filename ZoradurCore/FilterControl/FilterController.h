#pragma once

#include "FilterControl/ConnectionLogStore.h"
#include "FilterControl/FilterApprovals.h"
#include "FilterControl/FilterErrorText.h"
#include "FilterControl/FilterEventJournal.h"
#include "FilterControl/PolicySyncSchedule.h"
#include "FilterControl/RuleHitStore.h"
#include "FilterModel/ApprovalDuration.h"
#include "FilterModel/ConnectionRule.h"
#include "FilterModel/KillSwitchPolicy.h"
#include "FilterModel/ProtectionSettings.h"
#include "Models/Calendar.h"
#include "Settings/SavedPreferences.h"
#include "Platform/FilterPreferences.h"
#include "Platform/SystemExtensions.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <variant>

namespace zoradur {

class BootSession;
class Clock;
class FilterService;
class FilterServiceClient;
class ProcessTable;
class TrafficStore;

// The app's single owner of the network filter: whether it is on and installed, installing,
// upgrading and removing it, saving the whole policy into its configuration when the
// settings change, polling it for held connections, the connection log and new apps, and
// turning answers into rules. Lives on the main thread; AppServices makes one.
class FilterController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
    Q_PROPERTY(bool extensionEnabled READ extensionEnabled NOTIFY extensionEnabledChanged)
    Q_PROPERTY(bool active READ isActive NOTIFY activeChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString message READ messageText NOTIFY messageChanged)
    Q_PROPERTY(bool awaitingApproval READ awaitingApproval NOTIFY awaitingApprovalChanged)
    Q_PROPERTY(QString failure READ failureText NOTIFY failureChanged)
    Q_PROPERTY(bool missingEntitlement READ missingEntitlement NOTIFY missingEntitlementChanged)
    Q_PROPERTY(bool stateKnown READ stateKnown NOTIFY stateKnownChanged)
    Q_PROPERTY(bool filterAvailable READ filterAvailable CONSTANT)
    Q_PROPERTY(QStringList leftOutRules READ leftOutRules NOTIFY leftOutRulesChanged)
    Q_PROPERTY(int leftOutRuleCount READ leftOutRuleCount NOTIFY leftOutRulesChanged)

public:
    static constexpr char16_t filterIdentifier[] = u"co.orvel.zoradur.filter";
    // How long the app waits to learn the filter's state before it counts as known.
    static constexpr int stateKnownDelay = 15'000;
    static constexpr int eventPollInterval = 5'000;
    static constexpr int policyPollInterval = 1'000;

    struct Dependencies
    {
        const Clock &clock;
        FilterPreferences &preferences;
        SystemExtensions &extensions;
        FilterApprovals &approvals;
        // The filter's service names; the build the system reports enabled is noted here.
        FilterService &service;
        const BootSession &boot;
        const ProcessTable &processes;
        // The filter's service for the event journal; none leaves the journal without fetches.
        const FilterServiceClient *client = nullptr;
        // The application folder, where the journal and the rule hits are kept.
        QString folder;
        // Apps an organisation blocks; none outside organisation-managed mode.
        std::function<QStringList()> teamsBlockedApps = {};
        std::function<Calendar()> calendar = {};
    };

    // The inputs of a policy push.
    struct PolicyInputs
    {
        SavedPreferences preferences;
        bool budgetReached = false;
        QStringList quotaReached;
        bool metered = false;

        bool operator==(const PolicyInputs &) const = default;
    };

    enum class RemovalResult { removed, restartRequired, failed };

    // Builds the journal and the stores and, when the filter is available, starts learning
    // its state and the journal's poll.
    explicit FilterController(Dependencies dependencies, QObject *parent = nullptr);
    ~FilterController() override;

    FilterEventJournal &eventJournal() { return *m_journal; }
    ConnectionLogStore &connectionLog() { return *m_connectionLog; }
    RuleHitStore &ruleHits() { return *m_ruleHits; }
    FilterApprovals &approvals() { return m_approvals; }

    bool enabled() const { return m_enabled; }
    bool extensionEnabled() const { return m_extensionEnabled; }
    bool isActive() const { return m_enabled && m_extensionEnabled; }
    bool busy() const { return m_busy; }
    const std::optional<QString> &message() const { return m_message; }
    QString messageText() const { return m_message.value_or(QString()); }
    bool awaitingApproval() const { return m_awaitingApproval; }
    const std::optional<QString> &failure() const { return m_failure; }
    QString failureText() const { return m_failure.value_or(QString()); }
    bool missingEntitlement() const { return m_missingEntitlement; }
    bool stateKnown() const { return m_stateKnown; }
    bool filterAvailable() const;
    // Destination rules the filter leaves out of the configuration in force because it cannot
    // read them, as the filter last told: a sentence each for the first few, and how many in
    // all. Empty while the filter enforces every rule.
    const QStringList &leftOutRules() const { return m_leftOutRules; }
    int leftOutRuleCount() const { return m_leftOutRuleCount; }
    const QVariantMap &configuration() const { return m_configuration; }
    const std::optional<QByteArray> &lastPolicy() const { return m_lastPolicy; }
    const std::optional<QVariantMap> &pendingPolicy() const { return m_pendingPolicy; }
    const std::optional<PolicyInputs> &lastInputs() const { return m_lastInputs; }
    const KillSwitchPolicy &killSwitch() const { return m_killSwitch; }
    const ProtectionSettings &protection() const { return m_protection; }
    const std::optional<QString> &attemptedUpgrade() const { return m_attemptedUpgrade; }
    TrafficStore *observedStore() const;

    // The kill-switch monitor and the protection model deliver their values here.
    void setKillSwitch(const KillSwitchPolicy &killSwitch);
    void setProtection(const ProtectionSettings &protection);

    // --- Policy ---
    // Remembers the traffic store and starts the policy poll, once.
    void startPolling(TrafficStore &store);
    bool isPolling() const { return m_pollingPolicy; }
    // One pass of the policy poll; the next is due a second after it ends. A pass that waits
    // for the filter ends later; none starts while one runs.
    void runPolicyPass();
    bool isPassRunning() const { return m_passRunning; }
    // One pass of the journal's poll.
    void pollEvents();
    // Held connections are fetched only while something shows them to the person: the filter
    // holds new connections for as long as the app keeps fetching, and holding what no window
    // shows only makes them time out. Each presenter attaches once and detaches when it goes.
    void attachApprovalPresenter();
    void detachApprovalPresenter();
    bool hasApprovalPresenter() const { return m_approvalPresenters > 0; }
    // Saves the policy of these inputs when the filter is on and it differs from the saved one.
    void pushPolicy(const PolicyInputs &inputs);
    // Whether the saved policy carries exactly these organisation-blocked apps.
    [[nodiscard]] bool enforcesBlockedApps(const QStringList &apps) const;
    void applyConnectionLog(const std::optional<ConnectionLogSnapshot> &snapshot,
                            std::optional<bool> recording);
    // The document saved into the filter configuration for these inputs.
    [[nodiscard]] QVariantMap networkPolicyDictionary(const PolicyInputs &inputs) const;

    // --- Configuration ---
    // Stores `configuration` with the enabled flag; the outcome lands in the state.
    void loadConfiguration(bool enable);
    void turnOff();
    void refreshConfiguration(bool upgradeDiscovery);

    // --- Installation ---
    void activate(const PolicyInputs &inputs);
    void remove(std::function<void(RemovalResult)> done = {});
    [[nodiscard]] static QString removalText(RemovalResult result,
                                             const std::optional<QString> &failure);

    // --- Answers ---
    void decideApproval(const PendingApproval &approval, bool allowed, ApprovalDuration duration,
                        TrafficStore &store);
    void decideDestinations(const PendingApproval &approval, bool allowed,
                            std::optional<ApprovalAnswer::Scope> scope, ApprovalDuration duration,
                            std::optional<int> minutes, TrafficStore &store);
    void ruleFromApproval(const PendingApproval &approval, bool allowed, std::optional<int> minutes,
                          TrafficStore &store);
    void decideTeam(const PendingApproval &approval, bool allowed, TrafficStore &store);
    // The destination rules an answer writes.
    [[nodiscard]] static QList<ConnectionRule>
    destinationRules(const PendingApproval &approval, bool allowed,
                     std::optional<ApprovalAnswer::Scope> scope, ApprovalDuration duration,
                     std::optional<int> minutes, const QString &profile, Date now);

Q_SIGNALS:
    void enabledChanged();
    void extensionEnabledChanged();
    void activeChanged();
    void busyChanged();
    void messageChanged();
    void awaitingApprovalChanged();
    void failureChanged();
    void missingEntitlementChanged();
    void stateKnownChanged();
    void killSwitchChanged();
    void protectionChanged();
    void lastPolicyChanged();
    void leftOutRulesChanged();

private:
    struct Removal
    {
        QUuid request;
        std::function<void(std::variant<SystemExtensions::RequestResult, FilterError>)> resume;
    };

    // Configuration cycle.
    void configurationLoaded(const Result<FilterPreferences::Configuration> &loaded,
                             bool upgradeDiscovery);
    void saveConfiguration(const std::optional<FilterError> &loadError, bool enable);
    void configurationSaved(const std::optional<FilterError> &saveError, bool enable);
    void configurationFailed(const FilterError &error);
    void seed(const std::optional<QVariantMap> &vendor);
    void checkUpgrade(bool upgradeDiscovery);

    // System extension answers.
    void extensionNeedsApproval(const QUuid &request);
    void extensionFinished(const QUuid &request, SystemExtensions::RequestResult result);
    void extensionFailed(const QUuid &request, const FilterError &error);
    void handleFoundProperties(const QUuid &request,
                               const QList<SystemExtensions::Properties> &properties);
    void removalFailed(const FilterError &error, const std::function<void(RemovalResult)> &done);
    void finishRemoval();

    // Policy pass steps after the push decision, in order.
    void passApprovals(quint64 pass, qint64 m);
    void passConnectionLog(quint64 pass, qint64 m);
    void passRuleHitsAndNewApps(quint64 pass, qint64 m);
    void endPass(quint64 pass);
    bool passCurrent(quint64 pass) const { return m_passRunning && pass == m_passID; }

    // Answers.
    void answerThenApply(const PendingApproval &approval, bool allowed,
                         std::optional<ApprovalAnswer::Scope> scope, std::function<void()> apply);
    void applyDuration(ApprovalDuration duration, const PendingApproval &approval, bool allowed,
                       TrafficStore &store);
    void applyDestinationAnswer(const PendingApproval &approval, bool allowed,
                                std::optional<ApprovalAnswer::Scope> scope,
                                ApprovalDuration duration, std::optional<int> minutes,
                                TrafficStore &store);

    Calendar calendar() const;

    void setEnabled(bool enabled);
    void setExtensionEnabled(bool enabled);
    void setBusy(bool busy);
    void setMessage(const std::optional<QString> &message);
    void setAwaitingApproval(bool awaiting);
    void setFailure(const std::optional<QString> &failure);
    void setMissingEntitlement(bool missing);
    void setStateKnown(bool known);
    void setLastPolicy(const std::optional<QByteArray> &policy);
    void setLeftOutRules(const QList<LeftOutRule> &rules, qint64 count);

    const Clock &m_clock;
    FilterPreferences &m_preferences;
    SystemExtensions &m_extensions;
    FilterApprovals &m_approvals;
    FilterService &m_service;
    const BootSession &m_boot;
    const ProcessTable &m_processes;
    std::function<QStringList()> m_teamsBlockedApps;
    std::function<Calendar()> m_calendar;

    FilterEventJournal *m_journal;
    ConnectionLogStore *m_connectionLog;
    RuleHitStore *m_ruleHits;

    bool m_enabled = false;
    bool m_extensionEnabled = false;
    bool m_busy = false;
    std::optional<QString> m_message;
    bool m_awaitingApproval = false;
    std::optional<QString> m_failure;
    bool m_missingEntitlement = false;
    QPointer<TrafficStore> m_store;
    QVariantMap m_configuration;
    std::optional<QUuid> m_activationRequest;
    std::optional<Removal> m_removal;
    bool m_explicitActivation = false;
    std::optional<QString> m_attemptedUpgrade;
    std::optional<QByteArray> m_lastPolicy;
    std::optional<QVariantMap> m_pendingPolicy;
    std::optional<PolicyInputs> m_lastInputs;
    KillSwitchPolicy m_killSwitch;
    ProtectionSettings m_protection;
    bool m_stateKnown = false;
    QStringList m_leftOutRules;
    int m_leftOutRuleCount = 0;
    bool m_seeding = false;
    bool m_killSwitchDelivered = false;
    bool m_protectionDelivered = false;
    std::optional<QUuid> m_upgradeDiscovery;

    QTimer m_stateKnownTimer;
    QTimer m_eventTimer;
    QTimer m_policyTimer;
    bool m_pollingPolicy = false;
    int m_approvalPresenters = 0;
    bool m_passRunning = false;
    quint64 m_passID = 0;
    qint64 m_passCounter = 0;
    PolicySyncSchedule m_schedule;
};

} // namespace zoradur
