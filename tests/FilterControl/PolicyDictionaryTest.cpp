#include "FilterControl/PolicyDictionary.h"

#include "FakeBootSession.h"
#include "FilterModel/FilterPolicy.h"
#include "FilterModel/PropertyList.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

const QUuid ruleID(u"6F1C2A3B-0D4E-4F50-8A6B-7C8D9E0F1A2B"_s);
const QUuid approvalID(u"0A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9"_s);

// Compares with a checked-in snapshot; on a difference prints what was built, indented, so a
// deliberate change can be reviewed and copied into the fixture.
void expectSnapshot(const QVariantMap &dictionary, const QString &name)
{
    const QJsonDocument expected = QJsonDocument::fromJson(fixture(u"filtercontrol/"_s + name));
    ASSERT_TRUE(expected.isObject()) << qPrintable(name);
    const std::optional<QByteArray> actual = PolicyDictionary::policyJSON(dictionary);
    ASSERT_TRUE(actual.has_value());
    EXPECT_EQ(*actual, expected.toJson(QJsonDocument::Compact))
        << "built:\n"
        << QJsonDocument::fromJson(*actual).toJson(QJsonDocument::Indented).toStdString();
}

TemporaryRule temporary(bool allowed, double expires)
{
    TemporaryRule rule;
    rule.allowed = allowed;
    rule.expires = Date::fromSecondsSince1970(expires);
    return rule;
}

PolicyDictionary::ProfileInputs inputsFor(const QString &profile)
{
    PolicyDictionary::ProfileInputs inputs;
    inputs.preferences.profile = NetworkProfile{profile};
    inputs.uptime = 3600.0;
    inputs.boot = u"3F2504E0-4F89-41D3-9A0C-0305E82C3301"_s;
    return inputs;
}

// A Work profile that asks about new apps and requires the VPN, on a metered network with a
// spent budget, with rules of every kind for Work and for other profiles.
PolicyDictionary::ProfileInputs busyWorkProfile()
{
    PolicyDictionary::ProfileInputs inputs = inputsFor(u"Work"_s);
    SavedPreferences &preferences = inputs.preferences;
    preferences.defaultAllow = true;
    preferences.rules = {{u"Work"_s, {{u"com.example.mail"_s, true}, {u"process:curl"_s, false}}},
                         {u"Travel"_s, {{u"com.example.game"_s, false}}}};
    TemporaryRule held = temporary(true, 1'750'000'600.0);
    held.pid = 4242;
    held.ownership = approvalID;
    preferences.temporaryRules = {
        {u"Work|com.example.chat"_s, held},
        {u"Work|process:rsync"_s, temporary(false, 1'750'000'900.5)},
        {u"Travel|com.example.chat"_s, temporary(true, 1'750'000'000.0)},
        {u"Workshop|com.example.chat"_s, temporary(true, 1'750'000'000.0)},
    };
    ConnectionRule rule;
    rule.id = ruleID;
    rule.app = u"com.example.mail"_s;
    rule.host = u"mail.example.com"_s;
    rule.port = u"993"_s;
    rule.direction = u"outgoing"_s;
    rule.allowed = true;
    rule.profile = u"Work"_s;
    rule.expires = Date::fromSecondsSinceReference(800'000'000.0);
    ConnectionRule otherProfile = rule;
    otherProfile.id = approvalID;
    otherProfile.profile = u"Travel"_s;
    preferences.connectionRules = QList<ConnectionRule>{otherProfile, rule};
    preferences.blockedDomains = QStringList{u"tracker.example"_s, u"ads.example"_s};
    preferences.blockedHosts = QStringList{u"10.0.0.9"_s, u"ads.example"_s};
    preferences.domainExceptions = QMap<QString, QStringList>{
        {u"com.example.mail"_s, {u"ads.example"_s}}};
    preferences.cutOpenConnectionsOnly = QStringList{u"com.b"_s, u"com.a"_s};
    preferences.askDestinations = QStringList{u"process:ssh"_s, u"com.example.chat"_s};
    preferences.allowedRuleNetworks = QMap<QString, QStringList>{
        {u"app:Work|com.example.mail"_s, {u"wifi:Office"_s}}};
    preferences.killSwitchAllowedUntil = Date::fromSecondsSince1970(1'750'000'300.0);
    preferences.killSwitchLAN = false;
    preferences.profileOptions = QMap<QString, ProfileOptions>{
        {u"Work"_s, ProfileOptions{NewAppPolicy::Mode::ask, ProfileVPNRequirement::required,
                                   true, std::nullopt, std::nullopt}}};
    inputs.budgetReached = true;
    inputs.quotaReached = {u"com.z"_s, u"com.a"_s};
    inputs.metered = true;
    inputs.killSwitch.armed = true;
    inputs.killSwitch.tunnel = u"wg0"_s;
    inputs.killSwitch.vpnApps = {u"com.wireguard.macos"_s, u"ch.protonvpn.mac"_s};
    inputs.protection.threats = true;
    inputs.protection.allowed = {u"b.example"_s, u"a.example"_s};
    inputs.protection.digest = u"abc123"_s;
    inputs.teamsBlockedApps = {u"com.example.blocked"_s};
    return inputs;
}

} // namespace

TEST(PolicyDictionary, DefaultSettingsSnapshot)
{
    expectSnapshot(PolicyDictionary::policy(inputsFor(u"Travel"_s)), u"policy-default.json"_s);
}

TEST(PolicyDictionary, BusyWorkProfileSnapshot)
{
    expectSnapshot(PolicyDictionary::policy(busyWorkProfile()), u"policy-work.json"_s);
}

TEST(PolicyDictionary, NetworkDocumentSnapshot)
{
    SavedPreferences preferences = busyWorkProfile().preferences;
    preferences.networkProfiles = QMap<QString, QString>{
        {u"wifi:Office"_s, u"Work"_s}, {u"wifi:Home"_s, u"Work"_s}, {u"wifi:Cafe"_s, u"Gone"_s}};
    preferences.fallbackProfile = u"Travel"_s;
    PolicyDictionary::TrafficState traffic;
    traffic.networkIdentified = true;
    traffic.networkKey = u"wifi:Office"_s;
    const auto session = [](std::optional<QString> signature) {
        NetworkSession network;
        network.routeSignature = std::move(signature);
        return network;
    };
    traffic.networkSessions = {{u"wifi:Office"_s, session(u"route-a"_s)},
                               {u"wifi:Home"_s, session(u"route-b"_s)},
                               {u"wifi:Guest"_s, session(u"route-b"_s)},
                               {u"wired:Desk"_s, session(std::nullopt)}};
    FakeBootSession boot;
    expectSnapshot(PolicyDictionary::network(preferences, true, {u"com.a"_s}, true,
                                             KillSwitchPolicy{}, ProtectionSettings{}, traffic,
                                             boot),
                   u"policy-network.json"_s);
}

TEST(PolicyDictionary, FilterReadsBackWhatIsWritten)
{
    const PolicyDictionary::ProfileInputs inputs = busyWorkProfile();
    const FilterPolicy decoded = FilterPolicy::fromConfiguration(PolicyDictionary::policy(inputs));
    EXPECT_EQ(decoded.profile, u"Work"_s);
    EXPECT_TRUE(decoded.askNewApps);
    EXPECT_TRUE(decoded.requiresVPN);
    ASSERT_EQ(decoded.connectionRules().size(), 1);
    EXPECT_EQ(decoded.connectionRules().value(0).id, ruleID);
    EXPECT_EQ(decoded.connectionRules().value(0).expires,
              Date::fromSecondsSinceReference(800'000'000.0));
    EXPECT_TRUE(decoded.connectionRuleFailures.isEmpty());
    EXPECT_EQ(decoded.temporary.keys(),
              (QStringList{u"com.example.chat"_s, u"process:rsync"_s}));
    EXPECT_EQ(decoded.temporary.value(u"com.example.chat"_s).pid, 4242);
    EXPECT_TRUE(decoded.temporary.value(u"com.example.chat"_s).ownership.has_value());
    EXPECT_EQ(decoded.temporary.value(u"process:rsync"_s).expires,
              Date::fromSecondsSince1970(1'750'000'900.5));
    EXPECT_TRUE(decoded.killSwitch.armed);
    EXPECT_TRUE(decoded.killSwitch.vpnDown);
    EXPECT_FALSE(decoded.killSwitch.allowLAN);
    EXPECT_EQ(decoded.quotaReached, (QSet<QString>{u"com.a"_s, u"com.z"_s}));
    EXPECT_TRUE(decoded.stateLease.has_value());
}

TEST(PolicyDictionary, UnrestrictedDropsBudgetQuotaAndPauses)
{
    PolicyDictionary::ProfileInputs inputs = inputsFor(u"Unrestricted"_s);
    inputs.budgetReached = true;
    inputs.quotaReached = {u"com.a"_s};
    inputs.metered = true;
    inputs.preferences.focusPausesUpdaters = true;
    const QVariantMap policy = PolicyDictionary::policy(inputs);
    EXPECT_EQ(policy.value(u"unrestricted"_s), QVariant(true));
    EXPECT_EQ(policy.value(u"budgetReached"_s), QVariant(false));
    EXPECT_EQ(policy.value(u"quotaReached"_s).toStringList(), QStringList());
    EXPECT_EQ(policy.value(u"updatersPaused"_s), QVariant(false));
    EXPECT_EQ(policy.value(u"syncPaused"_s), QVariant(false));
    EXPECT_FALSE(policy.contains(u"stateLease"_s));
}

TEST(PolicyDictionary, PausesAndTheirLease)
{
    struct Row
    {
        const char *name;
        bool metered;
        std::optional<bool> pauseUpdaters;
        std::optional<bool> pauseCloudSync;
        std::optional<bool> focus;
        bool updatersPaused;
        bool syncPaused;
    };
    const Row rows[] = {
        {"metered, both unset", true, std::nullopt, std::nullopt, std::nullopt, true, true},
        {"metered, both off", true, false, false, std::nullopt, false, false},
        {"focus on an unmetered network", false, std::nullopt, std::nullopt, true, true, false},
        {"unmetered", false, true, true, false, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PolicyDictionary::ProfileInputs inputs = inputsFor(u"Work"_s);
        inputs.metered = row.metered;
        inputs.preferences.pauseUpdaters = row.pauseUpdaters;
        inputs.preferences.pauseCloudSync = row.pauseCloudSync;
        inputs.preferences.focusPausesUpdaters = row.focus;
        const QVariantMap policy = PolicyDictionary::policy(inputs);
        EXPECT_EQ(policy.value(u"updatersPaused"_s), QVariant(row.updatersPaused));
        EXPECT_EQ(policy.value(u"syncPaused"_s), QVariant(row.syncPaused));
        EXPECT_EQ(policy.contains(u"stateLease"_s), row.updatersPaused || row.syncPaused);
    }
}

TEST(PolicyDictionary, LeaseEndsOnTheSecondStepAboveUptime)
{
    const std::pair<double, double> rows[] = {{0.0, 1800.0}, {899.9, 1800.0}, {900.0, 2700.0}};
    for (const auto &[uptime, until] : rows) {
        SCOPED_TRACE(uptime);
        PolicyDictionary::ProfileInputs inputs = inputsFor(u"Work"_s);
        inputs.budgetReached = true;
        inputs.uptime = uptime;
        const QVariantMap lease = PolicyDictionary::policy(inputs).value(u"stateLease"_s).toMap();
        EXPECT_EQ(lease.value(u"until"_s).toDouble(), until);
        EXPECT_EQ(lease.value(u"boot"_s).toString(), inputs.boot);
    }
}

TEST(PolicyDictionary, TemporaryRulesOfTheProfileOnlyWithExactTypes)
{
    PolicyDictionary::ProfileInputs inputs = busyWorkProfile();
    QVariantMap temporary = PolicyDictionary::policy(inputs).value(u"temporary"_s).toMap();
    ASSERT_EQ(temporary.keys(), (QStringList{u"com.example.chat"_s, u"process:rsync"_s}));
    const QVariantMap held = temporary.value(u"com.example.chat"_s).toMap();
    EXPECT_EQ(held.value(u"pid"_s).typeId(), QMetaType::Int);
    EXPECT_EQ(held.value(u"expires"_s).typeId(), QMetaType::Double);
    EXPECT_EQ(held.value(u"hold"_s), QVariant(true));
    EXPECT_FALSE(temporary.value(u"process:rsync"_s).toMap().contains(u"pid"_s));

    inputs.preferences.profile = NetworkProfile{u"Travel"_s};
    temporary = PolicyDictionary::policy(inputs).value(u"temporary"_s).toMap();
    EXPECT_EQ(temporary.keys(), QStringList{u"com.example.chat"_s});
    EXPECT_FALSE(temporary.value(u"com.example.chat"_s).toMap().contains(u"hold"_s));
}

TEST(PolicyDictionary, NewAppModeDecidesTheThreeFlags)
{
    struct Row
    {
        const char *name;
        std::optional<NewAppPolicy::Mode> profileMode;
        bool defaultAllow;
        std::optional<bool> askNewApps;
        std::optional<bool> alertNewApps;
        bool expectedDefaultAllow;
        bool ask;
        bool alert;
    };
    using Mode = NewAppPolicy::Mode;
    const Row rows[] = {
        {"profile asks", Mode::ask, true, std::nullopt, std::nullopt, false, true, false},
        {"profile alerts", Mode::alert, false, std::nullopt, std::nullopt, true, false, true},
        {"profile blocks", Mode::block, true, true, true, false, false, false},
        {"global block", std::nullopt, false, std::nullopt, true, false, false, false},
        {"global ask", std::nullopt, true, true, true, true, true, false},
        {"global alert", std::nullopt, true, std::nullopt, true, true, false, true},
        {"global allow", std::nullopt, true, false, false, true, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PolicyDictionary::ProfileInputs inputs = inputsFor(u"Work"_s);
        inputs.preferences.defaultAllow = row.defaultAllow;
        inputs.preferences.askNewApps = row.askNewApps;
        inputs.preferences.alertNewApps = row.alertNewApps;
        if (row.profileMode) {
            ProfileOptions options;
            options.mode = row.profileMode;
            inputs.preferences.profileOptions = QMap<QString, ProfileOptions>{{u"Work"_s, options}};
        }
        const QVariantMap policy = PolicyDictionary::policy(inputs);
        EXPECT_EQ(policy.value(u"defaultAllow"_s), QVariant(row.expectedDefaultAllow));
        EXPECT_EQ(policy.value(u"askNewApps"_s), QVariant(row.ask));
        EXPECT_EQ(policy.value(u"alertNewApps"_s), QVariant(row.alert));
    }
}

TEST(PolicyDictionary, VpnRequirementReplacesTheKillSwitch)
{
    PolicyDictionary::ProfileInputs inputs = inputsFor(u"Work"_s);
    inputs.killSwitch.armed = true;
    inputs.killSwitch.tunnel = u"wg0"_s;
    const QVariantMap global = inputs.killSwitch.configuration();
    const auto withRequirement = [&inputs](ProfileVPNRequirement requirement) {
        ProfileOptions options;
        options.vpn = requirement;
        inputs.preferences.profileOptions = QMap<QString, ProfileOptions>{{u"Work"_s, options}};
        return PolicyDictionary::policy(inputs);
    };

    const QVariantMap required = withRequirement(ProfileVPNRequirement::required);
    EXPECT_EQ(required.value(u"requiresVPN"_s), QVariant(true));
    EXPECT_TRUE(PropertyList::identical(required.value(u"inheritedKillSwitch"_s), global));
    EXPECT_EQ(required.value(u"killSwitch"_s).toMap().value(u"vpnDown"_s), QVariant(true));
    EXPECT_FALSE(required.value(u"killSwitch"_s).toMap().contains(u"tunnel"_s));

    const QVariantMap off = withRequirement(ProfileVPNRequirement::off);
    EXPECT_FALSE(off.contains(u"requiresVPN"_s));
    EXPECT_TRUE(PropertyList::identical(off.value(u"inheritedKillSwitch"_s), global));
    EXPECT_TRUE(PropertyList::identical(off.value(u"killSwitch"_s),
                                        QVariantMap{{u"armed"_s, false}}));

    const QVariantMap inherit = withRequirement(ProfileVPNRequirement::inherit);
    EXPECT_FALSE(inherit.contains(u"requiresVPN"_s));
    EXPECT_FALSE(inherit.contains(u"inheritedKillSwitch"_s));
    EXPECT_TRUE(PropertyList::identical(inherit.value(u"killSwitch"_s), global));
}

TEST(PolicyDictionary, DocumentWithoutNetworksIsTheProfilesPolicy)
{
    FakeBootSession boot;
    PolicyDictionary::TrafficState traffic;
    traffic.networkIdentified = true;
    traffic.networkKey = u"wifi:Office"_s;
    NetworkSession office;
    office.routeSignature = u"route-a"_s;
    traffic.networkSessions.insert(u"wifi:Office"_s, office);

    SavedPreferences preferences;
    preferences.fallbackProfile = u"NoSuchProfile"_s;
    const QVariantMap single = PolicyDictionary::network(
        preferences, false, {}, false, KillSwitchPolicy{}, ProtectionSettings{}, traffic, boot);
    PolicyDictionary::ProfileInputs inputs = inputsFor(u"Travel"_s);
    inputs.preferences = preferences;
    inputs.uptime = *boot.uptime;
    EXPECT_TRUE(PropertyList::identical(single, PolicyDictionary::policy(inputs)));

    // Rules limited to networks need the confirmed routes, but no per-network policies.
    preferences.allowedRuleNetworks = QMap<QString, QStringList>{{u"k"_s, {u"wifi:Office"_s}}};
    const QVariantMap limited = PolicyDictionary::network(
        preferences, false, {}, false, KillSwitchPolicy{}, ProtectionSettings{}, traffic, boot);
    EXPECT_TRUE(PropertyList::identical(limited.value(u"confirmedRoutes"_s),
                                        QVariantMap{{u"route-a"_s, u"wifi:Office"_s}}));
    for (const QString &key : {u"networkPolicies"_s, u"networkBindings"_s, u"fallbackProfile"_s,
                               u"activeNetwork"_s})
        EXPECT_FALSE(limited.contains(key)) << key.toStdString();

    // Without a traffic store there are no routes to confirm.
    const QVariantMap detached = PolicyDictionary::network(
        preferences, false, {}, false, KillSwitchPolicy{}, ProtectionSettings{}, std::nullopt,
        boot);
    EXPECT_FALSE(detached.contains(u"confirmedRoutes"_s));
}

TEST(PolicyDictionary, PolicyJsonIsStableAndRefusesNonFiniteNumbers)
{
    const QVariantMap policy = PolicyDictionary::policy(busyWorkProfile());
    EXPECT_EQ(PolicyDictionary::policyJSON(policy),
              PolicyDictionary::policyJSON(PolicyDictionary::policy(busyWorkProfile())));

    PolicyDictionary::ProfileInputs broken = busyWorkProfile();
    broken.uptime = std::numeric_limits<double>::infinity();
    EXPECT_EQ(PolicyDictionary::policyJSON(PolicyDictionary::policy(broken)), std::nullopt);
}
