#include "PolicyDictionary.h"

#include "FilterModel/StateLease.h"
#include "Models/JsonCoding.h"
#include "Platform/BootSession.h"
#include "Profiles/NetworkProfile.h"
#include "Profiles/ProfileOptions.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::PolicyDictionary {

namespace {

QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

template<typename Value>
QVariantMap variantMap(const QMap<QString, Value> &map)
{
    QVariantMap result;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        result.insert(it.key(), QVariant::fromValue(it.value()));
    return result;
}

// The profile's destination rules as Base64 of their JSON, dates counted from 2001 as the
// filter's reader expects; empty when they cannot be encoded.
QString connectionRules(const SavedPreferences &preferences, const QString &profile)
{
    QList<ConnectionRule> rules;
    for (const ConnectionRule &rule : preferences.connectionRules.value_or(QList<ConnectionRule>{})) {
        if (rule.profile == profile)
            rules.append(rule);
    }
    const Result<QByteArray> bytes = json::encodeBytes(rules);
    if (!bytes)
        return QString();
    return QString::fromLatin1(bytes->toBase64());
}

QVariantMap temporaryRules(const SavedPreferences &preferences, const QString &profile)
{
    const QString prefix = profile + u'|';
    QVariantMap entries;
    if (!preferences.temporaryRules)
        return entries;
    for (auto it = preferences.temporaryRules->cbegin(); it != preferences.temporaryRules->cend();
         ++it) {
        if (!it.key().startsWith(prefix))
            continue;
        const TemporaryRule &rule = it.value();
        QVariantMap entry{
            {u"allowed"_s, rule.allowed},
            {u"expires"_s, rule.expires.secondsSince1970()},
        };
        if (rule.pid) {
            entry.insert(u"pid"_s, *rule.pid);
            // With the start time the filter binds the rule to this one process, not to a
            // later process that is given the same pid.
            if (rule.pidStarted)
                entry.insert(u"pidStarted"_s, rule.pidStarted->secondsSince1970());
        }
        if (rule.ownership)
            entry.insert(u"hold"_s, true);
        entries.insert(it.key().sliced(prefix.size()), entry);
    }
    return entries;
}

// The kill switch a profile that requires the VPN gets: armed and waiting for the VPN until
// the filter sees its tunnel.
KillSwitchPolicy requiredKillSwitch(const SavedPreferences &preferences,
                                    const KillSwitchPolicy &global)
{
    KillSwitchPolicy policy;
    policy.armed = true;
    policy.vpnDown = true;
    policy.allowedUntil = preferences.killSwitchAllowedUntil;
    policy.allowLAN = preferences.killSwitchLAN.value_or(true);
    policy.vpnApps = global.vpnApps;
    return policy;
}

// Route signatures that belong to exactly one stored network.
QVariantMap confirmedRoutes(const QMap<QString, NetworkSession> &sessions)
{
    QMap<QString, QString> owner;
    QSet<QString> shared;
    for (auto it = sessions.cbegin(); it != sessions.cend(); ++it) {
        if (!it->routeSignature)
            continue;
        const QString &signature = *it->routeSignature;
        if (owner.contains(signature))
            shared.insert(signature);
        else
            owner.insert(signature, it.key());
    }
    QVariantMap routes;
    for (auto it = owner.cbegin(); it != owner.cend(); ++it) {
        if (!shared.contains(it.key()))
            routes.insert(it.key(), it.value());
    }
    return routes;
}

bool finite(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return std::isfinite(value.toDouble());
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        return std::all_of(map.cbegin(), map.cend(), finite);
    }
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        return std::all_of(list.cbegin(), list.cend(), finite);
    }
    default:
        return true;
    }
}

} // namespace

QVariantMap policy(const ProfileInputs &inputs)
{
    const SavedPreferences &preferences = inputs.preferences;
    const QString profile = preferences.profile.rawValue;
    const bool unrestricted = profile == NetworkProfile::unrestricted.rawValue;

    const bool budgetReached = inputs.budgetReached && !unrestricted;
    const QStringList quotaReached = unrestricted ? QStringList() : sorted(inputs.quotaReached);
    // The Focus switch pauses updaters on any network; on a metered one both pauses apply
    // unless switched off explicitly.
    const bool updatersPaused = !unrestricted
        && ((inputs.metered && preferences.pauseUpdaters != false)
            || preferences.focusPausesUpdaters == true);
    const bool syncPaused = !unrestricted && inputs.metered && preferences.pauseCloudSync != false;

    const NewAppPolicy::Mode mode = preferences.newAppMode(profile);
    bool defaultAllow = preferences.defaultAllow;
    if (preferences.profileOptions) {
        if (const std::optional<NewAppPolicy::Mode> own =
                preferences.profileOptions->value(profile).mode)
            defaultAllow = *own == NewAppPolicy::Mode::allow || *own == NewAppPolicy::Mode::alert;
    }

    QStringList blockedDomains = preferences.blockedDomains.value_or(QStringList());
    blockedDomains.append(preferences.blockedHosts.value_or(QStringList()));

    QVariantMap dictionary{
        {u"enabled"_s, true},
        {u"unrestricted"_s, unrestricted},
        {u"profile"_s, profile},
        {u"defaultAllow"_s, defaultAllow},
        {u"rules"_s, variantMap(preferences.rules.value(profile))},
        {u"budgetReached"_s, budgetReached},
        {u"quotaReached"_s, quotaReached},
        {u"updatersPaused"_s, updatersPaused},
        {u"syncPaused"_s, syncPaused},
        {u"connectionRules"_s, connectionRules(preferences, profile)},
        {u"temporary"_s, temporaryRules(preferences, profile)},
        {u"blockedDomains"_s, blockedDomains},
        {u"domainExceptions"_s,
         variantMap(preferences.domainExceptions.value_or(QMap<QString, QStringList>()))},
        {u"askNewApps"_s, mode == NewAppPolicy::Mode::ask},
        {u"allowApple"_s, preferences.allowsApple(profile)},
        {u"alertNewApps"_s, mode == NewAppPolicy::Mode::alert},
        {u"cutOpenConnections"_s, preferences.cutOpenConnections.value_or(true)},
        {u"cutOpenConnectionsOnly"_s,
         sorted(preferences.cutOpenConnectionsOnly.value_or(QStringList()))},
        {u"askDestinations"_s, sorted(preferences.askDestinations.value_or(QStringList()))},
        {u"killSwitch"_s, inputs.killSwitch.configuration()},
        {u"protection"_s, inputs.protection.configuration()},
    };

    if (budgetReached || updatersPaused || syncPaused || !quotaReached.isEmpty())
        dictionary.insert(u"stateLease"_s,
                          StateLease::issued(inputs.boot, inputs.uptime).configuration());
    if (preferences.allowedRuleNetworks && !preferences.allowedRuleNetworks->isEmpty())
        dictionary.insert(u"allowedRuleNetworks"_s, variantMap(*preferences.allowedRuleNetworks));

    switch (preferences.vpnRequirement(profile)) {
    case ProfileVPNRequirement::required:
        dictionary.insert(u"inheritedKillSwitch"_s, inputs.killSwitch.configuration());
        dictionary.insert(u"requiresVPN"_s, true);
        dictionary.insert(u"killSwitch"_s,
                          requiredKillSwitch(preferences, inputs.killSwitch).configuration());
        break;
    case ProfileVPNRequirement::off:
        dictionary.insert(u"inheritedKillSwitch"_s, inputs.killSwitch.configuration());
        dictionary.insert(u"killSwitch"_s, KillSwitchPolicy{}.configuration());
        break;
    case ProfileVPNRequirement::inherit:
        break;
    }

    dictionary.insert(u"teamsBlockedApps"_s, inputs.teamsBlockedApps);
    return dictionary;
}

QVariantMap network(const SavedPreferences &preferences, bool budgetReached,
                    const QStringList &quotaReached, bool metered,
                    const KillSwitchPolicy &killSwitch, const ProtectionSettings &protection,
                    const std::optional<TrafficState> &traffic, const BootSession &bootSession,
                    const QStringList &teamsBlockedApps)
{
    const QString boot = StateLease::currentBoot(bootSession);
    const auto profileInputs = [&](const SavedPreferences &profilePreferences, bool budget,
                                   const QStringList &quota, bool meteredNetwork) {
        return ProfileInputs{profilePreferences,
                             budget,
                             quota,
                             meteredNetwork,
                             killSwitch,
                             protection,
                             bootSession.uptimeSeconds().value_or(0.0),
                             boot,
                             teamsBlockedApps};
    };

    QVariantMap document = policy(profileInputs(preferences, budgetReached, quotaReached, metered));

    const QMap<QString, QString> bindings =
        preferences.networkProfiles.value_or(QMap<QString, QString>());
    const std::optional<QString> fallback =
        preferences.fallbackProfile ? preferences.existingProfile(*preferences.fallbackProfile)
                                    : std::nullopt;
    const bool hasRuleNetworks =
        preferences.allowedRuleNetworks && !preferences.allowedRuleNetworks->isEmpty();

    if (traffic && (fallback || !bindings.isEmpty() || hasRuleNetworks))
        document.insert(u"confirmedRoutes"_s, confirmedRoutes(traffic->networkSessions));
    if (!fallback && bindings.isEmpty())
        return document;

    QStringList names;
    for (const QString &name : bindings) {
        if (!names.contains(name))
            names.append(name);
    }
    if (fallback && !names.contains(*fallback))
        names.append(*fallback);

    // Budget, app limits and metered pauses only ever apply on the current network.
    QVariantMap networkPolicies;
    for (const QString &name : std::as_const(names)) {
        const std::optional<QString> resolved = preferences.existingProfile(name);
        if (!resolved)
            continue;
        SavedPreferences copy = preferences;
        copy.profile = NetworkProfile{*resolved};
        copy.killSwitchAllowedUntil.reset();
        networkPolicies.insert(name, policy(profileInputs(copy, false, {}, false)));
    }
    document.insert(u"networkPolicies"_s, networkPolicies);
    document.insert(u"networkBindings"_s, variantMap(bindings));
    if (fallback)
        document.insert(u"fallbackProfile"_s, *fallback);
    if (traffic && traffic->networkIdentified)
        document.insert(u"activeNetwork"_s, traffic->networkKey);
    return document;
}

std::optional<QByteArray> policyJSON(const QVariantMap &dictionary)
{
    if (!finite(dictionary))
        return std::nullopt;
    // QJsonObject keeps its keys sorted, at every level.
    return QJsonDocument(QJsonObject::fromVariantMap(dictionary)).toJson(QJsonDocument::Compact);
}

} // namespace zoradur::PolicyDictionary
