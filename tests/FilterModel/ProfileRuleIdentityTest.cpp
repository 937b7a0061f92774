#include "FilterModel/ProfileRuleIdentity.h"

#include "FakeAppBundles.h"
#include "FakeProcessTable.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

TEST(ProfileRuleIdentity, BuildsOwnerAgentAndDomainKeys)
{
    EXPECT_EQ(ProfileRuleIdentity::owner(u"com.example.App"_s), u"owner:com.example.App"_s);
    EXPECT_EQ(ProfileRuleIdentity::agent(u"Claude Code"_s), u"agent:Claude Code"_s);
    EXPECT_EQ(ProfileRuleIdentity::domain(u"Shop.Example.com"_s), u"domain:shop.example.com"_s);

    struct Row
    {
        const char *name;
        std::optional<QString> host;
        QStringList keys;
    };
    const Row rows[] = {
        {"subdomains, longest first",
         u"a.b.example.com"_s,
         {u"domain:a.b.example.com"_s, u"domain:b.example.com"_s, u"domain:example.com"_s}},
        {"capitals and a trailing dot", u"Example.COM."_s, {u"domain:example.com"_s}},
        {"dots at both ends",
         u"..www.example.org.."_s,
         {u"domain:www.example.org"_s, u"domain:example.org"_s}},
        {"single label", u"localhost"_s, {}},
        {"no host", std::nullopt, {}},
        {"empty", QString(), {}},
        {"address text", u"1.2.3.4"_s, {u"domain:1.2.3.4"_s, u"domain:2.3.4"_s, u"domain:3.4"_s}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ProfileRuleIdentity::domainKeys(row.host), row.keys);
    }
}

TEST(ProfileRuleIdentity, FindsTheEnclosingApplicationOfTidiedPaths)
{
    struct Row
    {
        const char *name;
        QString path;
        std::optional<QString> app;
    };
    const Row rows[] = {
        {"nested bundles",
         u"/Applications/Outer.app/Contents/Helpers/Inner.app/Contents/MacOS/inner"_s,
         u"/Applications/Outer.app"_s},
        {"the bundle itself", u"/Applications/Tool.app"_s, u"/Applications/Tool.app"_s},
        {"trailing slash", u"/Applications/Tool.app/"_s, u"/Applications/Tool.app"_s},
        {"no bundle", u"/usr/bin/curl"_s, std::nullopt},
        {"case-sensitive", u"/Applications/Tool.APP/Contents/MacOS/tool"_s, std::nullopt},
        {"name only looks like one", u"/opt/Editor.app.old/tool"_s, std::nullopt},
        {"parent component", u"/Applications/Tool.app/Contents/../Contents/MacOS/tool"_s,
         u"/Applications/Tool.app"_s},
        {"parent component leaves the bundle", u"/Applications/Tool.app/../bin/tool"_s,
         std::nullopt},
        {"current component and doubled slashes", u"//Applications/./Tool.app//Contents"_s,
         u"/Applications/Tool.app"_s},
        {"above the root", u"/../../Tool.app/x"_s, u"/Tool.app"_s},
        {"relative", u"Applications/Tool.app/Contents"_s, std::nullopt},
        {"root", u"/"_s, std::nullopt},
        {"empty", QString(), std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ProfileRuleIdentity::enclosingAppPath(row.path), row.app);
    }
}

TEST(ProfileRuleIdentity, ReadsEachBundleIdentifierOnce)
{
    test::FakeAppBundles bundles;
    bundles.identifiers.insert(u"/Applications/Editor.app"_s, u"com.example.Editor"_s);
    bundles.identifiers.insert(u"/Applications/Blank.app"_s, QString());
    const ProfileRuleIdentity::BundleIDCache cache(bundles);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(cache.bundleID(u"/Applications/Editor.app"_s), u"com.example.Editor"_s);
        EXPECT_EQ(cache.bundleIDContaining(u"/Applications/Editor.app/Contents/MacOS/Editor"_s),
                  u"com.example.Editor"_s);
        EXPECT_EQ(cache.bundleID(u"/Applications/Plain.app"_s), std::nullopt);
        EXPECT_EQ(cache.bundleID(u"/Applications/Blank.app"_s), std::nullopt);
        EXPECT_EQ(cache.bundleIDContaining(u"/usr/bin/curl"_s), std::nullopt);
    }
    EXPECT_EQ(bundles.identifierRequests,
              (QStringList{u"/Applications/Editor.app"_s, u"/Applications/Plain.app"_s,
                           u"/Applications/Blank.app"_s}));
}

TEST(ProfileRuleIdentity, EmptiesAFullBundleCacheBeforeTheNextInsertion)
{
    test::FakeAppBundles bundles;
    const ProfileRuleIdentity::BundleIDCache cache(bundles);
    const auto path = [](int index) {
        return u"/Applications/App%1.app"_s.arg(index);
    };
    for (int index = 0; index < 1024; ++index)
        ASSERT_EQ(cache.bundleID(path(index)), std::nullopt);
    EXPECT_EQ(cache.count(), 1024);
    ASSERT_EQ(cache.bundleID(path(0)), std::nullopt);
    EXPECT_EQ(bundles.identifierRequests.size(), 1024);

    ASSERT_EQ(cache.bundleID(path(1024)), std::nullopt);
    EXPECT_EQ(cache.count(), 1);
    ASSERT_EQ(cache.bundleID(path(0)), std::nullopt);
    EXPECT_EQ(bundles.identifierRequests.size(), 1026);
}

TEST(ProfileRuleIdentity, FindsTheBundleThatOwnsAProcess)
{
    const QString editor = u"/Applications/Editor.app/Contents/MacOS/Editor"_s;
    const QString unnamed = u"/Applications/Unnamed.app/Contents/MacOS/Unnamed"_s;
    test::FakeProcessTable table;
    const auto add = [&table](qint32 pid, qint32 parent, const QString &path) {
        table.add(ProcessRecord{pid, parent, 501, path.section(u'/', -1), 1}, path);
    };
    add(100, 1, editor);
    add(101, 100, u"/bin/zsh"_s);
    add(102, 101, unnamed); // a bundle without an identifier passes to its parent
    add(103, 102, u"/usr/bin/git"_s);
    add(200, 200, u"/bin/sh"_s); // its own parent
    add(300, 1, u"/bin/sh"_s);
    add(400, 401, u"/bin/sh"_s); // parent gone
    // A chain of 32 processes without a bundle below the editor.
    for (qint32 pid = 500; pid < 532; ++pid)
        add(pid, pid + 1, u"/bin/sh"_s);
    add(532, 1, editor);
    add(600, 601, u"/bin/sh"_s); // 31 processes below the editor
    for (qint32 pid = 601; pid < 631; ++pid)
        add(pid, pid + 1, u"/bin/sh"_s);
    add(631, 1, editor);

    test::FakeAppBundles bundles;
    bundles.identifiers.insert(u"/Applications/Editor.app"_s, u"com.example.Editor"_s);
    const ProfileRuleIdentity::BundleIDCache cache(bundles);
    const AgentLineage::Lookup lookup = AgentLineage::Lookup::live(table);

    struct Row
    {
        const char *name;
        qint32 pid;
        std::optional<QString> bundle;
    };
    const Row rows[] = {
        {"below the app", 103, u"com.example.Editor"_s},
        {"the app itself", 100, u"com.example.Editor"_s},
        {"own parent", 200, std::nullopt},
        {"below the first process", 300, std::nullopt},
        {"the first process", 1, std::nullopt},
        {"parent gone", 400, std::nullopt},
        {"unknown process", 999, std::nullopt},
        {"32 processes without a bundle", 500, std::nullopt},
        {"bundle is the 32nd process", 600, u"com.example.Editor"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ProfileRuleIdentity::owningBundle(row.pid, lookup, cache), row.bundle);
    }
    EXPECT_EQ(ProfileRuleIdentity::owner(*ProfileRuleIdentity::owningBundle(103, lookup, cache)),
              u"owner:com.example.Editor"_s);
}
