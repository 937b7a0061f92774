#include "FilterControl/KillSwitchState.h"

#include "ExitPath/ExitPath.h"
#include "FakeBootSession.h"
#include "Models/Calendar.h"
#include "Settings/SavedPreferences.h"
#include "Support/ManualClock.h"
#include "Support/QtPrinters.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using Status = KillSwitchState::Status;

const Calendar utcCalendar(QTimeZone::utc(), 1, QLocale(QLocale::English, QLocale::UnitedKingdom));

SavedPreferences withVpn(std::optional<bool> globalSwitch,
                         std::optional<ProfileVPNRequirement> requirement)
{
    SavedPreferences preferences;
    preferences.profile = NetworkProfile::work;
    preferences.killSwitch = globalSwitch;
    if (requirement) {
        ProfileOptions options;
        options.vpn = requirement;
        preferences.profileOptions =
            QMap<QString, ProfileOptions>{{NetworkProfile::work.rawValue, options}};
    }
    return preferences;
}

const ExitPath vpnUp{.interface = u"wg0"_s, .tunnel = true, .connected = {u"Mullvad"_s}};
const ExitPath vpnDown{.interface = u"wlan0"_s};

} // namespace

TEST(KillSwitchState, StatusFromSettingsFilterAndExitPath)
{
    ManualClock clock;
    struct Row
    {
        const char *name;
        std::optional<bool> globalSwitch;
        std::optional<ProfileVPNRequirement> requirement;
        bool filterActive;
        ExitPath exit;
        bool armedThisBoot;
        std::optional<double> allowanceFromNow;
        Status status;
        bool enabled;
        bool armed;
    };
    using Requirement = ProfileVPNRequirement;
    const Row rows[] = {
        {"global off", std::nullopt, std::nullopt, true, vpnDown, true, {}, Status::off, false,
         false},
        {"profile off beats the global switch", true, Requirement::off, true, vpnDown, true, {},
         Status::off, false, false},
        {"profile requirement arms without seeing the VPN", std::nullopt, Requirement::required,
         true, vpnDown, false, {}, Status::blocking, true, true},
        {"on, not armed, VPN up: waiting", true, std::nullopt, true, vpnUp, false, {},
         Status::waiting, true, false},
        {"armed without filter", true, Requirement::inherit, false, vpnDown, true, {},
         Status::needsFilter, true, true},
        {"armed, VPN up", true, std::nullopt, true, vpnUp, true, {}, Status::protected_, true,
         true},
        {"armed, VPN down, allowance ahead", true, std::nullopt, true, vpnDown, true, 60.0,
         Status::allowed, true, true},
        {"allowance ending now counts as none", true, std::nullopt, true, vpnDown, true, 0.0,
         Status::blocking, true, true},
        {"allowance ignored while protected", true, std::nullopt, true, vpnUp, true, 60.0,
         Status::protected_, true, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SavedPreferences preferences = withVpn(row.globalSwitch, row.requirement);
        if (row.allowanceFromNow)
            preferences.killSwitchAllowedUntil = clock.now().addingSeconds(*row.allowanceFromNow);
        const KillSwitchState state = KillSwitchState::evaluate(
            preferences, row.filterActive, row.exit, row.armedThisBoot, clock.now());
        EXPECT_EQ(state.status, row.status);
        EXPECT_EQ(state.enabled, row.enabled);
        EXPECT_EQ(state.armed, row.armed);
        EXPECT_EQ(state.vpnUp, row.exit.isFullTunnel());
        EXPECT_EQ(state.vpnName, row.exit.vpnName());
        EXPECT_EQ(state.tunnel.has_value(), row.exit.isFullTunnel());
        EXPECT_EQ(state.allowedUntil.has_value(), row.status == Status::allowed);
        EXPECT_TRUE(state.allowLAN);
    }
}

TEST(KillSwitchState, PolicyIsArmedOnlyWhileTheSwitchActs)
{
    KillSwitchState state;
    state.allowLAN = false;
    state.vpnUp = false;
    state.tunnel = u"utun4"_s;
    state.allowedUntil = Date::fromSecondsSince1970(1'750'000'300.0);
    const QStringList apps{u"com.wireguard.macos"_s};
    for (const Status status : allCases<Status>()) {
        SCOPED_TRACE(rawValue(status).toStdString());
        state.status = status;
        const KillSwitchPolicy policy = state.policy(apps);
        if (state.isArmedStatus()) {
            EXPECT_TRUE(policy.armed);
            EXPECT_TRUE(policy.vpnDown);
            EXPECT_EQ(policy.tunnel, state.tunnel);
            EXPECT_EQ(policy.allowedUntil, state.allowedUntil);
            EXPECT_FALSE(policy.allowLAN);
            EXPECT_EQ(policy.vpnApps, apps);
        } else {
            EXPECT_EQ(policy, KillSwitchPolicy{});
            EXPECT_EQ(policy.configuration(), (QVariantMap{{u"armed"_s, false}}));
        }
    }
    EXPECT_EQ(state.isBlocking(), false);
    state.status = Status::blocking;
    EXPECT_TRUE(state.isBlocking());
}

TEST(KillSwitchState, TitlesAndDetails)
{
    const Date now = *utcCalendar.date(QDate(2025, 3, 1), QTime(14, 5, 9));
    struct Row
    {
        Status status;
        std::optional<QString> vpnName;
        bool allowLAN;
        std::optional<Date> allowedUntil;
        QString title;
        QString detail;
    };
    const QString blockingLAN = u"Reconnect your VPN. Until it’s back, only your VPN app, network "
                                u"login pages, Zoradur and the local network can connect."_s;
    const Row rows[] = {
        {Status::off, {}, true, {}, u"VPN kill switch is off"_s,
         u"Blocks new connections whenever your VPN is down, so nothing leaks over café or hotel "
         u"Wi-Fi."_s},
        {Status::needsFilter, {}, true, {}, u"VPN kill switch needs the network filter"_s,
         u"Nothing can be blocked while the network filter is off. Turn it on to use the kill "
         u"switch."_s},
        {Status::waiting, {}, true, {}, u"Kill switch waiting for your VPN"_s,
         u"It arms the first time your VPN carries all traffic, so turning it on without a VPN "
         u"never cuts you off."_s},
        {Status::protected_, u"Mullvad"_s, true, {}, u"Kill switch on · Mullvad is up"_s,
         u"If the VPN drops, Zoradur blocks new connections until it’s back."_s},
        {Status::protected_, {}, true, {}, u"Kill switch on · VPN is up"_s,
         u"If the VPN drops, Zoradur blocks new connections until it’s back."_s},
        {Status::blocking, {}, true, {}, u"Blocked: VPN is down"_s, blockingLAN},
        {Status::blocking, {}, false, {}, u"Blocked: VPN is down"_s,
         u"Reconnect your VPN. Until it’s back, only your VPN app, network login pages and "
         u"Zoradur can connect."_s},
        {Status::allowed, {}, true, now.addingSeconds(300), u"Kill switch paused until 14:10"_s,
         u"Traffic flows without the VPN until then. If it’s still down, Zoradur blocks "
         u"again."_s},
        {Status::allowed, {}, true, {}, u"Kill switch paused until 14:05"_s,
         u"Traffic flows without the VPN until then. If it’s still down, Zoradur blocks "
         u"again."_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.title.toStdString());
        KillSwitchState state;
        state.status = row.status;
        state.vpnName = row.vpnName;
        state.allowLAN = row.allowLAN;
        state.allowedUntil = row.allowedUntil;
        EXPECT_EQ(state.title(now, utcCalendar), row.title);
        EXPECT_EQ(state.detail(), row.detail);
    }
    EXPECT_TRUE(KillSwitchState::behaviourNote().startsWith(u"Open connections are closed"_s));
}

TEST(KillSwitchState, StatusRecordAlwaysHasEightKeys)
{
    const Date now = *utcCalendar.date(QDate(2025, 3, 1), QTime(14, 5, 9));
    KillSwitchState state;
    state.status = Status::allowed;
    state.enabled = true;
    state.armed = true;
    state.allowedUntil = now.addingSeconds(300.25);
    const QJsonObject record = KillSwitchState::statusRecord(state, std::nullopt, now, utcCalendar);
    EXPECT_EQ(QJsonDocument(record).toJson(QJsonDocument::Compact),
              R"({"allowLAN":true,"allowedUntil":"2025-03-01T14:10:09Z","armed":true,)"
              R"("enabled":true,"filterActive":false,"state":"allowed","summary":"Kill switch )"
              R"(paused until 14:10. Traffic flows without the VPN until then. If it’s still )"
              R"(down, Zoradur blocks again.","vpnUp":false})");

    const QJsonObject unknown =
        KillSwitchState::statusRecord(std::nullopt, withVpn(true, std::nullopt), now, utcCalendar);
    EXPECT_EQ(QJsonDocument(unknown).toJson(QJsonDocument::Compact),
              R"({"allowLAN":true,"allowedUntil":null,"armed":null,"enabled":true,)"
              R"("filterActive":null,"state":null,"summary":"On. Open the Zoradur app to see )"
              R"(whether it is armed; it watches the VPN and tells the filter.","vpnUp":null})");
    const QJsonObject defaults =
        KillSwitchState::statusRecord(std::nullopt, std::nullopt, now, utcCalendar);
    EXPECT_EQ(defaults.size(), 8);
    EXPECT_EQ(defaults.value(u"summary"_s), QJsonValue(u"Off."_s));
    EXPECT_EQ(defaults.value(u"enabled"_s), QJsonValue(false));
}

TEST(KillSwitchState, CommandLineText)
{
    struct Row
    {
        const char *name;
        QByteArray record;
        QString text;
    };
    const Row rows[] = {
        {"empty record", "{}", u"off · zoradur settings kill-switch on"_s},
        {"no state, on", R"({"enabled":true,"state":null})",
         u"on · open the Zoradur app to see whether it is armed"_s},
        {"off", R"({"enabled":false,"state":"off"})", u"off · zoradur settings kill-switch on"_s},
        {"needs filter", R"({"enabled":true,"state":"needsFilter","allowLAN":false})",
         u"on, but the network filter is off"_s},
        {"waiting", R"({"enabled":true,"state":"waiting","allowLAN":true})",
         u"on · arms the first time the VPN carries all traffic · local network allowed"_s},
        {"protected, LAN blocked", R"({"enabled":true,"state":"protected","allowLAN":false})",
         u"on · armed, the VPN is up · local network blocked too"_s},
        {"blocking, LAN not a flag", R"({"enabled":true,"state":"blocking","allowLAN":"no"})",
         u"BLOCKING · the VPN is down; new connections wait until it’s back · local network "
         u"allowed"_s},
        {"allowed with end",
         R"({"enabled":true,"state":"allowed","allowedUntil":"2025-03-01T14:10:09Z"})",
         u"paused until 14:10 · local network allowed"_s},
        {"allowed without end", R"({"enabled":true,"state":"allowed"})",
         u"paused · local network allowed"_s},
        {"allowed, enabled not a flag", R"({"enabled":"yes","state":"allowed"})", u"paused"_s},
        {"unknown state", R"({"enabled":true,"state":"melting"})", u"melting"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(KillSwitchState::commandLineText(QJsonDocument::fromJson(row.record).object(),
                                                   utcCalendar),
                  row.text);
    }
}

TEST(KillSwitchState, ProfileOverridesInOfferedOrder)
{
    SavedPreferences preferences;
    preferences.profileDefinitions = QList<ProfileDefinition>{ProfileDefinition{}};
    preferences.profileDefinitions->first().id = u"Gym"_s;
    const auto options = [](ProfileVPNRequirement requirement) {
        ProfileOptions result;
        result.vpn = requirement;
        return result;
    };
    preferences.profileOptions = QMap<QString, ProfileOptions>{
        {u"Gym"_s, options(ProfileVPNRequirement::required)},
        {NetworkProfile::work.rawValue, options(ProfileVPNRequirement::required)},
        {NetworkProfile::unrestricted.rawValue, options(ProfileVPNRequirement::off)},
        {NetworkProfile::essentials.rawValue, options(ProfileVPNRequirement::inherit)},
        {u"Deleted"_s, options(ProfileVPNRequirement::off)},
    };
    const auto [required, off] = KillSwitchState::profileOverrides(preferences);
    EXPECT_EQ(required, (QStringList{NetworkProfile::work.rawValue, u"Gym"_s}));
    EXPECT_EQ(off, QStringList{NetworkProfile::unrestricted.rawValue});
}

TEST(KillSwitchState, BootSessionAndArming)
{
    FakeBootSession boot;
    EXPECT_EQ(KillSwitchState::bootSession(boot), *boot.bootID);
    boot.bootID.reset();
    EXPECT_EQ(KillSwitchState::bootSession(boot), u"1749996400"_s);
    boot.bootSeconds.reset();
    EXPECT_EQ(KillSwitchState::bootSession(boot), u"0"_s);

    const QString session = u"S1"_s;
    EXPECT_EQ(KillSwitchState::storedArmedSession(QVariant(u"S0"_s), session, 100.0), u"S0"_s);
    EXPECT_EQ(KillSwitchState::storedArmedSession(QVariant(100.0), session, 100.0), session);
    EXPECT_EQ(KillSwitchState::storedArmedSession(QVariant(101.0), session, 100.0), std::nullopt);
    EXPECT_EQ(KillSwitchState::storedArmedSession(QVariant(), session, 100.0), std::nullopt);
    EXPECT_EQ(KillSwitchState::storedArmedSession(QVariant(true), session, 100.0), std::nullopt);

    struct Row
    {
        const char *name;
        std::optional<QString> stored;
        bool enabled;
        bool vpnUp;
        std::optional<QString> armed;
    };
    const Row rows[] = {
        {"off, VPN up", session, false, true, std::nullopt},
        {"armed earlier this boot", session, true, false, session},
        {"VPN carries all traffic now", std::nullopt, true, true, session},
        {"armed in another boot", u"S0"_s, true, false, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(KillSwitchState::armedSession(row.stored, session, row.enabled, row.vpnUp),
                  row.armed);
    }
}

TEST(KillSwitchState, ReadDue)
{
    EXPECT_TRUE(KillSwitchState::readDue(true, true, 1.0));
    EXPECT_TRUE(KillSwitchState::readDue(false, false, 1.0));
    EXPECT_TRUE(KillSwitchState::readDue(false, true, -0.1));
    EXPECT_TRUE(KillSwitchState::readDue(false, true, 30.0));
    EXPECT_FALSE(KillSwitchState::readDue(false, true, 29.9));
}

TEST(KillSwitchState, JsonUsesTheStatusTexts)
{
    KillSwitchState state;
    state.status = Status::protected_;
    state.vpnName = u"Mullvad"_s;
    const Result<QByteArray> bytes = json::encodeBytes(state);
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(*bytes, R"({"allowLAN":true,"armed":false,"enabled":false,"filterActive":false,)"
                      R"("status":"protected","vpnName":"Mullvad","vpnUp":false})");
    EXPECT_EQ(json::decodeBytes<KillSwitchState>(*bytes), state);
    QByteArray unknown = *bytes;
    unknown.replace("protected", "guarded");
    EXPECT_FALSE(json::decodeBytes<KillSwitchState>(unknown).ok());
}
