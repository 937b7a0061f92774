#include "Platform/Linux/XdgDesktopEntries.h"

#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

void writeProgram(const TemporaryFolder &folder, const QString &name)
{
    folder.write(name, "#!/bin/sh\n");
    QFile(folder.file(name))
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

TEST(XdgDesktopEntries, ReadsTheFirstDesktopEntryGroup)
{
    const std::optional<XdgDesktopEntries::Entry> entry = XdgDesktopEntries::parse(
        "# comment\n[Desktop Entry]\nName=Editor\nName[de]=Bearbeiter\n"
        "Exec=/opt/My\\sEditor/bin/editor %U\nType=Application\nNoDisplay=false\n"
        "[Desktop Action new-window]\nExec=other\n");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->exec, u"/opt/My Editor/bin/editor %U"_s);
    EXPECT_EQ(entry->name, u"Editor"_s) << "the unlocalised name";
    EXPECT_TRUE(entry->application);
    EXPECT_TRUE(entry->shown);

    const auto hidden =
        XdgDesktopEntries::parse("[Desktop Entry]\nType=Application\nHidden=true\n");
    ASSERT_TRUE(hidden);
    EXPECT_FALSE(hidden->shown);
    const auto link = XdgDesktopEntries::parse("[Desktop Entry]\nType=Link\nExec=x\n");
    ASSERT_TRUE(link);
    EXPECT_FALSE(link->application);
    EXPECT_FALSE(XdgDesktopEntries::parse("[Other]\nExec=x\n"));
}

TEST(XdgDesktopEntries, TheProgramIsTheFirstArgumentAfterEnv)
{
    struct Row
    {
        const char *exec;
        std::optional<QString> program;
    };
    const Row rows[] = {
        {"firefox-esr %u", u"firefox-esr"_s},
        {"\"/opt/My Editor/editor\" --new", u"/opt/My Editor/editor"_s},
        {"\"/opt/quote\\\"d/app\"", u"/opt/quote\"d/app"_s},
        {"env GDK_BACKEND=x11 -u FOO code --unity-launch %F", u"code"_s},
        {"/usr/bin/env LANG=C gimp", u"gimp"_s},
        {"   ", std::nullopt},
        {"%U", std::nullopt},
        {"env A=1", std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.exec);
        EXPECT_EQ(XdgDesktopEntries::program(QString::fromUtf8(row.exec)), row.program);
    }
}

// Programs named by shown application entries count, found on the search path and through
// links; launchers, interpreters and hidden entries do not. A new entry is read once its
// folder changed.
TEST(XdgDesktopEntries, ListsTheProgramsOfShownApplications)
{
    TemporaryFolder applications;
    TemporaryFolder bin;
    writeProgram(bin, u"editor"_s);
    QFile::link(bin.file(u"editor"_s), bin.file(u"editor-link"_s));
    writeProgram(bin, u"hidden-tool"_s);
    QDir(applications.path()).mkdir(u"vendor"_s);
    applications.write(u"editor.desktop"_s,
                       "[Desktop Entry]\nType=Application\nExec=editor-link %F\n");
    applications.write(u"vendor/wrapped.desktop"_s,
                       "[Desktop Entry]\nType=Application\nExec=/opt/wrapped/run.sh\n");
    applications.write(u"hidden.desktop"_s,
                       "[Desktop Entry]\nType=Application\nNoDisplay=true\nExec=hidden-tool\n");
    applications.write(u"script.desktop"_s,
                       "[Desktop Entry]\nType=Application\nExec=python3 /opt/tool.py\n");
    applications.write(u"flatpak.desktop"_s,
                       "[Desktop Entry]\nType=Application\nExec=flatpak run org.example.App\n");

    const XdgDesktopEntries entries({applications.path()}, {bin.path()});
    const DesktopEntries::Launched launched = entries.launched();
    EXPECT_TRUE(launched.contains(QFileInfo(bin.file(u"editor"_s)).canonicalFilePath()));
    EXPECT_TRUE(launched.contains(u"/usr/lib/wrapped/run.sh"_s))
        << "a program not installed where the entry says still counts by its name";
    EXPECT_FALSE(launched.contains(bin.file(u"hidden-tool"_s)));
    EXPECT_FALSE(launched.contains(u"/usr/bin/python3"_s));
    EXPECT_FALSE(launched.contains(u"/usr/bin/flatpak"_s));
    EXPECT_FALSE(launched.contains(QString()));

    applications.write(u"new.desktop"_s, "[Desktop Entry]\nType=Application\nExec=newapp\n");
    // The folder's time moves on, as it does when an entry is installed a while later.
    const QByteArray folder = QFile::encodeName(applications.path());
    struct stat status
    { };
    ASSERT_EQ(::stat(folder.constData(), &status), 0);
    const struct utimbuf later
    {
        status.st_atime, status.st_mtime + 5
    };
    ASSERT_EQ(::utime(folder.constData(), &later), 0);
    EXPECT_TRUE(entries.launched().contains(u"/opt/newapp/newapp"_s));
}

// Each desktop file id once, the user's folder first: a hidden entry there removes the
// system's application of the same id; a subfolder's name joins the id.
TEST(XdgDesktopEntries, ListsApplicationsByDesktopIdTheUsersFirst)
{
    TemporaryFolder user;
    TemporaryFolder system;
    TemporaryFolder bin;
    writeProgram(bin, u"editor"_s);
    user.write(u"editor.desktop"_s,
               "[Desktop Entry]\nType=Application\nName=My Editor\nExec=editor\n");
    system.write(u"editor.desktop"_s,
                 "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor\n");
    user.write(u"maps.desktop"_s, "[Desktop Entry]\nType=Application\nHidden=true\n");
    system.write(u"maps.desktop"_s, "[Desktop Entry]\nType=Application\nExec=maps\n");
    QDir(system.path()).mkdir(u"kde"_s);
    system.write(u"kde/viewer.desktop"_s, "[Desktop Entry]\nType=Application\nExec=viewer\n");
    system.write(u"script.desktop"_s, "[Desktop Entry]\nType=Application\nExec=sh -c x\n");

    const XdgDesktopEntries entries({user.path(), system.path()}, {bin.path()});
    const QList<XdgDesktopEntries::Application> expected{
            {u"editor"_s, u"My Editor"_s, user.file(u"editor.desktop"_s), u"editor"_s,
             QFileInfo(bin.file(u"editor"_s)).canonicalFilePath()},
            {u"kde-viewer"_s, u"kde-viewer"_s, system.file(u"kde/viewer.desktop"_s),
             u"viewer"_s, std::nullopt},
    };
    EXPECT_EQ(entries.applications(), expected);
}
