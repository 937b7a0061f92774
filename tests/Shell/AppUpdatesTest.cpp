#include "Shell/AppUpdates.h"

#include "FakeSoftwareUpdater.h"
#include "Support/QtPrinters.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

// 32 bytes of key, Base64.
const QString validKey = QString::fromLatin1(QByteArray(32, 'k').toBase64());

test::FakeSoftwareUpdater configuredUpdater()
{
    test::FakeSoftwareUpdater updater;
    updater.settings = {u"https://updates.example/feed.xml"_s, validKey};
    return updater;
}

TEST(AppUpdates, StartsOnlyWithASecureFeedAndAWholeKey)
{
    struct Row
    {
        const char *name;
        QString feed;
        QString key;
        bool available;
    };
    const Row rows[] = {
        {"configured", u"https://updates.example/feed.xml"_s, validKey, true},
        {"plain http", u"http://updates.example/feed.xml"_s, validKey, false},
        {"no host", u"https:///feed.xml"_s, validKey, false},
        {"no feed", QString(), validKey, false},
        {"31-byte key", u"https://updates.example/f"_s,
         QString::fromLatin1(QByteArray(31, 'k').toBase64()), false},
        {"33-byte key", u"https://updates.example/f"_s,
         QString::fromLatin1(QByteArray(33, 'k').toBase64()), false},
        {"not Base64", u"https://updates.example/f"_s, u"%%%%"_s, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        test::FakeSoftwareUpdater updater;
        updater.settings = {row.feed, row.key};
        AppUpdates updates(updater);
        updates.start();
        updates.start();
        EXPECT_EQ(updates.available(), row.available);
        EXPECT_EQ(updater.created, row.available ? 1 : 0);
        EXPECT_EQ(updater.started, row.available);
    }
}

TEST(AppUpdates, TheOrganisationPolicyOverridesThePersonsChoice)
{
    struct Row
    {
        const char *name;
        std::optional<bool> policy;
        bool userChoice;
        bool checks;
        bool downloads;
    };
    const Row rows[] = {
        {"policy off", false, true, false, false},
        {"policy on", true, false, true, true},
        {"no policy, downloads on", std::nullopt, true, true, true},
        {"no policy, downloads off", std::nullopt, false, true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        test::FakeSoftwareUpdater updater = configuredUpdater();
        updater.downloads = row.userChoice;
        AppUpdates updates(updater);
        updates.setOrganisationPolicy([&] { return row.policy; });
        updates.start();
        EXPECT_EQ(updater.checks, row.checks);
        EXPECT_EQ(updater.downloads, row.downloads);
    }
}

TEST(AppUpdates, ScheduledChecksWaitOnMeteredNetworks)
{
    test::FakeSoftwareUpdater updater = configuredUpdater();
    AppUpdates updates(updater);
    bool metered = true;
    updates.setDeferOnMetered([&] { return metered; });
    updates.start();
    SoftwareUpdaterDelegate &delegate = *updater.delegate;

    const Result<void> refused = delegate.mayCheck(SoftwareUpdaterDelegate::CheckKind::scheduled);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.message(), u"Waiting for an unmetered network to check for updates."_s);
    EXPECT_TRUE(delegate.mayCheck(SoftwareUpdaterDelegate::CheckKind::userInitiated).ok());
    metered = false;
    EXPECT_TRUE(delegate.mayCheck(SoftwareUpdaterDelegate::CheckKind::scheduled).ok());
}

TEST(AppUpdates, TheBadgeFollowsAFoundThenDownloadedUpdate)
{
    test::FakeSoftwareUpdater updater = configuredUpdater();
    AppUpdates updates(updater);
    updates.start();
    SoftwareUpdaterDelegate &delegate = *updater.delegate;
    EXPECT_EQ(updates.badgeText(), QString());

    delegate.foundUpdate(u"2.1"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(updates.badgeText(), u"Update to 2.1"_s);
    EXPECT_EQ(updates.badgeTip(), u"Zoradur 2.1 is available."_s);
    updates.badgeClicked();
    EXPECT_EQ(updater.checksStarted, 1);

    int installs = 0;
    EXPECT_TRUE(delegate.willInstallAtQuit(u"2.1"_s, [&] { ++installs; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(updates.badgeText(), u"Restart to update"_s);
    updates.badgeClicked();
    EXPECT_EQ(installs, 1);

    delegate.foundUpdate(u"2.2"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(updates.badgeText(), u"Restart to update"_s);
    EXPECT_EQ(updates.badgeTip(), u"Zoradur 2.2 is downloaded. Restart to finish updating."_s);

    delegate.foundNoUpdate();
    QCoreApplication::processEvents();
    EXPECT_FALSE(updates.pendingVersion().has_value());
    EXPECT_FALSE(updates.readyToInstall());
    EXPECT_FALSE(updates.canInstallNow());
}

} // namespace
} // namespace zoradur
