#include "Platform/Linux/X11FrontmostApps.h"

#include "Support/ChildProcess.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"
#include "Support/TemporaryFolder.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using Application = XdgDesktopEntries::Application;

TEST(X11FrontmostApps, FindsTheApplicationOfAnExecutable)
{
    const QList<Application> applications{
            {u"org.example.Editor"_s, u"Editor"_s, u"/a/editor.desktop"_s, u"editor"_s,
             u"/opt/editor/bin/editor"_s},
            {u"wrapped"_s, u"Wrapped"_s, u"/a/wrapped.desktop"_s, u"wrapped"_s, std::nullopt},
            {u"other-editor"_s, u"Other"_s, u"/a/other.desktop"_s, u"editor"_s,
             u"/usr/bin/editor"_s},
    };
    struct Row
    {
        const char *name;
        QString executable;
        std::optional<QString> id;
    };
    const Row rows[] = {
            {"by its resolved path", u"/usr/bin/editor"_s, u"other-editor"_s},
            {"by the program's name when no path matches", u"/usr/lib/wrapped/wrapped"_s,
             u"wrapped"_s},
            {"the first entry of a shared name", u"/home/me/bin/editor"_s,
             u"org.example.Editor"_s},
            {"none for another program", u"/usr/bin/sleep"_s, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<Application> found =
                X11FrontmostApps::applicationOf(applications, row.executable);
        EXPECT_EQ(found ? std::optional<QString>(found->id) : std::nullopt, row.id);
    }
}

// A private X server with no window manager: the test plays the window manager's part and
// sets the root window's properties itself.
class X11FrontmostAppsServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
        if (xvfb.isEmpty())
            GTEST_SKIP() << "no Xvfb on this system";
        // The server writes the display number it took to the descriptor, once it listens.
        server.start(xvfb, {u"-displayfd"_s, u"1"_s, u"-nolisten"_s, u"tcp"_s, u"-screen"_s,
                            u"0"_s, u"64x64x24"_s});
        ASSERT_TRUE(server.waitForStarted());
        ASSERT_TRUE(spinUntil([&] { return server.canReadLine(); }));
        display = ":" + server.readLine().trimmed();
        connection = xcb_connect(display.constData(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(connection));
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    }

    void TearDown() override
    {
        if (connection)
            xcb_disconnect(connection);
        server.kill();
        server.waitForFinished();
    }

    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
                connection, xcb_intern_atom(connection, 0, quint16(std::strlen(name)), name),
                nullptr);
        const xcb_atom_t value = reply->atom;
        std::free(reply);
        return value;
    }

    void setProperty(xcb_window_t window, const char *name, xcb_atom_t type, quint32 value)
    {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(name), type, 32, 1,
                            &value);
        xcb_flush(connection);
    }

    // A tiny window of the process, as its toolkit would mark it.
    xcb_window_t windowOf(qint32 pid)
    {
        const xcb_window_t window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, 0, 0, 8, 8, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        setProperty(window, "_NET_WM_PID", XCB_ATOM_CARDINAL, quint32(pid));
        return window;
    }

    QProcess server;
    QByteArray display;
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;
    TemporaryFolder applications;
};

TEST_F(X11FrontmostAppsServer, ReportsTheAppOfTheActiveWindowAndItsEnd)
{
    // A program of its own name: other processes of the machine never pass for it.
    TemporaryFolder bin;
    const QString program = bin.file(u"sleeper-"_s + QString::number(::getpid()));
    ASSERT_TRUE(QFile::copy(u"/bin/sleep"_s, program));
    ASSERT_TRUE(QFile(program).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    applications.write(u"sleeper.desktop"_s,
                       "[Desktop Entry]\nType=Application\nName=Sleeper\nExec="
                               + QFile::encodeName(program) + " 60\n");
    const QByteArray programPath = QFile::encodeName(program);
    auto child = std::make_unique<ChildProcess>(programPath.constData());
    ASSERT_GT(child->pid(), 0);
    const std::unique_ptr<X11FrontmostApps> apps =
            X11FrontmostApps::open(display, {applications.path()});
    ASSERT_TRUE(apps);
    EXPECT_TRUE(apps->knowsFrontmost());
    EXPECT_EQ(apps->frontmostID(), std::nullopt) << "no active window yet";
    EXPECT_EQ(apps->runningApps(),
              (QList<RunningApp>{{u"sleeper"_s, u"Sleeper"_s,
                                  applications.file(u"sleeper.desktop"_s)}}));

    QList<std::optional<QString>> activated;
    QStringList terminated;
    const std::unique_ptr<FrontmostWatcher> watcher =
            apps->watch([&](const std::optional<QString> &app) { activated.append(app); },
                        [&](const QString &app) { terminated.append(app); });

    const xcb_window_t sleeper = windowOf(child->pid());
    setProperty(root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, sleeper);
    ASSERT_TRUE(spinUntil([&] { return !activated.isEmpty(); }));
    EXPECT_EQ(activated, (QList<std::optional<QString>>{u"sleeper"_s}));
    EXPECT_EQ(apps->frontmostID(), u"sleeper"_s);

    // A window of no known application in front (this test's own).
    setProperty(root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, windowOf(qint32(::getpid())));
    ASSERT_TRUE(spinUntil([&] { return activated.size() == 2; }));
    EXPECT_EQ(activated.last(), std::nullopt);

    // The application quits; the window manager's client list changes with its windows.
    child.reset();
    setProperty(root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW, 0);
    ASSERT_TRUE(spinUntil([&] { return !terminated.isEmpty(); }));
    EXPECT_EQ(terminated, QStringList{u"sleeper"_s});
}

TEST(X11FrontmostApps, IsNoneWithoutAnXServer)
{
    EXPECT_FALSE(X11FrontmostApps::open(":"_ba + QByteArray::number(60000 + ::getpid() % 5000)));
}

} // namespace
