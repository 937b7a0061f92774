#include "Traffic/AppTrafficGroup.h"
#include "Traffic/AppDisplayNames.h"

#include "FakeAgentIdentification.h"
#include "FakeAppBundles.h"
#include "FakeDisplayNames.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

class AppTrafficGroupTest : public ::testing::Test
{
protected:
    QList<AppTrafficGroup> make(const QList<AppTraffic> &rows, bool groupHelpers = true)
    {
        return AppTrafficGroup::make(rows, groupHelpers, agents, bundles, names);
    }

    static AppTraffic row(const QString &id, const QString &name, QList<qint32> pids = {},
                          quint64 received = 0, quint64 sent = 0)
    {
        return {.id = id,
                .name = name,
                .processIDs = std::move(pids),
                .received = received,
                .sent = sent};
    }

    test::FakeAgentIdentification agents;
    test::FakeAppBundles bundles;
    test::FakeDisplayNames displayNames;
    AppDisplayNames names {displayNames};
};

} // namespace

TEST_F(AppTrafficGroupTest, KeepsEveryRowApartWithoutGrouping)
{
    AppTraffic editor = row(u"com.example.Editor"_s, u"Editor"_s, {1}, 100, 10);
    editor.downloadRate = 5.0;
    editor.bundlePath = u"/Applications/Editor.app"_s;
    AppTraffic helper = row(u"com.example.Editor.Helper"_s, u"Helper"_s, {2}, 20, 2);
    helper.ownerPath = u"/Applications/Editor.app"_s;
    const QList<AppTrafficGroup> groups =
        make({editor, helper, row(u"process:nsurlsessiond"_s, u"nsurlsessiond"_s)}, false);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups.at(0).id, u"com.example.Editor"_s);
    EXPECT_EQ(groups.at(0).summary.received, 100u);
    EXPECT_EQ(groups.at(0).summary.downloadRate, 5.0);
    EXPECT_EQ(groups.at(0).summary.bundlePath, u"/Applications/Editor.app"_s);
    EXPECT_EQ(groups.at(1).id, u"com.example.Editor.Helper"_s);
    EXPECT_EQ(groups.at(1).summary.sent, 2u);
    EXPECT_EQ(groups.at(2).id, u"process:nsurlsessiond"_s);
}

TEST_F(AppTrafficGroupTest, FoldsHelpersIntoTheirOwnerWithASummedSummary)
{
    AppTraffic renderer = row(u"com.example.Editor.Renderer"_s, u"Renderer"_s, {12, 7}, 100, 10);
    renderer.ownerPath = u"/Applications/Example.app"_s;
    renderer.executablePath = u"/Applications/Example.app/Contents/MacOS/Renderer"_s;
    renderer.rates = {{12, {1.0, 1.0}}, {7, {2.0, 2.0}}};
    renderer.downloadRate = 3.0;
    renderer.local = 4;
    renderer.carrier = true;
    AppTraffic gpu = row(u"com.example.Editor.GPU"_s, u"GPU"_s, {7, 3}, 50, 5);
    gpu.ownerPath = u"/Applications/Example.app"_s;
    gpu.rates = {{7, {9.0, 9.0}}, {3, {0.5, 0.5}}};
    gpu.downloadRate = 9.5;
    gpu.tunnel = 6;

    const QList<AppTrafficGroup> groups = make({renderer, gpu});
    ASSERT_EQ(groups.size(), 1);
    const AppTrafficGroup &group = groups.first();
    EXPECT_EQ(group.id, u"owner:/Applications/Example.app"_s);
    EXPECT_EQ(group.members.size(), 2);
    const AppTraffic &summary = group.summary;
    EXPECT_EQ(summary.id, group.id);
    EXPECT_EQ(summary.name, u"Example"_s);
    EXPECT_EQ(summary.bundlePath, u"/Applications/Example.app"_s);
    EXPECT_EQ(summary.received, 150u);
    EXPECT_EQ(summary.sent, 15u);
    EXPECT_EQ(summary.local, 4u);
    EXPECT_EQ(summary.tunnel, 6u);
    EXPECT_DOUBLE_EQ(summary.downloadRate, 12.5);
    EXPECT_EQ(summary.processIDs, (QList<qint32> {3, 7, 12}));
    EXPECT_EQ(summary.rates,
              (QMap<qint32, ProcessRate> {{3, {0.5, 0.5}}, {7, {9.0, 9.0}}, {12, {1.0, 1.0}}}));
    EXPECT_EQ(summary.ownerPath, std::nullopt);
    EXPECT_EQ(summary.executablePath, std::nullopt);
    EXPECT_FALSE(summary.carrier);
}

TEST_F(AppTrafficGroupTest, FindsTheOwnerFromTheBundleOrTheExecutableName)
{
    AppTraffic inBundle = row(u"com.example.Editor.Helper"_s, u"Helper"_s);
    inBundle.bundlePath = u"/Applications/Editor.app/Contents/Helpers/Helper.app"_s;
    AppTraffic service = row(u"process:com.example.Editor.Renderer"_s, u"Renderer"_s);
    service.executablePath = u"/Library/Services/com.example.Editor.Renderer"_s;
    bundles.applications.insert(u"com.example.Editor"_s, u"/Applications/Editor.app"_s);
    AppTraffic tool = row(u"process:tool"_s, u"tool"_s);
    tool.executablePath = u"/usr/local/bin/tool"_s;

    const QList<AppTrafficGroup> groups = make({inBundle, service, tool});
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups.at(0).id, u"owner:/Applications/Editor.app"_s);
    EXPECT_EQ(groups.at(0).members.size(), 2);
    EXPECT_EQ(groups.at(1).id, u"process:tool"_s);
    EXPECT_EQ(groups.at(1).summary.name, u"tool"_s);
}

TEST_F(AppTrafficGroupTest, GathersSystemDownloadServices)
{
    AppTraffic appStore = row(u"com.apple.appstored"_s, u"App Store Daemon"_s, {5});
    appStore.bundlePath = u"/System/Library/PrivateFrameworks/AppStoreDaemon.framework"_s;
    const QList<AppTrafficGroup> groups =
        make({row(u"process:nsurlsessiond"_s, u"nsurlsessiond"_s, {9}), appStore});
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups.first().id, AppTrafficGroup::systemDownloadsID);
    EXPECT_EQ(groups.first().summary.name, u"System downloads"_s);
    EXPECT_EQ(groups.first().summary.bundlePath, std::nullopt);
    EXPECT_EQ(groups.first().summary.processIDs, (QList<qint32> {5, 9}));
}

TEST_F(AppTrafficGroupTest, NamesALoneAgentRowAfterTheAgent)
{
    agents.byName.insert(u"node"_s, {u"codex"_s, u"Codex"_s, false});
    agents.byName.insert(u"Cursor"_s, {u"cursor"_s, u"Cursor App"_s, true});
    const QList<AppTrafficGroup> groups =
        make({row(u"process:node"_s, u"node"_s), row(u"com.todesktop.cursor"_s, u"Cursor"_s)});
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups.at(0).summary.name, u"Codex"_s);
    EXPECT_EQ(groups.at(1).summary.name, u"Cursor"_s) << "a host app keeps its own name";
}

TEST_F(AppTrafficGroupTest, KeysOwnerGroupsForOwnerWideRules)
{
    bundles.identifiers.insert(u"/Applications/Editor.app"_s, u"com.example.Editor"_s);
    AppTraffic helper = row(u"com.example.Editor.Helper"_s, u"Helper"_s);
    helper.ownerPath = u"/Applications/Editor.app"_s;
    AppTraffic other = row(u"com.other.Helper"_s, u"Other Helper"_s);
    other.ownerPath = u"/Applications/NoID.app"_s;
    AppTraffic single = row(u"com.example.Single"_s, u"Single"_s);
    single.bundlePath = u"/Users/me/Single"_s;
    bundles.identifiers.insert(u"/Users/me/Single"_s, u"com.example.Single"_s);

    const QList<AppTrafficGroup> groups = make({helper, other, single});
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups.at(0).ownerRuleKey(bundles), u"owner:com.example.Editor"_s);
    EXPECT_EQ(groups.at(1).ownerRuleKey(bundles), std::nullopt);
    EXPECT_EQ(groups.at(2).ownerRuleKey(bundles), std::nullopt);
}

TEST(AppDisplayNames, DropsTheAppExtensionAndAsksOncePerPath)
{
    test::FakeDisplayNames displayNames;
    displayNames.names.insert(u"/Applications/Tool.application"_s, u"Tool.application"_s);
    AppDisplayNames names(displayNames);
    EXPECT_EQ(names.appDisplayName(u"/Applications/Example.app"_s), u"Example"_s);
    EXPECT_EQ(names.appDisplayName(u"/Applications/Example.app"_s), u"Example"_s);
    EXPECT_EQ(names.appDisplayName(u"/Applications/Tool.application"_s), u"Tool.application"_s);
    EXPECT_EQ(displayNames.requests(),
              (QStringList {u"/Applications/Example.app"_s, u"/Applications/Tool.application"_s}));
}

TEST(AppDisplayNames, EmptiesAFullCacheBeforeStoringTheNextName)
{
    test::FakeDisplayNames displayNames;
    AppDisplayNames names(displayNames);
    for (int i = 0; i < 1024; ++i)
        names.appDisplayName(u"/Applications/App%1.app"_s.arg(i));
    names.appDisplayName(u"/Applications/App0.app"_s);
    EXPECT_EQ(displayNames.requests().size(), 1024) << "1024 names fit";

    names.appDisplayName(u"/Applications/Next.app"_s);
    names.appDisplayName(u"/Applications/Next.app"_s);
    names.appDisplayName(u"/Applications/App0.app"_s);
    EXPECT_EQ(displayNames.requests().size(), 1026)
        << "the new name is kept; the earlier ones are gone";
}
