#include "Traffic/AppTraffic.h"

#include "FakeAgentIdentification.h"
#include "FakeAppBundles.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

TEST(AppTraffic, GroupsAnAgentUnderItsAgentKeyButNotItsHostApp)
{
    test::FakeAgentIdentification agents;
    agents.byPath.insert(u"/usr/local/bin/claude"_s, {u"claude-code"_s, u"Claude Code"_s, false});
    agents.byPath.insert(u"/Applications/Cursor.app"_s, {u"cursor"_s, u"Cursor"_s, true});
    agents.byName.insert(u"aider"_s, {u"aider"_s, u"Aider"_s, false});

    AppTraffic agent {.id = u"process:claude"_s, .name = u"claude"_s};
    agent.bundlePath = u"/Applications/Other.app"_s;
    agent.executablePath = u"/usr/local/bin/claude"_s;
    EXPECT_EQ(agent.agentKey(agents), u"agent:claude-code"_s);
    ASSERT_EQ(agents.calls.size(), 1);
    EXPECT_EQ(agents.calls.last().path, u"/usr/local/bin/claude"_s) << "the executable first";
    EXPECT_EQ(agents.calls.last().arguments, std::nullopt);

    AppTraffic host {.id = u"com.todesktop.cursor"_s, .name = u"Cursor"_s};
    host.bundlePath = u"/Applications/Cursor.app"_s;
    EXPECT_EQ(host.agentKey(agents), u"com.todesktop.cursor"_s);

    const AppTraffic byName {.id = u"process:aider"_s, .name = u"aider"_s};
    EXPECT_EQ(byName.agentKey(agents), u"agent:aider"_s);
    EXPECT_EQ(agents.calls.last().path, std::nullopt);

    const AppTraffic plain {.id = u"process:curl"_s, .name = u"curl"_s};
    EXPECT_EQ(plain.agentKey(agents), u"process:curl"_s);
}

TEST(AppTraffic, KeysTheOwningApplicationByItsBundleIdentifier)
{
    struct Row
    {
        const char *name;
        std::optional<QString> ownerPath;
        std::optional<QString> bundlePath;
        std::optional<QString> executablePath;
        std::optional<QString> key;
    };
    const Row rows[] = {
        {"owner path", u"/Applications/Editor.app"_s, std::nullopt, std::nullopt,
         u"owner:com.example.Editor"_s},
        {"owner without identifier stops there", u"/Applications/NoID.app"_s,
         u"/Applications/Editor.app/Contents/Helpers/Helper.app"_s, std::nullopt, std::nullopt},
        {"nested bundle uses the outer application", std::nullopt,
         u"/Applications/Editor.app/Contents/Helpers/Helper.app"_s, std::nullopt,
         u"owner:com.example.Editor"_s},
        {"service named after a bundle identifier", std::nullopt, std::nullopt,
         u"/Library/Services/com.example.Editor.Renderer"_s, u"owner:com.example.Editor"_s},
        {"bundle outside any application falls to its owner lookup", std::nullopt,
         u"/Library/Services/com.example.Editor.Renderer"_s, std::nullopt,
         u"owner:com.example.Editor"_s},
        {"nothing to go by", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"tool nobody owns", std::nullopt, std::nullopt, u"/usr/local/bin/tool"_s, std::nullopt},
    };
    test::FakeAppBundles bundles;
    bundles.identifiers.insert(u"/Applications/Editor.app"_s, u"com.example.Editor"_s);
    bundles.identifiers.insert(u"/Applications/Editor.app/Contents/Helpers/Helper.app"_s,
                               u"com.example.Editor.Helper"_s);
    bundles.applications.insert(u"com.example.Editor"_s, u"/Applications/Editor.app"_s);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        AppTraffic app {.id = u"x"_s, .name = u"x"_s};
        app.ownerPath = row.ownerPath;
        app.bundlePath = row.bundlePath;
        app.executablePath = row.executablePath;
        EXPECT_EQ(app.ownerKey(bundles), row.key);
    }
}

TEST(AppTraffic, InternetBytesLeaveOutLocalBytes)
{
    AppTraffic app {.id = u"x"_s, .name = u"x"_s, .received = 10, .sent = 5};
    app.local = 3;
    EXPECT_EQ(app.internetBytes(), 12u);
    app.local = 20;
    EXPECT_EQ(app.internetBytes(), 0u);
}

TEST(AppTraffic, RestrictsToChosenProcessesByTheirShare)
{
    AppTraffic app {.id = u"com.example.Editor"_s,
                    .name = u"Editor"_s,
                    .processIDs = {11, 12, 13, 14},
                    .ownerPath = u"/Applications/Editor.app"_s,
                    .received = 10,
                    .sent = 7,
                    .downloadRate = 8.0,
                    .uploadRate = 4.0,
                    .local = 3,
                    .tunnel = 4,
                    .carrier = true};

    const AppTraffic quarter = app.restricted({12, 99});
    EXPECT_EQ(quarter.processIDs, (QList<qint32> {12}));
    EXPECT_DOUBLE_EQ(quarter.downloadRate, 2.0);
    EXPECT_DOUBLE_EQ(quarter.uploadRate, 1.0);
    EXPECT_EQ(quarter.received, 2u);
    EXPECT_EQ(quarter.sent, 1u);
    EXPECT_EQ(quarter.local, 0u);
    EXPECT_EQ(quarter.tunnel, 1u);
    EXPECT_EQ(quarter.ownerPath, app.ownerPath);
    EXPECT_TRUE(quarter.carrier);

    app.rates = {{11, {1.0, 1.0}}, {12, {5.0, 0.5}}, {13, {2.0, 2.5}}};
    const AppTraffic withRates = app.restricted({12, 14});
    EXPECT_EQ(withRates.processIDs, (QList<qint32> {12, 14}));
    EXPECT_EQ(withRates.rates, (QMap<qint32, ProcessRate> {{12, {5.0, 0.5}}}));
    EXPECT_DOUBLE_EQ(withRates.downloadRate, 5.0);
    EXPECT_DOUBLE_EQ(withRates.uploadRate, 0.5);
    EXPECT_EQ(withRates.received, 5u);

    const AppTraffic none = app.restricted({});
    EXPECT_TRUE(none.processIDs.isEmpty());
    EXPECT_EQ(none.received, 0u);
    EXPECT_DOUBLE_EQ(none.downloadRate, 0.0);

    app.downloadRate = 9.0; // not the sum of the rates
    const AppTraffic all = app.restricted({11, 12, 13, 14});
    EXPECT_EQ(all.processIDs, app.processIDs);
    EXPECT_EQ(all.rates, app.rates);
    EXPECT_EQ(all.received, 10u);
    EXPECT_DOUBLE_EQ(all.downloadRate, 9.0) << "kept, not recomputed from the rates";
}
