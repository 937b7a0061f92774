// The app list, its rows and details, the options, the confirmation, the firewall section and
// the app chooser, loaded offscreen over the app's services.
#include "Support/ViewHarness.h"

#include "AppList/AppFirewallModel.h"
#include "AppList/AppListContext.h"
#include "AppList/AppListViewModel.h"
#include "Models/UserDefaults.h"
#include "Shell/AppServices.h"
#include "Support/QtPrinters.h"
#include "Traffic/TrafficStore.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

const QUrl appListView(u"qrc:/qt/qml/Zoradur/AppList/AppListView.qml"_s);

// Processes that do not exist on this machine are listed under the names they report (and
// `more` after them).
void traffic(ViewHarness &harness, int seconds = 3, const QStringList &more = {})
{
    TrafficStore &store = *harness.services().trafficStore();
    store.modifyPreferences([](SavedPreferences &p) { p.profile = NetworkProfile::essentials; });
    store.pathChanged(true, false, u"Wi-Fi"_s);
    store.resetSession();
    QList<std::pair<qint32, QString>> apps{{2'000'000'001, u"firefox"_s},
                                           {2'000'000'002, u"curl"_s},
                                           {2'000'000'003, u"backup-agent"_s},
                                           {2'000'000'004, u"mail"_s}};
    for (const QString &name : more)
        apps.append({qint32(2'000'000'001 + apps.size()), name});
    for (int second = 0; second < seconds; ++second) {
        QList<ProcessTraffic> rows;
        for (qsizetype i = 0; i < apps.size(); ++i)
            rows.append({apps.at(i).first,
                         apps.at(i).second,
                         quint64(second) * quint64(900'000 / (i + 1)),
                         quint64(second) * quint64(40'000 / (i + 1)),
                         {}});
        store.applySample({harness.clock().now(), rows});
        harness.clock().advance(1);
    }
    store.setRule(u"process:backup-agent"_s, false);
}

QVariantMap listProperties(ViewHarness &harness, bool compact)
{
    return {{u"context"_s, QVariant::fromValue(harness.services().appList())},
            {u"compact"_s, compact}};
}

AppListViewModel *viewModel(QQuickItem *view)
{
    return view->property("list").value<AppListViewModel *>();
}

bool contains(const QStringList &list, const QString &text)
{
    return list.contains(text);
}

} // namespace

TEST(AppListView, TheWindowListsEveryAppWithItsColumns)
{
    ViewHarness harness;
    traffic(harness);
    QQuickItem *view = harness.load(appListView, QSize(900, 420), listProperties(harness, false));
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    QTest::qWait(0);
    const QStringList texts = harness.texts();
    for (const QString &expected : {u"Apps"_s, u"All"_s, u"Active"_s, u"Blocked"_s, u"APP"_s,
                                    u"DOWN"_s, u"UP"_s, u"RECEIVED"_s, u"SENT"_s, u"LAST MIN"_s,
                                    u"TOTAL"_s, u"RULE"_s, u"firefox"_s, u"backup-agent"_s}) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_TRUE(contains(texts, expected)) << lines(texts);
    }
    const QStringList names = harness.accessibleNames();
    for (const QString &expected : {u"Search applications"_s, u"More list options"_s,
                                    u"Access rule for curl"_s, u"Access rule for backup-agent"_s}) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_TRUE(names.contains(expected)) << lines(names);
    }
    harness.savePng(u"applist-window"_s);
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST(AppListView, ThePopoverListOpensDetailsOptionsAndTheConfirmation)
{
    ViewHarness harness;
    traffic(harness);
    QQuickItem *view = harness.load(appListView, QSize(360, 560), listProperties(harness, true));
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    AppListViewModel *list = viewModel(view);
    ASSERT_NE(list, nullptr);
    QTest::qWait(0);
    EXPECT_FALSE(contains(harness.texts(), u"DOWN"_s)) << "the popover has no rate columns";
    EXPECT_TRUE(contains(harness.texts(), u"LAST MIN"_s));
    harness.savePng(u"applist-popover"_s);

    // Grouped, an app is a group of its own: unfolded, its row opens its details.
    list->toggleGroup(u"process:curl"_s);
    list->toggleDetails(u"process:curl"_s);
    QTest::qWait(0);
    for (const QString &expected :
         {u"Destinations…"_s, u"Allow 15 min"_s, u"Block 15 min"_s, u"PID 2000000002"_s}) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_TRUE(contains(harness.texts(), expected)) << lines(harness.texts());
    }
    EXPECT_TRUE(harness.accessibleNames().contains(u"Process actions for PID 2000000002"_s));
    harness.savePng(u"applist-details"_s);
    list->toggleDetails(u"process:curl"_s);
    list->toggleGroup(u"process:curl"_s);
    // The folded rows are laid out again before the menu opens over them.
    harness.grab();

    list->setListMenu(true);
    QTest::qWait(0);
    for (const QString &expected : {u"All apps"_s, u"Allowed"_s, u"Group by owning app"_s,
                                    u"Allow all in Essentials"_s, u"Block all in Essentials…"_s}) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_TRUE(contains(harness.texts(), expected)) << lines(harness.texts());
    }
    harness.savePng(u"applist-options"_s);

    list->requestBlockAll();
    QTest::qWait(0);
    EXPECT_TRUE(contains(harness.texts(), u"Block every app in Essentials?"_s))
        << lines(harness.texts());
    EXPECT_TRUE(contains(harness.texts(), u"Block all"_s));
    harness.savePng(u"applist-block-all"_s);
    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    QTest::qWait(0);
    EXPECT_FALSE(list->confirmBlockAll());
    EXPECT_FALSE(contains(harness.texts(), u"Block every app in Essentials?"_s));
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST(AppListView, BeforeTheFirstSampleItListens)
{
    ViewHarness harness;
    QQuickItem *view = harness.load(appListView, QSize(900, 300), listProperties(harness, false));
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    EXPECT_TRUE(harness.accessibleNames().contains(u"Listening for connections…"_s))
        << lines(harness.accessibleNames());
    harness.savePng(u"applist-loading"_s);
    traffic(harness, 2);
    harness.services().trafficStore()->setSearch(u"nothing like it"_s);
    QTest::qWait(0);
    EXPECT_TRUE(contains(harness.texts(), u"No matching applications"_s)) << lines(harness.texts());
    EXPECT_TRUE(contains(harness.texts(), u"Try another search or filter."_s));
    harness.savePng(u"applist-no-match"_s);
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST(AppFirewallSection, TheExpandedPanelOffersItsSettings)
{
    ViewHarness harness;
    harness.services().userDefaults().setValue(u"appPanel.firewallOpen"_s, true);
    harness.services().trafficStore()->modifyPreferences(
        [](SavedPreferences &p) { p.profile = NetworkProfile::essentials; });
    QQuickItem *view =
        harness.load(QUrl(u"qrc:/qt/qml/Zoradur/AppList/AppBandwidthView.qml"_s), QSize(440, 420),
                     {{u"context"_s, QVariant::fromValue(harness.services().appList())},
                      {u"name"_s, u"Firefox"_s},
                      {u"ids"_s, QStringList{u"process:firefox"_s}},
                      {u"bundlePath"_s, QString()},
                      {u"networkKeys"_s, QStringList{u"process:firefox"_s}}});
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    QTest::qWait(0);
    for (
        const QString &expected :
        {u"FIREWALL"_s, u"Ask for new destinations"_s, u"Only on some networks"_s,
         u"This app has no developer Team ID, so only its own rule applies."_s,
         u"Block Firefox on networks you don’t pick, such as public Wi-Fi, whatever the profile."_s}) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_TRUE(contains(harness.texts(), expected)) << lines(harness.texts());
    }
    EXPECT_TRUE(harness.accessibleNames().contains(u"Firewall"_s));
    harness.savePng(u"firewall-panel"_s);

    // A developer the signature names (code here has none) offers the developer rule.
    auto *firewall = view->findChild<AppFirewallModel *>();
    ASSERT_NE(firewall, nullptr);
    firewall->setDeveloper(AppFirewallModel::Developer{u"ABCDE12345"_s, u"Example Ltd"_s});
    firewall->setDeveloperChoice(AppFirewallModel::DeveloperChoice::Allow);
    QTest::qWait(0);
    EXPECT_TRUE(contains(harness.texts(), u"Everything from this developer"_s));
    QQuickItem *segmented = nullptr;
    for (QQuickItem *item : view->findChildren<QQuickItem *>()) {
        if (item->property("chosenIndex").isValid())
            segmented = item;
    }
    ASSERT_NE(segmented, nullptr);
    EXPECT_EQ(segmented->property("chosenIndex").toInt(), 1) << "Allow is shown chosen";
    harness.savePng(u"firewall-developer"_s);

    // With the limit on, the paused sentence shows once no network is picked.
    harness.services().trafficStore()->setRuleNetworks(u"process:firefox"_s, QStringList{});
    QTest::qWait(0);
    EXPECT_TRUE(contains(harness.texts(),
                         u"Firefox is paused on every network, in every profile. Pick a network "
                         u"to let it connect there."_s))
        << lines(harness.texts());
    harness.savePng(u"firewall-paused"_s);
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST(AppChooser, TheListOpensBelowTheButtonInSections)
{
    ViewHarness harness;
    traffic(harness, 3, {u"claude"_s});
    QQuickItem *probe = harness.load(
        QUrl::fromLocalFile(QStringLiteral(ZORADUR_APPLIST_VIEWS_DIR "/ChooserProbe.qml")), {},
        {{u"context"_s, QVariant::fromValue(harness.services().appList())}});
    ASSERT_NE(probe, nullptr) << lines(harness.warnings());
    auto *chooser = probe->property("chooser").value<QQuickItem *>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(harness.accessibleNames().contains(u"App: Any app"_s))
        << lines(harness.accessibleNames());
    chooser->setProperty("open", true);
    QTest::qWait(0);
    for (const QString &expected :
         {u"Any app"_s, u"Check the network without an app’s rules or proxy"_s, u"firefox"_s,
          u"SYSTEM SERVICES"_s, u"TOOLS AND AGENTS"_s, u"Claude Code"_s, u"Agent"_s}) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_TRUE(contains(harness.texts(), expected)) << lines(harness.texts());
    }
    harness.savePng(u"app-chooser"_s);

    // Return takes the top app (the agent, whose section comes first) and closes the list.
    QTest::keyClick(&harness.window(), Qt::Key_Return);
    QTest::qWait(0);
    EXPECT_FALSE(chooser->property("open").toBool());
    EXPECT_EQ(chooser->property("selection").toString(), u"process:claude"_s);
    EXPECT_TRUE(harness.accessibleNames().contains(u"App: claude"_s));
    harness.savePng(u"app-chooser-chosen"_s);
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

} // namespace zoradur::test
