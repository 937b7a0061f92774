#include "ApprovalRig.h"

#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace zoradur::test {
namespace {

using Decision = DeciderVerdict::Decision;
using Verdicts = DecisionService::Verdicts;

const QString keyItem = u"co.orvel.zoradur.decider|openrouter"_s;

// A validly signed app of another maker that the explainer does not know.
PendingApproval unknownSigned(const QString &app)
{
    return teamApproval(app, app.section(u'.', -1), u"/opt/"_s + app + u"/bin/app"_s);
}

// Slack, signed by its team: the explainer knows it, so a model's allow may be applied.
PendingApproval knownSigned()
{
    PendingApproval slack = teamApproval(u"com.tinyspeck.slackmacgap"_s, u"Slack"_s,
                                         u"/opt/slack/Slack"_s);
    return slack;
}

class ApprovalAutoDeciderTest : public ApprovalRig
{
protected:
    // Runs the decider and says whether the run ended.
    bool run()
    {
        bool ended = false;
        decider->decide(*store, *filter, [&ended] { ended = true; });
        return ended;
    }

    // Lets queued work (keychain reads, the controller's answers) finish.
    static void settle() { QCoreApplication::processEvents(); }
};

TEST_F(ApprovalAutoDeciderTest, RulesFirstThenTheModelForTheRestAndOnlyTrustedAllows)
{
    askWithGoal();
    const PendingApproval unsigned_ = approval(u"process:curl"_s, u"curl"_s);
    center.setPending({unsigned_, unknownSigned(u"com.example.sync"_s),
                       unknownSigned(u"com.example.telemetry"_s), knownSigned()});

    EXPECT_FALSE(run()) << "the run waits for the model";
    EXPECT_TRUE(decider->running());
    EXPECT_EQ(decider->deciding().size(), 4);
    // The unsigned app is the rules' (left to the person); the model hears of the rest only.
    ASSERT_EQ(service.asked.size(), 1);
    EXPECT_EQ(service.asked.first().goal, u"Only work apps."_s);
    EXPECT_EQ(service.asked.first().provider, DeciderProvider::jev);
    const QStringList asked = service.asked.first().groups;
    ASSERT_EQ(asked.size(), 3);
    QMap<int, DeciderVerdict> verdicts;
    for (int i = 0; i < asked.size(); ++i) {
        const Decision decision = asked.at(i) == u"com.example.telemetry"_s ? Decision::block
                                                                             : Decision::allow;
        verdicts.insert(i, {decision, u"From your goal."_s});
    }
    service.reply(Verdicts(verdicts));
    settle();

    EXPECT_FALSE(decider->running());
    EXPECT_TRUE(decider->deciding().isEmpty());
    // A block is applied; an allow only for the app the explainer vouches for.
    EXPECT_EQ(decider->settled(),
              (QSet<QString>{u"com.example.telemetry"_s, u"com.tinyspeck.slackmacgap"_s}));
    EXPECT_EQ(decider->leftToYou(),
              (QSet<QString>{u"process:curl|process:curl"_s,
                             u"com.example.sync|com.example.sync"_s}));
    // The members' rules follow the filter's reply.
    ASSERT_TRUE(spinUntil([this] { return workRules().size() == 2; }, 10s));
    EXPECT_EQ(workRules().value(u"com.example.telemetry"_s, true), false);
    EXPECT_EQ(workRules().value(u"com.tinyspeck.slackmacgap"_s, false), true);

    // Newest first: the known app comes first among the groups, so it was answered first.
    ASSERT_EQ(decider->log().size(), 2);
    const AutoDecision &blocked = decider->log().first();
    EXPECT_EQ(blocked.group, u"com.example.telemetry"_s);
    EXPECT_FALSE(blocked.allowed);
    const AutoDecision &allowed = decider->log().last();
    EXPECT_EQ(allowed.group, u"com.tinyspeck.slackmacgap"_s);
    EXPECT_TRUE(allowed.allowed);
    EXPECT_EQ(allowed.by, u"jev"_s);
    EXPECT_EQ(allowed.profile, u"Work"_s);
    EXPECT_EQ(allowed.profileID, u"Work"_s);
    EXPECT_EQ(allowed.reason, u"From your goal."_s);
    EXPECT_EQ(allowed.keys, QStringList{u"com.tinyspeck.slackmacgap"_s});
    EXPECT_FALSE(decider->lastError().has_value());
    // The log is stored for the next start.
    EXPECT_EQ(makeDecider()->log(), decider->log());

    // Nothing new: the next run asks nothing and ends at once.
    EXPECT_TRUE(run());
    EXPECT_EQ(service.asked.size(), 1);
}

TEST_F(ApprovalAutoDeciderTest, NothingIsDecidedUnlessTheProfileAsksWithAGoalAndAutomaticAnswers)
{
    struct Row
    {
        const char *name;
        std::function<void(SavedPreferences &)> change;
    };
    const Row rows[] = {
        {"no goal", [](SavedPreferences &p) { p.setGoal(u"Work"_s, std::nullopt); }},
        {"automatic answers off", [](SavedPreferences &p) { p.setAutoDecides(u"Work"_s, false); }},
        {"new apps allowed",
         [](SavedPreferences &p) { p.setNewAppMode(u"Work"_s, NewAppPolicy::Mode::allow); }},
        {"the Unrestricted profile",
         [](SavedPreferences &p) {
             p.profile = NetworkProfile::unrestricted;
             p.setNewAppMode(u"Unrestricted"_s, NewAppPolicy::Mode::ask);
             p.setGoal(u"Unrestricted"_s, u"Anything."_s);
             p.setAutoDecides(u"Unrestricted"_s, true);
         }},
    };
    center.setPending({unknownSigned(u"com.example.a"_s)});
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        askWithGoal();
        store->modifyPreferences(row.change);
        EXPECT_TRUE(run());
        EXPECT_FALSE(decider->running());
        EXPECT_TRUE(service.asked.isEmpty());
        EXPECT_TRUE(decider->deciding().isEmpty());
        EXPECT_TRUE(decider->leftToYou().isEmpty());
        store->modifyPreferences([](SavedPreferences &p) { p.profile = NetworkProfile::work; });
    }
}

TEST_F(ApprovalAutoDeciderTest, WithoutAKeyTheRulesStillAnswerAndTheRestWaits)
{
    keychain.items.clear();
    EXPECT_EQ(decider->unavailableReason(), u"Add your OpenRouter key to use it."_s);
    settle();
    EXPECT_FALSE(decider->hasOpenRouterKey());
    askWithGoal();
    // Push notifications: the system needs them, so the rules allow them.
    center.setPending({appleApproval(u"com.apple.apsd"_s, u"apsd"_s),
                       unknownSigned(u"com.example.a"_s)});
    EXPECT_TRUE(run());
    EXPECT_TRUE(service.asked.isEmpty());
    EXPECT_EQ(decider->settled(), QSet<QString>{u"feature:push"_s});
    EXPECT_EQ(decider->leftToYou(), QSet<QString>{u"com.example.a|com.example.a"_s});
    ASSERT_EQ(decider->log().size(), 1);
    EXPECT_EQ(decider->log().first().by, u"rules"_s);
    EXPECT_EQ(decider->log().first().reason, u"macOS needs it to work."_s);
    EXPECT_FALSE(decider->lastError().has_value());
}

TEST_F(ApprovalAutoDeciderTest, AFailedQuestionLeavesTheGroupsAndSaysWhy)
{
    askWithGoal();
    center.setPending({unknownSigned(u"com.example.a"_s)});
    run();
    service.reply(Error{u"Rate limited."_s});
    EXPECT_EQ(decider->lastError(), u"Rate limited."_s);
    EXPECT_TRUE(decider->settled().isEmpty());
    EXPECT_EQ(decider->leftToYou().size(), 1);

    // A later answer without usable verdicts clears the error and still leaves the group.
    center.setPending({unknownSigned(u"com.example.b"_s)});
    run();
    service.reply(Verdicts(QMap<int, DeciderVerdict>{}));
    EXPECT_FALSE(decider->lastError().has_value());
    EXPECT_EQ(decider->leftToYou().size(), 2);
}

TEST_F(ApprovalAutoDeciderTest, ASwitchWhileTheModelThinksAnswersNothingAndFreesTheCandidates)
{
    askWithGoal();
    center.setPending({unknownSigned(u"com.example.telemetry"_s)});
    run();
    store->modifyPreferences([](SavedPreferences &p) { p.profile = NetworkProfile::essentials; });
    service.reply(Verdicts(QMap<int, DeciderVerdict>{{0, {Decision::block, u"No."_s}}}));
    EXPECT_TRUE(decider->deciding().isEmpty());
    EXPECT_TRUE(decider->settled().isEmpty());
    EXPECT_TRUE(decider->leftToYou().isEmpty());
    EXPECT_TRUE(decider->log().isEmpty());
    EXPECT_TRUE(store->preferences().rules.value(u"Travel"_s).isEmpty());

    store->modifyPreferences([](SavedPreferences &p) { p.profile = NetworkProfile::work; });
    run();
    EXPECT_EQ(service.asked.size(), 2) << "a later run takes the group again";
}

TEST_F(ApprovalAutoDeciderTest, AGroupLeftToThePersonIsAskedAgainOnlyWhenItsMembersChange)
{
    askWithGoal();
    const PendingApproval photos = appleApproval(u"com.apple.cloudphotod"_s, u"cloudphotod"_s);
    center.setPending({photos});
    run();
    service.reply(Verdicts(QMap<int, DeciderVerdict>{{0, {Decision::ask, u"Unsure."_s}}}));
    EXPECT_EQ(decider->leftToYou(),
              QSet<QString>{u"feature:icloud-photos|com.apple.cloudphotod"_s});
    EXPECT_TRUE(run());
    EXPECT_EQ(service.asked.size(), 1);

    center.setPending({photos, appleApproval(u"com.apple.mstreamd"_s, u"mstreamd"_s)});
    run();
    ASSERT_EQ(service.asked.size(), 2);
    EXPECT_EQ(service.asked.last().groups, QStringList{u"feature:icloud-photos"_s});
    // The system's own feature passes the trust check: the model's allow is applied.
    service.reply(Verdicts(QMap<int, DeciderVerdict>{{0, {Decision::allow, u"Photos."_s}}}));
    EXPECT_EQ(decider->settled(), QSet<QString>{u"feature:icloud-photos"_s});
    EXPECT_EQ(decider->log().first().keys,
              (QStringList{u"com.apple.cloudphotod"_s, u"com.apple.mstreamd"_s,
                           u"com.apple.mediaanalysisd"_s, u"com.apple.photoanalysisd"_s}));

    // Once no longer pending, an answered group is forgotten.
    decider->pruneSettled({});
    EXPECT_TRUE(decider->settled().isEmpty());
}

TEST_F(ApprovalAutoDeciderTest, UndoSetsTheOppositeRuleInTheDecisionsProfile)
{
    struct Row
    {
        const char *name;
        std::optional<QString> profileID;
        QString profileTitle;
        QString expected;
    };
    const Row rows[] = {
        {"the profile still there", u"Travel"_s, u"Essentials"_s, u"Travel"_s},
        {"deleted: the profile of the same name", u"gone"_s, u"Essentials"_s, u"Travel"_s},
        {"deleted and no name matches: the active profile", u"gone"_s, u"Old"_s, u"Work"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        AutoDecision decision{u"com.example.a"_s, u"A"_s, row.profileTitle, row.profileID, true,
                              u"Why."_s, u"jev"_s, clock.now(),
                              {u"com.example.a"_s, u"owner:com.example"_s}};
        decider->undo(decision, *store);
        const QMap<QString, bool> table = store->preferences().rules.value(row.expected);
        EXPECT_EQ(table.value(u"com.example.a"_s, true), false);
        EXPECT_EQ(table.value(u"owner:com.example"_s, true), false);
        store->modifyPreferences([](SavedPreferences &p) { p.rules.clear(); });
    }
}

TEST_F(ApprovalAutoDeciderTest, TheKeyIsStoredTrimmedAndRemovedWhenBlank)
{
    decider->setOpenRouterKey(u"  sk-new\n"_s);
    EXPECT_EQ(keychain.items.value(keyItem), u"sk-new"_s);
    EXPECT_TRUE(decider->hasOpenRouterKey());
    EXPECT_FALSE(decider->unavailableReason().has_value());

    decider->setOpenRouterKey(u" \t\n"_s);
    EXPECT_FALSE(keychain.items.contains(keyItem));
    EXPECT_FALSE(decider->hasOpenRouterKey());
    EXPECT_EQ(decider->unavailableReason(), u"Add your OpenRouter key to use it."_s);
}

// A key that could not be stored must not count as stored: "Decide the rest for me" would be
// offered and every run would quietly leave everything to the person.
TEST_F(ApprovalAutoDeciderTest, AFailedSaveRecordsNoKeyAndShowsTheFailure)
{
    keychain.items.clear();
    keychain.failure = u"The keyring is locked."_s;
    std::optional<bool> saved;
    decider->setOpenRouterKey(u"sk-new"_s, [&saved](bool ok) { saved = ok; });
    EXPECT_EQ(saved, false);
    settle();
    EXPECT_FALSE(decider->hasOpenRouterKey());
    EXPECT_EQ(decider->lastError(), u"The keyring is locked."_s);
    // The keychain cannot be reached: its reason is why the decider cannot work.
    EXPECT_EQ(decider->unavailableReason(), u"The keyring is locked."_s);

    keychain.failure.reset();
    decider->setOpenRouterKey(u"sk-new"_s);
    EXPECT_TRUE(decider->hasOpenRouterKey());
    EXPECT_FALSE(decider->lastError().has_value()) << "setting the key clears the error";
    EXPECT_FALSE(decider->unavailableReason().has_value());
}

TEST_F(ApprovalAutoDeciderTest, TheProviderIsStoredAndTheOnDeviceModelIsUnavailable)
{
    defaults.setValue(u"decider.provider"_s, u"gpt"_s);
    EXPECT_EQ(makeDecider()->provider(), DeciderProvider::jev);
    decider->setProvider(DeciderProvider::apple);
    EXPECT_EQ(defaults.value(u"decider.provider"_s).toString(), u"apple"_s);
    EXPECT_EQ(makeDecider()->provider(), DeciderProvider::apple);
    EXPECT_EQ(decider->unavailableReason(), DeciderProviders::unavailableReason(DeciderProvider::apple));

    // An unavailable model is never asked; the rules still answer.
    askWithGoal();
    center.setPending({unknownSigned(u"com.example.a"_s)});
    EXPECT_TRUE(run());
    EXPECT_TRUE(service.asked.isEmpty());
    EXPECT_EQ(decider->leftToYou().size(), 1);
}

} // namespace
} // namespace zoradur::test
