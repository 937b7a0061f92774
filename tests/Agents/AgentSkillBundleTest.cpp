#include "AgentHome.h"

#include "Agents/AgentConnector.h"
#include "Support/QtPrinters.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

using test::AgentHome;

// Two shipped skills, and the home of an agent whose skills folder is ~/.cursor/skills.
class AgentSkillBundleTest : public testing::Test
{
protected:
    AgentSkillBundleTest()
    {
        AgentHome::writeAt(shipped(u"zoradur-check/SKILL.md"_s), "check");
        AgentHome::writeAt(shipped(u"zoradur-check/scripts/run.sh"_s), "echo");
        AgentHome::writeAt(shipped(u"zoradur-firewall/SKILL.md"_s), "firewall");
        AgentHome::writeAt(shipped(u"notes/README.md"_s), "no skill here");
    }

    QString shipped(const QString &relative) const { return home.outside(u"skills/"_s + relative); }
    AgentSkillBundle bundle() const { return *AgentSkillBundle::fromRoot(home.outside(u"skills"_s)); }
    QString installed(const QString &relative = {}) const
    {
        return home.file(u".cursor/skills"_s) + (relative.isEmpty() ? QString() : u'/' + relative);
    }
    AgentPartState state() const
    {
        return AgentConnector::skillsState(AgentKind::cursor, bundle(), home.path());
    }

    AgentHome home;
};

TEST_F(AgentSkillBundleTest, ShipsTheFoldersWithASkillFileWithTheirDigests)
{
    EXPECT_EQ(bundle().names(), (QStringList{u"zoradur-check"_s, u"zoradur-firewall"_s}));
    EXPECT_FALSE(AgentSkillBundle::fromRoot(home.outside(u"nowhere"_s)));
    AgentHome::writeAt(home.outside(u"only-notes/notes/README.md"_s), "x");
    EXPECT_FALSE(AgentSkillBundle::fromRoot(home.outside(u"only-notes"_s)));

    AgentHome::writeAt(home.outside(u"abc/SKILL.md"_s), "abc");
    EXPECT_EQ(AgentSkillBundle::hash(home.outside(u"abc"_s)),
              QString::fromLatin1(
                  QCryptographicHash::hash(QByteArray("/SKILL.md\0abc\0", 14),
                                           QCryptographicHash::Sha256)
                      .toHex()));
}

TEST_F(AgentSkillBundleTest, KnowsACopyThatIsCurrentOutdatedOrMissing)
{
    EXPECT_EQ(state(), AgentPartState::missing);
    ASSERT_TRUE(bundle().install(installed()).ok());
    EXPECT_EQ(AgentHome::readAt(installed(u"zoradur-check/.zoradur-skill"_s)),
              "Copied by the Zoradur app, which keeps it up to date.\n");
    EXPECT_EQ(state(), AgentPartState::current);

    AgentHome::writeAt(installed(u"zoradur-check/.DS_Store"_s), "finder");
    EXPECT_EQ(state(), AgentPartState::current) << "marker and .DS_Store do not count";
    AgentHome::writeAt(installed(u"zoradur-check/scripts/run.sh"_s), "echo changed");
    EXPECT_EQ(state(), AgentPartState::outdated);

    ASSERT_TRUE(bundle().install(installed()).ok());
    QDir(installed(u"zoradur-firewall"_s)).removeRecursively();
    EXPECT_EQ(state(), AgentPartState::outdated) << "one current, one missing";
}

TEST_F(AgentSkillBundleTest, ComparesALinkedCopyWhereItLies)
{
    ASSERT_TRUE(bundle().install(home.outside(u"elsewhere"_s)).ok());
    QDir().mkpath(installed());
    for (const QString &name : {u"zoradur-check"_s, u"zoradur-firewall"_s})
        QFile::link(home.outside(u"elsewhere/"_s + name), installed(name));
    EXPECT_EQ(state(), AgentPartState::current);

    QDir(home.outside(u"elsewhere/zoradur-firewall"_s)).removeRecursively();
    EXPECT_EQ(state(), AgentPartState::outdated) << "a dangling link is there but not current";

    // Replacing and removing a linked copy takes the link, never what it points at.
    ASSERT_TRUE(bundle().install(installed()).ok());
    EXPECT_FALSE(QFileInfo(installed(u"zoradur-check"_s)).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(home.outside(u"elsewhere/zoradur-check/SKILL.md"_s)));
    QDir(installed(u"zoradur-check"_s)).removeRecursively();
    QFile::link(home.outside(u"elsewhere/zoradur-check"_s), installed(u"zoradur-check"_s));
    ASSERT_TRUE(bundle().remove(installed()).ok());
    EXPECT_FALSE(AgentSkillBundle::itemExists(installed(u"zoradur-check"_s)));
    EXPECT_TRUE(QFileInfo::exists(home.outside(u"elsewhere/zoradur-check/SKILL.md"_s)));
}

TEST_F(AgentSkillBundleTest, ReplacesAndRemovesOnlyItsOwnCopies)
{
    // A skill of the person's own that happens to carry a shipped name.
    AgentHome::writeAt(installed(u"zoradur-check/SKILL.md"_s), "mine");
    const Result<void> installing = bundle().install(installed());
    EXPECT_EQ(installing.message(),
              u"Zoradur couldn’t write to ~/.cursor/skills/zoradur-check."_s);
    EXPECT_EQ(AgentHome::readAt(installed(u"zoradur-check/SKILL.md"_s)), "mine");
    const Result<void> removing = bundle().remove(installed());
    EXPECT_EQ(removing.message(),
              u"Zoradur couldn’t remove its skills from ~/.cursor/skills/zoradur-check."_s);
    EXPECT_EQ(AgentHome::readAt(installed(u"zoradur-check/SKILL.md"_s)), "mine");
}

TEST_F(AgentSkillBundleTest, RemovesStaleCopiesAndKeepsThePersonsSkills)
{
    AgentHome::writeAt(installed(u"zoradur-old/SKILL.md"_s), "old");
    AgentHome::writeAt(installed(u"zoradur-old/.zoradur-skill"_s), "");
    AgentHome::writeAt(installed(u"my-skill/SKILL.md"_s), "mine");
    AgentHome::writeAt(installed(u".hidden/.zoradur-skill"_s), "");
    AgentHome::writeAt(installed(u".zoradur-check.zoradur-new/left-over"_s), "");
    EXPECT_EQ(bundle().staleSkills(installed()), QStringList{u"zoradur-old"_s});

    ASSERT_TRUE(bundle().install(installed()).ok());
    EXPECT_FALSE(QFileInfo::exists(installed(u"zoradur-old"_s)));
    EXPECT_FALSE(QFileInfo::exists(installed(u".zoradur-check.zoradur-new"_s)));
    EXPECT_TRUE(QFileInfo::exists(installed(u"my-skill/SKILL.md"_s)));
    EXPECT_TRUE(QFileInfo::exists(installed(u".hidden"_s)));

    ASSERT_TRUE(bundle().remove(installed()).ok());
    EXPECT_EQ(QDir(installed()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{u".hidden"_s, u"my-skill"_s}));
}

TEST_F(AgentSkillBundleTest, RefreshesOnlyCopiesThatWereInstalled)
{
    const DetectedAgent cursor{AgentKind::cursor, u"Cursor"_s, std::nullopt, false};
    ASSERT_TRUE(AgentConnector::refreshSkills(cursor, bundle(), home.path()).ok());
    EXPECT_FALSE(QFileInfo::exists(installed()));

    ASSERT_TRUE(bundle().install(installed()).ok());
    AgentHome::writeAt(installed(u"zoradur-check/SKILL.md"_s), "edited");
    AgentHome::writeAt(installed(u"zoradur-old/.zoradur-skill"_s), "");
    ASSERT_TRUE(AgentConnector::refreshSkills(cursor, bundle(), home.path()).ok());
    EXPECT_EQ(state(), AgentPartState::current);
    EXPECT_FALSE(QFileInfo::exists(installed(u"zoradur-old"_s)));
}

TEST_F(AgentSkillBundleTest, LeavesClaudesSkillsToItsPlugIn)
{
    home.write(u".claude/plugins/installed_plugins.json"_s,
               R"({"version": 2, "plugins": {"zoradur@zoradur": [{"scope": "user"}]}})");
    const DetectedAgent claude{AgentKind::claude, u"Claude Code"_s, std::nullopt, false};
    ASSERT_TRUE(AgentConnector::install(claude, bundle(), u"/bin/zoradur"_s, home.path()).ok());
    EXPECT_FALSE(home.exists(u".claude/skills"_s));
    EXPECT_EQ(AgentConnector::skillsState(AgentKind::claude, bundle(), home.path()),
              AgentPartState::current);

    ASSERT_TRUE(bundle().install(home.file(u".claude/skills"_s)).ok());
    ASSERT_TRUE(AgentConnector::remove(claude, bundle(), home.path()).ok());
    EXPECT_TRUE(QDir(home.file(u".claude/skills"_s)).isEmpty()) << "disconnecting still removes";
}

} // namespace
} // namespace zoradur
