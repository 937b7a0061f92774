#include "Support/ViewHarness.h"

#include "Popover/ContentViewModel.h"
#include "Shell/AppScenes.h"
#include "Shell/AppUpdates.h"
#include "Shell/AppServices.h"
#include "Diagnostics/DiagnosticStore.h"
#include "Shell/WorkspaceNavigation.h"
#include "Support/QtPrinters.h"
#include "Traffic/TrafficStore.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

const QUrl contentView(u"qrc:/qt/qml/Zoradur/Popover/ContentView.qml"_s);

// Two samples a second apart in which this process received and sent something: live rates,
// a minute of history and totals on a network whose count started now.
void liveTraffic(ViewHarness &harness)
{
    TrafficStore &store = *harness.services().trafficStore();
    store.pathChanged(true, false, u"Wi-Fi"_s);
    store.resetSession();
    const qint32 pid = qint32(::getpid());
    const QString name = u"ViewsPopoverTests"_s;
    quint64 received = 10'000'000;
    quint64 sent = 1'000'000;
    for (int second = 0; second < 12; ++second) {
        store.applySample({harness.clock().now(), {{pid, name, received, sent, {}}}});
        harness.clock().advance(1);
        received += 1'300'000 + quint64(second % 4) * 400'000;
        sent += 120'000 + quint64(second % 3) * 60'000;
    }
}

} // namespace

TEST(ContentView, ShowsEachTabWithTheHeaderAndFooter)
{
    ViewHarness harness;
    liveTraffic(harness);
    QQuickItem *view = harness.load(contentView, QSize(360, 720));
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    auto *model = view->findChild<ContentViewModel *>();
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->shown()) << "the window on screen is the popover appearing";

    const QStringList texts = harness.texts();
    for (const QString &expected : {u"Checking"_s, u"Overview"_s, u"Health"_s, u"Speed"_s,
                                    u"Radar"_s, u"History"_s, u"Wi-Fi"_s, u"Filter off"_s}) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_TRUE(texts.contains(expected));
    }
    // Both cards read the live numbers with the day their count started.
    EXPECT_GE(texts.count(u"MB/s"_s) + texts.count(u"KB/s"_s), 2) << lines(texts);
    EXPECT_EQ(std::count_if(texts.cbegin(), texts.cend(),
                            [](const QString &text) { return text.startsWith(u"· since "_s); }),
              2)
        << lines(texts);
    const QStringList names = harness.accessibleNames();
    for (const QString &expected : {u"Open Zoradur"_s, u"Connections"_s, u"Settings"_s}) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_TRUE(names.contains(expected)) << lines(names);
    }
    EXPECT_TRUE(std::any_of(names.cbegin(), names.cend(), [](const QString &name) {
        return name.contains(u" received, since "_s);
    })) << lines(names);
    harness.savePng(u"popover-overview"_s);

    const DiagnosticStore &diagnostics = *harness.services().diagnosticStore();
    for (const auto &[tab, picture] :
         {std::pair(u"Wi-Fi"_s, u"popover-health"_s), std::pair(u"Speed"_s, u"popover-speed"_s),
          std::pair(u"Radar"_s, u"popover-radar"_s),
          std::pair(u"Activity"_s, u"popover-history"_s)}) {
        SCOPED_TRACE(tab.toStdString());
        model->setTab(tab);
        QTest::qWait(0);
        EXPECT_FALSE(harness.texts().contains(u"· since "_s + harness.texts().value(0)));
        EXPECT_TRUE(harness.texts().contains(u"Checking"_s));
        EXPECT_EQ(!diagnostics.surfaces().isEmpty(), tab != u"Activity"_s);
        harness.savePng(picture);
    }
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST(ContentView, OfflineAndTheErrorAlert)
{
    ViewHarness harness;
    QQuickItem *view = harness.load(contentView, QSize(360, 640));
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    EXPECT_TRUE(harness.texts().contains(u"Offline"_s));
    EXPECT_FALSE(harness.accessibleNames().contains(u"Open Health"_s));

    harness.services().trafficStore()->setErrorText(u"Could not quit Firefox."_s);
    QTest::qWait(10);
    EXPECT_TRUE(harness.texts().contains(u"Could not quit Firefox."_s)) << lines(harness.texts());
    EXPECT_TRUE(harness.texts().contains(u"OK"_s));
    harness.savePng(u"popover-alert"_s);

    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    QTest::qWait(10);
    EXPECT_FALSE(harness.texts().contains(u"Could not quit Firefox."_s));
    EXPECT_EQ(harness.services().trafficStore()->actionError(), std::nullopt);
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST(ContentView, ShortcutsSelectTabsAndOpenSettings)
{
    ViewHarness harness;
    QQuickItem *view = harness.load(contentView, QSize(360, 640));
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    auto *model = view->findChild<ContentViewModel *>();
    ASSERT_NE(model, nullptr);
    QTest::keyClick(&harness.window(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(model->tab(), u"Speed"_s);
    QTest::keyClick(&harness.window(), Qt::Key_5, Qt::ControlModifier);
    EXPECT_EQ(model->tab(), u"Activity"_s);
    QTest::keyClick(&harness.window(), Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(harness.services().navigation().selection(), u"Settings"_s);
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST(ContentView, EveryTabOpensAtItsTopAndAnUpdateWaitsBesideTheTitle)
{
    ViewHarness harness;
    QQuickItem *view = harness.load(contentView, QSize(360, 640));
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    auto *model = view->findChild<ContentViewModel *>();
    ASSERT_NE(model, nullptr);
    // The tab's scroll area is the outermost flickable; lists inside it flick too.
    QQuickItem *pages = nullptr;
    for (QQuickItem *item : view->findChildren<QQuickItem *>()) {
        if (item->inherits("QQuickFlickable")) {
            pages = item;
            break;
        }
    }
    ASSERT_NE(pages, nullptr);
    pages->setProperty("contentY", 40);
    model->setTab(u"Speed"_s);
    EXPECT_EQ(pages->property("contentY").toDouble(), 0.0);

    harness.services().updates().setPending(u"2.0"_s);
    QTest::qWait(0);
    EXPECT_TRUE(harness.texts().contains(u"Update to 2.0"_s)) << lines(harness.texts());
    harness.savePng(u"popover-update"_s);
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST(ContentView, TheMainMenuBarItemOpensItAndItsFooterOpensTheDashboard)
{
    ViewHarness harness;
    AppScenes scenes(harness.services());
    ASSERT_TRUE(scenes.load()) << lines(scenes.errors());
    QQuickWindow *popover = scenes.panel(AppScenes::Panel::main);
    ASSERT_NE(popover, nullptr);
    EXPECT_EQ(popover->width(), 360);

    scenes.togglePanel(AppScenes::Panel::main, QPoint(600, 30));
    ASSERT_TRUE(popover->isVisible());
    ASSERT_FALSE(popover->contentItem()->childItems().isEmpty());
    auto *model = popover->contentItem()->childItems().first()->findChild<ContentViewModel *>();
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->shown());
    model->setTab(u"Radar"_s);
    EXPECT_TRUE(harness.services().diagnosticStore()->radar());

    model->openConnections();
    EXPECT_FALSE(popover->isVisible());
    EXPECT_FALSE(model->shown());
    EXPECT_TRUE(harness.services().diagnosticStore()->surfaces().isEmpty()) << "closing removes the surface";
    EXPECT_TRUE(scenes.dashboard()->isVisible());
    EXPECT_EQ(harness.services().navigation().selection(), u"Connections"_s);
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

} // namespace zoradur::test
