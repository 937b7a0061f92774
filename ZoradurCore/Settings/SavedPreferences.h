#pragma once

#include "Approvals/NewAppPolicy.h"
#include "Budgets/AppLimit.h"
#include "Budgets/BudgetCycle.h"
#include "Budgets/DataPack.h"
#include "Budgets/NetworkBudgetMode.h"
#include "FilterControl/DestinationHistorySettings.h"
#include "FilterModel/ConnectionRule.h"
#include "FilterModel/TemporaryRule.h"
#include "Models/Date.h"
#include "Models/JsonCoding.h"
#include "Models/NetworkCost.h"
#include "Models/Result.h"
#include "Profiles/NetworkProfile.h"
#include "Profiles/ProfileDefinition.h"
#include "Profiles/ProfileOptions.h"
#include "Profiles/ProfileSchedule.h"
#include "Profiles/ProfileScheduleState.h"
#include "Protection/BlocklistSubscription.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

namespace zoradur {

struct ListedRule;

// The user's firewall, profile, budget, data-pack, protection and DNS choices: the record
// kept in preferences.json. The traffic store owns the live copy and is its only writer;
// everything else reads copies. Maps keyed by network use network keys; maps keyed by app
// use rule keys. An absent optional means "not set": its reader applies its own default.
struct SavedPreferences
{
    template<typename T>
    using Map = QMap<QString, T>;
    using Texts = QList<QString>;

    std::optional<QList<ConnectionRule>> connectionRules;
    std::optional<Map<TemporaryRule>> temporaryRules; // key: profile id, "|", app key
    std::optional<Map<QString>> networkProfiles;
    std::optional<Map<NetworkBudgetMode>> networkBudgetModes;
    std::optional<Map<double>> networkLimits; // gigabytes of 10^9 bytes
    std::optional<QString> trafficScope; // "external" (also when absent), "wifi", "wired"
    std::optional<Texts> blockedDomains;
    std::optional<Texts> blockedHosts;
    std::optional<QString> blocklistName;
    std::optional<Map<Texts>> domainExceptions;
    std::optional<QString> autoProfileFrom;
    NetworkProfile profile = NetworkProfile::essentials;
    std::optional<QString> customProfile; // in the file only
    std::optional<QList<ProfileDefinition>> profileDefinitions;
    std::optional<QList<ProfileSchedule>> profileSchedules;
    std::optional<ProfileScheduleState> profileScheduleState;
    std::optional<DestinationHistorySettings> destinationHistory;
    Map<Map<bool>> rules; // profile id → app key → allowed
    double limitGB = 5.0;
    std::optional<QString> fallbackProfile;
    std::optional<Map<ProfileOptions>> profileOptions;
    std::optional<Map<Texts>> allowedRuleNetworks;
    bool autoHotspot = true;
    bool defaultAllow = false;
    std::optional<qint64> historyDays;
    std::optional<bool> askNewApps;
    std::optional<bool> allowApple;
    std::optional<bool> cutOpenConnections;
    std::optional<Texts> cutOpenConnectionsOnly;
    std::optional<bool> alertNewApps;
    std::optional<Texts> askDestinations;
    std::optional<Map<QString>> developerNames;
    std::optional<QList<BlocklistSubscription>> blocklistSubscriptions;
    std::optional<bool> connectionLog;
    std::optional<bool> connectionLogBrowsers;
    std::optional<BudgetCycle> budgetCycle;
    std::optional<Map<BudgetCycle>> networkCycles;
    std::optional<QList<AppLimit>> quotas;
    std::optional<bool> uploadAlerts;
    std::optional<Map<QString>> networkCost; // "metered" or "unmetered"
    std::optional<bool> pauseUpdaters;
    std::optional<bool> pauseCloudSync;
    std::optional<bool> focusPausesUpdaters;
    std::optional<bool> killSwitch;
    std::optional<bool> killSwitchLAN;
    std::optional<Date> killSwitchAllowedUntil;
    std::optional<bool> protectThreats;
    std::optional<bool> protectTrackers;
    std::optional<QString> trackerList;
    std::optional<bool> agentGuard;
    std::optional<qint64> agentGuardUploadMB;
    std::optional<Texts> allowedSites;
    std::optional<bool> fastestDNS;
    std::optional<Map<bool>> networkFastestDNS;
    std::optional<Texts> dnsExcluded;
    std::optional<Texts> dnsExtra;
    std::optional<QList<DataPack>> dataPacks;
    std::optional<QString> blockCheckResolver;
    std::optional<QString> dnsFallback;
    std::optional<qint64> schema;

    // The stored form's version written by this build.
    static constexpr qint64 currentSchema = 1;

    // Every field takes part, reals by numeric equality, maps by content.
    bool operator==(const SavedPreferences &) const = default;

    NetworkBudgetMode budgetMode(const QString &networkKey) const;
    void setBudgetMode(NetworkBudgetMode mode, const QString &networkKey);
    NetworkCost cost(const QString &networkKey) const;
    void setCost(NetworkCost cost, const QString &networkKey);

    // Profile references in the stored settings.
    std::optional<QString> existingProfile(const QString &id) const;
    void repairProfileReferences();
    SavedPreferences storedForm() const;
    // The bytes of preferences.json: the stored form, compact, with the foreign members of
    // the file last read carried over (then with sorted keys). Fails only for a real that JSON
    // cannot hold.
    [[nodiscard]] Result<QByteArray> fileData(const QJsonObject &foreignMembers = {}) const;

    // Profiles and their options; defined beside the profiles in ZoradurCore/Profiles/.
    // The profiles to offer: the built-ins, then the user's definitions.
    QList<NetworkProfile> profiles() const;
    QString profileTitle(const QString &id) const;
    NewAppPolicy::Mode newAppMode(const QString &id) const;
    // Whether apps without a rule are held for a question in the profile.
    bool effectiveNewAppMode(const QString &id) const;
    QString newAppModeTitle(const QString &id) const;
    bool allowsApple(const QString &id) const;
    ProfileVPNRequirement vpnRequirement(const QString &id) const;
    bool anyProfileRequiresVPN() const;
    std::optional<QString> goal(const QString &id) const;
    bool autoDecides(const QString &id) const;
    void setNewAppMode(const QString &id, NewAppPolicy::Mode mode);
    void setAllowsApple(const QString &id, bool allowed);
    void setVPNRequirement(const QString &id, ProfileVPNRequirement requirement);
    void setGoal(const QString &id, const std::optional<QString> &text);
    void setAutoDecides(const QString &id, bool decides);
    // The kill switch as the active profile sees it, and the global one profiles inherit.
    void setProfileKillSwitch(bool on);
    void setDefaultKillSwitch(bool on);
    // The preference-wide new-app mode the three flags encode.
    NewAppPolicy::Mode defaultNewAppMode() const;
    void setDefaultNewAppMode(NewAppPolicy::Mode mode);
    // The mode of the active profile, and whether the filter may hold anything for a
    // question at all; defined beside the new-app policy in ZoradurCore/Approvals/.
    NewAppPolicy::Mode currentNewAppMode() const;
    bool holdsForApproval() const;

    // Every rule of every table as one list: timed entries first, by expiry.
    QList<ListedRule> listedRules(Date now) const;
    void removeListedRule(const ListedRule &rule);

    // Reads a file's bytes; any missing required key, wrong type or bad nested record fails
    // the whole file.
    [[nodiscard]] static Result<SavedPreferences> fromFileData(const QByteArray &bytes);
    // A file written by a newer version: its values are used, but a copy that does not own
    // its files must not overwrite it.
    bool isFromNewerVersion() const { return schema.has_value() && *schema >= 2; }

    // The 60 member names of the file, in field order.
    static const QStringList &knownKeys();
    static bool isForeignKey(const QString &key);
    // The members of a decoded file that are none of the record's fields.
    static QJsonObject foreignMembers(const QJsonObject &file);

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"connectionRules", self.connectionRules);
        visit(u"temporaryRules", self.temporaryRules);
        visit(u"networkProfiles", self.networkProfiles);
        visit(u"networkBudgetModes", self.networkBudgetModes);
        visit(u"networkLimits", self.networkLimits);
        visit(u"trafficScope", self.trafficScope);
        visit(u"blockedDomains", self.blockedDomains);
        visit(u"blockedHosts", self.blockedHosts);
        visit(u"blocklistName", self.blocklistName);
        visit(u"domainExceptions", self.domainExceptions);
        visit(u"autoProfileFrom", self.autoProfileFrom);
        visit(u"profile", self.profile);
        visit(u"customProfile", self.customProfile);
        visit(u"profileDefinitions", self.profileDefinitions);
        visit(u"profileSchedules", self.profileSchedules);
        visit(u"profileScheduleState", self.profileScheduleState);
        visit(u"destinationHistory", self.destinationHistory);
        visit(u"rules", self.rules);
        visit(u"limitGB", self.limitGB);
        visit(u"fallbackProfile", self.fallbackProfile);
        visit(u"profileOptions", self.profileOptions);
        visit(u"allowedRuleNetworks", self.allowedRuleNetworks);
        visit(u"autoHotspot", self.autoHotspot);
        visit(u"defaultAllow", self.defaultAllow);
        visit(u"historyDays", self.historyDays);
        visit(u"askNewApps", self.askNewApps);
        visit(u"allowApple", self.allowApple);
        visit(u"cutOpenConnections", self.cutOpenConnections);
        visit(u"cutOpenConnectionsOnly", self.cutOpenConnectionsOnly);
        visit(u"alertNewApps", self.alertNewApps);
        visit(u"askDestinations", self.askDestinations);
        visit(u"developerNames", self.developerNames);
        visit(u"blocklistSubscriptions", self.blocklistSubscriptions);
        visit(u"connectionLog", self.connectionLog);
        visit(u"connectionLogBrowsers", self.connectionLogBrowsers);
        visit(u"budgetCycle", self.budgetCycle);
        visit(u"networkCycles", self.networkCycles);
        visit(u"quotas", self.quotas);
        visit(u"uploadAlerts", self.uploadAlerts);
        visit(u"networkCost", self.networkCost);
        visit(u"pauseUpdaters", self.pauseUpdaters);
        visit(u"pauseCloudSync", self.pauseCloudSync);
        visit(u"focusPausesUpdaters", self.focusPausesUpdaters);
        visit(u"killSwitch", self.killSwitch);
        visit(u"killSwitchLAN", self.killSwitchLAN);
        visit(u"killSwitchAllowedUntil", self.killSwitchAllowedUntil);
        visit(u"protectThreats", self.protectThreats);
        visit(u"protectTrackers", self.protectTrackers);
        visit(u"trackerList", self.trackerList);
        visit(u"agentGuard", self.agentGuard);
        visit(u"agentGuardUploadMB", self.agentGuardUploadMB);
        visit(u"allowedSites", self.allowedSites);
        visit(u"fastestDNS", self.fastestDNS);
        visit(u"networkFastestDNS", self.networkFastestDNS);
        visit(u"dnsExcluded", self.dnsExcluded);
        visit(u"dnsExtra", self.dnsExtra);
        visit(u"dataPacks", self.dataPacks);
        visit(u"blockCheckResolver", self.blockCheckResolver);
        visit(u"dnsFallback", self.dnsFallback);
        visit(u"schema", self.schema);
    }
};

} // namespace zoradur
