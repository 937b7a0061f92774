#include "Traffic/ProcessOwnership.h"

#include "FakeAppBundles.h"
#include "FakeProcessTable.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

using Kind = ProcessOwnership::Kind;
constexpr quint32 userId = 501;
const QString editorApp = u"/Applications/Editor.app"_s;
const QString editorBinary = u"/Applications/Editor.app/Contents/MacOS/Editor"_s;

class ProcessOwnershipTest : public ::testing::Test
{
protected:
    void addProcess(qint32 pid, qint32 parent, std::optional<QString> path, quint32 uid = userId)
    {
        table.add({pid, parent, uid, u"p"_s + QString::number(pid), 1'700'000'000'000'000},
                  std::move(path));
    }

    test::FakeProcessTable table;
    test::FakeAppBundles bundles;
    ProcessOwnership ownership{table, bundles, userId};
};

} // namespace

TEST(ProcessOwnership, ClassifiesExecutables)
{
    const std::optional<QString> none;
    const struct
    {
        const char *name;
        std::optional<QString> appPath;
        std::optional<QString> executablePath;
        Kind kind;
    } rows[] = {
        {"an application", editorApp, editorBinary, Kind::app},
        {"a tool", none, u"/usr/local/bin/rclone"_s, Kind::tool},
        {"a tool in a home folder", none, u"/home/me/.cargo/bin/rg"_s, Kind::tool},
        {"a system daemon", none, u"/usr/sbin/cupsd"_s, Kind::system},
        {"a helper of the system", none, u"/usr/libexec/packagekitd"_s, Kind::system},
        {"a service of systemd", none, u"/usr/lib/systemd/systemd-resolved"_s, Kind::system},
        {"a library's helper", none, u"/usr/lib/x86_64-linux-gnu/libexec/DiscoverNotifier"_s,
         Kind::system},
        {"a program of the merged root", none, u"/sbin/ip"_s, Kind::system},
        // A distribution installs people's programs beside its own.
        {"a command of the distribution", none, u"/usr/bin/curl"_s, Kind::tool},
        {"an application of the distribution", none, u"/usr/lib/firefox-esr/firefox-esr"_s,
         Kind::tool},
        {"a folder only named like the system's", none, u"/usr/libexecs/helper"_s, Kind::tool},
        {"the folder itself", none, u"/usr/sbin/"_s, Kind::tool},
        {"the executable decides over a bundle that is no application", u"/opt/Helper.bundle"_s,
         u"/usr/libexec/helper"_s, Kind::system},
        {"a bundle alone decides without an executable", u"/opt/Helper.bundle"_s, none, Kind::tool},
        {"nothing known", none, none, Kind::system},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ProcessOwnership::kind(row.appPath, row.executablePath), row.kind);
    }
}

TEST(ProcessOwnership, KindsHaveRawValuesInTheirOrder)
{
    EXPECT_EQ(ProcessOwnership::kindFromRawValue(0), Kind::app);
    EXPECT_EQ(ProcessOwnership::kindFromRawValue(1), Kind::tool);
    EXPECT_EQ(ProcessOwnership::kindFromRawValue(2), Kind::system);
    EXPECT_EQ(ProcessOwnership::kindFromRawValue(-1), std::nullopt);
    EXPECT_EQ(ProcessOwnership::kindFromRawValue(3), std::nullopt);
    EXPECT_LT(Kind::app, Kind::tool);
    EXPECT_LT(Kind::tool, Kind::system);
}

TEST_F(ProcessOwnershipTest, AttributesAHelperToTheApplicationThatStartedIt)
{
    addProcess(200, 1, editorBinary);
    addProcess(300, 200, u"/usr/bin/git"_s);
    addProcess(400, 300, std::nullopt);
    EXPECT_EQ(ownership.ownerPath(400), editorApp);
    EXPECT_EQ(ownership.ownerPath(200), editorApp);

    addProcess(500, 1, u"/usr/bin/bash"_s);
    EXPECT_EQ(ownership.ownerPath(500), std::nullopt);
}

TEST_F(ProcessOwnershipTest, NeverFollowsTheChainAcrossAUserBoundary)
{
    addProcess(200, 1, editorBinary);
    addProcess(250, 200, u"/usr/bin/sudo"_s, 0);
    addProcess(300, 250, u"/usr/bin/git"_s);
    EXPECT_EQ(ownership.ownerPath(300), std::nullopt);
    EXPECT_EQ(ownership.ownerPath(999), std::nullopt) << "a process that is gone";
}

TEST_F(ProcessOwnershipTest, GivesUpOnLoopsAndChainsLongerThanThirtyTwo)
{
    addProcess(10, 11, u"/usr/bin/a"_s);
    addProcess(11, 10, u"/usr/bin/b"_s);
    EXPECT_EQ(ownership.ownerPath(10), std::nullopt);

    // The application is the 32nd process of one chain and the 33rd of another.
    addProcess(1000, 1, editorBinary);
    for (qint32 pid = 1001; pid <= 1032; ++pid)
        addProcess(pid, pid - 1, u"/usr/bin/sh"_s);
    EXPECT_EQ(ownership.ownerPath(1031), editorApp);
    EXPECT_EQ(ownership.ownerPath(1032), std::nullopt);
}

TEST_F(ProcessOwnershipTest, FindsTheApplicationOfAnExecutableNamedByABundleIdentifier)
{
    bundles.applications.insert(u"com.example.Editor"_s, editorApp);
    bundles.applications.insert(u"com.example.Mail.Sync"_s, u"/Applications/Mail.app"_s);
    bundles.applications.insert(u"com.example.Tool"_s, u"/usr/local/bin/tool"_s);
    bundles.applications.insert(u"com.example"_s, u"/Applications/Vendor.app"_s);
    bundles.applications.insert(u"com.apple.Safari"_s, u"/Applications/Safari.app"_s);
    const std::optional<QString> none;
    const struct
    {
        const char *name;
        std::optional<QString> executable;
        std::optional<QString> found;
        QStringList asked;
    } rows[] = {
        {"nothing given", none, none, {}},
        {"the longest identifier an app has wins", u"com.example.Mail.Sync"_s,
         u"/Applications/Mail.app"_s, {u"com.example.Mail.Sync"_s}},
        {"parts are dropped from the end", u"/Library/Services/com.example.Editor.Renderer"_s,
         editorApp, {u"com.example.Editor.Renderer"_s, u"com.example.Editor"_s}},
        {"only an application bundle counts, down to two parts", u"com.example.Tool.Worker"_s,
         u"/Applications/Vendor.app"_s,
         {u"com.example.Tool.Worker"_s, u"com.example.Tool"_s, u"com.example"_s}},
        {"two parts name no application", u"/opt/com.example"_s, none, {}},
        {"empty parts are no parts", u"com..example."_s, none, {}},
        {"the system's own services", u"com.apple.Safari.Helper"_s, none, {}},
        {"only slashes", u"//"_s, none, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        bundles.applicationRequests.clear();
        EXPECT_EQ(ownership.ownerApplicationPath(row.executable), row.found);
        EXPECT_EQ(bundles.applicationRequests, row.asked);
    }
}

TEST_F(ProcessOwnershipTest, KeepsEveryAnswerForTheLastPathComponent)
{
    bundles.applications.insert(u"com.example.Editor"_s, editorApp);
    EXPECT_EQ(ownership.ownerApplicationPath(u"/a/com.example.Editor.Renderer"_s), editorApp);
    EXPECT_EQ(ownership.ownerApplicationPath(u"com.example.Unknown.Service"_s), std::nullopt);

    // Answers no longer depend on the system: the same names come from the cache, under any
    // folder.
    bundles.applications.clear();
    bundles.applications.insert(u"com.example.Unknown"_s, u"/Applications/Unknown.app"_s);
    bundles.applicationRequests.clear();
    EXPECT_EQ(ownership.ownerApplicationPath(u"/b/com.example.Editor.Renderer"_s), editorApp);
    EXPECT_EQ(ownership.ownerApplicationPath(u"com.example.Unknown.Service"_s), std::nullopt);
    EXPECT_TRUE(bundles.applicationRequests.isEmpty());
}
