#include "Profiles/SharedProfile.h"

#include "Settings/SavedPreferences.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

QString failure(const auto &result)
{
    return result.ok() ? u"ok"_s : result.message();
}

QString invalid(const QString &reason)
{
    return u"Nothing was imported. "_s + reason;
}

SharedProfile home()
{
    SharedProfile profile;
    profile.format = u"zoradur-profile"_s;
    profile.version = 1;
    profile.name = u"Home"_s;
    profile.newApps = NewAppPolicy::Mode::block;
    profile.vpn = ProfileVPNRequirement::required;
    profile.apps = {{u"process:curl"_s, false}, {u"com.example.app"_s, true}};
    profile.destinations = {
        {u"com.example.app"_s, u" Example.COM."_s, {}, {}, true, u"TCP"_s, true},
        {u"com.example.app"_s, u"10.1.2.3/8"_s, u"53"_s, u"outgoing"_s, false, u"any"_s, {}},
        {u"com.example.app"_s, u"10.1.2.3/32"_s, {}, {}, false, {}, true},
    };
    return profile;
}

SavedPreferences titled(const QList<QString> &names)
{
    SavedPreferences preferences;
    QList<ProfileDefinition> definitions;
    for (const QString &name : names)
        definitions.append({u"Custom-%1"_s.arg(definitions.size()), name, {}});
    preferences.profileDefinitions = definitions;
    return preferences;
}

} // namespace

TEST(SharedProfile, MakesTheRecordOfAProfileWithRules)
{
    SavedPreferences preferences;
    preferences.rules.insert(u"Travel"_s, {{u"com.a"_s, true}});
    preferences.allowApple = true;
    const Result<SharedProfile> essentials = SharedProfile::make(u"Travel"_s, preferences);
    ASSERT_TRUE(essentials.ok());
    EXPECT_EQ(essentials->name, u"Essentials"_s);
    EXPECT_EQ(essentials->symbol, u"checklist"_s);
    EXPECT_TRUE(essentials->allowApple);
    EXPECT_EQ(essentials->newApps, NewAppPolicy::Mode::block);
    EXPECT_EQ(essentials->apps, (QList<RuleBackup::AppRule>{{u"com.a"_s, true}}));
    EXPECT_EQ(SharedProfile::make(u"Work"_s, preferences)->symbol, u"laptopcomputer"_s);

    preferences.profileDefinitions = QList<ProfileDefinition>{{u"Custom-1"_s, u"Den"_s, {}}};
    EXPECT_EQ(SharedProfile::make(u"Custom-1"_s, preferences)->symbol, u"house"_s);
    const QString noRules = invalid(u"Choose a profile with rules."_s);
    EXPECT_EQ(failure(SharedProfile::make(u"Unrestricted"_s, preferences)), noRules);
    EXPECT_EQ(failure(SharedProfile::make(u"Custom-2"_s, preferences)), noRules);
}

TEST(SharedProfile, RoundTripsWithTheProtocolKey)
{
    const QByteArray bytes = home().encoded();
    EXPECT_TRUE(bytes.contains("\"protocol\": \"TCP\""));
    EXPECT_FALSE(bytes.contains("symbol"));
    EXPECT_EQ(SharedProfile::decode(bytes), home());
}

TEST(SharedProfile, RefusesBadFiles)
{
    const QJsonObject valid = QJsonDocument::fromJson(home().encoded()).object();
    const auto with = [&valid](const QString &key, const QJsonValue &value) {
        QJsonObject changed = valid;
        if (value.isUndefined())
            changed.remove(key);
        else
            changed.insert(key, value);
        return QJsonDocument(changed).toJson();
    };
    const QString nameOrRules = invalid(u"The profile name or app rules are invalid."_s);
    QJsonArray twice = valid.value(u"apps").toArray();
    twice.append(twice.at(0));
    struct Row
    {
        const char *name;
        QByteArray bytes;
        QString message;
    };
    const Row rows[] = {
        {"version 2", with(u"version"_s, 2), invalid(u"This profile format is unsupported."_s)},
        {"leading space", with(u"name"_s, u" Home"_s), nameOrRules},
        {"empty name", with(u"name"_s, u""_s), nameOrRules},
        {"tab inside", with(u"name"_s, u"Ho\tme"_s), nameOrRules},
        {"31 characters", with(u"name"_s, QString(31, u'n')), nameOrRules},
        {"30 characters", with(u"name"_s, QString(30, u'n')), u"ok"_s},
        {"same app twice", with(u"apps"_s, twice), nameOrRules},
        {"null symbol", with(u"symbol"_s, QJsonValue::Null), u"ok"_s},
        {"unknown symbol", with(u"symbol"_s, u"rocket"_s),
         invalid(u"Profile “Custom-import” has an icon Zoradur doesn’t know."_s)},
        {"bad port",
         with(u"destinations"_s,
              QJsonArray{QJsonObject{{u"app"_s, u"com.a"_s},
                                     {u"host"_s, u"a.com"_s},
                                     {u"port"_s, u"0"_s},
                                     {u"allow"_s, true}}}),
         invalid(u"“0” isn’t a port from 1 to 65535."_s)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(failure(SharedProfile::decode(row.bytes)), row.message);
    }
    EXPECT_FALSE(SharedProfile::decode(with(u"apps"_s, QJsonValue::Undefined)).ok());
    EXPECT_FALSE(SharedProfile::decode(with(u"vpn"_s, u"always"_s)).ok());
    EXPECT_FALSE(SharedProfile::decode({}).ok());
    EXPECT_NE(failure(SharedProfile::decode({})), invalid(u"This profile file is too large."_s));

    QByteArray padded = home().encoded();
    padded = padded.left(padded.lastIndexOf('}'));
    padded.append(QByteArray(SharedProfile::maxFileBytes - padded.size() - 1, ' '));
    padded.append('}');
    EXPECT_EQ(failure(SharedProfile::decode(padded)), u"ok"_s);
    EXPECT_EQ(failure(SharedProfile::decode(padded + ' ')),
              invalid(u"This profile file is too large."_s));
}

TEST(SharedProfile, ReadsOnlyRegularFiles)
{
    test::TemporaryFolder folder;
    const QString path = folder.file(u"home.zoradurprofile"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(home().encoded());
    file.close();
    EXPECT_EQ(SharedProfile::read(path), home());
    EXPECT_EQ(failure(SharedProfile::read(folder.path())),
              u"This rules file is damaged or incomplete."_s);
    EXPECT_FALSE(SharedProfile::read(folder.file(u"missing"_s)).ok());
}

TEST(SharedProfile, ProposesAFreeName)
{
    struct Row
    {
        const char *name;
        QString fileName;
        QList<QString> existing;
        QString expected;
    };
    QList<QString> fourteen{u"Home"_s};
    for (int i = 2; i <= 14; ++i)
        fourteen.append(u"Home %1"_s.arg(i));
    const Row rows[] = {
        {"free", u"Garden"_s, {u"Home"_s}, u"Garden"_s},
        {"home 3", u"Home"_s, {u"Home"_s, u"Home 2"_s}, u"Home 3"_s},
        {"built-in word", u"work"_s, {}, u"work 2"_s},
        {"cut to fit", QString(30, u'x'), {QString(30, u'x')}, QString(28, u'x') + u" 2"_s},
        {"last resort", u"Home"_s, fourteen, u"Home 15"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SharedProfile profile = home();
        profile.name = row.fileName;
        EXPECT_EQ(profile.availableName(titled(row.existing)), row.expected);
    }
}

TEST(SharedProfile, AddsANewUserProfileWithItsRules)
{
    SavedPreferences preferences;
    const Result<QString> id = home().add(u"Home"_s, preferences);
    ASSERT_TRUE(id.ok()) << id.message().toStdString();
    EXPECT_EQ(preferences.profileTitle(*id), u"Home"_s);
    EXPECT_EQ(preferences.newAppMode(*id), NewAppPolicy::Mode::block);
    EXPECT_EQ(preferences.vpnRequirement(*id), ProfileVPNRequirement::required);
    EXPECT_EQ(preferences.rules.value(*id).size(), 2);
    const QList<ConnectionRule> rules = *preferences.connectionRules;
    ASSERT_EQ(rules.size(), 3);
    EXPECT_EQ(rules[0].host, u"example.com"_s);
    EXPECT_EQ(rules[0].transport, u"tcp"_s);
    EXPECT_EQ(rules[0].exact, true);
    EXPECT_EQ(rules[0].direction, u"any"_s);
    EXPECT_EQ(rules[1].host, u"10.0.0.0/8"_s);
    EXPECT_EQ(rules[1].port, u"53"_s);
    EXPECT_FALSE(rules[1].transport);
    EXPECT_EQ(rules[2].host, u"10.1.2.3"_s);
    EXPECT_FALSE(rules[2].exact);

    SharedProfile bare = home();
    bare.destinations.clear();
    SavedPreferences untouched;
    ASSERT_TRUE(bare.add(u"Bare"_s, untouched).ok());
    EXPECT_FALSE(untouched.connectionRules);

    SavedPreferences full =
        titled({u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"g"_s, u"h"_s});
    const SavedPreferences before = full;
    EXPECT_EQ(failure(home().add(u"Home"_s, full)), u"You can add up to 8 profiles of your own."_s);
    EXPECT_EQ(full, before);
}
