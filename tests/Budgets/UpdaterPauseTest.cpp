#include "Budgets/UpdaterPause.h"

#include "FakeDisplayNames.h"
#include "Traffic/AppDisplayNames.h"
#include "Relay/RelayAnswers.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

const QByteArray infoWith = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>%1</dict></plist>)";

class UpdaterPauseTest : public ::testing::Test
{
protected:
    // A bundle under the folder with the given frameworks and, when given, an Info.plist
    // dictionary body.
    QString bundle(const QString &relative, const QStringList &frameworks,
                   const std::optional<QByteArray> &info = std::nullopt)
    {
        const QString path = folder.file(relative);
        EXPECT_TRUE(QDir().mkpath(path + u"/Contents/Frameworks"_s));
        for (const QString &framework : frameworks)
            EXPECT_TRUE(QDir().mkpath(path + u"/Contents/Frameworks/"_s + framework));
        if (info) {
            QFile file(path + u"/Contents/Info.plist"_s);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(infoWith).replace("%1", *info));
        }
        return path;
    }

    QStringList names(const QList<UpdaterPause::InProcessApp> &apps)
    {
        QStringList names;
        for (const auto &app : apps)
            names.append(app.name + u":"_s + app.updater);
        return names;
    }

    TemporaryFolder folder;
    FakeDisplayNames displayNames;
    AppDisplayNames appNames{displayNames};
};

} // namespace

TEST_F(UpdaterPauseTest, JudgesOneBundleByItsFrameworksAndSettings)
{
    const QString sparkle = u"Sparkle.framework"_s;
    const QString squirrel = u"Squirrel.framework"_s;
    const struct
    {
        QString name;
        QStringList frameworks;
        std::optional<QByteArray> info;
        std::optional<QString> updater;
    } cases[] = {
        {u"Plain.app"_s, {}, std::nullopt, std::nullopt},
        {u"Both.app"_s, {sparkle, squirrel}, std::nullopt, u"Squirrel"_s},
        {u"Sparkly.app"_s, {sparkle}, std::nullopt, u"Sparkle"_s},
        {u"Service.app"_s, {sparkle}, "<key>SUEnableDownloaderService</key><true/>", std::nullopt},
        {u"NoService.app"_s,
         {sparkle},
         "<key>SUEnableDownloaderService</key><false/>",
         u"Sparkle"_s},
        {u"TextFlag.app"_s,
         {sparkle},
         "<key>SUEnableDownloaderService</key><string>YES</string>",
         u"Sparkle"_s},
        {u"Zoradur.app"_s,
         {sparkle},
         "<key>CFBundleIdentifier</key><string>co.orvel.zoradur</string>",
         std::nullopt},
        {u"Broken.app"_s, {sparkle}, "<key>unclosed", u"Sparkle"_s},
    };
    for (const auto &c : cases) {
        const auto app =
            UpdaterPause::bundleUpdaters(bundle(c.name, c.frameworks, c.info), appNames);
        EXPECT_EQ(app ? std::optional(app->updater) : std::nullopt, c.updater)
            << c.name.toStdString();
        if (app) {
            EXPECT_EQ(app->name, c.name.chopped(4));
        }
    }
}

TEST_F(UpdaterPauseTest, WalksTheFoldersOneLevelDeepAndSortsByName)
{
    const QStringList sparkle{u"Sparkle.framework"_s};
    bundle(u"Apps/Editor 10.app"_s, sparkle);
    bundle(u"Apps/editor 2.app"_s, sparkle);
    bundle(u"Apps/Utilities/Tool.app"_s, sparkle);
    bundle(u"Apps/Utilities/Deeper/Hidden Too Deep.app"_s, sparkle);
    bundle(u"Apps/Outer.app/Contents/Inner.app"_s, sparkle);
    bundle(u"Apps/Caps.APP/Found.app"_s, sparkle);
    bundle(u"Apps/.Secret.app"_s, sparkle);
    bundle(u"Home/Applications/Mine.app"_s, {u"Squirrel.framework"_s});

    const auto apps = UpdaterPause::inProcessApps(
        {folder.file(u"Apps"_s), folder.file(u"Missing"_s), folder.file(u"Home/Applications"_s)},
        appNames);
    // Outer.app has no framework of its own; Inner.app lies inside it and is never reached.
    EXPECT_EQ(names(apps),
              (QStringList{u"editor 2:Sparkle"_s, u"Editor 10:Sparkle"_s, u"Found:Sparkle"_s,
                           u"Mine:Squirrel"_s, u"Tool:Sparkle"_s}));
    EXPECT_EQ(apps.first().path, folder.file(u"Apps/editor 2.app"_s));
}

TEST(RelayAnswers, InProcessUpdatersLookInBothApplicationFolders)
{
    EXPECT_EQ(RelayAnswers::inProcessUpdaterFolders(u"/home/ada"_s),
              (QStringList{u"/Applications"_s, u"/home/ada/Applications"_s}));
}
