#include "FilterModel/SystemExecutable.h"

#include "FakeProcessTable.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr quint32 folder = S_IFDIR | 0755;
constexpr quint32 program = S_IFREG | 0755;

// A root-owned system: /usr/bin/openvpn and its folders, plus what each row changes.
QHash<QString, PathStatus> systemTree()
{
    return {
        {u"/"_s, {0, folder}},
        {u"/usr"_s, {0, folder}},
        {u"/usr/bin"_s, {0, folder}},
        {u"/usr/bin/openvpn"_s, {0, program}},
        {u"/home"_s, {0, folder}},
        {u"/home/mara"_s, {1000, S_IFDIR | 0700}},
        {u"/home/mara/openvpn"_s, {1000, program}},
        {u"/tmp"_s, {0, S_IFDIR | S_ISVTX | 0777}},
        {u"/tmp/openvpn"_s, {0, program}},
        {u"/opt"_s, {0, folder}},
        {u"/opt/vpn"_s, {0, S_IFDIR | 0775}},
        {u"/opt/vpn/openvpn"_s, {0, program}},
        {u"/usr/bin/writable"_s, {0, S_IFREG | 0757}},
        {u"/usr/bin/mine"_s, {1000, program}},
        {u"/usr/bin/link"_s, {0, S_IFLNK | 0777}},
    };
}

} // namespace

TEST(SystemExecutable, TrustsOnlyRootOwnedFilesInRootOwnedFolders)
{
    const QHash<QString, PathStatus> tree = systemTree();
    const PathStatusReader status = [&tree](const QString &path) -> std::optional<PathStatus> {
        if (const auto found = tree.constFind(path); found != tree.cend())
            return *found;
        return std::nullopt;
    };
    const struct
    {
        const char *name;
        QString path;
        bool trusted;
    } rows[] = {
        {"a system program", u"/usr/bin/openvpn"_s, true},
        {"a program in a user's home", u"/home/mara/openvpn"_s, false},
        {"a root-owned file in a folder everyone can write", u"/tmp/openvpn"_s, false},
        {"a folder its group can write", u"/opt/vpn/openvpn"_s, false},
        {"a file others can write", u"/usr/bin/writable"_s, false},
        {"a file owned by a user", u"/usr/bin/mine"_s, false},
        {"a symbolic link", u"/usr/bin/link"_s, false},
        {"a folder", u"/usr/bin"_s, false},
        {"a missing file", u"/usr/bin/none"_s, false},
        {"a relative path", u"usr/bin/openvpn"_s, false},
        {"a path through ..", u"/home/mara/../../usr/bin/openvpn"_s, false},
        {"a doubled slash", u"/usr//bin/openvpn"_s, false},
        {"the root", u"/"_s, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(isRootOwnedSystemPath(row.path, status), row.trusted);
    }
}

TEST(SystemExecutable, ResolvesRealPathsBeforeJudgingThem)
{
    // The shell of every Debian system, installed by the package manager.
    const QString shell = u"/bin/sh"_s;
    struct stat info
    { };
    if (::stat("/bin/sh", &info) != 0 || info.st_uid != 0 || (info.st_mode & (S_IWGRP | S_IWOTH)))
        GTEST_SKIP() << "no root-owned shell on this system";
    EXPECT_TRUE(isRootOwnedSystemPath(shell));

    // A copy in a folder anyone may write, whoever runs the test.
    const test::TemporaryFolder temporary;
    const QString open = temporary.file(u"open"_s);
    ASSERT_TRUE(QDir().mkpath(open));
    ASSERT_TRUE(QFile::setPermissions(open, QFile::Permissions(0x7777)));
    const QString copy = open + u"/openvpn"_s;
    ASSERT_TRUE(QFile::copy(shell, copy));
    EXPECT_FALSE(isRootOwnedSystemPath(copy));
    EXPECT_FALSE(isRootOwnedSystemPath(open + u"/missing"_s));
    EXPECT_FALSE(isRootOwnedSystemPath(u"bin/sh"_s));
}

TEST(SystemExecutable, AsksTheProcessTableForTheExecutable)
{
    test::FakeProcessTable processes;
    processes.add({40, 1, 0, u"openvpn"_s, 1}, u"/bin/sh"_s);
    processes.add({41, 1, 1000, u"openvpn"_s, 1}, u"/nonexistent/openvpn"_s);
    processes.add({42, 1, 1000, u"openvpn"_s, 1});
    EXPECT_FALSE(runsSystemExecutable(processes, 41));
    EXPECT_FALSE(runsSystemExecutable(processes, 42));
    EXPECT_FALSE(runsSystemExecutable(processes, std::nullopt));
    EXPECT_EQ(processes.pathRequests, (QList<qint32>{41, 42}));
    struct stat info
    { };
    if (::stat("/bin/sh", &info) == 0 && info.st_uid == 0
        && !(info.st_mode & (S_IWGRP | S_IWOTH))) {
        EXPECT_TRUE(runsSystemExecutable(processes, 40));
    }
}
