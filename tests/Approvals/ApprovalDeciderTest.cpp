#include "Approvals/ApprovalDecider.h"
#include "Approvals/ApprovalGroup.h"

#include "ApprovalFixtures.h"
#include "Support/QtPrinters.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;
using Decision = DeciderVerdict::Decision;

namespace {

ApprovalGroup group(QList<PendingApproval> members, bool apple,
                    std::optional<ExplainerVerdict> verdict)
{
    ApprovalGroup built;
    built.id = members.isEmpty() ? u"empty"_s : members.first().app;
    built.title = u"T"_s;
    built.apple = apple;
    built.verdict = verdict;
    built.members = std::move(members);
    return built;
}

// A fake decision service answer: one choice with one probability per question.
QJsonObject answer(const QList<std::pair<QString, double>> &choices)
{
    QJsonObject answers;
    for (qsizetype i = 0; i < choices.size(); ++i) {
        answers.insert(u"q"_s + QString::number(i),
                       QJsonObject{{u"choice"_s, choices.at(i).first},
                                   {u"probabilities"_s,
                                    QJsonObject{{choices.at(i).first, choices.at(i).second}}}});
    }
    return QJsonObject{{u"answers"_s, answers}};
}

} // namespace

TEST(ApprovalDecider, RulesAnswerInOrderOfPrecedence)
{
    PendingApproval invalid = appleApproval(u"com.apple.apsd"_s, u"apsd"_s);
    invalid.signatureValid = false;
    PendingApproval appleWithTeam = appleApproval(u"com.apple.x"_s, u"x"_s);
    appleWithTeam.team = u"ABCDE12345"_s;
    const PendingApproval apple = appleApproval(u"com.apple.apsd"_s, u"apsd"_s);
    struct Row
    {
        const char *name;
        ApprovalGroup group;
        std::optional<QString> agentRequest;
        std::optional<Decision> expected;
    };
    const Row rows[] = {
        {"invalid signature first, even when an agent asked",
         group({invalid}, true, ExplainerVerdict::avoid), u"com.apple.apsd"_s, Decision::ask},
        {"agent request", group({apple}, true, ExplainerVerdict::avoid), u"com.apple.apsd"_s,
         Decision::ask},
        {"Apple and needed", group({apple}, true, ExplainerVerdict::avoid), {}, Decision::allow},
        {"a team id disqualifies",
         group({apple, appleWithTeam}, true, ExplainerVerdict::avoid),
         {},
         std::nullopt},
        {"not needed", group({apple}, true, ExplainerVerdict::caution), {}, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto verdict = ApprovalDecider::ruleVerdict(row.group, row.agentRequest);
        EXPECT_EQ(verdict ? std::optional(verdict->decision) : std::nullopt, row.expected);
    }
    EXPECT_EQ(ApprovalDecider::ruleVerdict(rows[0].group, {})->reason,
              u"Its signature isn’t valid, so you decide."_s);
}

TEST(ApprovalDecider, ModelVerdictsUseTheThresholdOnTheUnroundedProbability)
{
    const auto result = ApprovalDecider::verdicts(
        answer({{u"block"_s, 0.849}, {u"allow"_s, 0.85}, {u"ask"_s, 0.99}}), 3,
        ApprovalDecider::threshold);
    ASSERT_EQ(result.size(), 3);
    EXPECT_EQ(result[0], (DeciderVerdict{Decision::ask, u"Only 85% sure, so you decide."_s}));
    EXPECT_EQ(result[1], (DeciderVerdict{Decision::allow, u"85% sure from your goal."_s}));
    EXPECT_EQ(result[2], (DeciderVerdict{Decision::ask, u"Only 99% sure, so you decide."_s}));
}

TEST(ApprovalDecider, UnusableAnswersLeaveGroupsWithTheUserOrAsk)
{
    EXPECT_TRUE(ApprovalDecider::verdicts(QJsonObject{}, 2, 0.85).isEmpty());
    // Fewer answers than questions: the missing position has no verdict; extras are ignored.
    const auto partial =
        ApprovalDecider::verdicts(answer({{u"allow"_s, 0.9}, {u"allow"_s, 0.9}}), 1, 0.85);
    EXPECT_EQ(partial.keys(), QList<int>{0});
    // A probability out of range counts as "ask", never as an allow.
    const auto outOfRange =
        ApprovalDecider::verdicts(answer({{u"allow"_s, 7.0}, {u"block"_s, -1.0}}), 2, 0.85);
    EXPECT_EQ(outOfRange[0].decision, Decision::ask);
    EXPECT_EQ(outOfRange[1].decision, Decision::ask);
    // A probability stored as text is no probability.
    QJsonObject textual = answer({{u"allow"_s, 0.9}});
    QJsonObject q0 = textual[u"answers"_s].toObject()[u"q0"_s].toObject();
    q0[u"probabilities"_s] = QJsonObject{{u"allow"_s, u"0.9"_s}};
    textual[u"answers"_s] = QJsonObject{{u"q0"_s, q0}};
    EXPECT_TRUE(ApprovalDecider::verdicts(textual, 1, 0.85).isEmpty());
}

TEST(ApprovalDecider, DescribesAGroupForAModel)
{
    PendingApproval member = teamApproval(u"com.example.tool"_s, u"to{ol}"_s,
                                          u"/Users/ada/Apps/Tool.app/Contents/MacOS/tool"_s);
    for (int i = 0; i < 10; ++i) {
        PendingApproval::Destination destination;
        destination.host = u"api.example.com"_s;
        member.destinations.append(destination);
    }
    ApprovalGroup described = group({member}, false, std::nullopt);
    described.title = u"My {Tool}"_s;
    EXPECT_EQ(ApprovalDecider::describe(described),
              u"Name: My Tool\n"
              "Developer (from its signature): Example Ltd\n"
              "Zoradur doesn't recognise it.\n"
              "Process names reported by the app: tool\n"
              "Path: ~/Apps/Tool.app/Contents/MacOS/tool\n"
              "Wants to reach: api.example.com"_s);
    // A group with a verdict keeps braces in its title; all team-signed members pass.
    described.verdict = ExplainerVerdict::safe;
    EXPECT_TRUE(described.isAppleSoftware());
    EXPECT_TRUE(ApprovalDecider::describe(described).startsWith(u"Name: My {Tool}\n"_s));
    EXPECT_TRUE(ApprovalDecider::describe(described).contains(u"Zoradur's verdict: safe (safe"_s));
    described.members.append(approval(u"process:x"_s, u"x"_s));
    described.members.last().signatureValid = true;
    EXPECT_FALSE(described.isAppleSoftware());
}

TEST(ApprovalDecider, ShortensHomePaths)
{
    EXPECT_EQ(ApprovalDecider::shortenedPath(u"/Users/ada/x/y"_s), u"~/x/y"_s);
    EXPECT_EQ(ApprovalDecider::shortenedPath(u"/Users/ada"_s), u"/Users/ada"_s);
    EXPECT_EQ(ApprovalDecider::shortenedPath(u"/Users/ada/"_s), u"~/"_s);
}

TEST(ApprovalDecider, RequestBodyNumbersQuestionsByPosition)
{
    const QList<ApprovalGroup> groups{group({approval(u"a"_s, u"a"_s)}, false, {}),
                                      group({approval(u"b"_s, u"b"_s)}, false, {})};
    const QJsonObject body = ApprovalDecider::requestBody(groups, u"save \"data\""_s, u"m"_s);
    EXPECT_EQ(body[u"model"_s].toString(), u"m"_s);
    EXPECT_TRUE(body[u"state"_s].toString().contains(u"words: \"save \"data\"\". A wrong"_s));
    const QJsonObject q1 = body[u"questions"_s][u"q1"_s].toObject();
    EXPECT_EQ(q1[u"type"_s].toString(), u"choice"_s);
    EXPECT_TRUE(q1[u"instructions"_s].toString().startsWith(
        u"Should this be allowed to use the network?\nName: T\n"_s));
    EXPECT_EQ(body[u"questions"_s].toObject().size(), 2);
}

TEST(ApprovalDecider, ParsesTheOnDeviceReply)
{
    EXPECT_EQ(ApprovalDecider::parseVerdict(
                  u"Sure! {\"decision\": \"block\", \"reason\": \"  Telemetry.  \"} Done."_s),
              (DeciderVerdict{Decision::block, u"Telemetry."_s}));
    EXPECT_FALSE(ApprovalDecider::parseVerdict(u"{\"decision\": \"maybe\", \"reason\": \"x\"}"_s));
    EXPECT_FALSE(ApprovalDecider::parseVerdict(u"} {"_s));
    const auto cut = ApprovalDecider::parseVerdict(u"{\"decision\":\"ask\",\"reason\":\""_s
                                                   + QString(300, u'a') + u"\"}"_s);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->reason.size(), 200);
}

TEST(DeciderProviders, StoredChoiceDefaultsToJev)
{
    EXPECT_EQ(DeciderProviders::fromStored(u"luna"_s), DeciderProvider::luna);
    EXPECT_EQ(DeciderProviders::fromStored(u"Luna"_s), DeciderProvider::jev);
    EXPECT_FALSE(DeciderProviders::needsKey(DeciderProvider::apple));
    EXPECT_FALSE(DeciderProviders::unavailableReason(DeciderProvider::apple).isEmpty());
    EXPECT_TRUE(DeciderProviders::unavailableReason(DeciderProvider::jev).isEmpty());
    EXPECT_EQ(DeciderProviders::model(DeciderProvider::jev), u"~typesafe/jev-latest"_s);
}
