#include "FilterControl/FilterController.h"

#include "FilterControl/PolicyDictionary.h"
#include "Ipc/FilterService.h"
#include "Traffic/TrafficStoreFixture.h"

#include "FakeBootSession.h"
#include "FakeFilterApprovals.h"
#include "FakeFilterPreferences.h"
#include "FakeSystemExtensions.h"
#include "Support/QtPrinters.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using Kind = FakeSystemExtensions::Kind;
using Outcome = FilterApprovals::Outcome;

const QString filterID = u"co.orvel.zoradur.filter"_s;

class FilterControllerTest : public TrafficStoreFixture
{
protected:
    std::unique_ptr<FilterController> make()
    {
        return std::make_unique<FilterController>(FilterController::Dependencies{
            .clock = clock,
            .preferences = preferences,
            .extensions = extensions,
            .approvals = approvals,
            .service = service,
            .boot = boot,
            .processes = processes,
            .client = nullptr,
            .folder = folder.path(),
            .teamsBlockedApps = [this] { return blockedApps; },
            .calendar = [this] { return zone; },
        });
    }

    void SetUp() override
    {
        // A profile that keeps rules, so that the settings reach the policy.
        store->modifyPreferences(
            [](SavedPreferences &p) { p.profile = NetworkProfile::essentials; });
    }

    // A controller that has learned an installed, enabled filter with a saved policy.
    std::unique_ptr<FilterController> makeActive()
    {
        preferences.stored = {true, true, QVariantMap{{u"enabled"_s, true}}};
        auto controller = make();
        preferences.settle();
        extensions.answerProperties(extensions.last(Kind::properties), {{filterID, u"2"_s, true}});
        return controller;
    }

    FilterController::PolicyInputs inputs() const
    {
        return {store->preferences(), false, {}, false};
    }

    // The policy the fake holds, as JSON.
    QJsonObject storedPolicy() const
    {
        return QJsonObject::fromVariantMap(
            preferences.stored.vendorConfiguration.value_or(QVariantMap()));
    }

    std::unique_ptr<TrafficStore> store = makeStore();
    FakeFilterPreferences preferences;
    FakeSystemExtensions extensions;
    FakeFilterApprovals approvals;
    FilterService service;
    FakeBootSession boot;
    QStringList blockedApps;
};

PendingApproval approval(const QString &app, std::optional<QString> site = std::nullopt)
{
    PendingApproval made;
    made.app = app;
    made.site = std::move(site);
    made.pid = 4242;
    made.approvalID = QUuid::createUuid();
    return made;
}

} // namespace

TEST_F(FilterControllerTest, AnUnavailableFilterIsKnownAtOnceAndSaysWhy)
{
    extensions.available = false;
    extensions.reason = u"The network filter is not available on this system."_s;
    auto controller = make();
    EXPECT_TRUE(controller->stateKnown());
    EXPECT_EQ(preferences.loads, 0);
    EXPECT_TRUE(extensions.requests.isEmpty());

    controller->activate(inputs());
    EXPECT_EQ(controller->message(), extensions.reason);
    EXPECT_FALSE(controller->busy());
    EXPECT_TRUE(extensions.requests.isEmpty());
}

TEST_F(FilterControllerTest, TheFirstLoadSeedsWhatTheOwnersHaveNotDelivered)
{
    KillSwitchPolicy global;
    global.armed = true;
    global.vpnApps = {u"vpn"_s};
    ProtectionSettings stored;
    stored.trackers = true;
    preferences.stored = {true, true,
                          QVariantMap{{u"killSwitch"_s, QVariantMap{{u"armed"_s, false}}},
                                      {u"inheritedKillSwitch"_s, global.configuration()},
                                      {u"protection"_s, stored.configuration()}}};
    {
        auto controller = make();
        preferences.settle();
        EXPECT_TRUE(controller->enabled());
        EXPECT_EQ(controller->killSwitch().configuration(), global.configuration());
        EXPECT_TRUE(controller->protection().trackers);
        EXPECT_FALSE(controller->stateKnown());
    }
    // The kill-switch monitor delivered first: only protection is seeded.
    auto controller = make();
    controller->setKillSwitch(KillSwitchPolicy{});
    preferences.settle();
    EXPECT_FALSE(controller->killSwitch().armed);
    EXPECT_TRUE(controller->protection().trackers);
}

// What the filter says it leaves out is kept as sentences a view can show: another profile's
// rules under that profile's name, the same sentence once, and the filter's whole count even
// where it listed fewer. A failed load leaves the last word standing.
TEST_F(FilterControllerTest, RulesTheFilterLeavesOutAreKeptAsSentences)
{
    const QString unreadable = u"Destination rule 1 cannot be read and is left out."_s;
    preferences.stored = {true, true, QVariantMap{{u"enabled"_s, true}}};
    preferences.stored.leftOutRules = {
        {std::nullopt, unreadable}, {u"Work"_s, unreadable}, {u"Work"_s, unreadable}};
    preferences.stored.leftOutRuleCount = 30;
    auto controller = make();
    preferences.settle();
    EXPECT_EQ(
        controller->leftOutRules(),
        (QStringList{unreadable, u"In %1: %2"_s.arg(NetworkProfile::work.title(), unreadable)}));
    EXPECT_EQ(controller->leftOutRuleCount(), 30);

    preferences.loadError = FilterError{FilterError::Domain::other, 0, u"gone"_s};
    controller->refreshConfiguration(false);
    preferences.settle();
    EXPECT_EQ(controller->leftOutRuleCount(), 30);

    preferences.stored = {};
    controller->refreshConfiguration(false);
    preferences.settle();
    EXPECT_TRUE(controller->leftOutRules().isEmpty());
    EXPECT_EQ(controller->leftOutRuleCount(), 0);
}

TEST_F(FilterControllerTest, PropertiesTellTheExtensionStateAndStartOneUpgradePerBuild)
{
    auto controller = make();
    preferences.settle();
    extensions.answerProperties(extensions.last(Kind::properties), {{filterID, u"1"_s, true}});
    EXPECT_TRUE(controller->extensionEnabled());
    EXPECT_TRUE(controller->stateKnown());
    EXPECT_EQ(service.state().active, u"1"_s);
    // The app carries build 2: an upgrade, without a message.
    ASSERT_EQ(extensions.count(Kind::activation), 1);
    EXPECT_TRUE(controller->busy());
    EXPECT_FALSE(controller->message().has_value());
    EXPECT_EQ(controller->attemptedUpgrade(), u"2"_s);

    extensions.finish(extensions.last(Kind::activation));
    EXPECT_FALSE(controller->busy());
    EXPECT_EQ(preferences.saves, 0);

    // The upgrade did not take: the same build is not tried again.
    controller->refreshConfiguration(true);
    preferences.settle();
    extensions.answerProperties(extensions.last(Kind::properties), {{filterID, u"1"_s, true}});
    EXPECT_EQ(extensions.count(Kind::activation), 1);
}

TEST_F(FilterControllerTest, ActivationSavesThePolicyAndEnablesTheFilter)
{
    auto controller = make();
    preferences.settle();
    controller->activate(inputs());
    EXPECT_TRUE(controller->busy());
    EXPECT_EQ(
        controller->message(),
        u"Open your desktop’s settings, where the system asks you to allow Zoradur’s network "
        "extension."_s);
    extensions.approvalNeeded(extensions.last(Kind::activation));
    EXPECT_TRUE(controller->awaitingApproval());

    extensions.finish(extensions.last(Kind::activation));
    EXPECT_TRUE(controller->extensionEnabled());
    EXPECT_FALSE(controller->awaitingApproval());
    preferences.settle();
    EXPECT_TRUE(controller->enabled());
    EXPECT_TRUE(controller->isActive());
    EXPECT_FALSE(controller->busy());
    EXPECT_EQ(controller->message(), u"Network filter enabled."_s);
    EXPECT_TRUE(preferences.stored.enabled);
    EXPECT_EQ(controller->lastPolicy(),
              PolicyDictionary::policyJSON(*preferences.stored.vendorConfiguration));
}

TEST_F(FilterControllerTest, FailedActivationsSayWhyAndFlagAMissingEntitlement)
{
    struct Row
    {
        const char *name;
        qint64 code;
        bool missing;
    };
    for (const Row &row : {Row{"cancelled", 11, false}, Row{"entitlement", 2, true}}) {
        SCOPED_TRACE(row.name);
        auto controller = make();
        preferences.settle();
        controller->activate(inputs());
        extensions.fail(extensions.last(Kind::activation),
                        FilterError{FilterError::Domain::systemExtension, row.code, {}});
        EXPECT_FALSE(controller->busy());
        EXPECT_FALSE(controller->message().has_value());
        EXPECT_EQ(controller->failure(),
                  filterErrorText({FilterError::Domain::systemExtension, row.code, {}}));
        EXPECT_EQ(controller->missingEntitlement(), row.missing);
    }
}

TEST_F(FilterControllerTest, ARestartToFinishSavesNothing)
{
    auto controller = make();
    preferences.settle();
    controller->activate(inputs());
    extensions.finish(extensions.last(Kind::activation),
                      SystemExtensions::RequestResult::willCompleteAfterReboot);
    EXPECT_FALSE(controller->busy());
    EXPECT_EQ(controller->message(),
              u"Restart your computer to finish installing the network extension."_s);
    EXPECT_EQ(preferences.saves, 0);
}

TEST_F(FilterControllerTest, APushSavesOnlyAChangedPolicyAndParksOneWhileBusy)
{
    auto controller = makeActive();
    controller->pushPolicy(inputs());
    preferences.settle();
    ASSERT_EQ(preferences.saves, 1);
    controller->pushPolicy(inputs());
    EXPECT_EQ(preferences.saves, 1);

    // While a save cycle runs, newer policies wait and only the newest counts: it equals the
    // one being saved, so no second cycle follows.
    store->modifyPreferences(
        [](SavedPreferences &p) { p.blockedDomains = QStringList{u"ads.example"_s}; });
    FilterController::PolicyInputs metered = inputs();
    metered.metered = true;
    controller->pushPolicy(inputs());
    ASSERT_TRUE(controller->busy());
    controller->pushPolicy(metered);
    controller->pushPolicy(inputs());
    ASSERT_TRUE(controller->pendingPolicy().has_value());
    preferences.settle();
    EXPECT_EQ(preferences.saves, 2);
    EXPECT_FALSE(controller->pendingPolicy().has_value());
    EXPECT_FALSE(controller->busy());
}

TEST_F(FilterControllerTest, ADifferentPendingPolicyIsSavedAfterTheRunningCycle)
{
    auto controller = makeActive();
    controller->pushPolicy(inputs());
    FilterController::PolicyInputs metered = inputs();
    metered.metered = true;
    metered.preferences.pauseUpdaters = true;
    controller->pushPolicy(metered);
    ASSERT_TRUE(controller->busy());
    ASSERT_TRUE(controller->pendingPolicy().has_value());
    preferences.settle();
    EXPECT_EQ(preferences.saves, 2);
    EXPECT_TRUE(storedPolicy().value(u"updatersPaused"_s).toBool());
}

TEST_F(FilterControllerTest, DeliveriesPushOnlyChangesAndOnlyOnceThereAreInputs)
{
    auto controller = makeActive();
    ProtectionSettings protection;
    protection.threats = true;
    controller->setProtection(protection);
    preferences.settle();
    EXPECT_EQ(preferences.saves, 0);

    controller->pushPolicy(inputs());
    preferences.settle();
    controller->setProtection(protection);
    preferences.settle();
    EXPECT_EQ(preferences.saves, 1);
    KillSwitchPolicy armed;
    armed.armed = true;
    controller->setKillSwitch(armed);
    preferences.settle();
    EXPECT_EQ(preferences.saves, 2);
    EXPECT_TRUE(storedPolicy().value(u"killSwitch"_s).toObject().value(u"armed"_s).toBool());
}

TEST_F(FilterControllerTest, TurningOffKeepsTheExtensionAndClearsTheFlag)
{
    auto controller = makeActive();
    controller->turnOff();
    preferences.settle();
    EXPECT_FALSE(controller->enabled());
    EXPECT_TRUE(controller->extensionEnabled());
    EXPECT_FALSE(preferences.stored.enabled);
    EXPECT_EQ(controller->message(), u"Network filter disabled. All traffic allowed."_s);
}

TEST_F(FilterControllerTest, RemovalReportsEachOutcome)
{
    struct Row
    {
        const char *name;
        std::optional<SystemExtensions::RequestResult> result;
        FilterController::RemovalResult expected;
        bool extensionEnabled;
    };
    using R = SystemExtensions::RequestResult;
    for (const Row &row :
         {Row{"removed", R::completed, FilterController::RemovalResult::removed, false},
          Row{"restart", R::willCompleteAfterReboot,
              FilterController::RemovalResult::restartRequired, true},
          Row{"failed", std::nullopt, FilterController::RemovalResult::failed, true}}) {
        SCOPED_TRACE(row.name);
        auto controller = makeActive();
        std::optional<FilterController::RemovalResult> outcome;
        controller->remove([&](FilterController::RemovalResult r) { outcome = r; });
        preferences.settle();
        EXPECT_FALSE(preferences.stored.exists);
        const QUuid request = extensions.last(Kind::deactivation);
        if (row.result)
            extensions.finish(request, *row.result);
        else
            extensions.fail(request, {FilterError::Domain::systemExtension, 11, {}});
        preferences.settle();
        EXPECT_EQ(outcome, row.expected);
        EXPECT_EQ(controller->extensionEnabled(), row.extensionEnabled);
        EXPECT_FALSE(controller->enabled());
        EXPECT_FALSE(controller->busy());
        EXPECT_EQ(controller->message().has_value(), row.result.has_value());
    }
}

TEST_F(FilterControllerTest, RemovalWhoseLoadFailsTouchesNothing)
{
    auto controller = makeActive();
    preferences.loadError = FilterError{FilterError::Domain::other, 0, u"No service."_s};
    std::optional<FilterController::RemovalResult> outcome;
    controller->remove([&](FilterController::RemovalResult r) { outcome = r; });
    preferences.settle();
    EXPECT_EQ(outcome, FilterController::RemovalResult::failed);
    EXPECT_TRUE(preferences.stored.exists);
    EXPECT_EQ(extensions.count(Kind::deactivation), 0);
    EXPECT_EQ(FilterController::removalText(*outcome, controller->failure()),
              u"The network filter couldn’t be removed. No service."_s);
}

TEST_F(FilterControllerTest, ThePollPushesAndAsksForApprovalsOnEvenPasses)
{
    auto controller = makeActive();
    store->modifyPreferences([](SavedPreferences &p) {
        p.profile = NetworkProfile::work;
        p.askDestinations = QStringList{u"com.example.app"_s};
    });
    controller->attachApprovalPresenter();
    controller->startPolling(*store);
    controller->runPolicyPass(); // m = 1: the first push, no approvals yet
    preferences.settle();
    EXPECT_EQ(preferences.saves, 1);
    EXPECT_EQ(approvals.pendingFetches, 0);
    EXPECT_FALSE(controller->isPassRunning());

    controller->runPolicyPass(); // m = 2: approvals and the connection log
    EXPECT_EQ(approvals.pendingFetches, 1);
    EXPECT_TRUE(controller->isPassRunning());
    controller->runPolicyPass(); // waits for the running pass
    EXPECT_EQ(approvals.pendingFetches, 1);
    FakeFilterApprovals::complete(approvals.pendingDone);
    ASSERT_EQ(approvals.logRequests.size(), 1);
    EXPECT_EQ(approvals.logRequests.first(), (std::pair{true, false}));
    FakeFilterApprovals::complete(approvals.logDone, std::nullopt);
    EXPECT_FALSE(controller->isPassRunning());
    // Nothing changed: offered again, not saved again.
    EXPECT_EQ(preferences.saves, 1);
}

// The filter holds new connections while the app fetches them; with no window to show them
// the app does not fetch, so nothing is held out of sight. What was fetched goes once the
// last presenter leaves.
TEST_F(FilterControllerTest, HeldConnectionsAreFetchedOnlyWhileAPresenterShowsThem)
{
    auto controller = makeActive();
    store->modifyPreferences([](SavedPreferences &p) {
        p.profile = NetworkProfile::work;
        p.askNewApps = true;
    });
    controller->startPolling(*store);
    const auto evenPass = [&] {
        controller->runPolicyPass();
        preferences.settle();
        FakeFilterApprovals::complete(approvals.pendingDone);
        FakeFilterApprovals::complete(approvals.logDone, std::nullopt);
        controller->runPolicyPass();
        preferences.settle();
        FakeFilterApprovals::complete(approvals.pendingDone);
        FakeFilterApprovals::complete(approvals.logDone, std::nullopt);
    };
    evenPass();
    EXPECT_EQ(approvals.pendingFetches, 0);

    controller->attachApprovalPresenter();
    controller->attachApprovalPresenter();
    evenPass();
    EXPECT_EQ(approvals.pendingFetches, 1);

    approvals.pendingList = {approval(u"com.example.app"_s)};
    controller->detachApprovalPresenter();
    evenPass();
    EXPECT_EQ(approvals.pendingFetches, 2) << "one presenter is still there";
    controller->detachApprovalPresenter();
    controller->detachApprovalPresenter(); // one too many changes nothing
    EXPECT_FALSE(controller->hasApprovalPresenter());
    evenPass();
    EXPECT_EQ(approvals.pendingFetches, 2);
    EXPECT_TRUE(approvals.pendingList.isEmpty());
}

TEST_F(FilterControllerTest, TheLogSettingOffStillCountsHitsButEmptiesTheLog)
{
    auto controller = makeActive();
    store->modifyPreferences([](SavedPreferences &p) { p.connectionLog = false; });
    ConnectionLogEntry entry;
    entry.app = u"com.example.app"_s;
    entry.last = entry.first = clock.now();
    controller->connectionLog().apply({{entry}, {}, clock.now()}, clock.now());
    controller->startPolling(*store);
    controller->runPolicyPass();
    preferences.settle();
    controller->runPolicyPass();
    ASSERT_EQ(approvals.logRequests.size(), 1);
    EXPECT_FALSE(approvals.logRequests.first().first);
    FakeFilterApprovals::complete(approvals.logDone,
                                  ConnectionLogSnapshot{{entry}, {{u"app:Work|mail"_s, 3}}, {}});
    EXPECT_TRUE(controller->connectionLog().entries().isEmpty());
    EXPECT_EQ(controller->ruleHits().counts().value(u"app:Work|mail"_s).total, 3);
}

TEST_F(FilterControllerTest, AnOffFilterEmptiesPendingApprovalsAndTheLog)
{
    auto controller = make();
    preferences.settle();
    approvals.pendingList = {approval(u"com.example.app"_s)};
    ConnectionLogEntry entry;
    entry.last = entry.first = clock.now();
    controller->connectionLog().apply({{entry}, {}, clock.now()}, clock.now());
    controller->startPolling(*store);
    controller->runPolicyPass();
    EXPECT_TRUE(approvals.pendingList.isEmpty());
    controller->runPolicyPass();
    EXPECT_TRUE(controller->connectionLog().entries().isEmpty());
    EXPECT_TRUE(approvals.logRequests.isEmpty());
    EXPECT_EQ(preferences.saves, 0);
}

TEST_F(FilterControllerTest, BlockedAppsAreEnforcedOnlyWhenTheSavedPolicyCarriesThem)
{
    auto controller = makeActive();
    EXPECT_TRUE(controller->enforcesBlockedApps({}));
    blockedApps = {u"com.example.game"_s};
    EXPECT_FALSE(controller->enforcesBlockedApps(blockedApps));
    controller->pushPolicy(inputs());
    preferences.settle();
    EXPECT_TRUE(controller->enforcesBlockedApps({u"com.example.game"_s, u"com.example.game"_s}));
    EXPECT_FALSE(controller->enforcesBlockedApps({u"com.example.other"_s}));
}

TEST_F(FilterControllerTest, AnswersWriteTheRulesOfTheirDuration)
{
    auto controller = makeActive();
    const PendingApproval app = approval(u"com.example.app"_s);
    controller->decideApproval(app, true, ApprovalDuration::once, *store);
    ASSERT_EQ(approvals.answers.size(), 1);
    FakeFilterApprovals::complete(approvals.answerDone, Outcome::accepted);
    EXPECT_TRUE(store->preferences().rules.value(store->preferences().profile.rawValue).isEmpty());

    controller->decideApproval(app, true, ApprovalDuration::forever, *store);
    // Unreachable: the rule is still written; the next push carries it.
    FakeFilterApprovals::complete(approvals.answerDone, Outcome::unreachable);
    EXPECT_EQ(store->preferences().rules.value(store->preferences().profile.rawValue),
              (QMap<QString, bool>{{u"com.example.app"_s, true}}));
}

TEST_F(FilterControllerTest, ARefusedAnswerForAStillHeldQuestionWritesNothing)
{
    auto controller = makeActive();
    const PendingApproval site = approval(u"com.example.app"_s, u"example.com"_s);
    approvals.pendingList = {site};
    controller->decideApproval(site, true, ApprovalDuration::forever, *store);
    EXPECT_EQ(approvals.answers.first().scope, ApprovalAnswer::Scope::domain);
    FakeFilterApprovals::complete(approvals.answerDone, Outcome::refused);
    EXPECT_FALSE(store->preferences().connectionRules.has_value());
}

TEST_F(FilterControllerTest, ATeamAnswerNeedsAValidTeamOutsideTheSystemsApps)
{
    auto controller = makeActive();
    PendingApproval answer = approval(u"com.example.app"_s);
    for (const auto &[team, app] : {std::pair{u"abcde12345"_s, u"com.example.app"_s},
                                    std::pair{u"ABCDE12345"_s, u"com.apple.mail"_s}}) {
        answer.team = team;
        answer.app = app;
        controller->decideTeam(answer, false, *store);
    }
    EXPECT_TRUE(approvals.answers.isEmpty());

    answer.team = u"ABCDE12345"_s;
    answer.app = u"com.example.app"_s;
    answer.signer = u"Developer ID Application: Example Ltd (ABCDE12345)"_s;
    controller->decideTeam(answer, false, *store);
    FakeFilterApprovals::complete(approvals.answerDone, Outcome::accepted);
    const SavedPreferences &saved = store->preferences();
    EXPECT_EQ(saved.rules.value(saved.profile.rawValue).value(u"team:ABCDE12345"_s, true), false);
    EXPECT_EQ(saved.developerNames.value_or(QMap<QString, QString>()).value(u"ABCDE12345"_s),
              u"Example Ltd"_s);
}

TEST(FilterControllerRules, DestinationRulesFollowTheScope)
{
    const Date now = Date::fromSecondsSince1970(1'750'000'000.0);
    PendingApproval held = approval(u"com.example.app"_s, u"Example.COM."_s);
    held.destinations = {{u"*.cdn.example"_s, std::nullopt, u"443"_s},
                         {std::nullopt, u"10.0.0.1"_s, std::nullopt},
                         {std::nullopt, u"0.0.0.0/0"_s, std::nullopt},
                         {std::nullopt, std::nullopt, u"80"_s}};
    using S = ApprovalAnswer::Scope;

    const QList<ConnectionRule> domain = FilterController::destinationRules(
        held, true, S::domain, ApprovalDuration::hour, std::nullopt, u"Work"_s, now);
    ASSERT_EQ(domain.size(), 1);
    EXPECT_EQ(domain.first().host, u"example.com"_s);
    EXPECT_EQ(domain.first().port, QString());
    EXPECT_EQ(domain.first().direction, u"outgoing"_s);
    EXPECT_EQ(domain.first().expires, now.addingSeconds(3600));
    EXPECT_FALSE(domain.first().exact.has_value());

    const QList<ConnectionRule> hosts = FilterController::destinationRules(
        held, false, S::host, ApprovalDuration::forever, std::nullopt, u"Work"_s, now);
    ASSERT_EQ(hosts.size(), 2);
    EXPECT_EQ(hosts.at(0).host, u"10.0.0.1"_s);
    EXPECT_FALSE(hosts.at(0).exact.has_value());
    EXPECT_EQ(hosts.at(1).host, u"cdn.example"_s);
    EXPECT_EQ(hosts.at(1).exact, true);
    EXPECT_FALSE(hosts.at(1).expires.has_value());

    EXPECT_TRUE(FilterController::destinationRules(held, true, S::host, ApprovalDuration::once,
                                                   std::nullopt, u"Work"_s, now)
                    .isEmpty());
    EXPECT_TRUE(FilterController::destinationRules(held, true, std::nullopt,
                                                   ApprovalDuration::forever, std::nullopt,
                                                   u"Work"_s, now)
                    .isEmpty());
    const QList<ConnectionRule> timed = FilterController::destinationRules(
        held, true, S::domain, ApprovalDuration::forever, 30, u"Work"_s, now);
    EXPECT_EQ(timed.first().expires, now.addingSeconds(1800));
}

TEST_F(FilterControllerTest, AFailedLoadMakesTheStateKnownWithItsMessage)
{
    preferences.loadError = FilterError{FilterError::Domain::other, 0, u"No filter service."_s};
    auto controller = make();
    preferences.settle();
    EXPECT_TRUE(controller->stateKnown());
    EXPECT_EQ(controller->message(), u"No filter service."_s);
    EXPECT_EQ(extensions.count(Kind::properties), 0);
}

TEST_F(FilterControllerTest, ConfigurationNoticesAreIgnoredWhileBusy)
{
    auto controller = makeActive();
    controller->pushPolicy(inputs());
    ASSERT_TRUE(controller->busy());
    const int loads = preferences.loads;
    preferences.announceChange();
    EXPECT_EQ(preferences.loads, loads);
    preferences.settle();
    const int settled = preferences.loads;
    preferences.announceChange();
    EXPECT_EQ(preferences.loads, settled + 1);
}

TEST_F(FilterControllerTest, OnlyTheDiscoveryAnswerWithAnEnabledCopyDecidesAnUpgrade)
{
    auto controller = make();
    preferences.settle();
    const QUuid discovery = extensions.last(Kind::properties);
    // An answer to another request updates the state only.
    extensions.answerProperties(QUuid::createUuid(), {{filterID, u"1"_s, true}});
    EXPECT_TRUE(controller->extensionEnabled());
    EXPECT_EQ(extensions.count(Kind::activation), 0);
    // No enabled copy: nothing to upgrade.
    extensions.answerProperties(discovery, {{filterID, u"1"_s, false}});
    EXPECT_FALSE(controller->extensionEnabled());
    EXPECT_EQ(extensions.count(Kind::activation), 0);

    // Two enabled copies, one of them the app's own build: no upgrade either.
    controller->refreshConfiguration(true);
    preferences.settle();
    extensions.answerProperties(extensions.last(Kind::properties),
                                {{filterID, u"1"_s, true}, {filterID, u"2"_s, true}});
    EXPECT_EQ(extensions.count(Kind::activation), 0);
}
