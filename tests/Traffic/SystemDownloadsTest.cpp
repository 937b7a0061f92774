#include "Traffic/SystemDownloads.h"
#include "FilterModel/DelegatedFlows.h"
#include "Traffic/AppTraffic.h"
#include "Models/CommandLineTools.h"
#include "Platform/SystemPermission.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

TEST(SystemDownloads, HoldsElevenServicesInOrder)
{
    const QList<SystemDownloads::Service> &services = SystemDownloads::services();
    ASSERT_EQ(services.size(), 11);
    EXPECT_EQ(services.first(),
              (SystemDownloads::Service {
                  u"nsurlsessiond"_s, u"com.apple.nsurlsessiond"_s,
                  u"Background transfers apps hand to macOS: podcasts, music, app content."_s}));
    EXPECT_EQ(services.at(7).process, u"cloudd"_s);
    EXPECT_EQ(services.last(),
              (SystemDownloads::Service {u"AssetCache"_s, u"com.apple.AssetCache"_s,
                                         u"Content Caching: Apple downloads kept for other "
                                         u"devices on this network."_s}));
}

TEST(SystemDownloads, MatchesRowsByProcessNameOrBundleIdentifier)
{
    struct Row
    {
        const char *name;
        QString id;
        QString rowName;
        std::optional<QString> process;
    };
    const Row rows[] = {
        {"bare process", u"process:cloudd"_s, u"iCloud"_s, u"cloudd"_s},
        {"bundle by identifier", u"com.apple.bird"_s, u"CloudDocs"_s, u"bird"_s},
        {"bundle by name", u"com.example.other"_s, u"nsurlsessiond"_s, u"nsurlsessiond"_s},
        {"bare process ignores its row name", u"process:birdd"_s, u"bird"_s, std::nullopt},
        {"unknown bundle", u"com.example.Editor"_s, u"Editor"_s, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const AppTraffic app {.id = row.id, .name = row.rowName};
        const std::optional<SystemDownloads::Service> service = SystemDownloads::service(app);
        EXPECT_EQ(service ? std::optional(service->process) : std::nullopt, row.process);
    }
}

TEST(SystemDownloads, ListsRequestersNewestFirstWithoutRepeats)
{
    const auto at = [](double seconds) {
        return Date::fromSecondsSince1970(seconds);
    };
    const QList<DelegatedFlows> flows {
        {u"nsurlsessiond"_s, u"Music"_s, 1, 0, at(200)},
        {u"nsurlsessiond"_s, u"Podcasts"_s, 1, 0, at(100)},
        {u"com.apple.appstored"_s, u"App Store"_s, 2, 0, at(50)},
        {u"nsurlsessiond"_s, u"Podcasts"_s, 3, 0, at(300)},
        {u"someoned"_s, u"Mail"_s, 1, 0, at(400)},
    };
    EXPECT_EQ(SystemDownloads::requesters(flows),
              (QMap<QString, QStringList> {{u"nsurlsessiond"_s, {u"Podcasts"_s, u"Music"_s}},
                                           {u"appstored"_s, {u"App Store"_s}}}));
}

TEST(CommandLineTools, TellsToolsTheUserInstalled)
{
    struct Row
    {
        const char *path;
        bool isTool;
    };
    const Row rows[] = {
        {"/Users/me/bin/tool", true},
        {"/usr/local/bin/rg", true},
        {"/opt/homebrew/bin/git", true},
        {"/usr/bin/curl", false},
        {"/bin/sh", false},
        {"/usr/lib/systemd/systemd-resolved", false},
        {"/Applications/Editor.app/Contents/MacOS/Editor", false},
        {"/Library/Frameworks/Kit.framework/Versions/A/kit", false},
        {"/Users/me/Tools/Widget.appex/Contents/MacOS/Widget", false},
        {"/Applications/Xcode-beta/usr/bin/tool", false},
        {"/Library/Developer/CommandLineTools/usr/bin/clang", false},
        {"bin/tool", false},
        {"", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(CommandLineTools::isTool(QString::fromLatin1(row.path)), row.isTool);
    }
}

TEST(SystemPermission, FollowsTheNotificationAuthorization)
{
    struct Row
    {
        int status;
        SystemPermission permission;
    };
    const Row rows[] = {{0, SystemPermission::notAsked},
                        {1, SystemPermission::denied},
                        {2, SystemPermission::allowed},
                        {3, SystemPermission::allowed},
                        {4, SystemPermission::allowed}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.status);
        EXPECT_EQ(SystemPermissions::fromNotificationAuthorization(
                      static_cast<NotificationAuthorization>(row.status)),
                  row.permission);
    }
    EXPECT_TRUE(SystemPermissions::isDenied(SystemPermission::denied));
    EXPECT_FALSE(SystemPermissions::isDenied(SystemPermission::notAsked));
    EXPECT_TRUE(SystemPermissions::isAllowedAndOn(SystemPermission::allowed, true));
    EXPECT_FALSE(SystemPermissions::isAllowedAndOn(SystemPermission::allowed, false));
    EXPECT_FALSE(SystemPermissions::isAllowedAndOn(SystemPermission::notAsked, true));
}
