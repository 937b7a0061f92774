#include "Profiles/RuleBackup.h"

#include "Models/Calendar.h"
#include "Settings/SavedPreferences.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QFileInfo>
#include <QJsonArray>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

const Date exportMoment = Date::fromSecondsSince1970(1'772'323'200); // 2026-03-01 00:00:00Z

SavedPreferences richPreferences()
{
    SavedPreferences preferences;
    preferences.defaultAllow = true;
    preferences.alertNewApps = true;
    preferences.allowApple = true;
    preferences.fallbackProfile = u"Travel"_s;
    preferences.askDestinations = QList<QString>{u"com.b"_s, u"com.a"_s};
    preferences.profileDefinitions = QList<ProfileDefinition>{
        {u"Custom-0FF1CE00"_s, u"Office"_s, u"building.2"_s}, {u"Work"_s, u"Job"_s, {}}};
    preferences.rules.insert(u"Work"_s, {{u"process:curl"_s, false}, {u"com.apple.mail"_s, true}});
    preferences.setNewAppMode(u"Custom-0FF1CE00"_s, NewAppPolicy::Mode::ask);
    ConnectionRule web = ConnectionRule::make(u"com.apple.mail"_s, u"example.com"_s, {}, u"any"_s,
                                              true, u"Work"_s, {}, u"TCP"_s, true);
    ConnectionRule ranged = ConnectionRule::make(u"process:curl"_s, u"10.0.0.0/8"_s, u"443"_s,
                                                 u"outgoing"_s, false, u"Work"_s, {}, {}, {});
    ConnectionRule timed = ConnectionRule::make(u"com.a"_s, u"a.com"_s, {}, u"any"_s, true,
                                                u"Work"_s, exportMoment, {}, {});
    ConnectionRule badApp =
        ConnectionRule::make(u"nodot"_s, u"a.com"_s, {}, u"any"_s, true, u"Work"_s, {}, {}, {});
    preferences.connectionRules = QList<ConnectionRule>{web, ranged, timed, badApp};
    preferences.blockedHosts = QList<QString>{u"z.com"_s, u"ads.example.com"_s};
    preferences.allowedSites = QList<QString>{u"good.example"_s};
    preferences.domainExceptions =
        QMap<QString, QList<QString>>{{u"com.b"_s, {u"y.com"_s, u"x.com"_s}}, {u"com.empty"_s, {}}};
    preferences.profileSchedules = QList<ProfileSchedule>{
        {QUuid::createUuid(), u"Travel"_s, {6, 2}, 545, 1080, false},
        {QUuid::createUuid(), u"Work"_s, {}, 540, 1080, true},
        {QUuid::createUuid(), u"Work"_s, {0}, 540, 1080, true},
        {QUuid::createUuid(), u"Work"_s, {2}, 540, 540, true},
    };
    return preferences;
}

QString decodeMessage(const QByteArray &bytes)
{
    const Result<RuleBackup> result = RuleBackup::decode(bytes);
    return result.ok() ? u"decoded"_s : result.message();
}

QByteArray fixture(const QString &name)
{
    return test::fixture(u"profiles/"_s + name);
}

} // namespace

TEST(RuleBackupMake, DefaultPreferencesGiveTheThreeBuiltIns)
{
    const RuleBackup backup = RuleBackup::make(SavedPreferences{}, exportMoment);
    EXPECT_EQ(backup.format, u"zoradur-rules"_s);
    EXPECT_EQ(backup.version, 1);
    EXPECT_EQ(backup.exported, exportMoment);
    EXPECT_EQ(backup.newApps, u"block"_s);
    EXPECT_EQ(backup.allowApple, false);
    ASSERT_EQ(backup.profiles.size(), 3);
    EXPECT_EQ(backup.profiles[0], RuleBackup::Profile{u"essentials"_s});
    EXPECT_EQ(backup.profiles[2].id, u"unrestricted"_s);
    EXPECT_FALSE(backup.everyApp);
    EXPECT_FALSE(backup.schedules);
    EXPECT_FALSE(backup.alertNewApps);
}

TEST(RuleBackupMake, WritesOnlyWhatAReaderWouldAccept)
{
    const RuleBackup backup = RuleBackup::make(richPreferences(), exportMoment);
    EXPECT_EQ(backup.newApps, u"allow"_s);
    EXPECT_EQ(backup.alertNewApps, true);
    EXPECT_EQ(backup.fallbackProfile, u"essentials"_s);
    EXPECT_EQ(backup.askDestinations, (QList<QString>{u"com.a"_s, u"com.b"_s}));
    ASSERT_EQ(backup.profiles.size(), 4);
    const RuleBackup::Profile &work = backup.profiles[1];
    EXPECT_EQ(work.name, u"Job"_s);
    EXPECT_EQ(
        work.apps,
        (QList<RuleBackup::AppRule>{{u"com.apple.mail"_s, true}, {u"process:curl"_s, false}}));
    EXPECT_EQ(work.destinations,
              (QList<RuleBackup::DestinationRule>{
                  {u"com.apple.mail"_s, u"example.com"_s, {}, {}, true, u"tcp"_s, true},
                  {u"process:curl"_s, u"10.0.0.0/8"_s, u"443"_s, u"outgoing"_s, false, {}, {}}}));
    EXPECT_EQ(backup.profiles[3].id, u"Custom-0FF1CE00"_s);
    EXPECT_EQ(backup.profiles[3].options->mode, NewAppPolicy::Mode::ask);
    EXPECT_EQ(backup.everyApp->blocked, (QList<QString>{u"ads.example.com"_s, u"z.com"_s}));
    EXPECT_EQ(backup.everyApp->exceptions,
              (QList<RuleBackup::Exception>{{u"com.b"_s, {u"x.com"_s, u"y.com"_s}}}));
    EXPECT_EQ(backup.schedules,
              (QList<RuleBackup::Schedule>{
                  {u"essentials"_s, {u"mon"_s, u"fri"_s}, u"09:05"_s, u"18:00"_s, false}}));

    SavedPreferences asking = richPreferences();
    asking.askNewApps = true;
    const RuleBackup asks = RuleBackup::make(asking, exportMoment);
    EXPECT_EQ(asks.newApps, u"ask"_s);
    EXPECT_FALSE(asks.alertNewApps);
}

TEST(RuleBackupFile, RoundTripsThroughItsSortedPrettyText)
{
    const RuleBackup backup = RuleBackup::make(richPreferences(), exportMoment);
    const QByteArray bytes = backup.encoded();
    EXPECT_TRUE(bytes.contains("\"exported\": \"2026-03-01T00:00:00Z\""));
    EXPECT_TRUE(bytes.contains("\"host\": \"10.0.0.0/8\""));
    EXPECT_TRUE(bytes.contains("\"protocol\": \"tcp\""));
    EXPECT_LT(bytes.indexOf("\"allowApple\""), bytes.indexOf("\"format\""));
    EXPECT_EQ(RuleBackup::decode(bytes), backup);

    RuleBackup fractional = backup;
    fractional.exported = exportMoment.addingSeconds(0.25);
    EXPECT_EQ(RuleBackup::decode(fractional.encoded())->exported, exportMoment);

    const Calendar berlin(QTimeZone("Europe/Berlin"));
    EXPECT_EQ(RuleBackup::suggestedFileName(berlin, exportMoment),
              u"Zoradur rules 2026-03-01.json"_s);
}

TEST(RuleBackupFile, ReadsAHandWrittenFileWithEitherProtocolKey)
{
    const Result<RuleBackup> backup = RuleBackup::decode(fixture(u"hand-written.json"_s));
    ASSERT_TRUE(backup.ok()) << backup.message().toStdString();
    ASSERT_EQ(backup->profiles.size(), 2);
    const auto destinations = *backup->profiles[1].destinations;
    EXPECT_EQ(destinations[0].networkProtocol, u"TCP"_s);
    EXPECT_EQ(destinations[1].networkProtocol, u"udp"_s);
}

TEST(RuleBackupFile, RefusesWhatIsNotASoundRulesFile)
{
    const QByteArray valid = RuleBackup::make(SavedPreferences{}, exportMoment).encoded();
    QJsonObject object = QJsonDocument::fromJson(valid).object();
    const auto with = [&object](const QString &key, const QJsonValue &value) {
        QJsonObject changed = object;
        changed.insert(key, value);
        return QJsonDocument(changed).toJson();
    };
    QJsonObject withoutProfiles = object;
    withoutProfiles.remove(u"profiles"_s);
    QJsonArray badOptions = object.value(u"profiles").toArray();
    badOptions[0] =
        QJsonObject{{u"id"_s, u"work"_s}, {u"options"_s, QJsonObject{{u"vpn"_s, u"always"_s}}}};

    struct Row
    {
        const char *name;
        QByteArray bytes;
        QString message;
    };
    const Row rows[] = {
        {"not JSON", "hello", u"This isn’t a Zoradur rules file."_s},
        {"another format", with(u"format"_s, u"zoradur-profile"_s),
         u"This isn’t a Zoradur rules file."_s},
        {"no profiles", QJsonDocument(withoutProfiles).toJson(),
         u"This rules file is damaged or incomplete."_s},
        {"options outside their values", with(u"profiles"_s, badOptions),
         u"This rules file is damaged or incomplete."_s},
        {"exported with a fraction", with(u"exported"_s, u"2026-03-01T00:00:00.5Z"_s),
         u"This rules file is damaged or incomplete."_s},
        {"version 2", with(u"version"_s, 2),
         u"This rules file comes from a newer Zoradur. Update Zoradur to import it."_s},
        {"version 0", with(u"version"_s, 0),
         u"This rules file comes from a newer Zoradur. Update Zoradur to import it."_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(decodeMessage(row.bytes), row.message);
    }

    QByteArray padded = valid.left(valid.lastIndexOf('}'));
    padded.append(QByteArray(RuleBackup::maxFileBytes - padded.size() - 1, ' '));
    padded.append('}');
    EXPECT_EQ(decodeMessage(padded), u"decoded"_s);
    EXPECT_EQ(decodeMessage(padded + ' '), u"This file is too large to be a Zoradur rules file."_s);

    test::TemporaryFolder folder;
    folder.write(u"big.json"_s, padded + QByteArray(5'000'000, ' '));
    EXPECT_EQ(RuleBackup::readFile(folder.file(u"big.json"_s)).message(),
              u"This file is too large to be a Zoradur rules file."_s);
    folder.write(u"rules.json"_s, valid);
    EXPECT_TRUE(RuleBackup::readFile(folder.file(u"rules.json"_s)).ok());
    EXPECT_EQ(RuleBackup::readFile(folder.path()).message(),
              u"Couldn’t read “"_s + QFileInfo(folder.path()).fileName() + u"”."_s);
}

namespace {

RuleBackup withProfiles(QList<RuleBackup::Profile> profiles)
{
    RuleBackup backup = RuleBackup::make(SavedPreferences{}, exportMoment);
    backup.profiles = std::move(profiles);
    return backup;
}

RuleBackup::Profile own(const QString &id, const QString &name)
{
    return RuleBackup::Profile{id, name, {}, {}, {}, {}};
}

RuleBackup::Profile workWith(QList<RuleBackup::DestinationRule> destinations)
{
    return RuleBackup::Profile{u"work"_s, {}, {}, {}, destinations, {}};
}

RuleBackup::DestinationRule rule(QString host, std::optional<QString> port = {},
                                 std::optional<QString> direction = {},
                                 std::optional<QString> protocol = {})
{
    return {u"com.a"_s,
            std::move(host),
            std::move(port),
            std::move(direction),
            true,
            std::move(protocol),
            {}};
}

RuleBackup withSchedule(RuleBackup::Schedule schedule)
{
    RuleBackup backup = RuleBackup::make(SavedPreferences{}, exportMoment);
    backup.schedules = QList<RuleBackup::Schedule>{std::move(schedule)};
    return backup;
}

} // namespace

TEST(RuleBackupValidate, ReportsTheFirstProblem)
{
    QList<RuleBackup::Profile> nine;
    for (int i = 0; i < 9; ++i)
        nine.append(own(u"Custom-%1"_s.arg(i), u"P%1"_s.arg(i)));
    QList<RuleBackup::Profile> eight = nine.mid(0, 8);
    eight.append(RuleBackup::Profile{u"essentials"_s});

    QList<RuleBackup::DestinationRule> many(2500, rule(u"a.com"_s));
    const RuleBackup::Profile unrestrictedWithRule{
        u"unrestricted"_s, {}, {}, QList<RuleBackup::AppRule>{{u"com.a"_s, true}}, {}, {}};

    RuleBackup askingBadApp = withProfiles({});
    askingBadApp.askDestinations = QList<QString>{u"no dot"_s};
    RuleBackup badChoice = withProfiles({});
    badChoice.newApps = u"Ask"_s;
    RuleBackup::Profile manyApps{u"work"_s};
    manyApps.apps = QList<RuleBackup::AppRule>{};
    for (int i = 0; i <= 10'000; ++i)
        manyApps.apps->append({u"com.app%1"_s.arg(i), true});
    RuleBackup::Profile twice{u"work"_s};
    twice.apps = QList<RuleBackup::AppRule>{{u"com.a"_s, true}, {u"com.a"_s, false}};
    RuleBackup::Profile badKey{u"work"_s};
    badKey.apps = QList<RuleBackup::AppRule>{{u"domain:Example.com"_s, true}};
    const auto everyApp = [](RuleBackup::EveryApp sites) {
        RuleBackup backup = withProfiles({});
        backup.everyApp = std::move(sites);
        return backup;
    };
    QList<QString> manySites;
    for (int i = 0; i <= 20'000; ++i)
        manySites.append(u"s%1.example"_s.arg(i));
    RuleBackup manySchedules = withProfiles({});
    manySchedules.schedules = QList<RuleBackup::Schedule>(
        51, RuleBackup::Schedule{u"work"_s, {u"mon"_s}, u"9:00"_s, u"10:00"_s, {}});

    struct Row
    {
        const char *name;
        RuleBackup backup;
        QString reason; // empty: passes
    };
    const Row rows[] = {
        {"ask about an app without a dot", askingBadApp, u"“no dot” isn’t an app ID."_s},
        {"new apps in capitals", badChoice, u"“Ask” isn’t a choice for new apps."_s},
        {"10001 app rules", withProfiles({manyApps}), u"Profile “work” has too many app rules."_s},
        {"two rules for one app", withProfiles({twice}),
         u"Profile “work” has two rules for com.a."_s},
        {"capitals in a domain key", withProfiles({badKey}),
         u"“domain:Example.com” isn’t an app ID."_s},
        {"20001 sites", everyApp({manySites, {}, {}}), u"The file has too many sites."_s},
        {"blocked entry", everyApp({QList<QString>{u"not a host"_s}, {}, {}}),
         u"“not a host” isn’t a domain, IP address or range."_s},
        {"allowed site", everyApp({{}, QList<QString>{u"a b"_s}, {}}), u"“a b” isn’t a site."_s},
        {"exception app", everyApp({{}, {}, QList<RuleBackup::Exception>{{u"nodot"_s, {}}}}),
         u"“nodot” isn’t an app ID."_s},
        {"exception domain",
         everyApp({{}, {}, QList<RuleBackup::Exception>{{u"com.a"_s, {u"-x-"_s}}}}),
         u"“-x-” isn’t a domain."_s},
        {"51 schedules", manySchedules, u"The file has too many schedules."_s},
        {"eight own profiles pass", withProfiles(eight), {}},
        {"nine own profiles", withProfiles(nine),
         u"The file has more than 8 profiles of your own."_s},
        {"work and WORK",
         withProfiles({RuleBackup::Profile{u"Work"_s}, RuleBackup::Profile{u"work"_s}}),
         u"Profile “work” appears twice."_s},
        {"essentials and Travel",
         withProfiles({RuleBackup::Profile{u"essentials"_s}, RuleBackup::Profile{u"Travel"_s}}),
         u"Profile “Travel” appears twice."_s},
        {"64-character id", withProfiles({own(QString(64, u'x'), u"A"_s)}), {}},
        {"65-character id", withProfiles({own(QString(65, u'x'), u"A"_s)}),
         u"A profile has no usable id."_s},
        {"name of spaces", withProfiles({own(u"Custom-1"_s, u"   "_s)}),
         u"Profile “Custom-1” has no name."_s},
        {"same name key",
         withProfiles({own(u"C-1"_s, u"Home Office"_s), own(u"C-2"_s, u"home    office"_s)}),
         u"Two profiles are called “home    office”."_s},
        {"31-character name", withProfiles({own(u"C-1"_s, QString(31, u'n'))}),
         u"Profile name “nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn” is too long."_s},
        {"unknown symbol",
         withProfiles({RuleBackup::Profile{u"work"_s, {}, u"rocket"_s, {}, {}, {}}}),
         u"Profile “work” has an icon Zoradur doesn’t know."_s},
        {"unrestricted with a rule", withProfiles({unrestrictedWithRule}),
         u"Unrestricted can’t have rules."_s},
        {"port 0", withProfiles({workWith({rule(u"a.com"_s, u"0"_s)})}),
         u"“0” isn’t a port from 1 to 65535."_s},
        {"port 65536", withProfiles({workWith({rule(u"a.com"_s, u"65536"_s)})}),
         u"“65536” isn’t a port from 1 to 65535."_s},
        {"port 80a", withProfiles({workWith({rule(u"a.com"_s, u"80a"_s)})}),
         u"“80a” isn’t a port from 1 to 65535."_s},
        {"empty port and TCP",
         withProfiles({workWith({rule(u"a.com"_s, u""_s, {}, u"TCP"_s)})}),
         {}},
        {"direction Incoming", withProfiles({workWith({rule(u"a.com"_s, {}, u"Incoming"_s)})}),
         u"“Incoming” isn’t a direction."_s},
        {"protocol icmp", withProfiles({workWith({rule(u"a.com"_s, {}, {}, u"icmp"_s)})}),
         u"“icmp” isn’t a protocol; use tcp or udp."_s},
        {"bad host", withProfiles({workWith({rule(u"a b"_s)})}),
         u"“a b” isn’t a domain or IP address."_s},
        {"5000 destination rules",
         withProfiles({workWith(many), RuleBackup::Profile{u"essentials"_s, {}, {}, {}, many, {}}}),
         {}},
        {"5001 destination rules",
         withProfiles({workWith(many),
                       RuleBackup::Profile{
                           u"essentials"_s, {}, {}, {}, many + QList{rule(u"b.com"_s)}, {}}}),
         u"The file has too many destination rules."_s},
        {"monday", withSchedule({u"work"_s, {u"monday"_s}, u"9:00"_s, u"18:00"_s, {}}),
         u"A schedule has days Zoradur can’t read."_s},
        {"no days", withSchedule({u"work"_s, {}, u"9:00"_s, u"18:00"_s, {}}),
         u"A schedule has days Zoradur can’t read."_s},
        {"MON 9:00 to 18:00",
         withSchedule({u"essentials"_s, {u"MON"_s}, u"9:00"_s, u"18:00"_s, {}}),
         {}},
        {"same start and end", withSchedule({u"work"_s, {u"mon"_s}, u"09:00"_s, u"09:00"_s, {}}),
         u"A schedule needs a start and an end time such as 09:00 and 18:00."_s},
        {"start 9:5", withSchedule({u"work"_s, {u"mon"_s}, u"9:5"_s, u"18:00"_s, {}}),
         u"A schedule needs a start and an end time such as 09:00 and 18:00."_s},
        {"unknown own profile",
         withSchedule({u"Custom-9"_s, {u"mon"_s}, u"9:00"_s, u"18:00"_s, {}}),
         u"A schedule names “Custom-9”, which isn’t in the file."_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Result<void> result = row.backup.validate();
        if (row.reason.isEmpty())
            EXPECT_TRUE(result.ok()) << result.message().toStdString();
        else
            EXPECT_EQ(result.ok() ? QString() : result.message(),
                      u"Nothing was imported. "_s + row.reason);
    }
}
