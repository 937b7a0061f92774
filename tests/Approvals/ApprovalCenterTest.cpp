#include "Approvals/ApprovalCenter.h"
#include "Approvals/ApprovalGroup.h"

#include "ApprovalFixtures.h"
#include "Filter/FilterTestHost.h"
#include "FilterModel/AuditToken.h"
#include "Ipc/FilterServiceClient.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"
#include "Traffic/TrafficStoreFixture.h"
#include "ZoradurFilter/SocketFlow.h"

#include "FakeBootSession.h"
#include "FakeFilterPreferences.h"
#include "FakeSystemExtensions.h"
#include "FilterControl/FilterController.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

const quint32 me = quint32(::geteuid());

// The store end to end against the filter's own service on a real socket.
class ApprovalCenterTest : public TrafficStoreFixture
{
protected:
    PendingApproval hold(const QString &app, std::optional<QString> site = std::nullopt)
    {
        PendingApproval approval = test::approval(app, u"tool"_s);
        approval.uid = me;
        approval.site = std::move(site);
        approval.first = approval.last = host.clock.now();
        approval.approvalID = QUuid::createUuid();
        auto flow = std::make_shared<SocketFlow>();
        flow->socketProtocol = ++m_flows;
        EXPECT_TRUE(host.server->approvals.hold(flow, approval, false));
        return approval;
    }

    void fetchPending(ApprovalCenter &center)
    {
        bool done = false;
        center.fetchPending([&done] { done = true; });
        ASSERT_TRUE(spinUntil([&done] { return done; }, 10s));
    }

    ApprovalCenter::Outcome answer(ApprovalCenter &center, const PendingApproval &approval,
                                   bool allowed)
    {
        std::optional<ApprovalCenter::Outcome> outcome;
        center.answer(approval, allowed, std::nullopt,
                      [&outcome](ApprovalCenter::Outcome o) { outcome = o; });
        spinUntil([&outcome] { return outcome.has_value(); }, 20s);
        return outcome.value_or(ApprovalCenter::Outcome::unreachable);
    }

    test::FilterTestHost host;
    FilterService names;
    FilterServiceClient client{names, host.folder.file(u"run"_s),
                               test::FilterTestHost::clientRequirement(), std::nullopt};
    // A client whose filter is not there: every call fails at once.
    FilterServiceClient deadClient{names, folder.file(u"nowhere"_s),
                                   test::FilterTestHost::clientRequirement(), std::nullopt};

    // The controller that answers each member and writes its rule.
    std::unique_ptr<FilterController> controllerOver(ApprovalCenter &center)
    {
        return std::make_unique<FilterController>(FilterController::Dependencies{
            .clock = clock,
            .preferences = filterPreferences,
            .extensions = extensions,
            .approvals = center,
            .service = names,
            .boot = boot,
            .processes = processes,
            .client = nullptr,
            .folder = folder.path(),
        });
    }

    FakeFilterPreferences filterPreferences;
    FakeSystemExtensions extensions;
    FakeBootSession boot;

private:
    int m_flows = 0;
};

} // namespace

TEST_F(ApprovalCenterTest, FetchesWhatTheFilterHolds)
{
    const PendingApproval held = hold(u"com.example.a"_s);
    host.server->recordHostname(u"example.com"_s, u"192.0.2.1"_s, AuditToken::make(me, 20, 1, 1));
    ApprovalCenter center(client, clock);
    fetchPending(center);
    ASSERT_EQ(center.pending().size(), 1);
    EXPECT_EQ(center.pending().first().id(), held.id());
    EXPECT_EQ(center.pending().first().approvalID, held.approvalID);
    bool done = false;
    center.fetchHostnames([&done] { done = true; });
    ASSERT_TRUE(spinUntil([&done] { return done; }, 10s));
    EXPECT_EQ(center.hostnames().value(u"192.0.2.1"_s), u"example.com"_s);
    EXPECT_FALSE(center.error().has_value());
}

TEST_F(ApprovalCenterTest, AnAcceptedAnswerClearsTheRequestAndTheRefusalMark)
{
    const PendingApproval held = hold(u"com.example.a"_s, u"example.com"_s);
    ApprovalCenter center(client, clock);
    fetchPending(center);
    // The relay names the app; the approval's id carries the site.
    center.setRequested(u"com.example.a"_s);
    EXPECT_EQ(answer(center, center.pending().first(), true), ApprovalCenter::Outcome::accepted);
    EXPECT_TRUE(center.pending().isEmpty());
    EXPECT_FALSE(center.requested().has_value());
    EXPECT_FALSE(center.changed().has_value());
}

TEST_F(ApprovalCenterTest, ARefusedAnswerMarksTheApprovalAndFetchesAgain)
{
    ApprovalCenter center(client, clock);
    const PendingApproval held = hold(u"com.example.a"_s);
    PendingApproval stale = held;
    stale.approvalID = QUuid::createUuid();
    center.setPending({stale, stale});
    EXPECT_EQ(answer(center, stale, false), ApprovalCenter::Outcome::refused);
    EXPECT_EQ(center.changed(), held.id());
    // Fetched again before the answer returned: the filter's current form is back.
    ASSERT_EQ(center.pending().size(), 1);
    EXPECT_EQ(center.pending().first().approvalID, held.approvalID);
    EXPECT_EQ(answer(center, center.pending().first(), false), ApprovalCenter::Outcome::accepted);
    EXPECT_FALSE(center.changed().has_value());
}

TEST_F(ApprovalCenterTest, AnswerWithoutReplyRemovesEveryCopyAndReportsUnreachable)
{
    ApprovalCenter center(deadClient, clock);
    PendingApproval a = test::approval(u"com.example.a"_s, u"a"_s);
    PendingApproval b = test::approval(u"com.example.b"_s, u"b"_s);
    center.setPending({a, b, a});
    EXPECT_EQ(answer(center, a, true), ApprovalCenter::Outcome::unreachable);
    ASSERT_EQ(center.pending().size(), 1);
    EXPECT_EQ(center.pending().first().app, u"com.example.b"_s);
    fetchPending(center);
    EXPECT_EQ(center.pending().size(), 1); // no reply keeps the list
}

TEST_F(ApprovalCenterTest, FailuresTurnTheLinkUnreachableOnlyAfterTwentySeconds)
{
    ApprovalCenter center(deadClient, clock);
    const Date start = clock.now();
    fetchPending(center);
    EXPECT_TRUE(center.error().has_value());
    EXPECT_EQ(center.failingSince(), start);
    clock.advance(20);
    fetchPending(center);
    EXPECT_FALSE(center.unreachable());
    EXPECT_EQ(center.failingSince(), start);
    clock.advance(0.5);
    fetchPending(center);
    EXPECT_TRUE(center.unreachable());

    // Any reply brings the link back to healthy.
    ApprovalCenter healthy(client, clock);
    fetchPending(healthy);
    EXPECT_FALSE(healthy.error().has_value());
    EXPECT_FALSE(healthy.failingSince().has_value());
}

TEST_F(ApprovalCenterTest, ProtectionCallsAnswerNoneOrFalseWithoutAFilter)
{
    ApprovalCenter center(deadClient, clock);
    std::optional<std::optional<QString>> digest;
    std::optional<bool> installed;
    center.protectionDigest([&digest](std::optional<QString> d) { digest = d; });
    center.installProtection("PBPX", [&installed](bool ok) { installed = ok; });
    ASSERT_TRUE(spinUntil([&] { return digest && installed; }, 10s));
    EXPECT_FALSE(digest->has_value());
    EXPECT_FALSE(*installed);
}

TEST_F(ApprovalCenterTest, AnsweringAGroupWritesRulesForEachDuration)
{
    using D = ApprovalDuration;
    const Explainer explainer = fixtureExplainer();
    const QString work = NetworkProfile::work.rawValue;
    for (const D duration : {D::once, D::untilQuit, D::hour, D::forever}) {
        SCOPED_TRACE(rawValue(duration).toStdString());
        auto store = makeStore(true, true, folder.file(rawValue(duration)));
        SavedPreferences start = store->preferences();
        start.profile = NetworkProfile::work;
        // An earlier timed rule of an extra key that a lasting answer replaces.
        start.temporaryRules.emplace();
        start.temporaryRules->insert(work + u"|com.apple.mstreamd"_s, TemporaryRule{});
        store->setPreferences(start);

        // The filter is unreachable: members' rules are still written.
        ApprovalCenter center(deadClient, clock);
        const auto controller = controllerOver(center);
        FakeAppBundles none;
        const QList<ApprovalGroup> groups =
            ApprovalGroup::make({appleApproval(u"com.apple.cloudphotod"_s, u"cloudphotod"_s)},
                                explainer, none, [](const QString &path) { return path; });
        ASSERT_EQ(groups.size(), 1);
        const QStringList keys = ApprovalCenter::answerGroup(
            *controller, groups.first(), false, duration, *store, explainer, {}, clock.now());
        const SavedPreferences after = store->preferences();
        const QMap<QString, bool> table = after.rules.value(work);
        const auto temporary = after.temporaryRules.value_or(QMap<QString, TemporaryRule>{});
        if (duration == D::once) {
            EXPECT_TRUE(keys.isEmpty());
            EXPECT_EQ(after, store->preferences());
            EXPECT_TRUE(table.isEmpty());
            continue;
        }
        EXPECT_EQ(keys,
                  (QStringList{u"com.apple.cloudphotod"_s, u"com.apple.mstreamd"_s,
                               u"com.apple.mediaanalysisd"_s, u"com.apple.photoanalysisd"_s}));
        // Extra keys are stored before any member's answer has returned.
        if (duration == D::hour) {
            const TemporaryRule extra = temporary.value(work + u"|com.apple.photoanalysisd"_s);
            EXPECT_FALSE(extra.allowed);
            EXPECT_EQ(extra.expires, clock.now().addingSeconds(3600));
            EXPECT_FALSE(extra.ownership.has_value());
            EXPECT_FALSE(extra.pid.has_value());
            EXPECT_FALSE(table.contains(u"com.apple.photoanalysisd"_s));
        } else {
            EXPECT_EQ(table.value(u"com.apple.photoanalysisd"_s, true), false);
            EXPECT_EQ(table.value(u"com.apple.mstreamd"_s, true), false);
            EXPECT_FALSE(temporary.contains(work + u"|com.apple.mstreamd"_s));
        }
        EXPECT_FALSE(table.contains(u"com.apple.cloudphotod"_s));

        const QString member = work + u"|com.apple.cloudphotod"_s;
        ASSERT_TRUE(spinUntil(
            [&] {
                const SavedPreferences &now = store->preferences();
                return now.rules.value(work).contains(u"com.apple.cloudphotod"_s)
                    || (now.temporaryRules && now.temporaryRules->contains(member));
            },
            10s));
        const SavedPreferences done = store->preferences();
        if (duration == D::forever) {
            EXPECT_EQ(done.rules.value(work).value(u"com.apple.cloudphotod"_s, true), false);
        } else {
            const TemporaryRule rule = done.temporaryRules->value(member);
            EXPECT_FALSE(rule.allowed);
            EXPECT_EQ(rule.pid.has_value(), duration == D::untilQuit);
        }
    }
}

TEST_F(ApprovalCenterTest, AnAllowSkipsExtraKeysTheOrganisationBlocks)
{
    auto store = makeStore();
    ApprovalCenter center(deadClient, clock);
    const auto controller = controllerOver(center);
    ApprovalGroup group;
    group.id = u"owner:com.example.app"_s;
    group.ownerBundleID = u"com.example.app"_s;
    group.members = {teamApproval(u"com.example.app.helper"_s, u"helper"_s, u"/x"_s)};
    const Explainer explainer = fixtureExplainer();
    const SavedPreferences before = store->preferences();
    const QStringList keys =
        ApprovalCenter::answerGroup(*controller, group, true, ApprovalDuration::forever, *store,
                                    explainer, {u"owner:com.example.app"_s}, clock.now());
    EXPECT_EQ(keys, (QStringList{u"com.example.app.helper"_s, u"owner:com.example.app"_s}));
    EXPECT_EQ(store->preferences(), before);
    // A bundle identifier never matches its owner key.
    ApprovalCenter::answerGroup(*controller, group, true, ApprovalDuration::forever, *store,
                                explainer, {u"com.example.app"_s}, clock.now());
    EXPECT_EQ(store->preferences()
                  .rules.value(store->preferences().profile.rawValue)
                  .value(u"owner:com.example.app"_s),
              true);
}
