#include "FilterModel/UpdaterHelpers.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

std::optional<QString> helperID(const std::optional<QString> &app,
                                const std::optional<QString> &process)
{
    const std::optional<UpdaterHelpers::Helper> helper = UpdaterHelpers::helper(app, process);
    return helper ? std::optional(helper->id) : std::nullopt;
}

} // namespace

TEST(UpdaterHelpers, MatchesAFlowByIdentifierPrefixOrProcess)
{
    const std::optional<QString> none;
    const struct
    {
        const char *name;
        std::optional<QString> app;
        std::optional<QString> process;
        std::optional<QString> helper;
    } rows[] = {
        {"exact identifier", u"com.google.Keystone.Agent"_s, none, u"google"_s},
        {"identifier in another case", u"com.google.keystone.agent"_s, none, none},
        {"identifier extended is not exact", u"com.google.Keystone.Agent.Helper"_s, none, none},
        {"signing identifier", u"ShipIt"_s, none, u"squirrel"_s},
        {"prefix with a suffix", u"Autoupdate-4.2"_s, none, u"sparkle"_s},
        {"bare prefix", u"Autoupdate-"_s, none, u"sparkle"_s},
        {"prefix in another case", u"autoupdate-4.2"_s, none, none},
        {"downloader service", u"org.sparkle-project.DownloaderService"_s, none,
         u"sparkle-downloader"_s},
        {"process key", u"process:msupdate"_s, none, u"microsoft"_s},
        {"process key with spaces", u"process:Microsoft Update Assistant"_s, none, u"microsoft"_s},
        {"process key ignores the process argument", u"process:ShipIt"_s, u"softwareupdated"_s,
         u"squirrel"_s},
        {"unknown process key ignores the process argument", u"process:bash"_s,
         u"softwareupdated"_s, none},
        {"process key in another case", u"process:shipit"_s, none, none},
        {"process key of an identifier", u"process:com.apple.softwareupdated"_s, none, none},
        {"bare process key", u"process:"_s, none, none},
        {"unknown app, helper process", u"com.example.app"_s, u"softwareupdated"_s, u"macos"_s},
        {"unknown app, other process", u"com.example.app"_s, u"Finder"_s, none},
        {"unknown app, empty process", u"com.example.app"_s, QString(), none},
        {"unknown app, no process", u"com.example.app"_s, none, none},
        {"no app, helper process", none, u"softwareupdated"_s, none},
        {"empty app, helper process", QString(), u"softwareupdated"_s, none},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(helperID(row.app, row.process), row.helper);
    }
}

TEST(UpdaterHelpers, CatalogueKeepsItsOrderAndEnglishDetails)
{
    const QList<UpdaterHelpers::Helper> &helpers = UpdaterHelpers::helpers();
    QStringList ids;
    for (const UpdaterHelpers::Helper &helper : helpers)
        ids.append(helper.id);
    EXPECT_EQ(ids,
              (QStringList{u"google"_s, u"microsoft"_s, u"macos"_s, u"app-store"_s,
                           u"sparkle-downloader"_s, u"sparkle"_s, u"squirrel"_s}));
    // Only the installers leave the download to the app.
    for (const UpdaterHelpers::Helper &helper : helpers) {
        SCOPED_TRACE(helper.id.toStdString());
        EXPECT_EQ(helper.downloads, helper.id != u"sparkle"_s && helper.id != u"squirrel"_s);
        EXPECT_FALSE(helper.detail.isEmpty());
    }
    EXPECT_EQ(helpers.at(4).detail,
              u"Downloads updates for sandboxed apps that hand them to Sparkle\u2019s download "
              u"service."_s);
    EXPECT_EQ(UpdaterHelpers::helper(u"com.google.Keystone"_s, std::nullopt)->name,
              u"Google Updater"_s);
    EXPECT_EQ(UpdaterHelpers::reason(), u"Updater paused on a metered network"_s);
}
