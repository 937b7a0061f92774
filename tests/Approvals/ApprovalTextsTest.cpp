#include "Approvals/AgentPrompt.h"
#include "Approvals/ApprovalGoalPreset.h"
#include "Approvals/AutoDecision.h"
#include "Models/UserDefaults.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

TEST(AgentPrompt, InsertsCountAndTitleAsWritten)
{
    EXPECT_EQ(AgentPrompt::approvals(1, u"Work 100% & more"_s),
              u"Zoradur, my computer's firewall, is asking whether 1 apps and services may "
              "connect, in my Work 100% & more profile. Use Zoradur's MCP server: call "
              "get_approval_guide first, then list_approvals, and help me decide. Explain in "
              "plain words what each one is and what stops working if I block it, suggest an "
              "answer for each, and ask me before you allow or block anything."_s);
    // A title that looks like a placeholder is not substituted again.
    EXPECT_TRUE(AgentPrompt::troubleshooting(u"%1 Home"_s)
                    .startsWith(u"Something on my computer isn't working, and Zoradur, my "
                                "computer's firewall, may be blocking it. My profile is %1 "
                                "Home. Use"_s));
}

TEST(ApprovalGuide, IsTenLinesOf1726Characters)
{
    const QString &guide = ApprovalGuide::text();
    EXPECT_EQ(guide.size(), 1726);
    EXPECT_EQ(guide.count(u'\n'), 9);
    EXPECT_FALSE(guide.endsWith(u'\n'));
    EXPECT_EQ(&ApprovalGuide::text(), &guide);
}

TEST(ApprovalGoalPreset, HasThreePresetsWithTheirGoals)
{
    EXPECT_EQ(fromRawValue<ApprovalGoalPreset>(u"workOnly"), ApprovalGoalPreset::workOnly);
    EXPECT_FALSE(fromRawValue<ApprovalGoalPreset>(u"WorkOnly").has_value());
    EXPECT_EQ(ApprovalGoalPresets::title(ApprovalGoalPreset::saveData), u"Save mobile data"_s);
    EXPECT_EQ(ApprovalGoalPresets::symbol(ApprovalGoalPreset::noTelemetry), u"eye.slash"_s);
    EXPECT_EQ(ApprovalGoalPresets::goal(ApprovalGoalPreset::workOnly),
              u"Only the apps I work with should connect. Block everything else that macOS "
              "doesn’t need."_s);
}

namespace {

AutoDecision decision(const QString &group, const QString &profile, double seconds)
{
    AutoDecision entry;
    entry.group = group;
    entry.title = group;
    entry.profile = profile;
    entry.profileID = profile;
    entry.allowed = true;
    entry.reason = u"macOS needs it to work."_s;
    entry.by = u"rules"_s;
    entry.date = Date::fromSecondsSince1970(seconds);
    entry.keys = {u"com.apple.apsd"_s};
    return entry;
}

} // namespace

TEST(DecisionLog, KeepsOneRecordPerGroupAndProfileNewestFirst)
{
    test::TemporaryFolder folder;
    UserDefaults defaults(folder.file(u"defaults.ini"_s));
    DecisionLog log(defaults);
    log.record(decision(u"feature:push"_s, u"Work"_s, 1'700'000'000));
    log.record(decision(u"feature:push"_s, u"Travel"_s, 1'700'000'001));
    log.record(decision(u"feature:push"_s, u"Work"_s, 1'700'000'002.75));
    ASSERT_EQ(log.entries().size(), 2);
    EXPECT_EQ(log.entries().at(0).profile, u"Work"_s);
    EXPECT_EQ(log.entries().at(0).date, Date::fromSecondsSince1970(1'700'000'002));
    EXPECT_EQ(DecisionLog(defaults).entries(), log.entries());
}

TEST(DecisionLog, DropsTheOldestPastTheLimit)
{
    test::TemporaryFolder folder;
    UserDefaults defaults(folder.file(u"defaults.ini"_s));
    DecisionLog log(defaults);
    for (int i = 0; i <= AutoDecision::limit; ++i)
        log.record(decision(u"g"_s + QString::number(i), u"Work"_s, 1'700'000'000 + i));
    ASSERT_EQ(log.entries().size(), AutoDecision::limit);
    EXPECT_EQ(log.entries().first().group, u"g200"_s);
    EXPECT_EQ(log.entries().last().group, u"g1"_s);
}

TEST(DecisionLog, WritesNoProfileIDWhenAbsentAndReadsItBack)
{
    AutoDecision entry = decision(u"owner:com.example"_s, u"Work"_s, 1'700'000'000);
    entry.profileID.reset();
    const QByteArray bytes = DecisionLog::encoded({entry});
    EXPECT_FALSE(bytes.contains("profileID"));
    EXPECT_TRUE(bytes.contains("\"date\":\"2023-11-14T22:13:20Z\""));
    EXPECT_EQ(DecisionLog::decoded(bytes), QList<AutoDecision>{entry});
}

TEST(DecisionLog, StartsEmptyOnDataThatIsNotALogAndReplacesIt)
{
    test::TemporaryFolder folder;
    UserDefaults defaults(folder.file(u"defaults.ini"_s));
    defaults.setValue(QString::fromLatin1(AutoDecision::defaultsKey), QByteArray("{\"a\":1}"));
    DecisionLog log(defaults);
    EXPECT_TRUE(log.entries().isEmpty());
    log.record(decision(u"g"_s, u"Work"_s, 1'700'000'000));
    EXPECT_EQ(DecisionLog(defaults).entries().size(), 1);
}
