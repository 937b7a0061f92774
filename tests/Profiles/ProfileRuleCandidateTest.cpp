#include "Profiles/ProfileRuleCandidate.h"

#include "FakeAppBundles.h"
#include "FakeDisplayNames.h"
#include "Traffic/AppDisplayNames.h"
#include "Settings/SavedPreferences.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

using Candidate = ProfileRuleCandidate;
const Date today = Date::fromSecondsSince1970(1'800'000'000);

QStringList idsOf(const QList<Candidate> &candidates)
{
    QStringList ids;
    for (const Candidate &candidate : candidates)
        ids.append(candidate.id);
    return ids;
}

} // namespace

TEST(ProfileRuleCandidate, CatalogueListsAgentsThenServiceHosts)
{
    const QList<Candidate> catalogue =
        Candidate::catalogue({{u"claude"_s, u"Claude Code"_s, false}},
                             {{u"Mail"_s, {u"Mail.example"_s}},
                              {u"Other Mail"_s, {u"mail.example"_s}},
                              {u"None"_s, {}}});
    ASSERT_EQ(catalogue.size(), 3);
    EXPECT_EQ(catalogue[0],
              (Candidate{u"agent:claude"_s, u"Claude Code"_s,
                         u"Command-line tool and its helpers"_s, std::nullopt}));
    EXPECT_EQ(catalogue[1],
              (Candidate{u"domain:mail.example"_s, u"Mail · Mail.example"_s,
                         u"Website and subdomains"_s, std::nullopt}));

    const QList<Candidate> merged = Candidate::merged({}, SavedPreferences{}, catalogue, {});
    EXPECT_EQ(idsOf(merged), (QStringList{u"agent:claude"_s, u"domain:mail.example"_s}));
    EXPECT_EQ(merged[1].name, u"Other Mail · mail.example"_s);
}

TEST(ProfileRuleCandidate, MergeKeepsOneCandidatePerId)
{
    const Candidate seenOwner{u"owner:com.example.app"_s, u"example"_s, u"seen"_s, today};
    const Candidate seenProcess{u"process:tool"_s, u"tool"_s, u"seen"_s,
                                today.addingSeconds(-86400)};
    SavedPreferences preferences;
    preferences.rules.insert(u"Work"_s,
                             {{u"process:daemon"_s, true},
                              {u"com.plain.key"_s, false},
                              {u"domain:mail.example"_s, true},
                              {u"process:tool"_s, true}});
    const QList<Candidate> catalogue{
        {u"domain:mail.example"_s, u"Mail · mail.example"_s, u"Website and subdomains"_s, {}}};
    const QList<Candidate> installed{
        {u"owner:com.example.app"_s, u"Example (system)"_s, u"App and its helpers"_s, {}},
        {u"owner:com.example.app"_s, u"Example"_s, u"App and its helpers"_s, {}}};

    const QList<Candidate> merged =
        Candidate::merged({{seenOwner.id, seenOwner}, {seenProcess.id, seenProcess}}, preferences,
                          catalogue, installed);
    EXPECT_EQ(merged,
              (QList<Candidate>{
                  {u"owner:com.example.app"_s, u"Example"_s, u"App and its helpers"_s, today},
                  seenProcess,
                  {u"com.plain.key"_s, u"com.plain.key"_s, u"Saved rule"_s, {}},
                  {u"process:daemon"_s, u"daemon"_s, u"Saved rule"_s, {}},
                  catalogue[0],
              }));
}

TEST(ProfileRuleCandidate, OrderComparesNamesByNumberWhenSeenAlike)
{
    const Candidate two{u"a"_s, u"Tool 2"_s, {}, today};
    const Candidate ten{u"b"_s, u"tool 10"_s, {}, today};
    const Candidate never{u"c"_s, u"Aardvark"_s, {}, {}};
    EXPECT_TRUE(Candidate::isOrderedBefore(two, ten));
    EXPECT_FALSE(Candidate::isOrderedBefore(ten, two));
    EXPECT_TRUE(Candidate::isOrderedBefore(ten, never));
}

TEST(ProfileRuleCandidate, InstalledAppsAreBundlesDirectlyInTheFolders)
{
    test::TemporaryFolder folder;
    const QDir root(folder.path());
    for (const QString &name : {u"Mail.app"_s, u"Tool.APP"_s, u"NoID.app"_s, u".Hidden.app"_s,
                                u"Sub"_s, u"Sub/Deep.app"_s})
        ASSERT_TRUE(root.mkpath(name));
    test::FakeAppBundles bundles;
    for (const QString &name : {u"Mail.app"_s, u"Tool.APP"_s, u".Hidden.app"_s, u"Sub/Deep.app"_s})
        bundles.identifiers.insert(root.filePath(name), u"com.example."_s + name);
    test::FakeDisplayNames names;
    names.names.insert(root.filePath(u"Mail.app"_s), u"Mail"_s);
    AppDisplayNames displayNames(names);

    const QList<Candidate> apps = Candidate::installedApps(
        {folder.path(), root.filePath(u"missing"_s)}, bundles, displayNames);
    EXPECT_EQ(apps,
              (QList<Candidate>{{u"owner:com.example.Mail.app"_s, u"Mail"_s,
                                 u"App and its helpers"_s, std::nullopt}}));
    EXPECT_EQ(Candidate::applicationFolders(u"/home/me"_s).last(), u"/home/me/Applications"_s);
}
