#include "Support/ViewHarness.h"

#include "FilterControl/KillSwitchRig.h"
#include "Shell/AppIconChoice.h"
#include "Shell/AppScenes.h"
#include "Shell/AppServices.h"
#include "Shell/AppUpdates.h"
#include "Shell/CommandLineToolRow.h"
#include "Shell/MenuBarStatus.h"
#include "Shell/PaletteWindowGuard.h"
#include "Shell/WindowChrome.h"
#include "Shell/WorkspaceNavigation.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"
#include "Support/TemporaryFolder.h"
#include "Traffic/TrafficStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

TEST(MenuBarPanel, NamesItsMenuBarItem)
{
    ViewHarness harness;
    QQuickItem *panel =
        harness.load(QUrl(u"qrc:/qt/qml/Zoradur/Shell/MenuBarPanel.qml"_s), QSize(360, 600),
                     {{u"title"_s, u"Keep awake"_s}});
    ASSERT_NE(panel, nullptr) << lines(harness.warnings());
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
    EXPECT_TRUE(harness.accessibleNames().contains(u"Keep awake"_s));
    harness.savePng(u"shell-menu-panel"_s);
}

TEST(MenuBarPopover, TheFooterSaysWhySettingsAreNotSavedUntilTheyAre)
{
    ViewHarness harness;
    QQuickItem *panel =
        harness.load(QUrl(u"qrc:/qt/qml/Zoradur/Popover/ContentView.qml"_s), QSize(360, 600));
    ASSERT_NE(panel, nullptr) << lines(harness.warnings());
    const auto notice = [&] {
        const QStringList texts = harness.texts();
        const auto found = std::find_if(texts.begin(), texts.end(), [](const QString &text) {
            return text.startsWith(u"preferences.json could not be read"_s);
        });
        return found == texts.end() ? QString() : *found;
    };
    EXPECT_TRUE(notice().isEmpty());

    // Another program leaves something unreadable in the file's place.
    const QString file = harness.services().paths().file(u"preferences.json"_s);
    ASSERT_TRUE(QDir().mkpath(file));
    TrafficStore &traffic = *harness.services().trafficStore();
    traffic.reloadPreferencesIfChanged();
    EXPECT_TRUE(notice().contains(u"settings changes are not being saved. Could not read"_s))
        << notice().toStdString();
    EXPECT_TRUE(harness.accessibleNames().contains(notice()));
    harness.savePng(u"shell-popover-unsaved-settings"_s);

    ASSERT_TRUE(QDir().rmdir(file));
    traffic.reloadPreferencesIfChanged();
    EXPECT_TRUE(notice().isEmpty());
    // The store's own log line of the failed read, and nothing from the views.
    EXPECT_EQ(harness.warnings().size(), 1) << lines(harness.warnings());
}

TEST(FooterProtectionStatus, FollowsTheRulesAndProtectionAsTheyChange)
{
    ViewHarness harness;
    QQuickItem *footer =
        harness.load(QUrl(u"qrc:/qt/qml/Zoradur/Shell/FooterProtectionStatus.qml"_s));
    ASSERT_NE(footer, nullptr) << lines(harness.warnings());
    const QColor amber = QColor::fromRgbF(0.96f, 0.76f, 0.42f);
    const auto tint = [&] {
        return footer->property("tint").value<QColor>();
    };
    EXPECT_TRUE(harness.texts().contains(u"Filter off"_s));
    EXPECT_FALSE(tint().isValid()) << "nothing depends on the filter yet";

    TrafficStore &traffic = *harness.services().trafficStore();
    SavedPreferences preferences = traffic.preferences();
    preferences.protectThreats = false;
    preferences.rules[u"work"_s].insert(u"process:curl"_s, false);
    traffic.setPreferences(preferences);
    harness.services().startServices();
    EXPECT_EQ(tint(), amber) << "an app rule needs the filter";
    preferences.rules.clear();
    traffic.setPreferences(preferences);
    EXPECT_FALSE(tint().isValid());

    // With threats on, Protection's status line says it blocks nothing while the filter is off.
    preferences.protectThreats = true;
    traffic.setPreferences(preferences);
    EXPECT_EQ(tint(), amber);
    EXPECT_TRUE(harness.texts().contains(u"Filter off"_s));
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST(FooterProtectionStatus, OpensTheSetupOnItsFlagAndLeadsOnFromTheActivity)
{
    ViewHarness harness;
    WorkspaceNavigation &navigation = harness.services().navigation();
    QQuickItem *footer =
        harness.load(QUrl(u"qrc:/qt/qml/Zoradur/Shell/FooterProtectionStatus.qml"_s));
    ASSERT_NE(footer, nullptr) << lines(harness.warnings());
    const auto flag = [&](const char *name) {
        return footer->property(name).toBool();
    };

    QMetaObject::invokeMethod(footer, "clicked");
    EXPECT_TRUE(flag("setupOpen"));
    EXPECT_TRUE(flag("opensSetup"));
    footer->setProperty("opensSetup", false);

    // The activity opens in a popover of its own with the week's chart and its links.
    footer->setProperty("activityOpen", true);
    auto *activity = footer->findChild<QQuickWindow *>();
    ASSERT_NE(activity, nullptr);
    ASSERT_TRUE(spinUntil([activity] { return activity->isExposed(); }));
    const QStringList shown = ViewHarness::texts(*activity);
    for (const QString &text : {u"Protection"_s, u"Last 7 days"_s, u"No recorded blocks"_s,
                                u"Blocked attempts"_s, u"Network filter"_s}) {
        EXPECT_TRUE(shown.contains(text)) << text.toStdString() << "\n" << lines(shown);
    }
    ViewHarness::savePng(u"footer-protection-activity"_s, *activity);

    // "Set up" in the activity closes it and opens the setup a quarter of a second later.
    QElapsedTimer waited;
    waited.start();
    QMetaObject::invokeMethod(footer, "startSetup");
    EXPECT_FALSE(flag("activityOpen"));
    EXPECT_FALSE(flag("setupOpen"));
    ASSERT_TRUE(spinUntil([&] { return flag("setupOpen"); }));
    EXPECT_GE(waited.elapsed(), 240);

    // A day of the activity opens that day's blocked connections.
    footer->setProperty("activityOpen", true);
    const QDateTime day(QDate(2026, 3, 4), QTime(0, 0), QTimeZone::utc());
    QMetaObject::invokeMethod(footer, "showBlocked", Q_ARG(QDateTime, day));
    EXPECT_FALSE(flag("activityOpen"));
    EXPECT_EQ(navigation.selection(), u"Connections"_s);
    EXPECT_EQ(navigation.connectionsBlockedDay(), Date::fromDateTime(day));
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

// The link's system: a link folder that may be read-only and may be off the search path, and
// a runner that answers the version runs.
CommandLineTool::Environment commandLineEnvironment(const QString &folder, bool &readOnly,
                                                    bool onSearchPath = true)
{
    CommandLineTool::Environment environment;
    environment.home = folder;
    environment.searchPath = {onSearchPath ? folder + u"/bin"_s : folder + u"/elsewhere"_s};
    environment.linkDirectory = folder + u"/bin"_s;
    environment.writable = [&readOnly](const QString &) { return !readOnly; };
    environment.run = [](const QString &, const QStringList &, double, QObject *context,
                         CommandRunner::Completion done) {
        QTimer::singleShot(0, context,
                           [done] { done(CommandResult{u"zoradur 1.10\n"_s, 0}); });
    };
    return environment;
}

TEST(CommandLineToolRow, OffersToInstallThenSaysTheCommandUpdatesWithTheApp)
{
    ViewHarness harness;
    QTemporaryDir folder;
    const QString appCopy = folder.filePath(u"app/zoradur"_s);
    QDir().mkpath(folder.filePath(u"app"_s));
    QFile tool(appCopy);
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    tool.close();
    bool readOnly = true;
    CommandLineLink &link = harness.services().commandLineLink();
    link.reset(commandLineEnvironment(folder.path(), readOnly), appCopy);

    QQuickItem *row =
        harness.load(QUrl(u"qrc:/qt/qml/Zoradur/Shell/CommandLineToolRow.qml"_s), QSize(560, 64));
    ASSERT_NE(row, nullptr) << lines(harness.warnings());
    auto *model = row->property("model").value<CommandLineToolRowModel *>();
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(spinUntil([&] { return model->state().checked; }));
    EXPECT_TRUE(harness.texts().contains(
        u"Adds zoradur and pb for Terminal and AI agents. They update with the app."_s));
    EXPECT_TRUE(harness.texts().contains(u"Install"_s));
    EXPECT_TRUE(harness.accessibleNames().contains(u"Command-line tool"_s));
    harness.savePng(u"shell-command-line-row"_s);

    // A folder that cannot take the link is the detail line, and the button stays for another
    // try.
    model->install();
    ASSERT_TRUE(spinUntil([&] { return !model->state().busy; }));
    EXPECT_TRUE(harness.texts().contains(u"Zoradur couldn’t link the command in "_s
                                         + folder.filePath(u"bin"_s) + u"."_s))
        << lines(harness.texts());
    EXPECT_TRUE(harness.texts().contains(u"Install"_s));

    readOnly = false;
    model->install();
    ASSERT_TRUE(spinUntil([&] { return !model->state().busy; }));
    const QString linked = folder.filePath(u"bin/zoradur"_s);
    EXPECT_EQ(QFileInfo(linked).symLinkTarget(), appCopy);
    EXPECT_TRUE(
        harness.texts().contains(u"Version 1.10 in "_s + linked + u". It updates with the app."_s))
        << lines(harness.texts());
    EXPECT_FALSE(harness.texts().contains(u"Install"_s));

    // Linked into a folder the shell does not search yet: only a new login puts it there.
    link.reset(commandLineEnvironment(folder.path(), readOnly, false), appCopy);
    bool checkedAgain = false;
    QObject::connect(model, &CommandLineToolRowModel::checked, [&] { checkedAgain = true; });
    model->check();
    ASSERT_TRUE(spinUntil([&] { return checkedAgain; }));
    EXPECT_TRUE(harness.texts().contains(u"Version 1.10 in "_s + linked
                                         + u". It updates with the app. A new login may be "
                                           "needed before your shell finds it."_s))
        << lines(harness.texts());
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST(CommandLineToolRow, IsEmptyWithoutTheAppsCopy)
{
    ViewHarness harness;
    harness.services().commandLineLink().reset(CommandLineTool::Environment{}, std::nullopt);
    QQuickItem *row = harness.load(QUrl(u"qrc:/qt/qml/Zoradur/Shell/CommandLineToolRow.qml"_s));
    ASSERT_NE(row, nullptr) << lines(harness.warnings());
    EXPECT_FALSE(row->isVisible());
    EXPECT_EQ(row->implicitHeight(), 0);
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST(AppIconPicker, MarksTheStoredChoiceAndStoresANewOne)
{
    ViewHarness harness;
    harness.services().userDefaults().setValue(u"appIcon"_s, u"dark"_s);
    QQuickItem *picker =
        harness.load(QUrl(u"qrc:/qt/qml/Zoradur/Shell/AppIconPicker.qml"_s), {},
                     {{u"setting"_s, QVariant::fromValue(&harness.services().appIconSetting())}});
    ASSERT_NE(picker, nullptr) << lines(harness.warnings());
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
    EXPECT_EQ(harness.texts(), (QStringList{u"Zoradur"_s, u"System"_s, u"Light"_s, u"Dark"_s}));
    EXPECT_TRUE(harness.accessibleNames().contains(u"App icon"_s));
    harness.savePng(u"shell-app-icon-picker"_s);

    harness.services().appIconSetting().setChoice(u"system"_s);
    EXPECT_EQ(harness.services().userDefaults().value(u"appIcon"_s).toString(), u"system"_s);
}

TEST(AppScenes, MakesEverySurfaceAndOpensTheDashboardOnRequest)
{
    ViewHarness harness;
    AppScenes scenes(harness.services());
    ASSERT_TRUE(scenes.load()) << lines(scenes.errors());
    EXPECT_EQ(scenes.dashboard()->title(), u"Zoradur"_s);
    EXPECT_EQ(scenes.approvals()->title(), u"Approve connections"_s);
    EXPECT_FALSE(scenes.dashboard()->isVisible());
    EXPECT_EQ(harness.services().navigation().dashboardWindow(), scenes.dashboard());

    scenes.togglePanel(AppScenes::Panel::wifi, QPoint(400, 30));
    EXPECT_TRUE(scenes.panel(AppScenes::Panel::wifi)->isVisible());

    // Opening the dashboard closes the open panel and starts the services once.
    harness.services().navigation().requestTools();
    EXPECT_FALSE(scenes.panel(AppScenes::Panel::wifi)->isVisible());
    EXPECT_TRUE(scenes.dashboard()->isVisible());
    EXPECT_EQ(harness.services().navigation().selection(), u"Tools"_s);
    EXPECT_TRUE(harness.services().isConfigured());
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST(DashboardWindow, ShiftControlEExportsTheUsage)
{
    ViewHarness harness;
    AppScenes scenes(harness.services());
    ASSERT_TRUE(scenes.load()) << lines(scenes.errors());
    QStringList offered;
    harness.services().setUsageExportDialog([&offered](const QString &suggested) {
        offered.append(suggested);
        return QString(); // cancelled
    });
    harness.services().navigation().openDashboard();
    ASSERT_TRUE(scenes.dashboard()->isVisible());
    scenes.dashboard()->requestActivate();
    QTest::keyClick(scenes.dashboard(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(offered.size(), 1);
    EXPECT_TRUE(offered.first().endsWith(u"Zoradur-usage.csv"_s));
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST(MenuBarStatus, TheTrayIconRendersWithTheChosenReadings)
{
    ViewHarness harness;
    UserDefaults &defaults = harness.services().userDefaults();
    MenuBarStatus status(harness.services().trafficStore(), defaults, harness.clock());
    int changes = 0;
    QObject::connect(&status, &MenuBarStatus::changed, [&changes] { ++changes; });

    // Without a connection the mascot is offline and the rates have nothing to show.
    EXPECT_EQ(status.state(), NetworkPlibState::offline);
    EXPECT_EQ(status.toolTip(), u"Offline"_s);
    const QIcon plain = status.icon(2, Qt::white);
    EXPECT_EQ(plain.availableSizes().value(0), QSize(48, 44));

    defaults.setValue(u"menu.upload"_s, true);
    defaults.setValue(u"menu.download"_s, true);
    defaults.setValue(u"menu.order"_s, u"upload"_s);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(status.toolTip(), u"Offline\nUP —\nDOWN —"_s);

    const QImage image = status.picture(2, Qt::black).image;
    EXPECT_GT(image.width(), 48) << "the readings widen the icon";
    EXPECT_EQ(image.height(), 44);
    const QPixmap icon = status.icon(2, Qt::black).pixmap(image.size());
    QTemporaryDir folder;
    const QString path = folder.filePath(u"menu-bar-status.png"_s);
    ASSERT_TRUE(icon.save(path));
    EXPECT_EQ(QImage(path).size(), image.size());
    if (const QString review = qEnvironmentVariable("ZORADUR_VIEW_PNG_DIR"); !review.isEmpty()) {
        QDir().mkpath(review);
        icon.save(QDir(review).filePath(u"shell-menu-bar-status.png"_s));
    }
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST(MenuBarStatus, ThePadlockShowsWhileTheKillSwitchBlocks)
{
    ViewHarness harness;
    TemporaryFolder folder;
    KillSwitchRig rig(harness.clock(), folder.path());
    MenuBarStatus status(harness.services().trafficStore(), harness.services().userDefaults(),
                         harness.clock());
    status.setKillSwitch(&rig.monitor);
    int changes = 0;
    QObject::connect(&status, &MenuBarStatus::changed, [&changes] { ++changes; });
    const QImage plain = status.picture(2, Qt::black).image;

    rig.block(*harness.services().trafficStore());
    EXPECT_TRUE(status.blocked());
    EXPECT_GT(changes, 0);
    EXPECT_EQ(status.toolTip(), u"Blocked: VPN is down"_s);
    EXPECT_NE(status.picture(2, Qt::black).image, plain);

    // Let through for a while: no padlock.
    rig.monitor.allowFor(5);
    EXPECT_FALSE(status.blocked());
    EXPECT_EQ(status.toolTip(), u"Offline"_s);
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST(WindowChrome, SetsTheWindowsBackgroundOnlyWhenItDiffers)
{
    QQuickWindow window;
    WindowChrome chrome;
    const QColor ink(16, 18, 29);
    chrome.setBackgroundColor(ink);
    EXPECT_FALSE(chrome.movesWindow()) << "not in a window yet";

    QSignalSpy colours(&window, &QQuickWindow::colorChanged);
    chrome.setParentItem(window.contentItem());
    EXPECT_EQ(window.color(), ink);
    EXPECT_EQ(colours.count(), 1);
    chrome.apply();
    chrome.apply();
    EXPECT_EQ(colours.count(), 1) << "a window that already has the look is left alone";

    chrome.setClear(true);
    EXPECT_EQ(window.color().alpha(), 0);
    chrome.setClear(false);
    EXPECT_EQ(window.color(), ink);
    EXPECT_EQ(colours.count(), 3);
}

TEST(WindowChrome, TheWindowStaysPutWhileTheCommandPaletteHoldsIt)
{
    QQuickWindow window;
    WindowChrome chrome;
    chrome.setParentItem(window.contentItem());
    EXPECT_TRUE(chrome.movesWindow());
    PaletteWindowGuard::hold(window);
    EXPECT_TRUE(PaletteWindowGuard::isHeld(window));
    EXPECT_FALSE(chrome.movesWindow());
    PaletteWindowGuard::release(window);
    EXPECT_TRUE(chrome.movesWindow());
}

TEST(ApprovalGlass, IsADarkBackdropEdgeToEdge)
{
    ViewHarness harness;
    QQuickItem *glass =
        harness.load(QUrl(u"qrc:/qt/qml/Zoradur/Shell/ApprovalGlass.qml"_s), QSize(420, 300));
    ASSERT_NE(glass, nullptr) << lines(harness.warnings());
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
    const QImage image = harness.grab();
    for (const QPoint point : {QPoint(2, 2), QPoint(210, 150), QPoint(417, 297)}) {
        const QColor colour = image.pixelColor(point);
        EXPECT_EQ(colour.alpha(), 255);
        EXPECT_LT(colour.lightness(), 100) << "dark at " << point.x() << "," << point.y();
    }
    harness.savePng(u"shell-approval-glass"_s);
}

TEST(AppScenes, ThePanelFitsTheScreen)
{
    EXPECT_EQ(AppScenes::panelHeight(700), 680);
    EXPECT_EQ(AppScenes::panelHeight(1400), 820);
    EXPECT_EQ(AppScenes::panelHeight(std::nullopt), 820);
}

} // namespace
} // namespace zoradur::test
