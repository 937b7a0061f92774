#include "ProfilesRig.h"

#include "Profiles/ProfileFileInbox.h"
#include "Profiles/ProfileFilePreviewModel.h"
#include "Profiles/ProfileFileRule.h"
#include "Profiles/ProfileRows.h"
#include "Profiles/ProfileSharingModel.h"
#include "Profiles/SharedProfile.h"
#include "Support/QtPrinters.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

using Glyph = ProfileFileRule::Glyph;

const QList<ProfileRuleCandidate> known{
    {u"owner:com.tinyspeck.slackmacgap"_s, u"Slack"_s, u"App and its helpers"_s, std::nullopt},
    {u"org.mozilla.firefox"_s, u"Firefox"_s, u"org.mozilla.firefox"_s, std::nullopt},
    {u"domain:news.example"_s, u"News"_s, u"domain:news.example"_s, std::nullopt},
    {u"process:rsync"_s, u"process:rsync"_s, u"Seen"_s, std::nullopt},
    {u"org.mozilla.firefox"_s, u"Not the first"_s, QString(), std::nullopt},
};

TEST(ProfileFileRule, RuleKeysBecomeNamesThePersonKnows)
{
    struct Row
    {
        const char *key;
        ProfileFileRule::Description description;
    };
    const Row rows[] = {
        {"owner:com.tinyspeck.slackmacgap",
         {u"Slack"_s,
          u"App and its helpers"_s,
          {Glyph::Kind::bundle, u"com.tinyspeck.slackmacgap"_s}}},
        {"owner:com.unknown.app",
         {u"com.unknown.app"_s,
          u"App and its helpers"_s,
          {Glyph::Kind::bundle, u"com.unknown.app"_s}}},
        {"com.tinyspeck.slackmacgap",
         {u"Slack"_s,
          u"com.tinyspeck.slackmacgap"_s,
          {Glyph::Kind::bundle, u"com.tinyspeck.slackmacgap"_s}}},
        {"org.mozilla.firefox",
         {u"Firefox"_s, u"org.mozilla.firefox"_s, {Glyph::Kind::bundle, u"org.mozilla.firefox"_s}}},
        {"com.unknown.app",
         {u"com.unknown.app"_s, std::nullopt, {Glyph::Kind::bundle, u"com.unknown.app"_s}}},
        {"domain:news.example", {u"News"_s, std::nullopt, {Glyph::Kind::symbol, u"browser"_s}}},
        {"domain:shop.example",
         {u"shop.example"_s, u"Website and subdomains"_s, {Glyph::Kind::symbol, u"browser"_s}}},
        {"agent:claude",
         {u"claude"_s,
          u"Command-line tool and its helpers"_s,
          {Glyph::Kind::symbol, u"terminal"_s}}},
        {"process:rsync", {u"rsync"_s, std::nullopt, {Glyph::Kind::symbol, u"terminal"_s}}},
        {"team:ABC", {u"team:ABC"_s, std::nullopt, {Glyph::Kind::symbol, u"terminal"_s}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(ProfileFileRule::describeApp(QString::fromUtf8(row.key), known), row.description);
    }
}

TEST(ProfileFileRule, AppRowsComeFirstEachGroupSortedAsAFileManagerSorts)
{
    SharedProfile file;
    for (const QString &app :
         {u"process:zoom"_s, u"process:Arc"_s, u"process:app 10"_s, u"process:app 9"_s})
        file.apps.append({app, true});
    file.destinations.append(
        {u"org.mozilla.firefox"_s, u"b.example"_s, u"443"_s, u"outgoing"_s, false, u"tcp"_s, true});
    file.destinations.append({u"process:zoom"_s, u"a.example"_s, std::nullopt, u"Incoming"_s, true,
                              std::nullopt, std::nullopt});
    const QList<ProfileFileRule> rows = ProfileFileRule::rows(file, known);
    QStringList names;
    for (const ProfileFileRule &rule : rows)
        names.append(rule.name + u'#' + QString::number(rule.id));
    EXPECT_EQ(names,
              (QStringList{u"app 9#3"_s, u"app 10#2"_s, u"Arc#1"_s, u"zoom#0"_s, u"a.example#5"_s,
                           u"b.example#4"_s}));
    EXPECT_EQ(rows.at(5).detail, u"Firefox · This host only · Port 443 · TCP · Outgoing"_s);
    EXPECT_EQ(rows.at(4).detail, u"zoom"_s) << "\"Incoming\" is no direction";
    EXPECT_FALSE(rows.at(5).allow);
}

SharedProfile document(const QString &name)
{
    SharedProfile file;
    file.format = u"zoradur-profile"_s;
    file.version = 1;
    file.name = name;
    file.symbol = std::nullopt;
    file.newApps = NewAppPolicy::Mode::block;
    file.vpn = ProfileVPNRequirement::required;
    file.apps = {{u"process:git"_s, true}, {u"process:steam"_s, false}};
    return file;
}

// Opened files wait in one queue and are shown one at a time, oldest first, each once.
class ProfileFilesTest : public ProfilesRig
{
protected:
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = folder.file(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QStringList opened;
    ProfileFileInbox inbox{[this](const QString &anchor) {
        opened.append(anchor);
    }};
};

TEST_F(ProfileFilesTest, OpenedFilesAreShownOneAtATimeOldestFirst)
{
    const QString school = write(u"School.zoradurprofile"_s, document(u"School"_s).encoded());
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"Folder.zoradurprofile"_s));
    inbox.open(school);
    inbox.open(folder.file(u"Folder.zoradurprofile"_s));
    inbox.open(school);
    EXPECT_EQ(opened, (QStringList{u"profiles"_s, u"profiles"_s, u"profiles"_s}));
    ASSERT_EQ(inbox.count(), 3);
    EXPECT_NE(inbox.queue().at(0).id, inbox.queue().at(2).id) << "the same file twice";

    QStringList shown;
    while (!inbox.firstID().isEmpty()) {
        ProfileFilePreviewModel preview;
        preview.setContext(&context);
        preview.setInbox(&inbox);
        shown.append(preview.isFailure() ? preview.message() : preview.displayName());
        inbox.removeFirst();
    }
    EXPECT_EQ(
        shown,
        (QStringList{u"School"_s, u"This rules file is damaged or incomplete."_s, u"School"_s}));
    inbox.removeFirst();
    EXPECT_EQ(inbox.count(), 0);
}

TEST_F(ProfileFilesTest, ATakenNameIsSuggestedWithANumberAndAddingNeverSwitches)
{
    change([](SavedPreferences &p) {
        p.profileDefinitions =
            QList<ProfileDefinition>{{u"Custom-00000001"_s, u"School"_s, std::nullopt}};
    });
    inbox.open(write(u"a.zoradurprofile"_s, document(u"school"_s).encoded()));
    ProfileFilePreviewModel preview;
    preview.setContext(&context);
    preview.setInbox(&inbox);
    EXPECT_EQ(preview.name(), u"school 2"_s);
    EXPECT_EQ(preview.nameNote(), u"There’s already a profile called school."_s);
    EXPECT_FALSE(preview.nameNoteIsProblem());
    EXPECT_EQ(preview.symbol(), u"house"_s) << "not an offered symbol";
    EXPECT_EQ(preview.summary(), u"Block new apps · Wait for the VPN"_s);
    EXPECT_EQ(preview.counts(), u"1 allowed, 1 blocked"_s);

    // Renamed back to the file's name: the same sentence, now a problem naming the holder.
    preview.beginRenaming();
    preview.setName(u"  SCHOOL "_s);
    EXPECT_EQ(preview.nameNote(), u"There’s already a profile called School."_s);
    EXPECT_TRUE(preview.nameNoteIsProblem());
    EXPECT_FALSE(preview.canAdd());
    preview.setName(QString());
    EXPECT_FALSE(preview.nameNoteIsProblem()) << "held back while the field is empty";
    preview.finishRenaming();
    EXPECT_EQ(preview.name(), u"school 2"_s) << "an empty name restores the one before";

    const NetworkProfile before = preferences().profile;
    ASSERT_TRUE(preview.add()) << preview.failure().toStdString();
    EXPECT_EQ(preferences().profileDefinitions->size(), 2);
    EXPECT_EQ(preferences().profileDefinitions->last().name, u"school 2"_s);
    EXPECT_EQ(preferences().profile, before);
}

TEST_F(ProfileFilesTest, AnExportThatFailsSaysSoInTheRowUntilTheNextOne)
{
    ProfileSharingModel sharing;
    sharing.setContext(&context);
    sharing.setInbox(&inbox);
    QStringList titles;
    for (const QVariantMap &row : sharing.exportable()->rows())
        titles.append(row.value(u"title"_s).toString());
    EXPECT_EQ(titles, (QStringList{u"Essentials"_s, u"Work"_s})) << "never Unrestricted";

    change([](SavedPreferences &p) {
        p.profileDefinitions =
            QList<ProfileDefinition>{{u"Custom-00000001"_s, u"Home/Office"_s, std::nullopt}};
    });
    EXPECT_EQ(sharing.exportFileName(u"Custom-00000001"_s), u"Home-Office.zoradurprofile"_s);

    EXPECT_FALSE(sharing.exportProfile(u"Work"_s, folder.file(u"missing/Work.zoradurprofile"_s)));
    EXPECT_TRUE(sharing.failed());
    EXPECT_NE(sharing.detail(),
              u"Share one profile’s app and site rules, or preview a profile someone sent you."_s);
    ASSERT_TRUE(sharing.exportProfile(u"Work"_s, folder.file(u"Work.zoradurprofile"_s)));
    EXPECT_FALSE(sharing.failed());
    const Result<SharedProfile> back = SharedProfile::read(folder.file(u"Work.zoradurprofile"_s));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, u"Work"_s);
}

} // namespace
} // namespace zoradur::test
