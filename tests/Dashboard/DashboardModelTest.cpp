#include "Dashboard/DashboardModel.h"

#include "Explainer/ToolsStore.h"
#include "FilterControl/KillSwitchRig.h"
#include "Models/UserDefaults.h"
#include "Shell/AppServices.h"
#include "Shell/ShellDefaults.h"
#include "Shell/WorkspaceNavigation.h"
#include "Support/QtPrinters.h"
#include "Support/StepQueue.h"
#include "Support/TemporaryFolder.h"
#include "Support/ViewHarness.h"
#include "Traffic/TrafficStore.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

// The window's model over the app's real stores in a temporary folder and a manual clock;
// what it hands to the filter, the measurement, the diagnostics surface and the profile inbox
// is recorded.
class DashboardModelTest : public testing::Test
{
protected:
    struct Surface
    {
        QUuid id;
        std::optional<bool> radar;
        bool operator==(const Surface &) const = default;
    };

    std::unique_ptr<DashboardModel> make(bool opensProfiles = false)
    {
        DashboardModel::Dependencies dependencies{
            .navigation = navigation(),
            .traffic = traffic(),
            .defaults = harness.services().userDefaults(),
            .clock = harness.clock(),
            .pushPolicy = [this](const FilterController::PolicyInputs &inputs) {
                pushed.append(inputs.preferences);
            },
            .recordMeasurement = [this](const QString &feature,
                                        const QString &result) { measured.append(feature + u':' + result); },
            .setSurface = [this](const QUuid &id,
                                 std::optional<bool> radar) { surfaces.append({id, radar}); },
            .openProfile = {},
            .defer = steps.defer(),
            .tools = harness.services().toolsStore(),
        };
        if (opensProfiles)
            dependencies.openProfile = [this](const QUrl &url) { opened.append(url.fileName()); };
        return std::make_unique<DashboardModel>(std::move(dependencies));
    }

    WorkspaceNavigation &navigation() { return harness.services().navigation(); }
    TrafficStore &traffic() { return *harness.services().trafficStore(); }

    void changeThreats(bool on)
    {
        traffic().modifyPreferences([on](SavedPreferences &p) { p.protectThreats = on; });
    }

    test::ViewHarness harness;
    test::StepQueue steps;
    QList<SavedPreferences> pushed;
    QStringList measured;
    QList<Surface> surfaces;
    QStringList opened;
};

TEST_F(DashboardModelTest, PushesThePolicyOncePerRealSettingsChangeWhileOpen)
{
    auto model = make();
    const bool threats = traffic().preferences().protectThreats.value_or(true);
    changeThreats(!threats);
    EXPECT_TRUE(pushed.isEmpty()) << "the window is not open";

    model->appear();
    EXPECT_TRUE(pushed.isEmpty()) << "the settings it opens with are not a change";
    traffic().setPreferences(traffic().preferences());
    traffic().modifyPreferences([](SavedPreferences &) {});
    EXPECT_TRUE(pushed.isEmpty()) << "an equal record is no change";

    changeThreats(threats);
    ASSERT_EQ(pushed.size(), 1);
    EXPECT_EQ(pushed.first(), traffic().preferences());
    changeThreats(threats);
    EXPECT_EQ(pushed.size(), 1);

    model->disappear();
    changeThreats(!threats);
    model->appear();
    EXPECT_EQ(pushed.size(), 1);
}

TEST_F(DashboardModelTest, RegistersItsSurfaceOnlyOnTheLiveReadingPages)
{
    auto model = make();
    const QUuid first = model->surfaceID();
    model->appear();
    model->select(u"Radar"_s);
    model->select(u"Wi-Fi"_s);
    model->select(u"Speed"_s);
    model->select(u"Settings"_s);
    model->disappear();
    EXPECT_EQ(surfaces, (QList<Surface>{{first, std::nullopt},
                                        {first, true},
                                        {first, false},
                                        {first, false},
                                        {first, std::nullopt},
                                        {first, std::nullopt}}));

    // A reopened window is another surface.
    surfaces.clear();
    model->select(u"Radar"_s);
    EXPECT_TRUE(surfaces.isEmpty()) << "closed windows register nothing";
    model->appear();
    ASSERT_EQ(surfaces.size(), 1);
    EXPECT_NE(surfaces.first().id, first);
    EXPECT_EQ(surfaces.first().radar, true);
}

TEST_F(DashboardModelTest, SelectingRecordsAViewedEventOnEveryCallForFourSections)
{
    auto model = make();
    model->select(u"Connections"_s);
    model->select(u"Connections"_s);
    model->select(u"Overview"_s);
    model->select(model->buttonTarget(u"Tools"_s));
    model->select(u"Tools"_s);
    EXPECT_EQ(measured, (QStringList{u"connections:viewed"_s, u"connections:viewed"_s,
                                     u"devices:viewed"_s}));
    EXPECT_EQ(navigation().selection(), u"Tools"_s);
    EXPECT_EQ(model->highlightedSection(), u"Tools"_s);
    EXPECT_TRUE(model->toolsStripShown());
}

// The app list's "Destinations…": the app's open sockets in Connections.
TEST_F(DashboardModelTest, DestinationsOpenConnectionsOnTheAppsSockets)
{
    auto model = make();
    model->showDestinations(u"firefox"_s);
    EXPECT_EQ(navigation().selection(), u"Connections"_s);
    EXPECT_EQ(harness.services().toolsStore()->filter(), u"firefox"_s);
    EXPECT_EQ(harness.services().toolsStore()->section(), u"Connections"_s);
}

TEST_F(DashboardModelTest, TakesUpTheFilterSetupRequestOnceWhileOpen)
{
    auto model = make();
    navigation().setFilterSetup(true);
    EXPECT_FALSE(model->setup());
    model->appear();
    EXPECT_TRUE(model->setup());
    EXPECT_FALSE(navigation().filterSetup());

    model->setSetup(false);
    navigation().setFilterSetup(true);
    EXPECT_TRUE(model->setup());
    EXPECT_FALSE(navigation().filterSetup());

    model->disappear();
    EXPECT_FALSE(model->setup()) << "a reopened window starts with its set-up closed";
}

TEST_F(DashboardModelTest, NavigateSelectsAnyTextWhileOpenAndIgnoresOtherObjects)
{
    auto model = make();
    navigation().navigate(u"Radar"_s);
    EXPECT_EQ(navigation().selection(), u"Overview"_s) << "no window, no hook";

    model->appear();
    navigation().navigate(42);
    navigation().navigate(QVariant());
    EXPECT_EQ(navigation().selection(), u"Overview"_s);
    navigation().navigate(u"Radar"_s);
    EXPECT_EQ(navigation().selection(), u"Radar"_s);
    EXPECT_TRUE(measured.isEmpty()) << "no viewed event";

    // A name without a page of its own shows the Overview, and no header button is marked.
    navigation().navigate(u"Nowhere"_s);
    EXPECT_EQ(model->page(), DashboardPages::Page::Scrolling);
    EXPECT_EQ(model->content(), DashboardPages::Content::Overview);
    EXPECT_FALSE(navigation().sections.contains(model->highlightedSection()));
}

TEST_F(DashboardModelTest, TheAlertShowsTheStoresErrorUntilDismissed)
{
    auto model = make();
    EXPECT_FALSE(model->alertShown());
    traffic().setErrorText(u"Could not quit Safari."_s);
    EXPECT_TRUE(model->alertShown());
    EXPECT_EQ(model->alertMessage(), u"Could not quit Safari."_s);

    model->dismissAlert();
    EXPECT_FALSE(model->alertShown());
    EXPECT_TRUE(traffic().errorText().isEmpty());
}

TEST_F(DashboardModelTest, ADismissedSheetClearsOnlyTheRequestItWasOpenedFor)
{
    auto model = make();
    int opens = 0;
    QObject::connect(&navigation(), &WorkspaceNavigation::openDashboardRequested,
                     [&opens] { ++opens; });
    model->shareWeek();
    EXPECT_TRUE(model->shareShown());
    EXPECT_EQ(navigation().share(), ShareCardKind::week);
    EXPECT_EQ(opens, 1);

    // A newer request that arrives while the sheet is up survives its dismissal.
    navigation().setShare(ShareCardKind::speed);
    model->dismissSheet(DashboardModel::Sheet::Share);
    EXPECT_EQ(navigation().share(), ShareCardKind::speed);
    EXPECT_TRUE(model->shareShown());
    model->dismissSheet(DashboardModel::Sheet::Share);
    EXPECT_FALSE(navigation().share());
    EXPECT_FALSE(model->shareShown());

    // The same kind again opens it again.
    model->shareWeek();
    EXPECT_TRUE(model->shareShown());

    navigation().setDigest(true);
    EXPECT_TRUE(model->digestShown());
    model->dismissSheet(DashboardModel::Sheet::Digest);
    EXPECT_FALSE(navigation().digest());
}

TEST_F(DashboardModelTest, DroppedProfileFilesAreOpenedInOrderAndOtherFilesIgnored)
{
    const QList<QUrl> mixed{QUrl(u"file:///home/ana/notes.txt"_s),
                            QUrl(u"file:///home/ana/Work.zoradurprofile"_s),
                            QUrl(u"file:///home/ana/Home.ZORADURPROFILE"_s)};
    const QList<QUrl> text{QUrl(u"file:///home/ana/notes.txt"_s)};

    EXPECT_FALSE(make()->dropProfiles(mixed)) << "refused while profile files cannot be opened";

    auto model = make(true);
    EXPECT_TRUE(model->dropProfiles(mixed));
    EXPECT_EQ(opened, (QStringList{u"Work.zoradurprofile"_s, u"Home.ZORADURPROFILE"_s}));
    EXPECT_FALSE(model->dropProfiles(text));
}

TEST_F(DashboardModelTest, TheInvitationShowsAfterTheFirstMeasuredValueUntilAnswered)
{
    auto model = make();
    UserDefaults &defaults = harness.services().userDefaults();
    EXPECT_FALSE(model->showsInvitation());
    defaults.set(ShellDefaults::measurementFirstValue, true);
    EXPECT_TRUE(model->showsInvitation());
    model->declineInvitation();
    EXPECT_FALSE(model->showsInvitation());

    defaults.set(ShellDefaults::measurementInvitationSeen, false);
    model->reviewSharing();
    EXPECT_FALSE(model->showsInvitation());
    EXPECT_EQ(navigation().selection(), u"Settings"_s);
}

TEST_F(DashboardModelTest, TheKillSwitchShowsItsBarWhileEngagedAndThePadlockWhileBlocking)
{
    auto model = make();
    EXPECT_FALSE(model->killSwitchEngaged());
    test::TemporaryFolder folder;
    test::KillSwitchRig rig(harness.clock(), folder.path());
    model->setKillSwitch(&rig.monitor);
    rig.block(traffic());
    EXPECT_TRUE(model->killSwitchEngaged());
    EXPECT_TRUE(model->killSwitchBlocking());
    EXPECT_EQ(model->plibDescription(), u"Blocked: VPN is down"_s);

    model->select(u"Speed"_s);
    EXPECT_EQ(model->killSwitchBarWidth(), 850);
    EXPECT_EQ(model->killSwitchBarPadding(), 20);

    // Let through for a while: still engaged, no padlock.
    rig.monitor.allowFor(5);
    EXPECT_TRUE(model->killSwitchEngaged());
    EXPECT_FALSE(model->killSwitchBlocking());
}

} // namespace
} // namespace zoradur
