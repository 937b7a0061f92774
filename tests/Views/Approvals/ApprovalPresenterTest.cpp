#include "ApprovalRig.h"

#include "Approvals/ApprovalPresenter.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

using Decision = DeciderVerdict::Decision;
using Verdicts = DecisionService::Verdicts;

// The presenter over the rig, attached as the app attaches it once the window exists; it
// counts the window's openings and the menu-bar panel's dismissals.
class ApprovalPresenterTest : public ApprovalRig
{
protected:
    ApprovalPresenterTest()
    {
        presenter.attach([this] { ++opened; }, [this] { ++dismissed; });
        askWithGoal();
    }

    // The seconds since the arrival, on the presenter's clock.
    void wait(double seconds)
    {
        clock.advance(seconds);
        presenter.tick(clock.monotonicSeconds());
    }

    static PendingApproval signedApp(const QString &app)
    {
        return teamApproval(app, app.section(u'.', -1), u"/opt/app"_s);
    }

    ApprovalPresenter presenter{{
        .approvals = center,
        .decider = *decider,
        .store = *store,
        .filter = *filter,
        .explainer = explainer,
        .bundles = bundles,
        .clock = clock,
    }};
    int opened = 0;
    int dismissed = 0;
};

// What the decider works on is hidden from the person; a destination question that came with
// it waits at most four seconds for the run, and shows again when the run returns.
TEST_F(ApprovalPresenterTest, TheDeciderGetsFourSecondsBeforeThePersonSeesWhatItLeft)
{
    PendingApproval site = signedApp(u"com.example.browser"_s);
    site.site = u"example.com"_s;
    center.setPending({signedApp(u"com.example.a"_s), site});
    ASSERT_EQ(service.asked.size(), 1) << "new approvals go to the decider first";
    EXPECT_EQ(opened, 0);
    wait(3.5);
    EXPECT_EQ(opened, 0);
    wait(0.5);
    EXPECT_EQ(opened, 1) << "the run is still going after four seconds";
    EXPECT_EQ(presenter.waiting(), 0);

    // The run returns and leaves the group to the person: shown again.
    service.reply(Verdicts(QMap<int, DeciderVerdict>{{0, {Decision::ask, u"Unsure."_s}}}));
    EXPECT_EQ(opened, 2);
    wait(10);
    EXPECT_EQ(opened, 2);
}

TEST_F(ApprovalPresenterTest, AGroupTheDeciderLeavesOpensTheWindowWhenTheRunReturns)
{
    center.setPending({signedApp(u"com.example.a"_s)});
    wait(4);
    EXPECT_EQ(opened, 0) << "only the decider's own group waits";
    service.reply(Verdicts(QMap<int, DeciderVerdict>{{0, {Decision::ask, u"Unsure."_s}}}));
    EXPECT_EQ(opened, 1);
}

TEST_F(ApprovalPresenterTest, WhatTheDeciderSettlesInTimeNeverOpensTheWindow)
{
    center.setPending({signedApp(u"com.example.telemetry"_s)});
    wait(2);
    service.reply(Verdicts(QMap<int, DeciderVerdict>{{0, {Decision::block, u"No."_s}}}));
    EXPECT_EQ(decider->settled(), QSet<QString>{u"com.example.telemetry"_s});
    wait(5);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(presenter.waiting(), 0);
}

TEST_F(ApprovalPresenterTest, ADestinationQuestionOpensTheWindowEvenWhenEveryGroupIsSettled)
{
    PendingApproval site = signedApp(u"com.example.browser"_s);
    site.site = u"example.com"_s;
    center.setPending({signedApp(u"com.example.telemetry"_s), site});
    service.reply(Verdicts(QMap<int, DeciderVerdict>{{0, {Decision::block, u"No."_s}}}));
    EXPECT_EQ(opened, 1);
}

TEST_F(ApprovalPresenterTest, RemovalsAloneNeitherRunTheDeciderNorOpenTheWindow)
{
    center.setPending({signedApp(u"com.example.a"_s), signedApp(u"com.example.b"_s)});
    service.reply(Verdicts(QMap<int, DeciderVerdict>{}));
    const int before = opened;
    center.setPending({signedApp(u"com.example.a"_s)});
    center.setPending({});
    wait(5);
    EXPECT_EQ(service.asked.size(), 1);
    EXPECT_EQ(opened, before);
}

TEST_F(ApprovalPresenterTest, ARequestOpensAtOnceAndClosesTheMenuBarPanel)
{
    center.setRequested(u"com.example.a"_s);
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(opened, 1);
    center.setRequested(u"com.example.a"_s); // no change
    center.setRequested(std::nullopt);
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(opened, 1);
}

// Until the window is wired nothing opens and the controller fetches nothing, so the filter
// holds no connection that no window would show.
TEST_F(ApprovalPresenterTest, OnlyAnAttachedPresenterOpensAndLetsTheControllerFetch)
{
    EXPECT_TRUE(filter->hasApprovalPresenter());
    presenter.detach();
    EXPECT_FALSE(filter->hasApprovalPresenter());
    center.setRequested(u"com.example.a"_s);
    center.setPending({signedApp(u"com.example.a"_s)});
    wait(5);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(dismissed, 0);
}

} // namespace
} // namespace zoradur::test
