#include "Approvals/ApprovalGroup.h"

#include "ApprovalFixtures.h"
#include "Fakes/FakeAppBundles.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

QString bundleName(const QString &path)
{
    return u"named "_s + path.section(u'/', -1);
}

struct Grouping
{
    Explainer explainer = fixtureExplainer();
    FakeAppBundles bundles;

    QList<ApprovalGroup> make(const QList<PendingApproval> &pending)
    {
        return ApprovalGroup::make(pending, explainer, bundles, &bundleName);
    }
};

QStringList ids(const QList<ApprovalGroup> &groups)
{
    QStringList out;
    for (const ApprovalGroup &group : groups)
        out.append(group.id + u'/' + QString::number(group.members.size()));
    return out;
}

} // namespace

TEST(ApprovalFeatures, HasEighteenFeaturesWithSeventyNineDistinctMembers)
{
    EXPECT_EQ(ApprovalFeatures::all().size(), 18);
    qsizetype members = 0;
    for (const ApprovalFeature &feature : ApprovalFeatures::all()) {
        members += feature.members.size();
        for (const QString &slug : feature.members)
            EXPECT_EQ(ApprovalFeatures::featureForMember(slug)->id, feature.id);
    }
    EXPECT_EQ(members, 79);
    EXPECT_EQ(ApprovalFeatures::featureForMember(u"webkit-networking"_s)->id, u"macos-core"_s);
    EXPECT_EQ(ApprovalFeatures::feature(u"push"_s)->title, u"Push notifications"_s);
    EXPECT_FALSE(ApprovalFeatures::feature(u"Push"_s));
}

TEST(ApprovalGroup, GroupsAndOrdersFixtureApprovals)
{
    struct Row
    {
        const char *name;
        QList<PendingApproval> pending;
        QStringList expected;
    };
    PendingApproval perSite = approval(u"com.example.a"_s, u"a"_s);
    perSite.site = u"example.com"_s;
    const QString slackApp = u"/Applications/Slack.app"_s;
    const Row rows[] = {
        {"empty", {}, {}},
        {"per-destination questions are never grouped", {perSite}, {}},
        {"same app key without a bundle forms one group",
         {approval(u"process:tool"_s, u"tool"_s), approval(u"process:tool"_s, u"tool"_s)},
         {u"process:tool/2"_s}},
        {"feature processes fold into the feature",
         {appleApproval(u"com.apple.cloudphotod"_s, u"cloudphotod"_s),
          appleApproval(u"com.apple.mstreamd"_s, u"mstreamd"_s)},
         {u"feature:icloud-photos/2"_s}},
        {"helpers share their application's owner group",
         {teamApproval(u"com.tinyspeck.slackmacgap"_s, u"Slack"_s,
                       slackApp + u"/Contents/MacOS/Slack"_s),
          teamApproval(u"com.tinyspeck.slackmacgap.helper"_s, u"Slack Helper"_s,
                       slackApp + u"/Contents/Frameworks/Slack Helper.app/Contents/MacOS/x"_s)},
         {u"owner:com.tinyspeck.slackmacgap/2"_s}},
        {"sections first, then more requests, then first seen",
         {approval(u"process:a"_s, u"a"_s, 9),
          appleApproval(u"com.apple.analyticsd"_s, u"analyticsd"_s, 1),
          appleApproval(u"com.apple.trustd"_s, u"trustd"_s, 1),
          appleApproval(u"com.apple.apsd"_s, u"apsd"_s, 1), approval(u"process:b"_s, u"b"_s, 9),
          approval(u"process:c"_s, u"c"_s, 10)},
         {u"feature:macos-core/1"_s, u"feature:push/1"_s, u"feature:diagnostics/1"_s,
          u"process:c/1"_s, u"process:a/1"_s, u"process:b/1"_s}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Grouping grouping;
        grouping.bundles.identifiers.insert(slackApp, u"com.tinyspeck.slackmacgap"_s);
        EXPECT_EQ(ids(grouping.make(row.pending)), row.expected);
    }
}

TEST(ApprovalGroup, OwnerGroupTakesTitleFromTheNamingFunctionAndTheEntry)
{
    Grouping grouping;
    grouping.bundles.identifiers.insert(u"/Applications/Slack.app"_s,
                                        u"com.tinyspeck.slackmacgap"_s);
    const auto groups =
        grouping.make({teamApproval(u"com.tinyspeck.slackmacgap"_s, u"Slack"_s,
                                    u"/Applications/Slack.app/Contents/MacOS/Slack"_s)});
    ASSERT_EQ(groups.size(), 1);
    const ApprovalGroup &group = groups.first();
    EXPECT_EQ(group.title, u"named Slack.app"_s);
    EXPECT_EQ(group.summary, u"Chat."_s);
    EXPECT_EQ(group.breaks, u"Chat stops."_s);
    EXPECT_EQ(group.verdict, ExplainerVerdict::caution);
    EXPECT_EQ(group.bundlePath, u"/Applications/Slack.app"_s);
    EXPECT_FALSE(group.apple);
    EXPECT_EQ(group.ruleKeys(grouping.explainer),
              (QStringList{u"com.tinyspeck.slackmacgap"_s, u"owner:com.tinyspeck.slackmacgap"_s}));
}

TEST(ApprovalGroup, ProcessNamedLikeADaemonWithoutAppleSignatureIsNotTrusted)
{
    for (const bool withTeam : {true, false}) {
        SCOPED_TRACE(withTeam ? "with a team" : "invalid signature");
        Grouping grouping;
        PendingApproval fake = appleApproval(u"process:bird"_s, u"bird"_s);
        if (withTeam)
            fake.team = u"ABCDE12345"_s;
        else
            fake.signatureValid = false;
        const auto groups = grouping.make({fake});
        ASSERT_EQ(groups.size(), 1);
        EXPECT_EQ(groups.first().id, u"process:bird"_s);
        EXPECT_FALSE(groups.first().verdict.has_value());
        EXPECT_EQ(groups.first().section(), ApprovalGroup::Section::unknown);
    }
}

TEST(ApprovalGroup, AppleProcessOutsideAnyFeatureFormsAnAppGroupWithItsEntry)
{
    Grouping grouping;
    const auto groups = grouping.make({appleApproval(u"com.apple.spotlight"_s, u"spotlightd"_s)});
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups.first().id, u"com.apple.spotlight"_s);
    EXPECT_EQ(groups.first().title, u"Spotlight"_s);
    EXPECT_EQ(groups.first().verdict, ExplainerVerdict::avoid);
    EXPECT_TRUE(groups.first().apple);
}

TEST(ApprovalGroup, FeatureVerdictComesFromEveryMemberInTheDatabase)
{
    Grouping grouping;
    // cloudphotod and mstreamd are caution, mediaanalysisd is safe: mixed gives caution,
    // whichever of them waits.
    for (const auto &[app, process] :
         {std::pair{u"com.apple.mediaanalysisd"_s, u"mediaanalysisd"_s},
          std::pair{u"com.apple.cloudphotod"_s, u"cloudphotod"_s}}) {
        const auto groups = grouping.make({appleApproval(app, process)});
        ASSERT_EQ(groups.size(), 1);
        EXPECT_EQ(groups.first().verdict, ExplainerVerdict::caution);
    }
    // trustd's entry says safe; the core feature is always needed.
    EXPECT_EQ(grouping.make({appleApproval(u"com.apple.trustd"_s, u"trustd"_s)}).first().section(),
              ApprovalGroup::Section::needed);
}

TEST(ApprovalGroup, WithoutADatabaseNoFeatureGroupForms)
{
    Explainer none(QByteArray("not json"), {});
    FakeAppBundles bundles;
    const auto groups = ApprovalGroup::make({appleApproval(u"com.apple.apsd"_s, u"apsd"_s)}, none,
                                            bundles, &bundleName);
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups.first().id, u"com.apple.apsd"_s);
    EXPECT_EQ(groups.first().title, u"apsd"_s);
}

TEST(ApprovalGroup, FeatureRuleKeysCoverEveryListedIdentifierOnce)
{
    Grouping grouping;
    const auto groups =
        grouping.make({appleApproval(u"com.apple.cloudphotod"_s, u"cloudphotod"_s)});
    EXPECT_EQ(groups.first().ruleKeys(grouping.explainer),
              (QStringList{u"com.apple.cloudphotod"_s, u"com.apple.mstreamd"_s,
                           u"com.apple.mediaanalysisd"_s, u"com.apple.photoanalysisd"_s}));
}
