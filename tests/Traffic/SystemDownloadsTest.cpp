#include "Traffic/SystemDownloads.h"
#include "FilterModel/DelegatedFlows.h"
#include "Traffic/AppTraffic.h"
#include "Models/CommandLineTools.h"
#include "Platform/SystemPermission.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

TEST(SystemDownloads, HoldsTheServicesOfMacOSThenThoseOfLinux)
{
    const QList<SystemDownloads::Service> &services = SystemDownloads::services();
    QStringList processes;
    for (const SystemDownloads::Service &service : services)
        processes.append(service.process);
    EXPECT_EQ(processes,
              (QStringList{u"nsurlsessiond"_s, u"mobileassetd"_s,
                           u"com.apple.MobileAsset.DownloadService.Builtin"_s, u"softwareupdated"_s,
                           u"appstored"_s, u"appstoreagent"_s, u"storedownloadd"_s, u"cloudd"_s,
                           u"bird"_s, u"fileproviderd"_s, u"AssetCache"_s, u"apt"_s,
                           u"packagekitd"_s, u"fwupd"_s, u"snapd"_s, u"flatpak-system-helper"_s,
                           u"gnome-software"_s, u"plasma-discover"_s}));
    EXPECT_EQ(services.first(),
              (SystemDownloads::Service{
                  u"nsurlsessiond"_s,
                  u"com.apple.nsurlsessiond"_s,
                  u"Background transfers apps hand to macOS: podcasts, music, app content."_s,
                  {}}));
    EXPECT_EQ(services.at(10),
              (SystemDownloads::Service{u"AssetCache"_s,
                                        u"com.apple.AssetCache"_s,
                                        u"Content Caching: Apple downloads kept for other "
                                        u"devices on this network."_s,
                                        {}}));
    EXPECT_EQ(services.at(11).linuxBuild.executables,
              (QStringList{u"apt"_s, u"apt-get"_s, u"http"_s, u"mirror"_s}));
    for (const SystemDownloads::Service &service : services) {
        SCOPED_TRACE(service.process.toStdString());
        // A service of macOS has no Linux build; one of Linux has no bundle identifier.
        EXPECT_NE(service.identifier.isEmpty(), service.linuxBuild.isEmpty());
        EXPECT_FALSE(service.detail.isEmpty());
    }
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
        {"Linux service by its own name", u"process:packagekitd"_s, u"packagekitd"_s,
         u"packagekitd"_s},
        {"apt's transport helper", u"process:http"_s, u"http"_s, u"apt"_s},
        {"apt run by hand", u"process:apt-get"_s, u"apt-get"_s, u"apt"_s},
        {"firmware metadata refresh", u"process:fwupdmgr"_s, u"fwupdmgr"_s, u"fwupd"_s},
        {"Discover's update notifier", u"process:DiscoverNotifier"_s, u"DiscoverNotifier"_s,
         u"plasma-discover"_s},
        {"flatpak's own command is no service", u"process:flatpak"_s, u"flatpak"_s, std::nullopt},
        {"the interpreter of a script", u"process:python3.11"_s, u"python3.11"_s, std::nullopt},
        {"an executable in another case", u"process:Snapd"_s, u"Snapd"_s, std::nullopt},
        // A Linux service has no bundle identifier for an empty one to match.
        {"empty identifier", QString(), u"Editor"_s, std::nullopt},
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
    const QList<DelegatedFlows> flows{
        {u"nsurlsessiond"_s, u"Music"_s, 1, 0, at(200)},
        {u"nsurlsessiond"_s, u"Podcasts"_s, 1, 0, at(100)},
        {u"com.apple.appstored"_s, u"App Store"_s, 2, 0, at(50)},
        {u"nsurlsessiond"_s, u"Podcasts"_s, 3, 0, at(300)},
        {u"someoned"_s, u"Mail"_s, 1, 0, at(400)},
        {u"http"_s, u"Software Updater"_s, 1, 0, at(150)},
        {QString(), u"Unnamed"_s, 1, 0, at(500)},
    };
    EXPECT_EQ(SystemDownloads::requesters(flows),
              (QMap<QString, QStringList>{{u"nsurlsessiond"_s, {u"Podcasts"_s, u"Music"_s}},
                                          {u"appstored"_s, {u"App Store"_s}},
                                          {u"apt"_s, {u"Software Updater"_s}}}));
}

TEST(CommandLineTools, TellsToolsByTheFolderTheyWereInstalledIn)
{
    struct Row
    {
        const char *path;
        bool isTool;
    };
    const Row rows[] = {
        {"/usr/bin/curl", true},
        {"/usr/local/bin/rg", true},
        {"/home/me/.local/bin/yt-dlp", true},
        {"/root/.cargo/bin/ripgrep", true},
        {"/home/me/.nvm/versions/node/v22.11.0/bin/node", true},
        {"/home/me/.npm-global/lib/node_modules/@openai/codex/bin/codex", true},
        {"/usr/local/lib/node_modules/@openai/codex/vendor/codex", true},
        {"/home/me/.volta/tools/image/node/22.11.0/bin/node", true},
        {"/home/me/.local/share/pnpm/pnpm", true},
        {"/home/me/.local/share/pipx/venvs/httpie/bin/http", true},
        {"/home/me/src/site/.venv/bin/uvicorn", true},
        {"/usr/sbin/sshd", false},
        {"/usr/lib/apt/methods/http", false},
        {"/usr/libexec/packagekitd", false},
        {"/opt/google/chrome/chrome", false},
        {"/home/me/.local/share/Steam/ubuntu12_32/steam", false},
        {"/usr/bin", false},
        {"usr/bin/curl", false},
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
