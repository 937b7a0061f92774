#include "Ipc/SocketFolder.h"

#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

QString makeFolder(const test::TemporaryFolder &root, const QString &name, mode_t mode)
{
    const QString path = root.file(name);
    EXPECT_TRUE(QDir().mkdir(path));
    EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    return path;
}

mode_t modeOf(const QString &path)
{
    struct stat status
    { };
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0);
    return status.st_mode & 07777;
}

} // namespace

TEST(SocketFolder, TrustsOnlyARealFolderOfItsOwnerThatOthersCannotWrite)
{
    const test::TemporaryFolder root;
    const quint32 me = ::geteuid();
    const QString good = makeFolder(root, u"private"_s, 0700);
    root.write(u"file"_s, "x");
    ASSERT_TRUE(QFile::link(good, root.file(u"link"_s)));
    const struct
    {
        const char *name;
        QString folder;
        quint32 owner;
        bool trusted;
    } rows[] = {
        {"private folder", good, me, true},
        {"shared folder", makeFolder(root, u"shared"_s, 0755), me, true},
        {"sticky world-writable folder", makeFolder(root, u"tmp"_s, 01777), me, false},
        {"group may write", makeFolder(root, u"group"_s, 0770), me, false},
        {"others may write", makeFolder(root, u"others"_s, 0703), me, false},
        {"another owner", good, me + 1, false},
        {"link to a good folder", root.file(u"link"_s), me, false},
        {"a file", root.file(u"file"_s), me, false},
        {"missing", root.file(u"missing"_s), me, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const Result<void> checked = SocketFolder::check(row.folder, row.owner);
        EXPECT_EQ(checked.ok(), row.trusted);
        if (!checked) {
            EXPECT_EQ(checked.message(), u"The service’s socket isn’t in a protected folder."_s);
        }
    }
}

TEST(SocketFolder, PreparesTheFolderWithItsAccessMode)
{
    const test::TemporaryFolder root;
    const QString created = root.file(u"co.orvel.zoradur.power"_s);
    ASSERT_TRUE(SocketFolder::prepare(created, SocketFolder::Access::Shared));
    EXPECT_EQ(modeOf(created), 0755u);

    // A folder left from an earlier run is taken over and tightened.
    const QString existing = makeFolder(root, u"existing"_s, 0777);
    ASSERT_TRUE(SocketFolder::prepare(existing, SocketFolder::Access::Private));
    EXPECT_EQ(modeOf(existing), 0700u);

    const QString target = makeFolder(root, u"target"_s, 0755);
    ASSERT_TRUE(QFile::link(target, root.file(u"link"_s)));
    EXPECT_FALSE(SocketFolder::prepare(root.file(u"link"_s), SocketFolder::Access::Private));
    EXPECT_EQ(modeOf(target), 0755u);
    EXPECT_FALSE(
        SocketFolder::prepare(root.file(u"missing/parent"_s), SocketFolder::Access::Private));
}

TEST(SocketFolder, NamesTheSocketAfterTheService)
{
    EXPECT_EQ(SocketFolder::socketPath(u"/run/co.orvel.zoradur.filter"_s,
                                       u"co.orvel.zoradur.filter.412"_s),
              u"/run/co.orvel.zoradur.filter/co.orvel.zoradur.filter.412.sock"_s);
}
