#include "Shell/LocalDataRemoval.h"

#include "Support/TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

void write(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

class LocalDataRemovalTest : public testing::Test
{
protected:
    QString path(const QString &relative) const { return root.path() + u'/' + relative; }

    test::TemporaryFolder root;
};

TEST_F(LocalDataRemovalTest, DeletesItsOwnMarkedFolderWithoutFollowingLinks)
{
    const QString data = path(u"home/.local/share/Zoradur"_s);
    write(data + u"/usage.json"_s);
    write(data + u"/Protection/lists.json"_s);
    write(path(u"elsewhere/keep.txt"_s));
    ASSERT_TRUE(QFile::link(path(u"elsewhere"_s), data + u"/link"_s));
    ASSERT_TRUE(LocalDataRemoval::markOwnFolder(data).ok());

    ASSERT_TRUE(LocalDataRemoval::remove(data, path(u"home"_s), {}).ok());
    EXPECT_FALSE(QFileInfo::exists(data));
    EXPECT_TRUE(QFileInfo::exists(path(u"elsewhere/keep.txt"_s)));
}

TEST_F(LocalDataRemovalTest, AnUnmarkedFolderLosesOnlyTheKnownFilesAndFolders)
{
    const QString data = path(u"projects"_s);
    write(data + u"/user-defaults.ini"_s);
    write(data + u"/Protection/lists.json"_s);
    write(data + u"/thesis.tex"_s);
    write(path(u"elsewhere/keep.txt"_s));
    ASSERT_TRUE(QFile::link(path(u"elsewhere"_s), data + u"/Lists"_s));
    ASSERT_TRUE(LocalDataRemoval::remove(data, path(u"home"_s),
                                         {u"user-defaults.ini"_s, u"Protection"_s, u"Lists"_s})
                    .ok());
    EXPECT_FALSE(QFileInfo::exists(data + u"/user-defaults.ini"_s));
    EXPECT_FALSE(QFileInfo::exists(data + u"/Protection"_s));
    EXPECT_FALSE(QFileInfo(data + u"/Lists"_s).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(path(u"elsewhere/keep.txt"_s)));
    EXPECT_TRUE(QFileInfo::exists(data + u"/thesis.tex"_s));
}

TEST_F(LocalDataRemovalTest, NeverDeletesTheHomeFolderOrItsParentsWhole)
{
    const QString home = path(u"home/me"_s);
    write(home + u"/notes.txt"_s);
    ASSERT_TRUE(LocalDataRemoval::markOwnFolder(home).ok());
    ASSERT_TRUE(LocalDataRemoval::markOwnFolder(path(u"home"_s)).ok());
    EXPECT_FALSE(LocalDataRemoval::isOwnFolder(home, home));
    EXPECT_FALSE(LocalDataRemoval::isOwnFolder(path(u"home"_s), home));
    EXPECT_FALSE(LocalDataRemoval::isOwnFolder(u"/"_s, home));

    ASSERT_TRUE(LocalDataRemoval::remove(home, home, {}).ok());
    EXPECT_TRUE(QFileInfo::exists(home + u"/notes.txt"_s));
}

TEST_F(LocalDataRemovalTest, AMissingFolderCountsAsRemoved)
{
    EXPECT_TRUE(LocalDataRemoval::remove(path(u"gone"_s), path(u"home"_s), {u"a"_s}).ok());
}

} // namespace
} // namespace zoradur
