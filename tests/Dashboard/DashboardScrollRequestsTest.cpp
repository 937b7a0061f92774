#include "Dashboard/DashboardScrollRequests.h"
#include "Shell/WorkspaceNavigation.h"
#include "Support/QtPrinters.h"
#include "Support/StepQueue.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

// The requests of one navigation model, handled on a scrolling page area whose waits run
// when the test says so; what it asked to scroll to is recorded.
class DashboardScrollRequestsTest : public testing::Test
{
protected:
    DashboardScrollRequestsTest()
    {
        QObject::connect(&requests, &DashboardScrollRequests::scrollRequested,
                         [this](const QString &anchor, bool animated) {
                             scrolls.append(animated ? anchor + u" (animated)"_s : anchor);
                         });
    }

    QStringList takeScrolls() { return std::exchange(scrolls, {}); }

    WorkspaceNavigation navigation;
    test::StepQueue steps;
    DashboardScrollRequests requests{navigation, steps.defer()};
    QStringList scrolls;
};

TEST_F(DashboardScrollRequestsTest, ARadarSectionIsScrolledToOnceThePageIsLaidOutThenCleared)
{
    requests.appear();
    steps.runAll();
    // The request comes before the selection: the handler sees both.
    navigation.openRadarSection(u"Channels"_s);
    EXPECT_EQ(takeScrolls(), QStringList{u"dashboard-top"_s}) << "the new page starts at the top";
    steps.runPending();
    EXPECT_TRUE(takeScrolls().isEmpty()) << "it waits for the page to be laid out";
    steps.runPending();
    EXPECT_EQ(takeScrolls(), QStringList{u"Channels"_s});
    EXPECT_FALSE(navigation.radarSectionRequest());

    // The same section again is a new request with its own identity.
    navigation.openRadarSection(u"Channels"_s);
    steps.runAll();
    EXPECT_EQ(takeScrolls(), QStringList{u"Channels"_s});
}

TEST_F(DashboardScrollRequestsTest, ARequestForAnotherPageWaitsUntilTheAreaAppearsWithIt)
{
    requests.appear();
    navigation.setSpeedComparisonRequest(QUuid::createUuid());
    steps.runAll();
    EXPECT_TRUE(takeScrolls().isEmpty());
    EXPECT_TRUE(navigation.speedComparisonRequest()) << "it stays set";

    // Selecting History does not run the handler again...
    navigation.setSelection(u"History"_s);
    steps.runAll();
    EXPECT_EQ(takeScrolls(), QStringList{u"dashboard-top"_s});
    EXPECT_TRUE(navigation.speedComparisonRequest());

    // ...the area appearing anew with History selected does.
    requests.disappear();
    requests.appear();
    steps.runAll();
    EXPECT_EQ(takeScrolls(), QStringList{u"speed-test-comparison"_s});
    EXPECT_FALSE(navigation.speedComparisonRequest());
}

TEST_F(DashboardScrollRequestsTest, TheDoctorRequestWaitsLongerScrollsWithASpringAndStays)
{
    navigation.setSelection(u"Wi-Fi"_s);
    requests.appear();
    steps.runAll();
    const QUuid doctor = QUuid::createUuid();
    navigation.setDoctorRequest(doctor);
    steps.runPending();
    EXPECT_EQ(steps.delays(), QList<int>{DashboardScrollRequests::doctorWait});
    steps.runPending();
    EXPECT_EQ(takeScrolls(), QStringList{u"health.doctor (animated)"_s});
    EXPECT_EQ(navigation.doctorRequest(), doctor) << "the doctor panel reads it too";
}

TEST_F(DashboardScrollRequestsTest, ANewerRequestIsNeverClearedByTheHandlerOfAnOlderOne)
{
    navigation.setSelection(u"History"_s);
    requests.appear();
    const WorkspaceNavigation::AgentLogRequest first{QUuid::createUuid(), false,
                                                     QUuid::createUuid()};
    const WorkspaceNavigation::AgentLogRequest second{first.session, true, QUuid::createUuid()};
    steps.runAll();
    navigation.setAgentLogRequest(first);
    steps.runPending();
    // The first handler waits; the second request cancels it.
    navigation.setAgentLogRequest(second);
    steps.runAll();
    EXPECT_EQ(takeScrolls(), QStringList{u"agent-network-log"_s});
    EXPECT_FALSE(navigation.agentLogRequest());
}

TEST_F(DashboardScrollRequestsTest, LeavingTheAreaCancelsWaitingHandlers)
{
    navigation.setSelection(u"Radar"_s);
    requests.appear();
    steps.runAll();
    navigation.setRadarSectionRequest(
        WorkspaceNavigation::RadarSectionRequest{u"Nearby"_s, QUuid::createUuid()});
    steps.runPending();
    requests.disappear();
    steps.runAll();
    EXPECT_TRUE(takeScrolls().isEmpty());
    EXPECT_TRUE(navigation.radarSectionRequest()) << "a cancelled handler neither scrolls nor clears";

    // A radar request for a page not shown ends before its wait and stays set.
    navigation.setSelection(u"Overview"_s);
    requests.appear();
    steps.runPending();
    EXPECT_EQ(steps.pending(), 0);
    EXPECT_TRUE(navigation.radarSectionRequest());
}

} // namespace
} // namespace zoradur
