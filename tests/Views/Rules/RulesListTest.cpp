#include "Rules/RulesListModel.h"

#include "FilterControl/RuleHitStore.h"
#include "Models/Calendar.h"
#include "Protection/ProtectionMonitor.h"
#include "Settings/SavedPreferences.h"
#include "Shell/AppServices.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"
#include "Support/ViewHarness.h"

#include <QQuickItem>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

using Origin = ListedRule::Origin;
using Show = RulesListModel::Show;
using Verdict = RulesListModel::Verdict;

const Date now = Date::fromSecondsSince1970(1'765'000'000); // a Saturday noon, UTC

ListedRule appRule(const QString &profile, const QString &key, bool allowed)
{
    ListedRule rule{Origin{Origin::App{profile, key}}, allowed};
    rule.app = key;
    rule.profile = profile;
    return rule;
}

ListedRule destinationRule(const QString &app, const QString &host, std::optional<QString> port,
                           bool allowed)
{
    ListedRule rule{Origin{Origin::Destination{QUuid::createUuid()}}, allowed};
    rule.app = app;
    rule.host = host;
    rule.port = std::move(port);
    rule.profile = u"Work"_s;
    return rule;
}

Calendar utc()
{
    return Calendar(QTimeZone::utc());
}

TEST(RulesListModel, Filters)
{
    RulesListModel::AppLookup lookup{{u"com.apple.Safari"_s, {u"Safari"_s, std::nullopt}}};
    const ListedRule safariBlocked = appRule(u"Travel"_s, u"com.apple.Safari"_s, false);
    const ListedRule safariAllowed = appRule(u"Work"_s, u"com.apple.Safari"_s, true);
    const ListedRule curlPort = destinationRule(u"process:curl"_s, u"example.net"_s, u"8443"_s, true);
    const ListedRule developer = appRule(u"Travel"_s, u"team:ABCDE12345"_s, true);
    ListedRule host{Origin{Origin::BlockedHost{u"ads.example"_s}}, false};
    host.host = u"ads.example"_s;
    const QList<ListedRule> all{safariBlocked, safariAllowed, curlPort, developer, host};
    const SavedPreferences preferences;
    const struct
    {
        const char *name;
        Show show;
        Verdict verdict;
        QString query;
        QList<ListedRule> shown;
    } cases[] = {
        {"everything", Show::All, Verdict::Any, {}, all},
        {"blanks only", Show::All, Verdict::Block, u"  \t "_s, {safariBlocked, host}},
        {"app kind", Show::App, Verdict::Any, {}, {safariBlocked, safariAllowed, developer}},
        {"destination kind", Show::Destination, Verdict::Any, {}, {curlPort}},
        {"a hand-blocked host is a domain", Show::Domain, Verdict::Any, {}, {host}},
        {"allowing only", Show::All, Verdict::Allow, {}, {safariAllowed, curlPort, developer}},
        {"the verdict word, any case", Show::All, Verdict::Any, u"BLOCK"_s, {safariBlocked, host}},
        {"a profile's name", Show::All, Verdict::Any, u"work"_s, {safariAllowed, curlPort}},
        {"Essentials is stored as Travel", Show::All, Verdict::Any, u"essentials"_s,
         {safariBlocked, developer}},
        {"a port", Show::All, Verdict::Any, u"8443"_s, {curlPort}},
        {"developer-wide rules", Show::All, Verdict::Any, u"everything"_s, {developer}},
        {"both words", Show::All, Verdict::Any, u"safari block"_s, {safariBlocked}},
        {"kind before words", Show::Destination, Verdict::Any, u"safari"_s, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<ListedRule> shown;
        for (const ListedRule &rule : all) {
            if (RulesListModel::matches(rule, c.show, c.verdict, c.query, preferences, lookup))
                shown.append(rule);
        }
        EXPECT_EQ(shown, c.shown);
    }
}

TEST(RulesListModel, AppNames)
{
    SavedPreferences preferences;
    const RulesListModel::AppLookup lookup{{u"org.mozilla.firefox"_s, {u"Firefox"_s, {}}}};
    const struct
    {
        const char *name;
        QString key;
        QString shown;
    } cases[] = {
        {"developer without a stored name", u"team:ABCDE12345"_s,
         u"Everything from Team ABCDE12345"_s},
        {"not a team identifier", u"team:abcde12345"_s,
         ProtectionMonitor::displayNameFor(u"team:abcde12345"_s, std::nullopt)},
        {"from the live list", u"org.mozilla.firefox"_s, u"Firefox"_s},
        {"a process", u"process:curl"_s, u"curl"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RulesListModel::appName(c.key, preferences, lookup), c.shown);
    }
}

TEST(RulesListModel, RemainingTime)
{
    const struct
    {
        const char *name;
        double seconds;
        QString text;
    } cases[] = {
        {"half a minute", 30, u"1 min left"_s},
        {"already past", -5, u"1 min left"_s},
        {"a little over a minute", 61, u"2 min left"_s},
        {"59 minutes and a few seconds", 59 * 60 + 4, u"1 h 0 min left"_s},
        {"61 minutes", 61 * 60, u"1 h 1 min left"_s},
        {"just under a day", 24 * 3600 - 30, u"24 h 0 min left"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RulesListModel::remainingText(now.addingSeconds(c.seconds), now), c.text);
    }
}

TEST(RulesListModel, CellsOfEachKindOfRule)
{
    const SavedPreferences preferences;
    ListedRule exception{Origin{Origin::Exception{u"process:curl"_s, u"cdn.example"_s}}, true};
    exception.app = u"process:curl"_s;
    exception.host = u"cdn.example"_s;
    ListedRule host{Origin{Origin::BlockedHost{u"ads.example"_s}}, false};
    host.host = u"ads.example"_s;
    ListedRule running{Origin{Origin::TimedApp{u"Work|process:ssh"_s}}, true};
    running.app = u"process:ssh"_s;
    running.profile = u"Work"_s;
    running.expires = now.addingSeconds(600);
    running.untilQuit = true;
    ListedRule narrow = destinationRule(u"process:curl"_s, u"api.example"_s, u"53"_s, false);
    narrow.direction = u"incoming"_s;
    narrow.transport = u"udp"_s;
    narrow.exact = true;

    const RulesListModel::Cells exceptionCells =
            RulesListModel::cells(exception, now, preferences, {}, nullptr, utc());
    EXPECT_EQ(exceptionCells.app, u"curl"_s);
    EXPECT_EQ(exceptionCells.destinationDetail, u"despite the blocklist"_s);
    EXPECT_EQ(exceptionCells.profile, u"Essentials and Work"_s);
    EXPECT_EQ(exceptionCells.used, u"—"_s);
    EXPECT_EQ(exceptionCells.ends, u"Until removed"_s);
    EXPECT_EQ(exceptionCells.removeTip, u"Remove this rule"_s);

    const RulesListModel::Cells hostCells =
            RulesListModel::cells(host, now, preferences, {}, nullptr, utc());
    EXPECT_EQ(hostCells.app, u"Every app"_s);
    EXPECT_EQ(hostCells.destination, u"ads.example"_s);
    EXPECT_EQ(hostCells.destinationDetail, QString());
    EXPECT_EQ(hostCells.destinationTip, u"ads.example"_s);

    const RulesListModel::Cells runningCells =
            RulesListModel::cells(running, now, preferences, {}, nullptr, utc());
    EXPECT_EQ(runningCells.ends, u"Until it quits"_s);
    EXPECT_EQ(runningCells.removeTip, u"End this rule now"_s) << "it also carries an expiry";
    EXPECT_EQ(runningCells.profileTip, u"Applies when you switch to Work"_s);

    const RulesListModel::Cells narrowCells =
            RulesListModel::cells(narrow, now, preferences, {}, nullptr, utc());
    EXPECT_EQ(narrowCells.destination, u"api.example:53"_s);
    EXPECT_EQ(narrowCells.destinationDetail, u"incoming · UDP · exact host"_s);
    EXPECT_EQ(narrowCells.destinationTip, u"api.example · incoming · UDP · exact host"_s);
    const RulesListModel::Cells plainCells = RulesListModel::cells(
            destinationRule(u"process:curl"_s, u"example.net"_s, {}, true), now, preferences, {},
            nullptr, utc());
    EXPECT_EQ(plainCells.destinationDetail, QString()) << "both directions, any transport";
}

TEST(RulesListModel, HitsToday)
{
    TemporaryFolder folder;
    RuleHitStore hits(folder.file(u"rule-hits.json"_s));
    const ListedRule counted = appRule(u"Work"_s, u"process:curl"_s, false);
    const ListedRule yesterday = appRule(u"Work"_s, u"process:ssh"_s, false);
    const ListedRule never = appRule(u"Work"_s, u"process:git"_s, false);
    hits.record({{*RuleHitStore::key(yesterday.origin), 4}}, now.addingSeconds(-86400), utc());
    hits.record({{*RuleHitStore::key(counted.origin), 3}}, now.addingSeconds(-60), utc());
    const SavedPreferences preferences;

    const auto cells = [&](const ListedRule &rule) {
        return RulesListModel::cells(rule, now, preferences, {}, &hits, utc());
    };
    EXPECT_EQ(cells(counted).used, u"3 today"_s);
    EXPECT_EQ(cells(counted).usedAccessible, u"Used 3 times today"_s);
    EXPECT_EQ(cells(yesterday).used, u"Not today"_s);
    EXPECT_TRUE(cells(yesterday).usedTip.startsWith(u"Decided 0 connections today and 4 in all; last at "_s))
            << cells(yesterday).usedTip.toStdString();
    EXPECT_EQ(cells(never).used, u"Not today"_s);
    EXPECT_EQ(cells(never).usedTip, u"Hasn’t decided a connection while Zoradur was counting"_s);
}

TEST(RulesView, ListsFiltersAndRemovesRules)
{
    ViewHarness harness;
    TrafficStore &store = *harness.services().trafficStore();
    QQuickItem *view = harness.load(
            QUrl(u"qrc:/qt/qml/Zoradur/Rules/RulesView.qml"_s), QSize(960, 420),
            {{u"store"_s, QVariant::fromValue(&store)},
             {u"filtering"_s, QVariant::fromValue(harness.services().filterController())}});
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    auto *rules = view->findChild<RulesListModel *>();
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->emptyTitle(), u"No rules yet"_s);

    store.modifyPreferences([](SavedPreferences &preferences) {
        preferences.profile = NetworkProfile::work;
        preferences.rules[u"Work"_s][u"process:curl"_s] = false;
        preferences.rules[u"Travel"_s][u"process:ssh"_s] = true;
        preferences.blockedHosts = QList<QString>{u"ads.example"_s};
    });
    ASSERT_EQ(rules->rowCount(), 3);
    EXPECT_EQ(rules->footerProfile(), u"Apps without a rule in Work:"_s);
    harness.grab(); // the table lays out its new rows when it is next drawn
    for (const QString &expected : {u"Not today"_s, u"Every app"_s,
                                    u"ads.example"_s, u"Until removed"_s, u"Change in Settings"_s,
                                    u"The network filter is off, so these rules are saved but not "
                                    u"enforced."_s}) {
        EXPECT_TRUE(harness.texts().contains(expected)) << expected.toStdString();
    }
    harness.savePng(u"rules-list"_s);

    rules->setQuery(u"nothing-matches"_s);
    EXPECT_FALSE(rules->hasRows());
    EXPECT_EQ(rules->emptyTitle(), u"No matching rules"_s);
    rules->setQuery({});

    const qsizetype curl = rules->rows().indexOf(appRule(u"Work"_s, u"process:curl"_s, false));
    ASSERT_GE(curl, 0);
    rules->remove(int(curl));
    EXPECT_FALSE(store.preferences().rules.value(u"Work"_s).contains(u"process:curl"_s));
    EXPECT_EQ(rules->rowCount(), 2) << "the row leaves at once";

    store.modifyPreferences(
            [](SavedPreferences &preferences) { preferences.profile = NetworkProfile::unrestricted; });
    EXPECT_EQ(rules->notice(), RulesListModel::Notice::Unrestricted)
            << "Unrestricted wins over the filter being off";
    EXPECT_EQ(rules->noticeText(),
              u"Unrestricted allows every connection. These rules apply in Essentials and Work."_s);
    EXPECT_EQ(rules->footerProfile(), QString());
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

} // namespace
} // namespace zoradur::test
