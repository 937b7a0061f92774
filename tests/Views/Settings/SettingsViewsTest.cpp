#include "Support/ViewHarness.h"

#include "Settings/InterimSettingsPages.h"
#include "Settings/SettingsAnchorRequests.h"
#include "Shell/AppServices.h"
#include "Shell/WorkspaceNavigation.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"
#include "Support/StepQueue.h"

#include <QQuickItem>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

// The navigation model as the app sets it up, with the page's waits run by the test.
class SettingsAnchorRequestsTest : public testing::Test
{
protected:
    SettingsAnchorRequestsTest()
    {
        InterimSettingsPages::install(navigation);
        QObject::connect(&requests, &SettingsAnchorRequests::scrollRequested,
                         [this](const QString &anchor, bool page) {
                             scrolls.append(page ? anchor + u" (page)"_s : anchor);
                         });
    }

    WorkspaceNavigation navigation;
    StepQueue steps;
    SettingsAnchorRequests requests{navigation, steps.defer()};
    QStringList scrolls;
};

TEST_F(SettingsAnchorRequestsTest, ARowIsScrolledToAndLitUpForAWhile)
{
    navigation.openSettings(u"forget"_s);
    EXPECT_EQ(navigation.settingsAnchor(), u"forget"_s) << "kept until the page shows";
    EXPECT_EQ(navigation.settingsPage(), u"privacy"_s);

    requests.appear();
    EXPECT_FALSE(navigation.settingsAnchor()) << "taken up once";
    ASSERT_EQ(steps.delays(), QList<int>{SettingsAnchorRequests::revealDelay});
    steps.runPending();
    EXPECT_EQ(scrolls, QStringList{u"forget"_s});
    EXPECT_EQ(navigation.settingsHighlight(), u"forget"_s);
    EXPECT_EQ(steps.delays(), QList<int>{SettingsAnchorRequests::highlightDuration});
    steps.runPending();
    EXPECT_FALSE(navigation.settingsHighlight());
}

TEST_F(SettingsAnchorRequestsTest, ANewerHighlightOutlivesTheOlderOnesEnd)
{
    requests.appear();
    navigation.openSettings(u"cli"_s);
    steps.advance(SettingsAnchorRequests::revealDelay);
    EXPECT_EQ(navigation.settingsHighlight(), u"cli"_s);
    steps.advance(1000);
    navigation.openSettings(u"profiles"_s);
    steps.advance(SettingsAnchorRequests::revealDelay);
    EXPECT_EQ(navigation.settingsHighlight(), u"profiles"_s);
    // The first highlight's time is up: it leaves the second alone.
    steps.advance(600);
    EXPECT_EQ(navigation.settingsHighlight(), u"profiles"_s);
    steps.advance(SettingsAnchorRequests::highlightDuration);
    EXPECT_FALSE(navigation.settingsHighlight());
    EXPECT_EQ(scrolls, (QStringList{u"cli"_s, u"profiles"_s}));
}

TEST_F(SettingsAnchorRequestsTest, APageNameScrollsToItsTopWithoutLightingAnythingUp)
{
    requests.appear();
    navigation.openSettings(u"filter"_s);
    steps.runAll();
    EXPECT_EQ(scrolls, QStringList{u"filter (page)"_s});
    EXPECT_FALSE(navigation.settingsHighlight());
}

TEST_F(SettingsAnchorRequestsTest, ProfilesBecomesSettingsAtTheProfilesRow)
{
    requests.appear();
    navigation.setSelection(u"Profiles"_s);
    steps.runPending();
    EXPECT_EQ(navigation.selection(), u"Settings"_s);
    EXPECT_EQ(navigation.settingsPage(), u"filter"_s);
    steps.runAll();
    EXPECT_EQ(scrolls, QStringList{u"profiles"_s});
}

QUrl probe()
{
    return QUrl::fromLocalFile(QStringLiteral(ZORADUR_SETTINGS_PROBES_DIR)
                               + u"/SettingsProbe.qml"_s);
}

QQuickItem *named(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = named(child, name))
            return found;
    }
    return nullptr;
}

TEST(SettingsPieces, RowsGroupsAndAnchorsDrawWhereTheyStand)
{
    ViewHarness harness;
    QQuickItem *view = harness.load(probe(), QSize(480, 290));
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
    const QStringList names = harness.accessibleNames();
    EXPECT_TRUE(names.contains(u"Only the symbol shows"_s)) << "a help without a title";
    EXPECT_TRUE(names.contains(u"A switch"_s));

    // A plain row has no tile; its divider starts where the title would.
    QQuickItem *plain = named(view, u"plain row"_s);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->property("showsIcon").toBool());

    // Both views with the anchor light up: inside the card just within the row, outside
    // standing beyond the block.
    harness.services().navigation().setSettingsHighlight(u"first"_s);
    for (const QString &name : {u"in card"_s, u"outside"_s}) {
        SCOPED_TRACE(name.toStdString());
        QQuickItem *anchor = named(view, name);
        ASSERT_NE(anchor, nullptr);
        EXPECT_TRUE(anchor->property("highlighted").toBool());
        QQuickItem *ring = anchor->childItems().value(0);
        ASSERT_TRUE(spinUntil([ring] { return ring->opacity() == 1.0; }));
        const bool inCard = name == u"in card"_s;
        EXPECT_EQ(ring->property("radius").toDouble(), inCard ? 11 : 14);
        EXPECT_EQ(ring->x(), inCard ? 1 : -7);
    }
    harness.savePng(u"settings-pieces"_s);
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

} // namespace
} // namespace zoradur::test
