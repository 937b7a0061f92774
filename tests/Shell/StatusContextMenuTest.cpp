#include "Shell/StatusContextMenu.h"

#include "FilterControl/KillSwitchRig.h"
#include "Models/Calendar.h"
#include "Settings/SavedPreferences.h"
#include "Shell/AppServices.h"
#include "Shell/AppUpdates.h"
#include "Shell/Hints.h"
#include "Shell/WorkspaceNavigation.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"
#include "Support/ViewHarness.h"
#include "Traffic/TrafficStore.h"

#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

const Calendar calendar(QTimeZone::utc());
const Date january = Date::fromSecondsSince1970(1'705'000'000); // 2024-01-11
const Date december = Date::fromSecondsSince1970(1'734'000'000); // 2024-12-12

// One line per entry: submenu children indented, "---" for separators, then the entry's marks.
QStringList describe(const QList<StatusMenuEntry> &entries, const QString &indent = {})
{
    QStringList lines;
    for (const StatusMenuEntry &entry : entries) {
        if (entry.kind == StatusMenuEntry::Kind::separator) {
            lines.append(indent + u"---"_s);
            continue;
        }
        QString line = indent + entry.title;
        if (entry.kind == StatusMenuEntry::Kind::submenu)
            line += u" >"_s;
        if (!entry.key.isEmpty())
            line += u" [" + entry.key + u']';
        if (!entry.symbol.isEmpty())
            line += u" (" + entry.symbol + u')';
        if (entry.checked)
            line += *entry.checked ? u" ✓"_s : u" ○"_s;
        if (!entry.enabled)
            line += u" (disabled)"_s;
        lines.append(line);
        lines.append(describe(entry.children, indent + u"  "_s));
    }
    return lines;
}

const StatusMenuEntry *find(const QList<StatusMenuEntry> &entries, const QString &title)
{
    for (const StatusMenuEntry &entry : entries) {
        if (entry.title == title)
            return &entry;
        if (const StatusMenuEntry *child = find(entry.children, title))
            return child;
    }
    return nullptr;
}

QList<int> tags(const QList<StatusMenuEntry> &entries)
{
    QList<int> list;
    for (const StatusMenuEntry &entry : entries) {
        if (entry.kind == StatusMenuEntry::Kind::action)
            list.append(entry.tag);
        list.append(tags(entry.children));
    }
    return list;
}

struct MenuFixture
{
    ViewHarness harness;
    int abouts = 0;
    int quits = 0;
    int exports = 0;
    KillSwitchMonitor *killSwitch = nullptr;

    StatusContextMenu menu(bool wifi)
    {
        AppServices &services = harness.services();
        return StatusContextMenu({services.navigation(),
                                  services.updates(),
                                  services.userDefaults(),
                                  services.trafficStore(),
                                  {[this] { ++abouts; }, [this] { ++quits; },
                                   [this] {
                                       ++exports;
                                   }},
                                  [this] { return killSwitch; }},
                                 wifi);
    }
};

TEST(StatusContextMenu, TheMainMenuListsWhatTheAppCanDoToday)
{
    // A new store starts on Unrestricted.
    MenuFixture fixture;
    StatusContextMenu menu = fixture.menu(false);
    menu.rebuild(january, calendar);
    EXPECT_EQ(describe(menu.entries()),
              (QStringList{
                  u"Open Zoradur"_s,
                  u"Settings… [,]"_s,
                  u"---"_s,
                  u"Find a better spot"_s,
                  u"Network tools"_s,
                  u"Profile >"_s,
                  u"  Essentials ○"_s,
                  u"  Work ○"_s,
                  u"  Unrestricted ✓"_s,
                  u"---"_s,
                  u"Share & export >"_s,
                  u"  Share Duduvo Dire…"_s,
                  u"  Share this place…"_s,
                  u"  Share your year in Zoradur…"_s,
                  u"  ---"_s,
                  u"  Report to your provider…"_s,
                  u"  Export usage…"_s,
                  u"About Zoradur"_s,
                  u"Check for updates… (disabled)"_s,
                  u"---"_s,
                  u"Quit Zoradur [q]"_s,
              }));
}

TEST(StatusContextMenu, WhileTheKillSwitchIsEngagedItsEntriesComeFirst)
{
    MenuFixture fixture;
    TemporaryFolder folder;
    KillSwitchRig rig(fixture.harness.clock(), folder.path());
    TrafficStore &store = *fixture.harness.services().trafficStore();
    fixture.killSwitch = &rig.monitor;
    StatusContextMenu menu = fixture.menu(false);
    const auto killSwitchEntries = [&] {
        menu.rebuild(january, calendar);
        return describe(menu.entries()).mid(3, 3);
    };
    const auto choose = [&](const QString &title) {
        const StatusMenuEntry *entry = find(menu.entries(), title);
        ASSERT_NE(entry, nullptr) << title.toStdString();
        menu.invoke(entry->tag);
        rig.settle();
    };

    rig.block(store);
    ASSERT_EQ(rig.monitor.state()->status, KillSwitchState::Status::blocking);
    EXPECT_EQ(killSwitchEntries(),
              (QStringList{u"Kill switch blocking · Allow for 5 minutes (lock.open)"_s,
                           u"Turn off VPN kill switch (xmark)"_s, u"---"_s}));

    choose(u"Kill switch blocking · Allow for 5 minutes"_s);
    EXPECT_EQ(rig.monitor.state()->status, KillSwitchState::Status::allowed);
    EXPECT_EQ(store.preferences().killSwitchAllowedUntil,
              fixture.harness.clock().now().addingSeconds(300));
    EXPECT_EQ(killSwitchEntries().first(), u"Kill switch paused · Block again (lock)"_s);

    choose(u"Kill switch paused · Block again"_s);
    EXPECT_EQ(rig.monitor.state()->status, KillSwitchState::Status::blocking);

    choose(u"Turn off VPN kill switch"_s);
    EXPECT_EQ(rig.monitor.state(), std::nullopt);
    EXPECT_EQ(store.preferences().killSwitch, std::nullopt);
    EXPECT_EQ(killSwitchEntries().first(), u"Find a better spot"_s);
}

TEST(StatusContextMenu, InDecemberTheYearInReviewLeadsShareAndExport)
{
    MenuFixture fixture;
    StatusContextMenu menu = fixture.menu(false);
    menu.rebuild(december, calendar);
    const StatusMenuEntry *share = find(menu.entries(), u"Share & export"_s);
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(describe(share->children).mid(0, 3),
              (QStringList{u"Share your year in Zoradur…"_s, u"Share Duduvo Dire…"_s,
                           u"Share this place…"_s}));
}

TEST(StatusContextMenu, TheWifiMenuHasItsOwnEntriesAfterTheCommonHead)
{
    MenuFixture fixture;
    StatusContextMenu menu = fixture.menu(true);
    menu.rebuild(january, calendar);
    EXPECT_EQ(describe(menu.entries()),
              (QStringList{u"Open Zoradur"_s, u"Settings… [,]"_s, u"---"_s, u"Open Health"_s,
                           u"Find a better spot"_s, u"---"_s,
                           u"Hide Wi-Fi & Bluetooth from menu bar"_s}));

    UserDefaults &defaults = fixture.harness.services().userDefaults();
    menu.invoke(find(menu.entries(), u"Hide Wi-Fi & Bluetooth from menu bar"_s)->tag);
    EXPECT_EQ(defaults.value(u"wifiMenuVisible"_s), QVariant(false));

    WorkspaceNavigation &navigation = fixture.harness.services().navigation();
    QSignalSpy opened(&navigation, &WorkspaceNavigation::openDashboardRequested);
    menu.invoke(find(menu.entries(), u"Open Health"_s)->tag);
    EXPECT_EQ(navigation.selection(), u"Wi-Fi"_s);
    EXPECT_EQ(opened.count(), 1);
}

TEST(StatusContextMenu, TagsCountInCreationOrderAndOnlyTheLastContentsAnswer)
{
    MenuFixture fixture;
    StatusContextMenu menu = fixture.menu(false);
    menu.rebuild(january, calendar);
    const QList<int> first = tags(menu.entries());
    QList<int> expected(first.size());
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(first, expected);

    menu.rebuild(january, calendar);
    EXPECT_EQ(tags(menu.entries()), first) << "the same entries get the same tags";

    // The Wi-Fi menu has fewer entries: a tag of the main menu past its end reaches nothing.
    StatusContextMenu wifi = fixture.menu(true);
    wifi.rebuild(january, calendar);
    wifi.invoke(first.last());
    wifi.invoke(-1);
    EXPECT_EQ(fixture.quits, 0);

    menu.invoke(find(menu.entries(), u"Quit Zoradur"_s)->tag);
    menu.invoke(find(menu.entries(), u"About Zoradur"_s)->tag);
    menu.invoke(find(menu.entries(), u"Export usage…"_s)->tag);
    EXPECT_EQ(fixture.quits, 1);
    EXPECT_EQ(fixture.abouts, 1);
    EXPECT_EQ(fixture.exports, 1);
}

TEST(StatusContextMenu, EntriesSteerTheDashboard)
{
    MenuFixture fixture;
    WorkspaceNavigation &navigation = fixture.harness.services().navigation();
    StatusContextMenu menu = fixture.menu(false);
    menu.rebuild(january, calendar);
    QSignalSpy opened(&navigation, &WorkspaceNavigation::openDashboardRequested);
    QSignalSpy settings(&navigation, &WorkspaceNavigation::settingsRequested);

    menu.invoke(find(menu.entries(), u"Find a better spot"_s)->tag);
    EXPECT_EQ(navigation.selection(), u"Radar"_s);
    menu.invoke(find(menu.entries(), u"Network tools"_s)->tag);
    EXPECT_EQ(navigation.selection(), u"Tools"_s);
    menu.invoke(find(menu.entries(), u"Open Zoradur"_s)->tag);
    EXPECT_EQ(navigation.selection(), u"Overview"_s);
    menu.invoke(find(menu.entries(), u"Share this place…"_s)->tag);
    EXPECT_EQ(navigation.share(), ShareCardKind::place);
    menu.invoke(find(menu.entries(), u"Report to your provider…"_s)->tag);
    EXPECT_EQ(navigation.report(), ProviderReportTab::quick);
    EXPECT_EQ(opened.count(), 5);

    menu.invoke(find(menu.entries(), u"Settings…"_s)->tag);
    EXPECT_EQ(settings.count(), 1);
}

TEST(StatusContextMenu, ChoosingAProfileStoresItAndMovesTheCheckMark)
{
    MenuFixture fixture;
    StatusContextMenu menu = fixture.menu(false);
    menu.rebuild(january, calendar);
    menu.invoke(find(menu.entries(), u"Work"_s)->tag);
    EXPECT_EQ(fixture.harness.services().trafficStore()->preferences().profile,
              NetworkProfile::work);

    menu.rebuild(january, calendar);
    EXPECT_EQ(find(menu.entries(), u"Work"_s)->checked, true);
    EXPECT_EQ(find(menu.entries(), u"Essentials"_s)->checked, false);
}

TEST(StatusContextMenu, TheUpdateEntryOffersAFoundUpdate)
{
    MenuFixture fixture;
    AppUpdates &updates = fixture.harness.services().updates();
    StatusContextMenu menu = fixture.menu(false);

    updates.setPending(u"2.4"_s);
    menu.rebuild(january, calendar);
    const StatusMenuEntry *pending = find(menu.entries(), u"Update to 2.4…"_s);
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(pending->symbol, u"arrow.down.circle.fill"_s);
    EXPECT_TRUE(pending->enabled);

    int installs = 0;
    updates.setReady(u"2.4"_s, [&installs] { ++installs; });
    menu.rebuild(january, calendar);
    const StatusMenuEntry *ready = find(menu.entries(), u"Restart to update to 2.4"_s);
    ASSERT_NE(ready, nullptr);
    EXPECT_EQ(ready->symbol, u"arrow.down.circle.fill"_s);
    menu.invoke(ready->tag);
    EXPECT_EQ(installs, 1);
}

TEST(Hints, MarkingAHintSeenKeepsTheListSortedAndSingle)
{
    ViewHarness harness;
    UserDefaults &defaults = harness.services().userDefaults();
    defaults.setValue(u"hints.seen"_s, QStringList{u"welcome"_s, u"rightClick"_s, u"budget"_s});
    Hints::markSeen(defaults, u"rightClick"_s);
    EXPECT_EQ(defaults.value(u"hints.seen"_s).toStringList(),
              (QStringList{u"budget"_s, u"rightClick"_s, u"welcome"_s}));

    defaults.remove(u"hints.seen"_s);
    Hints::markSeen(defaults, u"rightClick"_s);
    EXPECT_EQ(defaults.value(u"hints.seen"_s).toStringList(), QStringList{u"rightClick"_s});
}

} // namespace
} // namespace zoradur::test
