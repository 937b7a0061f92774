#include "Shell/WorkspaceNavigation.h"

#include "Support/QtPrinters.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

// The window requests an open operation announced, in order.
QStringList windowRequests(WorkspaceNavigation &navigation, const std::function<void()> &action)
{
    QStringList requests;
    const auto dismiss =
        QObject::connect(&navigation, &WorkspaceNavigation::dismissMenuBarRequested,
                         [&] { requests.append(u"dismiss"_s); });
    const auto open = QObject::connect(&navigation, &WorkspaceNavigation::openDashboardRequested,
                                       [&] { requests.append(u"open"_s); });
    action();
    QObject::disconnect(dismiss);
    QObject::disconnect(open);
    return requests;
}

TEST(WorkspaceNavigation, NotifiesOnlyWhenAValueChanges)
{
    WorkspaceNavigation navigation;
    QSignalSpy selection(&navigation, &WorkspaceNavigation::selectionChanged);
    navigation.setSelection(u"Overview"_s);
    EXPECT_EQ(selection.count(), 0);
    navigation.setSelection(u"Settings"_s);
    EXPECT_EQ(selection.count(), 1);

    QSignalSpy device(&navigation, &WorkspaceNavigation::deviceChanged);
    navigation.setDevice(std::nullopt);
    navigation.setDevice(u"aa:bb"_s);
    navigation.setDevice(u"aa:bb"_s);
    EXPECT_EQ(device.count(), 1);
}

TEST(WorkspaceNavigation, RadarRequestsCountEveryTime)
{
    WorkspaceNavigation navigation;
    QSignalSpy requests(&navigation, &WorkspaceNavigation::radarSectionRequestChanged);
    navigation.openRadarSection(u"channels"_s);
    const QUuid first = navigation.radarSectionRequest()->id;
    navigation.openRadarSection(u"channels"_s);
    EXPECT_EQ(requests.count(), 2);
    EXPECT_NE(navigation.radarSectionRequest()->id, first);
    EXPECT_EQ(navigation.selection(), u"Radar"_s);
}

TEST(WorkspaceNavigation, OpenBlockedWithoutADayClearsTheEarlierDay)
{
    WorkspaceNavigation navigation;
    navigation.openBlocked(Date::fromSecondsSince1970(1'700'000'000));
    const QStringList requests =
        windowRequests(navigation, [&] { navigation.openBlocked(std::nullopt); });
    EXPECT_EQ(navigation.connectionsBlockedDay(), std::nullopt);
    EXPECT_EQ(navigation.connectionsPage(), ConnectionsPage::blocked);
    EXPECT_EQ(navigation.selection(), u"Connections"_s);
    EXPECT_EQ(requests, (QStringList{u"dismiss"_s, u"open"_s}));
}

TEST(WorkspaceNavigation, OpenRulesSetsTheQueryAndPage)
{
    WorkspaceNavigation navigation;
    navigation.openRules(u"safari"_s);
    EXPECT_EQ(navigation.connectionsQuery(), u"safari"_s);
    EXPECT_EQ(navigation.connectionsPage(), ConnectionsPage::rules);
    EXPECT_EQ(navigation.selection(), u"Connections"_s);
}

TEST(WorkspaceNavigation, OpenSettingsGoesToTheRowsPageOrLeavesThePageAlone)
{
    WorkspaceNavigation navigation;
    navigation.setSettingsPages({u"general"_s, u"privacy"_s},
                                [](const QString &anchor) -> std::optional<QString> {
                                    if (anchor == "cli"_L1)
                                        return u"privacy"_s;
                                    if (anchor == "stale"_L1)
                                        return u"removed-page"_s;
                                    return std::nullopt;
                                });

    const QStringList requests =
        windowRequests(navigation, [&] { navigation.openSettings(u"cli"_s); });
    EXPECT_EQ(navigation.settingsPage(), u"privacy"_s);
    EXPECT_EQ(navigation.settingsAnchor(), u"cli"_s);
    EXPECT_EQ(navigation.selection(), u"Settings"_s);
    EXPECT_EQ(requests, (QStringList{u"dismiss"_s, u"open"_s}));

    // A page's own name selects it.
    navigation.openSettings(u"general"_s);
    EXPECT_EQ(navigation.settingsPage(), u"general"_s);

    // Unknown rows, and rows of pages that no longer exist, keep page and anchor.
    navigation.setSelection(u"Overview"_s);
    navigation.openSettings(u"nothing"_s);
    navigation.openSettings(u"stale"_s);
    EXPECT_EQ(navigation.settingsPage(), u"general"_s);
    EXPECT_EQ(navigation.settingsAnchor(), u"general"_s);
    EXPECT_EQ(navigation.selection(), u"Settings"_s);
}

} // namespace
} // namespace zoradur
