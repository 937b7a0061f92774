#include "Support/ViewHarness.h"

#include "Approvals/ApprovalContext.h"
#include "Approvals/NewAppPolicy.h"
#include "Profiles/ProfileFileInbox.h"
#include "Profiles/ProfileSettingsSectionModel.h"
#include "Profiles/ProfileSwitcherModel.h"
#include "Profiles/SharedProfile.h"
#include "Shell/AppServices.h"
#include "Shell/ApprovalServices.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

QUrl view(const QString &name)
{
    return QUrl(u"qrc:/qt/qml/Zoradur/"_s + name + u".qml"_s);
}

QVariantMap withContext(ViewHarness &harness, QVariantMap properties = {})
{
    properties.insert(
        u"context"_s,
        QVariant::fromValue(static_cast<QObject *>(&harness.services().approvals()->context())));
    return properties;
}

void expectTexts(const QStringList &texts, const QStringList &expected)
{
    for (const QString &text : expected) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(texts.contains(text)) << lines(texts);
    }
}

TEST(ProfileViews, TheSettingsPageShowsTheFilterCardProfilesAndProfileFiles)
{
    ViewHarness harness;
    QQuickItem *page = harness.load(view(u"Settings/InterimSettingsView"_s), QSize(900, 1500));
    ASSERT_NE(page, nullptr) << lines(harness.warnings());
    QTest::qWait(100);
    expectTexts(harness.texts(),
                {u"Filter off"_s, u"Essentials"_s, u"Work"_s, u"Unrestricted"_s, u"New apps"_s,
                 u"Use on other networks"_s, u"Profile files"_s, u"In use"_s});
    expectTexts(harness.accessibleNames(), {u"Network filter"_s, u"Add a profile…"_s, u"Name"_s});
    harness.savePng(u"profiles-settings"_s);

    auto *section = page->findChild<ProfileSettingsSectionModel *>();
    ASSERT_NE(section, nullptr);
    // A profile that asks about new apps has the decide-for-me card below its rows.
    section->setShownID(u"Work"_s);
    section->setMode(int(NewAppPolicy::Mode::ask));
    // Past the segments' slide, so the picture shows where the capsule comes to rest.
    QTest::qWait(350);
    expectTexts(harness.texts(),
                {u"Decide for me with AI"_s, u"Your goal"_s, u"Decided by"_s, u"Use now"_s,
                 u"App and site rules"_s});
    harness.savePng(u"profiles-decide"_s);
    section->newProfile();
    QTest::qWait(0);
    expectTexts(harness.texts(),
                {u"Add a profile"_s, u"Add profile"_s, u"No rules"_s, u"Apps without a rule"_s,
                 u"Networks"_s});
    harness.savePng(u"profiles-editor"_s);
    section->editorClosed();

    // A profile file opened from the file manager shows its preview on this page.
    TemporaryFolder documents;
    SharedProfile file;
    file.format = u"zoradur-profile"_s;
    file.version = 1;
    file.name = u"Study"_s;
    file.apps = {{u"process:git"_s, true}, {u"domain:games.example"_s, false}};
    documents.write(u"Study.zoradurprofile"_s, file.encoded());
    harness.services().profileInbox().open(documents.file(u"Study.zoradurprofile"_s));
    QTest::qWait(0);
    expectTexts(harness.texts(),
                {u"Add a shared profile"_s, u"Study"_s, u"git"_s, u"games.example"_s,
                 u"1 allowed, 1 blocked"_s});
    harness.savePng(u"profiles-preview"_s);
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST(ProfileViews, TheSetUpShowsEachPhaseInBothForms)
{
    struct Row
    {
        int phase;
        bool compact;
        QStringList texts;
        const char *picture;
    };
    const Row rows[] = {
        {4,
         false,
         {u"Turn on the filter to block apps"_s, u"Turn the filter on…"_s, u"Not now"_s},
         "setup-off"},
        {4,
         true,
         {u"Turn on the filter to block apps"_s, u"Turn the filter on…"_s},
         "setup-off-compact"},
        {2, false, {u"Allow Zoradur in the authentication prompt"_s, u"Close"_s}, "setup-waiting"},
        {3, true, {u"The filter is on"_s, u"Turn the filter off"_s}, "setup-on-compact"},
        {1, true, {u"This copy can’t block apps"_s}, "setup-unsigned-compact"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.picture);
        ViewHarness harness;
        QQuickItem *setup = harness.load(
            view(u"Profiles/SetupView"_s), row.compact ? QSize(320, 190) : QSize(400, 340),
            withContext(harness, {{u"forced"_s, row.phase}, {u"compact"_s, row.compact}}));
        ASSERT_NE(setup, nullptr) << lines(harness.warnings());
        expectTexts(harness.texts(), row.texts);
        if (row.compact) {
            EXPECT_FALSE(harness.texts().contains(u"Done"_s));
        }
        harness.savePng(QString::fromLatin1(row.picture));
        EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
    }
}

TEST(ProfileViews, TheSwitcherListsTheProfilesAndItsActions)
{
    // Made before the harness, so the view goes first.
    ProfileSwitcherModel switcher;
    ViewHarness harness;
    switcher.setContext(&harness.services().approvals()->context());
    QQuickItem *list =
        harness.load(view(u"Profiles/ProfileSwitcherList"_s), {},
                     {{u"switcher"_s, QVariant::fromValue(static_cast<QObject *>(&switcher))}});
    ASSERT_NE(list, nullptr) << lines(harness.warnings());
    expectTexts(harness.texts(),
                {u"Profile"_s, u"Essentials"_s, u"Work"_s, u"Unrestricted"_s, u"Allow new apps"_s,
                 u"Switch to Essentials on metered networks"_s, u"Add a profile…"_s,
                 u"Edit profiles in Settings"_s});
    harness.savePng(u"profiles-switcher"_s);
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

} // namespace
} // namespace zoradur::test
