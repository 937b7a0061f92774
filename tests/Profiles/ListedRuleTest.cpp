#include "Profiles/ListedRule.h"

#include "Settings/SavedPreferences.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

using Origin = ListedRule::Origin;
const Date now = Date::fromSecondsSince1970(1'800'000'000);

TemporaryRule temporary(double secondsFromNow, std::optional<qint32> pid = {})
{
    return TemporaryRule{true, now.addingSeconds(secondsFromNow), {}, pid};
}

QList<Origin> originsOf(const QList<ListedRule> &rules)
{
    QList<Origin> origins;
    for (const ListedRule &rule : rules)
        origins.append(rule.origin);
    return origins;
}

} // namespace

TEST(ListedRules, EmptySettingsListNothing)
{
    EXPECT_TRUE(SavedPreferences{}.listedRules(now).isEmpty());
}

TEST(ListedRules, TemporaryKeysSplitAtTheFirstBar)
{
    SavedPreferences preferences;
    preferences.temporaryRules = QMap<QString, TemporaryRule>{
        {u"Work|com.a"_s, temporary(10, 42)}, {u"Work|"_s, temporary(10)},
        {u"nobar"_s, temporary(10)},          {u"Work|a|b"_s, temporary(20)},
        {u"|Travel|com.b"_s, temporary(30)},  {u"Work|ended"_s, temporary(0)},
    };
    const QList<ListedRule> listed = preferences.listedRules(now);
    ASSERT_EQ(listed.size(), 3);
    EXPECT_EQ(listed[0].app, u"com.a"_s);
    EXPECT_EQ(listed[0].profile, u"Work"_s);
    EXPECT_TRUE(listed[0].untilQuit);
    EXPECT_EQ(listed[1].app, u"a|b"_s);
    EXPECT_FALSE(listed[1].untilQuit);
    EXPECT_EQ(listed[2].profile, u"Travel"_s);
    EXPECT_EQ(listed[2].app, u"com.b"_s);
    EXPECT_EQ(listed[2].kind(), ListedRule::Kind::app);
}

TEST(ListedRules, TimedEntriesComeFirstByExpiryThenEachTableInOrder)
{
    SavedPreferences preferences;
    preferences.rules.insert(u"Work"_s, {{u"b.app"_s, true}, {u"Z.app"_s, false}});
    preferences.rules.insert(u"Travel"_s, {{u"a.app"_s, true}});
    const ConnectionRule first =
        ConnectionRule::make(u"com.a"_s, u"a.com"_s, {}, u"any"_s, true, u"Work"_s, {}, {}, {});
    const ConnectionRule second = ConnectionRule::make(
        u"com.a"_s, u"b.com"_s, u"443"_s, u"incoming"_s, false, u"Work"_s, {}, u"tcp"_s, true);
    const ConnectionRule soon = ConnectionRule::make(u"com.a"_s, u"c.com"_s, {}, u"any"_s, true,
                                                     u"Work"_s, now.addingSeconds(5), {}, {});
    preferences.connectionRules = QList<ConnectionRule>{first, second, soon};
    preferences.temporaryRules = QMap<QString, TemporaryRule>{{u"Work|com.t"_s, temporary(60)}};
    preferences.blockedHosts = QList<QString>{u"x.com"_s};
    preferences.allowedSites = QList<QString>{u"x.com"_s};
    preferences.domainExceptions =
        QMap<QString, QList<QString>>{{u"com.e"_s, {u"z.com"_s, u"y.com"_s}}};

    const QList<ListedRule> listed = preferences.listedRules(now);
    EXPECT_EQ(originsOf(listed),
              (QList<Origin>{
                  {Origin::Destination{soon.id}},
                  {Origin::TimedApp{u"Work|com.t"_s}},
                  {Origin::App{u"Travel"_s, u"a.app"_s}},
                  {Origin::App{u"Work"_s, u"Z.app"_s}},
                  {Origin::App{u"Work"_s, u"b.app"_s}},
                  {Origin::Destination{second.id}},
                  {Origin::Destination{first.id}},
                  {Origin::BlockedHost{u"x.com"_s}},
                  {Origin::Exception{u"com.e"_s, u"y.com"_s}},
                  {Origin::Exception{u"com.e"_s, u"z.com"_s}},
                  {Origin::AllowedSite{u"x.com"_s}},
              }));
    const ListedRule &withPort = listed[5];
    EXPECT_EQ(withPort.port, u"443"_s);
    EXPECT_EQ(withPort.direction, u"incoming"_s);
    EXPECT_EQ(withPort.transport, u"tcp"_s);
    EXPECT_TRUE(withPort.exact);
    EXPECT_FALSE(listed[6].port);
    EXPECT_FALSE(listed[6].direction);
    EXPECT_EQ(listed[7].kind(), ListedRule::Kind::domain);
}

TEST(ListedRules, RemovingAnEntryTidiesItsTable)
{
    SavedPreferences preferences;
    preferences.rules.insert(u"Work"_s, {{u"a.app"_s, true}});
    preferences.temporaryRules = QMap<QString, TemporaryRule>{{u"Work|com.t"_s, temporary(60)}};
    preferences.blockedHosts = QList<QString>{u"x.com"_s};
    preferences.domainExceptions = QMap<QString, QList<QString>>{{u"com.e"_s, {u"y.com"_s}}};
    const SavedPreferences unchanged = preferences;
    preferences.removeListedRule(ListedRule{Origin{Origin::AllowedSite{u"gone"_s}}});
    EXPECT_EQ(preferences, unchanged);

    for (const ListedRule &rule : preferences.listedRules(now))
        preferences.removeListedRule(rule);
    EXPECT_TRUE(preferences.rules.isEmpty());
    EXPECT_TRUE(preferences.temporaryRules->isEmpty());
    EXPECT_FALSE(preferences.blockedHosts);
    EXPECT_FALSE(preferences.domainExceptions);
}
