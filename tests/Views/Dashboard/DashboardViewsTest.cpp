#include "Support/ViewHarness.h"

#include "FilterControl/FilterController.h"
#include "Shell/AppServices.h"
#include "Shell/WorkspaceNavigation.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"
#include "Traffic/TrafficStore.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

QQuickItem *findItem(QQuickItem *item, const std::function<bool(QQuickItem *)> &matches)
{
    if (!item)
        return nullptr;
    if (matches(item))
        return item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, matches))
            return found;
    }
    return nullptr;
}

// The main window's content over the app's services, at the window's size.
class DashboardViewTest : public testing::Test
{
protected:
    QQuickItem *load()
    {
        return harness.load(QUrl(u"qrc:/qt/qml/Zoradur/Dashboard/DashboardView.qml"_s),
                            QSize(1200, 800));
    }

    QQuickItem *named(const QString &objectName)
    {
        return findItem(harness.window().contentItem(),
                        [&](QQuickItem *item) { return item->objectName() == objectName; });
    }

    QQuickItem *sectionButton(const QString &section)
    {
        return findItem(harness.window().contentItem(), [&](QQuickItem *item) {
            return item->property("section").toString() == section
                && item->metaObject()->indexOfSignal("clicked()") >= 0;
        });
    }

    void clickSection(const QString &section)
    {
        QQuickItem *button = sectionButton(section);
        ASSERT_NE(button, nullptr) << section.toStdString();
        QMetaObject::invokeMethod(button, "clicked");
    }

    bool shows(const QString &text) { return harness.texts().contains(text); }

    WorkspaceNavigation &navigation() { return harness.services().navigation(); }

    ViewHarness harness;
};

TEST_F(DashboardViewTest, OverviewShowsTheHeaderTheCardsAndTheFooter)
{
    ASSERT_NE(load(), nullptr) << lines(harness.warnings());
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());

    for (const QString &title : {u"Overview"_s, u"Connections"_s, u"Health"_s, u"Speed"_s,
                                 u"Radar"_s, u"History"_s, u"Tools"_s, u"Filter off"_s}) {
        SCOPED_TRACE(title.toStdString());
        EXPECT_TRUE(shows(title));
    }
    EXPECT_FALSE(shows(u"Wi-Fi"_s)) << "Wi-Fi is titled Health";
    const QStringList names = harness.accessibleNames();
    for (const QString &name : {u"Share your Duduvo Dire"_s, u"Settings"_s,
                                u"Connection history"_s, u"Offline"_s}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(names.contains(name));
    }
    EXPECT_TRUE(sectionButton(u"Overview"_s)->property("active").toBool());

    // The cards say what they know, and what they wait for before the first check.
    for (const QString &text : {u"Offline"_s, u"Download"_s, u"Upload"_s, u"Network usage"_s,
                                u"Waiting for replies"_s, u"No radio sample"_s,
                                u"Run a test in Speed"_s,
                                u"Events in 24 hours · View history →"_s}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(shows(text));
    }
    for (const QString &slot : {u"SessionStrip"_s, u"ServicesPanel"_s, u"AppListView"_s}) {
        SCOPED_TRACE(slot.toStdString());
        EXPECT_NE(named(slot), nullptr);
    }
    harness.savePng(u"dashboard-overview"_s);
}

TEST_F(DashboardViewTest, TheHeaderSelectsSectionsAndMarksTheOneShown)
{
    ASSERT_NE(load(), nullptr) << lines(harness.warnings());
    clickSection(u"Wi-Fi"_s);
    EXPECT_EQ(navigation().selection(), u"Wi-Fi"_s);
    EXPECT_TRUE(sectionButton(u"Wi-Fi"_s)->property("active").toBool());
    EXPECT_FALSE(sectionButton(u"Overview"_s)->property("active").toBool());

    // Tools opens on Devices, with the strip that leads to the diagnostics.
    clickSection(u"Tools"_s);
    EXPECT_EQ(navigation().selection(), u"Devices"_s);
    EXPECT_TRUE(sectionButton(u"Tools"_s)->property("active").toBool());
    EXPECT_TRUE(shows(u"Diagnostics"_s));
    EXPECT_NE(named(u"DevicesWorkspace"_s), nullptr);

    // The history card leads to History.
    navigation().setSelection(u"Overview"_s);
    QQuickItem *history = named(u"history-card"_s);
    ASSERT_NE(history, nullptr);
    QMetaObject::invokeMethod(history, "clicked");
    EXPECT_EQ(navigation().selection(), u"History"_s);
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST_F(DashboardViewTest, ConnectionsFillsThePageWithItsWorkspace)
{
    navigation().setSelection(u"Connections"_s);
    ASSERT_NE(load(), nullptr) << lines(harness.warnings());
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
    QQuickItem *workspace = named(u"ConnectionsWorkspace"_s);
    ASSERT_NE(workspace, nullptr);
    EXPECT_GT(workspace->height(), 500) << "the full height of the page";
    EXPECT_EQ(named(u"dashboard-top"_s), nullptr) << "no scrolling page area";
    harness.savePng(u"dashboard-connections"_s);
}

TEST_F(DashboardViewTest, SettingsShowsTheSettingsBuiltSoFar)
{
    navigation().setSelection(u"Settings"_s);
    ASSERT_NE(load(), nullptr) << lines(harness.warnings());
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
    for (const QString &text : {u"General"_s, u"App"_s, u"Filter & rules"_s, u"Filter off"_s,
                                u"Every profile"_s, u"Profile files"_s, u"Privacy"_s,
                                u"History"_s, u"Forget a site"_s, u"Clear site history"_s}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(shows(text));
    }
    EXPECT_TRUE(shows(u"What Protection blocks"_s));
    EXPECT_TRUE(shows(u"Block threats"_s));
    EXPECT_TRUE(harness.accessibleNames().contains(u"App icon"_s));
    harness.savePng(u"dashboard-settings"_s);
}

TEST_F(DashboardViewTest, ProfilesOpensSettingsAtTheProfilesAndLightsThemUp)
{
    ASSERT_NE(load(), nullptr) << lines(harness.warnings());
    navigation().setSelection(u"Profiles"_s);
    ASSERT_TRUE(spinUntil([&] { return navigation().selection() == u"Settings"_s; }));
    EXPECT_EQ(navigation().settingsPage(), u"filter"_s);
    ASSERT_TRUE(spinUntil([&] { return navigation().settingsHighlight() == u"profiles"_s; }));
    EXPECT_FALSE(navigation().settingsAnchor()) << "taken up once";
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST_F(DashboardViewTest, ASettingsChangeWhileOpenReachesTheFilterController)
{
    ASSERT_NE(load(), nullptr) << lines(harness.warnings());
    TrafficStore &traffic = *harness.services().trafficStore();
    traffic.modifyPreferences([](SavedPreferences &p) { p.protectThreats = !p.protectThreats.value_or(true); });
    const auto &inputs = harness.services().filterController()->lastInputs();
    ASSERT_TRUE(inputs);
    EXPECT_EQ(inputs->preferences, traffic.preferences());
}

TEST_F(DashboardViewTest, TheAlertAndTheSheetsCloseFromTheKeyboard)
{
    ASSERT_NE(load(), nullptr) << lines(harness.warnings());
    TrafficStore &traffic = *harness.services().trafficStore();
    traffic.setErrorText(u"Could not quit Safari."_s);
    ASSERT_TRUE(spinUntil([&] { return shows(u"Could not quit Safari."_s); }));
    EXPECT_TRUE(shows(u"Zoradur"_s));
    harness.savePng(u"dashboard-alert"_s);
    QTest::keyClick(&harness.window(), Qt::Key_Return);
    EXPECT_TRUE(traffic.errorText().isEmpty());

    // The share button opens the week's card; Escape dismisses it and clears the request.
    QQuickItem *share = named(u"share-button"_s);
    ASSERT_NE(share, nullptr);
    QMetaObject::invokeMethod(share, "clicked");
    EXPECT_EQ(navigation().share(), ShareCardKind::week);
    ASSERT_TRUE(spinUntil([&] { return shows(u"Close"_s); }));
    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    EXPECT_FALSE(navigation().share());
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST(DashboardWindow, IsOpaqueInTheChromesGreyAndNoSmallerThanItsContentNeeds)
{
    ViewHarness harness;
    QQmlComponent component(&harness.engine(),
                            QUrl(u"qrc:/qt/qml/Zoradur/Dashboard/DashboardWindow.qml"_s));
    std::unique_ptr<QObject> made(component.create());
    auto *window = qobject_cast<QQuickWindow *>(made.get());
    ASSERT_NE(window, nullptr) << component.errorString().toStdString();
    EXPECT_EQ(window->minimumSize(), QSize(1020, 600));
    EXPECT_EQ(window->size(), QSize(1200, 800));
    EXPECT_EQ(window->color(), QColor::fromRgbF(0.09f, 0.09f, 0.09f));
    EXPECT_FALSE(window->isVisible()) << "hidden until the window actions open it";
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

} // namespace
} // namespace zoradur::test
